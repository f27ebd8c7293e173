// The configuration window's serial settings: the values it shows and stores, port and handshake, the
// standard settings and the scan for free ports.
#include "configuration_window_helpers.h"

using namespace Qt::StringLiterals;
using namespace configuration_window_test;

class TestConfigurationSerial : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void serialSettings_data();
    void serialSettings();
    void serialPortAndHandshake();
    void serialStandardAndScan();
};

// Runs before each test function: every port probe answers Missing, so no scan lists a port until
// a test installs its own probe.
void TestConfigurationSerial::init()
{
    setPortProbe([](qint16) { return PortAvailability::Missing; });
}

// Clears whichever probe init or the test installed, so no probe outlives its test function, and
// then calls resetPointer.
void TestConfigurationSerial::cleanup()
{
    setPortProbe({});
    resetPointer();
}

// Each row names a list, the entries double-clicked in it in order, and the settings string
// expected afterwards, starting from 9600,N,8,1. Only the field of the clicked list changes; e.g.
// "E" in lstParity gives 9600,E,8,1.
void TestConfigurationSerial::serialSettings_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("settings");
    QTest::newRow("baud") << u"lstBaudrate"_s << QStringList{u"19200"_s} << u"19200,N,8,1"_s;
    QTest::newRow("parity") << u"lstParity"_s << QStringList{u"E"_s} << u"9600,E,8,1"_s;
    QTest::newRow("data bits") << u"lstBits"_s << QStringList{u"7"_s} << u"9600,N,7,1"_s;
    QTest::newRow("stop bits") << u"lstStopBits"_s << QStringList{u"1.5"_s} << u"9600,N,8,1.5"_s;
    // A later double click replaces the earlier one instead of adding to it: 1.5 then 2 leaves 2
    // in the stop-bits field.
    QTest::newRow("stop bits twice") << u"lstStopBits"_s << QStringList{u"1.5"_s, u"2"_s} << u"9600,N,8,2"_s;
}

void TestConfigurationSerial::serialSettings()
{
    QFETCH(QString, list);
    QFETCH(QStringList, entries);
    QFETCH(QString, settings);
    WindowFixture fixture;
    konfiguration().ComSettings = u"9600,N,8,1"_s;
    auto window = openWindow();
    for (const QString &entry : entries)
        doubleClick(window.get(), list, entry);
    // The stored configuration and the label both show the new string right after the double
    // click; these lists need no OK.
    QCOMPARE(konfiguration().ComSettings, settings);
    QCOMPARE(control<QLabel>(window.get(), u"lblSettings"_s)->text(), settings);
}

void TestConfigurationSerial::serialPortAndHandshake()
{
    WindowFixture fixture;
    konfiguration().ComPort = u"COM3"_s;
    konfiguration().ComSettings = u"4800,E,7,2"_s;
    konfiguration().ComHandshake = u"2 RTS"_s;
    auto window = openWindow();
    auto *port = control<QLineEdit>(window.get(), u"txtCOM"_s);
    // The stored port keeps its COM prefix, while the field shows only the number.
    QCOMPARE(port->text(), u"3"_s);
    QCOMPARE(control<QLabel>(window.get(), u"lblSettings"_s)->text(), u"4800,E,7,2"_s);
    // The label shows only the handshake's leading number, "2" from "2 RTS".
    QCOMPARE(control<QLabel>(window.get(), u"lblHandshake"_s)->text(), u"2"_s);
    // The lists stay at 9600 and N although the stored settings are 4800,E, so opening the window
    // does not select list items from the configuration.
    QCOMPARE(control<QListWidget>(window.get(), u"lstBaudrate"_s)->currentItem()->text(), u"9600"_s);
    QCOMPARE(control<QListWidget>(window.get(), u"lstParity"_s)->currentItem()->text(), u"N"_s);

    // The port field takes digits only; typing changes nothing until "OK".
    port->clear();
    typeText(port, u"a0x7"_s);
    // Letters are dropped as they are typed, so "a0x7" leaves "07".
    QCOMPARE(port->text(), u"07"_s);
    QCOMPARE(konfiguration().ComPort, u"COM3"_s);
    auto *ok = control<QPushButton>(window.get(), u"btnComOK"_s);
    ok->click();
    // The stored port loses the leading zero: "07" becomes COM7.
    QCOMPARE(konfiguration().ComPort, u"COM7"_s);
    QCOMPARE(konfiguration().ComSettings, u"4800,E,7,2"_s);
    QCOMPARE(konfiguration().ComHandshake, u"2 RTS"_s); // the configured handshake is kept
    port->clear();
    ok->click();
    // An empty field stores port 0.
    QCOMPARE(konfiguration().ComPort, u"COM0"_s);

    // Double-clicking a handshake stores the full entry at once, without OK, and the label again
    // shows only its number.
    doubleClick(window.get(), u"lstHandshake"_s, u"3 RTS/xOnOff"_s);
    QCOMPARE(konfiguration().ComHandshake, u"3 RTS/xOnOff"_s);
    QCOMPARE(control<QLabel>(window.get(), u"lblHandshake"_s)->text(), u"3"_s);
}

