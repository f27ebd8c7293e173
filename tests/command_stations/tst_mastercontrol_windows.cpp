// The MasterControl list window and the address tool, driven as a user would, against the simulated
// MasterControl on virtual time and a copy of the reference database.
#include "app/config.h"
#include "app/errors.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "stations/station_types.h"
#include "app/state.h"
#include "command_stations/adressen.h"
#include "command_stations/digitale_adressen.h"
#include "command_stations/mastercontrol.h"
#include "command_stations/register.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/twips.h"
#include "support/help_recorder.h"
#include "support/menu_actions.h"
#include "support/pointer_at_messages.h"
#include "support/recording_environment.h"
#include "support/scripted_dialogs.h"
#include "support/station_fixture.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using Type = CommandStationModel::Type;

namespace {

// Window, station and database for one test.
struct Bench
{
    // Each test builds its own Bench, so these settings and the emptied tables hold for that test
    // alone. The window colours set here are what menusPopupsAndHelp later reads back from the
    // palettes, and the help file name is set for the help requests recorded by `help`.
    Bench()
    {
        currentConfiguration().FarbeFenster = u"&H00C0E0FF&"_s;
        currentConfiguration().FarbeArbeitsflaeche = u"&H00E0FFE0&"_s;
        HilfeDatei = u"Trassenhof.chm"_s;
        // Both tables are emptied so that every test inserts exactly the locomotives and wagons
        // its comparisons expect, whatever rows the database copy already held.
        db().execute(u"DELETE FROM Lokomotiven"_s);
        db().execute(u"DELETE FROM Wagen"_s);
    }
    Database &db() { return fixture.db(); }
    // Inserts one locomotive. Every row gets the same purchase date, so two rows with equal
    // address and series cannot be told apart by date either. Fields left out are bound as an
    // empty QVariant.
    void lok(int lfdNr, const QVariant &address, const QVariant &name, const QVariant &decoder = {},
             const QVariant &baureihe = {}, const QVariant &abbildung = {})
    {
        db().execute(u"INSERT INTO Lokomotiven (lfdNr, digAdr, Bezeichnung, Decoder, Baureihe, Abbildung, Kaufdatum) "
                     "VALUES (?, ?, ?, ?, ?, ?, '01.02.2003')"_s,
                     {lfdNr, address, name, decoder, baureihe, abbildung});
    }
    // Inserts one wagon; `address` may be a blank string or an empty QVariant, which addressList
    // uses to check that such rows stay out of the list.
    void wagen(int lfdNr, const QVariant &address, const QVariant &gattung)
    {
        db().execute(u"INSERT INTO Wagen (lfdNr, digAdr, Gattung) VALUES (?, ?, ?)"_s, {lfdNr, address, gattung});
    }

    // Members are built in declaration order, so the window fixture and its database exist before
    // the simulated station, the dialog script and the help recorder. The constructor body runs
    // only after all four exist.
    WindowFixture fixture;
    // The simulated MasterControl that the windows talk to; tests reach its model through
    // `station.station.model()` and its virtual time through `station.clock`.
    StationFixture station{Type::MasterControl};
    ScriptedDialogs dialogs;
    HelpRecorder help;
};

// Turns each grid row into one string: the first `columns` cells joined by '|'. A row holding 3,
// 28, DCC, A with columns = 4 becomes "3|28|DCC|A", so a whole table compares as one QStringList.
QStringList rows(Grid *grid, int columns)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << grid->value(r, c).toString();
        out << cells.join(u'|');
    }
    return out;
}

// Collects only the texts of the message boxes the scripted dialogs were asked for, in the order
// they were asked.
QStringList messageTexts(const ScriptedDialogs &dialogs)
{
    QStringList out;
    for (const MessageBoxRequest &m : dialogs.messages())
        out << m.text;
    return out;
}

// Acts once the multiple-match panel waits for a choice, as the user would.
void whenPanelShows(QWidget *window, std::function<void()> action)
{
    // The click that starts reconciliation returns only after the user has chosen in the panel.
    // The action therefore cannot run after the click and is driven by a zero-interval timer
    // instead, which fires whenever an event loop runs meanwhile.
    auto *timer = new QTimer(window);
    timer->setInterval(0);
    // The timer's parent is the window, so if the window is destroyed first the timer goes with it
    // and the action never runs.
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, action = std::move(action)] {
        auto *panel = window->findChild<QWidget *>(u"pnlMehrfach"_s);
        // While the panel is missing or still hidden, this tick does nothing and the timer keeps
        // polling.
        if (!panel || panel->isHidden())
            return;
        // Stopping before the action makes it run at most once. deleteLater is used because this
        // lambda is running inside the timer's own timeout.
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

} // namespace

// QTest runs the private slots in declaration order. Each `_data` slot fills the rows for the test
// of the same name, which runs once per row.
class TestMasterControlWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Sets the default locale once, before any test, so every window is built under a German
    // locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void controls_data();
    void controls();
    void menusPopupsAndHelp();
    void readClassifiesAndColours();
    void endMarkerAloneAndSecondRead();
    void slowPiecesAndSilence();
    void locomotiveWithoutName();
    void columnsFitTheGrid();
    void badLineKeepsWhatWasParsed();
    void portFailures_data();
    void portFailures();
    void closingDuringRead();
    void reconciliationWithPanel_data();
    void reconciliationWithPanel();
    void candidatePicture();
    void addressList();
    void addressListOrderOnMany();
    void addressCheckAndStepping();
    void freeAddresses();
    void addressBoxesTakeDigitsOnly();
    void mainMenuOpensTheWindows_data();
    void mainMenuOpensTheWindows();
};

