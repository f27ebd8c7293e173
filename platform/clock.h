#pragma once

#include <QDateTime>

#include <functional>

// Wall clock and monotonic clock behind one seam, so that backups, stamps, pauses and time-outs run on
// a fixed or virtual clock in tests.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a monotonic clock; only differences are meaningful.
    virtual qint64 monotonicMs() const = 0;

    // Timed work on the monotonic clock (replies of a simulated device, wake-ups of waits). The
    // default runs on real time with Qt timers; a virtual clock runs it when its time gets there.
    // Returns an id for cancelTimer.
    virtual int scheduleAt(qint64 dueMs, std::function<void()> action);
    virtual void cancelTimer(int id);

    // One pass of a wait: lets the event loop handle what is pending and, when nothing is, sleeps until
    // an event arrives or the monotonic clock reaches `untilMs` (no limit when negative). It never
    // spins: the thread blocks in the event dispatcher. A virtual clock jumps to the next due time.
    virtual void waitForEvents(qint64 untilMs);
    // A pause of `ms` that takes no input from the user meanwhile (a click waits for its turn until the
    // pause is over) but keeps the windows painted. A virtual clock moves on instead, running what falls
    // due on the way.
    virtual void pause(qint64 ms);
};

// The clock in use; the system clock unless a test installed another.
Clock &appClock();
// Installs a clock (not owned); nullptr restores the system clock.
void setAppClock(Clock *clock);

// A clock for tests: fixed wall time, monotonic time that moves only when told. (Waits under this
// clock would never end: use VirtualClock from platform/virtual_clock.h for them.)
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
