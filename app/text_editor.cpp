#include "app/text_editor.h"

#include "app/config.h"
#include "app/errors.h"
#include "app/forms.h"
#include "app/registry.h"
#include "app/services.h"
#include "app/state.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/numeric.h"
#include "platform/shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kCatalogue = u"Informationen"_s;
constexpr int kTextTop = 450;
constexpr int kTextWidth = 9315;
constexpr int kTextHeight = 9855;
constexpr int kButtonSize = 375;

// Takes Enter away from an editable combo box, which would otherwise apply a typed entry that matches
// one of its list's (the list open takes its own keys and still chooses with Enter).
class SwallowEnter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
};

} // namespace

TextEditorWindow::TextEditorWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmText"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(u"menuBar"_s);
    layout->setMenuBar(m_menuBar);
    m_client = new QWidget(this);
    m_client->setObjectName(u"client"_s);
    layout->addWidget(m_client);

    m_data = std::make_unique<DataBinding>();
    m_data->setObjectName(u"Data"_s);
    m_grid = place<Grid>(m_client, u"DBTabelle"_s, 120, 465, 5595, 9840);
    m_text = place<QTextEdit>(m_client, u"txtText"_s, 90, kTextTop, kTextWidth, kTextHeight);
    m_text->setAcceptRichText(true);
    m_fonts = place<QComboBox>(m_client, u"cmbFonts"_s, 105, 60, 2655, 315);
    m_fontSize = place<QComboBox>(m_client, u"cmbFontsize"_s, 105 + 2730, 60, 855, 315);
    m_fontSize->setEditable(true);
    m_fontSize->setInsertPolicy(QComboBox::NoInsert);
    buildToolbar(m_client);
    buildMenus();

    // Loading: top left corner, the main window's icon, the configured background.
    move(0, 0);
    setWindowIcon(QApplication::windowIcon());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colourFromText(konfiguration().FarbeFenster));
    setPalette(palette);
    MenueRechtsbuendig(this, 2);

    m_catalogue = Uebergabe[2].toString() == kCatalogue;
    if (m_catalogue)
        loadCatalogue();
    else
        loadDescription();

    const int left = m_catalogue ? 5850 : 90;
    m_text->setGeometry(twipRect(left, kTextTop, kTextWidth, kTextHeight));
    m_fonts->move(twipsToPixels(left + 15), m_fonts->y());
    m_fontSize->move(twipsToPixels(left + 15 + 2730), m_fontSize->y());
    m_toolbar->move(twipsToPixels(left + 3750), m_toolbar->y());

    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    m_fonts->addItems(families);
    m_fonts->setCurrentIndex(0);
    m_fontSize->addItems({u"8"_s, u"9"_s, u"10"_s, u"11"_s, u"12"_s, u"14"_s, u"16"_s, u"18"_s, u"20"_s});
    m_fontSize->setCurrentText(u"10"_s);

    connect(m_fonts, &QComboBox::activated, this, [this](int index) {
        QTextCharFormat format;
        format.setFontFamilies({m_fonts->itemText(index)});
        m_text->mergeCurrentCharFormat(format);
    });
    // Only a size chosen from the list applies; typing into the box does nothing, Enter included.
    auto *swallowEnter = new SwallowEnter(m_fontSize);
    m_fontSize->installEventFilter(swallowEnter);
    m_fontSize->lineEdit()->installEventFilter(swallowEnter);
    connect(m_fontSize, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        QTextCharFormat format;
        format.setFontPointSize(m_fontSize->itemText(index).toDouble());
        m_text->mergeCurrentCharFormat(format);
    });
    m_text->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_text, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_popup->popup(m_text->mapToGlobal(pos)); });
}

TextEditorWindow::~TextEditorWindow() = default;

void TextEditorWindow::buildToolbar(QWidget *client)
{
    m_toolbar = place<QWidget>(client, u"pnlToolbar"_s, 3840, 30, 7 * kButtonSize + 60, kButtonSize + 30);
    struct Button
    {
        const char16_t *name;
        QString text;
        QString tip;
        std::function<void()> run;
    };
    const QList<Button> buttons{
        {u"btnFett", u"F"_s, u" fett "_s, [this] { toggleBold(); }},
        {u"btnKursiv", u"K"_s, u" kursiv "_s, [this] { toggleItalic(); }},
        {u"btnUnderline", u"U"_s, u" unterstrichen "_s, [this] { toggleUnderline(); }},
        {u"btnDurchstrichen", u"D"_s, u" durchstrichen "_s, [this] { toggleStrikeOut(); }},
        {u"btnSchwarz", QString(), QString(), [this] { setColour(0, 0, 0); }},
        {u"btnBlau", QString(), QString(), [this] { setColour(0, 0, 255); }},
        {u"btnRot", QString(), QString(), [this] { setColour(255, 0, 0); }},
    };
    const QList<QColor> swatches{Qt::black, Qt::blue, Qt::red};
    for (int i = 0; i < buttons.size(); ++i) {
        auto *button = place<QToolButton>(m_toolbar, QString::fromUtf16(buttons[i].name), 30 + i * kButtonSize, 15,
                                          kButtonSize, kButtonSize);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(buttons[i].tip);
        if (i < 4) {
            button->setText(buttons[i].text);
            QFont font = button->font();
            font.setBold(i == 0);
            font.setItalic(i == 1);
            font.setUnderline(i == 2);
            font.setStrikeOut(i == 3);
            button->setFont(font);
        } else {
            QPixmap swatch(10, 10);
            swatch.fill(swatches[i - 4]);
            button->setIcon(QIcon(swatch));
        }
        connect(button, &QToolButton::clicked, this, buttons[i].run);
    }
}

