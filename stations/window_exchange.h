#pragma once

#include "kit/transfer_gate.h"

#include <QObject>

#include <functional>

class QAction;
class QWidget;

// A station exchange that a window starts without a gate of its own (the locomotive detail window sends
// one locomotive to a MasterControl): while it runs, a close of the window only sets the abort flag, which
// ends the exchange's wait, and the window closes once the exchange has returned. So no code of a
// deleted window runs on after a wait, however the window was closed. The menu item that starts the
// exchange is off meanwhile: a second exchange could not wait for its turn inside the first one's wait.
class WindowExchange final : public QObject
{
public:
    WindowExchange(QWidget &window, bool &abortFlag, QAction *command);
    ~WindowExchange() override;
    WindowExchange(const WindowExchange &) = delete;
    WindowExchange &operator=(const WindowExchange &) = delete;

    // Runs the exchange; a close asked for meanwhile follows when it has returned.
    void run(const std::function<void()> &exchange);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    TransferGate m_gate;
};
