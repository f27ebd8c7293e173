#pragma once

#include "platform/serial_port.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QHash>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class Clock;

// A digital command station as the application's dialogues see it: an IntelliBox (text commands,
// programming track, special options, power and drive bytes), a ControlUnit 6021 (power and drive
// bytes only) or a MasterControl (locomotive list and its additions).
//
// The model only speaks the protocol; a transport feeds it the bytes the application wrote and carries
// its replies back: SimulatedStation below (in-process, behind the serial-port interface) or a test's
// pseudo-terminal. Replies go out on the application clock (appClock().scheduleAt), so under a
// VirtualClock slow and split replies cost no real time.
class CommandStationModel
{
public:
    enum class Type { IntelliBox, ControlUnit6021, MasterControl };

    // The behaviour switches; every one of them is off by default.
    struct Switches
    {
        qint64 replyDelayMs = 0;           // slow: the first piece arrives this much later
        int pieces = 1;                    // split: the reply comes in this many pieces ...
        qint64 pieceIntervalMs = 0;        // ... this far apart
        bool silent = false;               // missing: nothing is ever answered
        std::optional<QByteArray> wrongReply{}; // wrong: every reply is replaced by this text
        QByteArray lineEnd = "\r";         // the MasterControl's line end ("\r\n" for a chatty one)
        bool ctsNeverRises = false;        // after a reset the CTS line stays off
        // A real line: a reply under way goes on after the program closed its port, and what arrives once
        // the port is open again is received (off: closing drops every reply not yet delivered).
        bool repliesOutliveClose = false;
        // What the IntelliBox sends unasked once it is up again after a reset (a real one: a NUL), as CTS
        // rises.
        QByteArray afterReset{};
    };

    struct Locomotive
    {
        int speedStep = 0;
        bool forward = true;      // toggled by every direction change
        bool function = false;    // the function bit of the last drive byte, or the light of "XL"
        std::optional<bool> absoluteForward; // set by "XL", with the speed, the light and F1..F4
        std::array<bool, 8> functions{};     // F1..F8 set by "XF"
    };

    // A Motorola (fx/mfx) decoder on the track, programmed through drive commands: a direction change
    // to the default address 80 puts it into programming mode; there the address byte of each further
    // direction change is first a register number, then that register's new value; on the track the
    // address 80 and the address 0 are one and the same code, so a value sent as 80 is 0. Power off
    // and a reset end the mode.
    struct MotorolaDecoder
    {
        bool programming = false;
        std::optional<int> pendingRegister;
        QMap<int, int> registers;
    };

    // One command as the station understood it, with its exact bytes and the clock time it was complete.
    struct Command
    {
        qint64 atMs = 0;
        QString name;     // "XPTRD", "XPTWD", "XPT0", "XPT1", "X@@", "XV", "XY", "XB", "XL", "XF",
                          // "Sonderoption", "PowerOn", "PowerOff", "Fahrbefehl", "XLOCDUMP", "XLOCADD",
                          // "unknown"
        QByteArray bytes; // as received, terminator included
    };

    struct Piece
    {
        qint64 atMs = 0;
        QByteArray bytes;
    };

    explicit CommandStationModel(Type type = Type::IntelliBox);
    ~CommandStationModel();
    CommandStationModel(const CommandStationModel &) = delete;
    CommandStationModel &operator=(const CommandStationModel &) = delete;

    void setType(Type type) { m_type = type; }
    Type type() const { return m_type; }

    // The transport: the bytes the application wrote (in any pieces), and where replies go.
    void receive(const QByteArray &bytes);
    void setReplySink(std::function<void(const QByteArray &)> sink) { m_sink = std::move(sink); }
    // Drops replies not yet delivered (the port closed).
    void cancelPendingReplies();

    Switches switches;

    // The station's state, for tests to preset and inspect.
    QMap<int, int> cvs;                   // programming-track decoder; unknown CVs read 0
    bool programmingMode = false;
    bool power = false;
    QMap<int, Locomotive> locomotives;    // by address byte (drive commands) or address text (XL, XF)
    MotorolaDecoder motorolaDecoder;
    QMap<int, quint8> specialOptions;     // special option number -> its byte; unknown options give 0
    // A special option answers a status byte, then its value; a status other than 0 (for the options
    // listed here) is a refusal and comes alone.
    QMap<int, quint8> specialOptionStatus;
    // Commands the station refuses, by name ("XPT0", "XPT1", "XPTWD", "XLOCADD"), with the answer it gives
    // instead of carrying them out. The IntelliBox refuses its reset by itself while special option 663
    // is 0.
    QMap<QString, QByteArray> refusals;
    QByteArray version = "IntelliBox 1.5\rSN 12345";
    QByteArray baudRate = "19200";
    QList<QByteArray> locomotiveList;     // the MasterControl's list, one "addr, steps, proto, 'name'" each
    qint64 ctsLowAfterResetMs = 300;
    bool cts = true;

