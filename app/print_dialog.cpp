#include "app/print_dialog.h"

#include "app/errors.h"
#include "app/forms.h"
#include "app/state.h"
#include "app/up_down_bar.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/numeric.h"
#include "platform/printer.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// The key of an entry's picture, kept on the entry so it can be asked for.
constexpr int kPictureKeyRole = Qt::UserRole + 1;

QPixmap drawPicture(const QString &key)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const bool current = key.endsWith(u'3') || key.endsWith(u'2');
    if (key.startsWith(u"Drucker"_s)) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 8, 5);            // paper
        p.setBrush(current ? QColor(0, 128, 0) : QColor(128, 128, 128));
        p.drawRect(1, 6, 14, 6);           // body
        p.setBrush(Qt::white);
        p.drawRect(4, 11, 8, 4);           // page out
    } else {
        QFont font(u"Arial"_s);
        font.setPixelSize(14);
        font.setBold(current);
        p.setFont(font);
        p.setPen(current ? QColor(0, 0, 255) : Qt::black);
        p.drawText(pixmap.rect(), Qt::AlignCenter, u"A"_s);
    }
    return pixmap;
}

void setPicture(QListWidgetItem *item, const QString &key)
{
    item->setData(kPictureKeyRole, key);
    item->setIcon(QIcon(drawPicture(key)));
}

QPixmap pagePreview(bool landscape)
{
    const QSize size = landscape ? QSize(69, 49) : QSize(49, 69);
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    p.setPen(QColor(128, 128, 128));
    for (int y = 8; y < size.height() - 6; y += 5)
        p.drawLine(6, y, size.width() - 7, y);
    return pixmap;
}

void prepareListView(QListWidget *list)
{
    // List mode with small pictures: entries run top to bottom and wrap into columns.
    list->setViewMode(QListView::ListMode);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
    list->setIconSize(QSize(16, 16));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
}

QScrollBar *placeUpDown(QWidget *parent, const QString &name, int left, int top, int width, int height,
                        int min, int max, int value)
{
    auto *bar = place<UpDownBar>(parent, name, left, top, width, height);
    bar->setRange(min, max);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setValue(value);
    return bar;
}

} // namespace

QStringList druckHinweisZeilen()
{
    return {u" Die Auswirkungen der getroffenen Einstellungen hängen"_s,
            u"  sehr stark vom Treiber des gewählten Druckers ab ! "_s,
            u"  Verschiedene Einstellungen können ohne Wirkung bleiben,"_s,
            u"  oder mehrere verschiedene Einstellungen können dieselbe"_s,
            u"  Wirkung haben."_s,
            u"  Einstellungen außerhalb des zulässigen Bereichs können "_s,
            u"  Fehler verursachen."_s,
            u"  Aus bestimmten Gründen können Einstellungen beim"_s,
            u"  nachfolgenden Programmablauf abgeändert werden."_s};
}

PrintDialog::PrintDialog(Printer &printer, PrinterSystem &system, std::function<QColor()> windowColour,
                         QWidget *parent)
    : QDialog(parent), m_printer(printer), m_system(system), m_windowColour(std::move(windowColour))
{
    setObjectName(u"frmPrinters"_s);
    setWindowTitle(u" Drucken"_s);
    // Fixed border, no system menu and no maximise button: the buttons are the only ways out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(twipsToPixels(8790), twipsToPixels(5700));
    setWindowIcon(QIcon(drawPicture(u"Drucker_1"_s)));

    m_tab = place<QTabWidget>(this, u"tstTab"_s, 60, 60, 8670, 4860);
    const QStringList pages{u"allgemein"_s, u"Layout"_s, u"Fonts"_s, u"Schriftfarbe"_s, u"Hinweis"_s};
    for (const QString &caption : pages) {
        auto *page = new QWidget;
        page->setObjectName(u"tstTab_"_s + caption);
        m_tab->addTab(page, caption);
    }
    buildAllgemein(m_tab->widget(0));
    buildLayout(m_tab->widget(1));
    buildFonts(m_tab->widget(2));
    buildSchriftfarbe(m_tab->widget(3));
    buildHinweis(m_tab->widget(4));

    auto *drucken = place<QPushButton>(this, u"cmdDrucken"_s, 5640, 5055, 1455, 435);
    drucken->setText(u"&drucken"_s);
    drucken->setDefault(true);
    auto *abbrechen = place<QPushButton>(this, u"cmdAbbrechen"_s, 7215, 5055, 1455, 435);
    abbrechen->setText(u"&abbrechen"_s);
    abbrechen->setAutoDefault(false);
    connect(drucken, &QPushButton::clicked, this, &PrintDialog::drucken);
    connect(abbrechen, &QPushButton::clicked, this, &PrintDialog::abbrechen);

    load();
}

