#include "kit/transfer_gate.h"

#include <QCloseEvent>
#include <QWidget>

bool TransferGate::run(const std::function<void()> &transfer)
{
    if (m_running)
        return false;
    m_running = true;
    try {
        transfer();
    } catch (...) {
        m_running = false;
        throw;
    }
    m_running = false;
    if (m_closeRequested) {
        m_closeRequested = false;
        m_window.close();
    }
    return true;
}

bool TransferGate::mayClose(QCloseEvent *event)
{
    m_abort = true;
    if (!m_running)
        return true;
    m_closeRequested = true;
    event->ignore();
    return false;
}
