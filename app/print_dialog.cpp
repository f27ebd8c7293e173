/*
 * Builds the print dialog with five tabs (printer and copies, orientation and zoom, font, font
 * colour, note) and turns the choices into a PrintSettings that cmdDrucken_Click applies to the
 * shared Printer. printDialog sets the printer's orientation and document name, registers the
 * dialog if needed and opens it modally through the window registry. The dialog reports its result
 * in the global DruckAbgebrochen, which printDialog reads once open returns. The constructor
 * builds the controls and load fills in the printers and the orientation. The first show runs
 * activate, which colours the window, marks the current printer and fills the font list and date
 * labels. m_finished lets the first of print, cancel or closing decide the outcome.
 */
#include "app/print_dialog.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "app/state.h"
#include "kit/up_down_bar.h"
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
    // A key ending in 2 or 3 is drawn as the current entry. "Drucker_3" gives a green printer and
    // "Char_A2" a bold blue A, while "Drucker_1" and "Char_A" stay grey and black.
    const bool current = key.endsWith(u'3') || key.endsWith(u'2');
    // Any key starting with "Drucker" gets the printer picture; every other key gets the letter A.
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
    // The preview is 49×69 in portrait, with width and height swapped for landscape. Grey text
    // lines start at y = 8, 5 px apart.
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
    // A page step of 1 makes each click on the bar change the count by exactly one.
    auto *bar = place<UpDownBar>(parent, name, left, top, width, height);
    bar->setRange(min, max);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setValue(value);
    return bar;
}

} // namespace

// activate joins these lines with line breaks into the note tab. Their leading and trailing blanks
// are kept.
QStringList printNoteLines()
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

Printers::Printers(Printer &printer, PrinterSystem &system, QWidget *parent)
    : QDialog(parent), m_printer(printer), m_system(system)
{
    // Fixed border, no system menu and no maximise button: the buttons are the only ways out. The
    // background follows FarbeFenster at every activation.
    initForm(*this, kPrinters, u" Drucken"_s, twipsRect(0, 0, 8790, 5700),
             {.windowColour = false, .mainIcon = false, .controlBox = false, .setPosition = false, .fixedSize = true});
    setWindowIcon(QIcon(drawPicture(u"Drucker_1"_s)));
    buildControls();
    load();
}

void Printers::buildControls()
{
    m_tstTab = place<QTabWidget>(this, u"tstTab"_s, 60, 60, 8670, 4860);
    // The order of the tabs matters: the build calls below take the pages by index 0 to 4 in this
    // order.
    const QStringList pages{u"allgemein"_s, u"Layout"_s, u"Fonts"_s, u"Schriftfarbe"_s, u"Hinweis"_s};
    for (const QString &caption : pages) {
        auto *page = new QWidget;
        page->setObjectName(u"tstTab_"_s + caption);
        m_tstTab->addTab(page, caption);
    }
    buildGeneral(m_tstTab->widget(0));
    buildLayout(m_tstTab->widget(1));
    buildFonts(m_tstTab->widget(2));
    buildFontColour(m_tstTab->widget(3));
    buildNote(m_tstTab->widget(4));

    m_cmdDrucken = place<QPushButton>(this, u"cmdDrucken"_s, 5640, 5055, 1455, 435);
    m_cmdDrucken->setText(u"&drucken"_s);
    m_cmdDrucken->setDefault(true);
    m_cmdAbbrechen = place<QPushButton>(this, u"cmdAbbrechen"_s, 7215, 5055, 1455, 435);
    m_cmdAbbrechen->setText(u"&abbrechen"_s);
    connect(m_cmdDrucken, &QPushButton::clicked, this, &Printers::cmdDrucken_Click);
    connect(m_cmdAbbrechen, &QPushButton::clicked, this, &Printers::cmdAbbrechen_Click);
    setCancelButton(*this, m_cmdAbbrechen);
}