void PrintDialog::buildAllgemein(QWidget *page)
{
    auto *frame = place<QGroupBox>(page, u"fraDrucker"_s, 120, 120, 5175, 4080);
    frame->setTitle(u" Drucker auswählen "_s);
    m_printers = place<QListWidget>(frame, u"lstPrinters"_s, 120, 300, 4935, 3660);
    prepareListView(m_printers);
    connect(m_printers, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { choosePrinter(item->text()); });
    connect(m_printers, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        choosePrinter(item->text());
        drucken();
    });

    auto *range = place<QGroupBox>(page, u"fraSeitenbereich"_s, 5415, 120, 3015, 2295);
    range->setTitle(u" Seitenbereich "_s);
    const QStringList ranges{u"alles"_s, u"Markierung"_s, u"Seiten"_s, u"aktuelle Seite"_s};
    for (int i = 0; i < ranges.size(); ++i) {
        auto *option = place<QRadioButton>(range, arrayName(u"optSeitenbereich"_s, i), 240, 360 + i * 450, 2600, 300);
        option->setText(ranges.at(i));
        option->setChecked(i == 0);
        option->setEnabled(i == 0);
    }

    auto *caption = place<QLabel>(page, u"lblKopien"_s, 5415, 2700, 1455, 255);
    caption->setText(u"Anz. Kopien"_s);
    m_kopien = place<QLineEdit>(page, u"txtKopien"_s, 6930, 2640, 615, 345);
    m_kopien->setMaxLength(2);
    // Digits only; anything else is dropped as it is typed.
    m_kopien->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,2}"_s), m_kopien));
    m_kopien->setText(u"1"_s);
    m_scrKopien = placeUpDown(page, u"scrKopien"_s, 7545, 2640, 255, 345, 1, 99, 1);
    connect(m_scrKopien, &QScrollBar::valueChanged, this,
            [this](int value) { m_kopien->setText(QString::number(value)); });
}

