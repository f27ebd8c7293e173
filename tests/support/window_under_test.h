#pragma once

#include "kit/hourglass.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/grid.h"

#include "support/window_fixture.h"

#include <QAction>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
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
        QAction *found = m_window->template findChild<QAction *>(name);
        if (!found)
            qFatal("missing action %s", qPrintable(name));
        return found;
    }

    // A menu of the bar opened and closed again, as its user opens it: what it fills on opening is there.
    QMenu *openedMenu(const QString &name)
    {
        auto *menu = control<QMenu>(m_window.get(), name);
        menu->popup(QPoint());
        menu->close();
        return menu;
    }

    // The grid's values of one column as text, top to bottom.
    QStringList columnValues(int column)
    {
        QStringList values;
        for (int row = 0; row < grid()->rowCount(); ++row)
            values << grid()->value(row, column).toString();
        return values;
    }

    // The grid's shown columns, one "index field 'caption' width" row each (the width in twips).
    QStringList shownColumns()
    {
        QStringList shown;
        for (int c = 0; c < grid()->columnCount(); ++c) {
            const GridColumn &column = grid()->column(c);
            if (column.visible)
                shown << QStringLiteral("%1 %2 '%3' %4")
                             .arg(c)
                             .arg(column.field, column.caption)
                             .arg(column.widthTwips);
        }
        return shown;
    }

    // Shows the window made by its default constructor, or the one given, and waits until it is exposed.
    void showWindow() { showWindow(std::make_unique<W>()); }
    void showWindow(std::unique_ptr<W> window)
    {
        m_window = std::move(window);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Window first, then the registry and the busy pointer a failed load may have left, then the fixture
    // that holds the database under both.
    void closeAll()
    {
        m_window.reset();
        WindowRegistry::instance().clear();
        resetPointer();
        m_fixture.reset();
    }
};

// Makes and shows a window that deletes itself when it closes, as the registry opens one; the test owns
// it until then, and the pointer empties when it goes.
template <typename W>
QPointer<W> showSelfDeleting()
{
    auto *window = new W;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return QPointer<W>(window);
}

// A control as the window's design places it: its name, its class, its rectangle in twips (15 to a pixel)
// and, for a label, its caption (a null text is not compared).
struct DesignedControl
{
    const char *name;
    const char *kind;
    QRect twips;
    QString text;
};

// Compares each control of `window` with its design; the first difference fails the test (the caller
// returns on QTest::currentTestFailed()).
inline void compareControls(QWidget *window, const QList<DesignedControl> &controls)
{
    for (const DesignedControl &row : controls) {
        QWidget *w = control<QWidget>(window, QString::fromLatin1(row.name));
        QVERIFY2(w, row.name);
        QVERIFY2(w->inherits(row.kind), row.name);
        const QRect &t = row.twips;
        QCOMPARE(w->geometry(), QRect(qRound(t.x() / 15.0), qRound(t.y() / 15.0), qRound(t.width() / 15.0),
                                      qRound(t.height() / 15.0)));
        if (auto *label = qobject_cast<QLabel *>(w); label && !row.text.isNull())
            QCOMPARE(label->text(), row.text);
    }
}

// A menu as its table test reads it: one "name|caption" row per item ("-" for a separator), with
// "|shortcut" when the item has one.
// The row captions placed directly on a panel (labels named Label_N that do not wrap) whose text is
// wider than their box in the window's font, so a form test can show that none is cut off.
inline QStringList cutCaptions(const QWidget *panel)
{
    QStringList cut;
    for (QLabel *label : panel->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->objectName().startsWith(u"Label_") && !label->wordWrap()
            && label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            cut << label->text();
    return cut;
}

inline QStringList menuRows(const QWidget *menu)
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

// Acts once on `window` as soon as the registry holds it open and visible, polling while the test goes on
// (a modal window's own loop, a load that lets events run before the window shows); polling ends when it
// has acted or when this goes out of scope.
template <typename W = QWidget>
class WhenShown final
{
public:
    WhenShown(const QString &window, std::function<void(W *)> act, int intervalMs = 20)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, window, act = std::move(act)] {
            W *shown = qobject_cast<W *>(WindowRegistry::instance().openWindow(window));
            if (!shown || !shown->isVisible())
                return;
            m_poll.stop();
            act(shown);
        });
        m_poll.start(intervalMs);
    }
    WhenShown(const WhenShown &) = delete;
    WhenShown &operator=(const WhenShown &) = delete;

private:
    QTimer m_poll;
};

// The window `road` (a menu command, a hidden item, a procedure of the main window) opened from the
// registry without waiting for it: shown, not modal, loaded (the hourglass reset); nullptr when it is not.
inline QWidget *opensModeless(const std::function<void()> &road, const QString &window)
{
    road();
    QWidget *opened = WindowRegistry::instance().openWindow(window);
    return opened && opened->isVisible() && !opened->isModal() && !hourglassShown() ? opened : nullptr;
}

// Whether `road` (a menu command, a menu item, a pictogram's double-click) opened `window` from the
// registry, shown modally and loaded (the hourglass reset), and the window closed again; it is closed
// from inside its modal loop.
inline bool opensModally(const std::function<void()> &road, const QString &window)
{
    WindowRegistry &registry = WindowRegistry::instance();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget *opened = registry.openWindow(window);
        seen = opened && opened->isVisible() && opened->isModal() && !hourglassShown();
        if (opened)
            opened->close();
    });
    road();
    return seen && !registry.openWindow(window);
}

// The main window's menu item `item`: its caption, and that it opens `window` from the registry modally
// and loaded, the window closed again inside its loop. The caller returns on QTest::currentTestFailed().
template <typename Main>
void compareMenuRoad(Main &main, const QString &item, const QString &caption, const QString &window)
{
    QAction *menuItem = main.menuAction(item);
    QVERIFY(menuItem);
    QCOMPARE(menuItem->text(), caption);
    QVERIFY(opensModally([&] { menuItem->trigger(); }, window));
}
