/*
 * Checks the simulated command station by itself. Fixture installs a virtual clock as the
 * application clock and the station as the V24 port, then opens it, so the station's reply timing
 * follows the virtual clock. A test writes bytes with output(), moves the clock on so scheduled
 * reply pieces arrive, and reads input(). It then inspects the station's model: the commands it
 * recognised with their names, bytes and times, the CVs, locomotives, power, lists, and the reply
 * pieces with their due times. Settings on the model shape the answers: delays, pieces, silence,
 * wrong text, line ends and refusals.
 */
#include "stations/serial_link.h"
#include "platform/error.h"
#include "platform/virtual_clock.h"
#include "support/simulated_station.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;
using Type = CommandStationModel::Type;
using Switches = CommandStationModel::Switches;
Q_DECLARE_METATYPE(Type)

namespace {

struct Fixture
{
    // The clock is installed before the station, so the open and all reply timing already run on
    // the virtual clock.
    explicit Fixture(Type type = Type::IntelliBox) : station(type)
    {
        setAppClock(&clock);
        setV24(&station);
        openV24({u"COM1"_s, u"9600,N,8,1"_s, u"0"_s});
    }
    // Reverses the constructor: the station is detached and its pending replies are cancelled
    // before the application clock is cleared.
    ~Fixture()
    {
        setV24(nullptr);
        station.model().cancelPendingReplies();
        setAppClock(nullptr);
    }
    // Sends the bytes and lets the station answer.
    QByteArray exchange(const QByteArray &bytes, qint64 waitMs = 10000)
    {
        station.output(bytes);
        clock.advance(waitMs);
        return station.input();
    }
    // Declared before the station, so it is destroyed after it.
    VirtualClock clock;
    SimulatedStation station;
};

QStringList names(const QList<CommandStationModel::Command> &commands)
{
    QStringList result;
    for (const auto &c : commands)
        result << c.name;
    return result;
}

// Joining the bytes of all recognised commands shows that the station took exactly what was sent,
// with nothing dropped or left over.
QByteArray bytesOf(const QList<CommandStationModel::Command> &commands)
{
    QByteArray result;
    for (const auto &c : commands)
        result += c.bytes;
    return result;
}

// char(v) keeps the low eight bits, so values from 128 to 255, such as 151, give the bytes 0x80 to
// 0xFF.
QByteArray b(std::initializer_list<int> bytes)
{
    QByteArray result;
    for (int v : bytes)
        result.append(char(v));
    return result;
}

} // namespace

class TestSimulatedStation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commands_data();
    void commands();
    void programmingTrackKeepsWrittenValues();
    void drivingState();
    void driveCommandSplitOverTwoWrites();
    void masterControlAddsToItsList();
    void motorolaRegisterProgramming_data();
    void motorolaRegisterProgramming();
    void resetDropsCtsForAWhile();
    void refusals();
    void repliesOutliveClose();
    void switches_data();
    void switches();
    void closingDropsPendingReplies();
    void openFailuresAndRtsRefusal();
};