void PrintDialog::buildLayout(QWidget *page)
{
    auto *frame = place<QGroupBox>(page, u"fraOrientierung"_s, 120, 120, 4095, 4080);
    frame->setTitle(u" Orientierung "_s);
    // The preview stands where the page picture of each orientation has always stood in this frame.
    m_vorschau = place<QLabel>(frame, u"imgVorschau"_s, 600, 480, 735, 1035);
    m_orientierung[1] = place<QRadioButton>(frame, arrayName(u"optOrientierung"_s, 1), 2160, 720, 1695, 300);
    m_orientierung[1]->setText(u"Hochformat"_s);
    m_orientierung[2] = place<QRadioButton>(frame, arrayName(u"optOrientierung"_s, 2), 2160, 1200, 1695, 300);
    m_orientierung[2]->setText(u"Querformat"_s);
    for (int n : {1, 2})
        connect(m_orientierung[n], &QRadioButton::toggled, this, [this, n](bool on) {
            if (on)
                chooseOrientation(n);
        });

    auto *zoom = place<QGroupBox>(page, u"fraZoom"_s, 4335, 120, 4095, 4080);
    zoom->setTitle(u" Zoom "_s);
    for (int i = 0; i < 8; ++i) {
        m_zoomOptions[i] = place<QRadioButton>(zoom, arrayName(u"optZoom"_s, i), 240 + (i / 4) * 1800,
                                               360 + (i % 4) * 420, 1500, 300);
        m_zoomOptions[i]->setText(QString::fromLatin1(kZoomCaptions.at(std::size_t(i))));
        connect(m_zoomOptions[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            const int value = zoomOfOption(i);
            m_zoom->setText(QString::number(value));
            m_scrZoom->setValue(value);
        });
    }
    m_zoom = place<QLineEdit>(zoom, u"txtZoom"_s, 240, 2160, 735, 345);
    m_zoom->setText(u"100"_s);
    auto *percent = place<QLabel>(zoom, u"lblZoomProzent"_s, 1035, 2205, 255, 255);
    percent->setText(u"%"_s);
    m_scrZoom = place<QScrollBar>(zoom, u"scrZoom"_s, 240, 2700, 3615, 255);
    m_scrZoom->setOrientation(Qt::Horizontal);
    m_scrZoom->setRange(25, 150);
    m_scrZoom->setValue(100);
    connect(m_scrZoom, &QScrollBar::valueChanged, this,
            [this](int value) { m_zoom->setText(QString::number(value)); });
    m_zoomOptions[6]->setChecked(true);
}

void PrintDialog::buildFonts(QWidget *page)
{
    auto *frame = place<QGroupBox>(page, u"fraSchriftart"_s, 120, 120, 4935, 4080);
    frame->setTitle(u" Schriftart auswählen "_s);
    m_fonts = place<QListWidget>(frame, u"lstFonts"_s, 120, 300, 4695, 3660);
    prepareListView(m_fonts);
    connect(m_fonts, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_sampleFontName = item->text();
        updateSample();
    });

    auto *caption = place<QLabel>(page, u"lblSize"_s, 5295, 285, 1335, 255);
    caption->setText(u"Schriftgröße"_s);
    m_size = place<QLineEdit>(page, u"txtSize"_s, 6720, 225, 615, 345);
    m_size->setText(u"10"_s);
    m_scrSize = placeUpDown(page, u"scrSize"_s, 7335, 225, 255, 345, 6, 48, 10);
    connect(m_scrSize, &QScrollBar::valueChanged, this,
            [this](int value) { m_size->setText(QString::number(value)); });
    connect(m_size, &QLineEdit::textChanged, this, [this](const QString &text) {
        // A size the sample cannot show (0 or less) leaves the sample as it was; the printer still
        // gets the typed number.
        const double size = numericValue(text);
        if (size > 0) {
            m_sampleSize = size;
            updateSample();
        }
    });

    struct Style { QCheckBox **box; const char *name; const char *caption; };
    const Style styles[] = {{&m_fett, "chkFett", "&fett"},
                            {&m_kursiv, "chkKursiv", "&kursiv"},
                            {&m_unterstrichen, "chkUnterstrichen", "&unterstrichen"},
                            {&m_durchstrichen, "chkDurchstrichen", "&durchstrichen"}};
    for (int i = 0; i < 4; ++i) {
        auto *box = place<QCheckBox>(page, QString::fromLatin1(styles[i].name), 5295, 840 + i * 420, 2500, 300);
        box->setText(QString::fromUtf8(styles[i].caption));
        QFont font = box->font();
        font.setBold(i == 0);
        font.setItalic(i == 1);
        font.setUnderline(i == 2);
        font.setStrikeOut(i == 3);
        box->setFont(font);
        *styles[i].box = box;
        connect(box, &QCheckBox::toggled, this, &PrintDialog::updateSample);
    }

    m_show = place<QLabel>(page, u"lblShow"_s, 5295, 2640, 3135, 1455);
    m_show->setText(u"AaBbCc...123"_s);
    m_show->setAlignment(Qt::AlignCenter);
    m_sampleSize = 9.75;
    updateSample();
    m_sampleSize = 10;
}

