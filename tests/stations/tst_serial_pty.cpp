// The real serial backend against a pseudo-terminal: the simulated station answers on the master side,
// the application opens the slave through the "COMn" link in its program folder.
#include "app/errors.h"
#include "stations/serial_link.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/serial_port.h"
#include "support/pty_station.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Type = CommandStationModel::Type;
Q_DECLARE_METATYPE(Type)

namespace {

// Runs the action and turns an AppError it throws into the message text that zentraleFehlermeldung
// builds from the error's number and description. It gives an empty string when nothing is thrown
// and lets any other exception through.
QString messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &e) {
        return zentraleFehlermeldung(e.number(), e.description());
    }
    return {};
}

} // namespace

// Each test builds its own PtyStation and links the station's slave device into the temporary
// program folder as "COMn". It then opens that name through the same calls the application uses.
class TestSerialPty : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void exchange_data();
    void exchange();
    void lineSettingsOnDevice_data();
    void lineSettingsOnDevice();
    void masterControlTransferArrivesDespiteClose();
    void inputTakesWhatTheDriverHolds();
    void busyPort();
    void probeSeesLinkedPorts();
    void missingPort();

private:
    // Made fresh for each test; the "COMn" links are created inside it, and it is set as the
    // program folder the port name is looked up in.
    std::unique_ptr<QTemporaryDir> m_folder;
    // The real serial backend, installed with setV24 so that openV24, V24() and closeV24 act on
    // it.
    std::unique_ptr<QtSerialPort> m_port;
};

// The folder must be valid before it becomes the program folder, since every link a test makes
// goes into it.
void TestSerialPty::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    setProgramFolder(m_folder->path());
    m_port = std::make_unique<QtSerialPort>();
    setV24(m_port.get());
}

// Undoes init in reverse: the port is closed and detached before it is destroyed, and the program
// folder is cleared before its directory is removed.
void TestSerialPty::cleanup()
{
    closeV24();
    setV24(nullptr);
    m_port.reset();
    setProgramFolder(QString());
    m_folder.reset();
}

void TestSerialPty::exchange_data()
{
    QTest::addColumn<Type>("type");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("endText");
    QTest::addColumn<QByteArray>("reply");
    // An empty end text selects the other path in exchange: a fixed pause and one read of whatever
    // arrived, used by the binary reply row.
    QTest::newRow("programming-track read") << Type::IntelliBox << QByteArray("XPTRD29\r") << QByteArray("]")
                                            << QByteArray("6 Ok\r]");
    // The option number goes low byte first: 0x97 is 151, and 151 + 2 × 256 = 663.
    QTest::newRow("special option 663, read after a pause")
        << Type::IntelliBox << QByteArray("X\xA4\x97\x02", 4) << QByteArray() << QByteArray("\x00\x01", 2);
    QTest::newRow("MasterControl list") << Type::MasterControl << QByteArray("XLOCDUMP\r") << QByteArray("*END*")
                                        << QByteArray("3, 28, DCC, 'V 200'\r12, 14, MM2, 'BR 218'\r*END*\r");
}

void TestSerialPty::exchange()
{
    QFETCH(Type, type);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, endText);
    QFETCH(QByteArray, reply);
    PtyStation station(type);
    QVERIFY(station.ok());
    // COM7 is only a name in the program folder; the link points it at the pseudo-terminal's slave
    // device.
    QVERIFY(QFile::link(station.slavePath(), joinPath(m_folder->path(), u"COM7"_s)));

    // A pseudo-terminal refuses RTS; the open goes on regardless.
    openV24({u"COM7"_s, u"9600,N,8,1"_s, u"0 kein"_s});
    // The settings "9600,N,8,1" must show up on the master side of the pseudo-terminal: 9600 baud,
    // eight data bits, no parity bit, one stop bit.
    QVERIFY(V24().portOpen());
    termios line{};
    QCOMPARE(tcgetattr(station.master(), &line), 0);
    QCOMPARE(cfgetospeed(&line), speed_t(B9600));
    QCOMPARE(line.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line.c_cflag & PARENB, tcflag_t(0));
    QCOMPARE(line.c_cflag & CSTOPB, tcflag_t(0));

    V24().output(command);
    // Without an end text there is nothing to wait for, so the test pauses 300 ms and takes the
    // whole input buffer.
    if (endText.isEmpty()) {
        subPause(300);
        QCOMPARE(V24().input(), reply);
    } else {
        // Waits up to 3000 ms for the end text; the reply must be complete and its text must equal
        // the full reply, end text included.
        const Antwort antwort = warteAufAntwort(endText, nullptr, 3000);
        QCOMPARE(antwort.ende, AntwortEnde::Vollstaendig);
        QCOMPARE(antwort.text, reply);
    }
    // Exactly one command reached the station and its bytes match what was written, so the station
    // parsed the write as a single command, byte for byte.
    QCOMPARE(station.model().commands().size(), 1);
    QCOMPARE(station.model().commands().first().bytes, command);
    closeV24();
    QVERIFY(!V24().portOpen());
}

