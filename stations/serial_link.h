#pragma once

// The serial link is the station line's inside: its waits, its turns and the bytes it writes are right
// only as StationLine calls them, so nothing but stations/ and its own tests may reach it.
#ifndef TRASSENHOF_STATIONS_INSIDE
#error "stations/serial_link.h is the inside of the station line: include stations/station_line.h"
#endif

#include <QByteArray>
#include <QString>

#include "platform/numeric.h"
#include "platform/serial_port.h"
#include "platform/shared_port.h"
#include "stations/station_types.h"

#include <optional>

class SerialPort;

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

// The reply wait right after a command: collects what arrives until the buffer holds `endText`, the
// abort flag (when given) is set, or no character came for more than `silenceMs` (when given). A wait
// without an abort flag also ends kUnabortableWaitMs after its start, one with `limitMs` that long after
// its start, and any wait ends once the buffer holds more than kReplyLimit bytes without the end text;
// these count as no answer. A NUL ahead of the reply's first character (what a restarted IntelliBox sends)
// is skipped. A wait that ends without the end text notes the reply as owed on the port,
// so that what the station still sends for it never reaches the next command.
StationReply warteAufAntwort(const QByteArray &endText, const bool *abortFlag, std::optional<qint64> silenceMs,
                        std::optional<qint64> limitMs = std::nullopt);

// Consumes and discards what the station still sends for a command whose wait was given up: its end
// (for a reply without an end text that had not begun, its first byte) is awaited until
// kUnabortableWaitMs after the wait gave up, then the input is read away until the line has been quiet
// for kQuietLineMs (at most kUnabortableWaitMs more). True when nothing is owed any more;
// false when the abort flag is set, before or during the wait (the reply stays owed). With the port
// closed nothing happens.
bool discardOwedReply(const bool *abortFlag = nullptr);

// Whether a wait of the line is running (a reply, a pause, CTS, an owed reply waited out), in an event
// loop below the caller's.
bool lineWaiting();

// A command's turn on the line: inside a window's transfer (TransferGate::transferRunsWith) the input
// that came since its last command is handled first, so an abort given between two commands ends the
// transfer here; the commands queued before it go out first, each at its own turn, then
// a reply the station still owes for an earlier command, from whichever window or control, is waited
// out (discardOwedReply). A command that comes while a wait of the line runs (an event handler inside
// that wait) gets no turn: it would come between a command and its reply. False then, when the abort
// flag is set (also when it came in the same pass as the end of the transfer's last wait, which then
// returned as if whole: nothing more of an aborted transfer goes out), and when the port was closed
// meanwhile: the command is not to be sent. What was queued waits for the event loop then.
bool awaitTurn(const bool *abortFlag = nullptr);

// A command that owes its sender no reply (a power byte, the reset, a drive command, the panel's "XL"
// and "XF" whose answer is only waited out), ready to go.
struct LineCommand
{
    QByteArray bytes;
    // The input is read away first (a drive command).
    bool emptiesInput = false;
    // Its answer, up to this end, is owed once it is out (empty: it owes none).
    std::optional<QByteArray> owedEnd;
};

// The two bytes of a drive command as subSendeFahrbefehl sends them: the command byte's leading number
// (outside 0..254 it becomes 0), the address byte's leading number (outside 0..255 error 5).
LineCommand driveCommand(const QString &commandText, const QString &addressText);

// Writes such a command at its turn. From an event handler inside a wait of the line (a control clicked
// while a transfer or a pause waits) it is queued behind the commands queued before it and goes out at
// the start of the next command's turn, or, when no command follows, from the event loop once the
// line's waits have ended; either way between two commands, never between a command and its reply.
// Otherwise it waits for its turn (awaitTurn) and goes out. True when it went out or was queued; false
// when it got no turn.
bool writeAtTurn(const LineCommand &command, const bool *abortFlag = nullptr);
// How many commands wait in the queue. closeV24 writes them at once before the port closes.
qsizetype queuedCommands();

// Writes a command that the station answers, once it has its turn (awaitTurn). False (nothing written)
// when it got none.
bool sendCommand(const QByteArray &bytes, const bool *abortFlag = nullptr);

// Reads one reply to its end, however late and in however many pieces it comes: collects what arrives
// until `complete` holds it whole, the abort flag (when given) is set, or kUnabortableWaitMs have passed
// since the start; the last counts as no answer, with or without an abort flag, so a station that never
// ends its reply holds nobody longer than that. An abort in the pass that completed the reply ends it as
// aborted all the same (the whole reply is kept, and nothing of it is owed). `endText` names a text reply's end (empty for a byte
// reply): a text reply skips the NUL a restarted station sends, and one given up is owed up to that end.
StationReply readReplyToEnd(const ReplyComplete &complete, const bool *abortFlag = nullptr,
                            const QByteArray &endText = {});

// Waits until the port reports CTS on; false when it did not come within the time-out or the abort flag
// (when given) was set. The line raises no event, so it is looked at every 10 ms.
bool awaitCts(qint64 timeoutMs = kUnabortableWaitMs, const bool *abortFlag = nullptr);
