/*
 * Tests the serial-link layer against a simulated command station. It covers reading the
 * configured COM port and handshake, the order of property steps when a port is opened for a
 * dialogue or for a MasterControl transfer, and the error numbers and messages of a failed open.
 * It also covers the two-byte drive command with its rounding and range rules, the bit-pattern
 * helper, pauses, reply waits and the CTS wait. Nearly every test builds a Fixture, so waits
 * advance a virtual clock and their end times can be compared to the millisecond. The last test
 * runs on the real clock to show that waits sleep instead of spinning.
 */
#include "app/errors.h"
#include "stations/serial_link.h"
#include "platform/error.h"
#include "platform/virtual_clock.h"
#include "support/error_number.h"
#include "support/simulated_station.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <ctime>

using namespace Qt::StringLiterals;
using Type = CommandStationModel::Type;

namespace {

// Installs a simulated station as V24 and virtual time for the length of one test.
struct Fixture
{
    explicit Fixture(Type type = Type::IntelliBox) : station(type)
    {
        // Installed in the body, after every member exists, so the clock is complete before
        // anything can read it as the application clock.
        setAppClock(&clock);
    }
    ~Fixture()
    {
        // Replies still pending are cancelled while the virtual clock is still installed. The
        // clock is then unset, because the clock member is destroyed right after this body and a
        // pointer left behind would dangle.
        station.model().cancelPendingReplies();
        setAppClock(nullptr);
    }
    // Members are built in declaration order: clock, station, then installation. The installation
    // takes the station, so moving it above the station would hand it an object not yet
    // constructed.
    VirtualClock clock;
    SimulatedStation station;
    V24Installation installation{station};
};

// The parameter set most tests open with: port 1, 9600 baud 8N1, and handshake text "0", which
// gives mode 0.
const ComParameter kDefault{u"COM1"_s, u"9600,N,8,1"_s, u"0"_s};

} // namespace

class TestSerialLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void configuredNumbers_data();
    void configuredNumbers();
    void openV24Order_data();
    void openV24Order();
    void openV24OnOpenPortAppliesAtOnce();
    void masterControlOrderAndRtsOutlastsDialogue();
    void openFailures_data();
    void openFailures();
    void closeV24ClosesOnlyOpenPort();
    void fahrbefehl_data();
    void fahrbefehl();
    void fahrbefehlDiscardsWaitingInputOnly();
    void fahrbefehlRefusesBadAddress_data();
    void fahrbefehlRefusesBadAddress();
    void fahrbefehlNeedsOpenPort();
    void bitmuster_data();
    void bitmuster();
    void bitmusterOfEmptyTextFails();
    void pauseRunsEventsAndEndsAfterTime();
    void replyWait_data();
    void replyWait();
    void replyWaitAbortWinsOverEndText();
    void replyWaitAbortedBeforeItBegins();
    void ctsWait();
    void waitsDoNotSpinOnRealTime();
};

// A negative port column means the call must fail with that error number. "COMCOM4" gives 4, so
// every "COM" is taken out; "com1" keeps its lower-case letters and fails with 13. The handshake
// mode is the leading number, 0 when there is none; "9" still gives 9 here, although an open with
// handshake "4" fails with 380.
void TestSerialLink::configuredNumbers_data()
{
    QTest::addColumn<QString>("comPort");
    QTest::addColumn<int>("port"); // or the error number, negated
    QTest::addColumn<QString>("handshake");
    QTest::addColumn<int>("mode");
    QTest::newRow("COM1, 0 kein") << u"COM1"_s << 1 << u"0 kein"_s << 0;
    QTest::newRow("COM2, 1 xOn/xOff") << u"COM2"_s << 2 << u"1 xOn/xOff"_s << 1;
    QTest::newRow("blank after COM, 2 RTS") << u"COM 3"_s << 3 << u"2 RTS"_s << 2;
    QTest::newRow("COM removed everywhere, 3 RTS/xOnOff") << u"COMCOM4"_s << 4 << u"3 RTS/xOnOff"_s << 3;
    QTest::newRow("empty handshake") << u"COM10"_s << 10 << QString() << 0;
    QTest::newRow("COM alone") << u"COM"_s << -13 << u"2"_s << 2;
    QTest::newRow("lower case is not taken out") << u"com1"_s << -13 << u"x"_s << 0;
    QTest::newRow("beyond 16 bits") << u"COM40000"_s << -6 << u"9"_s << 9;
}

