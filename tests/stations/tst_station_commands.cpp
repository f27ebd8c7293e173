/*
 * Tests the command layer above the serial link. It covers the byte strings StationCommand builds,
 * the parsing of special-option and programming-track replies, and the waits in askText,
 * askSpecialOption, subPause and awaitCts. It also covers Programmiergleis, StationLine and the
 * address checks. StationFixture supplies a simulated station and a virtual clock, so each wait is
 * checked to the exact virtual millisecond and each write can be taken out with takeWrites.
 * Refusals thrown as DeviceRefusal are turned into their description by refusalOf and compared
 * with the Refusal texts.
 */
#include "stations/programming_track.h"
#include "stations/serial_link.h"
#include "stations/station_commands.h"
#include "stations/station_line.h"
#include "platform/error.h"
#include "support/error_number.h"
#include "support/station_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The port every test opens: COM1 at 9600 baud, eight data bits, no parity, one stop bit,
// handshake "0".
const ComParameter kDefault{u"COM1"_s, u"9600,N,8,1"_s, u"0"_s};

// Returns the description of a DeviceRefusal thrown by the action, or an empty string when none is
// thrown; any other exception passes through.
QString refusalOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DeviceRefusal &refusal) {
        return refusal.description();
    }
    return {};
}

} // namespace

class TestStationCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encoding_data();
    void encoding();
    void specialOptionReply_data();
    void specialOptionReply();
    void readToTheEnd_data();
    void readToTheEnd();
    void readToTheEndGivesUpOrAborts();
    void pauseAndCtsWaitEndOnAbort();
    void programmingTrackExchange();
    void programmingTrackRefusesBeforeSending_data();
    void programmingTrackRefusesBeforeSending();
    void programmingTrackSendsTheLastValidValues_data();
    void programmingTrackSendsTheLastValidValues();
    void replyValue_data();
    void replyValue();
    void driveCommandDuringWaitLosesNoReply();
    void addressChecks_data();
    void addressChecks();
};

void TestStationCommands::encoding_data()
{
    using namespace StationCommand;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("read") << programmingTrackRead(7) << QByteArray("XPTRD7\r");
    QTest::newRow("list read, with the blank") << programmingTrackRead(29, true) << QByteArray("XPTRD 29\r");
    // The value text goes out exactly as given, leading zeros and all.
    QTest::newRow("write, value as given") << programmingTrackWrite(1, u"003"_s) << QByteArray("XPTWD1, 003\r");
    // An empty list gives all eight function fields as 0, each followed by a comma.
    QTest::newRow("functions all off")
        << funktionen(u"3"_s, {}) << QByteArray("XF 3, 0,0,0,0,0,0,0,0,\r");
    QTest::newRow("F1 and F4") << funktionen(u"3"_s, {true, false, false, true, false, false, false, false})
                               << QByteArray("XF 3, 1,0,0,1,0,0,0,0,\r");
    QTest::newRow("forwards") << absoluteDirection(u"3"_s, true) << QByteArray("XL 3, 0, 1, 1, 0, 0, 0, 0\r");
    QTest::newRow("backwards") << absoluteDirection(u"3"_s, false) << QByteArray("XL 3, 0, 1, 0, 0, 0, 0, 0\r");
    QTest::newRow("special option 2") << sonderoption(2) << QByteArray("\x58\xA4\x02\x00", 4);
    // 0x97 is 151 and 0x02 the high byte: 151 + 2 × 256 = 663.
    QTest::newRow("special option 663, low byte first") << sonderoption(663) << QByteArray("\x58\xA4\x97\x02", 4);
    // 14 plus the function bit gives 0x1E, which is 30, so kFunctionBit is 16; the direction
    // change plus the bit gives 0x1F, so kDirectionChange is 15.
    QTest::newRow("step 14 with function") << fahrbefehl(14 + kFunctionBit, 3) << QByteArray("\x1E\x03", 2);
    QTest::newRow("direction change with function")
        << fahrbefehl(kDirectionChange + kFunctionBit, 3) << QByteArray("\x1F\x03", 2);
    // kPowerOn is a single byte, so it is wrapped in a one-byte array before kPowerOff is
    // appended.
    QTest::newRow("power on, power off") << QByteArray(1, kPowerOn) + kPowerOff << QByteArray("\x60\x61", 2);
    QTest::newRow("programming mode, reset")
        << kProgrammingModeOn + kProgrammingModeOff + kReset << QByteArray("XPT1\rXPT0\rX@@\r");
    QTest::newRow("version, status, baud") << kVersion + kStatus + kBaudrate << QByteArray("XV\rXY\rXB\r");
}

