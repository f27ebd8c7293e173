#include "platform/clock.h"

#include <QElapsedTimer>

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