void TestSerialLink::configuredNumbers()
{
    QFETCH(QString, comPort);
    QFETCH(int, port);
    QFETCH(QString, handshake);
    QFETCH(int, mode);
    // For the row "COM alone", port is -13, so errorNumberOf runs the call and the thrown number
    // must be 13.
    if (port > 0)
        QCOMPARE(int(comPortNumber(comPort)), port);
    else
        QCOMPARE(errorNumberOf([&] { comPortNumber(comPort); }), -port);
    QCOMPARE(handshakeMode(handshake), mode);
}

void TestSerialLink::openV24Order_data()
{
    QTest::addColumn<QString>("comPort");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("handshake");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("mode");
    // In every row the port opens last, after CommPort, Handshaking, RTSEnable and Settings. The
    // settings text goes through as given, lower-case "n" included.
    QTest::newRow("COM1, RTS handshake")
        << u"COM1"_s << u"9600,N,8,1"_s << u"2 RTS"_s
        << QStringList{u"CommPort=1"_s, u"Handshaking=2"_s, u"RTSEnable=True"_s, u"Settings=9600,N,8,1"_s,
                       u"PortOpen=True"_s}
        << 2;
    QTest::newRow("COM2, digit alone")
        << u"COM2"_s << u"19200,n,8,1"_s << u"0"_s
        << QStringList{u"CommPort=2"_s, u"Handshaking=0"_s, u"RTSEnable=True"_s, u"Settings=19200,n,8,1"_s,
                       u"PortOpen=True"_s}
        << 0;
    QTest::newRow("COM12, both handshakes")
        << u"COM12"_s << u"2400,E,7,2"_s << u"3 RTS/xOnOff"_s
        << QStringList{u"CommPort=12"_s, u"Handshaking=3"_s, u"RTSEnable=True"_s, u"Settings=2400,E,7,2"_s,
                       u"PortOpen=True"_s}
        << 3;
}

void TestSerialLink::openV24Order()
{
    QFETCH(QString, comPort);
    QFETCH(QString, settings);
    QFETCH(QString, handshake);
    QFETCH(QStringList, steps);
    QFETCH(int, mode);
    Fixture f;
    openV24({comPort, settings, handshake});
    QCOMPARE(f.station.steps(), steps);
    QVERIFY(f.station.portOpen());
    QCOMPARE(f.station.appliedHandshaking(), mode);
    QVERIFY(f.station.rtsLine());
    // The device must hold exactly what parseLineSettings makes of the same text, so both sides
    // read the settings one way.
    QCOMPARE(f.station.appliedSettings(), parseLineSettings(settings));
}

// openV24 on a port already open repeats the four property steps but writes no PortOpen step, and
// the open count stays at 1.
void TestSerialLink::openV24OnOpenPortAppliesAtOnce()
{
    Fixture f;
    openV24(kDefault);
    f.station.clearSteps();
    openV24({u"COM1"_s, u"4800,O,7,2"_s, u"1 xOn/xOff"_s});
    // No second open; the new values reach the device as they are set.
    QCOMPARE(f.station.steps(), (QStringList{u"CommPort=1"_s, u"Handshaking=1"_s, u"RTSEnable=True"_s,
                                             u"Settings=4800,O,7,2"_s}));
    QCOMPARE(f.station.openCount(), 1);
    QCOMPARE(f.station.appliedHandshaking(), 1);
    QCOMPARE(f.station.appliedSettings(), (LineSettings{4800, 'O', 7, 20}));
}