void TestStationCommands::encoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(bytes, expected);
}

void TestStationCommands::specialOptionReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    // An empty reply counts as a valid 0.
    QTest::newRow("silence is 0") << QByteArray() << true << 0;
    QTest::newRow("status 0, value") << QByteArray("\x00\x53", 2) << true << 83;
    QTest::newRow("status 0 alone") << QByteArray(1, '\0') << true << 0;
    // After the status byte, only one value byte is read; anything after it is ignored.
    QTest::newRow("extra bytes ignored") << QByteArray("\x00\x05\x09", 3) << true << 5;
    // The value byte is taken unsigned: 0xFF gives 255, not -1.
    QTest::newRow("high value") << QByteArray("\x00\xFF", 2) << true << 255;
    // A status byte other than 0 makes the reply invalid, with value 0.
    QTest::newRow("refused") << QByteArray("\x02", 1) << false << 0;
}

void TestStationCommands::specialOptionReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, valid);
    QFETCH(int, value);
    const SonderoptionValue decoded = parseSonderoption(reply);
    QCOMPARE(decoded.valid, valid);
    QCOMPARE(decoded.value, value);
}

void TestStationCommands::readToTheEnd_data()
{
    QTest::addColumn<int>("option"); // 0: the text command "XB"
    // delay, pieces and interval go into the station's switches; endsAt is the virtual time at
    // which the call must have returned, with the clock starting at 0.
    QTest::addColumn<qint64>("delay");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<qint64>("interval");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<qint64>("endsAt");

    QTest::newRow("text at once") << 0 << qint64(0) << 1 << qint64(0) << QByteArray("19200\r]") << qint64(0);
    QTest::newRow("text later than a second") << 0 << qint64(1500) << 1 << qint64(0) << QByteArray("19200\r]")
                                             << qint64(1500);
    // The first piece at 200 ms and three more 600 ms apart: 200 + 3 × 600 = 2000.
    QTest::newRow("text in four pieces") << 0 << qint64(200) << 4 << qint64(600) << QByteArray("19200\r]")
                                        << qint64(2000);
    // 9900 ms is still inside the ten-second wait.
    QTest::newRow("text at the last moment") << 0 << qint64(9900) << 1 << qint64(0) << QByteArray("19200\r]")
                                            << qint64(9900);
    QTest::newRow("option later than a second") << 663 << qint64(1200) << 1 << qint64(0)
                                                << QByteArray("\0\1", 2) << qint64(1200);
    // The status 0 alone is no whole reply: its value follows.
    QTest::newRow("option, value after the status") << 663 << qint64(0) << 2 << qint64(1500)
                                                   << QByteArray("\0\1", 2) << qint64(1500);
    // Option 12 gets status 4 in the test itself; a status other than 0 is a whole reply with no
    // value after it.
    QTest::newRow("option refused: the status alone") << 12 << qint64(300) << 1 << qint64(0)
                                                      << QByteArray("\4") << qint64(300);
}

void TestStationCommands::readToTheEnd()
{
    QFETCH(int, option);
    QFETCH(qint64, delay);
    QFETCH(int, pieces);
    QFETCH(qint64, interval);
    QFETCH(QByteArray, reply);
    QFETCH(qint64, endsAt);
    StationFixture f;
    openV24(kDefault);
    // Read only by the refused-option row; the other rows do not ask for option 12.
    f.station.model().specialOptionStatus[12] = 4;
    f.station.model().switches.replyDelayMs = delay;
    f.station.model().switches.pieces = pieces;
    f.station.model().switches.pieceIntervalMs = interval;
    // What an earlier command left in the buffer is no part of the reply.
    f.station.inject("stale]");
    // Never set, so only a complete reply or the timeout can end the wait.
    const bool abort = false;
    const StationReply received = option ? askSpecialOption(option, &abort) : askText(StationCommand::kBaudrate, &abort);
    QCOMPARE(received.end, ReplyEnd::Complete);
    QCOMPARE(received.text, reply);
    // No virtual time passes beyond the moment the reply completes.
    QCOMPARE(f.clock.monotonicMs(), endsAt);
    // Only the asked command went out, once.
    QCOMPARE(f.takeWrites(), QList<QByteArray>{option ? StationCommand::sonderoption(option) : StationCommand::kBaudrate});
}

