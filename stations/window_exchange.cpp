#include "stations/window_exchange.h"

#include <QCloseEvent>
#include <QWidget>

WindowExchange::WindowExchange(QWidget &window, bool &abortFlag, QAction *command)
    : m_window(window), m_gate(window, abortFlag)
{
    if (command)
        m_gate.holdWhileBusy(command);
    m_window.installEventFilter(this);
}

WindowExchange::~WindowExchange()
{
    m_window.removeEventFilter(this);
}

void WindowExchange::run(const std::function<void()> &exchange)
{
    m_gate.run(exchange);
}

bool WindowExchange::eventFilter(QObject *watched, QEvent *event)
{
    // Only a close during the exchange is held back; the gate's own close afterwards goes through.
    if (watched == &m_window && event->type() == QEvent::Close && m_gate.running())
        return !m_gate.mayClose(static_cast<QCloseEvent *>(event));
    return QObject::eventFilter(watched, event);
}
