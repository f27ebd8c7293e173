/*
 * Provides frmText, a dialog with two modes chosen by hand-over slot 2 when it is built: the text
 * "Informationen" opens a grid over that table beside a bound rich-text editor, and any other text
 * is edited on its own. The constructor builds widgets, then menus, then runs load, which fills
 * the chosen mode and moves the editor, combo boxes and toolbar to their column. Toolbar buttons,
 * the popup menu and the combo boxes all act by merging a character format into the editor.
 * Closing writes the result back into slot 2, and editFormattedText fills slots 1 and 2, opens the
 * window through the registry and compares what comes back.
 */
#include "app/text_editor.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/menus.h"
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
#include "platform/value_text.h"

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

// Used twice: slot 2 equal to this text selects catalogue mode, and it names the record source
// table.
const QString kCatalogue = u"Informationen"_s;
// Twip measures shared by buildControls, which first places the editor, and load, which moves it
// to its column.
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
    // Consumes only Return and Enter key presses by returning true; every other event passes on
    // unchanged.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
};

} // namespace

Text::Text(QWidget *parent) : QDialog(parent)
{
    // Loading: top left corner, the main window's icon, the configured background; the catalogue is
    // wider by its list.
    m_catalogue = Uebergabe[2].toString() == kCatalogue;
    // The mode is decided first because the form width depends on it: 15360 twips leave room for
    // the grid, 9600 fit the editor alone.
    initForm(*this, kText, {}, twipsRect(0, 0, m_catalogue ? 15360 : 9600, 11100));
    // The dialog deletes itself after closing, so closeEvent is the last point at which its
    // content can reach slot 2.
    setAttribute(Qt::WA_DeleteOnClose);

    const MenuFrame frame = addMenuFrame(*this);
    m_menuBar = frame.menuBar;
    m_client = frame.client;

    // Order matters: load hides menu items, connects the grid to the Datei menu and fills the
    // editor, so controls and menus must both exist before it.
    buildControls();
    buildMenus();
    load();
}

void Text::buildControls()
{
    m_Data = std::make_unique<DataBinding>();
    m_Data->setObjectName(u"Data"_s);
    m_DBTabelle = place<Grid>(m_client, u"DBTabelle"_s, 120, 465, 5595, 9840);
    m_txtText = place<QTextEdit>(m_client, u"txtText"_s, 90, kTextTop, kTextWidth, kTextHeight);
    m_txtText->setAcceptRichText(true);
    m_cmbFonts = place<QComboBox>(m_client, u"cmbFonts"_s, 105, 60, 2655, 315);
    m_cmbFontsize = place<QComboBox>(m_client, u"cmbFontsize"_s, 105 + 2730, 60, 855, 315);
    m_cmbFontsize->setEditable(true);
    m_cmbFontsize->setInsertPolicy(QComboBox::NoInsert);
    buildToolbar(m_client);

    // The list is sorted ignoring case and shows its first family, but that choice touches no text
    // until the user activates an entry.
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    m_cmbFonts->addItems(families);
    m_cmbFonts->setCurrentIndex(0);
    m_cmbFontsize->addItems({u"8"_s, u"9"_s, u"10"_s, u"11"_s, u"12"_s, u"14"_s, u"16"_s, u"18"_s, u"20"_s});
    m_cmbFontsize->setCurrentText(u"10"_s);

    connect(m_cmbFonts, &QComboBox::activated, this, [this](int index) {
        QTextCharFormat format;
        format.setFontFamilies({m_cmbFonts->itemText(index)});
        m_txtText->mergeCurrentCharFormat(format);
    });
    // Only a size chosen from the list applies; typing into the box does nothing, Enter included.
    auto *swallowEnter = new SwallowEnter(m_cmbFontsize);
    // Installed on the combo box and on its line edit, so an Enter key press reaching either one
    // is consumed.
    m_cmbFontsize->installEventFilter(swallowEnter);
    m_cmbFontsize->lineEdit()->installEventFilter(swallowEnter);
    connect(m_cmbFontsize, &QComboBox::activated, this, [this](int index) {
        // A negative index carries no entry, so no format is merged; the item texts 8 to 20
        // convert directly to point sizes.
        if (index < 0)
            return;
        QTextCharFormat format;
        format.setFontPointSize(m_cmbFontsize->itemText(index).toDouble());
        m_txtText->mergeCurrentCharFormat(format);
    });
    // Replaces the editor's standard context menu with m_mnuPopUp, which buildMenus creates after
    // this connection is made.
    m_txtText->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_txtText, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_mnuPopUp->popup(m_txtText->mapToGlobal(pos)); });
}

