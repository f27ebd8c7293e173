#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>

namespace {

class SystemClock final : public Clock
{
public:
    SystemClock() { m_timer.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

Clock *g_clock = nullptr;

} // namespace

Clock &appClock()
{
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

void setAppClock(Clock *c) { g_clock = c; }

// Real-time timers of the default clock, by id. Timed work is rare (a handful of pending replies at
// most), so one map for the process is enough.
namespace {

std::map<int, std::unique_ptr<QTimer>> &realTimers()
{
    static std::map<int, std::unique_ptr<QTimer>> timers;
    return timers;
}

int g_nextTimerId = 1;

} // namespace

int Clock::scheduleAt(qint64 dueMs, std::function<void()> action)
{
    const int id = g_nextTimerId++;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [id, action = std::move(action)]() {
        // The timer goes before the action runs: the action may schedule or cancel others. It is
        // deleted only once its signal has returned, also when the action fails.
        auto node = realTimers().extract(id);
        if (!node.empty())
            node.mapped().release()->deleteLater();
        // Nothing may leave a timer for the event loop; the action's owner reports its own failures.
        try {
            action();
        } catch (const std::exception &error) {
            qWarning("Zeitgeber: %s", error.what());
        } catch (...) {
            qWarning("Zeitgeber: unbekannter Fehler");
        }
    });
    timer->start(int(std::clamp<qint64>(dueMs - monotonicMs(), 0, std::numeric_limits<int>::max())));
    realTimers().emplace(id, std::move(timer));
    return id;
}

void Clock::cancelTimer(int id)
{
    realTimers().erase(id);
}

void Clock::waitForEvents(qint64 untilMs)
{
    QTimer wake;
    if (untilMs >= 0) {
        const qint64 left = untilMs - monotonicMs();
        if (left <= 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return;
        }
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        wake.start(int(std::min<qint64>(left, std::numeric_limits<int>::max())));
    }
    // Blocks in the dispatcher until a timer, a device or the user brings an event, then handles it.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void Clock::pause(qint64 ms)
{
    const QDeadlineTimer end(ms);
    for (qint64 left = end.remainingTime(); left > 0; left = end.remainingTime()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 50)));
    }
}
