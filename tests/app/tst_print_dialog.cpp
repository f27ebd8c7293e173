/*
 * Tests the print dialog Printers, built over the shared appPrinter() and a
 * RecordingPrinterSystem, as a user would work it. It covers the controls and texts on load, what
 * "&drucken" writes to the printer, and that every way of cancelling leaves the printer alone.
 * Every test starts with a fresh window fixture, a fresh printer system and a manual clock fixed
 * at one moment, so the date labels are predictable. DruckAbgebrochen is reset each time and then
 * shows whether the dialog ended by printing or by cancelling. The helpers bring a control's tab
 * to the front before using it, type through the keyboard so the edit's own limits apply, and read
 * the printer back by property name for the data-driven rows.
 */
#include "app/config.h"
#include "app/print_dialog.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "support/print_dialog_answer.h"
#include "support/recording_printers.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Brings the control's tab page to the front, as the user would before using it.
void showPageOf(QWidget *window, QWidget *widget)
{
    // The last tab whose page contains the widget wins; a widget outside every page leaves the
    // current tab as it was.
    auto *tab = control<QTabWidget>(window, u"tstTab"_s);
    for (int i = 0; i < tab->count(); ++i)
        if (tab->widget(i)->isAncestorOf(widget))
            tab->setCurrentIndex(i);
}

QListWidgetItem *itemWithText(QListWidget *list, const QString &text)
{
    // The match is exact and case-sensitive. The first of several equal texts is used, and a
    // missing text gives null, which clickItem then fails on.
    const auto items = list->findItems(text, Qt::MatchExactly);
    return items.isEmpty() ? nullptr : items.first();
}

void clickItem(QWidget *window, QListWidget *list, const QString &text, bool twice = false)
{
    showPageOf(window, list);
    QListWidgetItem *item = itemWithText(list, text);
    QVERIFY(item);
    const QPoint centre = list->visualItemRect(item).center();
    // The click on the item's centre selects it as a user would.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    // The view takes a double click only on the entry it saw pressed.
    if (twice) {
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    }
}

void typeInto(QWidget *window, const QString &name, const QString &keys)
{
    auto *edit = control<QLineEdit>(window, name);
    showPageOf(window, edit);
    // The old text is selected and deleted, then the keys go in one by one, so maxLength and any
    // input filter see each key: "123" keeps only 12 in the two-character copies box.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, keys);
}

// Reads the string that each list entry keeps under Qt::UserRole + 1.
QString pictureKey(QListWidgetItem *item) { return item->data(Qt::UserRole + 1).toString(); }

// Everything "&drucken" could change, to show that something else did not.
struct PrinterSnapshot
{
    // Taken before the dialog's edits and compared after it closes; the defaulted == compares
    // every field.
    explicit PrinterSnapshot(const Printer &p)
        : device(p.deviceName()), copies(p.copies()), zoom(p.zoom()), orientation(p.orientation()),
          font(p.font()), colour(p.foreColor())
    {
    }
    bool operator==(const PrinterSnapshot &) const = default;
    QString device;
    int copies, zoom, orientation;
    PrintFont font;
    qint32 colour;
};

// An unknown name gives an invalid QVariant, which fails any comparison with a row's value.
QVariant printerProperty(const Printer &p, const QString &name)
{
    if (name == u"copies")
        return p.copies();
    if (name == u"zoom")
        return p.zoom();
    if (name == u"orientation")
        return p.orientation();
    if (name == u"fontName")
        return p.fontName();
    if (name == u"fontSize")
        return p.fontSize();
    if (name == u"bold")
        return p.fontBold();
    if (name == u"italic")
        return p.fontItalic();
    if (name == u"underline")
        return p.fontUnderline();
    if (name == u"strikethrough")
        return p.fontStrikethru();
    if (name == u"colour")
        return p.foreColor();
    return {};
}

} // namespace

class TestPrintDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void loadsWithItsControlsAndTexts();
    void printingAtOnceAppliesTheDefaults();
    void eachOptionReachesThePrinter_data();
    void eachOptionReachesThePrinter();
    void zoomOptionsAndBarsFillTheBoxes();
    void upperArrowCountsUp_data();
    void upperArrowCountsUp();
    void cancellingChangesNothing_data();
    void cancellingChangesNothing();
    void chosenPrinterStaysAfterCancel();
    void refusedPrinterIsReportedAndChangesNothing();
    void doubleClickOnAPrinterPrints();
    void enterPrints();
    void printProtocolThroughTheRegistry_data();
    void printProtocolThroughTheRegistry();

private:
    std::unique_ptr<Printers> openDialog(int orientation = Orientation::Portrait);

    // Each of these is rebuilt in init() and torn down in cleanup().
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<RecordingPrinterSystem> m_system;
    std::unique_ptr<ManualClock> m_clock;
};

void TestPrintDialog::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_system = std::make_unique<RecordingPrinterSystem>();
    // A fixed moment, so the four colour sample labels show a known date.
    m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2026, 12, 12), QTime(14, 0)));
    setAppClock(m_clock.get());
    // Every test starts with the dialog not cancelled; tests that must see the dialog reset the
    // flag set it to true first.
    DruckAbgebrochen = false;
}

void TestPrintDialog::cleanup()
{
    // The app clock is cleared first, so nothing between tests reads the manual clock that the
    // next init() replaces and frees.
    setAppClock(nullptr);
    m_system.reset();
    m_fixture.reset();
}

std::unique_ptr<Printers> TestPrintDialog::openDialog(int orientation)
{
    // The orientation is set before the dialog is built because the dialog reads the printer while
    // loading: Landscape checks optOrientierung_2.
    appPrinter().setOrientation(orientation);
    auto dialog = std::make_unique<Printers>(appPrinter(), *m_system);
    dialog->show();
    return dialog;
}

