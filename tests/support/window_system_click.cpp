/*
 * Queues a left click at a control's centre as window-system input on its top-level window, a
 * press followed by a release, both delivered asynchronously.
 */
#include "support/window_system_click.h"

#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

void queueWindowSystemClick(QWidget *control)
{
    QWidget *top = control->window();
    QWindow *window = top->windowHandle();
    // A widget that was never shown has no native window, so no click can be queued and the run
    // ends.
    if (!window)
        qFatal("%s is not shown: there is no window to click in", qPrintable(top->objectName()));
    // The centre is mapped to top-level coordinates, then to the screen, because the event carries
    // both.
    const QPointF local = control->mapTo(top, control->rect().center());
    const QPointF global = top->mapToGlobal(local);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}
