// The window kit: one form start, errors that reach the central error message without wiring, one
// text for a value wherever it is shown, typed configuration values and the window fixture itself.
#include "app/config.h"
#include "kit/forms.h"
#include "kit/outer_geometry.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/value_text.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A window as a subsystem would write it, wiring nothing to get its errors shown.
class PlainWindow final : public QDialog
{
public:
    PlainWindow()
    {
        initForm(*this, u"frmProbe"_s, u" Probe"_s, twipsRect(600, 450, 6000, 4500));
        m_txtPreis = place<QLineEdit>(this, u"txtPreis"_s, 120, 120, 1500, 285);
        m_Data1 = new DataBinding(this);
        m_Data1->setRecordSource(u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s);
        m_Data1->refresh();
        m_Data1->bind(m_txtPreis, u"Preis"_s);
        m_DBGrid1 = place<Grid>(this, u"DBGrid1"_s, 120, 600, 5000, 3000);
        m_DBGrid1->setColumns({makeGridColumn(u"Baureihe"_s, u"Baureihe"_s, 1500),
                               makeGridColumn(u"Preis"_s, u"Preis"_s, 1200)});
        m_DBGrid1->setBinding(m_Data1);
        m_DBGrid1->setAllowUpdate(true);
    }
    QLineEdit *m_txtPreis = nullptr;
    DataBinding *m_Data1 = nullptr;
    Grid *m_DBGrid1 = nullptr;
};

// A window's own key handling, as a window installs it on itself: it takes Escape.
class EscapeTaker final : public QObject
{
public:
    int taken = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        ++taken;
        return true;
    }
};

} // namespace

class TestWindowKit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formStart();
    void formFixedSizeAndFlags();
    void grownWindowLeavesTheTopMarginBelow_data();
    void grownWindowLeavesTheTopMarginBelow();
    void grownWindowPlacedAgain_data();
    void grownWindowPlacedAgain();
    void errorsReachTheCentralMessageWithoutWiring();
    void sinkScopesNest();
    void valueText_data();
    void valueText();
    void typedConfiguration();
    void fixtureResetsWhatATestChanged();
    void typeTextKeepsUmlauts();
    void cancelButtonWhereverItIsNamed_data();
    void cancelButtonWhereverItIsNamed();
};

void TestWindowKit::formStart()
{
    WindowFixture fixture;
    currentConfiguration().FarbeFenster = u"&H0000FF00&"_s;
    QDialog window;
    initForm(window, u"frmProbe"_s, u" Probe "_s, twipsRect(1500, 750, 6000, 4500));
    QCOMPARE(window.objectName(), u"frmProbe"_s);
    QCOMPARE(window.windowTitle(), u" Probe "_s);
    QCOMPARE(window.font().pointSize(), 8);
    QCOMPARE(window.palette().color(QPalette::Window), QColor(0, 255, 0));
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    // The designed size is the outer size: the frame is inside it, not added to it.
    QTRY_COMPARE(window.frameGeometry().size(), QSize(400, 300));
    QVERIFY(window.size() != window.frameGeometry().size());
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(100, 50));

    QDialog plain;
    initForm(plain, u"frmOhneFarbe"_s, {}, twipsRect(0, 0, 3000, 3000), {.windowColour = false, .minMax = true});
    QVERIFY(plain.palette().color(QPalette::Window) != QColor(0, 255, 0));
    QVERIFY(plain.windowFlags() & Qt::WindowMaximizeButtonHint);
}

