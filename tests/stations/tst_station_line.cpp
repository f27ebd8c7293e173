// The station line's one rule for replies, below any window: a reply given up is waited out to its end
// however that end is cut into reads, and the NUL a restarted IntelliBox sends is no part of a text reply.
// A command clicked inside one of the line's waits goes out at its turn, never between a command and
// its reply. A window that opens the port sets it up for itself, unless a wait of another window runs on it.
#include "stations/serial_link.h"
#include "stations/station_commands.h"
#include "stations/station_line.h"
#include "kit/transfer_gate.h"
#include "platform/error.h"
#include "support/station_fixture.h"
#include "support/window_system_click.h"

#include <QPushButton>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {
const ComParameter kDefault{u"COM1"_s, u"9600,N,8,1"_s, u"0"_s};
// What the MasterControl talks at, unlike the IntelliBox's default above.
const ComParameter kMasterControl{u"COM1"_s, u"57600,N,8,1"_s, u"2"_s};
}

class TestStationLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void owedEndCutIntoReads_data();
    void owedEndCutIntoReads();
    void restartNulAheadOfAReply_data();
    void restartNulAheadOfAReply();
    void commandWaitsForTheOwedReply_data();
    void commandWaitsForTheOwedReply();
    void begunByteReplyOwesOnlyAQuietLine_data();
    void begunByteReplyOwesOnlyAQuietLine();
    void commandClickedInAWait_data();
    void commandClickedInAWait();
    void clicksInAWaitKeepTheirOrder();
    void clickWhileTheQueueGoesOutComesAfterTheWaitingCommand();
    void closeWritesWhatIsQueued();
    void abortInThePassThatEndsAWait_data();
    void abortInThePassThatEndsAWait();
    void openInsideAndOutsideAWait_data();
    void openInsideAndOutsideAWait();
    void clickBetweenTwoCommands_data();
    void clickBetweenTwoCommands();
    void gapBetweenThePiecesOfACommand_data();
    void gapBetweenThePiecesOfACommand();
    void windowClosedWhileTheLineIsInUse_data();
    void windowClosedWhileTheLineIsInUse();
};

void TestStationLine::owedEndCutIntoReads_data()
{
    QTest::addColumn<int>("pieces"); // of "3, 28, DCC, A\r*END*\r"
    QTest::newRow("every byte a read of its own") << 20;
    QTest::newRow("the end cut in two") << 4;
}

// A MasterControl list given up a tenth of a second in: the next command goes out once the list's end
// has come and the line is quiet, not ten seconds later.
void TestStationLine::owedEndCutIntoReads()
{
    QFETCH(int, pieces);
    StationFixture f(CommandStationModel::Type::MasterControl);
    CommandStationModel &model = f.station.model();
    model.locomotiveList = {"3, 28, DCC, A"};
    model.switches.pieces = pieces;
    model.switches.pieceIntervalMs = 950 / (pieces - 1);
    bool abort = false;
    const StationLine line(&abort);
    line.open(kDefault);
    f.clock.scheduleAt(100, [&] { abort = true; });
    QVERIFY(line.send("XLOCDUMP\r"));
    QCOMPARE(line.waitFor("*END*", 3000).end, ReplyEnd::Aborted);
    QVERIFY(StationLine().send("XLOCDUMP\r"));
    const qint64 lastPieceAt = model.replies().constLast().atMs;
    QVERIFY(lastPieceAt <= 950);
    QCOMPARE(f.station.writes().constLast().atMs, lastPieceAt + kQuietLineMs + 1);
}

void TestStationLine::restartNulAheadOfAReply_data()
{
    QTest::addColumn<bool>("asked");        // read by askText, or waited for after send
    QTest::addColumn<QByteArray>("reply");  // what the station's answer reads as
    QTest::newRow("a text reply asked for") << true << QByteArray("19200\r]");
    QTest::newRow("the answer after a command") << false << QByteArray("Syntax Error\r]");
}

void TestStationLine::restartNulAheadOfAReply()
{
    QFETCH(bool, asked);
    QFETCH(QByteArray, reply);
    StationFixture f;
    CommandStationModel &model = f.station.model();
    model.refusals.insert(u"XPT1"_s, "Syntax Error\r]");
    model.switches.replyDelayMs = 200;
    const StationLine line;
    line.open(kDefault);
    // It comes while the command is on its way, after the input was emptied for it.
    f.clock.scheduleAt(100, [&] { f.station.inject(QByteArray(1, '\0')); });
    StationReply received;
    if (asked) {
        received = askText(StationCommand::kBaudrate);
    } else {
        QVERIFY(line.send(StationCommand::kProgrammingModeOn));
        received = line.waitFor("]", std::nullopt);
    }
    QCOMPARE(received.end, ReplyEnd::Complete);
    QCOMPARE(received.text, reply);
}

