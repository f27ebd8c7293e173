#pragma once

#include "app/registry.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

// Windows registered under the names of real ones that note what they were handed and close again, so
// an opener runs through the registry's modal path and its own activation as in the program.
class StandInWindows final
{
public:
    // What a window found when it opened: hand-over handOver 1 to 4 (as text), LokID and WagenID, and its
    // caption once shown.
    struct Visit
    {
        QString name;
        QStringList handOver;
        qint32 lokId = 0;
        qint32 wagenId = 0;
        QString caption;
    };
    // Runs while the window is shown, before it closes (to change handOver, type, answer).
    using Action = std::function<void(QWidget *window)>;

    // `name` opens an empty dialog.
    void add(const QString &name, Action action = {});
    // `name` opens the real window made by `factory`, noted and closed the same way.
    void wrap(const QString &name, WindowRegistry::Factory factory, Action action = {});

    const QList<Visit> &visits() const { return *m_visits; }
    QList<Visit> visits(const QString &name) const;
    void clear() { m_visits->clear(); }

private:
    std::shared_ptr<QList<Visit>> m_visits = std::make_shared<QList<Visit>>();
};