void Printers::buildGeneral(QWidget *page)
{
    auto *frame = place<QGroupBox>(page, u"fraDrucker"_s, 120, 120, 5175, 4080);
    frame->setTitle(u" Drucker auswählen "_s);
    m_lstPrinters = place<QListWidget>(frame, u"lstPrinters"_s, 120, 300, 4935, 3660);
    prepareListView(m_lstPrinters);
    // A single click already switches the printer and the system default printer. Cancelling
    // afterwards does not switch them back.
    connect(m_lstPrinters, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { choosePrinter(item->text()); });
    // A double click chooses the printer and then prints at once, exactly as the print button
    // does.
    connect(m_lstPrinters, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        choosePrinter(item->text());
        cmdDrucken_Click();
    });

    auto *range = place<QGroupBox>(page, u"fraSeitenbereich"_s, 5415, 120, 3015, 2295);
    range->setTitle(u" Seitenbereich "_s);
    const QStringList ranges{u"alles"_s, u"Markierung"_s, u"Seiten"_s, u"aktuelle Seite"_s};
    // Only "alles" is checked and enabled; the other ranges are shown but cannot be chosen.
    for (int i = 0; i < ranges.size(); ++i) {
        auto *option = place<QRadioButton>(range, arrayName(u"optSeitenbereich"_s, i), 240, 360 + i * 450, 2600, 300);
        option->setText(ranges.at(i));
        option->setChecked(i == 0);
        option->setEnabled(i == 0);
    }

    auto *caption = place<QLabel>(page, u"lblKopien"_s, 5415, 2700, 1455, 255);
    caption->setText(u"Anz. Kopien"_s);
    m_txtKopien = place<QLineEdit>(page, u"txtKopien"_s, 6930, 2640, 615, 345);
    // The field accepts zero to two digits, so it can be empty or 0 even though the up-down bar
    // ranges from 1 to 99. Typing does not move the bar, and printSettings sends the text as it
    // stands.
    m_txtKopien->setMaxLength(2);
    // Digits only; anything else is dropped as it is typed.
    m_txtKopien->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,2}"_s), m_txtKopien));
    m_txtKopien->setText(u"1"_s);
    m_scrKopien = placeUpDown(page, u"scrKopien"_s, 7545, 2640, 255, 345, 1, 99, 1);
    connect(m_scrKopien, &QScrollBar::valueChanged, this,
            [this](int value) { m_txtKopien->setText(QString::number(value)); });
}

void Printers::buildLayout(QWidget *page)
{
    auto *frame = place<QGroupBox>(page, u"fraOrientierung"_s, 120, 120, 4095, 4080);
    frame->setTitle(u" Orientierung "_s);
    // The preview stands where the page picture of each orientation has always stood in this frame.
    m_imgVorschau = place<QLabel>(frame, u"imgVorschau"_s, 600, 480, 735, 1035);
    // The options are numbered 1 for portrait and 2 for landscape, matching the printer's
    // orientation values that load reads.
    m_optOrientierung[1] = place<QRadioButton>(frame, arrayName(u"optOrientierung"_s, 1), 2160, 720, 1695, 300);
    m_optOrientierung[1]->setText(u"Hochformat"_s);
    m_optOrientierung[2] = place<QRadioButton>(frame, arrayName(u"optOrientierung"_s, 2), 2160, 1200, 1695, 300);
    m_optOrientierung[2]->setText(u"Querformat"_s);
    for (int n : {1, 2})
        connect(m_optOrientierung[n], &QRadioButton::toggled, this, [this, n](bool on) {
            // toggled fires both for the option switched off and for the one switched on; only the
            // one switched on is acted on.
            if (on)
                chooseOrientation(n);
        });

    auto *zoom = place<QGroupBox>(page, u"fraZoom"_s, 4335, 120, 4095, 4080);
    zoom->setTitle(u" Zoom "_s);
    // The eight options stand in two columns of four. For example, i = 5 gives column 5/4 = 1
    // (left 2040) and row 5%4 = 1 (top 780).
    for (int i = 0; i < 8; ++i) {
        m_optZoom[i] = place<QRadioButton>(zoom, arrayName(u"optZoom"_s, i), 240 + (i / 4) * 1800,
                                               360 + (i % 4) * 420, 1500, 300);
        m_optZoom[i]->setText(QString::fromLatin1(kZoomCaptions.at(std::size_t(i))));
        connect(m_optZoom[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            const int value = zoomOfOption(i);
            m_txtZoom->setText(QString::number(value));
            // Setting the bar fires its own valueChanged, which writes the same number into the
            // text again.
            m_scrZoom->setValue(value);
        });
    }
    m_txtZoom = place<QLineEdit>(zoom, u"txtZoom"_s, 240, 2160, 735, 345);
    m_txtZoom->setText(u"100"_s);
    auto *percent = place<QLabel>(zoom, u"lblZoomProzent"_s, 1035, 2205, 255, 255);
    percent->setText(u"%"_s);
    m_scrZoom = place<QScrollBar>(zoom, u"scrZoom"_s, 240, 2700, 3615, 255);
    m_scrZoom->setOrientation(Qt::Horizontal);
    // txtZoom has no validator and does not move the bar, so printSettings sends whatever text
    // stands there, even outside 25 to 150.
    m_scrZoom->setRange(25, 150);
    m_scrZoom->setValue(100);
    connect(m_scrZoom, &QScrollBar::valueChanged, this,
            [this](int value) { m_txtZoom->setText(QString::number(value)); });
    // Checking option 6 runs its handler, which writes to txtZoom and scrZoom. That is why this
    // call must come after both are made.
    m_optZoom[6]->setChecked(true);
}

