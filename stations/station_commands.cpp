/*
 * Builds the exact bytes of the station commands, sends them and reads their replies, and checks
 * typed values before anything reaches the line. The ask helpers open a StationLine, which waits
 * for the command's turn, empties the input and writes the command. They then read the reply until
 * a completion test holds. readAnswer and sendAndCheck turn a station's error text into a
 * DeviceRefusal. stationCommand catches that refusal and shows it, so windows wrap their work in
 * it.
 */
#include "stations/station_commands.h"

#include "platform/error_guard.h"
#include "stations/serial_link.h"
#include "stations/station_line.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/numeric.h"

using namespace Qt::StringLiterals;

namespace StationCommand {

QByteArray programmingTrackRead(int cv, bool withBlank)
{
    return QByteArrayLiteral("XPTRD") + (withBlank ? " " : "") + QByteArray::number(cv) + '\r';
}

QByteArray programmingTrackWrite(int cv, const QString &value)
{
    return QByteArrayLiteral("XPTWD") + QByteArray::number(cv) + ", " + value.toLatin1() + '\r';
}

QByteArray absoluteDirection(const QString &address, bool forwards)
{
    return QByteArrayLiteral("XL ") + address.toLatin1()
           + (forwards ? ", 0, 1, 1, 0, 0, 0, 0" : ", 0, 1, 0, 0, 0, 0, 0") + '\r';
}

QByteArray funktionen(const QString &address, const std::array<bool, 8> &an)
{
    QByteArray text = QByteArrayLiteral("XF ") + address.toLatin1() + ", ";
    for (const bool on : an)
        text += on ? "1," : "0,";
    return text + '\r';
}

QByteArray sonderoption(int option)
{
    QByteArray bytes("X\xA4", 2);
    // Only the low 16 bits of the option go out: 65537 is sent as 01 00.
    bytes.append(char(option & 0xFF));
    bytes.append(char((option >> 8) & 0xFF));
    return bytes;
}

QByteArray fahrbefehl(int driveByte, int address)
{
    QByteArray bytes;
    // quint8 keeps the low byte only, so 256 goes out as 0.
    bytes.append(char(quint8(driveByte)));
    bytes.append(char(quint8(address)));
    return bytes;
}

} // namespace StationCommand

SonderoptionValue parseSonderoption(const QByteArray &reply)
{
    if (reply.isEmpty())
        return {};
    if (reply.at(0) != 0)
        return {false, 0};
    // The value byte is read unsigned, so 0xFF gives 255, not -1.
    return {true, reply.size() > 1 ? int(quint8(reply.at(1))) : 0};
}

namespace {

StationReply ask(const QByteArray &command, const ReplyComplete &complete, const bool *abortFlag,
                 const QByteArray &endText = {})
{
    // What an earlier command left behind, or still sends, is no part of this reply.
    const StationLine line(abortFlag);
    // No turn means nothing was written, so the reply ends as aborted with nothing owed.
    if (!line.ask(command))
        return {{}, ReplyEnd::Aborted};
    // endText is passed on so that a text reply that is given up stays owed up to its prompt.
    return line.readToEnd(complete, endText);
}

} // namespace

StationReply askText(const QByteArray &command, const bool *abortFlag)
{
    // The prompt may come in any piece, so the whole buffer is searched for it each time.
    return ask(command, [](const QByteArray &reply) { return reply.contains(kTextPrompt); }, abortFlag,
               QByteArray(1, kTextPrompt));
}

StationReply askSpecialOption(int option, const bool *abortFlag)
{
    // No end text is given: the special-option reply is bytes, so no leading NUL is skipped. A
    // nonzero status ends the reply at once. Status 0 needs one more byte.
    return ask(StationCommand::sonderoption(option),
               [](const QByteArray &reply) { return !reply.isEmpty() && (reply.at(0) != 0 || reply.size() > 1); },
               abortFlag);
}