void TestPrintDialog::loadsWithItsControlsAndTexts()
{
    appPrinter().setFontName(u"Courier New"_s);
    // Set to true so the check after loading shows that opening the dialog clears it.
    DruckAbgebrochen = true;
    auto dialog = openDialog(Orientation::Landscape);
    QWidget *w = dialog.get();
    QVERIFY(!DruckAbgebrochen);

    QCOMPARE(w->objectName(), u"frmPrinters"_s);
    QCOMPARE(w->windowTitle(), u" Drucken"_s);
    // 8790 x 5700 twips from edge to edge of the frame, and the configured window colour.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // 586 × 380 pixels is 8790 × 5700 twips at 15 twips a pixel.
    QTRY_COMPARE(w->frameGeometry().size(), QSize(586, 380));
    QVERIFY(w->size() != w->frameGeometry().size());
    QCOMPARE(w->palette().color(QPalette::Window), QColor(0x80, 0x80, 0xFF));
    auto *tab = control<QTabWidget>(w, u"tstTab"_s);
    QCOMPARE(tab->count(), 5);
    const QStringList captions{u"allgemein"_s, u"Layout"_s, u"Fonts"_s, u"Schriftfarbe"_s, u"Hinweis"_s};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(tab->tabText(i), captions.at(i));
    QCOMPARE(tab->currentIndex(), 0);
    QCOMPARE(control<QPushButton>(w, u"cmdDrucken"_s)->text(), u"&drucken"_s);
    QVERIFY(control<QPushButton>(w, u"cmdDrucken"_s)->isDefault());
    QCOMPARE(control<QPushButton>(w, u"cmdAbbrechen"_s)->text(), u"&abbrechen"_s);

    // Printers and fonts go to the top of their lists one by one; the current ones are marked.
    auto *printers = control<QListWidget>(w, u"lstPrinters"_s);
    QCOMPARE(printers->count(), 3);
    QCOMPARE(printers->item(0)->text(), u"Etiketten"_s);
    QCOMPARE(printers->item(1)->text(), u"Tinte Keller"_s);
    QCOMPARE(printers->item(2)->text(), u"Laser Büro"_s);
    QCOMPARE(pictureKey(printers->item(0)), u"Drucker_1"_s);
    QCOMPARE(pictureKey(printers->item(1)), u"Drucker_3"_s);
    // The entry for the current device is selected, and the list takes the focus.
    QVERIFY(printers->item(1)->isSelected());
    QCOMPARE(w->focusWidget(), printers);
    auto *fonts = control<QListWidget>(w, u"lstFonts"_s);
    QCOMPARE(fonts->count(), 3);
    QCOMPARE(fonts->item(0)->text(), u"Times New Roman"_s);
    QCOMPARE(pictureKey(fonts->item(0)), u"Char_A"_s);
    QCOMPARE(fonts->item(1)->text(), u"Courier New"_s);
    QCOMPARE(pictureKey(fonts->item(1)), u"Char_A2"_s);
    // The font set on the printer before opening is the one marked.
    QVERIFY(fonts->item(1)->isSelected());

    const QStringList ranges{u"alles"_s, u"Markierung"_s, u"Seiten"_s, u"aktuelle Seite"_s};
    for (int i = 0; i < 4; ++i) {
        auto *option = control<QRadioButton>(w, u"optSeitenbereich_%1"_s.arg(i));
        QCOMPARE(option->text(), ranges.at(i));
        // Only the whole-range option is usable, and it is the one checked.
        QCOMPARE(option->isEnabled(), i == 0);
        QCOMPARE(option->isChecked(), i == 0);
    }
    QCOMPARE(control<QLabel>(w, u"lblKopien"_s)->text(), u"Anz. Kopien"_s);
    QCOMPARE(control<QLineEdit>(w, u"txtKopien"_s)->text(), u"1"_s);
    // Two characters at most, matching the bar's range of 1 to 99.
    QCOMPARE(control<QLineEdit>(w, u"txtKopien"_s)->maxLength(), 2);
    auto *scrKopien = control<QScrollBar>(w, u"scrKopien"_s);
    QCOMPARE(scrKopien->minimum(), 1);
    QCOMPARE(scrKopien->maximum(), 99);
    QCOMPARE(scrKopien->value(), 1);

    QVERIFY(control<QRadioButton>(w, u"optOrientierung_2"_s)->isChecked());
    QCOMPARE(control<QRadioButton>(w, u"optOrientierung_1"_s)->text(), u"Hochformat"_s);
    QCOMPARE(control<QRadioButton>(w, u"optOrientierung_2"_s)->text(), u"Querformat"_s);
    QCOMPARE(control<QLabel>(w, u"imgVorschau"_s)->pos(), QPoint(14, 60)); // 210, 900 twips
    // Clicking portrait moves the preview at once, before anything is printed.
    control<QRadioButton>(w, u"optOrientierung_1"_s)->click();
    QCOMPARE(control<QLabel>(w, u"imgVorschau"_s)->pos(), QPoint(40, 32)); // 600, 480 twips

    const QStringList zoomCaptions{u" 25 %"_s, u" 50 %"_s, u" 60 %"_s, u" 75 %"_s,
                                   u" 80 %"_s, u" 90 %"_s, u"100 %"_s, u"110 %"_s};
    for (int i = 0; i < 8; ++i) {
        auto *option = control<QRadioButton>(w, u"optZoom_%1"_s.arg(i));
        QCOMPARE(option->text(), zoomCaptions.at(i));
        // The seventh option, 100 %, starts checked, matching both the box and the bar.
        QCOMPARE(option->isChecked(), i == 6);
    }
    QCOMPARE(control<QLineEdit>(w, u"txtZoom"_s)->text(), u"100"_s);
    auto *scrZoom = control<QScrollBar>(w, u"scrZoom"_s);
    QCOMPARE(scrZoom->minimum(), 25);
    QCOMPARE(scrZoom->maximum(), 150);
    QCOMPARE(scrZoom->value(), 100);

    QCOMPARE(control<QLabel>(w, u"lblSize"_s)->text(), u"Schriftgröße"_s);
    QCOMPARE(control<QLineEdit>(w, u"txtSize"_s)->text(), u"10"_s);
    auto *scrSize = control<QScrollBar>(w, u"scrSize"_s);
    QCOMPARE(scrSize->minimum(), 6);
    QCOMPARE(scrSize->maximum(), 48);
    QCOMPARE(scrSize->value(), 10);
    const QStringList styles{u"chkFett"_s, u"chkKursiv"_s, u"chkUnterstrichen"_s, u"chkDurchstrichen"_s};
    const QStringList styleCaptions{u"&fett"_s, u"&kursiv"_s, u"&unterstrichen"_s, u"&durchstrichen"_s};
    for (int i = 0; i < 4; ++i) {
        auto *box = control<QCheckBox>(w, styles.at(i));
        QCOMPARE(box->text(), styleCaptions.at(i));
        QVERIFY(!box->isChecked());
    }
    // Each style box shows its caption in its own style, for example bold for chkFett.
    QVERIFY(control<QCheckBox>(w, u"chkFett"_s)->font().bold());
    QVERIFY(control<QCheckBox>(w, u"chkDurchstrichen"_s)->font().strikeOut());
    auto *sample = control<QLabel>(w, u"lblShow"_s);
    QCOMPARE(sample->text(), u"AaBbCc...123"_s);
    // The sample starts in its own family and size of 9.75 points, not the printer's.
    QCOMPARE(sample->font().family(), u"Arial"_s);
    QCOMPARE(sample->font().pointSizeF(), 9.75);

    const QString today = QLocale().toString(QDate(2026, 12, 12), QLocale::LongFormat);
    for (int n = 1; n <= 4; ++n) {
        QCOMPARE(control<QRadioButton>(w, u"optSchriftfarbe_%1"_s.arg(n))->isChecked(), n == 1);
        // Each colour sample shows the manual clock's date in the locale's long format.
        QCOMPARE(control<QLabel>(w, u"lblSchriftfarbe_%1"_s.arg(n))->text(), today);
    }
    // The fourth sample is drawn in a darker green than the pure green its option prints, as
    // eachOptionReachesThePrinter shows.
    QCOMPARE(control<QLabel>(w, u"lblSchriftfarbe_4"_s)->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    QCOMPARE(control<QLabel>(w, u"lblHinweis"_s)->text().split(u'\n'), printNoteLines());
    QCOMPARE(printNoteLines().size(), 9);
    QCOMPARE(printNoteLines().at(1), u"  sehr stark vom Treiber des gewählten Druckers ab ! "_s);
}

void TestPrintDialog::printingAtOnceAppliesTheDefaults()
{
    // Every setting is moved away from the dialog's start values so the print can be seen to reset
    // them.
    Printer &printer = appPrinter();
    PrintFont odd;
    odd.name = u"Courier New"_s;
    odd.size = 14;
    odd.bold = odd.italic = odd.underline = odd.strikethrough = true;
    printer.setFont(odd);
    printer.setCopies(5);
    printer.setZoom(50);
    printer.setForeColor(0x0000FF);
    DruckAbgebrochen = true;

    auto dialog = openDialog(Orientation::Landscape);
    // Prints at once, with no control touched.
    control<QPushButton>(dialog.get(), u"cmdDrucken"_s)->click();

    QVERIFY(!DruckAbgebrochen);
    QVERIFY(!dialog->isVisible());
    // Copies, zoom, font and colour come from the dialog's start values; only the orientation set
    // before opening survives.
    QCOMPARE(printer.copies(), 1);
    QCOMPARE(printer.zoom(), 100);
    QCOMPARE(printer.orientation(), 2);
    // The sample's font, not the one the list marks as the printer's.
    PrintFont expected;
    expected.name = u"Arial"_s;
    expected.size = 10;
    QCOMPARE(printer.font(), expected);
    // Colour 0 belongs to the first colour option, which is checked on load.
    QCOMPARE(printer.foreColor(), 0);
    QCOMPARE(printer.deviceName(), u"Tinte Keller"_s);
    // The current printer is kept, and no default printer was requested because no printer was
    // clicked.
    QVERIFY(m_system->defaultPrinterRequests().isEmpty());
}

void TestPrintDialog::eachOptionReachesThePrinter_data()
{
    // Each row gives the preset orientation, the kind of action, its argument (name=value for bar
    // and type rows), the printer property to read, and the value expected after printing.
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("copies by the bar") << 1 << "bar" << "scrKopien=5" << "copies" << QVariant(5);
    QTest::newRow("copies typed 0") << 1 << "type" << "txtKopien=0" << "copies" << QVariant(0);
    QTest::newRow("copies empty") << 1 << "type" << "txtKopien=" << "copies" << QVariant(0);
    // Only digits get into the box, so a-7x3 becomes 73.
    QTest::newRow("copies: only digits") << 1 << "type" << "txtKopien=a-7x3" << "copies" << QVariant(73);
    QTest::newRow("copies: two digits") << 1 << "type" << "txtKopien=123" << "copies" << QVariant(12);
    QTest::newRow("portrait over landscape") << 2 << "click" << "optOrientierung_1" << "orientation" << QVariant(1);
    QTest::newRow("landscape over portrait") << 1 << "click" << "optOrientierung_2" << "orientation" << QVariant(2);
    QTest::newRow("zoom 25 %") << 1 << "click" << "optZoom_0" << "zoom" << QVariant(25);
    QTest::newRow("zoom 110 %") << 1 << "click" << "optZoom_7" << "zoom" << QVariant(110);
    QTest::newRow("zoom by the bar") << 1 << "bar" << "scrZoom=150" << "zoom" << QVariant(150);
    // A typed zoom is taken as it stands, even beyond the bar's 25 to 150.
    QTest::newRow("zoom typed 200") << 1 << "type" << "txtZoom=200" << "zoom" << QVariant(200);
    QTest::newRow("zoom typed 0") << 1 << "type" << "txtZoom=0" << "zoom" << QVariant(0);
    QTest::newRow("font clicked") << 1 << "font" << "Times New Roman" << "fontName" << QVariant(u"Times New Roman"_s);
    QTest::newRow("size by the bar") << 1 << "bar" << "scrSize=12" << "fontSize" << QVariant(12.0);
    QTest::newRow("size typed") << 1 << "type" << "txtSize=11.5" << "fontSize" << QVariant(11.5);
    QTest::newRow("size empty") << 1 << "type" << "txtSize=" << "fontSize" << QVariant(0.0);
    QTest::newRow("bold") << 1 << "click" << "chkFett" << "bold" << QVariant(true);
    QTest::newRow("italic") << 1 << "click" << "chkKursiv" << "italic" << QVariant(true);
    QTest::newRow("underline") << 1 << "click" << "chkUnterstrichen" << "underline" << QVariant(true);
    QTest::newRow("strike-out") << 1 << "click" << "chkDurchstrichen" << "strikethrough" << QVariant(true);
    // The row names show colours in blue-green-red order: blue is 0xFF0000 and red is 0x0000FF.
    QTest::newRow("blue") << 1 << "click" << "optSchriftfarbe_2" << "colour" << QVariant(qint32(0xFF0000));
    QTest::newRow("red") << 1 << "click" << "optSchriftfarbe_3" << "colour" << QVariant(qint32(0x0000FF));
    QTest::newRow("pure green, not the sample's") << 1 << "click" << "optSchriftfarbe_4" << "colour"
                                                  << QVariant(qint32(0x00FF00));
    // Clicking a sample label picks its colour just as its option does.
    QTest::newRow("red by its sample") << 1 << "sample" << "lblSchriftfarbe_3" << "colour" << QVariant(qint32(0x0000FF));
}

void TestPrintDialog::eachOptionReachesThePrinter()
{
    QFETCH(int, preset);
    QFETCH(QString, action);
    QFETCH(QString, argument);
    QFETCH(QString, property);
    QFETCH(QVariant, value);

    auto dialog = openDialog(preset);
    QWidget *w = dialog.get();
    // section() splits at the first '=' only; with no '=' the value is empty, as in the click
    // rows.
    const QString name = argument.section(u'=', 0, 0);
    const QString given = argument.section(u'=', 1);
    if (action == u"bar") {
        control<QScrollBar>(w, name)->setValue(given.toInt());
    } else if (action == u"type") {
        typeInto(w, name, given);
    } else if (action == u"click") {
        auto *button = control<QAbstractButton>(w, name);
        showPageOf(w, button);
        button->click();
    } else if (action == u"font") {
        // The font row's argument is the whole list text, and the sample takes that family at
        // once.
        clickItem(w, control<QListWidget>(w, u"lstFonts"_s), argument);
        QCOMPARE(control<QLabel>(w, u"lblShow"_s)->font().family(), argument);
    } else if (action == u"sample") {
        auto *label = control<QLabel>(w, name);
        showPageOf(w, label);
        QTest::mouseClick(label, Qt::LeftButton);
    }
    control<QPushButton>(w, u"cmdDrucken"_s)->click();
    QVERIFY(!DruckAbgebrochen);
    // Only the property named by the row is read back after printing.
    QCOMPARE(printerProperty(appPrinter(), property), value);
}

void TestPrintDialog::zoomOptionsAndBarsFillTheBoxes()
{
    auto dialog = openDialog();
    QWidget *w = dialog.get();
    auto *txtZoom = control<QLineEdit>(w, u"txtZoom"_s);
    auto *scrZoom = control<QScrollBar>(w, u"scrZoom"_s);
    // A zoom option fills both the box and the bar.
    control<QRadioButton>(w, u"optZoom_0"_s)->click();
    QCOMPARE(txtZoom->text(), u"25"_s);
    QCOMPARE(scrZoom->value(), 25);
    scrZoom->setValue(80);
    QCOMPARE(txtZoom->text(), u"80"_s);
    // Typing changes nothing else.
    typeInto(w, u"txtZoom"_s, u"200"_s);
    QCOMPARE(scrZoom->value(), 80);

    // The copies bar writes into its box in the same way, and typing does not move the bar back.
    control<QScrollBar>(w, u"scrKopien"_s)->setValue(7);
    QCOMPARE(control<QLineEdit>(w, u"txtKopien"_s)->text(), u"7"_s);
    typeInto(w, u"txtKopien"_s, u"3"_s);
    QCOMPARE(control<QScrollBar>(w, u"scrKopien"_s)->value(), 7);

    control<QScrollBar>(w, u"scrSize"_s)->setValue(20);
    QCOMPARE(control<QLineEdit>(w, u"txtSize"_s)->text(), u"20"_s);
    QCOMPARE(control<QLabel>(w, u"lblShow"_s)->font().pointSizeF(), 20.0);
    // A size the sample cannot show leaves it as it was.
    typeInto(w, u"txtSize"_s, u"0"_s);
    QCOMPARE(control<QLabel>(w, u"lblShow"_s)->font().pointSizeF(), 20.0);
    // Style boxes change the sample at once.
    control<QCheckBox>(w, u"chkKursiv"_s)->click();
    QVERIFY(control<QLabel>(w, u"lblShow"_s)->font().italic());
}

void TestPrintDialog::upperArrowCountsUp_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("start");
    QTest::newRow("copies") << "scrKopien" << "txtKopien" << 5;
    QTest::newRow("size") << "scrSize" << "txtSize" << 12;
}

