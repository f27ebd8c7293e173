/*
 * Creates the bar menus, items, separators and bar commands of the designed forms, and gives each
 * QAction its control name as object name. Every helper returns what it made, so a call can be
 * wrapped straight in withShortcut.
 */
#include "app/menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

QMenu *barMenu(QMenuBar *bar, const QString &name, const QString &caption)
{
    QMenu *menu = bar->addMenu(caption);
    menu->setObjectName(name);
    // The QMenu and the action that shows it in the bar both carry the name.
    menu->menuAction()->setObjectName(name);
    return menu;
}

QAction *menuItem(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

QAction *menuSeparator(QMenu *menu, const QString &name)
{
    QAction *action = menu->addSeparator();
    action->setObjectName(name);
    return action;
}

QAction *barCommand(QMenuBar *bar, const QString &name, const QString &caption)
{
    QAction *action = bar->addAction(caption);
    action->setObjectName(name);
    return action;
}

QAction *withShortcut(QAction *action, const QString &shortcut)
{
    // The shortcut text is parsed by QKeySequence; text it cannot parse leaves no usable shortcut.
    action->setShortcut(QKeySequence(shortcut));
    return action;
}
