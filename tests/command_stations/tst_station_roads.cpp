// The roads on which a window's command once reached the station beside its one line: a window closed
// while a transfer waits, a station that never confirms, a status query closed and run again at once,
// the reset's NUL ahead of a refusal, and a panel command racing a read. Against the simulated station on
// virtual time, so slow and silent stations cost no real time.
#include "zentrale_window_helpers.h"

#include "command_stations/mastercontrol.h"
#include "command_stations/status_ib.h"
#include "locomotives/lokomotiven_details.h"
#include "locomotives/mc_uebertragung.h"
#include "platform/database.h"
#include "stations/station_line.h"
#include "support/cursor_shapes.h"
#include "support/window_fixture.h"

#include <QAction>

using namespace Qt::StringLiterals;
using namespace zentrale_window_test;

namespace {

const QString kMcTitel = u" Parameter an MC übertragen..."_s;
const QString kMcSent = u"Die folgenden Daten wurden an die MC übertragen:          \r\r3, 28, DCC, 'V 200'"_s;

// A database with one locomotive whose boxes make a valid transfer line.
std::unique_ptr<WindowFixture> locomotiveFixture()
{
    auto fixture = std::make_unique<WindowFixture>(WindowFixture::Options{.scriptedDialogs = true});
    fixture->db().execute(u"DELETE FROM Lokomotiven; DELETE FROM Protokolle;"
                          "INSERT INTO Lokomotiven (ID, lfdNr, Bezeichnung, digAdr, Decoder) VALUES (5, 1, 'V 200', '3', '7');"
                          "INSERT INTO Protokolle (ID, Name, DelMark) VALUES (7, 'DCC 28', 0)"_s);
    return fixture;
}

QPointer<LokomotivenDetails> openDetails()
{
    LokID = 0;
    auto *window = new LokomotivenDetails;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

// The status window's rows as shown: "description|value".
QStringList statusRows(StatusIB &window)
{
    QStringList out;
    auto *grid = ctl<Grid>(&window, u"grdIB"_s);
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->value(r, 0).toString() + u'|' + grid->value(r, 1).toString();
    return out;
}

// One station window with the command that waits for the station, and what shows that the command got
// its own answer.
struct WindowRun
{
    QPointer<QDialog> window;
    QAbstractButton *start = nullptr;
    std::function<QString()> result;
};

WindowRun openWindow(const QString &kind, CommandStationModel &model)
{
    WindowRun run;
    if (kind.startsWith(u"IB"_s)) {
        auto *ib = new ZentraleIB;
        run.window = ib;
        model.cvs[3] = 47;
        if (kind == u"IB write"_s) {
            ctl<QLineEdit>(ib, u"txtEinzelnCV"_s)->setText(u"3"_s);
            ctl<QLineEdit>(ib, u"txtEinzelnSchreiben"_s)->setText(u"12"_s);
            run.start = ctl<QPushButton>(ib, u"btnEinzelnSchreiben"_s);
            run.result = [&model] { return QString::number(model.cvs.value(3)); };
        } else if (kind.startsWith(u"IB read"_s)) {
            ctl<QLineEdit>(ib, u"txtEinzelnCV"_s)->setText(u"3"_s);
            run.start = ctl<QPushButton>(ib, u"btnEinzelnLesen"_s);
            run.result = [ib] { return ctl<QLabel>(ib, u"lblEinzelnWert"_s)->text(); };
        } else {
            auto *grid = ctl<Grid>(ib, u"grdCVs"_s);
            setCell(grid, 0, 0, u"3"_s);
            grid->setCurrentRow(0);
            run.start = ctl<QPushButton>(ib, u"btnMehrereLesen"_s);
            run.result = [grid] { return cell(grid, 0, 1); };
        }
    } else if (kind.startsWith(u"status"_s)) {
        auto *status = new StatusIB;
        run.window = status;
        run.start = ctl<QPushButton>(status, u"btnStart"_s);
        model.specialOptions[10] = 4;
        run.result = [status] {
            const QStringList rows = statusRows(*status);
            return (rows.mid(0, 4) << rows.value(6)).join(u';');
        };
    } else if (kind == u"register sequence"_s) {
        auto *mm = new ZentraleMM;
        run.window = mm;
        ctl<QToolButton>(mm, u"btnUnit_2"_s)->click();
        ctl<QListWidget>(mm, u"lstRegister"_s)->setCurrentRow(0);
        ctl<QLineEdit>(mm, u"txtWert"_s)->setText(u"24"_s);
        run.start = ctl<QPushButton>(mm, u"btnSchreiben"_s);
        run.result = [mm, &model] {
            return ctl<QLabel>(mm, u"lblStatus"_s)->text() + u';'
                   + QString::number(model.motorolaDecoder.registers.value(1, -1));
        };
    } else {
        auto *mc = new MasterControl;
        run.window = mc;
        model.locomotiveList = {"3, 28, DCC, A", "4, 28, DCC, B"};
        run.start = ctl<QPushButton>(mc, u"btnMCAuslesen"_s);
        run.result = [mc] { return QString::number(ctl<Grid>(mc, u"grdMC"_s)->rowCount()); };
    }
    run.window->setAttribute(Qt::WA_DeleteOnClose);
    run.window->show();
    return run;
}

} // namespace

class TestStationRoads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mcTransferClosedDuringItsWait_data();
    void mcTransferClosedDuringItsWait();
    void mcTransferNeedsTheStationsWord_data();
    void mcTransferNeedsTheStationsWord();
    void statusQueryClosedAndRunAgain();
    void refusalBehindTheResetsNul();
    void panelCommandBeforeARead();
    void windowClosedInAWait_data();
    void windowClosedInAWait();
};

