#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppError;
class QSerialPort;

// The standard line settings: what a port starts with, what the configuration holds by default and
// what "Standard" in the serial settings stores.
inline constexpr char16_t kStandardComSettingsText[] = u"9600,N,8,1";
inline const QString kStandardComSettings = QString::fromUtf16(kStandardComSettingsText);

// The line settings in the classic text form "9600,N,8,1": baud rate, parity letter (E, M, N, O, S),
// data bits, stop bits (1, 1.5 or 2).
struct LineSettings
{
    int baudRate = 9600;
    char parity = 'N';
    int dataBits = 8;
    // Stop bits times ten, so that 1.5 stays exact: 10, 15 or 20.
    int stopBitsTenths = 10;

    bool operator==(const LineSettings &) const = default;
};

// Parses a settings text; anything else than four fields of the forms above fails with error 380.
LineSettings parseLineSettings(const QString &text);

namespace Handshaking {
inline constexpr int None = 0;
inline constexpr int XonXoff = 1;
inline constexpr int RtsCts = 2;
inline constexpr int RtsCtsXonXoff = 3;
}

// More error numbers of the serial port, besides 8002 (no such port) and 8005 (port busy).
namespace SerialError {
inline constexpr int InvalidPropertyValue = 380;
inline constexpr int PortNotOpen = 8012;
inline constexpr int PortAlreadyOpen = 8000;
// "Geräte-E/A-Fehler": bytes the device did not take or did not send.
inline constexpr int DeviceIo = 57;
}

// The application's one serial port, with the properties of the classic serial control. The
// properties are plain values that outlast every dialogue: each dialogue sets what it needs and
// whatever it does not set keeps the value the last dialogue gave it. They are applied to the device
// when it opens and, while it is open, as soon as they are set.
//
// The device behind the properties is a subclass: the real one over Qt's serial port, or a simulated
// command station in tests.
class SerialPort
{
public:
    virtual ~SerialPort() = default;
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // Port number n of "COMn". Changing it to another number while the port is open fails with 8000.
    void setCommPort(qint16 port);
    qint16 commPort() const { return m_commPort; }

    // Checked when applied: on open, or at once while the port is open (error 380).
    void setSettings(const QString &settings);
    QString settings() const { return m_settings; }

    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both; anything else fails with 380 when applied.
    void setHandshaking(int mode);
    int handshaking() const { return m_handshaking; }

    // Kept as a value; on an open port the line is set at once. A device that cannot set RTS (a
    // pseudo-terminal, a port under hardware handshake) is not an error.
    void setRTSEnable(bool on);
    bool rtsEnable() const { return m_rtsEnable; }

    // Opening fails with 8002 when the port does not exist and with 8005 when another program holds
    // it; a bad settings text or handshake fails with 380 and leaves the port closed.
    void setPortOpen(bool open);
    bool portOpen() const { return isDeviceOpen(); }

    // Writes the bytes as they are (no terminator added). Needs an open port (8012).
    void output(const QByteArray &bytes);
    // Returns once everything written has left the device; error 57 when it did not within 10 s.
    // Needs an open port (8012).
    void drain();
    // Everything received since the last read; empties the receive buffer. Needs an open port (8012).
    // When it holds the end of an owed reply, that reply is only waited quiet from then on.
    QByteArray input();
    int inBufferCount() const;
    // The CTS line; false while the port is closed or when the device cannot report it.
    bool ctsHolding() const;

    // A reply the station still owes for a command whose wait was given up (an abort, a time-out, a
    // window that closed): how it ends (empty when no end is known) and when the wait gave up. The line
    // keeps sending it whatever the program does meanwhile, closing and reopening the port included, so
    // it stays noted here until the serial link has discarded it before the next command.
    struct OwedReply
    {
        QByteArray endText;
        qint64 sinceMs = 0;
        // A reply without an end text of which nothing has come yet: its first byte is awaited before
        // the line is waited quiet.
        bool notBegun = false;
    };
    void setOwedReply(std::optional<OwedReply> owed) { m_owedReply = std::move(owed); }
    const std::optional<OwedReply> &owedReply() const { return m_owedReply; }

protected:
    SerialPort() = default;

    // Opens the device for the current port number (errors 8002 and 8005).
    virtual void openDevice() = 0;
    // Sends what is still queued, then closes.
    virtual void closeDevice() = 0;
    virtual bool isDeviceOpen() const = 0;
    virtual void applyLineSettings(const LineSettings &settings) = 0;
    virtual void applyHandshaking(int mode) = 0;
    // Returns false when the device refuses; the caller ignores that.
    virtual bool applyRts(bool on) = 0;
    // Throws error 57 when the device does not take the bytes.
    virtual void writeBytes(const QByteArray &bytes) = 0;
    // False when bytes are still waiting to be sent after the device's time-out.
    virtual bool drainDevice() { return true; }
    virtual QByteArray readAvailable() = 0;
    virtual int bytesAvailable() const = 0;
    virtual bool cts() const = 0;

    // Records what was set, for subclasses that log the order of the steps.
    virtual void propertySet(const char *name, const QString &value) { Q_UNUSED(name) Q_UNUSED(value) }

private:
    void requireOpen() const;
    static void checkHandshaking(int mode);

    qint16 m_commPort = 1;
    QString m_settings = kStandardComSettings;
    int m_handshaking = Handshaking::None;
    bool m_rtsEnable = false;
    std::optional<OwedReply> m_owedReply;
};

// Error 57 with its German text.
AppError deviceIoError();

// The device path of "COMn": <program folder>/COMn when that is a symbolic link (an USB adapter, a
// test's pseudo-terminal), else /dev/ttyS<n-1>.
QString devicePathForPort(qint16 port);

// Whether "COMn" can be used right now: no such device, held by another program, or free.
enum class PortAvailability { Missing, Busy, Free };

// Looks at one port without the application's port object: a port exists when its program-folder
// link points at a device or when the system has a serial driver behind /dev/ttyS<n-1> (the node alone
// is there on every machine); an existing port is opened for a moment only to see whether it is busy.
PortAvailability probePort(qint16 port);
// Tests script the ports here; an empty function restores the real look.
using PortProbe = std::function<PortAvailability(qint16 port)>;
void setPortProbe(PortProbe probe);

// The real port over Qt's serial port.
class QtSerialPort final : public SerialPort
{
public:
    QtSerialPort();
    ~QtSerialPort() override;

protected:
    void openDevice() override;
    void closeDevice() override;
    bool isDeviceOpen() const override;
    void applyLineSettings(const LineSettings &settings) override;
    void applyHandshaking(int mode) override;
    bool applyRts(bool on) override;
    void writeBytes(const QByteArray &bytes) override;
    bool drainDevice() override;
    QByteArray readAvailable() override;
    int bytesAvailable() const override;
    bool cts() const override;

private:
    void takeFromDriver() const;

    std::unique_ptr<QSerialPort> m_port;
};
