#pragma once

#include "stations/programming_track.h"

#include <QString>

#include <functional>

class DataBinding;
class Grid;
class QWidget;

// The four transfers of the CV table between its rows and the decoder on the programming track: the
// current CV or all CVs, read into `aktuell` or written from it. The window runs one at a time, with
// its row commands switched off meanwhile; each opens the port, and whatever way it ends (reply, abort,
// refusal, error) the pointer, the grid's marquee and the closed port are back as before. Failures are
// thrown to the window, which shows them after that cleanup.
class CvTransfer final
{
public:
    // `abort` is the window's abort flag (its abort command and its closing set it; the window's transfer
    // gate clears it as each transfer starts, so every transfer here runs inside the gate); `reload` runs
    // the table's query again after an "all" transfer.
    CvTransfer(QWidget *window, Grid *grid, DataBinding *data, bool &abort, std::function<void()> reload);

    void readCurrentCv();
    void writeCurrentCv();
    void readAllCvs();
    void writeAllCvs();

    static const QString kAborted;
    static const QString kTooLarge;
    static const QString kReadCaption;
    static const QString kWriteCaption;
    static const QString kTooLargeCaption;

private:
    qint64 cvNumber(int row) const;
    QString valueText(int row) const;
    // The value of a read reply as it goes into `aktuell`; a reply that is no value is refused.
    static QString replyValue(const QString &received);
    void storeValue(int row, const QString &value);
    // A value above 255 is refused with the table's own message before anything is sent: true when it is.
    bool tooLarge(const QString &value);
    void reportAbort(const QString &titel);
    // A write the station answers with an error wrote nothing: ends the programming mode and throws the
    // station's text as a refusal, so the walk stops there instead of going on as if the value were set.
    void checkWriteReply(const Programmiergleis::TrackReply &received);

    QWidget *m_window;
    Grid *m_grid;
    DataBinding *m_data;
    bool &m_abort;
    std::function<void()> m_reload;
    Programmiergleis m_track;
};
