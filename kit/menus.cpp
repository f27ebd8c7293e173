/*
 * Builds the menus, items and bar commands of the designed windows, giving each an object name so
 * it can be found later by findChild or among a menu's actions. Bar menus and submenus carry the
 * name on both the QMenu and its menu action, and the close and help commands come already
 * connected to the window.
 */
#include "kit/menus.h"

#include "platform/help.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Naming the menu action too lets a search through the bar's or parent menu's actions find the
// menu under the same name as the QMenu itself.
QMenu *named(QMenu *menu, const QString &name)
{
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    return menu;
}

} // namespace

QMenu *barMenu(QMenuBar *bar, const QString &name, const QString &caption)
{
    return named(bar->addMenu(caption), name);
}

QMenu *subMenu(QMenu *menu, const QString &name, const QString &caption)
{
    return named(menu->addMenu(caption), name);
}

QMenu *windowPopupMenu(QWidget *window, const QString &name, const QString &title)
{
    // It is parented to the window and never added to a bar, so it goes with the window and shows
    // only where code pops it up.
    auto *menu = new QMenu(title, window);
    menu->setObjectName(name);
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

QAction *closeItem(QMenu *datei, QWidget *window, const QString &name, const QString &caption)
{
    QAction *action = menuItem(datei, name, caption);
    // The window is the connection's context, so the connection ends with the window; close() lets
    // the window's own close handling run.
    QObject::connect(action, &QAction::triggered, window, &QWidget::close);
    return action;
}

QAction *helpCommand(QMenuBar *bar) { return barCommand(bar, u"mnuHilfe"_s, u"&?"_s); }

QAction *closeCommand(QMenuBar *bar, QWidget *window, const QString &name, const QString &caption)
{
    QAction *action = barCommand(bar, name, caption);
    QObject::connect(action, &QAction::triggered, window, &QWidget::close);
    return action;
}

void helpAndCloseCommands(QMenuBar *bar, QWidget *window, const QString &helpTopic, const QString &closeName)
{
    QObject::connect(helpCommand(bar), &QAction::triggered, window,
                     [helpTopic] { HilfeAnzeigen(HilfeDatei, 0, helpTopic); });
    closeCommand(bar, window, closeName);
}

QMenuBar *windowMenuBar(QWidget *window)
{
    auto *bar = new QMenuBar(window);
    bar->setObjectName(u"menuBar"_s);
    return bar;
}