void TestStationCommands::readToTheEndGivesUpOrAborts()
{
    StationFixture f;
    openV24(kDefault);
    CommandStationModel &model = f.station.model();
    bool abort = false;

    // Silence, and a reply that never reaches its prompt: no answer after the ten seconds, also for a
    // wait the user could abort.
    model.switches.silent = true;
    // askText with an abort flag that is never set still gives up after kUnabortableWaitMs plus
    // one millisecond.
    StationReply received = askText(StationCommand::kVersion, &abort);
    QCOMPARE(received.end, ReplyEnd::NoReply);
    QCOMPARE(f.clock.monotonicMs(), kUnabortableWaitMs + 1);
    qint64 start = f.clock.monotonicMs();
    // askSpecialOption is called here without an abort flag.
    QCOMPARE(askSpecialOption(663).end, ReplyEnd::NoReply);
    // The text reply given up before is owed up to its prompt: its ten seconds, the quiet line, then the
    // option's own wait.
    QCOMPARE(f.clock.monotonicMs() - start, 2 * (kUnabortableWaitMs + 1) + kQuietLineMs + 1);
    model.switches.silent = false;
    // A text without the prompt, so the reply never counts as complete.
    model.switches.wrongReply = "IntelliBox";
    start = f.clock.monotonicMs();
    received = askText(StationCommand::kVersion, &abort);
    QCOMPARE(received.end, ReplyEnd::NoReply);
    // The option's reply given up before it began is owed: its first byte is awaited (it never comes),
    // the line waited quiet, then the version's own wait.
    QCOMPARE(f.clock.monotonicMs() - start, 2 * (kUnabortableWaitMs + 1) + kQuietLineMs + 1);

    // The abort ends the wait at once.
    model.switches.wrongReply.reset();
    // With the wrong reply cleared, the real one is due only at 5000 ms.
    model.switches.replyDelayMs = 5000;
    start = f.clock.monotonicMs();
    f.clock.scheduleAt(start + 400, [&] { abort = true; });
    QCOMPARE(askText(StationCommand::kVersion, &abort).end, ReplyEnd::Aborted);
    // Returns Aborted at the very millisecond the flag was set, 400 ms in.
    QCOMPARE(f.clock.monotonicMs() - start, 400);
}

void TestStationCommands::pauseAndCtsWaitEndOnAbort()
{
    StationFixture f;
    openV24(kDefault);
    bool abort = false;
    // The flag is set at virtual time 300 ms, inside the first 1000 ms pause.
    f.clock.scheduleAt(300, [&] { abort = true; });
    // subPause gives false when the abort ends it early, and the clock stops at the moment of the
    // abort.
    QVERIFY(!subPause(1000, &abort));
    QCOMPARE(f.clock.monotonicMs(), 300);
    // With the flag already set, the pause ends at once and no time passes.
    QVERIFY(!subPause(1000, &abort));
    QCOMPARE(f.clock.monotonicMs(), 300);

    abort = false;
    // With the flag cleared, a short pause runs to its end and gives true.
    QVERIFY(subPause(50, &abort));
    // After the reset the station keeps CTS low, so only the abort scheduled 2000 ms on can end
    // awaitCts.
    f.station.model().switches.ctsNeverRises = true;
    f.station.output("X@@\r");
    f.clock.scheduleAt(f.clock.monotonicMs() + 2000, [&] { abort = true; });
    const qint64 start = f.clock.monotonicMs();
    QVERIFY(!awaitCts(kUnabortableWaitMs, &abort));
    QVERIFY(f.clock.monotonicMs() - start >= 2000);
    // The wait notices the abort within 20 ms.
    QVERIFY(f.clock.monotonicMs() - start < 2020);
    // awaitCts leaves no timer behind on the clock.
    QCOMPARE(f.clock.pendingTimers(), 0);
}

