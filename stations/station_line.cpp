#include "stations/station_line.h"

#include "platform/clock.h"
#include "platform/serial_port.h"
#include "platform/shared_port.h"

void StationLine::open(const ComParameter &parameter) const
{
    openV24(parameter);
}

void StationLine::openForMasterControl(const ComParameter &parameter) const
{
    openV24MasterControl(parameter);
}

void StationLine::close() const
{
    if (V24().portOpen())
        V24().input();
    closeV24();
}

bool StationLine::isOpen() const
{
    return V24().portOpen();
}

void StationLine::write(const QByteArray &bytes) const
{
    V24().output(bytes);
}

void StationLine::drive(const QString &commandText, const QString &addressText) const
{
    subSendeFahrbefehl(commandText, addressText);
}

void StationLine::tell(const QByteArray &bytes, const QByteArray &endText) const
{
    V24().output(bytes);
    owe(endText);
}

bool StationLine::send(const QByteArray &bytes, const bool *abortFlag) const
{
    return sendCommand(bytes, abortFlag);
}

bool StationLine::ask(const QByteArray &bytes, const bool *abortFlag) const
{
    // What the station still sends for an abandoned command is no reply to this one.
    if (!discardOwedReply(abortFlag))
        return false;
    SerialPort &port = V24();
    port.input();
    port.output(bytes);
    return true;
}

QByteArray StationLine::read() const
{
    return V24().input();
}

void StationLine::discardInput() const
{
    V24().input();
}

void StationLine::drain() const
{
    V24().drain();
}

void StationLine::owe(const QByteArray &endText) const
{
    V24().setOwedReply(SerialPort::OwedReply{endText, appClock().monotonicMs()});
}

bool StationLine::pause(qint64 ms, const bool *abortFlag) const
{
    return subPause(ms, abortFlag);
}

bool StationLine::waitForCts(qint64 timeoutMs, const bool *abortFlag) const
{
    return awaitCts(timeoutMs, abortFlag);
}

StationReply StationLine::waitFor(const QByteArray &endText, const bool *abortFlag, std::optional<qint64> silenceMs,
                                  std::optional<qint64> limitMs) const
{
    return warteAufAntwort(endText, abortFlag, silenceMs, limitMs);
}

StationReply StationLine::readToEnd(const ReplyComplete &complete, const bool *abortFlag,
                                    const QByteArray &endText) const
{
    return readReplyToEnd(complete, abortFlag, endText);
}