void TestPrintDialog::upperArrowCountsUp()
{
    QFETCH(QString, bar);
    QFETCH(QString, box);
    QFETCH(int, start);
    auto dialog = openDialog();
    QWidget *w = dialog.get();
    auto *scroll = control<QScrollBar>(w, bar);
    showPageOf(w, scroll);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    scroll->setValue(start);
    // The points lie two pixels inside the top end and three inside the bottom end, on the arrow
    // buttons. Here the top arrow counts up, the opposite of a plain scroll bar.
    const QPoint top(scroll->width() / 2, 2);
    const QPoint bottom(scroll->width() / 2, scroll->height() - 3);
    QTest::mouseClick(scroll, Qt::LeftButton, {}, top);
    QCOMPARE(scroll->value(), start + 1);
    QCOMPARE(control<QLineEdit>(w, box)->text(), QString::number(start + 1));
    // Two clicks on the bottom arrow go from start + 1 down to start − 1; Key_Up then counts up as
    // well.
    QTest::mouseClick(scroll, Qt::LeftButton, {}, bottom);
    QTest::mouseClick(scroll, Qt::LeftButton, {}, bottom);
    QCOMPARE(scroll->value(), start - 1);
    QTest::keyClick(scroll, Qt::Key_Up);
    QCOMPARE(scroll->value(), start);
    // At the upper end the top arrow stays there.
    scroll->setValue(scroll->maximum());
    QTest::mouseClick(scroll, Qt::LeftButton, {}, top);
    QCOMPARE(scroll->value(), scroll->maximum());
}