// One row per control: "MC" selects the MasterControl window, any other value the address tool. An
// empty QString marks a control that has no text or no tooltip. The tooltips keep their leading
// and trailing blanks as shown.
void TestMasterControlWindows::controls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("btnMCAuslesen") << u"MC"_s << u"btnMCAuslesen"_s << u"MasterControl auslesen"_s
                                   << u" liest die Lokomotiv-Daten aus der MC-Datenbank "_s << true;
    QTest::newRow("btnUebertragen") << u"MC"_s << u"btnUebertragen"_s << u"in die Lok-Details übertragen"_s
                                    << u" überträgt die Daten in die Lokomotiv-Datenbank "_s << false;
    QTest::newRow("btnAbgleich") << u"MC"_s << u"btnAbgleich"_s << u"markierte Lokomotive abgleichen"_s
                                 << u" überträgt die Daten in die Lokomotiv-Datenbank "_s << false;
    QTest::newRow("btnOK") << u"A"_s << u"btnOK"_s << u"OK"_s << u" ermittelt alle verwendeten digitalen Adressen "_s
                           << true;
    // Controls of one array are looked up by their name with the index as a suffix, "chkMark_1"
    // for chkMark(1).
    QTest::newRow("chkMark(1)") << u"A"_s << u"chkMark_1"_s << u"Lokomotiven"_s << QString() << true;
    QTest::newRow("chkMark(2)") << u"A"_s << u"chkMark_2"_s << u"Wagen"_s << QString() << true;
    QTest::newRow("txtDigAdr") << u"A"_s << u"txtDigAdr"_s << QString() << u" zu prüfende Adresse "_s << true;
    QTest::newRow("btnPlusMinus(0)") << u"A"_s << u"btnPlusMinus_0"_s << u"-"_s << u" nächstniedere Adresse prüfen "_s
                                     << true;
    QTest::newRow("btnPlusMinus(1)") << u"A"_s << u"btnPlusMinus_1"_s << u"+"_s << u" nächsthöhere Adresse prüfen "_s
                                     << true;
    QTest::newRow("btnPruefen") << u"A"_s << u"btnPruefen"_s << u"prüfen"_s << u" eingegebene Adresse prüfen "_s << true;
    QTest::newRow("btnErweitert") << u"A"_s << u"btnErweitert"_s << u"erweitert ..."_s << u" freie Adress-Range anzeigen "_s
                                  << false;
    QTest::newRow("txtvon") << u"A"_s << u"txtvon"_s << u"1"_s << u" zu prüfende Adresse "_s << true;
    QTest::newRow("txtBis") << u"A"_s << u"txtBis"_s << u"1000"_s << u" zu prüfende Adresse "_s << true;
    QTest::newRow("btnFrei") << u"A"_s << u"btnFrei"_s << u"OK"_s << u" ermittelt alle verwendeten digitalen Adressen "_s
                             << true;
    QTest::newRow("lblVerwendet") << u"A"_s << u"lblVerwendet"_s << u"verwendete digitale Adressen"_s << QString() << true;
    QTest::newRow("lblFrei") << u"A"_s << u"lblFrei"_s << u"freie digitale Adressen"_s << QString() << true;
    QTest::newRow("von") << u"A"_s << u"lblVon"_s << u"von"_s << QString() << true;
    QTest::newRow("bis") << u"A"_s << u"lblBis"_s << u"bis"_s << QString() << true;
}

// The window is built fresh for every row, so `enabled` is the state right after construction,
// before any button was pressed.
void TestMasterControlWindows::controls()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(bool, enabled);
    Bench bench;
    // `w` is declared after `bench`, so the window is destroyed before the station and database it
    // used.
    std::unique_ptr<QWidget> w;
    if (window == u"MC"_s)
        w = std::make_unique<MasterControl>();
    else
        w = std::make_unique<Adressen>();
    // The QFETCH above declares a local QString named `control`, which hides the free function;
    // `::` reaches the function again. The other tests use the same spelling.
    QWidget *c = ::control<QWidget>(w.get(), control);
    QVERIFY(c);
    QString shown;
    // Only buttons, labels and line edits give a text. For any other control type `shown` stays
    // empty, so its row must expect an empty text.
    if (auto *b = qobject_cast<QAbstractButton *>(c))
        shown = b->text();
    else if (auto *l = qobject_cast<QLabel *>(c))
        shown = l->text();
    else if (auto *e = qobject_cast<QLineEdit *>(c))
        shown = e->text();
    QCOMPARE(shown, text);
    QCOMPARE(c->toolTip(), toolTip);
    QCOMPARE(c->isEnabled(), enabled);
}

// Checks the static shape of both windows. The help menu of each is triggered along the way, and
// the two recorded help requests are checked together at the end.
void TestMasterControlWindows::menusPopupsAndHelp()
{
    Bench bench;
    MasterControl mc;
    QCOMPARE(mc.windowTitle(), u" MasterControl auslesen"_s);
    // The sizes are given in twips and converted. frameGeometry includes the window frame, so
    // these are outer sizes.
    QCOMPARE(mc.frameGeometry().size(), QSize(twipsToPixels(15360), twipsToPixels(11100)));
    auto *bar = ::control<QMenuBar>(&mc, u"menuBar"_s);
    QStringList menus = texts(bar);
    menus.removeAll(u"-"_s); // the divider that puts "&?" at the right end
    QCOMPARE(menus, (QStringList{u"&Datei"_s, u"&?"_s, u"s&chließen"_s}));
    QCOMPARE(::control<QWidget>(&mc, u"pnlMehrfach"_s)->palette().color(QPalette::Window), QColor(0xFF, 0xE0, 0xC0));
    QCOMPARE(mc.palette().color(QPalette::Window), QColor(0xFF, 0xE0, 0xC0));
    QCOMPARE(::control<QAction>(&mc, u"mnuDatei_schliessen"_s)->text(), u"s&chließen"_s);
    QCOMPARE(texts(::control<QMenu>(&mc, u"mnuPopUpMC"_s)),
             (QStringList{u"MasterControl auslesen"_s, u"in die Lok-Details übertragen"_s}));
    QVERIFY(!::control<QAction>(&mc, u"mnuPopUpMC_uebertragen"_s)->isEnabled());
    QCOMPARE(texts(::control<QMenu>(&mc, u"mnuPopUpTrassenhof"_s)),
             (QStringList{u"markierte Lokomotive abgleichen"_s, u"Datensatz überspringen"_s,
                          u"Datenabgleich abbrechen"_s}));
    // The multiple-match panel stays hidden until a reconciliation needs the user to pick a
    // candidate; see reconciliationWithPanel.
    QVERIFY(::control<QWidget>(&mc, u"pnlMehrfach"_s)->isHidden());
    auto *grid = ::control<Grid>(&mc, u"grdMC"_s);
    QStringList captions;
    // Only visible columns are collected. Later tests read a sixth value per row with rows(grid,
    // 6), so at least one column stays hidden.
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->column(c).visible)
            captions << grid->column(c).caption;
    QCOMPARE(captions, (QStringList{u"Adresse"_s, u"Fahr- stufen"_s, u"Protokoll"_s, u"Name"_s, u"Aktion"_s}));
    // The help request is only recorded here; it is checked after the second window has asked for
    // its own.
    action(bar, u"&?"_s)->trigger();

    // The address tool has a separate menu bar, so it is looked up by name on `addressWindow`, not
    // on `mc`.
    Adressen addressWindow;
    QCOMPARE(addressWindow.windowTitle(), u" Tools"_s);
    QCOMPARE(addressWindow.frameGeometry().size(), QSize(twipsToPixels(6450), twipsToPixels(8760)));
    QCOMPARE(::control<QGroupBox>(&addressWindow, u"fraEinzeln"_s)->title(), u" Adresse prüfen "_s);
    auto *bar2 = ::control<QMenuBar>(&addressWindow, u"menuBar"_s);
    menus = texts(bar2);
    menus.removeAll(u"-"_s);
    QCOMPARE(menus, (QStringList{u"&Datei"_s, u"&?"_s, u"s&chließen"_s}));
    QCOMPARE(addressWindow.palette().color(QPalette::Window), QColor(0xFF, 0xE0, 0xC0));
    for (const QString &name : {u"pnlVerwendet"_s, u"pnlFrei"_s, u"fraEinzeln"_s, u"chkMark_1"_s, u"chkMark_2"_s})
        QCOMPARE(::control<QWidget>(&addressWindow, name)->palette().color(QPalette::Window), QColor(0xE0, 0xFF, 0xE0));
    QVERIFY(::control<QWidget>(&addressWindow, u"pnlFrei"_s)->visibleRegion().isEmpty());
    QVERIFY(::control<QAction>(&addressWindow, u"mnuDatei_beenden"_s));
    QVERIFY(::control<QAction>(&addressWindow, u"mnuBeenden"_s));
    action(bar2, u"&?"_s)->trigger();

    // Exactly two requests, in trigger order: the MasterControl page with its anchor, then the
    // address page.
    QCOMPARE(bench.help.requests().size(), 2);
    QCOMPARE(bench.help.requests().at(0).topic, u"MasterControl.htm#vonMC"_s);
    QCOMPARE(bench.help.requests().at(1).topic, u"digitaleAdressen.htm"_s);
}