// A window of fixed size cannot be resized, before and after its frame is known, at its designed outer size;
// flags given to the form are the window's flags, in place of those the options make.
void TestWindowKit::formFixedSizeAndFlags()
{
    WindowFixture fixture;
    QDialog fixed;
    initForm(fixed, u"frmFest"_s, u" Fest"_s, twipsRect(1500, 750, 6000, 4500), {.fixedSize = true});
    QCOMPARE(fixed.minimumSize(), fixed.maximumSize());
    QCOMPARE(fixed.size(), fixed.minimumSize());
    fixed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixed));
    QCoreApplication::processEvents();
    QTRY_COMPARE(fixed.frameGeometry().size(), QSize(400, 300));
    QCOMPARE(fixed.minimumSize(), fixed.size());
    QCOMPARE(fixed.maximumSize(), fixed.size());

    QDialog sizable;
    initForm(sizable, u"frmVeraenderlich"_s, {}, twipsRect(0, 0, 3000, 3000));
    QVERIFY(sizable.minimumSize() != sizable.maximumSize());

    const Qt::WindowFlags given = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                  | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    QDialog flagged;
    initForm(flagged, u"frmFlags"_s, {}, twipsRect(0, 0, 3000, 3000), {.minMax = true, .windowFlags = given});
    QDialog byHand;
    byHand.setWindowFlags(given);
    QCOMPARE(flagged.windowFlags(), byHand.windowFlags());
    QVERIFY(flagged.windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    QVERIFY(!(flagged.windowFlags() & Qt::WindowMaximizeButtonHint));
    QDialog made;
    initForm(made, u"frmOhneFlags"_s, {}, twipsRect(0, 0, 3000, 3000), {.minMax = true});
    QVERIFY(made.windowFlags() & Qt::WindowSystemMenuHint);
    QVERIFY(made.windowFlags() & Qt::WindowMaximizeButtonHint);
}

void TestWindowKit::errorsReachTheCentralMessageWithoutWiring()
{
    WindowFixture fixture;
    ScriptedDialogs boxes;
    fixture.db().execute(u"INSERT INTO Lokomotiven (lfdNr, Baureihe, Preis) VALUES (1, 'BR 01', 10), (2, 'E 94', 20)"_s);
    PlainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A bound write the record set refuses, when the grid moves on.
    window.m_txtPreis->setFocus();
    window.m_txtPreis->selectAll();
    QTest::keyClicks(window.m_txtPreis, u"teuer"_s);
    window.m_DBGrid1->setCurrentRow(1);
    QCOMPARE(fixture.errors(), QStringList{u"13: Datentypen unverträglich"_s});
    QCOMPARE(boxes.messages().size(), 1);
    QVERIFY(boxes.messages().at(0).text.startsWith(u"Fehler 13:  <Datentypen unverträglich>"_s));
    QTRY_COMPARE(window.m_DBGrid1->currentRow(), 0); // back on the record that could not be left

    // A grid cell edit the record set refuses.
    window.m_txtPreis->setText(u"10"_s);
    window.m_Data1->refresh();
    fixture.clearErrors();
    QAbstractItemModel *model = window.m_DBGrid1->model();
    QVERIFY(!model->setData(model->index(1, 1), u"billig"_s, Qt::EditRole));
    QCOMPARE(fixture.errors(), QStringList{u"13: Datentypen unverträglich"_s});
    QCOMPARE(fixture.db().scalar(u"SELECT Preis FROM Lokomotiven WHERE lfdNr = 2"_s).toDouble(), 20.0);
}

void TestWindowKit::sinkScopesNest()
{
    QStringList outer;
    QStringList inner;
    {
        ErrorSinkScope a([&](const AppError &e) { outer << e.description(); });
        {
            ErrorSinkScope b([&](const AppError &e) { inner << e.description(); });
            reportError(AppError(1, u"innen"_s));
        }
        reportError(AppError(2, u"außen"_s));
    }
    QVERIFY(!errorSinkInstalled());
    QCOMPARE(inner, QStringList{u"innen"_s});
    QCOMPARE(outer, QStringList{u"außen"_s});
}

