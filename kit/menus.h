#pragma once

#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// Menus of the designed forms: every item carries its control name, so tests and the windows' own
// code find items by the names the forms gave them.
QMenu *barMenu(QMenuBar *bar, const QString &name, const QString &caption);
QAction *menuItem(QMenu *menu, const QString &name, const QString &caption);
QAction *menuSeparator(QMenu *menu, const QString &name = {});
// A command that sits in the menu bar itself ("&?", "s&chließen").
QAction *barCommand(QMenuBar *bar, const QString &name, const QString &caption);
// The item "s&chließen" (mnuDatei_schliessen) at the end of a window's Datei menu; it closes the window.
QAction *closeItem(QMenu *datei, QWidget *window);
// The commands at the end of a tool window's menu bar: "&?" (mnuHilfe) shows `helpTopic` of the help
// file, "s&chließen" (mnuSchliessen) closes the window.
void helpAndCloseCommands(QMenuBar *bar, QWidget *window, const QString &helpTopic);
// The item with its designed shortcut, for chaining.
QAction *withShortcut(QAction *action, const QString &shortcut);