void TestStationLine::commandWaitsForTheOwedReply_data()
{
    QTest::addColumn<QString>("command");
    // While the owed reply is waited out: "abbrechen", or the port closed (another window went).
    QTest::addColumn<QString>("ends");
    for (const char *command : {"tell", "drive", "write", "send", "ask"}) {
        QTest::addRow("%s", command) << QString::fromLatin1(command) << QString();
        QTest::addRow("%s, aborted", command) << QString::fromLatin1(command) << u"aborted"_s;
        QTest::addRow("%s, the port closed", command) << QString::fromLatin1(command) << u"closed"_s;
    }
}

// A command told to a slow station ("XL" from the driving panel) owes its reply: whatever command comes
// next, from any control, goes out once that reply has ended and the line is quiet. Aborted while it
// waits, it never goes out: the window has said so already. With the port closed under the wait it ends
// at once and goes nowhere: no write to a closed port.
void TestStationLine::commandWaitsForTheOwedReply()
{
    QFETCH(QString, command);
    QFETCH(QString, ends);
    StationFixture f;
    f.station.model().switches.replyDelayMs = 3000;
    bool abort = false;
    const StationLine line(&abort);
    const bool aborted = !ends.isEmpty();
    if (ends == u"aborted"_s)
        f.clock.scheduleAt(1000, [&] { abort = true; });
    else if (ends == u"closed"_s)
        f.clock.scheduleAt(1000, [] { StationLine().close(); });
    line.open(kDefault);
    QVERIFY(line.tell(StationCommand::absoluteDirection(u"3"_s, true), "]"));
    QVERIFY(StationLine::replyOwed());
    bool sent = false;
    if (command == u"tell"_s)
        sent = line.tell(StationCommand::funktionen(u"3"_s, {true}), "]");
    else if (command == u"drive"_s)
        sent = line.drive(u"5"_s, u"3"_s);
    else if (command == u"write"_s)
        sent = line.write(QByteArray(1, StationCommand::kPowerOn));
    else if (command == u"send"_s)
        sent = line.send(StationCommand::kProgrammingModeOff);
    else
        sent = line.ask(StationCommand::kProgrammingModeOff);
    const auto &writes = f.station.writes();
    if (aborted) {
        QVERIFY(!sent);
        QCOMPARE(f.clock.monotonicMs(), 1000);
        QCOMPARE(writes.size(), 1);
        return;
    }
    QVERIFY(sent);
    QCOMPARE(writes.size(), 2);
    QCOMPARE(f.station.model().replies().size(), 1);
    QCOMPARE(writes.at(1).atMs, f.station.model().replies().first().atMs + kQuietLineMs + 1);
}

void TestStationLine::begunByteReplyOwesOnlyAQuietLine_data()
{
    QTest::addColumn<qint64>("valueAfterMs"); // the option's value behind its status byte
    QTest::addColumn<qint64>("replyDelayMs");
    QTest::addColumn<qint64>("abortAtMs");    // -1: not aborted
    QTest::addColumn<bool>("readAway");       // the reply read away a second after the abort
    QTest::addColumn<qint64>("nextAtMs");
    QTest::newRow("status byte in, aborted before the value")
        << qint64(30000) << qint64(0) << qint64(500) << false << 500 + kQuietLineMs + 1;
    QTest::newRow("status byte in, value overdue")
        << qint64(30000) << qint64(0) << qint64(-1) << false << kUnabortableWaitMs + 1 + kQuietLineMs + 1;
    QTest::newRow("aborted before it began, then read away")
        << qint64(0) << qint64(1000) << qint64(500) << true << 1501 + kQuietLineMs + 1;
}

// A special-option reply given up once something of it has come has begun: the next command waits only
// for the line to be quiet, not for a first byte that will never come again.
void TestStationLine::begunByteReplyOwesOnlyAQuietLine()
{
    QFETCH(qint64, valueAfterMs);
    QFETCH(qint64, replyDelayMs);
    QFETCH(qint64, abortAtMs);
    QFETCH(bool, readAway);
    QFETCH(qint64, nextAtMs);
    StationFixture f;
    CommandStationModel &model = f.station.model();
    model.switches.replyDelayMs = replyDelayMs;
    model.switches.pieces = 2;
    model.switches.pieceIntervalMs = valueAfterMs;
    StationLine().open(kDefault);
    bool abort = false;
    if (abortAtMs >= 0)
        f.clock.scheduleAt(abortAtMs, [&] { abort = true; });
    const StationReply given = askSpecialOption(663, &abort);
    QVERIFY(given.end != ReplyEnd::Complete);
    QVERIFY(StationLine::replyOwed());
    const StationLine line;
    if (readAway) {
        QVERIFY(line.pause(1000));
        QCOMPARE(line.read(), QByteArray("\0\1", 2));
    }
    QVERIFY(line.send(StationCommand::kProgrammingModeOff));
    QCOMPARE(f.takeWrites(),
             (QList<QByteArray>{StationCommand::sonderoption(663), StationCommand::kProgrammingModeOff}));
    QCOMPARE(f.station.writes().constLast().atMs, nextAtMs);
}

