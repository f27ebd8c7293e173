#pragma once

#include "app/registry.h"
#include "app/state.h"
#include "platform/grid.h"

#include "support/window_fixture.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include <memory>

// What the tests of one designed window share: the fixture, the window opened as the registry would
// open it (shown, without waiting for it), and its grid and menu items by their designed names. A test
// class derives from QObject first and from this second.
template <typename W>
class WindowUnderTest
{
protected:
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<W> m_window;

    Database &db() { return m_fixture->db(); }
    Grid *grid() { return control<Grid>(m_window.get(), QStringLiteral("DBTabelle")); }
    // A missing item ends the test run: every caller dereferences it.
    QAction *action(const QString &name)
    {
        QAction *found = m_window->findChild<QAction *>(name);
        if (!found)
            qFatal("missing action %s", qPrintable(name));
        return found;
    }

    void showWindow()
    {
        m_window = std::make_unique<W>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Window first, then the registry, then the fixture that holds the database under both.
    void closeAll()
    {
        m_window.reset();
        WindowRegistry::instance().clear();
        m_fixture.reset();
    }
};

// A menu as its table test reads it: one "name|caption" row per item ("-" for a separator), with
// "|shortcut" when the item has one.
inline QStringList menuRows(const QMenu *menu)
{
    QStringList rows;
    for (const QAction *a : menu->actions()) {
        QString row = a->objectName() + u'|' + (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (!a->shortcut().isEmpty())
            row += u'|' + a->shortcut().toString();
        rows << row;
    }
    return rows;
}

// What a request to open a window carried at the moment it happened.
struct OpenRequest
{
    QString window;
    bool modal = false;
    qint32 lokId = 0;
    qint32 wagenId = 0;
    QString slot1;
};

// Records the registry's open requests into `requests` instead of opening the windows, until the
// registry is cleared.
inline void recordOpenRequests(QList<OpenRequest> &requests)
{
    WindowRegistry::instance().setObserver([&requests](const QString &name, bool modal) {
        requests.append({name, modal, LokID, WagenID, Uebergabe[1].toString()});
        return true;
    });
}

// Triggers a menu item that opens `window` modally from the registry and reports whether it did; the
// window is closed again from inside its modal loop.
inline bool opensModally(QAction *item, const QString &window)
{
    WindowRegistry &registry = WindowRegistry::instance();
    bool wasOpenModal = false;
    QTimer::singleShot(0, [&] {
        QWidget *opened = registry.openWindow(window);
        wasOpenModal = opened && opened->isVisible() && opened->windowModality() == Qt::ApplicationModal;
        if (opened)
            opened->close();
    });
    item->trigger();
    return wasOpenModal && !registry.openWindow(window);
}
