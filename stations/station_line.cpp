#include "stations/station_line.h"

#include "stations/serial_link.h"

#include "kit/transfer_gate.h"
#include "platform/clock.h"
#include "platform/error_guard.h"
#include "platform/serial_port.h"
#include "platform/shared_port.h"

#include <QList>
#include <QObject>
#include <QPointer>

StationLine::StationLine(const bool *abortFlag) : m_port(V24()), m_abort(abortFlag) {}

namespace {

// Its handshake, RTS or settings changed under a wait would change the line the reply comes on.
bool inUseByAWait(const SerialPort &port)
{
    return lineWaiting() && port.portOpen();
}

// The windows that keep the port open while they are open; one deleted without its close counts no more.
QList<QPointer<QObject>> &portHolders()
{
    static QList<QPointer<QObject>> holders;
    return holders;
}

bool anyPortHolder()
{
    QList<QPointer<QObject>> &holders = portHolders();
    holders.removeAll(nullptr);
    return !holders.isEmpty();
}

// A window closed while the line was in use: the port is closed once that use has ended.
bool g_closeOwed = false;

void closeOwedPort()
{
    if (!g_closeOwed)
        return;
    g_closeOwed = false;
    // A window opened since holds the port now and closes it when it goes.
    if (!anyPortHolder())
        runGuarded([] { StationLine().close(); });
}

} // namespace

void StationLine::open(const ComParameter &parameter) const
{
    // Whoever opens the port now closes it again: a close owed from before is no longer due.
    g_closeOwed = false;
    if (!inUseByAWait(m_port))
        openV24(parameter);
}

void StationLine::openForMasterControl(const ComParameter &parameter) const
{
    g_closeOwed = false;
    if (!inUseByAWait(m_port))
        openV24MasterControl(parameter);
}

void StationLine::close() const
{
    g_closeOwed = false;
    if (m_port.portOpen())
        m_port.input();
    closeV24();
}

void StationLine::openFor(QObject &window, const ComParameter &parameter) const
{
    // Counted before the port opens: a port that would not open is still the window's to close.
    if (!portHolders().contains(&window))
        portHolders().append(&window);
    open(parameter);
}

void StationLine::closeFor(QObject &window) const
{
    portHolders().removeAll(&window);
    // Closed under another window's transfer or a wait of the line, the port would cut that transfer
    // short (with error 8012, or between the two bytes of a drive command), or drop the command the
    // wait is for; it stays open for it, and is closed once the line is no longer in use.
    if (!TransferGate::lineInUse()) {
        close();
        return;
    }
    if (g_closeOwed)
        return;
    g_closeOwed = true;
    TransferGate::afterLineUse(&closeOwedPort);
}

bool StationLine::write(const QByteArray &bytes) const
{
    return writeAtTurn({bytes, false, std::nullopt}, m_abort);
}

bool StationLine::drive(const QString &commandText, const QString &addressText) const
{
    // Checked at the click, queued or not: a refused address sends nothing, now or later.
    return writeAtTurn(driveCommand(commandText, addressText), m_abort);
}

bool StationLine::tell(const QByteArray &bytes, const QByteArray &endText) const
{
    return writeAtTurn({bytes, false, endText}, m_abort);
}

bool StationLine::send(const QByteArray &bytes) const
{
    return sendCommand(bytes, m_abort);
}

bool StationLine::sendInPieces(const QList<QByteArray> &pieces, qint64 gapMs) const
{
    if (pieces.isEmpty() || !send(pieces.first()))
        return false;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        // The gap is a wait of the line like any other (clicks are queued, the start controls held off, a
        // closing window waits for its transfer), only the abort flag does not end it. The next piece goes
        // straight after it, not at a turn: what was queued meanwhile would come between the pieces.
        static_cast<void>(subPause(gapMs));
        if (!m_port.portOpen())
            return false;
        m_port.output(pieces.at(i));
    }
    return true;
}

bool StationLine::ask(const QByteArray &bytes) const
{
    // What the station still sends for an abandoned command is no reply to this one.
    if (!awaitTurn(m_abort))
        return false;
    m_port.input();
    m_port.output(bytes);
    return true;
}

QByteArray StationLine::read() const
{
    return m_port.input();
}

void StationLine::discardInput() const
{
    m_port.input();
}

void StationLine::drain() const
{
    m_port.drain();
}

bool StationLine::replyOwed()
{
    const SerialPort &port = V24();
    return port.portOpen() && port.owedReply().has_value();
}

void StationLine::owe(const QByteArray &endText) const
{
    m_port.setOwedReply(SerialPort::OwedReply{endText, appClock().monotonicMs()});
}

bool StationLine::pause(qint64 ms) const
{
    return subPause(ms, m_abort);
}

bool StationLine::waitForCts(qint64 timeoutMs) const
{
    return awaitCts(timeoutMs, m_abort);
}

StationReply StationLine::waitFor(const QByteArray &endText, std::optional<qint64> silenceMs,
                                  std::optional<qint64> limitMs) const
{
    return warteAufAntwort(endText, m_abort, silenceMs, limitMs);
}

StationReply StationLine::readToEnd(const ReplyComplete &complete, const QByteArray &endText) const
{
    return readReplyToEnd(complete, m_abort, endText);
}