void TestStationLine::commandClickedInAWait_data()
{
    QTest::addColumn<QString>("wait");
    QTest::addColumn<QString>("clicked");
    for (const char *wait : {"pause", "owed reply", "reply to its end", "CTS after a reset", "reply wait",
                             "reply to its end, then a pause"}) {
        for (const char *clicked : {"write", "drive", "tell", "tell, twice", "send", "ask"})
            QTest::addRow("%s, %s", wait, clicked) << QString::fromLatin1(wait) << QString::fromLatin1(clicked);
    }
}

// Each wait of the line with a control clicked half a second in (an event handler inside the wait). A
// command that owes its sender no reply goes out at its turn: after the wait's own command (and its reply
// where it has one), before the next command, or from the event loop once the line is free. One whose
// reply would have to be read inside the wait gets no turn and sends nothing: its control is off then.
// Two panel commands clicked in one wait go out one after the other's answer; and a wait that follows
// the one clicked in (the query's pause after its last text reply) holds the click back as well.
void TestStationLine::commandClickedInAWait()
{
    QFETCH(QString, wait);
    QFETCH(QString, clicked);
    StationFixture f;
    CommandStationModel &model = f.station.model();
    model.switches.replyDelayMs = 1000;
    model.specialOptions[663] = 1;
    const StationLine line;
    line.open(kDefault);
    const QByteArray reset = StationCommand::kReset;
    const bool told = clicked.startsWith(u"tell"_s);
    const int clicks = clicked == u"tell, twice"_s ? 2 : 1;
    const QByteArray clickedBytes = clicked == u"drive"_s ? QByteArray("\x05\x03", 2)
                                    : told                ? StationCommand::funktionen(u"3"_s, {true})
                                    : clicked == u"write"_s ? QByteArray(1, StationCommand::kPowerOff)
                                                           : StationCommand::kProgrammingModeOff;
    bool sent = false;
    qint64 clickedAt = -1;
    f.clock.scheduleAt(500, [&] {
        clickedAt = f.clock.monotonicMs();
        const StationLine other;
        if (clicked == u"write"_s)
            sent = other.write(clickedBytes);
        else if (clicked == u"drive"_s)
            sent = other.drive(u"5"_s, u"3"_s);
        else if (told)
            sent = other.tell(clickedBytes, "]") && (clicks == 1 || other.tell(clickedBytes, "]"));
        else if (clicked == u"send"_s)
            sent = other.send(clickedBytes);
        else
            sent = other.ask(clickedBytes);
    });
    // The wait's own command, if it has one, and when the wait gives the line free again.
    QByteArray own;
    if (wait == u"pause"_s) {
        QVERIFY(line.pause(1000));
    } else if (wait == u"owed reply"_s) {
        // "XL" owes its reply (due at 1000 ms); "XPT1" waits it out before it goes.
        QVERIFY(line.tell(StationCommand::absoluteDirection(u"3"_s, true), "]"));
        f.takeWrites();
        own = StationCommand::kProgrammingModeOn;
        QVERIFY(line.send(own));
    } else if (wait.startsWith(u"reply to its end"_s)) {
        own = StationCommand::kBaudrate;
        const StationReply reply = askText(own);
        QCOMPARE(reply.end, ReplyEnd::Complete);
        QCOMPARE(reply.text, QByteArray("19200\r]"));
        if (wait.endsWith(u"pause"_s))
            QVERIFY(line.pause(1000));
    } else if (wait == u"CTS after a reset"_s) {
        model.ctsLowAfterResetMs = 1000;
        own = reset;
        QVERIFY(line.write(own));
        QVERIFY(line.waitForCts(kUnabortableWaitMs));
    } else {
        own = StationCommand::kProgrammingModeOn;
        QVERIFY(line.send(own));
        // Whole: a drive command inside the wait would have emptied the input before the wait read it.
        const StationReply reply = line.waitFor("]", std::nullopt);
        QCOMPARE(reply.end, ReplyEnd::Complete);
        QCOMPARE(reply.text, QByteArray("Ok\r]"));
    }
    const qint64 waitEnded = f.clock.monotonicMs();
    QCOMPARE(clickedAt, 500);
    QVERIFY(waitEnded >= 1000);
    const bool owesNoReply = clicked == u"write"_s || clicked == u"drive"_s || told;
    QCOMPARE(sent, owesNoReply);
    // Nothing went out inside the wait but the wait's own command.
    QList<QByteArray> expected;
    if (!own.isEmpty())
        expected << own;
    QCOMPARE(f.takeWrites(), expected);
    // The next command takes its turn after what was clicked.
    QVERIFY(line.send(StationCommand::kProgrammingModeOff));
    expected.clear();
    if (owesNoReply) {
        for (int i = 0; i < clicks; ++i)
            expected << clickedBytes;
    }
    expected << StationCommand::kProgrammingModeOff;
    QCOMPARE(f.takeWrites(), expected);
    if (told) {
        // ... each once the told command before it has had its answer.
        const auto &writes = f.station.writes();
        for (qsizetype i = writes.size() - clicks; i < writes.size(); ++i)
            QVERIFY2(writes.at(i).atMs > writes.at(i - 1).atMs + 1000, qPrintable(QString::number(i)));
    }
}