void TestStationRoads::mcTransferClosedDuringItsWait_data()
{
    QTest::addColumn<qint64>("delayMs"); // -1: the station never answers
    QTest::newRow("silent MasterControl") << qint64(-1);
    QTest::newRow("slow MasterControl") << qint64(5000);
}

// The window closes at once, no code of it runs afterwards (it is gone, no message shows) and the next
// transfer from a new window gets its own answer.
void TestStationRoads::mcTransferClosedDuringItsWait()
{
    QFETCH(qint64, delayMs);
    const auto fixture = locomotiveFixture();
    StationFixture station(Type::MasterControl);
    CommandStationModel &model = station.station.model();
    model.switches.silent = delayMs < 0;
    model.switches.replyDelayMs = std::max<qint64>(0, delayMs);
    model.switches.repliesOutliveClose = true;

    QPointer<LokomotivenDetails> window = openDetails();
    bool aliveAfterClose = false;
    station.clock.scheduleAt(1000, [&] {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        aliveAfterClose = !window.isNull();
    });
    control<QAction>(window.data(), u"mnuMC"_s)->trigger();
    QVERIFY(aliveAfterClose);
    QCOMPARE(station.clock.monotonicMs(), 1000);
    QVERIFY(fixture->dialogs().messages().isEmpty());
    QVERIFY(!station.station.portOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());

    model.switches.silent = false;
    model.switches.replyDelayMs = 0;
    QPointer<LokomotivenDetails> next = openDetails();
    control<QAction>(next.data(), u"mnuMC"_s)->trigger();
    QCOMPARE(fixture->dialogs().messages().size(), 1);
    QCOMPARE(fixture->dialogs().messages().at(0).text, kMcSent);
    QCOMPARE(model.locomotiveList.constLast(), QByteArray("3, 28, DCC, 'V 200'"));
    next->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(station.clock.pendingTimers(), 0);
}

void TestStationRoads::mcTransferNeedsTheStationsWord_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QByteArray>("reply"); // instead of the station's own; empty: its own
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("flags");
    QTest::newRow("silent") << true << QByteArray() << MasterControlTransfer::kNoReply << int(Mb::Exclamation);
    QTest::newRow("an answer that never ends") << false << QByteArray("Ok") << MasterControlTransfer::kNoReply
                                               << int(Mb::Exclamation);
    QTest::newRow("confirmed") << false << QByteArray() << kMcSent << int(Mb::Information);
}

