/*
 * Two menu helpers: one adds a named command straight into a menu bar, the other sets a shortcut
 * and returns the same action, so calls can chain.
 */
#include "inventories/menu_building.h"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>

QAction *barCommand(QMenuBar *bar, const QString &name, const QString &caption)
{
    QAction *action = bar->addAction(caption);
    action->setObjectName(name);
    return action;
}

QAction *withShortcut(QAction *action, const QString &shortcut)
{
    action->setShortcut(QKeySequence(shortcut));
    return action;
}
