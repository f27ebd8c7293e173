#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QWidget>

// Records every pointer shape a window takes while it lives, to see that long work showed the busy
// pointer and gave it back.
class CursorShapes final : public QObject
{
public:
    explicit CursorShapes(QWidget *window) : m_window(window) { window->installEventFilter(this); }
    const QList<Qt::CursorShape> &shapes() const { return m_shapes; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::CursorChange)
            m_shapes << m_window->cursor().shape();
        return false;
    }

private:
    QWidget *m_window;
    QList<Qt::CursorShape> m_shapes;
};