void Printers::buildFonts(QWidget *page)
{
    auto *frame = place<QGroupBox>(page, u"fraSchriftart"_s, 120, 120, 4935, 4080);
    frame->setTitle(u" Schriftart auswählen "_s);
    m_lstFonts = place<QListWidget>(frame, u"lstFonts"_s, 120, 300, 4695, 3660);
    prepareListView(m_lstFonts);
    connect(m_lstFonts, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // Only a click sets the font name that printSettings sends. Marking the printer's font in
        // activate does not set it.
        m_sampleFontName = item->text();
        updateSample();
    });

    auto *caption = place<QLabel>(page, u"lblSize"_s, 5295, 285, 1335, 255);
    caption->setText(u"Schriftgröße"_s);
    m_txtSize = place<QLineEdit>(page, u"txtSize"_s, 6720, 225, 615, 345);
    m_txtSize->setText(u"10"_s);
    // The size bar runs from 6 to 48 and starts at 10, matching the text.
    m_scrSize = placeUpDown(page, u"scrSize"_s, 7335, 225, 255, 345, 6, 48, 10);
    connect(m_scrSize, &QScrollBar::valueChanged, this,
            [this](int value) { m_txtSize->setText(QString::number(value)); });
    connect(m_txtSize, &QLineEdit::textChanged, this, [this](const QString &text) {
        // A size the sample cannot show (0 or less) leaves the sample as it was; the printer still
        // gets the typed number.
        const double size = numericValue(text);
        if (size > 0) {
            m_sampleSize = size;
            updateSample();
        }
    });

    // Each entry holds the address of its member pointer, so the loop can store each box it makes.
    struct Style { QCheckBox **box; const char *name; const char *caption; };
    const Style styles[] = {{&m_chkFett, "chkFett", "&fett"},
                            {&m_chkKursiv, "chkKursiv", "&kursiv"},
                            {&m_chkUnterstrichen, "chkUnterstrichen", "&unterstrichen"},
                            {&m_chkDurchstrichen, "chkDurchstrichen", "&durchstrichen"}};
    for (int i = 0; i < 4; ++i) {
        auto *box = place<QCheckBox>(page, QString::fromLatin1(styles[i].name), 5295, 840 + i * 420, 2500, 300);
        box->setText(QString::fromUtf8(styles[i].caption));
        QFont font = box->font();
        // Each box shows its own style in its caption: bold, italic, underlined or struck out.
        font.setBold(i == 0);
        font.setItalic(i == 1);
        font.setUnderline(i == 2);
        font.setStrikeOut(i == 3);
        box->setFont(font);
        *styles[i].box = box;
        // updateSample tests each box pointer, so it can run while the boxes are still being made.
        connect(box, &QCheckBox::toggled, this, &Printers::updateSample);
    }

    m_lblShow = place<QLabel>(page, u"lblShow"_s, 5295, 2640, 3135, 1455);
    m_lblShow->setText(u"AaBbCc...123"_s);
    m_lblShow->setAlignment(Qt::AlignCenter);
    // The sample is first drawn at 9.75 points. m_sampleSize then becomes 10 without a redraw, so
    // 9.75 stays on screen until the next change.
    m_sampleSize = 9.75;
    updateSample();
    m_sampleSize = 10;
}

