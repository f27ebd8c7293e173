#pragma once

#include <QString>

class QAction;
class QMenu;
class QMenuBar;

// Menus of the designed forms: every item carries its control name, so tests and the windows' own
// code find items by the names the forms gave them.
QMenu *barMenu(QMenuBar *bar, const QString &name, const QString &caption);
QAction *menuItem(QMenu *menu, const QString &name, const QString &caption);
QAction *menuSeparator(QMenu *menu, const QString &name = {});
// A command that sits in the menu bar itself ("&?", "s&chließen").
QAction *barCommand(QMenuBar *bar, const QString &name, const QString &caption);
// The item with its designed shortcut, for chaining.
QAction *withShortcut(QAction *action, const QString &shortcut);