// Silence is no success: the wait shows the busy pointer, and only a confirmed line is reported sent.
void TestStationRoads::mcTransferNeedsTheStationsWord()
{
    QFETCH(bool, silent);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QFETCH(int, flags);
    const auto fixture = locomotiveFixture();
    StationFixture station(Type::MasterControl);
    station.station.model().switches.silent = silent;
    if (!reply.isEmpty())
        station.station.model().switches.wrongReply = reply;
    QPointer<LokomotivenDetails> window = openDetails();
    const CursorShapes shapes(window.data());
    control<QAction>(window.data(), u"mnuMC"_s)->trigger();
    QCOMPARE(fixture->dialogs().messages().size(), 1);
    QCOMPARE(fixture->dialogs().messages().at(0).text, message);
    QCOMPARE(fixture->dialogs().messages().at(0).flags, flags);
    QCOMPARE(fixture->dialogs().messages().at(0).title, kMcTitel);
    QVERIFY(shapes.shapes().contains(Qt::BusyCursor));
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!station.station.portOpen());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A slow IntelliBox: the query closed a second in and started again at once in a new window puts every
// answer in its own row; the answers of the closed query go nowhere.
void TestStationRoads::statusQueryClosedAndRunAgain()
{
    Bench bench;
    CommandStationModel &model = bench.station.station.model();
    model.switches.replyDelayMs = 9000;
    model.switches.repliesOutliveClose = true;
    model.power = true;
    model.specialOptions = {{2, 0}, {8, 6}, {10, 4}, {12, 1}, {15, 1}, {16, 0}, {663, 1}};

    QPointer<StatusIB> first = showSelfDeleting<StatusIB>();
    bench.station.clock.scheduleAt(1000, [&] { first->close(); });
    ctl<QPushButton>(first.data(), u"btnStart"_s)->click();
    QCOMPARE(bench.station.clock.monotonicMs(), 1000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());

    QPointer<StatusIB> second = showSelfDeleting<StatusIB>();
    const CursorShapes shapes(second.data());
    ctl<QPushButton>(second.data(), u"btnStart"_s)->click();
    QVERIFY(bench.dialogs.messages().isEmpty());
    const QStringList rows = statusRows(*second);
    QCOMPARE(rows.mid(0, 4), (QStringList{u" Version|IntelliBox 1.5 SN 12345"_s, u" Seriennummer|SN 12345"_s,
                                          u" akt. Status|Pwr On"_s, u" Baudrate|19200"_s}));
    QCOMPARE(rows.mid(5, 2), (QStringList{u" Rückmeldemodule|3 angemeldet"_s, u" Standardlokformat|4 (DCC 28)"_s}));
    // A query of a minute and more shows that it works.
    QVERIFY(shapes.shapes().contains(Qt::BusyCursor));
    QCOMPARE(second->cursor().shape(), Qt::ArrowCursor);
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The IntelliBox sends a NUL once it is up after its reset, here while the sequence waits for CTS; its
// refusal of "XPT1" behind that NUL still stops the sequence, before anything is programmed.
void TestStationRoads::refusalBehindTheResetsNul()
{
    Bench bench;
    CommandStationModel &model = bench.station.station.model();
    model.switches.afterReset = QByteArray(1, '\0');
    model.ctsLowAfterResetMs = 1500;
    model.refusals.insert(u"XPT1"_s, "Syntax Error\r]");
    ZentraleMM mm;
    ctl<QToolButton>(&mm, u"btnUnit_2"_s)->click();
    ctl<QListWidget>(&mm, u"lstRegister"_s)->setCurrentRow(0);
    ctl<QLineEdit>(&mm, u"txtWert"_s)->setText(u"24"_s);
    ctl<QPushButton>(&mm, u"btnSchreiben"_s)->click();
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"X@@\r", "XPT1\r"}));
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.dialogs.messages().at(0).text, u"Syntax Error"_s);
    QCOMPARE(ctl<Grid>(&mm, u"grdKP"_s)->rowCount(), 0);
    QVERIFY(model.motorolaDecoder.registers.isEmpty());
}