// The MasterControl open writes RTSEnable=False first and sets Settings only after PortOpen=True,
// the reverse of the dialogue order, and RTS stays low.
void TestSerialLink::masterControlOrderAndRtsOutlastsDialogue()
{
    Fixture f(Type::MasterControl);
    f.station.setRTSEnable(false);
    openV24MasterControl({u"COM3"_s, u"9600,N,8,2"_s, u"2 RTS"_s});
    QCOMPARE(f.station.steps(), (QStringList{u"RTSEnable=False"_s, u"CommPort=3"_s, u"Handshaking=2"_s,
                                             u"PortOpen=True"_s, u"Settings=9600,N,8,2"_s}));
    QVERIFY(!f.station.rtsLine());
    QCOMPARE(f.station.appliedSettings(), (LineSettings{9600, 'N', 8, 20}));
    closeV24();

    // After a dialogue that set RTS, the transfer finds it still set.
    openV24(kDefault);
    closeV24();
    f.station.clearSteps();
    openV24MasterControl(kDefault);
    // The steps are joined with blanks so that a single search finds RTSEnable in any of them.
    QVERIFY(!f.station.steps().join(u' ').contains(u"RTSEnable"_s));
    QVERIFY(f.station.rtsEnable());
    QVERIFY(f.station.rtsLine());
}

// Rows with failure 0 inject no device failure; the open must fail on the parameters alone (13 for
// the port text, 380 for parity, field count or handshake). An empty message column leaves the
// message unchecked.
void TestSerialLink::openFailures_data()
{
    QTest::addColumn<ComParameter>("parameter");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");
    // The expected texts are compared in full, trailing blanks included.
    QTest::newRow("missing port") << kDefault << 8002 << 8002
                                  << u"Fehler 8002:  Der angegebene Anschluß (COM-Port ?) existiert nicht !    "_s;
    QTest::newRow("busy port") << kDefault << 8005 << 8005
                               << u"Fehler 8005:  Der Anschluß wird bereits von einer anderen Anwendung benutzt !   "_s;
    QTest::newRow("port text without number") << ComParameter{u"LPT1"_s, u"9600,N,8,1"_s, u"0"_s} << 0 << 13
                                              << QString();
    QTest::newRow("lower-case com") << ComParameter{u"com1"_s, u"9600,N,8,1"_s, u"0"_s} << 0 << 13 << QString();
    QTest::newRow("bad parity") << ComParameter{u"COM1"_s, u"9600,X,8,1"_s, u"0"_s} << 0 << 380 << QString();
    QTest::newRow("three fields") << ComParameter{u"COM1"_s, u"9600,N,8"_s, u"0"_s} << 0 << 380 << QString();
    QTest::newRow("handshake 4") << ComParameter{u"COM1"_s, u"9600,N,8,1"_s, u"4"_s} << 0 << 380 << QString();
}

void TestSerialLink::openFailures()
{
    QFETCH(ComParameter, parameter);
    QFETCH(int, failure);
    QFETCH(int, number);
    QFETCH(QString, message);
    Fixture f;
    f.station.setOpenFailure(failure);
    try {
        openV24(parameter);
        // Reached only if openV24 returned normally; a thrown AppError jumps past it to the catch.
        QFAIL("the open did not fail");
    } catch (const AppError &e) {
        QCOMPARE(e.number(), number);
        if (!message.isEmpty())
            QCOMPARE(zentraleFehlermeldung(e.number(), e.description()), message);
    }
    // Whatever the failure, the port must be left closed.
    QVERIFY(!f.station.portOpen());
}

// closeV24 on a port that was never opened writes no step at all; after an open, its last step is
// PortOpen=False.
void TestSerialLink::closeV24ClosesOnlyOpenPort()
{
    Fixture f;
    closeV24();
    QVERIFY(f.station.steps().isEmpty());
    openV24(kDefault);
    closeV24();
    QVERIFY(!f.station.portOpen());
    QCOMPARE(f.station.steps().last(), u"PortOpen=False"_s);
}

