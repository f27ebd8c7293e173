/*
 * Keeps at most one override cursor on the application's stack: a wait cursor or none.
 */
#include "app/hourglass.h"

#include <QApplication>
#include <QCursor>

void setHourglass()
{
    // A repeated call returns here, so nothing stacks.
    if (hourglassShown())
        return;
    // Clearing the whole stack first lets one resetPointer undo it.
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
