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

// Every text command went out only once the station had ended the reply of the one before (the k-th
// prompt it sent ends the k-th text command's reply); empty when so, else what went wrong.
QString repliesOneAtATime(const CommandStationModel &model)
{
    QList<qint64> ends;
    for (const CommandStationModel::Piece &piece : model.replies()) {
        if (piece.bytes.contains(kTextPrompt))
            ends << piece.atMs;
    }
    QList<CommandStationModel::Command> texts;
    for (const CommandStationModel::Command &command : model.commands()) {
        if (command.bytes.endsWith('\r'))
            texts << command;
    }
    for (qsizetype k = 1; k < texts.size(); ++k) {
        if (k - 1 >= ends.size() || texts.at(k).atMs < ends.at(k - 1))
            return u"%1 went out at %2 ms before the reply to %3 had ended"_s.arg(
                QString::fromLatin1(texts.at(k).bytes.trimmed()), QString::number(texts.at(k).atMs),
                QString::fromLatin1(texts.at(k - 1).bytes.trimmed()));
    }
    return {};
}

QStringList commandNames(const CommandStationModel &model)
{
    QStringList names;
    for (const CommandStationModel::Command &command : model.commands())
        names << command.name;
    return names;
}

// The pointer every text box and list of a window shows.
QList<Qt::CursorShape> pointersOverControls(QWidget *window)
{
    QList<Qt::CursorShape> shapes;
    for (const QLineEdit *box : window->findChildren<QLineEdit *>())
        shapes << box->cursor().shape();
    for (const QAbstractScrollArea *area : window->findChildren<QAbstractScrollArea *>())
        shapes << area->viewport()->cursor().shape();
    return shapes;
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
    void panelCommandAndATransfer_data();
    void panelCommandAndATransfer();
    void registerSequenceStopsAtSilence_data();
    void registerSequenceStopsAtSilence();
    void busyPointerOverTheWholeWindow_data();
    void busyPointerOverTheWholeWindow();
    void statusClosedInItsOwnWait_data();
    void statusClosedInItsOwnWait();
    void statusClosedInAnotherWindowsWait_data();
    void statusClosedInAnotherWindowsWait();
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

void TestStationRoads::panelCommandAndATransfer_data()
{
    QTest::addColumn<qint64>("delayMs"); // of every reply of the station
    QTest::newRow("read, XL in its wait, read") << qint64(3000);
    QTest::newRow("read, abort, XL, read") << qint64(1200);
    QTest::newRow("XL, read, F1 while XL's reply is waited out") << qint64(1200);
    QTest::newRow("XL in a list read") << qint64(3000);
}

// A slow IntelliBox and the driving panel beside a programming-track transfer: no command reaches the
// station while it owes another command's reply, "XPT0" goes out only after the transfer's reply, and
// each read shows its own value. A panel command during a transfer is not sent (the panel is disabled);
// one that comes while a reply is still owed waits for its turn.
void TestStationRoads::panelCommandAndATransfer()
{
    QFETCH(qint64, delayMs);
    const QString road = QString::fromLatin1(QTest::currentDataTag());
    Bench bench;
    CommandStationModel &model = bench.station.station.model();
    model.switches.replyDelayMs = delayMs;
    ZentraleIB ib;
    ctl<QLineEdit>(&ib, u"txtAdresse"_s)->setText(u"3"_s);
    auto *cv = ctl<QLineEdit>(&ib, u"txtEinzelnCV"_s);
    auto *lesen = ctl<QPushButton>(&ib, u"btnEinzelnLesen"_s);
    auto *forwards = ctl<QPushButton>(&ib, arrayName(u"btnFahrtrichtung"_s, 1));
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    const auto at = [&bench](qint64 ms, std::function<void()> step) {
        bench.station.clock.scheduleAt(ms, std::move(step));
    };
    QStringList expected;
    if (road == u"read, XL in its wait, read"_s) {
        at(2500, [&] { forwards->click(); });
        lesen->click();
        QCOMPARE(ctl<QLabel>(&ib, u"lblEinzelnWert"_s)->text(), u"3"_s);
        expected = QStringList{u"XPTRD"_s, u"XPT0"_s, u"XPTRD"_s, u"XPT0"_s};
    } else if (road == u"read, abort, XL, read"_s) {
        at(500, [&] { ctl<QPushButton>(&ib, u"btnAbbrechen"_s)->click(); });
        lesen->click();
        forwards->click();
        expected = QStringList{u"XPTRD"_s, u"XL"_s, u"XPTRD"_s, u"XPT0"_s};
    } else if (road.startsWith(u"XL, read"_s)) {
        forwards->click();
        at(600, [&] { ctl<QCheckBox>(&ib, u"chkFunctions_1"_s)->click(); });
        expected = QStringList{u"XL"_s, u"XPTRD"_s, u"XPT0"_s};
    } else {
        for (int row = 0; row < 3; ++row)
            setCell(grid, row, 0, QStringList{u"1"_s, u"29"_s, u"8"_s}.at(row));
        grid->setCurrentRow(0);
        at(2500, [&] { forwards->click(); });
        ctl<QPushButton>(&ib, u"btnMehrereLesen"_s)->click();
        QCOMPARE((QStringList{cell(grid, 0, 1), cell(grid, 1, 1), cell(grid, 2, 1)}),
                 (QStringList{u"3"_s, u"6"_s, u"97"_s}));
        expected = QStringList{u"XPTRD"_s, u"XPTRD"_s, u"XPTRD"_s, u"XPT0"_s};
    }
    if (!road.startsWith(u"XL in a list"_s)) {
        cv->setText(u"8"_s);
        lesen->click();
        QCOMPARE(ctl<QLabel>(&ib, u"lblEinzelnWert"_s)->text(), u"97"_s);
    }
    QVERIFY(bench.dialogs.messages().isEmpty());
    const QString order = repliesOneAtATime(model);
    QVERIFY2(order.isEmpty(), qPrintable(order));
    QCOMPARE(commandNames(model), expected);
    // What the panel shows is what the station has.
    QCOMPARE(ctl<QCheckBox>(&ib, u"chkFunctions_1"_s)->isChecked(), model.locomotives.value(3).functions[0]);
    QVERIFY(ctl<QFrame>(&ib, u"pnlFahrpult"_s)->isEnabled());
}

void TestStationRoads::registerSequenceStopsAtSilence_data()
{
    QTest::addColumn<QString>("silentCommand"); // empty: the station answers nothing at all
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("writes");
    QTest::newRow("silent IntelliBox") << QString() << u" schalte Programmiermodus ein..."_s << 2;
    QTest::newRow("XPT0 unanswered") << u"XPT0"_s << u" schalte Programmiermodus aus..."_s << 5;
}

// An IntelliBox that takes the sequence's commands but leaves one unanswered: the sequence stops there
// within ten seconds of that command, says that the station does not answer, never that it is done, and
// logs nothing.
void TestStationRoads::registerSequenceStopsAtSilence()
{
    QFETCH(QString, silentCommand);
    QFETCH(QString, status);
    QFETCH(int, writes);
    Bench bench;
    CommandStationModel &model = bench.station.station.model();
    if (silentCommand.isEmpty())
        model.switches.silent = true;
    else
        model.refusals.insert(silentCommand, QByteArray());
    ZentraleMM mm;
    ctl<QToolButton>(&mm, u"btnUnit_2"_s)->click();
    ctl<QListWidget>(&mm, u"lstRegister"_s)->setCurrentRow(0);
    ctl<QLineEdit>(&mm, u"txtWert"_s)->setText(u"24"_s);
    const CursorShapes shapes(&mm);
    ctl<QPushButton>(&mm, u"btnSchreiben"_s)->click();
    const auto &sent = bench.station.station.writes();
    QCOMPARE(sent.size(), writes);
    QVERIFY(bench.station.clock.monotonicMs() - sent.constLast().atMs <= kUnabortableWaitMs + 1);
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.dialogs.messages().at(0).text, kIntelliBoxSilent);
    QCOMPARE(bench.dialogs.messages().at(0).title, kCentralErrorCaption);
    QCOMPARE(ctl<QLabel>(&mm, u"lblStatus"_s)->text(), status);
    QCOMPARE(ctl<Grid>(&mm, u"grdKP"_s)->rowCount(), 0);
    QVERIFY(model.motorolaDecoder.registers.isEmpty());
    QCOMPARE(ctl<QLineEdit>(&mm, u"txtAdresse"_s)->text(), u"1"_s);
    QVERIFY(shapes.shapes().contains(Qt::BusyCursor));
    QCOMPARE(mm.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(ctl<QPushButton>(&mm, u"btnSchreiben"_s)->isEnabled());
}

void TestStationRoads::busyPointerOverTheWholeWindow_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"IB read", "IB write", "IB list", "status", "register sequence", "MasterControl list"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Every wait of every station window shows the busy pointer wherever the mouse is over the window, its
// text boxes (the I-beam otherwise) and lists included, and gives each its own pointer back afterwards.
void TestStationRoads::busyPointerOverTheWholeWindow()
{
    QFETCH(QString, kind);
    const auto fixture = locomotiveFixture();
    StationFixture station(kind.startsWith(u"Master"_s) ? Type::MasterControl : Type::IntelliBox);
    CommandStationModel &model = station.station.model();
    model.switches.replyDelayMs = 1500;
    WindowRun run = openWindow(kind, model);
    const QList<Qt::CursorShape> before = pointersOverControls(run.window);
    QVERIFY(!before.isEmpty());
    QList<Qt::CursorShape> during;
    station.clock.scheduleAt(700, [&] { during = pointersOverControls(run.window); });
    run.start->click();
    QCOMPARE(during, QList<Qt::CursorShape>(before.size(), Qt::BusyCursor));
    QCOMPARE(pointersOverControls(run.window), before);
    run.window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestStationRoads::statusClosedInItsOwnWait_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("command"); // as the station names it
    QTest::addColumn<QString>("wait");
    const QList<std::pair<QString, QString>> controls{
        {u"btnPower_0"_s, u"PowerOn"_s}, {u"btnPower_1"_s, u"PowerOff"_s}, {u"btnReset"_s, u"X@@"_s}};
    // The query the station left unanswered owes its reply: the click waits it out for its turn.
    const QString owed = u"its turn after a silent query"_s;
    // Clicked while "Power off" waits that turn: queued behind it.
    const QString behind = u"queued behind Power off's turn"_s;
    // Clicked while the query waits for an answer, and the window closed in the same pass: the close
    // waits for the query, which it aborts, and the click goes out as the port closes.
    const QString inQuery = u"queued in the query's wait"_s;
    for (const auto &[control, command] : controls) {
        for (const QString &wait : {owed, behind, inQuery})
            QTest::addRow("%s, %s", qPrintable(command), qPrintable(wait)) << control << command << wait;
    }
    // The road of the issue with a station window opened after the close, inside the same wait: the
    // port is that window's now and stays open for it.
    QTest::newRow("PowerOn, its turn after a silent query, the IB window opened in it")
        << u"btnPower_0"_s << u"PowerOn"_s << u"opened"_s;
}

// The status window closed while one of its own commands waits: the window goes at once, the command
// goes out at its turn (it was clicked before the close), and the port is closed once that wait is over,
// with no station window open. The next window's first command gets its answer.
void TestStationRoads::statusClosedInItsOwnWait()
{
    QFETCH(QString, control);
    QFETCH(QString, command);
    QFETCH(QString, wait);
    Bench bench;
    CommandStationModel &model = bench.station.station.model();
    VirtualClock &clock = bench.station.clock;
    model.specialOptions = {{10, 4}, {663, 1}};
    QPointer<StatusIB> status = showSelfDeleting<StatusIB>();
    const auto click = [&status](const QString &name) { ctl<QPushButton>(status.data(), name)->click(); };
    QPointer<ZentraleIB> opened;
    bool openAfterTheClose = false;
    const auto closeStatus = [&] {
        status->close();
        if (wait == u"opened"_s) {
            opened = new ZentraleIB;
            opened->setAttribute(Qt::WA_DeleteOnClose);
            opened->show();
        }
        openAfterTheClose = bench.station.station.portOpen();
    };
    int messagesBefore = 0;
    if (wait == u"queued in the query's wait"_s) {
        model.switches.replyDelayMs = 1500;
        // In one pass: the reset would end the query, and with it the wait, before a later close.
        clock.scheduleAt(500, [&] {
            click(control);
            closeStatus();
        });
        click(u"btnStart"_s);
    } else {
        model.switches.silent = true;
        click(u"btnStart"_s);
        QCOMPARE(bench.dialogs.messages().size(), 1);
        QCOMPARE(bench.dialogs.messages().at(0).text, kIntelliBoxSilent);
        messagesBefore = 1;
        const qint64 answered = clock.monotonicMs();
        model.clearLogs();
        if (wait == u"queued behind Power off's turn"_s) {
            clock.scheduleAt(answered + 1000, [&] { click(control); });
            clock.scheduleAt(answered + 2000, closeStatus);
            click(u"btnPower_1"_s);
        } else {
            clock.scheduleAt(answered + 1000, closeStatus);
            click(control);
        }
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(status.isNull());
    QVERIFY(openAfterTheClose);
    QCOMPARE(bench.dialogs.messages().size(), messagesBefore);
    if (wait == u"queued in the query's wait"_s)
        QCOMPARE(commandNames(model), (QStringList{u"XV"_s, command}));
    else if (wait == u"queued behind Power off's turn"_s)
        QCOMPARE(commandNames(model), (QStringList{u"PowerOff"_s, command}));
    else
        QCOMPARE(commandNames(model), QStringList{command});
    model.switches.silent = false;
    model.switches.replyDelayMs = 0;
    if (opened) {
        // The window opened in the wait holds the port: its first command works without reopening it.
        QVERIFY(bench.station.station.portOpen());
        model.cvs[3] = 47;
        ctl<QLineEdit>(opened.data(), u"txtEinzelnCV"_s)->setText(u"3"_s);
        ctl<QPushButton>(opened.data(), u"btnEinzelnLesen"_s)->click();
        QCOMPARE(ctl<QLabel>(opened.data(), u"lblEinzelnWert"_s)->text(), u"47"_s);
        closeWindow(opened);
    }
    QVERIFY(!bench.station.station.portOpen());

    QPointer<StatusIB> next = showSelfDeleting<StatusIB>();
    ctl<QPushButton>(next.data(), u"btnStart"_s)->click();
    QCOMPARE(bench.dialogs.messages().size(), messagesBefore);
    QCOMPARE(statusRows(*next).value(0), u" Version|IntelliBox 1.5 SN 12345"_s);
    closeWindow(next);
    QVERIFY(!bench.station.station.portOpen());
}

void TestStationRoads::statusClosedInAnotherWindowsWait_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("closeAtMs"); // in the wait for the station's answer
    QTest::addColumn<QString>("result");   // of the other window's transfer, and of the same in a new window
    QTest::addColumn<bool>("holdsThePort"); // the other window keeps the port open while it is open
    QTest::newRow("IB read") << u"IB read"_s << qint64(700) << u"47"_s << true;
    QTest::newRow("IB list") << u"IB list"_s << qint64(700) << u"47"_s << true;
    // "XPT1" goes out at 3 s and its answer is read from 4 s on.
    QTest::newRow("register sequence") << u"register sequence"_s << qint64(4200)
                                       << u" Programmierung beendet !;24"_s << true;
    QTest::newRow("MasterControl list") << u"MasterControl list"_s << qint64(700) << u"2"_s << false;
}

// The status window, open beside another station window since before that window's transfer, closed in
// the transfer's wait: the transfer goes on whole to its own outcome, and the port is closed once it is
// over and no station window is open, by the other window's close where that window holds the port. The
// same transfer in a new window gets its answer.
void TestStationRoads::statusClosedInAnotherWindowsWait()
{
    QFETCH(QString, kind);
    QFETCH(qint64, closeAtMs);
    QFETCH(QString, result);
    QFETCH(bool, holdsThePort);
    const auto fixture = locomotiveFixture();
    StationFixture station(kind.startsWith(u"Master"_s) ? Type::MasterControl : Type::IntelliBox);
    CommandStationModel &model = station.station.model();
    model.switches.replyDelayMs = 1500;

    QPointer<StatusIB> status = showSelfDeleting<StatusIB>();
    WindowRun first = openWindow(kind, model);
    bool openAfterTheClose = false;
    station.clock.scheduleAt(closeAtMs, [&] {
        status->close();
        openAfterTheClose = station.station.portOpen();
    });
    first.start->click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(status.isNull());
    QVERIFY(openAfterTheClose);
    QCOMPARE(first.result(), result);
    QCOMPARE(fixture->errors(), QStringList());
    QCOMPARE(fixture->dialogs().messages().size(), 0);
    QCOMPARE(station.station.portOpen(), holdsThePort);
    first.window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!station.station.portOpen());

    const WindowRun next = openWindow(kind, model);
    next.start->click();
    QCOMPARE(next.result(), result);
    QCOMPARE(fixture->dialogs().messages().size(), 0);
    next.window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!station.station.portOpen());
}

QTEST_MAIN(TestStationRoads)
#include "tst_station_roads.moc"