void TestConfigurationSerial::serialStandardAndScan()
{
    WindowFixture fixture;
    konfiguration().ComSettings = u"4800,E,7,2"_s;
    konfiguration().ComHandshake = u"1 xOn/xOff"_s;
    auto window = openWindow();
    doubleClick(window.get(), u"lstBaudrate"_s, u"38400"_s);
    // Standard resets port, settings and handshake together to COM1, 9600,N,8,1 and "0 kein" and
    // updates the field and both labels. The baud list's current item stays at the 38400 clicked
    // before.
    control<QPushButton>(window.get(), u"btnComStandard"_s)->click();
    QCOMPARE(konfiguration().ComPort, u"COM1"_s);
    QCOMPARE(konfiguration().ComSettings, u"9600,N,8,1"_s);
    QCOMPARE(konfiguration().ComHandshake, u"0 kein"_s);
    QCOMPARE(control<QLineEdit>(window.get(), u"txtCOM"_s)->text(), u"1"_s);
    QCOMPARE(control<QLabel>(window.get(), u"lblSettings"_s)->text(), u"9600,N,8,1"_s);
    QCOMPARE(control<QLabel>(window.get(), u"lblHandshake"_s)->text(), u"0"_s);
    QCOMPARE(control<QListWidget>(window.get(), u"lstBaudrate"_s)->currentItem()->text(), u"38400"_s);

    // Only the ports that exist and are free are listed; a double click takes one over.
    setPortProbe([](qint16 n) {
        // Ports 2 and 5 answer Free, 3 answers Busy and every other number Missing, so the scan
        // must list COM2 and COM5 and skip the busy port.
        if (n == 2 || n == 5)
            return PortAvailability::Free;
        return n == 3 ? PortAvailability::Busy : PortAvailability::Missing;
    });
    auto *scan = control<QPushButton>(window.get(), u"btnReadFreeCOM"_s);
    auto *ports = control<QListWidget>(window.get(), u"lstCOM"_s);
    scan->click();
    QCOMPARE(ports->count(), 2);
    QCOMPARE(ports->item(1)->text(), u"COM5"_s);
    // The first free port in the list is made current.
    QCOMPARE(ports->currentRow(), 0);
    // The scan ends with the hourglass cursor gone.
    QVERIFY(!hourglassShown());
    doubleClick(window.get(), u"lstCOM"_s, u"COM5"_s);
    QCOMPARE(konfiguration().ComPort, u"COM5"_s);
    QCOMPARE(control<QLineEdit>(window.get(), u"txtCOM"_s)->text(), u"5"_s);

    // With no free port the list holds a single "keine" entry, current and selected;
    // double-clicking it stores COM0.
    setPortProbe([](qint16) { return PortAvailability::Busy; });
    scan->click();
    QCOMPARE(ports->count(), 1);
    QCOMPARE(ports->currentItem()->text(), u"keine"_s);
    QVERIFY(ports->currentItem()->isSelected());
    doubleClick(window.get(), u"lstCOM"_s, u"keine"_s);
    QCOMPARE(konfiguration().ComPort, u"COM0"_s);
}

QTEST_MAIN(TestConfigurationSerial)
#include "tst_configuration_serial.moc"