void TextEditorWindow::buildMenus()
{
    m_fileMenu = m_menuBar->addMenu(u"&Datei"_s);
    m_fileMenu->setObjectName(u"mnuDatei"_s);
    m_actNew = m_fileMenu->addAction(u"neue Information eintragen"_s, this, &TextEditorWindow::addInformation);
    m_actNew->setObjectName(u"mnuNeu"_s);
    m_fileSeparators << m_fileMenu->addSeparator();
    m_actOpen = m_fileMenu->addAction(u"Datei &öffnen"_s, this, &TextEditorWindow::openFile);
    m_actOpen->setObjectName(u"mnuDateiOeffnen"_s);
    m_fileSeparators << m_fileMenu->addSeparator();
    m_actMark[0] = m_fileMenu->addAction(u"Information zum Löschen markieren"_s, this, [this] { setMark(0); });
    m_actMark[0]->setObjectName(arrayName(u"mnuMarkieren"_s, 0));
    m_actMark[1] = m_fileMenu->addAction(u"Löschmarkierung entfernen"_s, this, [this] { setMark(1); });
    m_actMark[1]->setObjectName(arrayName(u"mnuMarkieren"_s, 1));
    m_fileSeparators << m_fileMenu->addSeparator();
    m_fileMenu->addAction(u"s&chließen"_s, this, &QWidget::close)->setObjectName(u"mnuDateiSchliessen"_s);

    QAction *help = m_menuBar->addAction(u"&?"_s);
    help->setObjectName(u"mnuHilfe"_s);
    connect(help, &QAction::triggered, this, [] { HilfeAnzeigen(HilfeDatei, 0, u"Informationen.htm"_s); });
    QAction *close = m_menuBar->addAction(u"s&chließen"_s);
    close->setObjectName(u"mnuSchliessen"_s);
    connect(close, &QAction::triggered, this, &QWidget::close);

    m_popup = new QMenu(this);
    m_popup->setObjectName(u"mnuPopUp"_s);
    m_popup->addAction(u"&fett"_s, this, &TextEditorWindow::toggleBold);
    m_popup->addAction(u"&kursiv"_s, this, &TextEditorWindow::toggleItalic);
    m_popup->addAction(u"&unterstrichen"_s, this, &TextEditorWindow::toggleUnderline);
    m_popup->addAction(u"&durchstrichen"_s, this, &TextEditorWindow::toggleStrikeOut);
    m_popup->addSeparator();
    m_popup->addAction(u"sch&warz"_s, this, [this] { setColour(0, 0, 0); });
    m_popup->addAction(u"&blau"_s, this, [this] { setColour(0, 0, 255); });
    m_popup->addAction(u"r&ot"_s, this, [this] { setColour(255, 0, 0); });
    m_popup->addSeparator();
    m_popup->addAction(u"als Internetseite öffnen"_s, this, &TextEditorWindow::openSelectionAsWebAddress);
}

void TextEditorWindow::loadCatalogue()
{
    setClientSizeTwips(this, 15360, 11100);
    setWindowTitle(u" Informationen"_s);
    m_data->setErrorHandler([](const AppError &error) { zentraleFehlerbehandlung(error); });
    m_data->setRecordSource(kCatalogue);
    m_grid->setColumns({makeGridColumn(u"Thema"_s, u"Thema"_s, 3300), makeGridColumn(u"Datei"_s, u"Datei"_s, 1900)});
    m_grid->setAllowUpdate(true);
    m_grid->setBinding(m_data.get());
    m_data->bind(m_text, u"Text"_s);
    m_data->watchWindow(this);
    try {
        m_data->refresh();
    } catch (const std::exception &error) {
        zentraleFehlerbehandlung(error);
    }
    // Rows marked for deletion stay in the list, white on red.
    m_grid->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        const QVariant mark = row.value(u"DelMark"_s);
        if (mark.isValid() && !mark.isNull() && mark.toInt() != 0) {
            style.foreground = Qt::white;
            style.background = Qt::red;
        }
    });
    connect(m_data.get(), &DataBinding::reposition, this, &TextEditorWindow::updateOpenFile);
    connect(m_grid, &Grid::rowColChange, this, &TextEditorWindow::updateOpenFile);
    connect(m_grid, &Grid::doubleClicked, this, &TextEditorWindow::openFile);
    connect(m_grid, &Grid::rightButton, this, [this](const QPoint &pos) { m_fileMenu->popup(pos); });
    updateOpenFile();
}

