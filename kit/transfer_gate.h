#pragma once

#include <QList>
#include <QPointer>

#include <functional>

class QAction;
class QCloseEvent;
class QWidget;

// A window that talks to a command station runs each transfer with its waits on the window's own stack.
// While one runs, no second one starts, and closing the window only stops it (the abort flag the
// transfer's waits look at): the window goes once the transfer has returned, so nothing runs on in a
// window that is gone.
//
// A command that needs its reply read cannot wait for its turn inside another command's wait: the
// controls and menu items that start one are named to the gate, which switches them off while one of
// the window's transfers runs and while the station line waits anywhere (an owed reply waited out, a
// pause), and gives them back afterwards in the state the window last gave them. A click is never
// dropped by a control that looks enabled.
class TransferGate final
{
public:
    TransferGate(QWidget &window, bool &abortFlag);
    ~TransferGate();
    TransferGate(const TransferGate &) = delete;
    TransferGate &operator=(const TransferGate &) = delete;

    bool running() const { return m_running; }
    // A close came while the transfer ran; a transfer that walks a list stops at the next row.
    bool closeRequested() const { return m_closeRequested; }

    // Runs `transfer` unless one is running already or the line waits (false then), and afterwards
    // closes the window when a close was asked for meanwhile. The abort flag is cleared as it starts and
    // nowhere else until the next one: an abort given before it belongs to the transfer before, and one
    // given between two of its commands ends it as one given in a wait does.
    bool run(const std::function<void()> &transfer);
    // The start of the window's closeEvent: sets the abort flag. False while a transfer runs: the event
    // is ignored and the close follows once the transfer has returned.
    bool mayClose(QCloseEvent *event);

    // A control or menu item that starts a command needing the line to itself (see above).
    void holdWhileBusy(QWidget *control);
    void holdWhileBusy(QAction *command);
    // Whether such a control is to be enabled. While the gate holds it, the state is kept and given to
    // it afterwards: a window changes a held control's state only through here.
    void setEnabled(QWidget *control, bool enabled);
    void setEnabled(QAction *command, bool enabled);
    // Whether the gate holds its controls now.
    bool holding() const { return m_holding; }

    // The station line's waits, as they begin and end (told by the line itself).
    static void setLineWaiting(bool waiting);
    // Whether a window's transfer runs whose abort flag this is: the line then looks at the input that
    // came since the transfer's last command before it sends the next one.
    static bool transferRunsWith(const bool *abortFlag);
    // Whether the line is in use: a window's transfer runs (aborted or not) or the line waits, inside a
    // transfer or outside any (a click's own command waiting for its turn). Another window then leaves
    // the port as it is, open or closed, until that transfer or wait has ended with its own outcome.
    static bool lineInUse();
    // Runs `action` from the event loop once the line is no longer in use: after the end of the last
    // transfer or wait, or at the next pass when it is free now; a pass that finds a new one begun
    // leaves it for that one's end. The port of a window closed while the line was in use is closed so,
    // after the command that waited has gone out.
    static void afterLineUse(std::function<void()> action);

private:
    struct Held
    {
        QPointer<QWidget> control;
        QPointer<QAction> command;
        bool enabled = true; // what the window wants outside the hold
    };
    void updateHold();
    // Gives the held controls their states back.
    void release();
    Held *held(const QObject *object);
    // What both setEnabled do, for a control or a menu item.
    template <typename Item>
    void setItemEnabled(Item *item, bool enabled);

    QWidget &m_window;
    bool &m_abort;
    bool m_running = false;
    bool m_closeRequested = false;
    bool m_holding = false;
    QList<Held> m_held;
    QPointer<QWidget> m_focus; // a held control that had the focus when the hold began
};