QString stationText(const QByteArray &reply)
{
    QString text = QString::fromLatin1(reply);
    text.remove(u']');
    // "\r\n" is replaced before the single characters so that one line break gives one blank, not
    // two: "Error: x\r\n]" becomes "Error: x".
    text.replace(u"\r\n"_s, u" "_s);
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text.trimmed();
}

bool isErrorAnswer(const QByteArray &reply)
{
    const QString text = stationText(reply);
    // "Syntax Error" does not begin with "error", so it needs its own check.
    return text.startsWith(u"error"_s, Qt::CaseInsensitive) || text.startsWith(u"syntax error"_s, Qt::CaseInsensitive);
}

void checkAnswer(const QByteArray &reply)
{
    if (isErrorAnswer(reply))
        throw DeviceRefusal(stationText(reply));
}

ReplyEnd readAnswer(const QByteArray &endText, qint64 sentAtMs, const bool *abortFlag)
{
    // The time already spent since the write is subtracted. The result is clamped at 0, so a late
    // call does not wait a full time again.
    const qint64 left = std::max<qint64>(0, sentAtMs + kUnabortableWaitMs - appClock().monotonicMs());
    const StationReply reply = StationLine(abortFlag).waitFor(endText, std::nullopt, left);
    if (reply.end == ReplyEnd::Aborted)
        return reply.end;
    // A refusal shows even when its end is still missing: the text so far is the station's.
    checkAnswer(reply.text);
    return reply.end;
}

ReplyEnd sendAndCheck(const QByteArray &command, const QByteArray &endText, const bool *abortFlag)
{
    if (!StationLine(abortFlag).send(command))
        return ReplyEnd::Aborted;
    // The clock is read right after the write, so the whole kUnabortableWaitMs is left for the
    // answer.
    return readAnswer(endText, appClock().monotonicMs(), abortFlag);
}

void showRefusal(const DeviceRefusal &refusal)
{
    messageBox(refusal.description(), Mb::Critical, kCentralErrorCaption);
}

bool stationCommand(const std::function<void()> &command)
{
    bool refused = false;
    // The refusal is caught inside the guard, so runGuarded still counts the command as having
    // run. The refused flag is what makes the result false.
    const bool ran = runGuarded([&] {
        try {
            command();
        } catch (const DeviceRefusal &refusal) {
            refused = true;
            showRefusal(refusal);
        }
    });
    return ran && !refused;
}

namespace {

// Digits only, blanks around them allowed; nothing else is a whole number here.
std::optional<qint64> digitsValue(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The limit of nine digits keeps toLongLong well inside qint64. A sign is not a digit, so "-1"
    // and "+1" are refused.
    if (trimmed.isEmpty() || trimmed.size() > 9)
        return std::nullopt;
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return trimmed.toLongLong();
}

} // namespace

int checkCvNumber(qint64 cv)
{
    if (cv < 1 || cv > 1024)
        throw DeviceRefusal(Refusal::kCvNumber);
    return int(cv);
}

QString Refusal::value(int maxValue)
{
    return u"Der Wert muss eine ganze Zahl von 0 bis %1 sein."_s.arg(maxValue);
}

int checkValueText(const QString &text, int maxValue)
{
    const std::optional<qint64> value = digitsValue(text);
    // The bound is always 255, whatever maxValue is. With maxValue 63, "300" is refused naming
    // 0..63, while "100" passes here.
    if (!value || *value > 255)
        throw DeviceRefusal(maxValue == 255 ? Refusal::kValue : Refusal::value(maxValue));
    return int(*value);
}

int checkAddress(const QString &text)
{
    const double address = leadingWholeNumber(text);
    if (address < 0 || address > 255)
        throw DeviceRefusal(Refusal::kAddress);
    return int(address);
}

QString checkAddressText(const QString &text)
{
    const std::optional<qint64> value = digitsValue(text);
    if (!value || *value > 255)
        throw DeviceRefusal(Refusal::kAddress);
    // The trimmed text goes out, not the number, so "007" is sent as "007".
    return text.trimmed();
}