void Text::load()
{
    MenueRechtsbuendig(this, 2);

    if (m_catalogue)
        loadCatalogue();
    else
        loadDescription();

    // The catalogue puts the editor right of the grid, which ends at 120 + 5595 = 5715; the editor
    // then spans 5850 to 15165 within 15360. The description uses 90 to 9405 within 9600. Font
    // box, size box and toolbar keep their offsets of 15, 2745 and 3750 from the editor's left
    // edge.
    const int left = m_catalogue ? 5850 : 90;
    m_txtText->setGeometry(twipRect(left, kTextTop, kTextWidth, kTextHeight));
    m_cmbFonts->move(twipsToPixels(left + 15), m_cmbFonts->y());
    m_cmbFontsize->move(twipsToPixels(left + 15 + 2730), m_cmbFontsize->y());
    m_pnlToolbar->move(twipsToPixels(left + 3750), m_pnlToolbar->y());
}

Text::~Text() = default;

void Text::buildToolbar(QWidget *client)
{
    // Seven buttons of 375 twips plus 60 give 2685 twips; buttons start at 30 + i * 375.
    m_pnlToolbar = place<QWidget>(client, u"pnlToolbar"_s, 3840, 30, 7 * kButtonSize + 60, kButtonSize + 30);
    struct Button
    {
        const char16_t *name;
        QString text;
        QString tip;
        std::function<void()> run;
    };
    // Order counts: the first four are styled by index as text buttons, and the last three take
    // their swatch from swatches[i - 4], so both lists must stay in the same order.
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
        auto *button = place<QToolButton>(m_pnlToolbar, QString::fromUtf16(buttons[i].name), 30 + i * kButtonSize, 15,
                                          kButtonSize, kButtonSize);
        // Without focus the buttons leave the keyboard focus, and with it the selection, in the
        // editor.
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

void Text::buildMenus()
{
    m_mnuDatei = barMenu(m_menuBar, u"mnuDatei"_s, u"&Datei"_s);
    m_mnuNeu = menuItem(m_mnuDatei, u"mnuNeu"_s, u"neue Information eintragen"_s);
    connect(m_mnuNeu, &QAction::triggered, this, &Text::addInformation);
    // Each separator is collected so that loadDescription can hide it together with the catalogue
    // commands.
    m_fileSeparators << menuSeparator(m_mnuDatei);
    m_mnuDateiOeffnen = menuItem(m_mnuDatei, u"mnuDateiOeffnen"_s, u"Datei &öffnen"_s);
    connect(m_mnuDateiOeffnen, &QAction::triggered, this, &Text::openFile);
    m_fileSeparators << menuSeparator(m_mnuDatei);
    const QString marks[2] = {u"Information zum Löschen markieren"_s, u"Löschmarkierung entfernen"_s};
    for (int i = 0; i <= 1; ++i) {
        m_mnuMarkieren[i] = menuItem(m_mnuDatei, arrayName(u"mnuMarkieren"_s, i), marks[i]);
        // Index 0 marks the row for deletion, index 1 removes the mark.
        connect(m_mnuMarkieren[i], &QAction::triggered, this, [this, i] { setMark(i); });
    }
    m_fileSeparators << menuSeparator(m_mnuDatei);
    closeItem(m_mnuDatei, this, u"mnuDateiSchliessen"_s);
    helpAndCloseCommands(m_menuBar, this, u"Informationen.htm"_s);

    // The editor's popup; its items carry no names of their own.
    m_mnuPopUp = windowPopupMenu(this, u"mnuPopUp"_s);
    // Adds an unnamed popup item and connects it to any callable command.
    const auto item = [this](const QString &caption, auto command) {
        connect(menuItem(m_mnuPopUp, {}, caption), &QAction::triggered, this, command);
    };
    item(u"&fett"_s, [this] { toggleBold(); });
    item(u"&kursiv"_s, [this] { toggleItalic(); });
    item(u"&unterstrichen"_s, [this] { toggleUnderline(); });
    item(u"&durchstrichen"_s, [this] { toggleStrikeOut(); });
    menuSeparator(m_mnuPopUp);
    item(u"sch&warz"_s, [this] { setColour(0, 0, 0); });
    item(u"&blau"_s, [this] { setColour(0, 0, 255); });
    item(u"r&ot"_s, [this] { setColour(255, 0, 0); });
    menuSeparator(m_mnuPopUp);
    item(u"als Internetseite öffnen"_s, [this] { openSelectionAsWebAddress(); });
}

void Text::loadCatalogue()
{
    setWindowTitle(u" Informationen"_s);
    m_Data->setRecordSource(kCatalogue);
    // Column widths are in twips: 3300 for the topic, 1900 for the attached file name.
    m_DBTabelle->setColumns({makeGridColumn(u"Thema"_s, u"Thema"_s, 3300), makeGridColumn(u"Datei"_s, u"Datei"_s, 1900)});
    m_DBTabelle->setAllowUpdate(true);
    m_DBTabelle->setBinding(m_Data.get());
    // The editor shows and edits the Text field of the grid's current row.
    m_Data->bind(m_txtText, u"Text"_s);
    m_Data->watchWindow(this);
    runGuarded([this] { m_Data->refresh(); });
    // Rows marked for deletion stay in the list, white on red.
    m_DBTabelle->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        const QVariant mark = row.value(u"DelMark"_s);
        // An invalid, null or zero DelMark counts as unmarked and keeps the default colours.
        if (mark.isValid() && !mark.isNull() && mark.toInt() != 0) {
            style.foreground = Qt::white;
            style.background = Qt::red;
        }
    });
    // Both a record move and a cell change re-check the file command, and the call below sets it
    // for the row shown first.
    connect(m_Data.get(), &DataBinding::reposition, this, &Text::updateOpenFile);
    connect(m_DBTabelle, &Grid::rowColChange, this, &Text::updateOpenFile);
    connect(m_DBTabelle, &Grid::doubleClicked, this, &Text::openFile);
    connect(m_DBTabelle, &Grid::rightButton, this, [this](const QPoint &pos) { m_mnuDatei->popup(pos); });
    updateOpenFile();
}

