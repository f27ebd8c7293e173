// The station line's one rule for replies, below any window: a reply given up is waited out to its end
// however that end is cut into reads, and the NUL a restarted IntelliBox sends is no part of a text reply.
#include "stations/station_commands.h"
#include "stations/station_line.h"
#include "support/station_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const ComParameter kDefault{u"COM1"_s, u"9600,N,8,1"_s, u"0"_s};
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
    void noCommandInsideAWait();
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
    for (const char *command : {"tell", "drive", "write", "send", "ask"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

// A command told to a slow station ("XL" from the driving panel) owes its reply: whatever command comes
// next, from any control, goes out once that reply has ended and the line is quiet.
void TestStationLine::commandWaitsForTheOwedReply()
{
    QFETCH(QString, command);
    StationFixture f;
    f.station.model().switches.replyDelayMs = 3000;
    const StationLine line;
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
    QVERIFY(sent);
    const auto &writes = f.station.writes();
    QCOMPARE(writes.size(), 2);
    QCOMPARE(f.station.model().replies().size(), 1);
    QCOMPARE(writes.at(1).atMs, f.station.model().replies().first().atMs + kQuietLineMs + 1);
}

// A command from an event handler that runs inside a wait of the line (a control clicked while a
// transfer waits) would come between that wait's command and its reply: it is not sent, and the wait
// gets its own reply.
void TestStationLine::noCommandInsideAWait()
{
    StationFixture f;
    f.station.model().switches.replyDelayMs = 1000;
    bool abort = false;
    const StationLine line(&abort);
    line.open(kDefault);
    QList<bool> sent;
    f.clock.scheduleAt(500, [&] {
        const StationLine other;
        sent << other.tell(StationCommand::absoluteDirection(u"3"_s, true), "]") << other.drive(u"5"_s, u"3"_s)
             << other.write(StationCommand::kReset) << other.send(StationCommand::kProgrammingModeOff)
             << other.ask(StationCommand::kProgrammingModeOff);
    });
    QVERIFY(line.ask(StationCommand::programmingTrackRead(8)));
    const StationReply reply = line.waitFor("]", std::nullopt);
    QCOMPARE(sent, QList<bool>(5, false));
    QCOMPARE(reply.end, ReplyEnd::Complete);
    QCOMPARE(reply.text, QByteArray("97 Ok\r]"));
    QCOMPARE(f.station.writes().size(), 1);
    QVERIFY(!StationLine::replyOwed());
}

QTEST_MAIN(TestStationLine)
#include "tst_station_line.moc"
