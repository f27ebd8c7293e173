/*
 * Builds the timed sequence of steps that writes one decoder register, and plays that sequence out
 * on the station line. steps() picks one of two step lists by station. run() walks the chosen
 * list: it shows each status text, logs at the step marked protokoll, waits for CTS where a step
 * asks for it, then sends each write, pauses, and reads whatever answer the write's Reply kind
 * calls for through answerRead. The run ends early on abort, on a missing CTS, or at the first
 * command left unanswered.
 */
#include "stations/motorola_programmierung.h"

#include "stations/serial_link.h"
#include "stations/station_commands.h"
#include "stations/station_line.h"
#include "platform/clock.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QByteArray byte(int value)
{
    // The int is cut to its low 8 bits and sent as one raw byte.
    return QByteArray(1, char(quint8(value)));
}

using Step = MotorolaProgramming::Step;
using Write = MotorolaProgramming::Write;
using Reply = MotorolaProgramming::Reply;

const QByteArray kPrompt = QByteArrayLiteral("]");

// The answer to a write whose pause is over: what came meanwhile, and the rest up to the prompt within
// the time-out counted from the write.
ReplyEnd answerRead(const StationLine &line, Reply reply, qint64 sentAtMs, const bool &abort)
{
    // Drive and power bytes get no answer, so nothing is read and the write counts as answered.
    if (reply == Reply::None)
        return ReplyEnd::Complete;
    if (reply == Reply::IfAny) {
        // A station that restarted says so with a NUL once it is up: that is no answer.
        QByteArray early = line.read();
        early.replace('\0', QByteArray());
        if (early.isEmpty())
            return ReplyEnd::Complete;
        if (early.contains(kPrompt)) {
            checkAnswer(early);
            return ReplyEnd::Complete;
        }
        // An answer still under way: its rest decides, up to the prompt. A reset that restarted the
        // station needs no answer, so only a refusal in it counts.
        const qint64 left = std::max<qint64>(0, sentAtMs + kUnabortableWaitMs - appClock().monotonicMs());
        // The limit is whatever remains of the time-out counted from the write. If the pause
        // already used all of it, std::max makes the limit 0 rather than negative.
        const StationReply rest = line.waitFor(kPrompt, std::nullopt, left);
        if (rest.end == ReplyEnd::Aborted)
            return rest.end;
        // Even when the prompt never came, the text is checked and the reset counts as answered;
        // only a refusal in it stops the sequence.
        checkAnswer(early + rest.text);
        return ReplyEnd::Complete;
    }
    // Prompt replies must arrive in full; a missing prompt becomes NoReply here and ends the run.
    return readAnswer(kPrompt, sentAtMs, &abort);
}

// A drive command split in two writes, kDriveByteGapMs apart, then the step's pause.
QList<Write> splitDriveCommand(int driveByte, int address, qint64 pauseMs)
{
    // One Write holds both bytes. run() sends them kDriveByteGapMs apart, and `pauseMs` counts
    // from the address byte.
    return {{byte(driveByte), pauseMs, Reply::None, byte(address)}};
}

} // namespace

