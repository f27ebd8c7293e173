#pragma once

#include "platform/grid_columns.h"
#include "platform/grid_source.h"

#include <memory>

class Recordset;

// Bound mode: the rows of a record set. Rows are read by position from the materialised set, so
// painting and the row styles never move its current record and never run a query; the record
// set's current record follows the grid's current row (a binding on it writes back pending edits
// before the move). The grid's add-new line appends through a clone, leaving the current record alone.
class RecordsetRowSource final : public GridRowSource
{
    Q_OBJECT
public:
    explicit RecordsetRowSource(std::shared_ptr<Recordset> recordset, QObject *parent = nullptr);

    std::shared_ptr<Recordset> recordset() const { return m_recordset; }

    int rowCount() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    int fieldIndex(const QString &name) const override;
    QVariant value(int row, int field) const override;
    void setValue(int row, int field, const QVariant &value) override;
    bool editable() const override;
    qint64 rowKey(int row) const override;
    int rowOfKey(qint64 key) const override;
    int currentRow() const override;
    void setCurrentRow(int row) override;
    int appendRow(int field, const QVariant &value) override;
    int appendRowValues(const FieldValues &values) override;

private:
    std::shared_ptr<Recordset> m_recordset;
};

// The column-layout table (`Feldnamen`, `Feldnamen_Wagen`) read in table order: `Name`, `Titel`,
// `Breite`, `X`. A table without rows gives no rows.
QVector<ColumnLayoutRow> readColumnLayout(Recordset &layoutTable);
// Stores `Breite` of the given rows (as writeBackColumnWidths returned them), row by row.
void storeColumnWidths(Recordset &layoutTable, const QVector<ColumnLayoutRow> &rows, const QList<int> &written);
