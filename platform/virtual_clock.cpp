/*
 * A test clock whose time moves only in waitForEvents and advance. Timers sit in a map keyed by
 * due time, then scheduling id, so equal due times run in scheduling order. Scheduling or running
 * a timer clears the stall watch; a wait with nothing to jump to starts it.
 */
#include "platform/virtual_clock.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <optional>

int VirtualClock::scheduleAt(qint64 dueMs, std::function<void()> action)
{
    const int id = m_nextId++;
    progressed();
    m_timers.emplace(std::make_pair(dueMs, id), std::move(action));
    return id;
}

void VirtualClock::cancelTimer(int id)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->first.second == id) {
            m_timers.erase(it);
            return;
        }
    }
}

bool VirtualClock::runDue()
{
    bool ran = false;
    while (!m_timers.empty() && m_timers.begin()->first.first <= m_monotonic) {
        // The timer is extracted before it runs, so its action may schedule or cancel timers
        // without disturbing the loop.
        auto node = m_timers.extract(m_timers.begin());
        node.mapped()();
        ran = true;
        progressed();
    }
    return ran;
}

void VirtualClock::waitForEvents(qint64 untilMs)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (runDue())
        return;
    std::optional<qint64> next;
    if (!m_timers.empty())
        next = m_timers.begin()->first.first;
    if (untilMs >= 0)
        next = next ? std::min(*next, untilMs) : untilMs;
    if (!next) {
        // The stall start is kept across waits until progressed() clears it, so repeated idle
        // passes add up toward kStallLimitMs.
        if (!m_stalled) {
            m_stalled = true;
            m_stalledSince.start();
        }
        const qint64 left = kStallLimitMs - m_stalledSince.elapsed();
        if (left <= 0)
            failStalled();
        QTimer wake;
        wake.setSingleShot(true);
        // The single-shot timer makes WaitForMoreEvents return by the stall limit at the latest,
        // so a later pass can fail.
        wake.start(int(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return;
    }
    progressed();
    m_monotonic = std::max(m_monotonic, *next);
    if (m_monotonic > kVirtualLimitMs)
        failTooLong();
    runDue();
}

void VirtualClock::failTooLong() const
{
    const QString report = m_stallReport ? m_stallReport() : QString();
    qFatal("The virtual clock passed %lld ms: a wait keeps pausing and never ends. %s", kVirtualLimitMs,
           qPrintable(report));
}

void VirtualClock::failStalled() const
{
    const QString report = m_stallReport ? m_stallReport() : QString();
    qFatal("A wait on virtual time (at %lld ms) had nothing scheduled and no real event ended it for %d s: "
           "it would wait forever. %s",
           m_monotonic, kStallLimitMs / 1000, qPrintable(report));
}

void VirtualClock::advance(qint64 ms)
{
    const qint64 target = m_monotonic + ms;
    progressed();
    // Time steps to each timer's due moment before it runs, so actions see their own due time;
    // timers they schedule inside the window run too.
    while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
        m_monotonic = std::max(m_monotonic, m_timers.begin()->first.first);
        runDue();
    }
    m_monotonic = target;
}
