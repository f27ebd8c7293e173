#include "kit/hourglass.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

void setHourglass()
{
    if (hourglassShown())
        return;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void resetPointer()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

bool hourglassShown()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

BusyPointer::BusyPointer(QWidget *window) : m_window(window)
{
    if (m_window)
        m_window->setCursor(Qt::BusyCursor);
}

BusyPointer::~BusyPointer()
{
    if (m_window)
        m_window->unsetCursor();
}
