#pragma once

#include <QDateTime>

// Wall clock and monotonic clock behind one seam, so that backups, stamps, pauses and time-outs run on
// a fixed or virtual clock in tests.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a monotonic clock; only differences are meaningful.
    virtual qint64 monotonicMs() const = 0;
};

// The clock in use; the system clock unless a test installed another.
Clock &appClock();
// Installs a clock (not owned); nullptr restores the system clock.
void setAppClock(Clock *clock);

// A clock for tests: fixed wall time, monotonic time that moves only when told.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(QDateTime now = QDateTime(QDate(2026, 12, 12), QTime(12, 0)))
        : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonic; }
    void setNow(const QDateTime &now) { m_now = now; }
    void advance(qint64 ms) { m_monotonic += ms; m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
    qint64 m_monotonic = 0;
};
