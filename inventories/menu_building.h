#pragma once

#include <QString>

class QAction;
class QMenuBar;

// What the inventory windows add to app/menus.h: commands that sit in the menu bar itself, and items
// with their designed shortcut.
QAction *barCommand(QMenuBar *bar, const QString &name, const QString &caption);
QAction *withShortcut(QAction *action, const QString &shortcut);
