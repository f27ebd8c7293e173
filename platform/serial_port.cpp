#include "platform/serial_port.h"

#include "platform/error.h"
#include "platform/files.h"

#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void invalidProperty()
{
    throw AppError(SerialError::InvalidPropertyValue, u"Ungültiger Eigenschaftswert"_s);
}

// Whole decimal numbers only; the settings text is composed by the configuration window.
int settingsNumber(const QString &field)
{
    bool ok = false;
    const int value = field.trimmed().toInt(&ok);
    if (!ok)
        invalidProperty();
    return value;
}

} // namespace

LineSettings parseLineSettings(const QString &text)
{
    const QStringList fields = text.split(u',');
    if (fields.size() != 4)
        invalidProperty();
    LineSettings s;
    s.baudRate = settingsNumber(fields[0]);
    if (s.baudRate <= 0)
        invalidProperty();
    const QString parity = fields[1].trimmed().toUpper();
    if (parity.size() != 1 || !u"EMNOS"_s.contains(parity))
        invalidProperty();
    s.parity = char(parity[0].unicode());
    s.dataBits = settingsNumber(fields[2]);
    if (s.dataBits < 4 || s.dataBits > 8)
        invalidProperty();
    const QString stop = fields[3].trimmed();
    if (stop == u"1"_s)
        s.stopBitsTenths = 10;
    else if (stop == u"1.5"_s || stop == u"1,5"_s)
        s.stopBitsTenths = 15;
    else if (stop == u"2"_s)
        s.stopBitsTenths = 20;
    else
        invalidProperty();
    return s;
}

void SerialPort::setCommPort(qint16 port)
{
    // Re-setting the number of the open port is harmless (a dialogue opening a port that is still
    // open); switching to another port under an open one is not.
    if (portOpen() && port != m_commPort)
        throw AppError(SerialError::PortAlreadyOpen, u"Vorgang bei geöffnetem Anschluß nicht zulässig"_s);
    m_commPort = port;
    propertySet("CommPort", QString::number(port));
}

void SerialPort::setSettings(const QString &settings)
{
    propertySet("Settings", settings);
    // On an open port a refused value leaves the port as it was.
    if (portOpen())
        applyLineSettings(parseLineSettings(settings));
    m_settings = settings;
}

void SerialPort::setHandshaking(int mode)
{
    propertySet("Handshaking", QString::number(mode));
    if (portOpen()) {
        checkHandshaking(mode);
        applyHandshaking(mode);
    }
    m_handshaking = mode;
}

void SerialPort::setRTSEnable(bool on)
{
    m_rtsEnable = on;
    propertySet("RTSEnable", on ? u"True"_s : u"False"_s);
    if (portOpen())
        applyRts(on);
}

void SerialPort::setPortOpen(bool open)
{
    propertySet("PortOpen", open ? u"True"_s : u"False"_s);
    if (open == portOpen())
        return;
    if (!open) {
        closeDevice();
        return;
    }
    // Bad values fail before the device is touched, so a refused open leaves nothing half set.
    const LineSettings line = parseLineSettings(m_settings);
    checkHandshaking(m_handshaking);
    openDevice();
    try {
        applyLineSettings(line);
        applyHandshaking(m_handshaking);
    } catch (...) {
        closeDevice();
        throw;
    }
    applyRts(m_rtsEnable);
}

void SerialPort::output(const QByteArray &bytes)
{
    requireOpen();
    writeBytes(bytes);
}

void SerialPort::drain()
{
    requireOpen();
    if (!drainDevice())
        throw deviceIoError();
}

QByteArray SerialPort::input()
{
    requireOpen();
    const QByteArray bytes = readAvailable();
    // Whoever reads the end of an owed reply away, what may still follow it only needs the line quiet.
    if (m_owedReply && !m_owedReply->endText.isEmpty() && bytes.contains(m_owedReply->endText))
        m_owedReply->endText.clear();
    if (m_owedReply && !bytes.isEmpty())
        m_owedReply->notBegun = false;
    return bytes;
}

int SerialPort::inBufferCount() const
{
    requireOpen();
    return bytesAvailable();
}

bool SerialPort::ctsHolding() const
{
    return portOpen() && cts();
}

void SerialPort::requireOpen() const
{
    if (!portOpen())
        throw AppError(SerialError::PortNotOpen, u"Das Gerät ist nicht geöffnet"_s);
}

void SerialPort::checkHandshaking(int mode)
{
    if (mode < Handshaking::None || mode > Handshaking::RtsCtsXonXoff)
        invalidProperty();
}

AppError deviceIoError()
{
    return AppError(SerialError::DeviceIo, u"Geräte-E/A-Fehler"_s);
}

QString devicePathForPort(qint16 port)
{
    const QString link = joinPath(programFolder(), u"COM"_s + QString::number(port));
    const QFileInfo info(link);
    if (info.isSymLink())
        return info.symLinkTarget();
    return u"/dev/ttyS"_s + QString::number(port - 1);
}

namespace {
PortProbe &portProbe()
{
    static PortProbe probe;
    return probe;
}
} // namespace

void setPortProbe(PortProbe probe)
{
    portProbe() = std::move(probe);
}