void TestWindowKit::valueText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << QVariant() << u"###,##0.00"_s << QString();
    QTest::newRow("whole number") << QVariant(1000.0) << QString() << u"1000"_s;
    QTest::newRow("decimal comma") << QVariant(1234.5) << QString() << u"1234,5"_s;
    QTest::newRow("money") << QVariant(1234567.891) << u"###,##0.00"_s << u"1.234.567,89"_s;
    QTest::newRow("money negative") << QVariant(-0.5) << u"###,##0.00"_s << u"-0,50"_s;
    QTest::newRow("money without a zero place") << QVariant(0.99) << u"###,###.00"_s << u",99"_s;
    QTest::newRow("money without a zero place, grouped") << QVariant(1234.5) << u"###,###.00"_s << u"1.234,50"_s;
    QTest::newRow("fixed") << QVariant(12) << u"0.00"_s << u"12,00"_s;
    QTest::newRow("unit after the digits") << QVariant(22.25) << u"##0.0 cm"_s << u"22,3 cm"_s;
    QTest::newRow("unit, whole") << QVariant(u"30"_s) << u"##0.0 cm"_s << u"30,0 cm"_s;
    QTest::newRow("number stored as German text") << QVariant(u"1234,5"_s) << u"Standard"_s << u"1.234,50"_s;
    QTest::newRow("not a number") << QVariant(u"k.A."_s) << u"0.00"_s << u"k.A."_s;
    QTest::newRow("date") << QVariant(QDate(2003, 5, 17)) << QString() << u"17.05.2003"_s;
    QTest::newRow("date in its format") << QVariant(QDate(2003, 5, 17)) << u"dd.mm.yyyy"_s << u"17.05.2003"_s;
    QTest::newRow("date time at midnight") << QVariant(QDateTime(QDate(2003, 5, 17), QTime(0, 0))) << QString()
                                           << u"17.05.2003"_s;
    QTest::newRow("date time") << QVariant(QDateTime(QDate(2003, 5, 17), QTime(6, 5))) << u"dd.mm.yy hh:nn"_s
                               << u"17.05.03 06:05"_s;
    QTest::newRow("yes") << QVariant(true) << QString() << u"Wahr"_s;
    QTest::newRow("no") << QVariant(false) << QString() << u"Falsch"_s;
    QTest::newRow("yes as number") << QVariant(true) << u"0"_s << u"-1"_s;
    QTest::newRow("text kept") << QVariant(u" Bo'Bo' "_s) << QString() << u" Bo'Bo' "_s;
}

void TestWindowKit::valueText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(::valueText(value, format), text);
    // Binding and grid show the same.
    QCOMPARE(DataBinding::formatValue(value, format), text);
    QCOMPARE(gridFormatValue(value, format), text);
}

void TestWindowKit::typedConfiguration()
{
    WindowFixture fixture;
    QCOMPARE(comSettings(), u"9600,N,8,1"_s);
    QCOMPARE(comSettings(), kStandardComSettings);
    QCOMPARE(comPort(), u"COM1"_s);
    QCOMPARE(comHandshake(), 0);
    QVERIFY(showPictograms());
    QCOMPARE(windowColour(), QColor(0x80, 0x80, 0xFF));
    QCOMPARE(datenbankDatei(), fixture.databaseFolder() + u"/Trassenhof.mdb"_s);
    // An emptied value reads as its default, a set one as set.
    currentConfiguration().ComSettings.clear();
    currentConfiguration().PiktogrammeAnzeigen = u"nein"_s;
    currentConfiguration().ComHandshake = u"2"_s;
    QCOMPARE(comSettings(), kStandardComSettings);
    QVERIFY(!showPictograms());
    QCOMPARE(comHandshake(), 2);
}

void TestWindowKit::fixtureResetsWhatATestChanged()
{
    QString folder;
    {
        WindowFixture fixture;
        folder = fixture.programFolder();
        QVERIFY(QFile::exists(fixture.databaseFolder() + u"/Trassenhof.mdb"_s));
        QVERIFY(Datenbank);
        QVERIFY(fixture.db().scalar(u"SELECT COUNT(*) FROM Spurweiten"_s).toInt() > 0);
        Uebergabe[1] = u"x"_s;
        LokID = 7;
        WindowRegistry::instance().add(u"frmProbe"_s, [](QWidget *) { return new PlainWindow; });
        QVERIFY(WindowRegistry::instance().open(u"frmProbe"_s, false));
        currentConfiguration().FarbeFenster = u"&H000000FF&"_s;
        reportError(AppError(75, u"Pfad-/Dateizugriffsfehler"_s));
        QCOMPARE(fixture.errors(), QStringList{u"75: Pfad-/Dateizugriffsfehler"_s});
    }
    QVERIFY(!Datenbank);
    QVERIFY(Uebergabe[1].isNull());
    QCOMPARE(LokID, 0);
    QVERIFY(!WindowRegistry::instance().has(u"frmProbe"_s));
    QVERIFY(!WindowRegistry::instance().openWindow(u"frmProbe"_s));
    QVERIFY(currentConfiguration().FarbeFenster.isEmpty());
    QVERIFY(!errorSinkInstalled());
    QVERIFY(!QFile::exists(folder));
}