    const QList<Command> &commands() const { return m_commands; }
    const QList<Piece> &replies() const { return m_replies; }
    void clearLogs() { m_commands.clear(); m_replies.clear(); }

private:
    void parse();
    void handleIntelliBoxText(const QByteArray &line, const QByteArray &raw);
    void handleMasterControlLine(const QByteArray &line, const QByteArray &raw);
    void drive(quint8 driveByte, quint8 address, const QByteArray &raw);
    void log(const QString &name, const QByteArray &raw);
    void reply(const QByteArray &text);
    void deliver(const QByteArray &piece);

    Type m_type;
    QByteArray m_pending;
    std::function<void(const QByteArray &)> m_sink;
    QHash<int, Clock *> m_timers; // pending replies and line changes, by timer id
    QList<Command> m_commands;
    QList<Piece> m_replies;
};

// The in-process station behind the serial-port interface: what the application writes goes to the
// model, what the model answers waits in the receive buffer. It records every property step in
// order, and can refuse the open as a missing (8002) or busy (8005) port.
class SimulatedStation final : public SerialPort
{
public:
    explicit SimulatedStation(CommandStationModel::Type type = CommandStationModel::Type::IntelliBox);
    ~SimulatedStation() override;

    CommandStationModel &model() { return m_model; }

    // 0 opens normally; 8002 or 8005 refuse the open with that error.
    void setOpenFailure(int errorNumber) { m_openFailure = errorNumber; }
    // A device that takes no bytes: every write fails with error 57.
    void setWriteFailure(bool fails) { m_writeFails = fails; }
    // A device that takes bytes but does not get them out: draining fails with error 57.
    void setDrainFailure(bool fails) { m_drainFails = fails; }
    // A device that cannot set RTS (a pseudo-terminal, hardware handshake).
    void setRtsRefused(bool refused) { m_rtsRefused = refused; }
    // Bytes that arrive unasked (a stray prompt), straight into the receive buffer.
    void inject(const QByteArray &bytes) { m_input += bytes; }

    // "CommPort=1", "Handshaking=2", "RTSEnable=True", "Settings=9600,N,8,1", "PortOpen=True", ...
    const QStringList &steps() const { return m_steps; }
    void clearSteps() { m_steps.clear(); }
    // What the device was last given.
    std::optional<LineSettings> appliedSettings() const { return m_appliedSettings; }
    int appliedHandshaking() const { return m_appliedHandshaking; }
    bool rtsLine() const { return m_rtsLine; }
    int openCount() const { return m_openCount; }
    // Every write with its clock time, exactly as written.
    const QList<CommandStationModel::Piece> &writes() const { return m_writes; }

protected:
    void openDevice() override;
    void closeDevice() override;
    bool isDeviceOpen() const override { return m_open; }
    void applyLineSettings(const LineSettings &settings) override { m_appliedSettings = settings; }
    void applyHandshaking(int mode) override { m_appliedHandshaking = mode; }
    bool applyRts(bool on) override;
    void writeBytes(const QByteArray &bytes) override;
    bool drainDevice() override { return !m_drainFails; }
    QByteArray readAvailable() override;
    int bytesAvailable() const override { return int(m_input.size()); }
    bool cts() const override { return m_model.cts; }
    void propertySet(const char *name, const QString &value) override;

private:
    CommandStationModel m_model;
    QByteArray m_input;
    bool m_open = false;
    int m_openFailure = 0;
    bool m_rtsRefused = false;
    bool m_writeFails = false;
    bool m_drainFails = false;
    bool m_rtsLine = false;
    int m_appliedHandshaking = -1;
    int m_openCount = 0;
    std::optional<LineSettings> m_appliedSettings;
    QStringList m_steps;
    QList<CommandStationModel::Piece> m_writes;
};