void Text::loadDescription()
{
    setWindowTitle(u" Modell der Baureihe "_s + Uebergabe[1].toString());
    // Description mode shows the editor alone: the grid and every catalogue command and separator
    // are hidden.
    m_DBTabelle->hide();
    m_mnuNeu->setVisible(false);
    m_mnuDateiOeffnen->setVisible(false);
    m_mnuMarkieren[0]->setVisible(false);
    m_mnuMarkieren[1]->setVisible(false);
    for (QAction *separator : m_fileSeparators)
        separator->setVisible(false);
    // Kept so handBack can return exactly this text when nothing was changed.
    m_handedIn = Uebergabe[2].toString();
    // Texts are kept as Qt's HTML; a plain text (an old note) is shown as it is.
    if (Qt::mightBeRichText(m_handedIn))
        m_txtText->setHtml(m_handedIn);
    else
        m_txtText->setPlainText(m_handedIn);
    // Reset after filling, so that only the user's edits count as a change.
    m_txtText->document()->setModified(false);
}

QString Text::currentFileName() const
{
    const std::shared_ptr<Recordset> records = m_Data->recordset();
    // Without an open record set or a current row the name is empty; trimming makes a blank name
    // empty as well, so openFile then opens the folder.
    if (!records || !records->isOpen() || !records->hasCurrent())
        return {};
    const QVariant value = records->value(u"Datei"_s);
    return textOf(value).trimmed();
}

void Text::updateOpenFile()
{
    // Only the catalogue has a current file; in description mode the command is hidden.
    if (m_catalogue)
        runGuarded([this] { m_mnuDateiOeffnen->setEnabled(!currentFileName().isEmpty()); });
}

