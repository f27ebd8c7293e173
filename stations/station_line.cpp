#include "stations/station_line.h"

#include "platform/clock.h"
#include "platform/serial_port.h"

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
    return warteAufCts(timeoutMs, abortFlag);
}

Antwort StationLine::waitFor(const QByteArray &endText, const bool *abortFlag, std::optional<qint64> silenceMs,
                             std::optional<qint64> limitMs) const
{
    return warteAufAntwort(endText, abortFlag, silenceMs, limitMs);
}

Antwort StationLine::readToEnd(const ReplyComplete &complete, const bool *abortFlag) const
{
    return readReplyToEnd(complete, abortFlag);
}