void TestSimulatedStation::commands_data()
{
    QTest::addColumn<Type>("type");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("understood");
    QTest::addColumn<QByteArray>("received");

    const Type ib = Type::IntelliBox;
    QTest::newRow("IB read CV, single") << ib << QByteArray("XPTRD29\r") << QStringList{u"XPTRD"_s}
                                         << QByteArray("6 Ok\r]");
    // The list form, with a blank before the CV number, is the same command to the station.
    QTest::newRow("IB read CV, list") << ib << QByteArray("XPTRD 29\r") << QStringList{u"XPTRD"_s}
                                       << QByteArray("6 Ok\r]");
    // Text replies end with the prompt "]". CV 2000 is outside the station's range, and an empty
    // value or 256 is refused, each with its own error text.
    QTest::newRow("IB read CV out of range") << ib << QByteArray("XPTRD2000\r") << QStringList{u"XPTRD"_s}
                                              << QByteArray("Error: CV\r]");
    QTest::newRow("IB write CV") << ib << QByteArray("XPTWD3, 12\r") << QStringList{u"XPTWD"_s}
                                  << QByteArray("Ok\r]");
    QTest::newRow("IB write CV, empty value") << ib << QByteArray("XPTWD3, \r") << QStringList{u"XPTWD"_s}
                                               << QByteArray("Error: Wert\r]");
    QTest::newRow("IB write CV, value 256") << ib << QByteArray("XPTWD3, 256\r") << QStringList{u"XPTWD"_s}
                                             << QByteArray("Error: Wert\r]");
    QTest::newRow("IB programming mode off") << ib << QByteArray("XPT0\r") << QStringList{u"XPT0"_s} << QByteArray("Ok\r]");
    QTest::newRow("IB programming mode on") << ib << QByteArray("XPT1\r") << QStringList{u"XPT1"_s} << QByteArray("Ok\r]");
    // The reset is recognised but answers nothing.
    QTest::newRow("IB reset") << ib << QByteArray("X@@\r") << QStringList{u"X@@"_s} << QByteArray();
    QTest::newRow("IB version") << ib << QByteArray("XV\r") << QStringList{u"XV"_s}
                                 << QByteArray("IntelliBox 1.5\rSN 12345\r]");
    QTest::newRow("IB status, power off") << ib << QByteArray("XY\r") << QStringList{u"XY"_s}
                                           << QByteArray("Pwr Off\r]");
    // One write can hold two commands: the binary power-on byte is split off before the status
    // line, whose answer then reports power on.
    QTest::newRow("IB status, power on") << ib << QByteArray("\x60XY\r") << QStringList{u"PowerOn"_s, u"XY"_s}
                                          << QByteArray("Pwr On\r]");
    QTest::newRow("IB baud rate") << ib << QByteArray("XB\r") << QStringList{u"XB"_s} << QByteArray("19200\r]");
    QTest::newRow("IB absolute direction forwards")
        << ib << QByteArray("XL 3, 0, 1, 1, 0, 0, 0, 0\r") << QStringList{u"XL"_s} << QByteArray("Ok\r]");
    QTest::newRow("IB absolute direction backwards")
        << ib << QByteArray("XL 3, 0, 1, 0, 0, 0, 0, 0\r") << QStringList{u"XL"_s} << QByteArray("Ok\r]");
    QTest::newRow("IB functions F1 and F4")
        << ib << QByteArray("XF 3, 1,0,0,1,0,0,0,0,\r") << QStringList{u"XF"_s} << QByteArray("Ok\r]");
    QTest::newRow("IB functions all off")
        << ib << QByteArray("XF 3, 0,0,0,0,0,0,0,0,\r") << QStringList{u"XF"_s} << QByteArray("Ok\r]");
    // The binary power commands answer nothing.
    QTest::newRow("IB power on") << ib << b({0x60}) << QStringList{u"PowerOn"_s} << QByteArray();
    QTest::newRow("IB power off") << ib << b({0x61}) << QStringList{u"PowerOff"_s} << QByteArray();
    // The option replies are two bytes with a 0 first; an option the station does not know, here
    // 99, still gets 0, 0.
    QTest::newRow("IB special option 2") << ib << b({0x58, 0xA4, 2, 0}) << QStringList{u"Sonderoption"_s}
                                          << b({0, 83});
    QTest::newRow("IB special option 8") << ib << b({0x58, 0xA4, 8, 0}) << QStringList{u"Sonderoption"_s}
                                          << b({0, 3});
    QTest::newRow("IB special option 10") << ib << b({0x58, 0xA4, 10, 0}) << QStringList{u"Sonderoption"_s}
                                           << b({0, 4});
    QTest::newRow("IB special option 12") << ib << b({0x58, 0xA4, 12, 0}) << QStringList{u"Sonderoption"_s}
                                           << b({0, 1});
    QTest::newRow("IB special option 15") << ib << b({0x58, 0xA4, 15, 0}) << QStringList{u"Sonderoption"_s}
                                           << b({0, 1});
    // The option number 663 goes as 151 then 2, low byte first: 151 + 2 × 256 = 663.
    QTest::newRow("IB special option 663") << ib << b({0x58, 0xA4, 151, 2}) << QStringList{u"Sonderoption"_s}
                                            << b({0, 1});
    QTest::newRow("IB unknown special option") << ib << b({0x58, 0xA4, 99, 0}) << QStringList{u"Sonderoption"_s}
                                                << b({0, 0});
    QTest::newRow("IB drive step 14 with function") << ib << b({30, 3}) << QStringList{u"Fahrbefehl"_s}
                                                     << QByteArray();
    // The address byte 88 is the "X" that begins text commands, yet it is taken as the second byte
    // of the drive command.
    QTest::newRow("IB drive to address 88 ('X')") << ib << b({5, 88}) << QStringList{u"Fahrbefehl"_s}
                                                   << QByteArray();
    // Text the station cannot parse is logged as "unknown" and gets no reply.
    QTest::newRow("IB unknown text") << ib << QByteArray("XNOP\r") << QStringList{u"unknown"_s} << QByteArray();

    const Type cu = Type::ControlUnit6021;
    QTest::newRow("6021 power off") << cu << b({0x61}) << QStringList{u"PowerOff"_s} << QByteArray();
    QTest::newRow("6021 power on") << cu << b({0x60}) << QStringList{u"PowerOn"_s} << QByteArray();
    QTest::newRow("6021 direction change at 80") << cu << b({0x0F, 0x50}) << QStringList{u"Fahrbefehl"_s}
                                                  << QByteArray();
    // The ControlUnit 6021 logs the two bytes as two separate unknown commands.
    QTest::newRow("6021 knows no special option") << cu << b({0x58, 0xA4}) << QStringList{u"unknown"_s, u"unknown"_s}
                                                   << QByteArray();

    const Type mc = Type::MasterControl;
    QTest::newRow("MC locomotive list") << mc << QByteArray("XLOCDUMP\r") << QStringList{u"XLOCDUMP"_s}
                                         << QByteArray("3, 28, DCC, 'V 200'\r12, 14, MM2, 'BR 218'\r*END*\r");
    QTest::newRow("MC add locomotive") << mc << QByteArray("XLOCADD 9999, 128, DCC, 'BR 01'\r")
                                        << QStringList{u"XLOCADD"_s} << QByteArray("Ok\r");
    // A programming-track read is not a MasterControl command.
    QTest::newRow("MC unknown line") << mc << QByteArray("XPTRD1\r") << QStringList{u"unknown"_s} << QByteArray();
}