void TestPrintDialog::cancellingChangesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("&abbrechen") << u"button"_s;
    QTest::newRow("Esc") << u"escape"_s;
    // The frame's close button or the window manager: a close event, no button at all.
    QTest::newRow("closed by the window manager") << u"close"_s;
}

void TestPrintDialog::cancellingChangesNothing()
{
    QFETCH(QString, how);
    Printer &printer = appPrinter();
    printer.setCopies(4);
    printer.setFontName(u"Courier New"_s);
    auto dialog = openDialog(Orientation::Landscape);
    QWidget *w = dialog.get();
    // Taken after opening, so it includes whatever loading changed; the edits below must leave it
    // that way.
    const PrinterSnapshot before(printer);

    control<QScrollBar>(w, u"scrKopien"_s)->setValue(9);
    control<QRadioButton>(w, u"optOrientierung_1"_s)->click();
    control<QRadioButton>(w, u"optZoom_0"_s)->click();
    control<QCheckBox>(w, u"chkFett"_s)->click();
    control<QRadioButton>(w, u"optSchriftfarbe_3"_s)->click();
    // All three ways end the same way: the cancelled flag is set, the dialog is hidden and the
    // printer is unchanged.
    if (how == u"escape")
        QTest::keyClick(w, Qt::Key_Escape);
    else if (how == u"close")
        QVERIFY(w->close());
    else
        control<QPushButton>(w, u"cmdAbbrechen"_s)->click();

    QVERIFY(DruckAbgebrochen);
    QVERIFY(!w->isVisible());
    QVERIFY(PrinterSnapshot(printer) == before);
}

