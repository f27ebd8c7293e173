#pragma once

#include "platform/grid.h"
#include "window_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

// Opens a cell's editor and types `text` into it as a user does (the row after the last is the add-new
// line), leaving the edit open for the command under test to take; nullptr when the cell did not open.
inline QLineEdit *typeWithoutEnding(Grid *grid, int row, int column, const QString &text)
{
    // The editor of an earlier cell goes first, so the one found is the cell's own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grid->view()->setFocus();
    grid->view()->setCurrentIndex(grid->model()->index(row, column));
    grid->editCurrentCell();
    auto *editor = grid->view()->viewport()->findChild<QLineEdit *>();
    if (!editor)
        return nullptr;
    editor->selectAll();
    typeText(editor, text);
    return editor;
}

// Types `text` into a cell as a user does and ends the edit; returns the editor's text, or "no editor"
// when the cell did not open.
inline QString typeIntoCell(Grid *grid, int row, int column, const QString &text)
{
    QLineEdit *editor = typeWithoutEnding(grid, row, column, text);
    if (!editor)
        return QStringLiteral("no editor");
    const QString typed = editor->text();
    grid->commitEdit();
    return typed;
}
