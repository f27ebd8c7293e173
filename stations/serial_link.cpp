#include "stations/serial_link.h"

#include "kit/transfer_gate.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/error_guard.h"
#include "platform/numeric.h"
#include "platform/serial_port.h"

#include <QCoreApplication>

#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// How many waits of the line are running, one inside another's event loop. A command that comes from
// an event handler while one runs would put its bytes between a command and its reply.
int g_lineWaits = 0;

// Commands clicked while a wait ran, in the order clicked; each goes out at its turn.
std::deque<LineCommand> g_queue;

void writeQueuedWhenLineIsFree();

// Marks the line as waiting for the length of a wait. The windows' start controls are off meanwhile
// (their commands need the line to themselves); once the last wait has ended, what was queued during it
// goes out from the event loop, unless the next command takes it first.
class LineWait final
{
public:
    LineWait()
    {
        if (g_lineWaits++ == 0)
            TransferGate::setLineWaiting(true);
    }
    ~LineWait()
    {
        if (--g_lineWaits > 0)
            return;
        if (!g_queue.empty())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &writeQueuedWhenLineIsFree, Qt::QueuedConnection);
        TransferGate::setLineWaiting(false);
    }
    LineWait(const LineWait &) = delete;
    LineWait &operator=(const LineWait &) = delete;
};

void writeNow(const LineCommand &command)
{
    SerialPort &port = V24();
    if (command.emptiesInput)
        port.input();
    port.output(command.bytes);
    if (command.owedEnd)
        port.setOwedReply(SerialPort::OwedReply{*command.owedEnd, appClock().monotonicMs()});
}

// Writes the first `count` queued commands, each once the one before has had its reply waited out.
// False when the abort flag ended a wait or the port was closed meanwhile (its close wrote the rest).
bool writeQueued(qsizetype count, const bool *abortFlag)
{
    for (; count > 0 && !g_queue.empty(); --count) {
        if (!discardOwedReply(abortFlag) || !V24().portOpen())
            return false;
        if (g_queue.empty())
            return true;
        const LineCommand command = g_queue.front();
        g_queue.pop_front();
        writeNow(command);
    }
    return true;
}

void writeQueuedWhenLineIsFree()
{
    // Inside a wait begun since, the queue waits for that wait's end.
    if (lineWaiting() || g_queue.empty())
        return;
    runGuarded([] { writeQueued(qsizetype(g_queue.size()), nullptr); });
}

// The port is about to close: what is queued goes at once, without waiting for an owed reply, since
// nobody reads a reply after the close.
void writeQueuedBeforeClose()
{
    SerialPort &port = V24();
    while (!g_queue.empty()) {
        const LineCommand command = g_queue.front();
        g_queue.pop_front();
        // A port that is not open (closed around the line, a failed open) has nothing to take them.
        if (port.portOpen())
            writeNow(command);
    }
}

StationReply waitToEnd(const QByteArray &endText, const bool *abortFlag, std::optional<qint64> silenceMs,
                     std::optional<qint64> limitMs);

// Adds what arrived to a text reply. An IntelliBox that has restarted sends a NUL (a break) once it is
// up again; ahead of the first character of a reply it is no part of it, and left there it would hide
// what the reply says ("Syntax Error" would no longer begin the text).
void appendText(QByteArray &reply, const QByteArray &arrived)
{
    qsizetype from = 0;
    if (reply.isEmpty()) {
        while (from < arrived.size() && arrived.at(from) == '\0')
            ++from;
    }
    reply += arrived.mid(from);
}

[[noreturn]] void invalidArgument()
{
    throw AppError(5, u"Ungültiger Prozeduraufruf oder ungültiges Argument"_s);
}

} // namespace

qint16 comPortNumber(const QString &comPort)
{
    QString rest = comPort;
    rest.remove(u"COM"_s, Qt::CaseSensitive);
    const std::optional<double> value = numericValueStrict(rest);
    if (!value)
        throw typeMismatchError();
    const double rounded = std::nearbyint(*value);
    if (rounded < std::numeric_limits<qint16>::min() || rounded > std::numeric_limits<qint16>::max())
        throw AppError(6, u"Überlauf"_s);
    return qint16(rounded);
}

int handshakeMode(const QString &comHandshake)
{
    const double mode = leadingWholeNumber(comHandshake);
    // Modes the port does not know reach it all the same, and it refuses them when it applies them.
    if (mode < std::numeric_limits<int>::min() || mode > std::numeric_limits<int>::max())
        return -1;
    return int(mode);
}

void openV24(const ComParameter &parameter)
{
    SerialPort &port = V24();
    port.setCommPort(comPortNumber(parameter.comPort));
    port.setHandshaking(handshakeMode(parameter.comHandshake));
    port.setRTSEnable(true);
    port.setSettings(parameter.comSettings);
    if (!port.portOpen())
        port.setPortOpen(true);
}

void openV24MasterControl(const ComParameter &parameter)
{
    SerialPort &port = V24();
    port.setCommPort(comPortNumber(parameter.comPort));
    port.setHandshaking(handshakeMode(parameter.comHandshake));
    if (!port.portOpen())
        port.setPortOpen(true);
    port.setSettings(parameter.comSettings);
}