void TestSerialPty::lineSettingsOnDevice_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("handshake");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("flags"); // PARENB, PARODD, CSTOPB, CRTSCTS of c_cflag
    QTest::addColumn<bool>("xonXoff");
    // A pseudo-terminal keeps 8 data bits and no parity whatever it is told (the kernel drops those
    // flags), so only baud rate, stop bits and flow control can be seen on it.
    QTest::newRow("1200,N,8,2 with RTS/CTS") << u"1200,N,8,2"_s << u"2 RTS"_s << true << int(B1200) << int(CS8)
                                            << int(CSTOPB | CRTSCTS) << false;
    QTest::newRow("19200,N,8,1 with XON/XOFF") << u"19200,N,8,1"_s << u"1 xOn/xOff"_s << true << int(B19200)
                                              << int(CS8) << 0 << true;
    // The expected settings in this row are never compared, because a refused open returns before
    // the line is read.
    QTest::newRow("4 data bits refused") << u"9600,N,4,1"_s << u"0"_s << false << 0 << 0 << 0 << false;
}

void TestSerialPty::lineSettingsOnDevice()
{
    QFETCH(QString, settings);
    QFETCH(QString, handshake);
    QFETCH(bool, accepted);
    QFETCH(int, speed);
    QFETCH(int, size);
    QFETCH(int, flags);
    QFETCH(bool, xonXoff);
    PtyStation station(Type::IntelliBox);
    QVERIFY(station.ok());
    QVERIFY(QFile::link(station.slavePath(), joinPath(m_folder->path(), u"COM2"_s)));
    // messageOf yields an empty string when the open succeeds, so one call covers both accepted
    // and refused rows.
    const QString message = messageOf([&] { openV24({u"COM2"_s, settings, handshake}); });
    if (!accepted) {
        // The text is compared in full, blanks included, as zentraleFehlermeldung lays it out.
        QCOMPARE(message, u"Fehler 380:  <Ungültiger Eigenschaftswert> aufgetreten      "_s);
        QVERIFY(!V24().portOpen());
        return;
    }
    QCOMPARE(message, QString());
    termios line{};
    QCOMPARE(tcgetattr(station.master(), &line), 0);
    QCOMPARE(int(cfgetospeed(&line)), speed);
    QCOMPARE(int(line.c_cflag & CSIZE), size);
    // Only the four flags named in the column comment are compared; the mask hides every other
    // c_cflag bit.
    QCOMPARE(int(line.c_cflag & (PARENB | PARODD | CSTOPB | CRTSCTS)), flags);
    // XON/XOFF shows as IXON in the input flags, not in c_cflag.
    QCOMPARE(bool(line.c_iflag & IXON), xonXoff);
}

void TestSerialPty::masterControlTransferArrivesDespiteClose()
{
    PtyStation station(Type::MasterControl);
    QVERIFY(station.ok());
    QVERIFY(QFile::link(station.slavePath(), joinPath(m_folder->path(), u"COM1"_s)));
    // Emptied first, so the one entry expected afterwards can only come from this transfer.
    station.model().locomotiveList.clear();
    // The transfer writes its line and closes at once, without yielding in between.
    openV24MasterControl({u"COM1"_s, u"9600,N,8,1"_s, u"0"_s});
    V24().output("XLOCADD 3, 28, DCC, 'V 200'\r");
    closeV24();
    // QTRY_COMPARE keeps running the event loop until the station has taken the line, which
    // happens after this side's port is already closed.
    QTRY_COMPARE(station.model().locomotiveList, QList<QByteArray>{"3, 28, DCC, 'V 200'"});
}