// Power off, power on and the reset clicked during a pause go out in that order, each at its turn, before
// the command that follows; with no command following, from the event loop once the line is free.
void TestStationLine::clicksInAWaitKeepTheirOrder()
{
    for (const bool commandFollows : {true, false}) {
        StationFixture f;
        CommandStationModel &model = f.station.model();
        model.power = true;
        model.specialOptions[663] = 1;
        const StationLine line;
        line.open(kDefault);
        const QList<QByteArray> clicks{QByteArray(1, StationCommand::kPowerOff), QByteArray(1, StationCommand::kPowerOn),
                                       StationCommand::kReset};
        for (qsizetype i = 0; i < clicks.size(); ++i)
            f.clock.scheduleAt(200 * (i + 1), [&clicks, i] { QVERIFY(StationLine().write(clicks.at(i))); });
        QVERIFY(line.pause(1000));
        QCOMPARE(queuedCommands(), 3);
        QVERIFY(f.takeWrites().isEmpty());
        QList<QByteArray> expected = clicks;
        if (commandFollows) {
            QVERIFY(line.send(StationCommand::kVersion));
            expected << StationCommand::kVersion;
        } else {
            QCoreApplication::processEvents();
        }
        QCOMPARE(f.takeWrites(), expected);
        QCOMPARE(queuedCommands(), 0);
        QVERIFY(!model.power);
        line.close();
    }
}

// A command that has begun its turn keeps its place: what is clicked while the queue ahead of it goes out
// (two panel commands clicked in a pause; the click comes while the first one's answer is waited out,
// before the second may go) comes after it, as clicked.
void TestStationLine::clickWhileTheQueueGoesOutComesAfterTheWaitingCommand()
{
    StationFixture f;
    f.station.model().switches.replyDelayMs = 1000;
    const StationLine line;
    line.open(kDefault);
    const QByteArray f1 = StationCommand::funktionen(u"3"_s, {true});
    const QByteArray f2 = StationCommand::funktionen(u"3"_s, {true, true});
    const QByteArray powerOff(1, StationCommand::kPowerOff);
    f.clock.scheduleAt(500, [&] { QVERIFY(StationLine().tell(f1, "]")); });
    f.clock.scheduleAt(600, [&] { QVERIFY(StationLine().tell(f2, "]")); });
    // The pause ends at 1001, "XF" goes then and is answered at 2001.
    f.clock.scheduleAt(1500, [&] { QVERIFY(StationLine().write(powerOff)); });
    QVERIFY(line.pause(1000));
    QVERIFY(line.send(StationCommand::kProgrammingModeOff));
    QCoreApplication::processEvents();
    QCOMPARE(f.takeWrites(), (QList<QByteArray>{f1, f2, StationCommand::kProgrammingModeOff, powerOff}));
    QCOMPARE(queuedCommands(), 0);
}

// A window that closes while clicked commands still wait for their turn sends them all before its port
// closes, in the order clicked: they owe no reply, and nobody would read one after the close.
void TestStationLine::closeWritesWhatIsQueued()
{
    StationFixture f;
    CommandStationModel &model = f.station.model();
    model.switches.replyDelayMs = 3000;
    bool abort = false;
    const StationLine line(&abort);
    line.open(kDefault);
    QVERIFY(line.ask(StationCommand::kVersion));
    f.clock.scheduleAt(400, [] { QVERIFY(StationLine().write(QByteArray(1, StationCommand::kPowerOff))); });
    f.clock.scheduleAt(500, [] { QVERIFY(StationLine().write(QByteArray(1, StationCommand::kPowerOn))); });
    f.clock.scheduleAt(700, [&] { abort = true; });
    QCOMPARE(line.readToEnd([](const QByteArray &reply) { return reply.contains(']'); }, "]").end,
             ReplyEnd::Aborted);
    line.close();
    QCOMPARE(f.takeWrites(), (QList<QByteArray>{StationCommand::kVersion, QByteArray(1, StationCommand::kPowerOff),
                                                QByteArray(1, StationCommand::kPowerOn)}));
    QVERIFY(model.power);
    QVERIFY(!f.station.portOpen());
    QCOMPARE(queuedCommands(), 0);
}