// Five stored locomotives, against a list in which the names differ in places, show how each read
// row is classified in column 5 and coloured by class and by action.
void TestMasterControlWindows::readClassifiesAndColours()
{
    Bench bench;
    bench.lok(1, u"3"_s, u"BR 218, blau"_s);
    // The stored address has a leading zero, unlike the "5" the station reports.
    bench.lok(2, u"05"_s, u"V 100"_s);
    bench.lok(3, u"7"_s, u"'Köf'"_s);
    bench.lok(4, u"8"_s, u"Taurus"_s);
    bench.lok(5, u"9"_s, QVariant());
    auto &model = bench.station.station.model();
    model.switches.lineEnd = "\r\n";
    // Besides the plain rows, the list holds one line with blanks around its commas and one with a
    // single escaped byte in the name. The grid shows that name as 'Köf', equal to the stored one.
    model.locomotiveList = {"3, 28, DCC, BR 218, blau", "5 , 14 , MM , V 100", "7, 28, DCC, 'K\xf6" "f'",
                            "8, 28, DCC, Vectron", "9, 28, DCC, Taurus"};
    // Bytes already waiting before the read do not reach the grid: its first row starts directly
    // with the address 3.
    bench.station.station.inject("stray");
    MasterControl mc;
    mc.show();
    auto *grid = ::control<Grid>(&mc, u"grdMC"_s);
    ::control<QPushButton>(&mc, u"btnMCAuslesen"_s)->click();

    // The command ends with CR only, even though the station is set to answer with CR LF. The port
    // is closed again once the read is over.
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XLOCDUMP\r"}));
    QVERIFY(!bench.station.station.portOpen());
    // The line feed of a CR LF line end stays in front of the next address.
    QCOMPARE(rows(grid, 6), (QStringList{u"3|28|DCC|BR 218, blau|0|0"_s, u"\n5|14|MM|V 100|0|1"_s,
                                         u"\n7|28|DCC|'Köf'|0|1"_s, u"\n8|28|DCC|Vectron|0|1"_s,
                                         u"\n9|28|DCC|Taurus|0|1"_s}));
    // A read that produced rows enables the transfer button and its popup entry.
    QVERIFY(::control<QPushButton>(&mc, u"btnUebertragen"_s)->isEnabled());
    QVERIFY(::control<QAction>(&mc, u"mnuPopUpMC_uebertragen"_s)->isEnabled());
    QVERIFY(bench.dialogs.messages().isEmpty());
    // The pointer is back to the arrow after the read.
    QCOMPARE(mc.cursor().shape(), Qt::ArrowCursor);

    // Without the CR LF the stored addresses match: class 2 for another name, then the action's colour.
    model.switches.lineEnd = "\r";
    ::control<QPushButton>(&mc, u"btnMCAuslesen"_s)->click();
    // Row 3 is address 8 named Vectron, while locomotive 4 has address 8 and the name Taurus. The
    // same address with another name gives class 2.
    QCOMPARE(grid->value(3, 5).toInt(), 2);
    QCOMPARE(grid->value(4, 5).toInt(), 1); // a locomotive without a name matches neither count
    // Action 0 is shown as "keine", and a row of class 0 gets no background at all.
    QCOMPARE(grid->displayText(0, 4), u"keine"_s);
    QCOMPARE(grid->rowStyle(0).background.isValid(), false);
    // With the action still 0, rows 1 and 3 carry the light colours of their classes.
    QCOMPARE(grid->rowStyle(1).background, QColor(255, 208, 208));
    QCOMPARE(grid->rowStyle(3).background, QColor(255, 255, 160));
    // Actions are written straight into the grid's array. rebind and refreshRowStyles are both
    // needed before the shown text and colours follow. Once an action is set, it decides the
    // colour: 1 gives strong red with white text, 2 gives strong yellow.
    grid->array()->setValue(1, 4, 1);
    grid->array()->setValue(3, 4, 2);
    grid->rebind();
    grid->refreshRowStyles();
    QCOMPARE(grid->rowStyle(1).background, QColor(255, 64, 64));
    QCOMPARE(grid->rowStyle(1).foreground, QColor(Qt::white));
    QCOMPARE(grid->rowStyle(3).background, QColor(255, 255, 64));
    QCOMPARE(grid->displayText(1, 4), u"Lokomotive neu anlegen"_s);
}