// The first byte is the command and the second the address. 254 goes out as is, while 255, -1,
// 1E20 and text with no number become 0. Halves round to even: both 14.5 and 13.5 give 14 (0x0E).
// The address takes its leading number, so "12 BR 218" gives 12 (0x0C), and both 0 and 255 are
// accepted.
void TestSerialLink::fahrbefehl_data()
{
    QTest::addColumn<QString>("befehl");
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("step 16 to address 3") << u"16"_s << u"3"_s << QByteArray("\x10\x03", 2);
    QTest::newRow("254 is sent") << u"254"_s << u"3"_s << QByteArray("\xFE\x03", 2);
    QTest::newRow("255 becomes 0") << u"255"_s << u"3"_s << QByteArray("\x00\x03", 2);
    QTest::newRow("-1 becomes 0") << u"-1"_s << u"3"_s << QByteArray("\x00\x03", 2);
    QTest::newRow("huge becomes 0") << u"1E20"_s << u"3"_s << QByteArray("\x00\x03", 2);
    QTest::newRow("half to even, down") << u"14.5"_s << u"80"_s << QByteArray("\x0E\x50", 2);
    QTest::newRow("half to even, up") << u"13.5"_s << u"80"_s << QByteArray("\x0E\x50", 2);
    QTest::newRow("text without number") << u"schnell"_s << u"7"_s << QByteArray("\x00\x07", 2);
    QTest::newRow("address 0") << u"15"_s << u"0"_s << QByteArray("\x0F\x00", 2);
    QTest::newRow("address 255") << u"31"_s << u"255"_s << QByteArray("\x1F\xFF", 2);
    QTest::newRow("address text without number") << u"5"_s << u"abc"_s << QByteArray("\x05\x00", 2);
    QTest::newRow("address with trailing text") << u"5"_s << u"12 BR 218"_s << QByteArray("\x05\x0C", 2);
}

void TestSerialLink::fahrbefehl()
{
    QFETCH(QString, befehl);
    QFETCH(QString, adresse);
    QFETCH(QByteArray, bytes);
    Fixture f;
    openV24(kDefault);
    subSendeFahrbefehl(befehl, adresse);
    // Exactly one write: both bytes go out together.
    QCOMPARE(f.station.writes().size(), 1);
    QCOMPARE(f.station.writes().first().bytes, bytes);
}

// "]old" waits in the input before the command and is gone afterwards. "new" arrives after the
// command and must stay in the input for the dialogue that follows.
void TestSerialLink::fahrbefehlDiscardsWaitingInputOnly()
{
    Fixture f;
    openV24(kDefault);
    f.station.inject("]old");
    subSendeFahrbefehl(u"16"_s, u"3"_s);
    QCOMPARE(f.station.inBufferCount(), 0);
    // What arrives after the command is left for the dialogue.
    f.station.inject("new");
    QCOMPARE(f.station.input(), QByteArray("new"));
    QCOMPARE(f.station.model().commands().size(), 1);
    QCOMPARE(f.station.model().commands().first().name, u"Fahrbefehl"_s);
    // The simulated model reads command 16 as speed step 0 with the function on, so locomotive 3
    // shows both.
    QCOMPARE(f.station.model().locomotives.value(3).speedStep, 0);
    QVERIFY(f.station.model().locomotives.value(3).function);
}

void TestSerialLink::fahrbefehlRefusesBadAddress_data()
{
    QTest::addColumn<QString>("adresse");
    QTest::newRow("256") << u"256"_s;
    QTest::newRow("negative") << u"-1"_s;
    QTest::newRow("9999") << u"9999"_s;
}

// Addresses above 255 or below 0 fail with error 5 before anything happens: nothing is written and
// the one injected byte is still waiting.
void TestSerialLink::fahrbefehlRefusesBadAddress()
{
    QFETCH(QString, adresse);
    Fixture f;
    openV24(kDefault);
    f.station.inject("x");
    QCOMPARE(errorNumberOf([&] { subSendeFahrbefehl(u"5"_s, adresse); }), 5);
    QVERIFY(f.station.writes().isEmpty());
    QCOMPARE(f.station.inBufferCount(), 1);
}

void TestSerialLink::fahrbefehlNeedsOpenPort()
{
    Fixture f;
    // No openV24 call, so the command must fail with PortNotOpen.
    QCOMPARE(errorNumberOf([] { subSendeFahrbefehl(u"5"_s, u"3"_s); }), SerialError::PortNotOpen);
}

// Only the first character counts, written as eight binary digits with the highest bit first: 'A'
// gives 01000001. The euro sign and Ä are taken by their code in a one-byte character set.
void TestSerialLink::bitmuster_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bits");
    QTest::newRow("A") << u"A"_s << u"01000001"_s;
    QTest::newRow("code 0") << QString(QChar(0)) << u"00000000"_s;
    QTest::newRow("code 255") << QString(QChar(0xFF)) << u"11111111"_s;
    QTest::newRow("first character only") << u"S!"_s << u"01010011"_s;
    QTest::newRow("euro sign in the narrow set") << u"€"_s << u"10000000"_s;
    QTest::newRow("umlaut") << u"Ä"_s << u"11000100"_s;
}

