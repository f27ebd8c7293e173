#pragma once

#include "platform/grid.h"
#include "window_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

// Types `text` into a cell of the grid as a user does (the row after the last is the add-new line)
// and ends the edit; returns the editor's text, or "no editor" when the cell did not open.
inline QString typeIntoCell(Grid *grid, int row, int column, const QString &text)
{
    // The editor of an earlier cell goes first, so the one found is the cell's own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grid->view()->setFocus();
    grid->view()->setCurrentIndex(grid->model()->index(row, column));
    grid->editCurrentCell();
    auto *editor = grid->view()->viewport()->findChild<QLineEdit *>();
    if (!editor)
        return QStringLiteral("no editor");
    editor->selectAll();
    typeText(editor, text);
    const QString typed = editor->text();
    grid->commitEdit();
    return typed;
}