void TestStationCommands::programmingTrackExchange()
{
    StationFixture f;
    openV24(kDefault);
    bool abort = false;
    // The track is given the abort flag and keeps watching it, so setting abort later ends its
    // waits.
    Programmiergleis track(abort);

    f.station.inject("stale]");
    // The stale prompt is discarded, and read gives the reply without its closing "]".
    Programmiergleis::TrackReply received = track.read(29);
    QVERIFY(!received.aborted);
    QCOMPARE(received.text, u"6 Ok\r"_s);
    // value takes the leading number of the reply text.
    QCOMPARE(Programmiergleis::value(received.text), 6);

    f.station.model().switches.pieces = 3;
    f.station.model().switches.pieceIntervalMs = 100;
    // A reply in three pieces 100 ms apart is still returned whole.
    received = track.write(3, u"012"_s);
    QCOMPARE(received.text, u"Ok\r"_s);
    QCOMPARE(f.station.model().cvs.value(3), 12);
    // finish sends XPT0; each command went out exactly once and in order.
    track.finish();
    QCOMPARE(f.takeWrites(), (QList<QByteArray>{"XPTRD29\r", "XPTWD3, 012\r", "XPT0\r"}));

    // A bare prompt ends the wait at once.
    f.station.model().switches = {};
    f.station.model().switches.wrongReply = "]";
    const qint64 start = f.clock.monotonicMs();
    QCOMPARE(track.read(1).text, QString());
    QCOMPARE(f.clock.monotonicMs(), start);

    // A silent station: only the abort ends the wait.
    f.station.model().switches.silent = true;
    f.clock.scheduleAt(f.clock.monotonicMs() + 5000, [&] { abort = true; });
    // The list form, read(1, true), goes out as "XPTRD 1".
    received = track.read(1, true);
    QVERIFY(received.aborted);
    QCOMPARE(f.takeWrites(), (QList<QByteArray>{"XPTRD1\r", "XPTRD 1\r"}));

    // The abort holds for the rest of the transfer: no command clears it, so neither the list's next row
    // nor its closing "XPT0" goes out.
    f.station.model().switches = {};
    QVERIFY(track.read(2, true).aborted);
    QVERIFY(track.write(2, u"5"_s).aborted);
    QVERIFY(!track.finish());
    QVERIFY(abort);
    QVERIFY(f.takeWrites().isEmpty());
}

void TestStationCommands::programmingTrackRefusesBeforeSending_data()
{
    QTest::addColumn<qint64>("cv");
    QTest::addColumn<QString>("value"); // empty: a read
    QTest::addColumn<QString>("refusal");
    // CVs 0 and 1025 are refused while 1024 and 1 are sent, so the accepted range is 1 to 1024,
    // for reads and writes alike.
    QTest::newRow("CV 0") << qint64(0) << QString() << Refusal::kCvNumber;
    QTest::newRow("CV 1025") << qint64(1025) << QString() << Refusal::kCvNumber;
    QTest::newRow("CV 40000 written") << qint64(40000) << u"3"_s << Refusal::kCvNumber;
    // Values must be digits only and at most 255; a value that is only a blank is empty after
    // trimming and is refused as well.
    QTest::newRow("value 256") << qint64(1) << u"256"_s << Refusal::kValue;
    QTest::newRow("value not a number") << qint64(1) << u"1a"_s << Refusal::kValue;
    QTest::newRow("value negative") << qint64(1) << u"-1"_s << Refusal::kValue;
    QTest::newRow("empty value") << qint64(1) << u" "_s << Refusal::kValue;
}

void TestStationCommands::programmingTrackRefusesBeforeSending()
{
    QFETCH(qint64, cv);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    StationFixture f;
    openV24(kDefault);
    bool abort = false;
    Programmiergleis track(abort);
    QCOMPARE(refusalOf([&] { value.isEmpty() ? track.read(cv) : track.write(cv, value); }), refusal);
    // Nothing reaches the station when a refusal is raised, so the check comes before the write.
    QVERIFY(f.station.writes().isEmpty());
}

void TestStationCommands::programmingTrackSendsTheLastValidValues_data()
{
    QTest::addColumn<qint64>("cv");
    QTest::addColumn<QString>("value"); // empty: a read
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("CV 1024 read") << qint64(1024) << QString() << QByteArray("XPTRD1024\r");
    QTest::newRow("CV 1 read") << qint64(1) << QString() << QByteArray("XPTRD1\r");
    QTest::newRow("CV 1024, value 255") << qint64(1024) << u"255"_s << QByteArray("XPTWD1024, 255\r");
    QTest::newRow("value 0") << qint64(3) << u"0"_s << QByteArray("XPTWD3, 0\r");
    QTest::newRow("blanks around the value dropped") << qint64(3) << u" 12 "_s << QByteArray("XPTWD3, 12\r");
}

// The highest CV and value go out as they are, and a value typed with blanks goes out without them.
void TestStationCommands::programmingTrackSendsTheLastValidValues()
{
    QFETCH(qint64, cv);
    QFETCH(QString, value);
    QFETCH(QByteArray, sent);
    StationFixture f;
    openV24(kDefault);
    bool abort = false;
    Programmiergleis track(abort);
    QCOMPARE(refusalOf([&] { value.isEmpty() ? track.read(cv) : track.write(cv, value); }), QString());
    QCOMPARE(f.takeWrites(), QList<QByteArray>{sent});
}

