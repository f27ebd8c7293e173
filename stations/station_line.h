#pragma once

#include "stations/serial_link.h"

#include <QByteArray>

#include <optional>

// The one way the station exchanges (the station commands, the programming track, the Motorola
// sequence) reach a command station: they write, wait and read through this and nothing else, so the
// bytes on the line and the time between them are decided in one place. It works on the application's
// port (V24) with the serial link's waits.
class StationLine final
{
public:
    // Writes a command once a reply still owed is out of the way; false (nothing written) when the abort
    // flag was set meanwhile.
    bool send(const QByteArray &bytes, const bool *abortFlag) const;
    // The same for a command whose reply is read next: what arrived before it is taken out of the input
    // first, so it is no part of the reply.
    bool ask(const QByteArray &bytes, const bool *abortFlag) const;
    // What has arrived, taken out of the input.
    QByteArray read() const;
    // The station is still to send the rest of a reply ending in `endText` (empty: its end is unknown,
    // the line is waited quiet); the next command waits it out first.
    void owe(const QByteArray &endText) const;

    // Waits `ms` milliseconds (subPause).
    bool pause(qint64 ms, const bool *abortFlag) const;
    // Waits for CTS (warteAufCts).
    bool waitForCts(qint64 timeoutMs, const bool *abortFlag) const;
    // The reply wait right after a command, up to an end text (warteAufAntwort).
    Antwort waitFor(const QByteArray &endText, const bool *abortFlag, std::optional<qint64> silenceMs,
                    std::optional<qint64> limitMs = std::nullopt) const;
    // One reply read to its end however late it comes (readReplyToEnd).
    Antwort readToEnd(const ReplyComplete &complete, const bool *abortFlag) const;
};