QList<Step> MotorolaProgramming::steps(Station station, int r, int v)
{
    using namespace StationCommand;
    // A value of 0 goes out as the default address; the decoder reads that address as 0.
    const int value = v == 0 ? kDefaultAddress : v;
    const int u = kDirectionChange;
    const int a = kDefaultAddress;
    const QByteArray powerOff = byte(kPowerOff);
    const QByteArray powerOn = byte(kPowerOn);
    if (station == Station::ControlUnit6021) {
        // The step with an empty status and protokoll set is where the register counts as written.
        // Its status stays on screen and only the log is written, after the confirming drive
        // command and before the final power cycle.
        return {
            {u" initialisiere 6021..."_s, {}, 1000},
            {u" Power off..."_s, {{powerOff, 2500}}},
            {u" sende Default-Adresse..."_s, splitDriveCommand(0, a, 1000)},
            {u" sende Umschaltbefehl..."_s, {{fahrbefehl(u, a), 1000}}},
            {u" Power on..."_s, {{powerOn, 2500}}},
            {u" stelle Register (1) ein..."_s, splitDriveCommand(0, r, 2000)},
            {u" wiederhole Register (1)......"_s, splitDriveCommand(0, a, 1200)},
            {u" bestätige Register..."_s, splitDriveCommand(u, r, 1500)},
            {u" schreibe in Register..."_s, splitDriveCommand(0, r, 1000)},
            {u" bestätige Registereintrag..."_s, splitDriveCommand(u, value, 4500)},
            {QString(), {}, 0, false, true},
            {u" Power off..."_s, {{powerOff, 2500}}},
            {u" Power on..."_s, {{powerOn, 1000}}},
            {u" Programmierung beendet !"_s, {}},
        };
    }
    return {
        {u" initialisiere IntelliBox..."_s, {}, 1000},
        {u" Reset (Kaltstart)..."_s, {{kReset, 1000, Reply::IfAny}}},
        {u" warte auf CTS der IntelliBox..."_s, {}, 1000, true},
        {u" schalte Programmiermodus ein..."_s, {{kProgrammingModeOn, 1000, Reply::Prompt}}},
        {u" sende Adresse 80..."_s, {{fahrbefehl(0, a), 1000}}},
        {u" sende Umschaltbefehl..."_s, {{fahrbefehl(u, a), 1000}}},
        {u" schalte Programmiermodus aus..."_s, {{kProgrammingModeOff, 1000, Reply::Prompt}}},
        {u" stelle Register (1) ein..."_s, splitDriveCommand(0, r, 2000)},
        {u" stelle Register (2) ein..."_s, splitDriveCommand(0, a, 1200)},
        {u" bestätige Register..."_s, splitDriveCommand(u, r, 1500)},
        {u" schreibe in Register..."_s, splitDriveCommand(0, r, 1000)},
        {u" bestätige Registereintrag..."_s, splitDriveCommand(u, value, 4500)},
        {QString(), {}, 0, false, true},
        {u" Power off..."_s, {{powerOff, 1500}}},
        {u" Power on..."_s, {{powerOn, 1000}}},
        {u" Programmierung beendet !"_s, {}},
    };
}

MotorolaProgramming::Result MotorolaProgramming::run(Station station, int r, int v,
                                                                    const Feedback &feedback,
                                                                    const bool &abort)
{
    // One line, tied to the abort flag, serves every write of the sequence.
    const StationLine line(&abort);
    for (const Step &step : steps(station, r, v)) {
        // Checked once per step, so an abort set during a step's own work ends the run before the
        // next step starts.
        if (abort)
            return Result::Aborted;
        if (!step.status.isEmpty() && feedback.status)
            feedback.status(step.status);
        if (step.protokoll && feedback.protokoll)
            feedback.protokoll();
        // When the wait fails, the flag tells an abort apart from a station that never raised CTS.
        if (step.waitsForCts && !line.waitForCts(kUnabortableWaitMs))
            return abort ? Result::Aborted : Result::NoCts;
        for (const Write &write : step.write) {
            const bool sent = write.addressByte.isEmpty()
                                  ? line.send(write.bytes)
                                  : line.sendInPieces({write.bytes, write.addressByte}, kDriveByteGapMs);
            if (!sent)
                return Result::Aborted;
            // Taken after the send (for a drive command, after the address byte), so the answer's
            // time-out and the pause both start here.
            const qint64 sentAt = appClock().monotonicMs();
            if (!line.pause(write.pauseMs)) {
                // A restarting station says nothing: then only the line's quiet is awaited.
                if (write.reply != Reply::None)
                    line.owe(write.reply == Reply::Prompt ? kPrompt : QByteArray());
                return Result::Aborted;
            }
            const ReplyEnd answered = answerRead(line, write.reply, sentAt, abort);
            if (answered == ReplyEnd::Aborted)
                return Result::Aborted;
            // Silence is no success: the sequence stops at the first command the station leaves
            // unanswered.
            if (answered == ReplyEnd::NoReply)
                return Result::NoReply;
        }
        // The step's own pause comes after all of its writes and their answers.
        if (step.pauseMs > 0 && !line.pause(step.pauseMs))
            return Result::Aborted;
    }
    return Result::Finished;
}
