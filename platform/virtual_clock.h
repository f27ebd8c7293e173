#pragma once

#include "platform/clock.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <map>
#include <utility>

// Virtual time for tests: the monotonic clock stands still while the program works and jumps to the
// next due moment whenever a wait has nothing left to do, so a 22-second register sequence or a
// 3-second silence runs at once and in a repeatable order.
class VirtualClock final : public Clock
{
public:
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 12, 12), QTime(12, 0)))
        : m_start(std::move(start)) {}

    QDateTime now() const override { return m_start.addMSecs(m_monotonic); }
    qint64 monotonicMs() const override { return m_monotonic; }

    int scheduleAt(qint64 dueMs, std::function<void()> action) override;
    void cancelTimer(int id) override;
    // Handles pending events, then runs what is due; with nothing due it jumps to the earlier of the
    // next timer and `untilMs`. With neither, only a real event (a click, a real timer) can end the
    // pass, so it blocks for one.
    void waitForEvents(qint64 untilMs) override;
    void pause(qint64 ms) override { advance(ms); }

    // Moves the clock forward, running every timer that falls due on the way in time order.
    void advance(qint64 ms);
    int pendingTimers() const { return int(m_timers.size()); }

    // A wait with nothing scheduled and no limit can only be ended by a real event; under test that is
    // almost always a reply that never comes or a window that never closes. When such waits have gone on
    // for this much real time without the virtual clock moving, the test executable stops with a message
    // (what `report` adds to it included) instead of hanging until the test runner's time-out.
    static constexpr int kStallLimitMs = 20000;
    // A wait that keeps polling on a pause never stalls; no test runs this long on virtual time.
    static constexpr qint64 kVirtualLimitMs = 60 * 60 * 1000;
    void setStallReport(std::function<QString()> report) { m_stallReport = std::move(report); }

private:
    bool runDue();
    void progressed() { m_stalled = false; }
    [[noreturn]] void failStalled() const;
    [[noreturn]] void failTooLong() const;

    QDateTime m_start;
    qint64 m_monotonic = 0;
    int m_nextId = 1;
    // Ordered by due time, then by the order of scheduling.
    std::map<std::pair<qint64, int>, std::function<void()>> m_timers;
    std::function<QString()> m_stallReport;
    bool m_stalled = false;
    QElapsedTimer m_stalledSince;
};
