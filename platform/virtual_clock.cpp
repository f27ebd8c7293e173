#include "platform/virtual_clock.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>

int VirtualClock::scheduleAt(qint64 dueMs, std::function<void()> action)
{
    const int id = m_nextId++;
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
        auto node = m_timers.extract(m_timers.begin());
        node.mapped()();
        ran = true;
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
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return;
    }
    m_monotonic = std::max(m_monotonic, *next);
    runDue();
}

void VirtualClock::advance(qint64 ms)
{
    const qint64 target = m_monotonic + ms;
    while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
        m_monotonic = std::max(m_monotonic, m_timers.begin()->first.first);
        runDue();
    }
    m_monotonic = target;
}