// A slow IntelliBox: "XL" from the driving panel, and half a second later "lesen". The read goes out once
// the station has answered the panel, and takes its own answer.
void TestStationRoads::panelCommandBeforeARead()
{
    Bench bench;
    CommandStationModel &model = bench.station.station.model();
    model.switches.replyDelayMs = 1200;
    model.cvs[3] = 47;
    ZentraleIB ib;
    ctl<QLineEdit>(&ib, u"txtEinzelnCV"_s)->setText(u"3"_s);
    ctl<QPushButton>(&ib, arrayName(u"btnFahrtrichtung"_s, 1))->click();
    QVERIFY(StationLine().pause(500));
    ctl<QPushButton>(&ib, u"btnEinzelnLesen"_s)->click();
    QVERIFY(bench.dialogs.messages().isEmpty());
    QCOMPARE(ctl<QLabel>(&ib, u"lblEinzelnWert"_s)->text(), u"47"_s);
    const QList<CommandStationModel::Command> &commands = model.commands();
    QCOMPARE(commands.size(), 3);
    QCOMPARE(commands.at(0).name, u"XL"_s);
    QCOMPARE(commands.at(1).name, u"XPTRD"_s);
    QVERIFY(commands.at(1).atMs >= commands.at(0).atMs + 1200);
    QCOMPARE(commands.at(2).name, u"XPT0"_s);
}

void TestStationRoads::windowClosedInAWait_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("closeAtMs"); // in the wait for the station's answer
    QTest::addColumn<QString>("result");   // of the same command run again in a new window
    const QString kStatusRows = u" Version|IntelliBox 1.5 SN 12345; Seriennummer|SN 12345; akt. Status|Pwr Off;"
                                " Baudrate|19200; Standardlokformat|4 (DCC 28)"_s;
    const QStringList both{u"silent"_s, u"slow"_s};
    const QList<std::tuple<QString, qint64, QString, QStringList>> windows{
        {u"IB read"_s, 700, u"47"_s, both},
        // The slow station answers the read at 1.5 s; "XPT0" goes out then.
        {u"IB read, in the wait for XPT0's answer"_s, 2000, u"47"_s, {u"slow"_s}},
        {u"IB write"_s, 700, u"12"_s, both},
        {u"IB list"_s, 700, u"47"_s, both},
        {u"status"_s, 700, kStatusRows, both},
        // The slow station's options are asked from 5.5 s on.
        {u"status in an option wait"_s, 6000, kStatusRows, {u"slow"_s}},
        // "XPT1" goes out at 3 s and its answer is read from 4 s on.
        {u"register sequence"_s, 4200, u" Programmierung beendet !;24"_s, both},
        {u"MasterControl list"_s, 700, u"2"_s, both},
    };
    for (const auto &[kind, closeAtMs, result, stations] : windows) {
        for (const QString &station : stations)
            QTest::newRow(qPrintable(kind + u", "_s + station)) << kind << closeAtMs << result;
    }
}

// Every station window closed while it waits for a silent or a slow station goes at once, runs nothing
// afterwards (no message, the window deleted), leaves the port closed, and the same command in a window
// opened anew gets its own answer, also while the slow station still sends the old one, with the busy
// pointer while it waits.
void TestStationRoads::windowClosedInAWait()
{
    QFETCH(QString, kind);
    QFETCH(qint64, closeAtMs);
    QFETCH(QString, result);
    const bool silent = QByteArray(QTest::currentDataTag()).endsWith("silent");
    const auto fixture = locomotiveFixture();
    StationFixture station(kind.startsWith(u"Master"_s) ? Type::MasterControl : Type::IntelliBox);
    CommandStationModel &model = station.station.model();
    model.switches.silent = silent;
    model.switches.replyDelayMs = silent ? 0 : 1500;
    model.switches.repliesOutliveClose = true;

    WindowRun first = openWindow(kind, model);
    bool aliveAfterClose = false;
    station.clock.scheduleAt(closeAtMs, [&] {
        first.window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        aliveAfterClose = !first.window.isNull();
    });
    first.start->click();
    QVERIFY(aliveAfterClose);
    QCOMPARE(station.clock.monotonicMs(), closeAtMs);
    QVERIFY(fixture->dialogs().messages().isEmpty());
    QVERIFY(!station.station.portOpen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.window.isNull());

    model.switches.silent = false;
    const WindowRun next = openWindow(kind, model);
    const CursorShapes shapes(next.window);
    next.start->click();
    QCOMPARE(fixture->dialogs().messages().size(), 0);
    QCOMPARE(next.result(), result);
    // Waits of seconds show that the window works.
    QVERIFY(shapes.shapes().contains(Qt::BusyCursor));
    QCOMPARE(next.window->cursor().shape(), Qt::ArrowCursor);
    next.window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!station.station.portOpen());
}

QTEST_MAIN(TestStationRoads)
#include "tst_station_roads.moc"