void TestPrintDialog::chosenPrinterStaysAfterCancel()
{
    ScriptedDialogs boxes;
    // The system will refuse to make the chosen printer its default.
    m_system->setDefaultPrinterAnswer(false);
    auto dialog = openDialog();
    QWidget *w = dialog.get();
    // Clicking a printer switches the device at once and asks the system to make it the default,
    // before anything is printed.
    clickItem(w, control<QListWidget>(w, u"lstPrinters"_s), u"Laser Büro"_s);
    QCOMPARE(appPrinter().deviceName(), u"Laser Büro"_s);
    QCOMPARE(m_system->defaultPrinterRequests(), QStringList{u"Laser Büro"_s});

    control<QPushButton>(w, u"cmdAbbrechen"_s)->click();
    QVERIFY(DruckAbgebrochen);
    // Cancelling does not undo the change of printer.
    QCOMPARE(appPrinter().deviceName(), u"Laser Büro"_s);
    // A refused default printer is not reported.
    QVERIFY(boxes.messages().isEmpty());

    // What is drawn afterwards goes to the chosen printer.
    appPrinter().print(u"Probe"_s);
    // The document on the chosen printer starts with BeginDocument.
    appPrinter().endDoc();
    QVERIFY(!m_system->lastLog()->empty());
    QCOMPARE(m_system->lastLog()->front().kind, PrintOp::BeginDocument);
}

