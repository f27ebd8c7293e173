#include "support/stand_in_windows.h"

#include "app/state.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

void StandInWindows::add(const QString &name, Action action)
{
    wrap(name, [](QWidget *parent) { return new QDialog(parent); }, std::move(action));
}

void StandInWindows::wrap(const QString &name, WindowRegistry::Factory factory, Action action)
{
    // The registry outlives this object in a test; the shared list keeps a late opening harmless.
    std::weak_ptr<QList<Visit>> list = m_visits;
    WindowRegistry::instance().add(name, [name, factory, action, list](QWidget *parent) -> QWidget * {
        QWidget *window = factory(parent);
        const auto visits = list.lock();
        if (!window || !visits)
            return window;
        // The visit is taken when the window is made, so it shows what the opener had set before
        // opening it.
        Visit visit{name, {}, LokID, WagenID, {}};
        for (int slot = 1; slot <= 4; ++slot)
            visit.handOver.append(Uebergabe[slot].toString());
        visits->append(visit);
        // The index is fixed now; the size check below keeps a clear() before the timer fires from
        // writing past the list's end.
        const qsizetype index = visits->size() - 1;
        QPointer<QWidget> guard(window);
        // With the window as context, the call is dropped if the window is gone first; the guard
        // also covers an action that deletes it.
        QTimer::singleShot(0, window, [guard, action, list, index] {
            if (!guard)
                return;
            if (const auto v = list.lock(); v && index < v->size())
                (*v)[index].caption = guard->windowTitle();
            if (action)
                action(guard);
            if (guard)
                guard->close();
        });
        return window;
    });
}

QList<StandInWindows::Visit> StandInWindows::visits(const QString &name) const
{
    QList<Visit> found;
    for (const Visit &v : *m_visits)
        if (v.name == name)
            found.append(v);
    return found;
}
