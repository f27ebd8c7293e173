#include "app/registry.h"

#include "app/errors.h"
#include "platform/binding.h"
#include "platform/current_database.h"

#include <QApplication>
#include <QEventLoop>

WindowRegistry &WindowRegistry::instance()
{
    static WindowRegistry registry;
    return registry;
}

void WindowRegistry::add(const QString &name, Factory factory, WithoutDatabase withoutDatabase)
{
    m_factories[name] = std::move(factory);
    m_withoutDatabase[name] = withoutDatabase;
}

bool WindowRegistry::has(const QString &name) const { return m_factories.count(name) > 0; }

QStringList WindowRegistry::names() const
{
    QStringList names;
    for (const auto &entry : m_factories)
        names.append(entry.first);
    return names;
}

QWidget *WindowRegistry::openWindow(const QString &name) const
{
    const auto it = m_open.find(name);
    return it == m_open.end() ? nullptr : it->second.data();
}

QList<QWidget *> WindowRegistry::openModelessWindows() const
{
    QList<QWidget *> windows;
    for (const auto &[name, window] : m_open) {
        const auto modal = m_modal.find(name);
        if (window && modal != m_modal.end() && !modal->second)
            windows.append(window.data());
    }
    return windows;
}

void WindowRegistry::clear()
{
    m_factories.clear();
    m_withoutDatabase.clear();
    m_open.clear();
    m_modal.clear();
    m_observer = nullptr;
}

bool WindowRegistry::open(const QString &name, bool modal, QWidget *opener)
{
    if (m_observer && m_observer(name, modal))
        return true;
    const auto factory = m_factories.find(name);
    if (factory == m_factories.end())
        return false;
    // Asked before the window is made: a window on the collection that is made without it fails in
    // places of its own, some of them silently, and would stand empty.
    if (m_withoutDatabase[name] == WithoutDatabase::Refused
        && !runGuarded([] { currentDatabase(); }))
        return false;
    // The window may show a record another window holds an edit of: the edit is stored first. One that
    // cannot be stored was reported, and the window does not open over it.
    if (!DataBinding::writePendingEdits())
        return false;

    if (QWidget *existing = openWindow(name)) {
        existing->show();
        existing->raise();
        existing->activateWindow();
        return true;
    }

    // A window that fails while it loads is not shown; the opener hears "not opened" and stays usable.
    QWidget *window = nullptr;
    if (!runGuarded([&] { window = factory->second(nullptr); }) || !window)
        return false;
    // Closing a window discards it; the next request loads it anew.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    m_open[name] = window;
    m_modal[name] = modal;

    // A modeless window leaves the opener's activation to the moment the opener becomes active again:
    // run now, the opener's questions would show over the window just opened. Once it has closed, the
    // windows still open show their records as it left them.
    if (!modal) {
        QObject::connect(window, &QObject::destroyed, qApp, [] { DataBinding::showStoredRecords(); },
                         Qt::QueuedConnection);
        window->show();
        return true;
    }

    QPointer<QWidget> guard(window);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    if (guard)
        loop.exec(QEventLoop::DialogExec);
    m_open.erase(name);
    m_modal.erase(name);
    DataBinding::showStoredRecords();
    activateWindow(opener);
    return true;
}

void activateWindow(QWidget *window)
{
    if (auto *activatable = dynamic_cast<ActivatableWindow *>(window))
        runGuarded([activatable] { activatable->activate(); });
}