void TextEditorWindow::loadDescription()
{
    setClientSizeTwips(this, 9600, 11100);
    setWindowTitle(u" Modell der Baureihe "_s + Uebergabe[1].toString());
    m_grid->hide();
    m_actNew->setVisible(false);
    m_actOpen->setVisible(false);
    m_actMark[0]->setVisible(false);
    m_actMark[1]->setVisible(false);
    for (QAction *separator : m_fileSeparators)
        separator->setVisible(false);
    m_handedIn = Uebergabe[2].toString();
    // Texts are kept as Qt's HTML; a plain text (an old note) is shown as it is.
    if (Qt::mightBeRichText(m_handedIn))
        m_text->setHtml(m_handedIn);
    else
        m_text->setPlainText(m_handedIn);
    m_text->document()->setModified(false);
}

QString TextEditorWindow::currentFileName() const
{
    const std::shared_ptr<Recordset> records = m_data->recordset();
    if (!records || !records->isOpen() || !records->hasCurrent())
        return {};
    const QVariant value = records->value(u"Datei"_s);
    return value.isNull() ? QString() : value.toString().trimmed();
}

void TextEditorWindow::updateOpenFile()
{
    if (m_catalogue)
        runGuarded([this] { m_actOpen->setEnabled(!currentFileName().isEmpty()); });
}

void TextEditorWindow::addInformation()
{
    try {
        m_data->updateRecord();
        const std::shared_ptr<Recordset> records = m_data->recordset();
        if (!records)
            return;
        records->addNew();
        records->update();
        m_data->moveLast();
        m_grid->setFocus();
        if (GridView *view = m_grid->view())
            view->setCurrentIndex(view->model()->index(m_grid->currentRow(), 0));
        m_grid->editCurrentCell();
    } catch (const std::exception &error) {
        zentraleFehlerbehandlung(error);
    }
}

void TextEditorWindow::setMark(int item)
{
    try {
        const std::shared_ptr<Recordset> records = m_data->recordset();
        if (records && records->hasCurrent()) {
            m_data->updateRecord();
            records->edit();
            records->setValue(u"DelMark"_s, item == 0);
            records->update();
        }
    } catch (const std::exception &error) {
        zentraleFehlerbehandlung(error);
    }
    m_grid->refreshRowStyles();
}

// Only an existing document inside the information folder is handed to the desktop; a row without a
// file name opens the folder itself.
void TextEditorWindow::openFile()
{
    runGuarded([this] {
        const QString folder = konfiguration().PfadInformationen;
        const QString name = currentFileName();
        if (name.isEmpty())
            shell::openFolder(folder);
        else
            shell::openDocument(joinPath(folder, name), folder);
    });
}

void TextEditorWindow::toggleBold()
{
    QTextCharFormat format;
    format.setFontWeight(m_text->fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    m_text->mergeCurrentCharFormat(format);
}

void TextEditorWindow::toggleItalic()
{
    QTextCharFormat format;
    format.setFontItalic(!m_text->fontItalic());
    m_text->mergeCurrentCharFormat(format);
}

void TextEditorWindow::toggleUnderline()
{
    QTextCharFormat format;
    format.setFontUnderline(!m_text->fontUnderline());
    m_text->mergeCurrentCharFormat(format);
}

void TextEditorWindow::toggleStrikeOut()
{
    QTextCharFormat format;
    format.setFontStrikeOut(!m_text->currentCharFormat().fontStrikeOut());
    m_text->mergeCurrentCharFormat(format);
}

void TextEditorWindow::setColour(int red, int green, int blue)
{
    m_text->setTextColor(QColor(red, green, blue));
}

void TextEditorWindow::openSelectionAsWebAddress()
{
    const QString text = m_text->textCursor().selectedText().trimmed();
    runGuarded([&text] { shell::openWebAddress(text); });
}

void TextEditorWindow::handBack()
{
    // An unchanged description goes back as it came, so the caller need not store it again.
    if (m_catalogue || m_text->document()->isModified())
        Uebergabe[2] = m_text->toHtml();
    else
        Uebergabe[2] = m_handedIn;
}

void TextEditorWindow::closeEvent(QCloseEvent *event)
{
    handBack();
    QDialog::closeEvent(event);
}

// Escape ends the dialog without a close event; the edited text must go back all the same, since the
// editor has no way of discarding it.
void TextEditorWindow::done(int result)
{
    handBack();
    QDialog::done(result);
}

std::optional<QString> editFormattedText(const QString &captionValue, const QString &text, QWidget *opener)
{
    Uebergabe[1] = captionValue;
    Uebergabe[2] = text;
    if (!WindowRegistry::instance().open(u"frmText"_s, true, opener))
        return std::nullopt;
    // The editor hands an unchanged text back as it came.
    const QString edited = Uebergabe[2].toString();
    if (edited == text)
        return std::nullopt;
    return edited;
}

void registerTextEditor()
{
    WindowRegistry::instance().add(u"frmText"_s, [](QWidget *parent) { return new TextEditorWindow(parent); });
}