void TestStationCommands::replyValue_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("value");      // -1: refused as no value
    // The value is the leading number, up to 255, followed by more text.
    QTest::newRow("value and text") << u"47 Ok\r"_s << 47;
    QTest::newRow("an error reply") << u"Error: no ACK\r"_s << -1;
    // A blank before the number, a number above 255 and a reply of one word are all refused as no
    // value.
    QTest::newRow("blank first") << u" 5"_s << -1;
    QTest::newRow("above 255") << u"300 Ok"_s << -1;
    QTest::newRow("one word") << u"Ok\r"_s << -1;
    QTest::newRow("one word, no line end") << u"Fehler"_s << -1;
}

void TestStationCommands::replyValue()
{
    QFETCH(QString, reply);
    QFETCH(int, value);
    if (value < 0)
        QCOMPARE(refusalOf([&] { Programmiergleis::value(reply); }), Refusal::kReply);
    else
        QCOMPARE(Programmiergleis::value(reply), value);
}

void TestStationCommands::driveCommandDuringWaitLosesNoReply()
{
    StationFixture f;
    openV24(kDefault);
    bool abort = false;
    Programmiergleis track(abort);
    // A STOP from the driving panel falls due in the same pass as the reply, just after it arrived: it
    // would empty the input before the wait looks at it. Inside the wait it is queued for its turn, after
    // the reply. (The STOP is planned once the read is on its way, so that it runs after the reply.)
    f.station.model().switches.replyDelayMs = 500;
    bool sent = false;
    // Set off at 0, after the read has gone out; the drive command falls due at 500 ms, the
    // reply's due time.
    f.clock.scheduleAt(0, [&] {
        f.clock.scheduleAt(500, [&] { sent = StationLine().drive(u"0"_s, u"3"_s); });
    });
    const Programmiergleis::TrackReply received = track.read(29);
    // drive gives true, though its bytes go out only after the read.
    QVERIFY(sent);
    QVERIFY(!received.aborted);
    QCOMPARE(received.text, u"6 Ok\r"_s);
    // The read ends at 500 ms, when its reply arrived.
    QCOMPARE(f.clock.monotonicMs(), 500);
    QCOMPARE(f.takeWrites(), QList<QByteArray>{"XPTRD29\r"});
    // The queued drive command runs here, and its bytes 0, 3 are the only write since.
    QCoreApplication::processEvents();
    QCOMPARE(f.takeWrites(), QList<QByteArray>{QByteArray("\0\3", 2)});
}

void TestStationCommands::addressChecks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("address");   // -1: refused
    QTest::addColumn<QString>("asText"); // empty: refused as the address of a text command
    QTest::newRow("3") << u"3"_s << 3 << u"3"_s;
    // checkAddress gives the number; checkAddressText gives the text with leading zeros kept and
    // blanks trimmed.
    QTest::newRow("leading zeros") << u"007"_s << 7 << u"007"_s;
    QTest::newRow("255") << u"255"_s << 255 << u"255"_s;
    QTest::newRow("blanks around, sent without them") << u" 12 "_s << 12 << u"12"_s;
    QTest::newRow("256") << u"256"_s << -1 << QString();
    // An empty text gives address 0 from checkAddress but is refused as a text address.
    QTest::newRow("empty") << QString() << 0 << QString();
    // checkAddress reads the 3 before the comma; checkAddressText refuses the comma.
    QTest::newRow("comma inside") << u"3,1"_s << 3 << QString();
    QTest::newRow("negative") << u"-1"_s << -1 << QString();
}

void TestStationCommands::addressChecks()
{
    QFETCH(QString, text);
    QFETCH(int, address);
    QFETCH(QString, asText);
    if (address < 0)
        QCOMPARE(refusalOf([&] { checkAddress(text); }), Refusal::kAddress);
    else
        QCOMPARE(checkAddress(text), address);
    // checkAddressText is run for every row, whether or not checkAddress accepted it.
    if (asText.isEmpty())
        QCOMPARE(refusalOf([&] { checkAddressText(text); }), Refusal::kAddress);
    else
        QCOMPARE(checkAddressText(text), asText);
}

QTEST_MAIN(TestStationCommands)
#include "tst_station_commands.moc"