void TestSimulatedStation::commands()
{
    QFETCH(Type, type);
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, understood);
    QFETCH(QByteArray, received);
    Fixture f(type);
    QCOMPARE(f.exchange(sent), received);
    QCOMPARE(names(f.station.model().commands()), understood);
    // The reply, the recognised names and the consumed bytes are all checked, so a row fails if
    // any byte is left out of the parsed commands.
    QCOMPARE(bytesOf(f.station.model().commands()), sent);
}

void TestSimulatedStation::programmingTrackKeepsWrittenValues()
{
    Fixture f;
    QCOMPARE(f.exchange("XPTWD3, 12\r"), QByteArray("Ok\r]"));
    // The value "003" is stored as the number 3.
    QCOMPARE(f.exchange("XPTWD1, 003\r"), QByteArray("Ok\r]"));
    QCOMPARE(f.station.model().cvs.value(1), 3);
    QCOMPARE(f.exchange("XPTRD3\r"), QByteArray("12 Ok\r]"));
    // CV 77, untouched here, reads 0.
    QCOMPARE(f.exchange("XPTRD 77\r"), QByteArray("0 Ok\r]"));
    QCOMPARE(f.exchange("XPTWD3, 256\r"), QByteArray("Error: Wert\r]"));
    // The refused write of 256 left CV 3 at its earlier 12.
    QCOMPARE(f.station.model().cvs.value(3), 12);
    f.exchange("XPT1\r");
    QVERIFY(f.station.model().programmingMode);
    f.exchange("XPT0\r");
    QVERIFY(!f.station.model().programmingMode);
}