void TestStationLine::abortInThePassThatEndsAWait_data()
{
    QTest::addColumn<QString>("wait");
    QTest::addColumn<QString>("next");       // the command the transfer tries after the wait
    QTest::addColumn<bool>("resetClicked");  // the reset clicked in that pass as well (it ends a query)
    for (const char *wait : {"reply to its end", "reply wait", "CTS after a reset", "pause"}) {
        for (const char *next : {"send", "ask", "write", "drive", "tell"})
            QTest::addRow("%s, then %s", wait, next) << QString::fromLatin1(wait) << QString::fromLatin1(next) << false;
        QTest::addRow("%s, the reset clicked, then send", wait) << QString::fromLatin1(wait) << u"send"_s << true;
    }
}

// The abort (the window closing, "abbrechen", the reset that ends a query) comes in the same pass of the
// event loop as the end its wait was waiting for, so the wait may find its end before the flag. Nothing
// more of that transfer goes out all the same, whatever it tries next; a reset clicked in that pass goes
// out once the transfer has ended, alone; and the next transfer finds the line free at once.
void TestStationLine::abortInThePassThatEndsAWait()
{
    QFETCH(QString, wait);
    QFETCH(QString, next);
    QFETCH(bool, resetClicked);
    StationFixture f;
    CommandStationModel &model = f.station.model();
    model.switches.replyDelayMs = 1000;
    model.ctsLowAfterResetMs = 1000;
    model.specialOptions[663] = 1;
    bool abort = false;
    const StationLine line(&abort);
    line.open(kDefault);
    // A pause of a second ends on the first tick after it; the answers and CTS come at 1000 ms. Scheduled
    // before the wait's command, the abort comes first in that pass, the end right behind it.
    const qint64 endAt = wait == u"pause"_s ? 1001 : 1000;
    f.clock.scheduleAt(endAt, [&] {
        abort = true;
        if (resetClicked)
            QVERIFY(StationLine().write(StationCommand::kReset));
    });
    QList<QByteArray> own;
    if (wait == u"reply to its end"_s) {
        own << StationCommand::kBaudrate;
        const StationReply reply = askText(StationCommand::kBaudrate, &abort);
        QCOMPARE(reply.end, ReplyEnd::Aborted);
        QCOMPARE(reply.text, QByteArray("19200\r]"));
    } else if (wait == u"reply wait"_s) {
        own << StationCommand::kProgrammingModeOn;
        QVERIFY(line.send(StationCommand::kProgrammingModeOn));
        const StationReply reply = line.waitFor("]", std::nullopt);
        QCOMPARE(reply.end, ReplyEnd::Aborted);
        QCOMPARE(reply.text, QByteArray("Ok\r]"));
    } else if (wait == u"CTS after a reset"_s) {
        own << StationCommand::kReset;
        QVERIFY(line.write(StationCommand::kReset));
        static_cast<void>(line.waitForCts(kUnabortableWaitMs));
    } else {
        QVERIFY(!line.pause(1000));
    }
    QCOMPARE(f.clock.monotonicMs(), endAt);
    bool sent = true;
    if (next == u"send"_s)
        sent = line.send(StationCommand::kProgrammingModeOff);
    else if (next == u"ask"_s)
        sent = line.ask(StationCommand::sonderoption(10));
    else if (next == u"write"_s)
        sent = line.write(QByteArray(1, StationCommand::kPowerOff));
    else if (next == u"drive"_s)
        sent = line.drive(u"5"_s, u"3"_s);
    else
        sent = line.tell(StationCommand::funktionen(u"3"_s, {true}), "]");
    QVERIFY(!sent);
    QCOMPARE(f.takeWrites(), own);
    QCOMPARE(f.clock.monotonicMs(), endAt);
    // What was clicked goes from the event loop, now that the transfer has ended.
    QCoreApplication::processEvents();
    QCOMPARE(f.takeWrites(), resetClicked ? QList<QByteArray>{StationCommand::kReset} : QList<QByteArray>{});
    QCOMPARE(queuedCommands(), 0);
    // A reply that came whole is owed no more: the next transfer goes out at once.
    abort = false;
    QVERIFY(!StationLine::replyOwed());
    QVERIFY(line.send(StationCommand::kProgrammingModeOff));
    QCOMPARE(f.takeWrites(), QList<QByteArray>{StationCommand::kProgrammingModeOff});
    QCOMPARE(f.clock.monotonicMs(), endAt);
}

