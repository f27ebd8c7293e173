/*
 * Builds one submenu per definition under a list window's filter menu and refills them from a
 * value source, either at once or lazily when the filter menu is about to show. Item 0 of each
 * submenu is a placeholder, visible only while that submenu has no values. Real items start at
 * index 1 and emit chosen with a copy of their definition and their value.
 */
#include "kit/filter_menus.h"

#include "kit/forms.h"
#include "kit/menus.h"

#include <QAction>
#include <QMenu>
#include <utility>

using namespace Qt::StringLiterals;

FilterMenus::FilterMenus(QMenu *filterMenu, QVector<FilterMenuDefinition> definitions)
    : QObject(filterMenu), m_definitions(std::move(definitions))
{
    for (int i = 0; i < m_definitions.size(); ++i) {
        QMenu *menu = subMenu(filterMenu, m_definitions[i].control, m_definitions[i].caption);
        m_menus << menu;
        menuItem(menu, arrayName(m_definitions[i].control + u"_0"_s, 0), m_definitions[i].placeholder);
    }
    // aboutToShow runs any pending fill just before the submenus can be seen.
    connect(filterMenu, &QMenu::aboutToShow, this, &FilterMenus::fillPending);
}

void FilterMenus::fillOnDemand(std::function<void()> fill) { m_pendingFill = std::move(fill); }

void FilterMenus::fillPending()
{
    // exchange clears the pending fill before it runs, so it runs once even if it throws or opens
    // the menu again.
    if (const std::function<void()> fill = std::exchange(m_pendingFill, {}))
        fill();
}

QList<QAction *> FilterMenus::items(int index) const { return m_menus.at(index)->actions(); }

void FilterMenus::reset(int index)
{
    QMenu *menu = m_menus[index];
    const QList<QAction *> actions = menu->actions();
    // Every item but index 0 is deleted; deleting a QAction removes it from its menu.
    for (int i = 1; i < actions.size(); ++i)
        delete actions[i];
    menu->setEnabled(false);
    menu->menuAction()->setEnabled(false);
    actions.first()->setVisible(true);
}

void FilterMenus::fill(const ValueSource &valuesOf)
{
    for (int i = 0; i < m_menus.size(); ++i)
        reset(i);
    for (int i = 0; i < m_menus.size(); ++i) {
        QMenu *menu = m_menus[i];
        // Copied, so each lambda captures its own definition instead of a reference into
        // m_definitions.
        const FilterMenuDefinition definition = m_definitions[i];
        const std::optional<QStringList> values = valuesOf(definition.field);
        int index = 1;
        for (const QString &value : values.value_or(QStringList())) {
            QAction *item = menuItem(menu, arrayName(definition.control + u"_0"_s, index++), value);
            connect(item, &QAction::triggered, this, [this, definition, value] { emit chosen(definition, value); });
        }
        // index starts at 1 and grows once per value: three values leave 4 and make any true,
        // while none leave 1.
        const bool any = index > 1;
        menu->setEnabled(any);
        menu->menuAction()->setEnabled(any);
        menu->actions().first()->setVisible(!any);
    }
}
