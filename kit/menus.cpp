#include "kit/menus.h"

#include "app/services.h"
#include "app/state.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

using namespace Qt::StringLiterals;

QMenu *barMenu(QMenuBar *bar, const QString &name, const QString &caption)
{
    QMenu *menu = bar->addMenu(caption);
    menu->setObjectName(name);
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
    action->setShortcut(QKeySequence(shortcut));
    return action;
}

QAction *closeItem(QMenu *datei, QWidget *window)
{
    QAction *action = menuItem(datei, u"mnuDatei_schliessen"_s, u"s&chließen"_s);
    QObject::connect(action, &QAction::triggered, window, &QWidget::close);
    return action;
}

void helpAndCloseCommands(QMenuBar *bar, QWidget *window, const QString &helpTopic)
{
    QAction *hilfe = barCommand(bar, u"mnuHilfe"_s, u"&?"_s);
    QObject::connect(hilfe, &QAction::triggered, window, [helpTopic] { HilfeAnzeigen(HilfeDatei, 0, helpTopic); });
    QAction *schliessen = barCommand(bar, u"mnuSchliessen"_s, u"s&chließen"_s);
    QObject::connect(schliessen, &QAction::triggered, window, &QWidget::close);
}
