#pragma once

#include <QString>

class QAction;
class QMenu;
class QMenuBar;

// The named menu items of the inventory windows: tests and the right-alignment of the menu bar find
// items by their designed names.
QMenu *topMenu(QMenuBar *bar, const QString &name, const QString &text);
QAction *menuItem(QMenu *menu, const QString &name, const QString &text, const QString &shortcut = {});
QAction *menuSeparator(QMenu *menu, const QString &name);
QAction *barItem(QMenuBar *bar, const QString &name, const QString &text);