void closeV24()
{
    // What was clicked before the close still goes; it owes no reply, and nobody reads one after this.
    writeQueuedBeforeClose();
    SerialPort &port = V24();
    if (port.portOpen())
        port.setPortOpen(false);
}

LineCommand driveCommand(const QString &commandText, const QString &addressText)
{
    double command = leadingWholeNumber(commandText);
    if (command < 0 || command > 254)
        command = 0;
    const double address = leadingWholeNumber(addressText);
    // A byte cannot carry a larger address; sending it cut to 8 bits would drive another locomotive.
    if (address < 0 || address > 255)
        invalidArgument();
    QByteArray bytes;
    bytes.append(char(quint8(command)));
    bytes.append(char(quint8(address)));
    return {bytes, true, std::nullopt};
}

void subSendeFahrbefehl(const QString &commandText, const QString &addressText)
{
    writeNow(driveCommand(commandText, addressText));
}

bool subPause(qint64 ms, const bool *abortFlag)
{
    const LineWait waiting;
    Clock &clock = appClock();
    const qint64 start = clock.monotonicMs();
    // "More than ms": the pause ends on the first tick after start + ms.
    while (clock.monotonicMs() - start <= ms) {
        if (abortFlag && *abortFlag)
            return false;
        clock.waitForEvents(start + ms + 1);
    }
    return !(abortFlag && *abortFlag);
}

StationReply warteAufAntwort(const QByteArray &endText, const bool *abortFlag, std::optional<qint64> silenceMs,
                        std::optional<qint64> limitMs)
{
    StationReply reply = waitToEnd(endText, abortFlag, silenceMs, limitMs);
    // An abort in the pass that brought the end: the reply is complete all the same.
    if (reply.end == ReplyEnd::Aborted && !reply.text.contains(endText))
        appendText(reply.text, V24().input());
    if (!reply.text.contains(endText)) {
        // The station may still be sending this reply; it must not become the next command's.
        V24().setOwedReply(SerialPort::OwedReply{endText, appClock().monotonicMs()});
    }
    return reply;
}

bool discardOwedReply(const bool *abortFlag)
{
    // An abort that came in the same pass as the end of the transfer's last wait (its reply, CTS, a pause)
    // found no wait to end: it ends the transfer here, before its next command, owed reply or not.
    if (abortFlag && *abortFlag)
        return false;
    SerialPort &port = V24();
    if (!port.owedReply() || !port.portOpen())
        return true;
    const LineWait waiting;
    Clock &clock = appClock();
    const SerialPort::OwedReply owed = *port.owedReply();
    const qint64 endBy = owed.sinceMs + kUnabortableWaitMs;
    // Its end first; only the last bytes are kept, enough to find an end text split over two reads.
    QByteArray tail;
    while (!owed.endText.isEmpty()) {
        tail += port.input();
        if (tail.contains(owed.endText) || clock.monotonicMs() > endBy)
            break;
        tail = tail.right(owed.endText.size() - 1);
        if (abortFlag && *abortFlag)
            return false;
        clock.waitForEvents(endBy + 1);
        // Closed under the wait (its window went): the line still owes the reply, to the next opening.
        if (!port.portOpen())
            return true;
    }
    // A reply with no end to look for that has not begun: its first byte, left in the input for the
    // quiet wait below to read.
    while (owed.endText.isEmpty() && port.owedReply()->notBegun && port.inBufferCount() == 0) {
        if (clock.monotonicMs() > endBy)
            break;
        if (abortFlag && *abortFlag)
            return false;
        clock.waitForEvents(endBy + 1);
        if (!port.portOpen())
            return true;
    }
    // Then whatever else comes, until the line is quiet.
    qint64 lastData = clock.monotonicMs();
    const qint64 drainBy = lastData + kUnabortableWaitMs;
    for (;;) {
        if (!port.input().isEmpty())
            lastData = clock.monotonicMs();
        const qint64 now = clock.monotonicMs();
        if (now - lastData > kQuietLineMs || now > drainBy)
            break;
        if (abortFlag && *abortFlag)
            return false;
        clock.waitForEvents(std::min(lastData + kQuietLineMs + 1, drainBy + 1));
        if (!port.portOpen())
            return true;
    }
    port.setOwedReply(std::nullopt);
    return true;
}

bool lineWaiting()
{
    return g_lineWaits > 0;
}

bool awaitTurn(const bool *abortFlag)
{
    if (lineWaiting())
        return false;
    const bool open = V24().portOpen();
    // Between two commands of a transfer nobody reads the user's input: an abort clicked right after the
    // last reply, or during the window's own work since, would still sit in the event queue while the next
    // command went out. It is taken now, under the rules of a wait (a command owing no reply is queued for
    // its turn, the start controls stay off).
    if (TransferGate::transferRunsWith(abortFlag)) {
        const LineWait waiting;
        Clock &clock = appClock();
        clock.waitForEvents(clock.monotonicMs());
    }
    // Only what was queued before this command asked for its turn goes first; what is clicked during
    // that wait comes after it.
    if (!writeQueued(qsizetype(g_queue.size()), abortFlag))
        return false;
    // A port closed under the wait (its window went) gives no turn; one closed before says so (8012)
    // when the command is written to it.
    return discardOwedReply(abortFlag) && (V24().portOpen() || !open);
}

