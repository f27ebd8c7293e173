#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class QAction;
class QMenu;

// One filter submenu of a list window's menu "&Filter": it offers the distinct values of one field.
struct FilterMenuDefinition
{
    QString control;       // the submenu: "mnuFilter_Achsfolge"; its item array is control + "_0"
    QString caption;       // "nach &Achsfolge"
    QString field;         // the table's field: "Achsfolge"
    QString placeholder;   // item 0 of the design: "Achsfolge 0"
    QString captionPrefix; // what the grid caption shows before the value: "Filter: Achsfolge = "
};

// The filter submenus of a list window. Each submenu holds the placeholder item 0, shown only while
// the submenu is disabled, and after fill() one item per value from index 1 on. Choosing an item
// reports its submenu and its value, exactly as read (an "&" in a value stays part of the value).
class FilterMenus final : public QObject
{
    Q_OBJECT
public:
    // Appends the submenus, in the order of `definitions`, to `filterMenu`.
    FilterMenus(QMenu *filterMenu, QVector<FilterMenuDefinition> definitions);

    // Fills every submenu with the values `valuesOf` gives for its field (nothing: the field is
    // unknown, the submenu stays disabled). All submenus are disabled first, so when reading fails
    // part-way the exception leaves the submenus not yet reached disabled rather than offering their
    // placeholder as a value.
    using ValueSource = std::function<std::optional<QStringList>(const QString &field)>;
    void fill(const ValueSource &valuesOf);
    // Leaves the filling to `fill`, run once, the first time the submenus are needed: when the menu that
    // holds them opens, or at fillPending(). What is read is the table of that moment.
    void fillOnDemand(std::function<void()> fill);
    void fillPending();

    int count() const { return int(m_definitions.size()); }
    const FilterMenuDefinition &definition(int index) const { return m_definitions.at(index); }
    QMenu *submenu(int index) const { return m_menus.at(index); }
    // The items of a submenu in menu order, the placeholder first.
    QList<QAction *> items(int index) const;

signals:
    void chosen(const FilterMenuDefinition &definition, const QString &value);

private:
    void reset(int index);

    QVector<FilterMenuDefinition> m_definitions;
    QVector<QMenu *> m_menus;
    std::function<void()> m_pendingFill;
};
