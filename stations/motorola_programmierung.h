#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Writes one register of a Motorola (fx/mfx) decoder by a timed series of power bytes and drive
// commands: the default address 80 gets a direction change, after which the decoder takes the
// addresses of further direction changes as register number and new value. The ControlUnit 6021
// and the IntelliBox need different preludes; the timing is theirs and is kept exactly.
class MotorolaProgramming final
{
public:
    enum class Station { ControlUnit6021, IntelliBox };
    enum class Result {
        Finished,     // every step ran
        Aborted, // the abort flag ended a pause (the window closed)
        NoCts,     // the IntelliBox did not raise CTS after its reset within the time-out
        NoReply,   // a command the station answers ("XPT1", "XPT0") got no answer within the time-out
    };

    // What the station answers to a write of the sequence, read once its pause is over.
    enum class Reply {
        None,     // nothing (drive and power bytes)
        Prompt,   // a text command's answer up to the prompt, which may be a refusal
        IfAny,    // the reset: a station that restarts says nothing, one that refuses answers up to the prompt
    };
    // One step of a sequence: a status text (none: the text stays), then writes with their pauses.
    struct Write
    {
        QByteArray bytes;
        qint64 pauseMs = 0;
        Reply reply = Reply::None;
        // The address byte of a drive command whose drive byte is `bytes`: it follows kDriveByteGapMs
        // later as the rest of the same command, and `pauseMs` counts from it.
        QByteArray addressByte = {};
    };
    // The station needs this long between a drive byte and its address byte.
    static constexpr qint64 kDriveByteGapMs = 50;
    struct Step
    {
        QString status;
        QList<Write> write;
        qint64 pauseMs = 0;       // a pause after the step with nothing written
        bool waitsForCts = false; // before anything else of the step
        bool protokoll = false;   // the register is written: log it
    };

    // The steps for register `r` and value `v`; a value of 0 goes out as the address 80, which the
    // decoder reads as 0 (a station may ignore address 0).
    static QList<Step> steps(Station station, int r, int v);

    struct Feedback
    {
        std::function<void(const QString &)> status;
        std::function<void()> protokoll;
    };

    // Runs the sequence on V24; ends early when `abort` is set during a pause or the CTS wait (set
    // between the two bytes of a drive command, once the address byte is out), and at
    // the first command whose answer did not come within kUnabortableWaitMs of its write. A
    // refusal of the station (its answer to the reset, "XPT1" or "XPT0") ends it with DeviceRefusal and
    // the station's text, before the register is logged.
    static Result run(Station station, int r, int v, const Feedback &feedback,
                               const bool &abort);
};
