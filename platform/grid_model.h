#pragma once

#include "platform/grid_columns.h"
#include "platform/grid_source.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <functional>

// The colours of one row as the window's row-style callback sets them; invalid colours keep the
// grid's normal style (and the alternating rows where they are on).
struct GridRowStyle
{
    QColor foreground;
    QColor background;
};

// A row as the row-style callback sees it: its values read from the row source without moving the
// source's current record.
class GridRowRef
{
public:
    GridRowRef(const GridRowSource *source, int row) : m_source(source), m_row(row) {}
    int row() const { return m_row; }
    qint64 key() const { return m_source->rowKey(m_row); }
    QVariant value(const QString &field) const;
    QVariant value(int field) const { return m_source->value(m_row, field); }

private:
    const GridRowSource *m_source;
    int m_row;
};

// The heading picture of a column, as the model hands it to the heading row.
inline constexpr int kGridHeadingPictureRole = Qt::UserRole + 1;

using GridRowStyleCallback = std::function<void(const GridRowRef &row, GridRowStyle &style)>;

// The item model under the grid's view: one column per designed column (hidden ones included, so a
// column keeps its number), one row per source row, plus the add-new line when it is switched on.
// Row styles are asked once per row and kept until that row changes, so painting never asks the
// source for more than the visible cells.
class GridModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridModel(QObject *parent = nullptr);

    void setSource(GridRowSource *source);
    GridRowSource *source() const { return m_source; }

    const QVector<GridColumn> &columns() const { return m_columns; }
    // Replaces the designed columns (a change of their number resets the model).
    void setColumns(const QVector<GridColumn> &columns);
    // Changes one column's display settings in place (caption, format, value items ...).
    void updateColumn(int column, const GridColumn &settings);
    GridColumn &columnRef(int column) { return m_columns[column]; }
    int sourceField(int column) const;

    void setRowStyleCallback(GridRowStyleCallback callback);
    // Forgets the kept row styles and redraws (after the window changed what its callback reads).
    void refreshRowStyles();
    GridRowStyle rowStyle(int row) const;

    void setAllowUpdate(bool on) { m_allowUpdate = on; }
    bool allowUpdate() const { return m_allowUpdate; }
    void setAllowAddNew(bool on);
    bool allowAddNew() const { return m_allowAddNew; }
    bool isAddNewRow(int row) const { return m_allowAddNew && row == m_rowCount; }
    int sourceRowCount() const { return m_rowCount; }

    // Display text of a cell: value list translation, then the column's format.
    QString displayText(int row, int column) const;
    // The picture a value item shows in the cell in place of its text; a null image when there is none.
    QImage picture(int row, int column) const;
    QVariant cellValue(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // A cell edit was refused by the source (number and German text for the central error message).
    void editFailed(int number, const QString &description);
    // Emitted after a reset, once every view has handled it (views clear their current index then).
    void resetDone();
    // The add-new line became a real row.
    void rowAdded(int row);
    // A cell edit ended and its value was taken (also when it was left unchanged).
    void cellEdited(int row, int column);

private:
    void resolveFields();
    void onReset();
    // Second half of a reset: takes the source's rows anew and tells the views.
    void endRowsReset();
    void onInserted(int row);
    void onChanged(int row);

    QPointer<GridRowSource> m_source;
    QVector<GridColumn> m_columns;
    QVector<int> m_fields;       // source field of each column, -1 when the source lacks it
    int m_rowCount = 0;          // source rows as last announced to the views
    bool m_allowUpdate = false;
    bool m_allowAddNew = false;
    GridRowStyleCallback m_rowStyle;
    mutable QHash<int, GridRowStyle> m_styles;
    QVector<QMetaObject::Connection> m_connections;
};