void Printers::buildFontColour(QWidget *page)
{
    auto *frame = place<QGroupBox>(page, u"fraSchriftfarbe"_s, 120, 120, 8310, 4080);
    frame->setTitle(u" Schriftfarbe wählen "_s);
    // Slot 0 is unused because the options and labels are numbered from 1. Label n shows its text
    // in sampleColours[n].
    const QColor sampleColours[5] = {QColor(), palette().color(QPalette::WindowText), QColor(0, 0, 255),
                                     QColor(255, 0, 0), QColor(0, 128, 0)};
    for (int n = 1; n <= 4; ++n) {
        m_optSchriftfarbe[n] = place<QRadioButton>(frame, arrayName(u"optSchriftfarbe"_s, n), 360,
                                                510 + (n - 1) * 840, 300, 300);
        m_lblSchriftfarbe[n] = place<QLabel>(frame, arrayName(u"lblSchriftfarbe"_s, n), 840, 420 + (n - 1) * 840,
                                        5055, 480);
        m_lblSchriftfarbe[n]->setFrameStyle(QFrame::Box | QFrame::Plain);
        QPalette colours = m_lblSchriftfarbe[n]->palette();
        colours.setColor(QPalette::WindowText, sampleColours[n]);
        m_lblSchriftfarbe[n]->setPalette(colours);
        // The event filter lets a click on a colour label check the option beside it.
        m_lblSchriftfarbe[n]->installEventFilter(this);
        connect(m_optSchriftfarbe[n], &QRadioButton::toggled, this, [this, n](bool on) {
            if (on)
                m_fontColour = fontColourOfOption(n);
        });
    }
    // load sets m_fontColour to 0 afterwards. Because option 1 is already checked, clicking it
    // again fires no toggled, so the value stays 0 until another option is chosen.
    m_optSchriftfarbe[1]->setChecked(true);
}

void Printers::buildNote(QWidget *page)
{
    m_lblHinweis = place<QLabel>(page, u"lblHinweis"_s, 120, 120, 8310, 4080);
    m_lblHinweis->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_lblHinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Printers::load()
{
    m_tstTab->setCurrentIndex(0);
    // Each printer goes to the top of the list, so the list shows the system's order reversed.
    for (const QString &name : m_system.printerNames()) {
        auto *item = new QListWidgetItem(name);
        setPicture(item, u"Drucker_1"_s);
        m_lstPrinters->insertItem(0, item);
    }
    m_orientation = m_printer.orientation();
    // An orientation other than 1 or 2 checks no option but is still kept. Any value other than 2
    // shows the portrait preview.
    if (m_orientation == 1 || m_orientation == 2)
        m_optOrientierung[m_orientation]->setChecked(true);
    chooseOrientation(m_orientation);
    m_fontColour = 0;
    // The flag starts cleared for each new dialog; one of the buttons or closing the window sets
    // it.
    DruckAbgebrochen = false;
}

void Printers::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog is loaded anew for every print, so it becomes active once.
    if (!m_activated) {
        m_activated = true;
        activate();
    }
}

void Printers::activate()
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    // Setting autoFillBackground first makes the Window colour of the palette actually paint the
    // background.
    colours.setColor(QPalette::Window, windowColour());
    setPalette(colours);

    const QString device = m_printer.deviceName();
    // The first entry whose text equals the device name is selected and drawn as current. If no
    // entry matches, none is selected.
    for (int i = 0; i < m_lstPrinters->count(); ++i) {
        QListWidgetItem *item = m_lstPrinters->item(i);
        if (item->text() == device) {
            item->setSelected(true);
            m_lstPrinters->setCurrentItem(item);
            setPicture(item, u"Drucker_3"_s);
            break;
        }
    }

    // The list only marks the printer's font: the sample changes when the user clicks a font. It is
    // filled afresh so a second activation does not list every font twice.
    m_lstFonts->clear();
    for (const QString &font : m_printer.fonts()) {
        auto *item = new QListWidgetItem(font);
        m_lstFonts->insertItem(0, item);
    }
    // Every font gets the plain picture, and only the first entry matching the printer's font is
    // selected and drawn as current.
    bool marked = false;
    for (int i = 0; i < m_lstFonts->count(); ++i) {
        QListWidgetItem *item = m_lstFonts->item(i);
        setPicture(item, u"Char_A"_s);
        if (!marked && item->text() == m_printer.fontName()) {
            marked = true;
            item->setSelected(true);
            m_lstFonts->setCurrentItem(item);
            setPicture(item, u"Char_A2"_s);
        }
    }

    m_lstPrinters->setFocus();
    // All four colour labels show today's date in the locale's long format, each in its own
    // colour.
    const QString today = QLocale().toString(appClock().now().date(), QLocale::LongFormat);
    for (int n = 1; n <= 4; ++n)
        m_lblSchriftfarbe[n]->setText(today);
    // The note's lines are shown one under the other.
    m_lblHinweis->setText(printNoteLines().join(u'\n'));
}