void TestSimulatedStation::drivingState()
{
    Fixture f;
    // A reference into the model's map, so each check sees the state after the latest exchange.
    const auto &locos = f.station.model().locomotives;
    // 30 is step 14 plus the function bit 16, so the function is on as well.
    f.exchange(b({30, 3}));
    QCOMPARE(locos.value(3).speedStep, 14);
    QVERIFY(locos.value(3).function);
    QVERIFY(locos.value(3).forward);
    // 31 − 16 = 15: the speed falls to 0 and the direction flips.
    f.exchange(b({31, 3})); // direction change with the function bit
    QCOMPARE(locos.value(3).speedStep, 0);
    QVERIFY(!locos.value(3).forward);
    // Without the function bit, the function goes off again.
    f.exchange(b({5, 3}));
    QVERIFY(!locos.value(3).function);
    QCOMPARE(locos.value(3).speedStep, 5);
    f.exchange("XL 3, 0, 1, 0, 0, 0, 0, 0\r");
    // A 0 in the fourth XL field sets the absolute direction to backwards.
    QCOMPARE(locos.value(3).absoluteForward, std::optional<bool>(false));
    f.exchange("XF 3, 1,0,0,1,0,0,0,0,\r");
    // The eight XF fields map in order onto functions, F1 first.
    QCOMPARE(locos.value(3).functions, (std::array<bool, 8>{true, false, false, true, false, false, false, false}));
    f.exchange(b({0x60}));
    QVERIFY(f.station.model().power);
    f.exchange(b({0x61}));
    QVERIFY(!f.station.model().power);
}

void TestSimulatedStation::driveCommandSplitOverTwoWrites()
{
    Fixture f(Type::ControlUnit6021);
    // The register sequences send the drive byte, pause 50 ms, then the address byte.
    f.station.output(b({0x00}));
    // subPause(50) moves the virtual clock on by 51 ms, the gap seen between the two writes.
    subPause(50);
    f.station.output(b({0x50}));
    QCOMPARE(f.station.writes().size(), 2);
    QCOMPARE(f.station.writes().at(1).atMs - f.station.writes().at(0).atMs, 51);
    // The station holds the half command until the address byte comes. It then logs one Fahrbefehl
    // with both bytes, stamped at the time of the second write.
    QCOMPARE(names(f.station.model().commands()), QStringList{u"Fahrbefehl"_s});
    QCOMPARE(f.station.model().commands().first().bytes, b({0x00, 0x50}));
    QCOMPARE(f.station.model().commands().first().atMs, 51);
}

void TestSimulatedStation::masterControlAddsToItsList()
{
    Fixture f(Type::MasterControl);
    // Cleared so that the dump lists only the two locomotives added here, in the order they were
    // added.
    f.station.model().locomotiveList.clear();
    f.exchange("XLOCADD 9999, 128, DCC, 'BR 01'\r");
    // The comma inside the quoted name does not split the entry.
    f.exchange("XLOCADD 12, 28, DCC, 'BR 218, blau'\r");
    QCOMPARE(f.exchange("XLOCDUMP\r"), QByteArray("9999, 128, DCC, 'BR 01'\r12, 28, DCC, 'BR 218, blau'\r*END*\r"));
    // lineEnd sets the ending of every dumped line, the closing "*END*" included.
    f.station.model().switches.lineEnd = "\r\n";
    QCOMPARE(f.exchange("XLOCDUMP\r"),
             QByteArray("9999, 128, DCC, 'BR 01'\r\n12, 28, DCC, 'BR 218, blau'\r\n*END*\r\n"));
}

// A refused command answers the given text and changes nothing; the reset is refused while special
// option 663 is 0, and then the station does not restart.
void TestSimulatedStation::refusals()
{
    Fixture f;
    CommandStationModel &model = f.station.model();
    // Keyed by the recognised command name, as names() reports it.
    model.refusals.insert(u"XPT1"_s, "Syntax Error\r]");
    QCOMPARE(f.exchange("XPT1\r"), QByteArray("Syntax Error\r]"));
    QVERIFY(!model.programmingMode);
    model.specialOptions[663] = 0;
    QCOMPARE(f.exchange("X@@\r"), QByteArray("Error: reset not allowed\r]"));
    // cts still true is how the test sees that no restart began.
    QVERIFY(model.cts);
    model.specialOptions[663] = 1;
    // With option 663 at 1, the reset is carried out and, as usual, answers nothing.
    QCOMPARE(f.exchange("X@@\r"), QByteArray());

    Fixture mc(Type::MasterControl);
    mc.station.model().refusals.insert(u"XLOCADD"_s, "ERROR: bad parameter value\r");
    // Counted before the refused add, which must leave the list as long as it was.
    const qsizetype listed = mc.station.model().locomotiveList.size();
    QCOMPARE(mc.exchange("XLOCADD 4, 28, MM1, 'BR 50'\r"), QByteArray("ERROR: bad parameter value\r"));
    QCOMPARE(mc.station.model().locomotiveList.size(), listed);
}

