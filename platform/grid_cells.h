#pragma once

#include "platform/grid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QSizePolicy>
#include <QStyledItemDelegate>

// The grid's own pieces of its panes: the cell delegate (editors, the maximum input length, the drop-down
// value lists, the marquee and the dividers) and the footer line. Only the grid uses them.

// The delegate of one pane's cells.
QStyledItemDelegate *newGridDelegate(GridModel *model, const Grid *grid, const GridKeyFilter *filter, QObject *parent);

// The footer line: a heading row under the rows whose texts are the columns' footer texts.
class FooterModel final : public QAbstractTableModel
{
public:
    explicit FooterModel(GridModel *grid, QObject *parent) : QAbstractTableModel(parent), m_grid(grid)
    {
        connect(grid, &QAbstractItemModel::modelReset, this, [this] { beginResetModel(); endResetModel(); });
        connect(grid, &QAbstractItemModel::headerDataChanged, this, &FooterModel::headerDataChanged);
    }
    void refresh(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }
    int rowCount(const QModelIndex & = {}) const override { return 0; }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_grid->columns().size());
    }
    QVariant data(const QModelIndex &, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_grid->columns().size())
            return {};
        const GridColumn &c = m_grid->columns()[section];
        if (role == Qt::DisplayRole)
            return c.footerText;
        if (role == Qt::TextAlignmentRole)
            return int(c.alignment);
        return {};
    }

private:
    GridModel *m_grid;
};

// The footer line is one line of text high. A header view asks a layout for at least the room of a
// scroll area with both bars, which is three lines and more.
class FooterView final : public QHeaderView
{
public:
    explicit FooterView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
};
