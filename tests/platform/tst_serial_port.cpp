/*
 * Checks the serial-port layer against the rules the program depends on. It parses line-settings
 * text, maps port numbers to device paths, and tests a port's property rules through
 * SimulatedStation, where refused values raise numbered errors that errorNumberOf reads back. It
 * also drives the virtual clock's timers by explicit advances and waits, and runs the real
 * application clock against wall time.
 */
#include "platform/error.h"
#include "platform/files.h"
#include "platform/serial_port.h"
#include "platform/virtual_clock.h"
#include "support/error_number.h"
#include "support/simulated_station.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSerialPort : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingsText_data();
    void settingsText();
    void devicePath();
    void refusedValuesLeaveOpenPortAsItWas();
    void closedPortRefusesIo();
    void refusedOpenTouchesNoDevice();
    void virtualClockRunsTimersInOrder();
    void virtualClockWaitJumpsToNextDueTime();
    void realClockTimers();
};

// Settings are baud, parity, data bits and stop bits. Stop bits are stored as tenths (1 becomes
// 10, 1.5 becomes 15, 2 becomes 20), parity is stored upper-case, and blanks around fields are
// trimmed. The rows accept data bits from 4 to 8 and reject 3 and 9, a baud of 0, and anything
// other than exactly four fields.
void TestSerialPort::settingsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<LineSettings>("settings");
    QTest::newRow("default") << u"9600,N,8,1"_s << true << LineSettings{9600, 'N', 8, 10};
    QTest::newRow("lower-case parity") << u"19200,n,8,1"_s << true << LineSettings{19200, 'N', 8, 10};
    QTest::newRow("standard button") << u"9600,N,8,2"_s << true << LineSettings{9600, 'N', 8, 20};
    QTest::newRow("even, 7 bits") << u"4800,E,7,2"_s << true << LineSettings{4800, 'E', 7, 20};
    QTest::newRow("1.5 stop bits") << u"1200,M,5,1.5"_s << true << LineSettings{1200, 'M', 5, 15};
    QTest::newRow("4 data bits") << u"256000,S,4,1"_s << true << LineSettings{256000, 'S', 4, 10};
    QTest::newRow("blanks around fields") << u" 2400 , o , 8 , 1 "_s << true << LineSettings{2400, 'O', 8, 10};
    QTest::newRow("empty") << QString() << false << LineSettings{};
    QTest::newRow("baud only") << u"9600"_s << false << LineSettings{};
    QTest::newRow("three fields") << u"9600,N,8"_s << false << LineSettings{};
    QTest::newRow("five fields") << u"9600,N,8,1,x"_s << false << LineSettings{};
    QTest::newRow("baud not a number") << u"schnell,N,8,1"_s << false << LineSettings{};
    QTest::newRow("baud 0") << u"0,N,8,1"_s << false << LineSettings{};
    QTest::newRow("parity X") << u"9600,X,8,1"_s << false << LineSettings{};
    QTest::newRow("parity two letters") << u"9600,NO,8,1"_s << false << LineSettings{};
    QTest::newRow("9 data bits") << u"9600,N,9,1"_s << false << LineSettings{};
    QTest::newRow("3 data bits") << u"9600,N,3,1"_s << false << LineSettings{};
    QTest::newRow("3 stop bits") << u"9600,N,8,3"_s << false << LineSettings{};
}

// Bad text must raise InvalidPropertyValue; returning default settings would fail these rows.
void TestSerialPort::settingsText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(LineSettings, settings);
    if (valid)
        QCOMPARE(parseLineSettings(text), settings);
    else
        QCOMPARE(errorNumberOf([&] { parseLineSettings(text); }), SerialError::InvalidPropertyValue);
}

void TestSerialPort::devicePath()
{
    QTemporaryDir folder;
    setProgramFolder(folder.path());
    // Without a link, port n maps to /dev/ttyS(n − 1), e.g. port 12 to ttyS11.
    QCOMPARE(devicePathForPort(1), u"/dev/ttyS0"_s);
    QCOMPARE(devicePathForPort(12), u"/dev/ttyS11"_s);
    // A link in the program folder wins; a plain file of that name does not count.
    QVERIFY(QFile::link(u"/dev/ttyUSB0"_s, joinPath(folder.path(), u"COM5"_s)));
    QCOMPARE(devicePathForPort(5), u"/dev/ttyUSB0"_s);
    QFile plain(joinPath(folder.path(), u"COM6"_s));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QCOMPARE(devicePathForPort(6), u"/dev/ttyS5"_s);
    // Clears the program folder so later lookups no longer look inside the deleted temporary
    // folder.
    setProgramFolder(QString());
}