void TestWindowKit::typeTextKeepsUmlauts()
{
    QWidget window;
    place<QLineEdit>(&window, u"txtHersteller"_s, 0, 0, 3000, 285);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *edit = control<QLineEdit>(&window, u"txtHersteller"_s);
    QVERIFY(edit);
    typeText(edit, u"Märklin Größe ÄÖÜ"_s);
    QCOMPARE(edit->text(), u"Märklin Größe ÄÖÜ"_s);
}

void TestWindowKit::grownWindowLeavesTheTopMarginBelow_data()
{
    QTest::addColumn<int>("bottomTwips");
    QTest::addColumn<QList<int>>("bars");
    // The window is placed 200 pixels high, frame included; the box stands 8 pixels below the bar and ends
    // at the given twips (3000: 200 pixels, more than the client has; 1500: well within it).
    QTest::newRow("bar settles lower") << 3000 << QList<int>{40, 20};
    QTest::newRow("bar grows taller") << 3000 << QList<int>{20, 40};
    QTest::newRow("bar taller, then lower than at first") << 3000 << QList<int>{30, 50, 10};
    QTest::newRow("the controls fit") << 1500 << QList<int>{40, 20};
}

// A window of fixed size whose controls its client cuts off grows until the margin above its controls
// stands below them too, and by no more, however its bar settles; a window whose controls fit keeps the
// height it was placed with. The growth keeps its frame's place.
void TestWindowKit::grownWindowLeavesTheTopMarginBelow()
{
    QFETCH(int, bottomTwips);
    QFETCH(QList<int>, bars);
    WindowFixture fixture;
    QDialog window;
    const MenuFrame frame = initMenuForm(window, u"frmFest"_s, u" Fest"_s, twipsRect(0, 0, 6000, 3000),
                                         {.fixedSize = true});
    auto *box = place<QLineEdit>(frame.client, u"txtUnten"_s, 120, 120, 3000, bottomTwips - 120);
    frame.menuBar->setFixedHeight(bars.constFirst());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int placedHeight = 200 - (window.frameGeometry().height() - window.height());
    for (const int bar : bars) {
        frame.menuBar->setFixedHeight(bar);
        QTRY_COMPARE(frame.client->y(), bar);
        const int below = frame.client->height() - (box->geometry().bottom() + 1);
        if (bottomTwips / 15 + 8 > placedHeight - bar)
            QCOMPARE(below, box->y());
        else
            QCOMPARE(window.height(), placedHeight);
        QCOMPARE(window.minimumSize(), window.size());
        QCOMPARE(window.maximumSize(), window.size());
        QCOMPARE(window.frameGeometry().topLeft(), QPoint(0, 0));
    }
}

void TestWindowKit::grownWindowPlacedAgain_data()
{
    QTest::addColumn<int>("outerTwips"); // the outer height of the second placement; 0: the grown one
    QTest::addColumn<bool>("fits");      // the controls fit the second placement
    QTest::newRow("placed taller") << 4500 << true;
    QTest::newRow("placed shorter") << 2700 << false;
    QTest::newRow("widened at its grown height") << 0 << false;
}

