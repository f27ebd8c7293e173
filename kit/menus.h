#pragma once

#include <QString>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// Menus of the designed forms: every item carries its control name, so tests and the windows' own
// code find items by the names the forms gave them. Windows build their menus with these alone and keep
// the items they return to connect them.
QMenu *barMenu(QMenuBar *bar, const QString &name, const QString &caption);
// A menu inside a menu.
QMenu *subMenu(QMenu *menu, const QString &name, const QString &caption);
// A menu of the window that never shows in its bar: it pops up over a grid or panel.
QMenu *windowPopupMenu(QWidget *window, const QString &name, const QString &title = {});
QAction *menuItem(QMenu *menu, const QString &name, const QString &caption);
QAction *menuSeparator(QMenu *menu, const QString &name = {});
// A command that sits in the menu bar itself ("&?", "s&chließen").
QAction *barCommand(QMenuBar *bar, const QString &name, const QString &caption);
// The item "s&chließen" (mnuDatei_schliessen and that caption unless the form names it otherwise) at the
// end of a window's Datei menu; it closes the window.
QAction *closeItem(QMenu *datei, QWidget *window, const QString &name = QStringLiteral("mnuDatei_schliessen"),
                   const QString &caption = QStringLiteral("s&chließen"));
// "&?" (mnuHilfe) in the bar, for a window whose help is more than one topic.
QAction *helpCommand(QMenuBar *bar);
// "s&chließen" in the bar (mnuSchliessen and that caption unless the form names it otherwise); it closes
// the window.
QAction *closeCommand(QMenuBar *bar, QWidget *window, const QString &name = QStringLiteral("mnuSchliessen"),
                      const QString &caption = QStringLiteral("s&chließen"));
// The commands at the end of a tool window's menu bar: "&?" (mnuHilfe) shows `helpTopic` of the help
// file, "s&chließen" (`closeName`) closes the window.
void helpAndCloseCommands(QMenuBar *bar, QWidget *window, const QString &helpTopic,
                          const QString &closeName = QStringLiteral("mnuSchliessen"));
// The item with its designed shortcut, for chaining.
QAction *withShortcut(QAction *action, const QString &shortcut);
// A new bar "menuBar" on `window`; addMenuFrame lays it above the client area, a window without that
// frame places it by hand once its menus are in.
QMenuBar *windowMenuBar(QWidget *window);