void TestPrintDialog::refusedPrinterIsReportedAndChangesNothing()
{
    ScriptedDialogs boxes;
    // This printer cannot be chosen at all, which is different from a refused default.
    m_system->refusedPrinter = u"Etiketten"_s;
    auto dialog = openDialog();
    QWidget *w = dialog.get();
    clickItem(w, control<QListWidget>(w, u"lstPrinters"_s), u"Etiketten"_s);
    QCOMPARE(boxes.messages().size(), 1);
    QVERIFY(boxes.messages().first().text.contains(u"Druckerfehler"_s));
    // The device stays the current one and no default is requested; the dialog stays open and can
    // still print.
    QCOMPARE(appPrinter().deviceName(), u"Tinte Keller"_s);
    QVERIFY(m_system->defaultPrinterRequests().isEmpty());
    QVERIFY(w->isVisible());
    control<QPushButton>(w, u"cmdDrucken"_s)->click();
    QVERIFY(!DruckAbgebrochen);
}

void TestPrintDialog::doubleClickOnAPrinterPrints()
{
    DruckAbgebrochen = true;
    auto dialog = openDialog();
    QWidget *w = dialog.get();
    control<QRadioButton>(w, u"optSchriftfarbe_2"_s)->click();
    // The double-click prints at once with the settings chosen so far, including the blue colour.
    clickItem(w, control<QListWidget>(w, u"lstPrinters"_s), u"Etiketten"_s, true);
    QVERIFY(!DruckAbgebrochen);
    QVERIFY(!w->isVisible());
    QCOMPARE(appPrinter().deviceName(), u"Etiketten"_s);
    QCOMPARE(appPrinter().foreColor(), 0xFF0000);
}