void TestStationLine::openInsideAndOutsideAWait_data()
{
    QTest::addColumn<bool>("masterControl"); // openForMasterControl, else open
    QTest::addColumn<bool>("inAWait");       // opened from an event handler inside another window's pause
    QTest::addColumn<bool>("portOpen");      // left open, at the IntelliBox's settings, by the window before
    for (const bool masterControl : {false, true}) {
        for (const bool inAWait : {false, true}) {
            for (const bool portOpen : {false, true})
                QTest::addRow("%s, %s, the port %s", masterControl ? "MasterControl" : "dialogue",
                              inAWait ? "inside a wait" : "outside any wait", portOpen ? "open" : "closed")
                    << masterControl << inAWait << portOpen;
        }
    }
}

// A window opening the port sets it up for its own station (a MasterControl after an IntelliBox: 57600
// baud and its handshake), whether the window before left it open or not. Only while another window's
// wait runs on the open port is it left exactly as that window set it up, for the reply that wait
// awaits; a closed port is no such port, and is opened with the new window's settings.
void TestStationLine::openInsideAndOutsideAWait()
{
    QFETCH(bool, masterControl);
    QFETCH(bool, inAWait);
    QFETCH(bool, portOpen);
    StationFixture f;
    SimulatedStation &port = f.station;
    if (portOpen)
        StationLine().open(kDefault);
    port.clearSteps();
    bool waiting = false;
    const auto openForTheNextWindow = [&] {
        waiting = lineWaiting();
        const StationLine line;
        if (masterControl)
            line.openForMasterControl(kMasterControl);
        else
            line.open(kMasterControl);
    };
    if (inAWait) {
        f.clock.scheduleAt(500, openForTheNextWindow);
        QVERIFY(StationLine().pause(1000));
    } else {
        openForTheNextWindow();
    }
    QCOMPARE(waiting, inAWait);
    QVERIFY(port.portOpen());
    if (inAWait && portOpen) {
        QCOMPARE(port.steps(), QStringList());
        QCOMPARE(port.settings(), kDefault.comSettings);
        QVERIFY(port.appliedSettings() == parseLineSettings(kDefault.comSettings));
        QCOMPARE(port.appliedHandshaking(), Handshaking::None);
        return;
    }
    QCOMPARE(port.settings(), kMasterControl.comSettings);
    QVERIFY(port.appliedSettings() == parseLineSettings(kMasterControl.comSettings));
    QCOMPARE(port.appliedHandshaking(), Handshaking::RtsCts);
}

void TestStationLine::clickBetweenTwoCommands_data()
{
    QTest::addColumn<bool>("inTransfer"); // the command is one of a window's transfer (TransferGate::run)
    QTest::addColumn<bool>("otherWindow"); // a second station window is open beside, its start control held
    QTest::addColumn<QString>("click");
    QTest::addColumn<QStringList>("sent"); // what goes out, the event loop's turn after the command included
    QTest::newRow("abort in a transfer") << true << false << u"abort"_s << QStringList{};
    QTest::newRow("abort in a transfer, another station window open") << true << true << u"abort"_s << QStringList{};
    // Clicked on the window's abort button as the window system brings a click: user input, not a posted call.
    QTest::newRow("abort button clicked in a transfer") << true << false << u"abort button"_s << QStringList{};
    QTest::newRow("power off in a transfer") << true << false << u"power off"_s << QStringList{u"PowerOff"_s, u"XPT0"_s};
    QTest::newRow("power off, no transfer running")
        << false << false << u"power off"_s << QStringList{u"XPT0"_s, u"PowerOff"_s};
    // The other window's start control is off while the check runs: its transfer would put its command
    // ahead of the waiting one, or between that one and its reply.
    QTest::newRow("another window's start in a transfer") << true << true << u"other start"_s << QStringList{u"XPT0"_s};
    // The other window goes and closes the port: the transfer ends there, without a write to a closed port.
    QTest::newRow("the port closed in a transfer") << true << true << u"port closed"_s << QStringList{};
}

