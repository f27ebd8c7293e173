#pragma once

#include "platform/dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QList>
#include <QPointer>
#include <QWidget>

// Records, for each message box asked while it lives, the pointer the window behind the box shows: the
// screen's pointer when one overrides every window's own (the box's too), else the busy one when the
// window or any of its controls shows it, else the window's own. The answer is left to the handler that
// was installed before (a ScriptedDialogs), which is put back afterwards.
class PointerAtMessages final
{
public:
    explicit PointerAtMessages(QWidget *window) : m_window(window), m_previous(messageBoxHandler())
    {
        setMessageBoxHandler([this](const MessageBoxRequest &request) {
            m_shapes << shownPointer();
            return m_previous(request);
        });
    }
    ~PointerAtMessages() { setMessageBoxHandler(m_previous); }
    PointerAtMessages(const PointerAtMessages &) = delete;
    PointerAtMessages &operator=(const PointerAtMessages &) = delete;

    const QList<Qt::CursorShape> &shapes() const { return m_shapes; }

private:
    Qt::CursorShape shownPointer() const
    {
        if (const QCursor *screen = QApplication::overrideCursor())
            return screen->shape();
        if (!m_window)
            return Qt::BlankCursor;
        for (const QWidget *control : m_window->findChildren<QWidget *>())
            if (control->window() == m_window && control->cursor().shape() == Qt::BusyCursor)
                return Qt::BusyCursor;
        return m_window->cursor().shape();
    }

    QPointer<QWidget> m_window;
    MessageBoxHandler m_previous;
    QList<Qt::CursorShape> m_shapes;
};