void TestPrintDialog::enterPrints()
{
    DruckAbgebrochen = true;
    appPrinter().setCopies(3);
    auto dialog = openDialog();
    // Return reaches cmdDrucken as the default button, which resets copies to 1.
    QTest::keyClick(dialog.get(), Qt::Key_Return);
    QVERIFY(!DruckAbgebrochen);
    QCOMPARE(appPrinter().copies(), 1);
}

void TestPrintDialog::printProtocolThroughTheRegistry_data()
{
    // Supplies the bool column print, which decides below whether the dialog prints or cancels.
    addPrintDialogAnswers();
}

void TestPrintDialog::printProtocolThroughTheRegistry()
{
    QFETCH(bool, print);
    // The configured window colour appears as red in the dialog's background.
    currentConfiguration().FarbeFenster = u"&H000000FF&"_s;
    registerPrintWindows();
    QWidget opener;
    opener.setObjectName(u"frmLokomotiven_Uebersicht"_s);
    appPrinter().setZoom(60);

    QColor background;
    bool shown = false;
    // The timer runs while printDialog waits on the dialog, so the lambda finds the dialog through
    // the registry, records its colour and ends it with the button for this row.
    QTimer::singleShot(0, [&] {
        QWidget *window = WindowRegistry::instance().openWindow(u"frmPrinters"_s);
        if (!window)
            return;
        shown = true;
        background = window->palette().color(QPalette::Window);
        control<QPushButton>(window, print ? u"cmdDrucken"_s : u"cmdAbbrechen"_s)->click();
    });
    // printDialog returns whether the dialog printed.
    QCOMPARE(printDialog(&opener, Orientation::Landscape), print);
    QVERIFY(shown);
    QCOMPARE(background, QColor(255, 0, 0));
    QCOMPARE(DruckAbgebrochen, !print);
    QCOMPARE(appPrinter().orientation(), 2);
    // Zoom shows whether the dialog applied its start values: 100 after printing, the preset 60
    // after cancelling.
    QCOMPARE(appPrinter().zoom(), print ? 100 : 60);
    // The document is named after the opener's object name.
    QCOMPARE(appPrinter().documentName(), u"frmLokomotiven_Uebersicht"_s);
    // Once printDialog returns, the registry has no print window open.
    QVERIFY(!WindowRegistry::instance().openWindow(u"frmPrinters"_s));
}

QTEST_MAIN(TestPrintDialog)
#include "tst_print_dialog.moc"