// An empty list makes the station send only its end marker. The read then ends quietly with no
// rows, no message and no logged error, and the transfer button stays disabled.
void TestMasterControlWindows::endMarkerAloneAndSecondRead()
{
    Bench bench;
    auto &model = bench.station.station.model();
    model.locomotiveList.clear();
    MasterControl mc;
    auto *grid = ::control<Grid>(&mc, u"grdMC"_s);
    auto *transferAll = ::control<QPushButton>(&mc, u"btnUebertragen"_s);
    ::control<QPushButton>(&mc, u"btnMCAuslesen"_s)->click();
    QCOMPARE(grid->rowCount(), 0);
    QVERIFY(!transferAll->isEnabled());
    QVERIFY(bench.dialogs.messages().isEmpty());
    QVERIFY(bench.fixture.errors().isEmpty());

    // A second read replaces the rows. The actions set by hand are not carried over: the third
    // read shows its single row with action 0.
    model.locomotiveList = {"3, 28, DCC, A", "4, 28, DCC, B"};
    ::control<QPushButton>(&mc, u"btnMCAuslesen"_s)->click();
    grid->array()->setValue(0, 4, 2);
    grid->array()->setValue(1, 4, 1);
    grid->rebind();
    model.locomotiveList = {"6, 28, DCC, C"};
    ::control<QPushButton>(&mc, u"btnMCAuslesen"_s)->click();
    QCOMPARE(rows(grid, 5), (QStringList{u"6|28|DCC|C|0"_s}));
    // An empty list later leaves the button as it was.
    model.locomotiveList.clear();
    ::control<QPushButton>(&mc, u"btnMCAuslesen"_s)->click();
    QCOMPARE(grid->rowCount(), 0);
    // The transfer button stays enabled from the earlier non-empty reads, although the grid is now
    // empty.
    QVERIFY(transferAll->isEnabled());
}

// Everything runs on virtual time. Gaps of 2900 ms, both before the reply and between the seven
// pieces, still let the read finish. A 3100 ms gap between two pieces ends it as silence.
void TestMasterControlWindows::slowPiecesAndSilence()
{
    Bench bench;
    auto &model = bench.station.station.model();
    model.locomotiveList = {"3, 28, DCC, A", "4, 28, DCC, B"};
    model.switches.pieces = 7; // the marker comes split
    model.switches.replyDelayMs = 2900;
    model.switches.pieceIntervalMs = 2900;
    MasterControl mc;
    // Records the pointer shape at the moment each message box is asked for.
    const PointerAtMessages pointer(&mc);
    auto *grid = ::control<Grid>(&mc, u"grdMC"_s);
    ::control<QPushButton>(&mc, u"btnMCAuslesen"_s)->click();
    QCOMPARE(grid->rowCount(), 2);
    QVERIFY(bench.dialogs.messages().isEmpty());

    model.switches.replyDelayMs = 0;
    model.switches.pieces = 2;
    model.switches.pieceIntervalMs = 3100;
    model.locomotiveList = {"9, 28, DCC, Z"};
    // The virtual clock shows how long the click blocked: less than 3200 ms although the second
    // piece was due only after 3100 ms.
    const qint64 start = bench.station.clock.monotonicMs();
    ::control<QPushButton>(&mc, u"btnMCAuslesen"_s)->click();
    QVERIFY(bench.station.clock.monotonicMs() - start < 3200);
    QCOMPARE(bench.dialogs.messages().size(), 1);
    // A silent station yields one message. The port is closed, the rows of the previous read stay,
    // the transfer button stays enabled, and the pointer is already the arrow when the message
    // appears.
    const MessageBoxRequest message = bench.dialogs.messages().at(0);
    QCOMPARE(message.text, u"Die MasterControl antwortet nicht !        "_s);
    QCOMPARE(message.title, u" Lokdaten aus der MasterControl einlesen...                     "_s);
    QCOMPARE(message.flags, 48);
    QVERIFY(!bench.station.station.portOpen());
    QCOMPARE(rows(grid, 1), (QStringList{u"3"_s, u"4"_s}));
    QVERIFY(::control<QPushButton>(&mc, u"btnUebertragen"_s)->isEnabled());
    QCOMPARE(pointer.shapes(), QList<Qt::CursorShape>{Qt::ArrowCursor});
    QCOMPARE(mc.cursor().shape(), Qt::ArrowCursor);

    // A word instead of the list is the station's answer, not its silence; the list stays.
    bench.dialogs.clear();
    model.switches.pieces = 1;
    // The station answers with a word instead of the list. Its text, without the CR, is shown as a
    // critical message, and the grid keeps the rows read before.
    model.switches.wrongReply = "Fehler\r";
    ::control<QPushButton>(&mc, u"btnMCAuslesen"_s)->click();
    QCOMPARE(messageTexts(bench.dialogs), QStringList{u"Fehler"_s});
    QCOMPARE(bench.dialogs.messages().at(0).flags, int(Mb::Critical));
    QCOMPARE(rows(grid, 1), (QStringList{u"3"_s, u"4"_s}));
    QCOMPARE(pointer.shapes(), QList<Qt::CursorShape>(2, Qt::ArrowCursor));
}

// A list line with only three fields gives a row with an empty name, without an error. That row
// and the one at address 12 match no stored locomotive and get class 1.
void TestMasterControlWindows::locomotiveWithoutName()
{
    Bench bench;
    bench.lok(1, u"3"_s, u"V 200"_s);
    bench.station.station.model().locomotiveList = {"3, 28, DCC, V 200", "5, 28, DCC", "12, 14, MM2, BR 218"};
    MasterControl mc;
    auto *grid = ::control<Grid>(&mc, u"grdMC"_s);
    ::control<QPushButton>(&mc, u"btnMCAuslesen"_s)->click();
    QVERIFY(bench.fixture.errors().isEmpty());
    QVERIFY(bench.dialogs.messages().isEmpty());
    QCOMPARE(rows(grid, 6), (QStringList{u"3|28|DCC|V 200|0|0"_s, u"5|28|DCC||0|1"_s, u"12|14|MM2|BR 218|0|1"_s}));
    QVERIFY(::control<QPushButton>(&mc, u"btnUebertragen"_s)->isEnabled());
    QVERIFY(::control<QAction>(&mc, u"mnuPopUpMC_uebertragen"_s)->isEnabled());

    // Taken over, it is a locomotive with the empty name, and the next read knows it.
    grid->array()->setValue(1, 4, 1);
    grid->array()->setValue(2, 4, 1);
    grid->rebind();
    ::control<QPushButton>(&mc, u"btnUebertragen"_s)->click();
    QVERIFY(bench.fixture.errors().isEmpty());
    // The nameless row is stored with an empty string as its name. The next read therefore matches
    // it by address and name and gives class 0. Compare readClassifiesAndColours, where a stored
    // locomotive without a name matches neither.
    QCOMPARE(bench.db().scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE digAdr = '5' AND Bezeichnung = ''"_s).toInt(), 1);
    QCOMPARE(bench.db().scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE digAdr = '12' AND Bezeichnung = 'BR 218'"_s).toInt(), 1);
    QCOMPARE(messageTexts(bench.dialogs).size(), 1);
    QVERIFY(messageTexts(bench.dialogs).at(0).startsWith(u"2 Lokomotive(n) neu angelegt."_s));
    ::control<QPushButton>(&mc, u"btnMCAuslesen"_s)->click();
    QCOMPARE(rows(grid, 6), (QStringList{u"3|28|DCC|V 200|0|0"_s, u"5|28|DCC||0|0"_s, u"12|14|MM2|BR 218|0|0"_s}));
}

// Sixty rows are enough to force a vertical scroll bar. The window must be shown and exposed so
// that the view has a real geometry to lay out its columns in.
void TestMasterControlWindows::columnsFitTheGrid()
{
    Bench bench;
    QList<QByteArray> list;
    for (int i = 1; i <= 60; ++i)
        list.append(QByteArray::number(i) + ", 28, DCC, Lok " + QByteArray::number(i));
    bench.station.station.model().locomotiveList = list;
    MasterControl mc;
    mc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mc));
    auto *grid = ::control<Grid>(&mc, u"grdMC"_s);
    ::control<QPushButton>(&mc, u"btnMCAuslesen"_s)->click();
    QCOMPARE(grid->rowCount(), 60);
    GridView *view = grid->view();
    // The scroll bar appears only after layout, so this waits up to 2000 ms of real time for it.
    QTRY_VERIFY_WITH_TIMEOUT(view->verticalScrollBar()->isVisible(), 2000);
    // Beside the vertical scroll bar every column shows whole: nothing to scroll sideways ...
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    // ... so a click into "Aktion" leaves the address in sight.
    const QRect aktion = view->visualRect(view->model()->index(3, 4));
    QVERIFY(view->viewport()->rect().contains(aktion));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, aktion.center());
    QCOMPARE(view->currentIndex().column(), 4);
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    QVERIFY(view->viewport()->rect().contains(view->visualRect(view->model()->index(3, 0))));
}

