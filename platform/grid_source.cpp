/*
 * Implements the name lookup and multi-value append shared by all row sources, the in-memory
 * GridArray, and ArrayRowSource, which shows a shared GridArray as rows and fields. Reads go
 * through GridArray::value, which gives a null value for any cell outside the table, so ragged
 * rows read as padded. Writes through the source grow the array and then emit rowChanged or
 * rowInserted. setArray and rebind clamp the current row and emit rowsReset, so the grid takes the
 * whole table anew.
 */
#include "platform/grid_source.h"

#include <algorithm>

// Linear scan in field order, so with duplicate names the lowest position is returned.
int GridRowSource::fieldIndex(const QString &name) const
{
    for (int i = 0, n = fieldCount(); i < n; ++i) {
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Rows may be ragged, so the count is the widest of the name list and every row; 2 names and rows
// of 3 and 5 values give 5.
int GridArray::columnCount() const
{
    qsizetype n = columnNames.size();
    for (const auto &row : rows)
        n = std::max(n, row.size());
    return int(n);
}

QVariant GridArray::value(int row, int column) const
{
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].size())
        return {};
    return rows[row][column];
}

void GridArray::setValue(int row, int column, const QVariant &value)
{
    // Negative positions are ignored. Others past the end grow the table: setValue(4, 2, v) on an
    // empty table makes 5 rows, and only the last of them holds 3 values.
    if (row < 0 || column < 0)
        return;
    if (row >= rows.size())
        rows.resize(row + 1);
    if (column >= rows[row].size())
        rows[row].resize(column + 1);
    rows[row][column] = value;
}

void GridArray::resize(int rowCount, int columnCount)
{
    rows.resize(rowCount);
    for (auto &row : rows)
        row.resize(columnCount);
}

void GridArray::insertColumn(int column)
{
    const int count = columnCount();
    if (column < 0 || column > count)
        return;
    if (!columnNames.isEmpty()) {
        columnNames.resize(count);
        columnNames.insert(column, QString());
    }
    for (auto &row : rows) {
        row.resize(count);
        row.insert(column, QVariant());
    }
}

void GridArray::removeColumn(int column)
{
    const int count = columnCount();
    if (column < 0 || column >= count)
        return;
    if (!columnNames.isEmpty()) {
        columnNames.resize(count);
        columnNames.removeAt(column);
    }
    for (auto &row : rows) {
        row.resize(count);
        row.removeAt(column);
    }
}

ArrayRowSource::ArrayRowSource(std::shared_ptr<GridArray> array, QObject *parent)
    : GridRowSource(parent), m_array(array ? std::move(array) : std::make_shared<GridArray>())
{
    m_current = m_array->rows.isEmpty() ? -1 : 0;
}

void ArrayRowSource::setArray(std::shared_ptr<GridArray> array)
{
    m_array = array ? std::move(array) : std::make_shared<GridArray>();
    rebind();
}

void ArrayRowSource::rebind()
{
    // The current row stays where it was if it still fits, otherwise it goes to the last row;
    // current row 7 with 5 rows left becomes 4.
    m_current = m_array->rows.isEmpty() ? -1 : std::clamp(m_current, 0, int(m_array->rows.size()) - 1);
    emit rowsReset();
}

int ArrayRowSource::rowCount() const
{
    return int(m_array->rows.size());
}

int ArrayRowSource::fieldCount() const
{
    return m_array->columnCount();
}

QString ArrayRowSource::fieldName(int field) const
{
    return field >= 0 && field < m_array->columnNames.size() ? m_array->columnNames[field] : QString();
}

QVariant ArrayRowSource::value(int row, int field) const
{
    return m_array->value(row, field);
}

void ArrayRowSource::setValue(int row, int field, const QVariant &value)
{
    m_array->setValue(row, field, value);
    emit rowChanged(row);
}

void ArrayRowSource::setCurrentRow(int row)
{
    // -1 is accepted and means no current record. No currentRowChanged is emitted, because that
    // signal is for moves made other than by the grid.
    if (row < -1 || row >= rowCount() || row == m_current)
        return;
    m_current = row;
}

int ArrayRowSource::appendRow(int field, const QVariant &value)
{
    const int row = rowCount();
    m_array->rows.append(QVector<QVariant>(m_array->columnCount()));
    m_array->setValue(row, field, value);
    emit rowInserted(row);
    return row;
}

int GridRowSource::appendRowValues(const FieldValues &values)
{
    if (values.isEmpty())
        return -1;
    const int row = appendRow(values.first().first, values.first().second);
    for (qsizetype i = 1; i < values.size(); ++i)
        setValue(row, values[i].first, values[i].second);
    return row;
}

int ArrayRowSource::appendRowValues(const FieldValues &values)
{
    // All values go into the new row before the single rowInserted, so the grid sees the row
    // complete and gets no rowChanged for it.
    const int row = rowCount();
    m_array->rows.append(QVector<QVariant>(m_array->columnCount()));
    for (const auto &[field, value] : values)
        m_array->setValue(row, field, value);
    emit rowInserted(row);
    return row;
}
