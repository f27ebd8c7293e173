#pragma once

#include <QString>

// The programming-track exchange with an IntelliBox: a read or write command, then the wait for the
// prompt "]" that only the abort flag ends, and "XPT0" once the caller is done. A reply the station still
// owes for an aborted command is waited out and discarded before the next command goes out. Shared by every window
// that reads or writes CVs on the programming track; it knows no widget and shows nothing.
//
// The abort flag belongs to the window: its abort command and its closing set it, and only the start of
// the window's next transfer clears it (TransferGate::run). A command never clears it: an abort given
// between two rows of a list would otherwise be undone by the next row's command. Once it is set, no
// command of the track goes out (aborted, nothing sent).
class Programmiergleis final
{
public:
    // A reply as the track's callers take it: the prompt gone, and whether an abort ended the wait.
    struct TrackReply
    {
        bool aborted = false;
        QString text; // the reply with every "]" taken out
    };

    explicit Programmiergleis(bool &abort) : m_abort(abort) {}

    // Sends "XPTRD<cv>" ("XPTRD <cv>" for the list form) and waits. A CV outside 1..1024 is refused
    // (DeviceRefusal) before anything is sent.
    TrackReply read(qint64 cv, bool listForm = false);
    // Sends "XPTWD<cv>, <value>" and waits; the value must be a whole number 0..255 (DeviceRefusal),
    // and it goes out as given, blanks around it dropped.
    TrackReply write(qint64 cv, const QString &value);
    // "XPT0": ends the programming mode after a completed transfer, and reads its answer up to the
    // prompt within kUnabortableWaitMs. A refusal throws DeviceRefusal with the station's text; false
    // when the abort flag ended the wait (the transfer then counts as aborted).
    bool finish();

    // The text before the reply's first blank. A reply without a blank is no value at all and is
    // refused (DeviceRefusal) with the text for a reply that is no value.
    static QString valueText(const QString &reply);
    // valueText checked as a CV value 0..255; a reply that is no value is refused (DeviceRefusal).
    static int value(const QString &reply);

private:
    TrackReply wait(const QByteArray &command);

    bool &m_abort;
};