// The second line uses semicolons and cannot be parsed. One error is logged, starting with the
// number 5 and ": " as the port errors are. Only the row read before it stays; the line after it
// is not read.
void TestMasterControlWindows::badLineKeepsWhatWasParsed()
{
    Bench bench;
    bench.station.station.model().locomotiveList = {"3, 28, DCC, A", "4; 28; DCC; B", "5, 28, DCC, C"};
    MasterControl mc;
    ::control<QPushButton>(&mc, u"btnMCAuslesen"_s)->click();
    QCOMPARE(bench.fixture.errors().size(), 1);
    QVERIFY(bench.fixture.errors().at(0).startsWith(u"5: "_s));
    QCOMPARE(rows(::control<Grid>(&mc, u"grdMC"_s), 4), (QStringList{u"3|28|DCC|A"_s}));
    // A read that ends in an error leaves the transfer button disabled even though one row was
    // kept. The port is closed and the pointer is restored.
    QVERIFY(!::control<QPushButton>(&mc, u"btnUebertragen"_s)->isEnabled());
    QVERIFY(!bench.station.station.portOpen());
    QCOMPARE(mc.cursor().shape(), Qt::ArrowCursor);
}

// Two error codes the simulated port can report when it is opened.
void TestMasterControlWindows::portFailures_data()
{
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << 8002;
    QTest::newRow("busy") << 8005;
}

void TestMasterControlWindows::portFailures()
{
    QFETCH(int, error);
    Bench bench;
    // The open fails with the given code. The error is logged as "code: text", and one message is
    // shown.
    bench.station.station.setOpenFailure(error);
    MasterControl mc;
    ::control<QPushButton>(&mc, u"btnMCAuslesen"_s)->click();
    QCOMPARE(bench.fixture.errors().size(), 1);
    QVERIFY(bench.fixture.errors().at(0).startsWith(QString::number(error) + u": "_s));
    QCOMPARE(messageTexts(bench.dialogs).size(), 1);
    // Only the first CR-separated line of the central error text is required inside the shown
    // message, since the message can carry more than that line.
    QCOMPARE(messageTexts(bench.dialogs).at(0).contains(centralErrorText(error, QString()).section(u'\r', 0, 0)), true);
    QCOMPARE(mc.cursor().shape(), Qt::ArrowCursor);
}

// The station never answers. A virtual-time event closes the window 1000 ms into the wait, and the
// click returns at exactly that moment instead of waiting on.
void TestMasterControlWindows::closingDuringRead()
{
    Bench bench;
    bench.station.station.model().switches.silent = true;
    QPointer<MasterControl> window = showSelfDeleting<MasterControl>();
    auto *mc = window.data();
    const qint64 start = bench.station.clock.monotonicMs();
    // The lambda reaches the window through the QPointer captured by reference.
    bench.station.clock.scheduleAt(start + 1000, [&] { window->close(); });
    ::control<QPushButton>(mc, u"btnMCAuslesen"_s)->click();
    QCOMPARE(bench.station.clock.monotonicMs() - start, 1000);
    // The closed window is destroyed through deferred delete. Processing those events lets the
    // QPointer become null. No virtual timer may stay pending, the port must be closed, and no
    // message may appear.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    QVERIFY(!bench.station.station.portOpen());
    QCOMPARE(bench.station.clock.pendingTimers(), 0);
    QVERIFY(bench.dialogs.messages().isEmpty());
}

// Four ways of answering the multiple-match panel. `actions` holds the action column of the three
// rows afterwards: cancelling leaves the rows not yet handled at 2.
void TestMasterControlWindows::reconciliationWithPanel_data()
{
    QTest::addColumn<QString>("choice"); // what the user does in the panel
    QTest::addColumn<QString>("name2");  // Bezeichnung of lfdNr 2 afterwards
    QTest::addColumn<QString>("address2");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<QList<int>>("actions");
    QTest::newRow("abgleichen") << u"abgleichen"_s << u"E 10'"_s << u"3"_s
                                << u"1 Lokomotive(n) neu angelegt.                 \r\r2 x Lokomotiv-Daten an MC angepasst !              "_s
                                << QList<int>{0, 0, 0};
    QTest::newRow("popup ueberspringen") << u"ueberspringen"_s << u"E 10'"_s << u"30"_s
                                         << u"1 Lokomotive(n) neu angelegt.                 \r\r1 x Lokomotiv-Daten an MC angepasst !              "_s
                                         << QList<int>{0, 0, 0};
    QTest::newRow("popup abbrechen") << u"abbrechen"_s << u"E 10'"_s << u"30"_s << QString() << QList<int>{0, 2, 2};
    QTest::newRow("closing the window") << u"close"_s << u"E 10'"_s << u"30"_s << QString() << QList<int>{0, 2, 2};
}