void Printers::choosePrinter(const QString &name)
{
    // A name that is no longer among the installed printers is ignored.
    const QStringList installed = m_system.printerNames();
    const auto it = std::find(installed.cbegin(), installed.cend(), name);
    if (it == installed.cend())
        return;
    runGuarded([&] {
        // The device is created from the installed list's own entry. The system default is then
        // set to the device name the printer reports.
        m_printer.setDevice(m_system.createDevice(*it));
        m_system.setDefaultPrinter(m_printer.deviceName());
    });
}

void Printers::chooseOrientation(int orientation)
{
    m_orientation = orientation;
    const bool landscape = orientation == 2;
    m_imgVorschau->setPixmap(pagePreview(landscape));
    // The landscape geometry is the portrait one with width and height swapped, moved so it stays
    // within the frame.
    m_imgVorschau->setGeometry(landscape ? twipRect(210, 900, 1035, 735) : twipRect(600, 480, 735, 1035));
}

void Printers::updateSample()
{
    QFont font(m_sampleFontName);
    font.setPointSizeF(m_sampleSize);
    // Each box is tested before use because this can run while the font tab is still being built.
    font.setBold(m_chkFett && m_chkFett->isChecked());
    font.setItalic(m_chkKursiv && m_chkKursiv->isChecked());
    font.setUnderline(m_chkUnterstrichen && m_chkUnterstrichen->isChecked());
    font.setStrikeOut(m_chkDurchstrichen && m_chkDurchstrichen->isChecked());
    m_lblShow->setFont(font);
}

PrintSettings Printers::printSettings() const
{
    PrintSettings settings;
    // The copies, size and zoom are passed as the typed text, without further checks here.
    settings.copies = m_txtKopien->text();
    settings.fontName = m_sampleFontName;
    settings.size = m_txtSize->text();
    settings.bold = m_chkFett->isChecked();
    settings.italic = m_chkKursiv->isChecked();
    settings.underline = m_chkUnterstrichen->isChecked();
    settings.strikeOut = m_chkDurchstrichen->isChecked();
    settings.zoom = m_txtZoom->text();
    settings.orientation = m_orientation;
    settings.fontColour = m_fontColour;
    return settings;
}

void Printers::cmdDrucken_Click()
{
    // m_finished makes a second click do nothing, for example a double-click on the list followed
    // by a click on the button.
    if (m_finished)
        return;
    // The settings reach the printer before the dialog closes. closeEvent then finds m_finished
    // set and keeps DruckAbgebrochen false.
    printSettings().applyTo(m_printer);
    DruckAbgebrochen = false;
    m_finished = true;
    close();
}

void Printers::cmdAbbrechen_Click()
{
    if (m_finished)
        return;
    DruckAbgebrochen = true;
    m_finished = true;
    close();
}

void Printers::closeEvent(QCloseEvent *event)
{
    // Closed by the window manager: nothing was chosen, so nothing is printed.
    if (!m_finished) {
        DruckAbgebrochen = true;
        m_finished = true;
    }
    event->accept();
}

bool Printers::eventFilter(QObject *watched, QEvent *event)
{
    // Releasing the mouse over one of the four colour labels checks the matching option, which in
    // turn sets m_fontColour.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int n = 1; n <= 4; ++n)
            if (watched == m_lblSchriftfarbe[n])
                m_optSchriftfarbe[n]->setChecked(true);
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------------

void registerPrintWindows()
{
    WindowRegistry::instance().add(kPrinters, [](QWidget *parent) -> QWidget * {
        // Each opening builds a new dialog on the shared printer and printer system.
        return new Printers(appPrinter(), printerSystem(), parent);
    }, WindowRegistry::WithoutDatabase::Opens);
}

bool printDialog(QWidget *opener, int orientation)
{
    Printer &printer = appPrinter();
    // The orientation must be set before open, because the dialog's load reads it from the
    // printer.
    printer.setOrientation(orientation);
    // The opener's object name becomes the document name; without an opener it is empty.
    printer.setDocumentName(opener ? opener->objectName() : QString());
    WindowRegistry &registry = WindowRegistry::instance();
    // The dialog is registered on first use, so printDialog works even if registerPrintWindows was
    // never called.
    if (!registry.has(kPrinters))
        registerPrintWindows();
    // A dialog that could not be loaded chose nothing: nothing is printed.
    if (!registry.open(kPrinters, true, opener))
        return false;
    // open is modal and returns after the dialog has closed, so DruckAbgebrochen holds the choice
    // made in it.
    return !DruckAbgebrochen;
}
