#pragma once

#include <QByteArray>
#include <QString>

#include "platform/serial_port.h"

#include <functional>

// What the windows take from the station line beside its commands: the port values they open it with,
// a reply and how it ended, and the limits of the line's waits. The serial link itself stays inside
// stations/: a window reaches the station only through StationLine (stations/station_line.h).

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
// How long the line must stay quiet before a late reply counts as over.
inline constexpr qint64 kQuietLineMs = 100;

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

// Whether the reply collected so far is whole (a text reply holds its prompt, a byte reply its bytes).
using ReplyComplete = std::function<bool(const QByteArray &reply)>;

// The 8 bits of the first character's code in the narrow (Windows-1252) character set, most
// significant first: "A" -> "01000001". An empty text fails with error 5.
QString ermittleBitmuster(const QString &text);
