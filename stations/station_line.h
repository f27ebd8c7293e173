#pragma once

#include "stations/station_types.h"

#include <QByteArray>
#include <QList>

#include <optional>

class QObject;
class SerialPort;

// The one way to a command station: every window command (drive bytes, functions, power, the status
// queries, the programming track, the MasterControl's list and transfer, the Motorola sequence) writes,
// waits and reads through this and nothing else, so that each reply is awaited, owed or discarded by one
// rule and the bytes on the line and the time between them are decided in one place. It holds the
// application's port (V24) and the abort flag its waits look at; the serial link's waits are its inside,
// and nothing above the platform reaches the port another way.
class StationLine final
{
public:
    // `abortFlag` is the window's (its abort command and its closing set it) and ends every wait of this
    // line; without one a wait ends after kUnabortableWaitMs at the latest.
    explicit StationLine(const bool *abortFlag = nullptr);

    // Opens the configured port for a dialogue (openV24) or for the MasterControl transfer
    // (openV24MasterControl); failures go to the caller. Inside a wait of the line (a window opened while
    // another one awaits its station) a port that is open is left as the waiting command set it up.
    void open(const ComParameter &parameter) const;
    void openForMasterControl(const ComParameter &parameter) const;
    // Reads away what the station still sent and closes the port; a closed port stays closed. Commands
    // still queued for their turn go out first: they owe no reply, and nobody reads one after the close.
    void close() const;
    // The port of a window that keeps it open for as long as it is open (the status window, the CV and
    // register windows): opened as open() does, the window counted among those that hold the port.
    void openFor(QObject &window, const ComParameter &parameter) const;
    // That window closes, and with it the port (as close() does). While the line is in use (a transfer
    // of any window runs or the line waits, also the window's own command waiting for its turn), the
    // port stays open for it and is closed once the last of them has ended, unless a window that holds
    // the port is open by then or the port was opened anew meanwhile: no window leaves it open behind it.
    void closeFor(QObject &window) const;

    // Every command below waits for its turn first (awaitTurn): no command reaches the station while it
    // still owes another command's reply, and what was queued before it goes first. Inside a transfer of
    // the window whose abort flag the line holds (TransferGate::run), the input that came since the last
    // command is handled before the next one goes: an abort given between two commands or after a pause
    // ends the transfer as one given in a wait does. False, with nothing
    // written, when it got none: the abort flag is set (an aborted transfer sends nothing more, even when
    // its last wait saw its end in the pass that brought the abort), the port closed under it, or a command
    // that needs its reply came from an event handler inside a wait of the line (its control should
    // have been off: TransferGate).
    //
    // The commands that owe their sender no reply (write, drive, tell) are queued instead when they come
    // from an event handler inside a wait (a control clicked while a transfer or a pause waits): they go
    // out at their turn, in the order clicked, between two commands. True then.

    // Writes bytes the station does not answer (power, the reset) as they are.
    [[nodiscard]] bool write(const QByteArray &bytes) const;
    // The two-byte drive command as typed (subSendeFahrbefehl); the address is checked at once (error 5).
    [[nodiscard]] bool drive(const QString &commandText, const QString &addressText) const;
    // Writes a command whose answer nobody waits for (the driving panel's "XL" and "XF"): its answer,
    // up to `endText`, is owed, so that it never becomes the reply of the command after it.
    [[nodiscard]] bool tell(const QByteArray &bytes, const QByteArray &endText) const;
    // Writes a command.
    [[nodiscard]] bool send(const QByteArray &bytes) const;
    // The same for a command whose reply is read next: what arrived before it is taken out of the input
    // first, so it is no part of the reply.
    [[nodiscard]] bool ask(const QByteArray &bytes) const;
    // Writes one command that the station takes in pieces, `gapMs` apart (a drive command whose drive
    // byte and address byte go 50 ms apart). The command gets its turn once, before its first piece; an
    // abort, a reset or a close given between the pieces is taken after the last one, and a click
    // meanwhile waits for the next command's turn: a station left holding part of a command takes the
    // first byte of whatever comes next as its rest. False, with nothing written, when the first piece
    // got no turn; false as well when the port was closed under a gap (the rest has no line to go to).
    [[nodiscard]] bool sendInPieces(const QList<QByteArray> &pieces, qint64 gapMs) const;
    // What has arrived, taken out of the input.
    QByteArray read() const;
    // Drops what has arrived.
    void discardInput() const;
    // Returns once everything written has left the port (error 57 when it did not within 10 s).
    void drain() const;
    // Whether the station still owes a reply: the next command waits for it.
    static bool replyOwed();
    // The station is still to send the rest of a reply ending in `endText` (empty: its end is unknown,
    // the line is waited quiet); the next command waits it out first.
    void owe(const QByteArray &endText) const;

    // Waits `ms` milliseconds (subPause); false when the abort flag ended it.
    [[nodiscard]] bool pause(qint64 ms) const;
    // Waits for CTS (awaitCts); false when it did not come or the abort flag ended the wait.
    [[nodiscard]] bool waitForCts(qint64 timeoutMs) const;
    // The reply wait right after a command, up to an end text (warteAufAntwort).
    StationReply waitFor(const QByteArray &endText, std::optional<qint64> silenceMs,
                         std::optional<qint64> limitMs = std::nullopt) const;
    // One reply read to its end however late it comes (readReplyToEnd); `endText` for a text reply.
    StationReply readToEnd(const ReplyComplete &complete, const QByteArray &endText = {}) const;

private:
    SerialPort &m_port;
    const bool *m_abort;
};
