#pragma once

#include <functional>

class QCloseEvent;
class QWidget;

// A window that talks to a command station runs each transfer with its waits on the window's own stack.
// While one runs, no second one starts, and closing the window only stops it (the abort flag the
// transfer's waits look at): the window goes once the transfer has returned, so nothing runs on in a
// window that is gone.
class TransferGate final
{
public:
    TransferGate(QWidget &window, bool &abortFlag) : m_window(window), m_abort(abortFlag) {}
    TransferGate(const TransferGate &) = delete;
    TransferGate &operator=(const TransferGate &) = delete;

    bool running() const { return m_running; }
    // A close came while the transfer ran; a transfer that walks a list stops at the next row.
    bool closeRequested() const { return m_closeRequested; }

    // Runs `transfer` unless one is running already (false then), and afterwards closes the window when
    // a close was asked for meanwhile.
    bool run(const std::function<void()> &transfer);
    // The start of the window's closeEvent: sets the abort flag. False while a transfer runs: the event
    // is ignored and the close follows once the transfer has returned.
    bool mayClose(QCloseEvent *event);

private:
    QWidget &m_window;
    bool &m_abort;
    bool m_running = false;
    bool m_closeRequested = false;
};