// Locomotive 1 shares the address 3 with the second list row, and locomotive 2 shares its name "E
// 10'", so that row gets two candidates. The third list row matches locomotive 3 by address 5
// under a new name, and the first row is new.
void TestMasterControlWindows::reconciliationWithPanel()
{
    QFETCH(QString, choice);
    QFETCH(QString, name2);
    QFETCH(QString, address2);
    QFETCH(QString, message);
    QFETCH(QList<int>, actions);
    Bench bench;
    bench.lok(1, u"3"_s, u"E 41"_s, u"6"_s);
    bench.lok(2, u"30"_s, u"E 10'"_s, u"6"_s); // matches by name only
    bench.lok(3, u"5"_s, u"V 60"_s);
    bench.db().execute(u"DELETE FROM Protokolle"_s);
    bench.db().execute(u"INSERT INTO Protokolle (ID, Name) VALUES (6, 'MM 14')"_s);
    bench.station.station.model().locomotiveList = {"12, 28, DCC, Neu", "3, 28, DCC, E 10'", "5, 128, DCC, V 60 neu"};
    QPointer<MasterControl> window = showSelfDeleting<MasterControl>();
    auto *mc = window.data();
    ::control<QPushButton>(mc, u"btnMCAuslesen"_s)->click();
    auto *grid = ::control<Grid>(mc, u"grdMC"_s);
    // Row 0 is to be created, and rows 1 and 2 are to be reconciled.
    grid->array()->setValue(0, 4, 1);
    grid->array()->setValue(1, 4, 2);
    grid->array()->setValue(2, 4, 2);
    grid->rebind();

    bool panelShown = false;
    // The panel must appear with both candidates and an enabled btnAbgleich. The row data then
    // decide how it is answered.
    whenPanelShows(mc, [&] {
        auto *panel = ::control<QWidget>(window, u"pnlMehrfach"_s);
        auto *candidates = ::control<Grid>(window, u"grdTrassenhof"_s);
        panelShown = panel->isVisible() && candidates->rowCount() == 2
                     && ::control<QPushButton>(window, u"btnAbgleich"_s)->isEnabled();
        if (choice == u"abgleichen"_s) {
            // Selects the candidate with lfdNr 2 before confirming, so that locomotive takes the
            // address 3 from the station.
            for (int r = 0; r < candidates->rowCount(); ++r)
                if (candidates->value(r, 0).toInt() == 2)
                    candidates->setCurrentRow(r);
            ::control<QPushButton>(window, u"btnAbgleich"_s)->click();
        } else if (choice == u"ueberspringen"_s) {
            ::control<QAction>(window, u"mnuPopUpTrassenhof_ueberspringen"_s)->trigger();
        } else if (choice == u"abbrechen"_s) {
            ::control<QAction>(window, u"mnuPopUpTrassenhof_abbrechen"_s)->trigger();
        } else {
            window->close();
        }
    });
    ::control<QPushButton>(mc, u"btnUebertragen"_s)->click();
    QVERIFY(panelShown);
    Database &db = bench.db();
    // In every case the new locomotive is created first and gets lfdNr 4, the next after the three
    // stored rows.
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE digAdr = '12' AND Bezeichnung = 'Neu' AND lfdNr = 4"_s).toInt(), 1);
    QCOMPARE(db.scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE lfdNr = 2"_s).toString(), name2);
    QCOMPARE(db.scalar(u"SELECT digAdr FROM Lokomotiven WHERE lfdNr = 2"_s).toString(), address2);
    // Locomotive 1 keeps its name in every case; a match by address alone does not rename it here.
    QCOMPARE(db.scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE lfdNr = 1"_s).toString(), u"E 41"_s);
    QStringList shown = messageTexts(bench.dialogs);
    if (message.isEmpty()) {
        QVERIFY(shown.isEmpty());
    } else {
        QCOMPARE(shown, QStringList{message});
        QCOMPARE(bench.dialogs.messages().at(0).title, u" Datenbanken vergleichen..."_s);
        // The message counts one new locomotive and either two or one adapted locomotives: two
        // when the candidate was confirmed, one when it was skipped.
        QCOMPARE(bench.dialogs.messages().at(0).flags, 64);
        // k = 1 renamed V 60; the protocol row follows only the chosen locomotive's decoder.
        QCOMPARE(db.scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE lfdNr = 3"_s).toString(), u"V 60 neu"_s);
        QCOMPARE(db.scalar(u"SELECT Name FROM Protokolle WHERE ID = 6"_s).toString(),
                 choice == u"abgleichen"_s ? u"DCC 28"_s : u"MM 14"_s);
    }
    // A closed window deletes itself, and `grid` belonged to it, so the test ends here before the
    // grid is read again.
    if (choice == u"close"_s) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        return;
    }
    QList<int> got;
    for (int r = 0; r < grid->rowCount(); ++r)
        got << grid->value(r, 4).toInt();
    QCOMPARE(got, actions);
    QVERIFY(::control<QWidget>(window, u"pnlMehrfach"_s)->isHidden());
    // The window was never closed, so it is deleted here; the QPointer it was shown through
    // becomes null.
    delete mc;
}

// The stored picture name "LOK.PNG" differs in case from the saved file "lok.png". The panel is
// still expected to show the picture once that candidate is selected.
void TestMasterControlWindows::candidatePicture()
{
    Bench bench;
    QDir(bench.fixture.programFolder()).mkpath(u"bilder"_s);
    currentConfiguration().PfadAbbildungen = bench.fixture.programFolder() + u"/bilder"_s;
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(currentConfiguration().PfadAbbildungen + u"/lok.png"_s));
    bench.lok(1, u"3"_s, u"A"_s, {}, {}, u"LOK.PNG"_s);
    // Two locomotives with address 3 and names other than "C" make the read row go through the
    // panel with two candidates.
    bench.lok(2, u"3"_s, u"B"_s);
    bench.station.station.model().locomotiveList = {"3, 28, DCC, C"};
    MasterControl mc;
    mc.show();
    ::control<QPushButton>(&mc, u"btnMCAuslesen"_s)->click();
    auto *grid = ::control<Grid>(&mc, u"grdMC"_s);
    grid->array()->setValue(0, 4, 2);
    grid->rebind();
    bool pictureShown = false;
    whenPanelShows(&mc, [&] {
        auto *candidates = ::control<Grid>(&mc, u"grdTrassenhof"_s);
        for (int r = 0; r < candidates->rowCount(); ++r)
            if (candidates->value(r, 0).toInt() == 1)
                candidates->setCurrentRow(r);
        // Looked up only after the candidate is selected; the panel is then left by skipping, so
        // nothing is written.
        pictureShown = !::control<QLabel>(&mc, u"imgAbbildung"_s)->pixmap().isNull();
        ::control<QAction>(&mc, u"mnuPopUpTrassenhof_ueberspringen"_s)->trigger();
    });
    ::control<QPushButton>(&mc, u"btnUebertragen"_s)->click();
    QVERIFY(pictureShown);
}

// Wagons with a blank address or none stay out of the list. The rest sort by numeric address, as
// "address|name|L or W" with the series as the name for locomotives.
void TestMasterControlWindows::addressList()
{
    Bench bench;
    bench.wagen(1, u"78"_s, u"Gbs"_s);
    bench.wagen(2, u"3"_s, u"Eaos"_s);
    bench.wagen(3, u" "_s, u"leer"_s);
    bench.wagen(4, QVariant(), u"null"_s);
    Adressen addressWindow;
    auto *grid = ::control<Grid>(&addressWindow, u"grdAdressen"_s);
    auto *extended = ::control<QPushButton>(&addressWindow, u"btnErweitert"_s);
    ::control<QPushButton>(&addressWindow, u"btnOK"_s)->click();
    QCOMPARE(rows(grid, 3), (QStringList{u"3|Eaos|W"_s, u"78|Gbs|W"_s}));
    QVERIFY(extended->isEnabled());

    bench.lok(1, u"10"_s, u"x"_s, {}, u"BR 10"_s);
    bench.lok(2, u"3"_s, u"y"_s, {}, u"BR 3"_s);
    bench.lok(3, u"200"_s, u"z"_s, {}, u"BR 200"_s);
    ::control<QPushButton>(&addressWindow, u"btnOK"_s)->click();
    // Locomotives come from Lokomotiven and wagons from Wagen. At the equal address 3 the
    // locomotive comes first, and 10 sorts between 3 and 78.
    QCOMPARE(rows(grid, 3), (QStringList{u"3|BR 3|L"_s, u"3|Eaos|W"_s, u"10|BR 10|L"_s, u"78|Gbs|W"_s,
                                         u"200|BR 200|L"_s}));
    ::control<QCheckBox>(&addressWindow, u"chkMark_2"_s)->click();
    QList<bool> coloured;
    for (int r = 0; r < grid->rowCount(); ++r)
        coloured << (grid->rowStyle(r).background == QColor(255, 128, 128));
    QCOMPARE(coloured, (QList<bool>{false, true, false, true, false}));
    ::control<QCheckBox>(&addressWindow, u"chkMark_2"_s)->click();
    QVERIFY(!grid->rowStyle(1).background.isValid());

    // btnErweitert widens the window from 6450 to 10680 twips.
    const int narrow = addressWindow.frameGeometry().width();
    extended->click();
    QCOMPARE(narrow, twipsToPixels(6450));
    QCOMPARE(addressWindow.frameGeometry().width(), twipsToPixels(10680));
}

// Many rows in long cycles of places: numbers (with blanks, leading zeros, beyond an int), texts and
// repeats, read from both tables. The list is the rows as the tables give them, put in the order of
// addressBefore with equal addresses as they came.
void TestMasterControlWindows::addressListOrderOnMany()
{
    Bench bench;
    // Index (i * 5) % 7 walks through all seven shapes, and (i * 37) % 101 through the numbers.
    // For example, i = 1 gives shape 5 with 37, "9999999999937", and i = 2 gives shape 3 with 74,
    // "A74".
    const QStringList shapes{u"%1"_s, u" %1 "_s, u"0%1"_s, u"A%1"_s, u"%1x"_s, u"99999999999%1"_s, u"-%1"_s};
    for (int i = 1; i <= 700; ++i) {
        const QString address = shapes[(i * 5) % shapes.size()].arg((i * 37) % 101);
        // Odd i become locomotives and even i wagons. Every tenth i is even and gets a blank
        // address, so 70 of the 700 rows are left out and 630 are listed.
        if (i % 2)
            bench.lok(i, address, u"Lok"_s, {}, u"BR %1"_s.arg(i));
        else
            bench.wagen(i, i % 10 == 0 ? QVariant(u"  "_s) : QVariant(address), u"G %1"_s.arg(i));
    }
    QList<AddressRow> expected;
    // The expected rows are read with the same two queries, locomotives first, so rows with equal
    // addresses keep that table order.
    for (const auto &[sql, choice] : {std::pair{u"SELECT digAdr, Baureihe FROM Lokomotiven WHERE trim(DigAdr) <> ''"_s, u"L"_s},
                                   std::pair{u"SELECT digAdr, Gattung FROM Wagen WHERE trim(DigAdr) <> ''"_s, u"W"_s}})
        for (auto rs = bench.db().openRecordset(sql); !rs->eof(); rs->moveNext())
            expected.append({rs->value(0).toString(), rs->value(1).toString(), choice});
    QCOMPARE(expected.size(), 630);
    // stable_sort keeps equal addresses in the order they were read, which is what usedAddresses
    // must match.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const AddressRow &a, const AddressRow &b) { return DigitalAddresses::addressBefore(a.address, b.address); });
    int afterEach = 0;
    // The callback runs once per listed row, 630 times.
    const QList<AddressRow> listed = DigitalAddresses::usedAddresses(bench.db(), [&] { ++afterEach; });
    QCOMPARE(afterEach, 630);
    const auto line = [](const AddressRow &z) { return z.address + u'|' + z.bezeichnung + u'|' + z.choice; };
    QStringList got, want;
    for (const AddressRow &z : listed)
        got << line(z);
    for (const AddressRow &z : std::as_const(expected))
        want << line(z);
    QCOMPARE(got, want);
}

// The check lists every row with exactly the typed address. An empty box checks nothing, an unused
// address gives "frei", and "03" does not find the rows stored as "3".
void TestMasterControlWindows::addressCheckAndStepping()
{
    Bench bench;
    bench.lok(1, u"3"_s, u"a"_s, {}, u"BR 218"_s);
    bench.lok(2, u"3"_s, u"b"_s, {}, u"BR 218"_s); // equal address, series and purchase date
    bench.wagen(1, u"3"_s, u"Gbs"_s);
    bench.wagen(2, u"-1"_s, u"Minus"_s);
    Adressen addressWindow;
    auto *grid = ::control<Grid>(&addressWindow, u"grdAdressen"_s);
    auto *box = ::control<QLineEdit>(&addressWindow, u"txtDigAdr"_s);
    ::control<QPushButton>(&addressWindow, u"btnPruefen"_s)->click();
    QCOMPARE(grid->rowCount(), 0); // an empty box checks nothing

    box->setText(u"3"_s);
    ::control<QPushButton>(&addressWindow, u"btnPruefen"_s)->click();
    QCOMPARE(rows(grid, 3), (QStringList{u"3|BR 218|"_s, u"3|BR 218|"_s, u"3|Gbs|"_s}));
    box->setText(u"4"_s);
    ::control<QPushButton>(&addressWindow, u"btnPruefen"_s)->click();
    QCOMPARE(rows(grid, 2), (QStringList{u"4|frei"_s}));
    box->setText(u"03"_s);
    ::control<QPushButton>(&addressWindow, u"btnPruefen"_s)->click();
    QCOMPARE(rows(grid, 2), (QStringList{u"03|frei"_s}));

    // Stepping from an empty box starts at 0: minus gives -1, which finds the wagon stored as
    // "-1", and plus gives 1. Each step also runs the check, so after three steps up the grid
    // shows the three rows at address 3.
    box->clear();
    ::control<QPushButton>(&addressWindow, u"btnPlusMinus_0"_s)->click();
    QCOMPARE(box->text(), u"-1"_s);
    QCOMPARE(rows(grid, 2), (QStringList{u"-1|Minus"_s}));
    box->clear();
    ::control<QPushButton>(&addressWindow, u"btnPlusMinus_1"_s)->click();
    QCOMPARE(box->text(), u"1"_s);
    ::control<QPushButton>(&addressWindow, u"btnPlusMinus_1"_s)->click();
    ::control<QPushButton>(&addressWindow, u"btnPlusMinus_1"_s)->click();
    QCOMPARE(box->text(), u"3"_s);
    QCOMPARE(grid->rowCount(), 3);

    // Pasted text reaches the statement only as a value.
    box->setText(u"3' OR"_s);
    ::control<QPushButton>(&addressWindow, u"btnPruefen"_s)->click();
    QCOMPARE(rows(grid, 2), (QStringList{u"3' OR|frei"_s}));
    QVERIFY(bench.fixture.errors().isEmpty());
}

// The range boxes start at 1 and 1000. Addresses 3, 78 and 1000 are used and "abc" is no number,
// so 1000 - 3 = 997 addresses are free: first 1, 2, 4, and last 999.
void TestMasterControlWindows::freeAddresses()
{
    Bench bench;
    bench.lok(1, u"78"_s, u"a"_s);
    bench.wagen(1, u"3"_s, u"Gbs"_s);
    bench.wagen(2, u"78"_s, u"Gbs"_s);
    bench.wagen(3, u"1000"_s, u"oben"_s);
    bench.wagen(4, u"abc"_s, u"keine Zahl"_s);
    Adressen addressWindow;
    auto *frei = ::control<Grid>(&addressWindow, u"grdFrei"_s);
    auto *from = ::control<QLineEdit>(&addressWindow, u"txtvon"_s);
    auto *to = ::control<QLineEdit>(&addressWindow, u"txtBis"_s);
    ::control<QPushButton>(&addressWindow, u"btnFrei"_s)->click();
    QVERIFY(::control<QPushButton>(&addressWindow, u"btnErweitert"_s)->isEnabled());
    QCOMPARE(frei->rowCount(), 997);
    QCOMPARE(rows(frei, 1).mid(0, 3), (QStringList{u"1"_s, u"2"_s, u"4"_s}));
    QCOMPARE(frei->value(996, 0).toInt(), 999);

    // Raising the upper end to 1001 adds 1001 as free: 998. A range of one free address lists just
    // that one.
    to->setText(u"1001"_s);
    ::control<QPushButton>(&addressWindow, u"btnFrei"_s)->click();
    QCOMPARE(frei->rowCount(), 998);
    from->setText(u"5"_s);
    to->setText(u"5"_s);
    ::control<QPushButton>(&addressWindow, u"btnFrei"_s)->click();
    QCOMPARE(rows(frei, 1), QStringList{u"5"_s});

    // An upper end below the lower end gives a message and leaves the list of the previous search
    // as it was.
    to->setText(u"4"_s);
    ::control<QPushButton>(&addressWindow, u"btnFrei"_s)->click();
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.dialogs.messages().at(0).title, u" freie digitale Adressen suchen ..."_s);
    QCOMPARE(bench.dialogs.messages().at(0).flags & 0x70, 16);
    QCOMPARE(rows(frei, 1), QStringList{u"5"_s});
}