void TestSerialPty::inputTakesWhatTheDriverHolds()
{
    PtyStation station(Type::IntelliBox);
    QVERIFY(station.ok());
    QVERIFY(QFile::link(station.slavePath(), joinPath(m_folder->path(), u"COM1"_s)));
    openV24({u"COM1"_s, u"9600,N,8,1"_s, u"0"_s});
    // A stale prompt that came while no event loop ran: the drive command must still discard it.
    QCOMPARE(::write(station.master(), "]stale", 6), ssize_t(6));
    // The kernel hands the bytes to the other side on its own schedule; sleep (no event loop) until
    // it surely has.
    QThread::msleep(50);
    // Speed "16" for address "3" must go out as the two bytes 0x10, 0x03.
    subSendeFahrbefehl(u"16"_s, u"3"_s);
    // inBufferCount is 0 right after the command: the stale bytes the driver held were taken and
    // dropped by it.
    QCOMPARE(V24().inBufferCount(), 0);
    QTRY_COMPARE(station.model().commands().size(), 1);
    QCOMPARE(station.model().commands().first().bytes, QByteArray("\x10\x03", 2));
    QCOMPARE(V24().input(), QByteArray());
}

void TestSerialPty::busyPort()
{
    PtyStation station(Type::IntelliBox);
    QVERIFY(station.ok());
    QVERIFY(QFile::link(station.slavePath(), joinPath(m_folder->path(), u"COM3"_s)));
    // A second backend object on the same port plays the other application that holds the device
    // open.
    QtSerialPort otherProgram;
    otherProgram.setCommPort(3);
    otherProgram.setPortOpen(true);
    // While the device is held, the open fails with error 8005 and this side's port stays closed.
    QCOMPARE(messageOf([] { openV24({u"COM3"_s, u"9600,N,8,1"_s, u"0"_s}); }),
             u"Fehler 8005:  Der Anschluß wird bereits von einer anderen Anwendung benutzt !   "_s);
    QVERIFY(!V24().portOpen());
    otherProgram.setPortOpen(false);
    // Once the other holder lets go, the same open succeeds, so the refusal left nothing behind.
    openV24({u"COM3"_s, u"9600,N,8,1"_s, u"0"_s});
    QVERIFY(V24().portOpen());
}

void TestSerialPty::probeSeesLinkedPorts()
{
    PtyStation station(Type::IntelliBox);
    QVERIFY(station.ok());
    QVERIFY(QFile::link(station.slavePath(), joinPath(m_folder->path(), u"COM3"_s)));
    // COM4 is a link whose target "gone" does not exist.
    QVERIFY(QFile::link(joinPath(m_folder->path(), u"gone"_s), joinPath(m_folder->path(), u"COM4"_s)));
    QCOMPARE(probePort(3), PortAvailability::Free);
    QCOMPARE(probePort(4), PortAvailability::Missing);
    // Port 0 has no link at all and is reported missing, like the dangling link.
    QCOMPARE(probePort(0), PortAvailability::Missing);

    // Held by another program: busy; the look itself leaves the port free for the next user.
    QtSerialPort otherProgram;
    otherProgram.setCommPort(3);
    otherProgram.setPortOpen(true);
    QCOMPARE(probePort(3), PortAvailability::Busy);
    otherProgram.setPortOpen(false);
    // The port is free again after the busy probe, and the open that follows succeeds, so probing
    // does not keep the port.
    QCOMPARE(probePort(3), PortAvailability::Free);
    openV24({u"COM3"_s, u"9600,N,8,1"_s, u"0"_s});
    QVERIFY(V24().portOpen());
}

void TestSerialPty::missingPort()
{
    // Both missing cases below must give this one text, trailing blanks included.
    const QString text = u"Fehler 8002:  Der angegebene Anschluß (COM-Port ?) existiert nicht !    "_s;
    // No link in the program folder and no /dev/ttyS249.
    QCOMPARE(messageOf([] { openV24({u"COM250"_s, u"9600,N,8,1"_s, u"0"_s}); }), text);
    // A link whose device is gone.
    QVERIFY(QFile::link(u"/dev/pts/no-such-terminal"_s, joinPath(m_folder->path(), u"COM4"_s)));
    QCOMPARE(messageOf([] { openV24({u"COM4"_s, u"9600,N,8,1"_s, u"0"_s}); }), text);
    QVERIFY(!V24().portOpen());
}

QTEST_MAIN(TestSerialPty)
#include "tst_serial_pty.moc"