// A click the user gave after the transfer's last reply still waits in the event queue when the next
// command asks for its turn, no wait of the line having run since. Inside a transfer it is taken before
// that command: an abort ends the transfer there (and the next transfer starts without it), a power byte
// goes first, as it was clicked first, another window's start control is held as in a wait, and a port
// closed meanwhile ends the transfer quietly. A command outside any transfer (a click's own command)
// leaves a click that came after it for after itself.
void TestStationLine::clickBetweenTwoCommands()
{
    QFETCH(bool, inTransfer);
    QFETCH(bool, otherWindow);
    QFETCH(QString, click);
    QFETCH(QStringList, sent);
    StationFixture f;
    QWidget window;
    bool abort = false;
    TransferGate gate(window, abort);
    auto *abortButton = new QPushButton(u"abbrechen"_s, &window);
    QObject::connect(abortButton, &QPushButton::clicked, &window, [&abort] { abort = true; });
    window.show();
    // Another station window with a start control whose transfer sends "XPT1".
    std::optional<QWidget> other;
    std::optional<TransferGate> otherGate;
    bool otherAbort = false;
    bool otherRan = false;
    QPushButton *otherStart = nullptr;
    if (otherWindow) {
        other.emplace();
        otherGate.emplace(*other, otherAbort);
        otherStart = new QPushButton(&*other);
        otherGate->holdWhileBusy(otherStart);
        QObject::connect(otherStart, &QPushButton::clicked, &*other, [&] {
            otherGate->run([&] {
                otherRan = true;
                static_cast<void>(StationLine(&otherAbort).send(StationCommand::kProgrammingModeOn));
            });
        });
        other->show();
    }
    const StationLine line(&abort);
    line.open(kDefault);
    QVERIFY(line.send(StationCommand::kProgrammingModeOn));
    QCOMPARE(line.waitFor("]", std::nullopt).end, ReplyEnd::Complete);
    f.station.model().clearLogs();
    bool otherStartEnabled = false;
    QString error;
    const auto nextCommand = [&] {
        if (click == u"abort button"_s) {
            queueWindowSystemClick(abortButton);
        } else {
            QMetaObject::invokeMethod(
                &window,
                [&] {
                    if (click == u"abort"_s) {
                        abort = true;
                    } else if (click == u"other start"_s) {
                        otherStartEnabled = otherStart->isEnabled();
                        otherStart->click();
                    } else if (click == u"port closed"_s) {
                        StationLine().close();
                    } else {
                        QVERIFY(StationLine().write(QByteArray(1, StationCommand::kPowerOff)));
                    }
                },
                Qt::QueuedConnection);
        }
        try {
            static_cast<void>(line.send(StationCommand::kProgrammingModeOff));
        } catch (const AppError &e) {
            error = QString::number(e.number()) + u' ' + e.description();
        }
    };
    if (inTransfer)
        QVERIFY(gate.run(nextCommand));
    else
        nextCommand();
    QCoreApplication::processEvents();
    QCOMPARE(error, QString());
    QStringList names;
    for (const CommandStationModel::Command &command : f.station.model().commands())
        names << command.name;
    QCOMPARE(names, sent);
    QCOMPARE(queuedCommands(), 0);
    QVERIFY(!otherStartEnabled);
    QVERIFY(!otherRan);
    if (otherStart)
        QVERIFY(otherStart->isEnabled());
    if (inTransfer && abort) {
        QVERIFY(gate.run([&] { QVERIFY(line.send(StationCommand::kProgrammingModeOff)); }));
        QCOMPARE(f.station.model().commands().size(), 1);
    }
    line.close();
}

void TestStationLine::gapBetweenThePiecesOfACommand_data()
{
    QTest::addColumn<QString>("inTheGap");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("piecesWritten");
    // The abort is taken after the last piece: a station left holding a drive byte would take the first
    // byte of whatever comes next as its address.
    QTest::newRow("aborted") << u"abort"_s << true << 2;
    // Another station window goes, and its close closes the port.
    QTest::newRow("the port closed") << u"close"_s << false << 1;
}

// A drive command in two pieces, 50 ms apart, and the window aborting or another window closing the port
// 25 ms in. A port closed under the gap leaves the rest no line to go to: the command reports it got none,
// as a command whose turn the close ended does, with no error of a write to a closed port, and nothing
// of it goes out later, at the port's next opening.
void TestStationLine::gapBetweenThePiecesOfACommand()
{
    QFETCH(QString, inTheGap);
    QFETCH(bool, sent);
    QFETCH(int, piecesWritten);
    StationFixture f;
    bool abort = false;
    const StationLine line(&abort);
    line.open(kDefault);
    f.clock.scheduleAt(25, [&] {
        if (inTheGap == u"abort"_s)
            abort = true;
        else
            StationLine().close();
    });
    const QList<QByteArray> pieces{QByteArray(1, '\0'), QByteArray(1, char(80))};
    std::optional<bool> result;
    QString error;
    try {
        result = line.sendInPieces(pieces, 50);
    } catch (const AppError &e) {
        error = QString::number(e.number()) + u' ' + e.description();
    }
    QCOMPARE(error, QString());
    QVERIFY(result.has_value());
    QCOMPARE(*result, sent);
    QCOMPARE(f.takeWrites(), pieces.mid(0, piecesWritten));
    QCOMPARE(f.station.portOpen(), sent);
    QCOMPARE(queuedCommands(), 0);
    abort = false;
    line.open(kDefault);
    QVERIFY(line.send(StationCommand::kVersion));
    QCOMPARE(f.takeWrites(), QList<QByteArray>{StationCommand::kVersion});
    line.close();
}