// Typing "1a2-b" keeps only "12", Backspace leaves "1", and "7" makes "17". Letters and the minus
// sign are refused by typing in every box, although stepping writes "-1" into txtDigAdr itself.
void TestMasterControlWindows::addressBoxesTakeDigitsOnly()
{
    Bench bench;
    Adressen addressWindow;
    addressWindow.show();
    for (const QString &name : {u"txtvon"_s, u"txtBis"_s, u"txtDigAdr"_s}) {
        auto *box = ::control<QLineEdit>(&addressWindow, name);
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, u"1a2-b"_s);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, u"7"_s);
        QCOMPARE(box->text(), u"17"_s);
    }
    auto *box = ::control<QLineEdit>(&addressWindow, u"txtDigAdr"_s);
    // Each part of the tool has its own default button; changing the text of the range box alone
    // makes btnFrei the default.
    QVERIFY(::control<QPushButton>(&addressWindow, u"btnPruefen"_s)->isDefault());
    QCOMPARE(box->maxLength(), 6);
    QCOMPARE(::control<QLineEdit>(&addressWindow, u"txtvon"_s)->maxLength(), 5);
    ::control<QLineEdit>(&addressWindow, u"txtvon"_s)->setText(u"2"_s);
    QVERIFY(::control<QPushButton>(&addressWindow, u"btnFrei"_s)->isDefault());
}

// The main-menu item, the object name of the window it must open, and the item's caption.
void TestMasterControlWindows::mainMenuOpensTheWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("MasterControl") << u"mnuExtras_MC"_s << u"frmMasterControl"_s << u"&MasterControl auslesen"_s;
    QTest::newRow("addresses") << u"mnuExtras_digAdr"_s << u"frmAdressen"_s << u"digitale &Adressen"_s;
}

void TestMasterControlWindows::mainMenuOpensTheWindows()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    Bench bench;
    RecordingEnvironment environment(bench.fixture.programFolder());
    Hauptmenu main(environment);
    WindowRegistry &registry = WindowRegistry::instance();
    // The registry is a singleton; registering here and clearing afterwards keeps these windows
    // from carrying into other tests.
    registerCommandStationWindows(registry);
    // Compares the caption of the menu item and checks that triggering it opens the named window.
    compareMenuRoad(main, item, caption, window);
    if (QTest::currentTestFailed())
        return;
    registry.clear();
}

// QTEST_MAIN supplies the application and main(). The moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_MAIN(TestMasterControlWindows)
#include "tst_mastercontrol_windows.moc"
