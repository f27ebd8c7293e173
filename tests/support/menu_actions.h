#pragma once

#include <QAction>
#include <QStringList>
#include <QWidget>

// Menus and popup menus as tests look at them: an item by its caption, and the captions in order.

// The item of `menu` (a menu or a menu bar) captioned `text`, or nullptr.
inline QAction *action(const QWidget *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// The captions of `menu`'s items, "-" for a separator; only the visible ones when asked.
inline QStringList texts(const QWidget *menu, bool visibleOnly = false)
{
    QStringList out;
    for (QAction *a : menu->actions())
        if (!visibleOnly || a->isVisible())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}
