#pragma once

#include <QByteArray>
#include <QString>

#include "platform/numeric.h"
#include "platform/serial_port.h"
#include "platform/shared_port.h"

#include <functional>
#include <optional>

class SerialPort;

// The three port values of the configuration ("[COM Parameter]"), as the caller holds them.
struct ComParameter
{
    QString comPort = QStringLiteral("COM1");        // "COM" and the port number
    QString comSettings = kStandardComSettings;
    QString comHandshake = QStringLiteral("0");      // "0 kein", "1 xOn/xOff", "2 RTS", "3 RTS/xOnOff"
};

// The longest a wait lasts that the user cannot abort, counted from its start: a time-out of silence
// alone would never end while a faulty station keeps sending.
inline constexpr qint64 kUnabortableWaitMs = 10000;
// The longest reply a reply wait collects. The longest expected, the MasterControl's locomotive list,
// stays far below; more than this is no reply of a command station.
inline constexpr qsizetype kReplyLimit = 64 * 1024;

// "COM2" -> 2: every "COM" taken out, the rest read as a 16-bit whole number (error 13 when it is none,
// 6 when it is too large).
qint16 comPortNumber(const QString &comPort);
// The handshake mode is the leading number of the configured entry.
int handshakeMode(const QString &comHandshake);

// Opens the port for a dialogue: port number, handshaking, RTS on, settings, then open unless open.
// Failures (8002, 8005, 380, 13) go to the caller.
void openV24(const ComParameter &parameter);
// The MasterControl transfer opens in an order of its own: port number, handshaking, open unless open,
// then the settings; RTS keeps whatever value it has.
void openV24MasterControl(const ComParameter &parameter);
void closeV24();

// The two-byte drive command: the command byte (leading number; outside 0..254 it becomes 0), then the
// address byte (leading number; outside 0..255 it is refused with error 5 before anything happens).
// The input is read and discarded first; nothing is read afterwards. It goes out as it is: the station
// line (StationLine::drive) first waits for its turn.
void subSendeFahrbefehl(const QString &commandText, const QString &addressText);

// Returns once more than `ms` milliseconds have passed, letting the event loop run meanwhile. With an
// abort flag it returns as soon as the flag is set (a window that closes ends its sequence at once);
// false then, true when the whole time has passed.
bool subPause(qint64 ms, const bool *abortFlag = nullptr);

enum class ReplyEnd {
    Complete,  // the end text arrived
    Aborted,   // the abort flag was set (also when the end text came in the same pass)
    NoReply,  // silence for longer than the time-out
};

struct StationReply
{
    QByteArray text;
    ReplyEnd end = ReplyEnd::NoReply;
};

// The reply wait right after a command: collects what arrives until the buffer holds `endText`, the
// abort flag (when given) is set, or no character came for more than `silenceMs` (when given). A wait
// without an abort flag also ends kUnabortableWaitMs after its start, one with `limitMs` that long after
// its start, and any wait ends once the buffer holds more than kReplyLimit bytes without the end text;
// these count as no answer. A NUL ahead of the reply's first character (what a restarted IntelliBox sends)
// is skipped. A wait that ends without the end text notes the reply as owed on the port,
// so that what the station still sends for it never reaches the next command.
StationReply warteAufAntwort(const QByteArray &endText, const bool *abortFlag, std::optional<qint64> silenceMs,
                        std::optional<qint64> limitMs = std::nullopt);

// How long the line must stay quiet before a late reply counts as over.
inline constexpr qint64 kQuietLineMs = 100;

// Consumes and discards what the station still sends for a command whose wait was given up: its end
// (for a reply without an end text that had not begun, its first byte) is awaited until
// kUnabortableWaitMs after the wait gave up, then the input is read away until the line has been quiet
// for kQuietLineMs (at most kUnabortableWaitMs more). True when nothing is owed any more;
// false when the abort flag ended it first (the reply stays owed). With the port closed nothing happens.
bool discardOwedReply(const bool *abortFlag = nullptr);

// Whether a wait of the line is running (a reply, a pause, CTS, an owed reply waited out), in an event
// loop below the caller's.
bool lineWaiting();

// A command's turn on the line: a reply the station still owes for an earlier command, from whichever
// window or control, is waited out first (discardOwedReply). A command that comes while a wait of the
// line runs (an event handler inside that wait) gets no turn: it would come between a command and its
// reply. False then, and when the abort flag ended the wait: the command is not to be sent.
bool awaitTurn(const bool *abortFlag = nullptr);

// Writes a command that the station answers, once it has its turn (awaitTurn). False (nothing written)
// when it got none.
bool sendCommand(const QByteArray &bytes, const bool *abortFlag = nullptr);

// Whether the reply collected so far is whole (a text reply holds its prompt, a byte reply its bytes).
using ReplyComplete = std::function<bool(const QByteArray &reply)>;
// Reads one reply to its end, however late and in however many pieces it comes: collects what arrives
// until `complete` holds it whole, the abort flag (when given) is set, or kUnabortableWaitMs have passed
// since the start; the last counts as no answer, with or without an abort flag, so a station that never
// ends its reply holds nobody longer than that. `endText` names a text reply's end (empty for a byte
// reply): a text reply skips the NUL a restarted station sends, and one given up is owed up to that end.
StationReply readReplyToEnd(const ReplyComplete &complete, const bool *abortFlag = nullptr,
                            const QByteArray &endText = {});

// Waits until the port reports CTS on; false when it did not come within the time-out or the abort flag
// (when given) was set. The line raises no event, so it is looked at every 10 ms.
bool awaitCts(qint64 timeoutMs = kUnabortableWaitMs, const bool *abortFlag = nullptr);

// The 8 bits of the first character's code in the narrow (Windows-1252) character set, most
// significant first: "A" -> "01000001". An empty text fails with error 5.
QString ermittleBitmuster(const QString &text);
