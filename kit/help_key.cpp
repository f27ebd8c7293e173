#include "kit/help_key.h"

#include "platform/error_guard.h"

#include <QCoreApplication>
#include <QKeyEvent>

HelpKey::HelpKey(std::function<void()> openHelp, QObject *parent) : QObject(parent), m_openHelp(std::move(openHelp))
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

HelpKey::~HelpKey()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool HelpKey::eventFilter(QObject *watched, QEvent *event)
{
    // The key reaches the window's platform object first and then the focused widget; it is taken
    // at the widget, once.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    runGuarded(m_openHelp);
    return true;
}
