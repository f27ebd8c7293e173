#include "inventories/menu_building.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

QMenu *topMenu(QMenuBar *bar, const QString &name, const QString &text)
{
    QMenu *menu = bar->addMenu(text);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

QAction *menuItem(QMenu *menu, const QString &name, const QString &text, const QString &shortcut)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    return action;
}

QAction *menuSeparator(QMenu *menu, const QString &name)
{
    QAction *action = menu->addSeparator();
    action->setObjectName(name);
    return action;
}

QAction *barItem(QMenuBar *bar, const QString &name, const QString &text)
{
    QAction *action = bar->addAction(text);
    action->setObjectName(name);
    return action;
}