void TestStationLine::windowClosedWhileTheLineIsInUse_data()
{
    // What keeps the line in use when the window that opened the port closes.
    QTest::addColumn<QString>("use");
    // Another window that holds the port is open once the use has ended: the port stays open for it.
    QTest::addColumn<bool>("heldAfter");
    QTest::newRow("its own power byte's turn, a reply owed") << u"own turn"_s << false;
    QTest::newRow("its own power byte's turn, a second click queued in it") << u"own turn, queued"_s << false;
    QTest::newRow("its own power byte's turn, another window opened in it") << u"own turn, opened"_s << true;
    QTest::newRow("another window's command's turn, that window open") << u"other turn"_s << true;
    QTest::newRow("another window's transfer, in its reply wait") << u"transfer"_s << false;
    // The abort ended the wait; the transfer has not returned yet when the event loop runs (a message it
    // shows), the line waiting nowhere.
    QTest::newRow("another window's transfer, aborted, not yet returned") << u"aborted transfer"_s << false;
}

// The window that opened the port closes while the line is in use: the port stays open for that use, whose
// command goes out whole (a power byte at its turn, a transfer's command and its reply), and is closed
// once it has ended, unless a window that holds the port is open by then. Either way no window leaves the
// port open behind it, and the next window's first command gets its answer.
void TestStationLine::windowClosedWhileTheLineIsInUse()
{
    QFETCH(QString, use);
    QFETCH(bool, heldAfter);
    StationFixture f;
    CommandStationModel &model = f.station.model();
    QObject closing;
    QObject other;
    const StationLine line;
    line.openFor(closing, kDefault);
    if (use == u"other turn"_s)
        line.openFor(other, kDefault);
    const QByteArray powerOn(1, StationCommand::kPowerOn);
    const QByteArray powerOff(1, StationCommand::kPowerOff);
    std::optional<bool> openAfterTheClose;
    const auto closeWindow = [&] {
        line.closeFor(closing);
        if (use == u"own turn, opened"_s)
            line.openFor(other, kDefault);
        openAfterTheClose = f.station.portOpen();
    };
    QList<QByteArray> sent; // what the use itself put on the line, in order
    if (use.startsWith(u"own turn"_s) || use == u"other turn"_s) {
        // A query the station left unanswered: its reply is owed, and the power byte waits it out.
        model.switches.silent = true;
        QVERIFY(line.ask(StationCommand::kVersion));
        QCOMPARE(line.waitFor("]", 500).end, ReplyEnd::NoReply);
        f.takeWrites();
        f.clock.scheduleAt(f.clock.monotonicMs() + 1000, closeWindow);
        if (use == u"own turn, queued"_s)
            f.clock.scheduleAt(f.clock.monotonicMs() + 2000, [&] { QVERIFY(line.write(powerOff)); });
        QVERIFY(line.write(powerOn));
        sent << powerOn;
        if (use == u"own turn, queued"_s)
            sent << powerOff;
    } else {
        model.switches.replyDelayMs = 1000;
        QWidget window;
        bool abort = false;
        TransferGate gate(window, abort);
        QVERIFY(gate.run([&] {
            const StationLine transfer(&abort);
            QVERIFY(transfer.ask(StationCommand::kVersion));
            if (use == u"transfer"_s) {
                f.clock.scheduleAt(500, closeWindow);
                const StationReply reply = transfer.waitFor("]", std::nullopt);
                QCOMPARE(reply.end, ReplyEnd::Complete);
                QCOMPARE(reply.text, model.version + "\r]");
                return;
            }
            f.clock.scheduleAt(500, [&] { abort = true; });
            QCOMPARE(transfer.waitFor("]", std::nullopt).end, ReplyEnd::Aborted);
            QMetaObject::invokeMethod(&window, closeWindow, Qt::QueuedConnection);
            QCoreApplication::processEvents();
            QVERIFY(openAfterTheClose.has_value());
            QVERIFY(f.station.portOpen());
        }));
        sent << StationCommand::kVersion;
    }
    QCoreApplication::processEvents();
    QCOMPARE(f.takeWrites(), sent);
    QVERIFY(openAfterTheClose.has_value());
    QVERIFY(*openAfterTheClose);
    QCOMPARE(f.station.portOpen(), heldAfter);
    QCOMPARE(queuedCommands(), 0);
    if (heldAfter) {
        // The window that holds it sends without reopening, and its close closes the port.
        model.switches.silent = false;
        QVERIFY(line.send(StationCommand::kProgrammingModeOff));
        line.closeFor(other);
        QVERIFY(!f.station.portOpen());
    }
    // The next window's first command.
    model.switches.silent = false;
    model.switches.replyDelayMs = 0;
    QObject next;
    line.openFor(next, kDefault);
    QVERIFY(f.station.portOpen());
    QCOMPARE(askText(StationCommand::kVersion).end, ReplyEnd::Complete);
    line.closeFor(next);
    QVERIFY(!f.station.portOpen());
}

QTEST_MAIN(TestStationLine)
#include "tst_station_line.moc"