// A reply under way when the port closes: dropped, unless the station is told to keep sending it; then
// it arrives once the port is open again, as on a real line.
void TestSimulatedStation::repliesOutliveClose()
{
    for (const bool outlive : {false, true}) {
        Fixture f;
        // Output at 0, close and reopen at 500, reply due at 2000, checked at 2500.
        f.station.model().switches.replyDelayMs = 2000;
        f.station.model().switches.repliesOutliveClose = outlive;
        f.station.output("XPTRD1\r");
        f.clock.advance(500);
        f.station.setPortOpen(false);
        f.station.setPortOpen(true);
        f.clock.advance(2000);
        QCOMPARE(f.station.input(), outlive ? QByteArray("3 Ok\r]") : QByteArray());
    }
}

void TestSimulatedStation::motorolaRegisterProgramming_data()
{
    QTest::addColumn<Type>("type");
    QTest::addColumn<QList<QByteArray>>("writes");
    // Register 3 and value 17; the decoder must end with exactly this one register set.
    const int r = 3;
    const int v = 17;
    // The two sequences differ only in their first five writes, where the IntelliBox uses X@@,
    // XPT1 and XPT0 and joins the first drive bytes into one write. From the sixth write on, they
    // are identical.
    QTest::newRow("through the ControlUnit 6021")
        << Type::ControlUnit6021
        << QList<QByteArray>{b({0x61}), b({0x00}), b({0x50}), b({0x0F, 0x50}), b({0x60}), b({0x00}), b({r}),
                             b({0x00}), b({0x50}), b({0x0F}), b({r}), b({0x00}), b({r}), b({0x0F}), b({v}),
                             b({0x61}), b({0x60})};
    QTest::newRow("through the IntelliBox")
        << Type::IntelliBox
        << QList<QByteArray>{"X@@\r", "XPT1\r", b({0x00, 0x50}), b({0x0F, 0x50}), "XPT0\r", b({0x00}), b({r}),
                             b({0x00}), b({0x50}), b({0x0F}), b({r}), b({0x00}), b({r}), b({0x0F}), b({v}),
                             b({0x61}), b({0x60})};
}

void TestSimulatedStation::motorolaRegisterProgramming()
{
    QFETCH(Type, type);
    QFETCH(QList<QByteArray>, writes);
    Fixture f(type);
    for (const QByteArray &bytes : writes) {
        f.station.output(bytes);
        // Each write is followed by the 50 ms pause the register sequences use, so split drive
        // commands are joined by the station.
        subPause(50);
    }
    const auto &decoder = f.station.model().motorolaDecoder;
    QCOMPARE(decoder.registers, (QMap<int, int>{{3, 17}}));
    QVERIFY(!decoder.programming);
    QVERIFY(f.station.model().power);
    // No byte of either sequence went unrecognised.
    QVERIFY(!names(f.station.model().commands()).contains(u"unknown"_s));
}

void TestSimulatedStation::resetDropsCtsForAWhile()
{
    Fixture f;
    // CTS must stay low for 400 ms after the reset and rise exactly at 400, not a millisecond
    // earlier.
    f.station.model().ctsLowAfterResetMs = 400;
    f.station.output("X@@\r");
    QVERIFY(!f.station.ctsHolding());
    f.clock.advance(399);
    QVERIFY(!f.station.ctsHolding());
    f.clock.advance(1);
    QVERIFY(f.station.ctsHolding());
}