void TestSerialLink::bitmuster()
{
    QFETCH(QString, text);
    QFETCH(QString, bits);
    QCOMPARE(ermittleBitmuster(text), bits);
}

void TestSerialLink::bitmusterOfEmptyTextFails()
{
    QCOMPARE(errorNumberOf([] { ermittleBitmuster(QString()); }), 5);
}

// The flag set by the clock at 500 ms and the queued call both show that the pause keeps running
// events while it waits.
void TestSerialLink::pauseRunsEventsAndEndsAfterTime()
{
    Fixture f;
    bool abortClicked = false;
    f.clock.scheduleAt(500, [&] { abortClicked = true; });
    bool postedEventHandled = false;
    QMetaObject::invokeMethod(qApp, [&] { postedEventHandled = true; }, Qt::QueuedConnection);
    subPause(1000);
    // More than 1000 ms, and not a tick more than needed.
    QCOMPARE(f.clock.monotonicMs(), 1001);
    QVERIFY(abortClicked);
    QVERIFY(postedEventHandled);

    // Even a zero pause moves the clock by one millisecond, from 1001 to 1002.
    subPause(0);
    QCOMPARE(f.clock.monotonicMs(), 1002);
}

// One reply-wait row. withAbortFlag decides whether the wait gets a pointer to the abort flag,
// abortAtMs is when the clock sets that flag, and silenceMs is the silence time-out passed to the
// wait; when empty, no silence limit applies.
struct ReplyCase
{
    Type type;
    QByteArray command;
    CommandStationModel::Switches switches;
    QByteArray endText;
    bool withAbortFlag;
    std::optional<qint64> abortAtMs;
    std::optional<qint64> silenceMs;
};
Q_DECLARE_METATYPE(ReplyCase)
Q_DECLARE_METATYPE(AntwortEnde)