void Text::addInformation()
{
    runGuarded([this] {
        // Pending edits of the current row are written first; the empty row is then stored at
        // once, moved to, and its first column (Thema) opened for typing.
        m_Data->updateRecord();
        const std::shared_ptr<Recordset> records = m_Data->recordset();
        if (!records)
            return;
        records->addNew();
        records->update();
        m_Data->moveLast();
        m_DBTabelle->setFocus();
        if (GridView *view = m_DBTabelle->view())
            view->setCurrentIndex(view->model()->index(m_DBTabelle->currentRow(), 0));
        m_DBTabelle->editCurrentCell();
    });
}

void Text::setMark(int item)
{
    runGuarded([this, item] {
        const std::shared_ptr<Recordset> records = m_Data->recordset();
        if (records && records->hasCurrent()) {
            // Pending edits are written before the row is changed; item 0 stores true, item 1
            // stores false.
            m_Data->updateRecord();
            records->edit();
            records->setValue(u"DelMark"_s, item == 0);
            records->update();
        }
    });
    // Redraws the row colours so that a changed mark shows at once.
    m_DBTabelle->refreshRowStyles();
}

// Only an existing document inside the information folder is handed to the desktop; a row without a
// file name opens the folder itself.
void Text::openFile()
{
    runGuarded([this] {
        // The folder comes from the current configuration; a file name is joined onto it.
        const QString folder = currentConfiguration().PfadInformationen;
        const QString name = currentFileName();
        if (name.isEmpty())
            shell::openFolder(folder);
        else
            shell::openDocument(joinPath(folder, name), folder);
    });
}

void Text::toggleBold()
{
    QTextCharFormat format;
    // Any weight at or above Bold counts as bold and toggles to Normal.
    format.setFontWeight(m_txtText->fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    // The merge applies to the selection, or without one to the text typed next.
    m_txtText->mergeCurrentCharFormat(format);
}

void Text::toggleItalic()
{
    QTextCharFormat format;
    format.setFontItalic(!m_txtText->fontItalic());
    m_txtText->mergeCurrentCharFormat(format);
}

void Text::toggleUnderline()
{
    QTextCharFormat format;
    format.setFontUnderline(!m_txtText->fontUnderline());
    m_txtText->mergeCurrentCharFormat(format);
}

void Text::toggleStrikeOut()
{
    QTextCharFormat format;
    // Read from the current character format, because QTextEdit has no strike-out getter.
    format.setFontStrikeOut(!m_txtText->currentCharFormat().fontStrikeOut());
    m_txtText->mergeCurrentCharFormat(format);
}

void Text::setColour(int red, int green, int blue)
{
    m_txtText->setTextColor(QColor(red, green, blue));
}

void Text::openSelectionAsWebAddress()
{
    // The selection is trimmed; with nothing selected the address is empty.
    const QString text = m_txtText->textCursor().selectedText().trimmed();
    runGuarded([&text] { shell::openWebAddress(text); });
}

void Text::handBack()
{
    // An unchanged description goes back as it came, so the caller need not store it again.
    if (m_catalogue || m_txtText->document()->isModified())
        Uebergabe[2] = m_txtText->toHtml();
    else
        Uebergabe[2] = m_handedIn;
}

void Text::closeEvent(QCloseEvent *event)
{
    // Slot 2 is filled before the base class closes the dialog and, by its delete-on-close
    // attribute, destroys it.
    handBack();
    QDialog::closeEvent(event);
}

std::optional<QString> editFormattedText(const QString &captionValue, const QString &text, QWidget *opener)
{
    // The slots are filled before opening because the constructor reads slot 1 for the caption and
    // slot 2 for the mode and text.
    Uebergabe[1] = captionValue;
    Uebergabe[2] = text;
    if (!WindowRegistry::instance().open(kText, true, opener))
        return std::nullopt;
    // The editor hands an unchanged text back as it came.
    const QString edited = Uebergabe[2].toString();
    // An unchanged text comes back identical, because handBack returns it as it came, so nothing
    // is returned; any other result is returned as HTML.
    if (edited == text)
        return std::nullopt;
    return edited;
}

void registerTextEditor()
{
    // The factory builds a new Text on the given parent each time the registry opens kText.
    WindowRegistry::instance().add(kText, [](QWidget *parent) -> QWidget * { return new Text(parent); });
}