void TestSimulatedStation::switches_data()
{
    QTest::addColumn<Switches>("switches");
    QTest::addColumn<QList<qint64>>("times");
    // The times are when each reply piece falls due, counted from the command; the pieces split "6
    // Ok\r]" into equal parts.
    QTest::addColumn<QList<QByteArray>>("pieces");

    QTest::newRow("prompt") << Switches{} << QList<qint64>{0} << QList<QByteArray>{"6 Ok\r]"};
    QTest::newRow("slow") << Switches{.replyDelayMs = 1500} << QList<qint64>{1500} << QList<QByteArray>{"6 Ok\r]"};
    // Six bytes in three pieces 40 ms apart: two bytes each, at 0, 40 and 80.
    QTest::newRow("split") << Switches{.pieces = 3, .pieceIntervalMs = 40} << QList<qint64>{0, 40, 80}
                           << QList<QByteArray>{"6 ", "Ok", "\r]"};
    // Two pieces of three bytes: the first after the 100 ms delay, the second 1000 ms later, at
    // 1100.
    QTest::newRow("slow and split") << Switches{.replyDelayMs = 100, .pieces = 2, .pieceIntervalMs = 1000} << QList<qint64>{100, 1100}
                                    << QList<QByteArray>{"6 O", "k\r]"};
    // A silent station schedules nothing.
    QTest::newRow("missing") << Switches{.silent = true} << QList<qint64>{} << QList<QByteArray>{};
    // wrongReply replaces the whole reply, prompt and all, with the given bytes.
    QTest::newRow("wrong, no blank") << Switches{.wrongReply = QByteArray("47]")} << QList<qint64>{0}
                                     << QList<QByteArray>{"47]"};
    QTest::newRow("wrong, no decoder") << Switches{.wrongReply = QByteArray("Error: no ACK\r]")}
                                       << QList<qint64>{0} << QList<QByteArray>{"Error: no ACK\r]"};
}

void TestSimulatedStation::switches()
{
    QFETCH(Switches, switches);
    QFETCH(QList<qint64>, times);
    QFETCH(QList<QByteArray>, pieces);
    Fixture f;
    f.station.model().switches = switches;
    f.exchange("XPTRD29\r");
    QList<qint64> gotTimes;
    QList<QByteArray> gotPieces;
    // replies() still lists each piece with its due time after the clock has passed it.
    for (const auto &p : f.station.model().replies()) {
        gotTimes << p.atMs;
        gotPieces << p.bytes;
    }
    QCOMPARE(gotTimes, times);
    QCOMPARE(gotPieces, pieces);
}

void TestSimulatedStation::closingDropsPendingReplies()
{
    Fixture f;
    f.station.model().switches.replyDelayMs = 500;
    // The reply falls due at 500 ms; the port closes at 100 while it is still pending.
    f.station.output("XPTRD29\r");
    f.clock.advance(100);
    closeV24();
    f.clock.advance(1000);
    // The pending reply is dropped rather than delivered late, and the reopened port starts with
    // an empty input buffer.
    QVERIFY(f.station.model().replies().isEmpty());
    openV24({u"COM1"_s, u"9600,N,8,1"_s, u"0"_s});
    QCOMPARE(f.station.inBufferCount(), 0);
}

// Builds its own clock and station instead of using Fixture, so the RTS refusal can be set before
// the port opens.
void TestSimulatedStation::openFailuresAndRtsRefusal()
{
    VirtualClock clock;
    setAppClock(&clock);
    SimulatedStation station;
    setV24(&station);
    station.setRtsRefused(true);
    // Handshake "2" asks for RTS: the open still succeeds and RTS counts as enabled, but the line
    // itself stays low.
    openV24({u"COM1"_s, u"9600,N,8,1"_s, u"2"_s});
    QVERIFY(station.portOpen());
    QVERIFY(station.rtsEnable());
    QVERIFY(!station.rtsLine());
    closeV24();
    for (int number : {8002, 8005}) {
        // setOpenFailure makes the next open throw an AppError with that number and leaves the
        // port closed.
        station.setOpenFailure(number);
        try {
            openV24({u"COM1"_s, u"9600,N,8,1"_s, u"0"_s});
            QFAIL("no failure");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), number);
        }
        QVERIFY(!station.portOpen());
    }
    setV24(nullptr);
    setAppClock(nullptr);
}

QTEST_MAIN(TestSimulatedStation)
#include "tst_simulated_station.moc"