bool writeAtTurn(const LineCommand &command, const bool *abortFlag)
{
    // A closed port refuses the command at once (8012), whenever it comes.
    if (!V24().portOpen()) {
        writeNow(command);
        return true;
    }
    if (lineWaiting()) {
        g_queue.push_back(command);
        return true;
    }
    if (!awaitTurn(abortFlag))
        return false;
    writeNow(command);
    return true;
}

qsizetype queuedCommands()
{
    return qsizetype(g_queue.size());
}


bool sendCommand(const QByteArray &bytes, const bool *abortFlag)
{
    if (!awaitTurn(abortFlag))
        return false;
    V24().output(bytes);
    return true;
}

namespace {

StationReply waitToEnd(const QByteArray &endText, const bool *abortFlag, std::optional<qint64> silenceMs,
                     std::optional<qint64> limitMs)
{
    Clock &clock = appClock();
    SerialPort &port = V24();
    StationReply reply;
    const LineWait waiting;
    const qint64 start = clock.monotonicMs();
    // A wait that nobody can abort must end some time, also while a faulty station keeps sending.
    const bool limited = abortFlag == nullptr || limitMs.has_value();
    const qint64 deadline = start + limitMs.value_or(kUnabortableWaitMs);
    qint64 lastData = start;
    for (;;) {
        const QByteArray arrived = port.input();
        if (!arrived.isEmpty()) {
            lastData = clock.monotonicMs();
            appendText(reply.text, arrived);
        }
        if (reply.text.contains(endText))
            break;
        const qint64 now = clock.monotonicMs();
        if (reply.text.size() > kReplyLimit || (limited && now > deadline)
            || (silenceMs && now - lastData > *silenceMs)) {
            reply.end = ReplyEnd::NoReply;
            return reply;
        }
        // A flag that is set already (the user aborted before the wait began) must not wait for the
        // next event: without a time-out that event might never come.
        if (abortFlag && *abortFlag)
            break;
        qint64 wakeAt = -1;
        if (silenceMs)
            wakeAt = lastData + *silenceMs + 1;
        if (limited)
            wakeAt = wakeAt < 0 ? deadline + 1 : std::min(wakeAt, deadline + 1);
        clock.waitForEvents(wakeAt);
        if (abortFlag && *abortFlag)
            break;
    }
    reply.end = abortFlag && *abortFlag ? ReplyEnd::Aborted : ReplyEnd::Complete;
    return reply;
}

} // namespace

StationReply readReplyToEnd(const ReplyComplete &complete, const bool *abortFlag, const QByteArray &endText)
{
    Clock &clock = appClock();
    SerialPort &port = V24();
    StationReply reply;
    const LineWait waiting;
    const qint64 deadline = clock.monotonicMs() + kUnabortableWaitMs;
    for (;;) {
        // A byte reply may begin with a NUL (a status 0): only a text reply skips it.
        if (endText.isEmpty())
            reply.text += port.input();
        else
            appendText(reply.text, port.input());
        // The flag first: an abort in the pass that brought the reply's end ends the transfer all the same.
        if (abortFlag && *abortFlag) {
            reply.end = ReplyEnd::Aborted;
            // A reply that came whole is owed no more.
            if (complete(reply.text))
                return reply;
            break;
        }
        if (complete(reply.text)) {
            reply.end = ReplyEnd::Complete;
            return reply;
        }
        if (reply.text.size() > kReplyLimit || clock.monotonicMs() > deadline) {
            reply.end = ReplyEnd::NoReply;
            break;
        }
        clock.waitForEvents(deadline + 1);
    }
    // The rest may still come. A text reply is owed up to its end; a byte reply has none to look for,
    // so the line is waited quiet before the next command.
    port.setOwedReply(SerialPort::OwedReply{endText, clock.monotonicMs(), endText.isEmpty() && reply.text.isEmpty()});
    return reply;
}

bool awaitCts(qint64 timeoutMs, const bool *abortFlag)
{
    const LineWait waiting;
    Clock &clock = appClock();
    SerialPort &port = V24();
    const qint64 start = clock.monotonicMs();
    // The line gives no event of its own; it is looked at every 10 ms, the thread sleeping between.
    while (!port.ctsHolding()) {
        const qint64 now = clock.monotonicMs();
        if (now - start > timeoutMs || (abortFlag && *abortFlag))
            return false;
        clock.waitForEvents(std::min(now + 10, start + timeoutMs + 1));
    }
    return true;
}

QString ermittleBitmuster(const QString &text)
{
    if (text.isEmpty())
        invalidArgument();
    const QByteArray narrow = cp1252::encode(text.left(1));
    const auto code = quint8(narrow.at(0));
    QString bits;
    for (int bit = 7; bit >= 0; --bit)
        bits += (code & (1u << bit)) ? u'1' : u'0';
    return bits;
}