void TestSerialLink::replyWait_data()
{
    QTest::addColumn<ReplyCase>("c");
    QTest::addColumn<AntwortEnde>("ende");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("endsAtMs");

    CommandStationModel::Switches plain;
    CommandStationModel::Switches split3;
    split3.pieces = 3;
    split3.pieceIntervalMs = 100;
    CommandStationModel::Switches silent;
    silent.silent = true;
    CommandStationModel::Switches slow;
    slow.replyDelayMs = 2500;
    CommandStationModel::Switches trickle; // every piece within the silence time-out
    trickle.pieces = 4;
    trickle.pieceIntervalMs = 2900;
    CommandStationModel::Switches gap; // a gap longer than the time-out after the first piece
    gap.pieces = 2;
    gap.pieceIntervalMs = 3100;
    CommandStationModel::Switches promptOnly;
    promptOnly.wrongReply = "]";

    // The reply must come back whole, including the "\r" after "*END*", so the text is not cut at
    // the end marker.
    const QByteArray dump = "3, 28, DCC, 'V 200'\r12, 14, MM2, 'BR 218'\r*END*\r";
    QTest::newRow("prompt ends the wait")
        << ReplyCase{Type::IntelliBox, "XPTRD29\r", plain, "]", true, {}, {}} << AntwortEnde::Vollstaendig
        << QByteArray("6 Ok\r]") << qint64(0);
    QTest::newRow("a bare prompt ends it at once")
        << ReplyCase{Type::IntelliBox, "XPTRD29\r", promptOnly, "]", true, {}, {}} << AntwortEnde::Vollstaendig
        << QByteArray("]") << qint64(0);
    // Three pieces, 100 ms apart, arrive at 0, 100 and 200 ms, so the prompt in the last piece
    // ends the wait at 200.
    QTest::newRow("pieces are collected")
        << ReplyCase{Type::IntelliBox, "XPTWD3, 12\r", split3, "]", true, {}, {}} << AntwortEnde::Vollstaendig
        << QByteArray("Ok\r]") << qint64(200);
    QTest::newRow("no answer, user aborts")
        << ReplyCase{Type::IntelliBox, "XPTRD29\r", silent, "]", true, 5000, {}} << AntwortEnde::Abgebrochen
        << QByteArray() << qint64(5000);
    QTest::newRow("MasterControl list")
        << ReplyCase{Type::MasterControl, "XLOCDUMP\r", plain, "*END*", false, {}, 3000}
        << AntwortEnde::Vollstaendig << dump << qint64(0);
    QTest::newRow("end marker split over pieces")
        << ReplyCase{Type::MasterControl, "XLOCDUMP\r", CommandStationModel::Switches{.pieces = 19, .pieceIntervalMs = 10}, "*END*", false,
                     {}, 3000}
        << AntwortEnde::Vollstaendig << dump << qint64(180);
    QTest::newRow("slow but within the time-out")
        << ReplyCase{Type::MasterControl, "XLOCDUMP\r", slow, "*END*", false, {}, 3000} << AntwortEnde::Vollstaendig
        << dump << qint64(2500);
    // Four pieces at 0, 2900, 5800 and 8700 ms. Each gap is under the 3000 ms silence limit, so
    // the wait runs to 3 × 2900 = 8700 and is complete.
    QTest::newRow("each piece renews the time-out")
        << ReplyCase{Type::MasterControl, "XLOCDUMP\r", trickle, "*END*", false, {}, 3000}
        << AntwortEnde::Vollstaendig << dump << qint64(3 * 2900);
    QTest::newRow("silent station times out")
        << ReplyCase{Type::MasterControl, "XLOCDUMP\r", silent, "*END*", false, {}, 3000}
        << AntwortEnde::KeineAntwort << QByteArray() << qint64(3001);
    // The second piece is due 3100 ms after the first, past the 3000 ms limit, so the wait stops
    // at 3001 holding only the first half.
    QTest::newRow("silence after the first piece")
        << ReplyCase{Type::MasterControl, "XLOCDUMP\r", gap, "*END*", false, {}, 3000} << AntwortEnde::KeineAntwort
        << dump.left(dump.size() / 2) << qint64(3001);
    // With no flag and no silence limit, only the overall limit of ten seconds remains, so the
    // wait ends at 10001 ms.
    QTest::newRow("neither abort nor time-out: ends after 10 s")
        << ReplyCase{Type::IntelliBox, "XPTRD29\r", silent, "]", false, {}, {}} << AntwortEnde::KeineAntwort
        << QByteArray() << qint64(10001);
    // A station that keeps sending without the end text: the silence never comes, the limits end it.
    CommandStationModel::Switches flood;
    flood.wrongReply = QByteArray(2000, 'x');
    flood.pieces = 200;
    flood.pieceIntervalMs = 100;
    // Ten-byte pieces every 100 ms: by 10001 ms, the pieces at 0, 100, …, 10000 have arrived, 101
    // × 10 = 1010 bytes.
    QTest::newRow("endless stream, 10 s from the start")
        << ReplyCase{Type::MasterControl, "XLOCDUMP\r", flood, "*END*", false, {}, 3000} << AntwortEnde::KeineAntwort
        << QByteArray(1010, 'x') << qint64(10001);
    CommandStationModel::Switches huge;
    huge.wrongReply = QByteArray(kReplyLimit + 1, 'x');
    // All kReplyLimit + 1 bytes are there at once, so the wait ends at 0 ms with the whole text
    // but no complete answer.
    QTest::newRow("reply beyond the longest expected")
        << ReplyCase{Type::IntelliBox, "XPTRD29\r", huge, "]", true, {}, {}} << AntwortEnde::KeineAntwort
        << QByteArray(kReplyLimit + 1, 'x') << qint64(0);
    QTest::newRow("IntelliBox ready test times out")
        << ReplyCase{Type::IntelliBox, "XNOP\r", plain, "]", false, {}, 3000} << AntwortEnde::KeineAntwort
        << QByteArray() << qint64(3001);
}