// A window grown to hold its controls and then placed anew (widened, moved to a size of its own) starts
// its growth from the new placement: a place where its controls fit is kept as it is, and one where they
// are cut off grows by what they need there, no more, no less.
void TestWindowKit::grownWindowPlacedAgain()
{
    QFETCH(int, outerTwips);
    QFETCH(bool, fits);
    WindowFixture fixture;
    QDialog window;
    const MenuFrame frame = initMenuForm(window, u"frmFest"_s, u" Fest"_s, twipsRect(0, 0, 6000, 3000),
                                         {.fixedSize = true});
    // 8 pixels below the bar down to 200 pixels: the client of a window 200 pixels high cuts it off.
    auto *box = place<QLineEdit>(frame.client, u"txtUnten"_s, 120, 120, 3000, 3000 - 120);
    const QObject *hold = window.findChild<QObject *>(u"HoldControls"_s);
    QVERIFY(hold);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto below = [&] { return frame.client->height() - (box->geometry().bottom() + 1); };
    QTRY_COMPARE(below(), box->y());
    const int grownFirst = hold->property("grown").toInt();
    QVERIFY(grownFirst > 0);

    const int frameHeight = window.frameGeometry().height() - window.height();
    const QSize outer(twipsToPixels(9000), outerTwips ? twipsToPixels(outerTwips) : window.frameGeometry().height());
    const int placedHeight = outer.height() - frameHeight;
    setOuterSize(&window, outer);
    // The client learns its new size from the layout; the window settles once the client fills it.
    QTRY_COMPARE(frame.client->y() + frame.client->height(), window.height());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(frame.client->y() + frame.client->height(), window.height());
    if (fits)
        QCOMPARE(window.height(), placedHeight);
    else
        QCOMPARE(below(), box->y());
    // What it grew by counts from the new placement; at its grown height it is still grown as before.
    QCOMPARE(hold->property("grown").toInt(), outerTwips ? window.height() - placedHeight : grownFirst);
    QCOMPARE(window.width(), outer.width() - (window.frameGeometry().width() - window.width()));
    QCOMPARE(window.minimumSize(), window.size());
    QCOMPARE(window.maximumSize(), window.size());
}

void TestWindowKit::cancelButtonWhereverItIsNamed_data()
{
    // In this order: "form" (initForm), "cancel" or "other" (named the cancel button), "own" (the window
    // installs key handling of its own).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("escapeReaches"); // "cancel", "other" or "own"
    QTest::newRow("named once the form stands") << QStringList{u"form"_s, u"cancel"_s} << u"cancel"_s;
    QTest::newRow("named before the form starts") << QStringList{u"cancel"_s, u"form"_s} << u"cancel"_s;
    QTest::newRow("named anew: the last one holds")
        << QStringList{u"form"_s, u"cancel"_s, u"other"_s} << u"other"_s;
    // The form answers a key only once nothing else in the window took it, however late it learns
    // which button is the cancel button.
    QTest::newRow("named anew after the window's own key handling")
        << QStringList{u"form"_s, u"cancel"_s, u"own"_s, u"other"_s} << u"own"_s;
}

// Escape presses the window's one cancel button, wherever in the window's start it was named.
void TestWindowKit::cancelButtonWhereverItIsNamed()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, escapeReaches);
    WindowFixture fixture;
    EscapeTaker own;
    QDialog window;
    auto *edit = new QLineEdit(&window);
    QMap<QString, int> reached;
    auto *cancel = new QPushButton(u"abbrechen"_s, &window);
    QObject::connect(cancel, &QPushButton::clicked, &window, [&] { ++reached[u"cancel"_s]; });
    auto *other = new QPushButton(u"schließen"_s, &window);
    QObject::connect(other, &QPushButton::clicked, &window, [&] { ++reached[u"other"_s]; });
    for (const QString &step : std::as_const(steps)) {
        if (step == u"form"_s)
            initForm(window, u"frmProbe"_s, u" Probe"_s, twipsRect(0, 0, 4500, 3000));
        else if (step == u"own"_s)
            window.installEventFilter(&own);
        else
            setCancelButton(window, step == u"cancel"_s ? cancel : other);
    }
    edit->move(0, 0);
    cancel->move(0, 40);
    other->move(120, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    reached[u"own"_s] = own.taken;
    const QMap<QString, int> expected{{escapeReaches, 1}};
    reached.removeIf([](const auto &entry) { return entry.value() == 0; });
    QCOMPARE(reached, expected);
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestWindowKit)
#include "tst_window_kit.moc"
