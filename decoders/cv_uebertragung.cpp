#include "decoders/cv_uebertragung.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/hourglass.h"
#include "stations/station_line.h"
#include "stations/station_commands.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/numeric.h"


#include <cmath>

using namespace Qt::StringLiterals;

const QString CvTransfer::kAborted = u"Die Übertragung wurde vom Anwender abgebrochen !         "_s;
const QString CvTransfer::kTooLarge = u"Werte über 255 sind nicht zulässig !         "_s;
const QString CvTransfer::kReadCaption = u" CVs einlesen...."_s;
const QString CvTransfer::kWriteCaption = u" CVs schreiben...."_s;
const QString CvTransfer::kTooLargeCaption = u" in CV schreiben...."_s;

namespace {

AppError nullError()
{
    return AppError(94, u"Ungültige Verwendung von Null"_s);
}

// The port is open only while a transfer runs: whatever way the transfer ends, what is still in the
// receive buffer is read away, the port closed and the grid's marquee put back.
class PortSession final
{
public:
    explicit PortSession(Grid *grid) : m_grid(grid)
    {
        const Configuration &k = currentConfiguration();
        StationLine().open({k.ComPort, k.ComSettings, k.ComHandshake});
    }
    ~PortSession()
    {
        m_grid->setMarqueeStyle(GridMarqueeStyle::HighlightRowRaiseCell);
        runIgnoringErrors("the transfer has ended already; a port that will not close is closed by the next open",
                          [] { StationLine().close(); });
    }
    PortSession(const PortSession &) = delete;
    PortSession &operator=(const PortSession &) = delete;

private:
    Grid *m_grid;
};

} // namespace

CvTransfer::CvTransfer(QWidget *window, Grid *grid, DataBinding *data, bool &abort,
                               std::function<void()> reload)
    : m_window(window), m_grid(grid), m_data(data), m_abort(abort), m_reload(std::move(reload)),
      m_track(abort)
{
}

qint64 CvTransfer::cvNumber(int row) const
{
    const auto rs = m_data->recordset();
    const QVariant cv = rs->valueAt(row, rs->fieldIndex(u"CV"_s));
    if (cv.isNull())
        throw nullError();
    return qint64(std::nearbyint(cv.toDouble()));
}

QString CvTransfer::valueText(int row) const
{
    const auto rs = m_data->recordset();
    const QVariant value = rs->valueAt(row, rs->fieldIndex(u"aktuell"_s));
    if (value.isNull())
        throw nullError();
    return value.toString();
}

QString CvTransfer::replyValue(const QString &received)
{
    return QString::number(Programmiergleis::value(received));
}

void CvTransfer::storeValue(int row, const QString &value)
{
    const auto rs = m_data->recordset();
    rs->setValueAt(row, rs->fieldIndex(u"aktuell"_s), value);
}

bool CvTransfer::tooLarge(const QString &value)
{
    if (numericValue(value) <= 255)
        return false;
    messageBox(kTooLarge, Mb::Critical, kTooLargeCaption);
    return true;
}

void CvTransfer::reportAbort(const QString &titel)
{
    messageBox(kAborted, Mb::Exclamation, titel);
}

void CvTransfer::checkWriteReply(const Programmiergleis::TrackReply &received)
{
    const QByteArray reply = received.text.toLatin1();
    if (!isErrorAnswer(reply))
        return;
    m_track.finish();
    checkAnswer(reply);
}

void CvTransfer::readCurrentCv()
{
    const BusyPointer busy(m_window);
    const PortSession port(m_grid);
    m_grid->setMarqueeStyle(GridMarqueeStyle::DottedRowBorder);
    // The row is taken now: the value goes into it even when the user moves on meanwhile.
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    const Programmiergleis::TrackReply received = m_track.read(cvNumber(row));
    if (received.aborted) {
        reportAbort(kReadCaption);
        return;
    }
    const QString value = replyValue(received.text);
    if (!m_track.finish()) {
        reportAbort(kReadCaption);
        return;
    }
    storeValue(row, value);
}

void CvTransfer::writeCurrentCv()
{
    const BusyPointer busy(m_window);
    const PortSession port(m_grid);
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    const qint64 cv = cvNumber(row);
    const QString value = valueText(row);
    if (tooLarge(value))
        return;
    m_grid->setMarqueeStyle(GridMarqueeStyle::DottedRowBorder);
    const Programmiergleis::TrackReply received = m_track.write(cv, value);
    if (received.aborted) {
        reportAbort(kWriteCaption);
        return;
    }
    checkWriteReply(received);
    if (!m_track.finish())
        reportAbort(kWriteCaption);
}

void CvTransfer::readAllCvs()
{
    const BusyPointer busy(m_window);
    const PortSession port(m_grid);
    const int rows = m_grid->rowCount();
    for (int row = 0; row < rows; ++row) {
        m_grid->setCurrentRow(row);
        const Programmiergleis::TrackReply received = m_track.read(cvNumber(row));
        if (received.aborted) {
            reportAbort(kReadCaption);
            return;
        }
        // An abort or a close given after this reply is taken at the next command's turn, under the rules
        // of a wait of the line: a turn of the event loop of its own here would let another station
        // window start a transfer between two of this one's commands.
        storeValue(row, replyValue(received.text));
    }
    if (!m_track.finish()) {
        reportAbort(kReadCaption);
        return;
    }
    m_reload();
}

void CvTransfer::writeAllCvs()
{
    const BusyPointer busy(m_window);
    const PortSession port(m_grid);
    const int rows = m_grid->rowCount();
    for (int row = 0; row < rows; ++row) {
        m_grid->setCurrentRow(row);
        const qint64 cv = cvNumber(row);
        const QString value = valueText(row);
        // A value that may not go to the decoder ends the walk; the rows before it are written.
        if (tooLarge(value))
            break;
        try {
            checkCvNumber(cv);
            checkValueText(value);
        } catch (const DeviceRefusal &refusal) {
            showRefusal(refusal);
            break;
        }
        const StationLine line(&m_abort);
        line.discardInput();
        if (!line.pause(1000)) {
            reportAbort(kWriteCaption);
            return;
        }
        const Programmiergleis::TrackReply received = m_track.write(cv, value);
        if (received.aborted) {
            reportAbort(kWriteCaption);
            return;
        }
        checkWriteReply(received);
        // An abort or a close given after this reply ends the next row's pause, or the closing command's turn.
    }
    if (!m_track.finish()) {
        reportAbort(kWriteCaption);
        return;
    }
    m_reload();
}