void TestSerialLink::replyWait()
{
    QFETCH(ReplyCase, c);
    QFETCH(AntwortEnde, ende);
    QFETCH(QByteArray, text);
    QFETCH(qint64, endsAtMs);
    Fixture f(c.type);
    f.station.model().switches = c.switches;
    openV24(kDefault);
    bool blnAbbruch = false;
    if (c.abortAtMs)
        f.clock.scheduleAt(*c.abortAtMs, [&] { blnAbbruch = true; });
    f.station.output(c.command);
    // The abort flag is passed only when the row asks for it; otherwise the wait gets nullptr and
    // can end only on the end text or a time limit.
    const Antwort antwort = warteAufAntwort(c.endText, c.withAbortFlag ? &blnAbbruch : nullptr, c.silenceMs);
    QCOMPARE(antwort.ende, ende);
    QCOMPARE(antwort.text, text);
    QCOMPARE(f.clock.monotonicMs(), endsAtMs);
}

void TestSerialLink::replyWaitAbortWinsOverEndText()
{
    Fixture f;
    openV24(kDefault);
    bool blnAbbruch = false;
    // The reply and the abort click fall due in the same pass.
    f.station.model().switches.replyDelayMs = 700;
    f.clock.scheduleAt(700, [&] { blnAbbruch = true; });
    f.station.output("XPTRD1\r");
    const Antwort antwort = warteAufAntwort("]", &blnAbbruch, std::nullopt);
    QCOMPARE(antwort.ende, AntwortEnde::Abgebrochen);
}

void TestSerialLink::replyWaitAbortedBeforeItBegins()
{
    // The user aborted while the command was on its way and the station stays silent: the wait has
    // no time-out, so it must end on the flag instead of sleeping until some unrelated event comes.
    Fixture f;
    f.station.model().switches.silent = true;
    openV24(kDefault);
    bool blnAbbruch = true;
    bool woken = false;
    // Apart from this timer, nothing would wake a wait that has no time-out. If it fires, the wait
    // did not end on the flag that was already set.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] { woken = true; });
    rescue.start(2000);
    f.station.output("XPTRD1\r");
    const Antwort antwort = warteAufAntwort("]", &blnAbbruch, std::nullopt);
    QCOMPARE(antwort.ende, AntwortEnde::Abgebrochen);
    QVERIFY2(!woken, "the wait slept until an unrelated event");
}

void TestSerialLink::ctsWait()
{
    Fixture f;
    openV24(kDefault);
    // CTS is up after the open; the "X@@\r" reset drops it, and the station raises it again about
    // 300 ms later.
    QVERIFY(f.station.ctsHolding());
    f.station.output("X@@\r");
    QVERIFY(!f.station.ctsHolding());
    QVERIFY(warteAufCts());
    QVERIFY(f.clock.monotonicMs() >= 300);
    QVERIFY(f.clock.monotonicMs() < 320);

    f.station.model().switches.ctsNeverRises = true;
    f.station.output("X@@\r");
    const qint64 start = f.clock.monotonicMs();
    QVERIFY(!warteAufCts());
    // If CTS never rises, the wait gives up after exactly 10001 ms and returns false.
    QCOMPARE(f.clock.monotonicMs() - start, 10001);
}

void TestSerialLink::waitsDoNotSpinOnRealTime()
{
    // On the real clock a wait sleeps in the event dispatcher: a spinning loop would burn the whole
    // wall time in processor time.
    SimulatedStation station;
    station.model().switches.silent = true;
    // No Fixture here: the station is installed directly and no virtual clock is set, so the waits
    // below run on real time.
    setV24(&station);
    openV24(kDefault);
    const std::clock_t before = std::clock();
    QElapsedTimer wall;
    wall.start();
    subPause(300);
    const Antwort antwort = warteAufAntwort("]", nullptr, 300);
    const double cpuMs = double(std::clock() - before) * 1000.0 / CLOCKS_PER_SEC;
    // Uninstalled before the checks, because a failing QVERIFY returns at once and would leave the
    // destroyed station installed.
    setV24(nullptr);
    QCOMPARE(antwort.ende, AntwortEnde::KeineAntwort);
    // At least 300 ms of pause plus 300 ms of silence time-out.
    QVERIFY(wall.elapsed() >= 600);
    QVERIFY2(cpuMs < 150, qPrintable(u"processor time %1 ms"_s.arg(cpuMs)));
}

QTEST_MAIN(TestSerialLink)
#include "tst_serial_link.moc"