// On an open port, a refused value raises an error and changes neither the stored text nor the
// settings applied to the line.
void TestSerialPort::refusedValuesLeaveOpenPortAsItWas()
{
    SimulatedStation port;
    port.setSettings(u"9600,N,8,1"_s);
    port.setHandshaking(Handshaking::RtsCts);
    port.setPortOpen(true);
    QCOMPARE(errorNumberOf([&] { port.setSettings(u"9600,Q,8,1"_s); }), SerialError::InvalidPropertyValue);
    QCOMPARE(port.settings(), u"9600,N,8,1"_s);
    QCOMPARE(port.appliedSettings(), (LineSettings{9600, 'N', 8, 10}));
    QCOMPARE(errorNumberOf([&] { port.setHandshaking(7); }), SerialError::InvalidPropertyValue);
    QCOMPARE(port.handshaking(), Handshaking::RtsCts);
    // Changing the port number while open is refused with its own error, and the number stays at
    // 1.
    QCOMPARE(errorNumberOf([&] { port.setCommPort(2); }), SerialError::PortAlreadyOpen);
    QCOMPARE(port.commPort(), qint16(1));
    port.setCommPort(1); // the same number is no change
    QVERIFY(port.portOpen());
    // Valid values on an open port take effect at once.
    port.setSettings(u"19200,E,7,2"_s);
    QCOMPARE(port.appliedSettings(), (LineSettings{19200, 'E', 7, 20}));
}

// I/O on a port that was never opened raises PortNotOpen; ctsHolding raises nothing and just reads
// false.
void TestSerialPort::closedPortRefusesIo()
{
    SimulatedStation port;
    QCOMPARE(errorNumberOf([&] { port.output("X"); }), SerialError::PortNotOpen);
    QCOMPARE(errorNumberOf([&] { port.input(); }), SerialError::PortNotOpen);
    QCOMPARE(errorNumberOf([&] { port.inBufferCount(); }), SerialError::PortNotOpen);
    QVERIFY(!port.ctsHolding());
    // Closing a closed port is nothing.
    port.setPortOpen(false);
    QVERIFY(!port.portOpen());
}

// A closed port stores invalid settings without complaint; they are refused only on opening, and
// openCount stays 0 because the device is never opened.
void TestSerialPort::refusedOpenTouchesNoDevice()
{
    SimulatedStation port;
    port.setSettings(u"9600,N,8,7"_s);
    QCOMPARE(errorNumberOf([&] { port.setPortOpen(true); }), SerialError::InvalidPropertyValue);
    QCOMPARE(port.openCount(), 0);
    port.setSettings(u"9600,N,8,1"_s);
    port.setHandshaking(-1);
    QCOMPARE(errorNumberOf([&] { port.setPortOpen(true); }), SerialError::InvalidPropertyValue);
    QCOMPARE(port.openCount(), 0);
    QVERIFY(!port.portOpen());
}

// Timers due within one advance run in order of due time; timers with equal due times run in the
// order they were scheduled, which is why b runs before c.
void TestSerialPort::virtualClockRunsTimersInOrder()
{
    VirtualClock clock;
    QStringList ran;
    clock.scheduleAt(200, [&] { ran << u"b"_s; });
    clock.scheduleAt(100, [&] {
        ran << u"a"_s;
        // Scheduled from a timer and due within the same advance: it runs too, in its place.
        clock.scheduleAt(150, [&] { ran << u"a2"_s; });
    });
    clock.scheduleAt(200, [&] { ran << u"c"_s; });
    const int cancelled = clock.scheduleAt(120, [&] { ran << u"never"_s; });
    clock.cancelTimer(cancelled);
    clock.scheduleAt(500, [&] { ran << u"later"_s; });
    clock.advance(300);
    QCOMPARE(ran, (QStringList{u"a"_s, u"a2"_s, u"b"_s, u"c"_s}));
    QCOMPARE(clock.monotonicMs(), 300);
    QCOMPARE(clock.pendingTimers(), 1);
    // The wall-clock time moves forward by exactly the 300 ms that were advanced.
    QCOMPARE(clock.now(), QDateTime(QDate(2026, 12, 12), QTime(12, 0)).addMSecs(300));
}

// waitForEvents stops at whichever comes first, the deadline or the next due timer: 400 when
// nothing is due by then, and 700 rather than 1000 once the timer is due first.
void TestSerialPort::virtualClockWaitJumpsToNextDueTime()
{
    VirtualClock clock;
    bool ran = false;
    clock.scheduleAt(700, [&] { ran = true; });
    clock.waitForEvents(400);
    QCOMPARE(clock.monotonicMs(), 400);
    QVERIFY(!ran);
    clock.waitForEvents(1000);
    QCOMPARE(clock.monotonicMs(), 700);
    QVERIFY(ran);
    clock.waitForEvents(100); // a deadline in the past moves nothing back
    QCOMPARE(clock.monotonicMs(), 700);
}

// Runs against the real clock: the loop waits up to two seconds for the 30 ms timer, and the timer
// cancelled before it was due must never run.
void TestSerialPort::realClockTimers()
{
    Clock &clock = appClock();
    bool ran = false;
    bool cancelledRan = false;
    const qint64 start = clock.monotonicMs();
    clock.scheduleAt(start + 30, [&] { ran = true; });
    const int id = clock.scheduleAt(start + 10, [&] { cancelledRan = true; });
    clock.cancelTimer(id);
    while (!ran && clock.monotonicMs() - start < 2000)
        clock.waitForEvents(start + 2000);
    QVERIFY(ran);
    QVERIFY(!cancelledRan);
    // Elapsed time may be one millisecond below the 30 ms due time and still pass.
    QVERIFY(clock.monotonicMs() - start >= 29);
}

QTEST_MAIN(TestSerialPort)
#include "tst_serial_port.moc"