void PrintDialog::buildSchriftfarbe(QWidget *page)
{
    auto *frame = place<QGroupBox>(page, u"fraSchriftfarbe"_s, 120, 120, 8310, 4080);
    frame->setTitle(u" Schriftfarbe wählen "_s);
    const QColor sampleColours[5] = {QColor(), palette().color(QPalette::WindowText), QColor(0, 0, 255),
                                     QColor(255, 0, 0), QColor(0, 128, 0)};
    for (int n = 1; n <= 4; ++n) {
        m_farbOptionen[n] = place<QRadioButton>(frame, arrayName(u"optSchriftfarbe"_s, n), 360,
                                                510 + (n - 1) * 840, 300, 300);
        m_farbProben[n] = place<QLabel>(frame, arrayName(u"lblSchriftfarbe"_s, n), 840, 420 + (n - 1) * 840,
                                        5055, 480);
        m_farbProben[n]->setFrameStyle(QFrame::Box | QFrame::Plain);
        QPalette colours = m_farbProben[n]->palette();
        colours.setColor(QPalette::WindowText, sampleColours[n]);
        m_farbProben[n]->setPalette(colours);
        m_farbProben[n]->installEventFilter(this);
        connect(m_farbOptionen[n], &QRadioButton::toggled, this, [this, n](bool on) {
            if (on)
                m_schriftfarbe = schriftfarbeOfOption(n);
        });
    }
    m_farbOptionen[1]->setChecked(true);
}

void PrintDialog::buildHinweis(QWidget *page)
{
    m_hinweis = place<QLabel>(page, u"lblHinweis"_s, 120, 120, 8310, 4080);
    m_hinweis->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_hinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void PrintDialog::load()
{
    m_tab->setCurrentIndex(0);
    // Each printer goes to the top of the list, so the list shows the system's order reversed.
    for (const QString &name : m_system.printerNames()) {
        auto *item = new QListWidgetItem(name);
        setPicture(item, u"Drucker_1"_s);
        m_printers->insertItem(0, item);
    }
    m_orientation = m_printer.orientation();
    if (m_orientation == 1 || m_orientation == 2)
        m_orientierung[m_orientation]->setChecked(true);
    chooseOrientation(m_orientation);
    m_schriftfarbe = 0;
    DruckAbgebrochen = false;
}

void PrintDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog is loaded anew for every print, so it becomes active once.
    if (!m_activated) {
        m_activated = true;
        activate();
    }
}

void PrintDialog::activate()
{
    if (m_windowColour) {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, m_windowColour());
        setPalette(colours);
    }

    const QString device = m_printer.deviceName();
    for (int i = 0; i < m_printers->count(); ++i) {
        QListWidgetItem *item = m_printers->item(i);
        if (item->text() == device) {
            item->setSelected(true);
            m_printers->setCurrentItem(item);
            setPicture(item, u"Drucker_3"_s);
            break;
        }
    }

    // The list only marks the printer's font: the sample changes when the user clicks a font. It is
    // filled afresh so a second activation does not list every font twice.
    m_fonts->clear();
    for (const QString &font : m_printer.fonts()) {
        auto *item = new QListWidgetItem(font);
        m_fonts->insertItem(0, item);
    }
    bool marked = false;
    for (int i = 0; i < m_fonts->count(); ++i) {
        QListWidgetItem *item = m_fonts->item(i);
        setPicture(item, u"Char_A"_s);
        if (!marked && item->text() == m_printer.fontName()) {
            marked = true;
            item->setSelected(true);
            m_fonts->setCurrentItem(item);
            setPicture(item, u"Char_A2"_s);
        }
    }

    m_printers->setFocus();
    const QString today = QLocale().toString(appClock().now().date(), QLocale::LongFormat);
    for (int n = 1; n <= 4; ++n)
        m_farbProben[n]->setText(today);
    // The note's lines are shown one under the other.
    m_hinweis->setText(druckHinweisZeilen().join(u'\n'));
}

