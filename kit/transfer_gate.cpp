#include "kit/transfer_gate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Every gate alive, told together when the line begins or ends waiting; one station window is open at
// a time, but a test or a closing window may hold two.
std::vector<TransferGate *> &gates()
{
    static std::vector<TransferGate *> all;
    return all;
}

bool g_lineWaiting = false;

// What waits for the line to be free (TransferGate::afterLineUse), in the order asked.
std::vector<std::function<void()>> g_afterLineUse;

// The line may have become free: what waits for that runs from the event loop, once the transfer or
// wait that ended has returned to its caller (a command that waited for its turn goes out first).
void lineMayBeFree()
{
    if (g_afterLineUse.empty() || TransferGate::lineInUse())
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (TransferGate::lineInUse())
                return;
            // Taken out first: an action may ask for the next use's end anew.
            const std::vector<std::function<void()>> actions = std::exchange(g_afterLineUse, {});
            for (const std::function<void()> &action : actions)
                action();
        },
        Qt::QueuedConnection);
}

// Its own state, not what a disabled parent makes of it: a panel switched off keeps its buttons' own.
bool ownEnabled(const QWidget *control)
{
    return !control->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

TransferGate::TransferGate(QWidget &window, bool &abortFlag) : m_window(window), m_abort(abortFlag)
{
    gates().push_back(this);
    // A window opened inside a wait holds its controls from the first one named: that wait goes on
    // below the window and tells no gate again before it ends.
    m_holding = g_lineWaiting;
}

TransferGate::~TransferGate()
{
    auto &all = gates();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // What outlives the gate (a menu item of a window whose exchange had a gate of its own) is not left
    // switched off.
    if (m_holding) {
        m_focus = nullptr;
        release();
    }
}

bool TransferGate::run(const std::function<void()> &transfer)
{
    // Inside a wait of the line a transfer would get no turn: begun all the same, it would set up or
    // close the port under that wait and report an abort nobody gave. Its controls are off meanwhile.
    if (m_running || g_lineWaiting)
        return false;
    m_abort = false;
    m_running = true;
    updateHold();
    try {
        transfer();
    } catch (...) {
        m_running = false;
        updateHold();
        lineMayBeFree();
        throw;
    }
    m_running = false;
    updateHold();
    lineMayBeFree();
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

void TransferGate::holdWhileBusy(QWidget *control)
{
    m_held.append({control, nullptr, ownEnabled(control)});
    if (m_holding)
        control->setEnabled(false);
}

void TransferGate::holdWhileBusy(QAction *command)
{
    m_held.append({nullptr, command, command->isEnabled()});
    if (m_holding)
        command->setEnabled(false);
}

TransferGate::Held *TransferGate::held(const QObject *object)
{
    for (Held &h : m_held) {
        if ((h.control && h.control == object) || (h.command && h.command == object))
            return &h;
    }
    return nullptr;
}

template <typename Item>
void TransferGate::setItemEnabled(Item *item, bool enabled)
{
    Held *h = held(item);
    if (h)
        h->enabled = enabled;
    if (!h || !m_holding)
        item->setEnabled(enabled);
}

void TransferGate::setEnabled(QWidget *control, bool enabled) { setItemEnabled(control, enabled); }

void TransferGate::setEnabled(QAction *command, bool enabled) { setItemEnabled(command, enabled); }

void TransferGate::setLineWaiting(bool waiting)
{
    g_lineWaiting = waiting;
    // A copy: a gate's controls given back may run code that ends a window and its gate.
    const std::vector<TransferGate *> all = gates();
    for (TransferGate *gate : all) {
        if (std::find(gates().begin(), gates().end(), gate) != gates().end())
            gate->updateHold();
    }
    if (!waiting)
        lineMayBeFree();
}

bool TransferGate::transferRunsWith(const bool *abortFlag)
{
    const auto &all = gates();
    return abortFlag && std::any_of(all.begin(), all.end(), [abortFlag](const TransferGate *gate) {
               return gate->m_running && &gate->m_abort == abortFlag;
           });
}

bool TransferGate::lineInUse()
{
    const auto &all = gates();
    return g_lineWaiting || std::any_of(all.begin(), all.end(), [](const TransferGate *gate) { return gate->m_running; });
}

void TransferGate::afterLineUse(std::function<void()> action)
{
    g_afterLineUse.push_back(std::move(action));
    lineMayBeFree();
}

void TransferGate::updateHold()
{
    const bool hold = m_running || g_lineWaiting;
    if (hold == m_holding)
        return;
    m_holding = hold;
    if (hold) {
        QWidget *focus = QApplication::focusWidget();
        m_focus = nullptr;
        for (Held &h : m_held) {
            if (h.control) {
                h.enabled = ownEnabled(h.control);
                if (focus && (focus == h.control || h.control->isAncestorOf(focus)))
                    m_focus = focus;
                h.control->setEnabled(false);
            } else if (h.command) {
                h.enabled = h.command->isEnabled();
                h.command->setEnabled(false);
            }
        }
        return;
    }
    release();
}

void TransferGate::release()
{
    m_holding = false;
    for (const Held &h : std::as_const(m_held)) {
        if (h.control)
            h.control->setEnabled(h.enabled);
        else if (h.command)
            h.command->setEnabled(h.enabled);
    }
    // Switching a control off moved the focus away from it; it comes back where the user left it.
    if (m_focus && m_focus->isEnabled())
        m_focus->setFocus();
    m_focus = nullptr;
}