PortAvailability probePort(qint16 port)
{
    if (portProbe())
        return portProbe()(port);
    if (port < 1)
        return PortAvailability::Missing;
    const QFileInfo link(joinPath(programFolder(), u"COM"_s + QString::number(port)));
    const QString path = devicePathForPort(port);
    if (link.isSymLink()) {
        if (!QFileInfo::exists(path))
            return PortAvailability::Missing;
    } else {
        bool known = false;
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
            known = known || info.systemLocation() == path;
        if (!known)
            return PortAvailability::Missing;
    }
    QSerialPort probe;
    probe.setPortName(path);
    if (probe.open(QIODevice::ReadWrite)) {
        probe.close();
        return PortAvailability::Free;
    }
    // A port that another program holds is refused as a permission problem (exclusive tty lock).
    return probe.error() == QSerialPort::PermissionError ? PortAvailability::Busy : PortAvailability::Missing;
}

// ---------------------------------------------------------------------------------------------------

QtSerialPort::QtSerialPort() : m_port(std::make_unique<QSerialPort>()) {}

QtSerialPort::~QtSerialPort()
{
    if (m_port->isOpen())
        closeDevice();
}

void QtSerialPort::openDevice()
{
    const QString path = devicePathForPort(commPort());
    if (commPort() < 1 || !QFileInfo::exists(path))
        throw AppError(ErrorNumber::PortDoesNotExist, u"Der angegebene Anschluß existiert nicht"_s);
    m_port->setPortName(path);
    if (m_port->open(QIODevice::ReadWrite))
        return;
    const QSerialPort::SerialPortError error = m_port->error();
    const QString detail = m_port->errorString();
    m_port->clearError();
    if (error == QSerialPort::DeviceNotFoundError)
        throw AppError(ErrorNumber::PortDoesNotExist, detail);
    // Qt reports a port that another program holds (exclusive tty lock, lock file) as a permission
    // problem; the classic control reported both as "in use", and so do we.
    if (error == QSerialPort::PermissionError)
        throw AppError(ErrorNumber::PortInUse, detail);
    throw AppError(ErrorNumber::PortDoesNotExist, detail);
}

bool QtSerialPort::drainDevice()
{
    for (int i = 0; i < 100 && m_port->bytesToWrite() > 0; ++i)
        m_port->waitForBytesWritten(100);
    m_port->clearError();
    return m_port->bytesToWrite() == 0;
}

void QtSerialPort::closeDevice()
{
    // Whatever a dialogue wrote right before closing (the MasterControl transfer does just that) must
    // still reach the station. A device that takes more than 10 s is given up on.
    for (int i = 0; i < 100 && m_port->bytesToWrite() > 0; ++i)
        m_port->waitForBytesWritten(100);
    m_port->close();
    m_port->clearError();
}

bool QtSerialPort::isDeviceOpen() const
{
    return m_port->isOpen();
}

void QtSerialPort::applyLineSettings(const LineSettings &s)
{
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (s.parity) {
    case 'E': parity = QSerialPort::EvenParity; break;
    case 'O': parity = QSerialPort::OddParity; break;
    case 'M': parity = QSerialPort::MarkParity; break;
    case 'S': parity = QSerialPort::SpaceParity; break;
    default: break;
    }
    const QSerialPort::StopBits stop = s.stopBitsTenths == 20   ? QSerialPort::TwoStop
                                       : s.stopBitsTenths == 15 ? QSerialPort::OneAndHalfStop
                                                                : QSerialPort::OneStop;
    // Qt knows 5 to 8 data bits; 4 (and 1.5 stop bits on this platform) the device cannot take.
    const bool ok = s.dataBits >= 5 && m_port->setBaudRate(s.baudRate)
                    && m_port->setDataBits(QSerialPort::DataBits(s.dataBits)) && m_port->setParity(parity)
                    && m_port->setStopBits(stop);
    m_port->clearError();
    if (!ok)
        invalidProperty();
}

void QtSerialPort::applyHandshaking(int mode)
{
    // Qt has no combined mode; RTS/CTS with XON/XOFF runs as RTS/CTS, which is what carries the
    // stations' flow control.
    const QSerialPort::FlowControl flow = mode == Handshaking::XonXoff ? QSerialPort::SoftwareControl
                                          : mode == Handshaking::None  ? QSerialPort::NoFlowControl
                                                                       : QSerialPort::HardwareControl;
    const bool ok = m_port->setFlowControl(flow);
    m_port->clearError();
    if (!ok)
        invalidProperty();
}

bool QtSerialPort::applyRts(bool on)
{
    const bool ok = m_port->setRequestToSend(on);
    m_port->clearError();
    return ok;
}

void QtSerialPort::writeBytes(const QByteArray &bytes)
{
    if (m_port->write(bytes) != bytes.size()) {
        m_port->clearError();
        throw deviceIoError();
    }
    // Hand the bytes to the driver now: the register sequences time the halves of a command.
    m_port->flush();
}

void QtSerialPort::takeFromDriver() const
{
    // Qt moves received bytes into its buffer only when the event loop runs; a read right after a
    // write (the drive command empties the input first) must see what the driver already holds.
    m_port->waitForReadyRead(0);
    m_port->clearError();
}

QByteArray QtSerialPort::readAvailable()
{
    takeFromDriver();
    return m_port->readAll();
}

int QtSerialPort::bytesAvailable() const
{
    takeFromDriver();
    return int(m_port->bytesAvailable());
}

bool QtSerialPort::cts() const
{
    const QSerialPort::PinoutSignals pins = m_port->pinoutSignals();
    m_port->clearError();
    return pins.testFlag(QSerialPort::ClearToSendSignal);
}