void PrintDialog::choosePrinter(const QString &name)
{
    const QStringList installed = m_system.printerNames();
    const auto it = std::find(installed.cbegin(), installed.cend(), name);
    if (it == installed.cend())
        return;
    try {
        m_printer.setDevice(m_system.createDevice(*it));
        m_system.setDefaultPrinter(m_printer.deviceName());
    } catch (const AppError &error) {
        zentraleFehlerbehandlung(error);
    } catch (const std::exception &error) {
        zentraleFehlerbehandlung(error);
    }
}

void PrintDialog::chooseOrientation(int orientation)
{
    m_orientation = orientation;
    const bool landscape = orientation == 2;
    m_vorschau->setPixmap(pagePreview(landscape));
    m_vorschau->setGeometry(landscape ? twipRect(210, 900, 1035, 735) : twipRect(600, 480, 735, 1035));
}

void PrintDialog::updateSample()
{
    QFont font(m_sampleFontName);
    font.setPointSizeF(m_sampleSize);
    font.setBold(m_fett && m_fett->isChecked());
    font.setItalic(m_kursiv && m_kursiv->isChecked());
    font.setUnderline(m_unterstrichen && m_unterstrichen->isChecked());
    font.setStrikeOut(m_durchstrichen && m_durchstrichen->isChecked());
    m_show->setFont(font);
}

DruckEinstellungen PrintDialog::einstellungen() const
{
    DruckEinstellungen settings;
    settings.kopien = m_kopien->text();
    settings.schriftart = m_sampleFontName;
    settings.groesse = m_size->text();
    settings.fett = m_fett->isChecked();
    settings.kursiv = m_kursiv->isChecked();
    settings.unterstrichen = m_unterstrichen->isChecked();
    settings.durchstrichen = m_durchstrichen->isChecked();
    settings.zoom = m_zoom->text();
    settings.orientierung = m_orientation;
    settings.schriftfarbe = m_schriftfarbe;
    return settings;
}

void PrintDialog::drucken()
{
    if (m_finished)
        return;
    einstellungen().applyTo(m_printer);
    DruckAbgebrochen = false;
    m_finished = true;
    close();
}

void PrintDialog::abbrechen()
{
    if (m_finished)
        return;
    DruckAbgebrochen = true;
    m_finished = true;
    close();
}

void PrintDialog::reject() { abbrechen(); }

void PrintDialog::closeEvent(QCloseEvent *event)
{
    // Closed by the window manager: nothing was chosen, so nothing is printed.
    if (!m_finished) {
        DruckAbgebrochen = true;
        m_finished = true;
    }
    // The dialog's own close handling would ask reject() again and refuse to close.
    event->accept();
}

bool PrintDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int n = 1; n <= 4; ++n)
            if (watched == m_farbProben[n])
                m_farbOptionen[n]->setChecked(true);
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------

void registerPrintWindows(std::function<QString()> farbeFenster)
{
    WindowRegistry::instance().add(u"frmPrinters"_s, [farbeFenster](QWidget *parent) -> QWidget * {
        std::function<QColor()> colour;
        if (farbeFenster)
            colour = [farbeFenster] { return colourFromText(farbeFenster()); };
        return new PrintDialog(appPrinter(), printerSystem(), colour, parent);
    });
}

bool druckDialog(QWidget *opener, int orientation)
{
    Printer &printer = appPrinter();
    printer.setOrientation(orientation);
    printer.setDocumentName(opener ? opener->objectName() : QString());
    WindowRegistry &registry = WindowRegistry::instance();
    if (!registry.has(u"frmPrinters"_s))
        registerPrintWindows();
    // A dialog that could not be loaded chose nothing: nothing is printed.
    if (!registry.open(u"frmPrinters"_s, true, opener))
        return false;
    return !DruckAbgebrochen;
}
