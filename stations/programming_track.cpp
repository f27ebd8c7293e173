/*
 * Sends programming-track read and write commands and returns the station's reply once the prompt
 * "]" arrives. Inputs are checked before anything is sent. valueText and value pull the CV value
 * out of a reply.
 */
#include "stations/programming_track.h"

#include "stations/serial_link.h"
#include "stations/station_commands.h"
#include "stations/station_line.h"
#include "platform/error.h"

using namespace Qt::StringLiterals;

namespace {
const QByteArray kPrompt = QByteArrayLiteral("]");
}

Programmiergleis::TrackReply Programmiergleis::read(qint64 cv, bool listForm)
{
    // An invalid CV number throws before any byte is sent.
    return wait(StationCommand::programmingTrackRead(checkCvNumber(cv), listForm));
}

Programmiergleis::TrackReply Programmiergleis::write(qint64 cv, const QString &value)
{
    const int number = checkCvNumber(cv);
    checkValueText(value);
    // Blanks around the value are dropped only after the untrimmed text passed the check.
    return wait(StationCommand::programmingTrackWrite(number, value.trimmed()));
}

bool Programmiergleis::finish()
{
    // A station that stays silent has refused nothing: the transfer it answered stands.
    return sendAndCheck(StationCommand::kProgrammingModeOff, kPrompt, &m_abort) != ReplyEnd::Aborted;
}

Programmiergleis::TrackReply Programmiergleis::wait(const QByteArray &command)
{
    TrackReply result;
    const StationLine line(&m_abort);
    // A command that never went out is reported as aborted, and no reply is awaited.
    if (!line.ask(command)) {
        result.aborted = true;
        return result;
    }
    // There is no silence limit, so the wait ends on the prompt, an abort, or the reply-length
    // limit.
    const StationReply reply = line.waitFor(kPrompt, std::nullopt);
    // Only a flood of bytes without the prompt ends an abortable wait this way: no reply at all.
    if (reply.end == ReplyEnd::NoReply)
        throw DeviceRefusal(Refusal::kReply);
    result.aborted = reply.end == ReplyEnd::Aborted;
    // Every "]" is removed, including any that appears inside the reply's text.
    result.text = QString::fromLatin1(reply.text).remove(u']');
    return result;
}

QString Programmiergleis::valueText(const QString &reply)
{
    const qsizetype blank = reply.indexOf(u' ');
    if (blank < 0)
        throw DeviceRefusal(Refusal::kReply);
    // For example, a reply "5 ok" gives "5".
    return reply.left(blank);
}

int Programmiergleis::value(const QString &reply)
{
    try {
        return checkValueText(valueText(reply));
    } catch (const DeviceRefusal &) {
        // Any refusal by the range check is replaced by the refusal for a reply that is not a
        // value.
        throw DeviceRefusal(Refusal::kReply);
    }
}
