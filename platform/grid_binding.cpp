/*
 * Adapts a shared Recordset to the GridRowSource interface the grid reads and writes, and reads
 * and stores a column-layout table. Most queries forward to the record set and answer 0, -1, an
 * empty string or a null variant when there is no record set or it is not open. The constructor
 * relays the record set's row and current-record signals, so the grid hears of changes made
 * through any other path. readColumnLayout and storeColumnWidths both address the layout table by
 * row position, so the row vector passed to storeColumnWidths must line up with the table's
 * records.
 */
#include "platform/grid_binding.h"

#include "platform/database.h"

using namespace Qt::StringLiterals;

RecordsetRowSource::RecordsetRowSource(std::shared_ptr<Recordset> recordset, QObject *parent)
    : GridRowSource(parent), m_recordset(std::move(recordset))
{
    // Without a record set nothing is connected and the source stays empty: rowCount and
    // fieldCount give 0 and the keyed lookups give -1.
    if (!m_recordset)
        return;
    Recordset *rs = m_recordset.get();
    connect(rs, &Recordset::rowsReset, this, &GridRowSource::rowsReset);
    connect(rs, &Recordset::rowInserted, this, &GridRowSource::rowInserted);
    connect(rs, &Recordset::rowChanged, this, &GridRowSource::rowChanged);
    connect(rs, &Recordset::rowRemoved, this, &GridRowSource::rowRemoved);
    // currentChanged carries no row, so the row is read back through currentRow() at the moment
    // the signal arrives.
    connect(rs, &Recordset::currentChanged, this, [this] { emit currentRowChanged(currentRow()); });
}

int RecordsetRowSource::rowCount() const
{
    return m_recordset && m_recordset->isOpen() ? m_recordset->recordCount() : 0;
}

int RecordsetRowSource::fieldCount() const
{
    return m_recordset && m_recordset->isOpen() ? m_recordset->fieldCount() : 0;
}

QString RecordsetRowSource::fieldName(int field) const
{
    // fieldCount() is 0 for a missing or closed record set, so this one range check also covers
    // those cases.
    return field >= 0 && field < fieldCount() ? m_recordset->fieldName(field) : QString();
}

int RecordsetRowSource::fieldIndex(const QString &name) const
{
    return m_recordset && m_recordset->isOpen() ? m_recordset->fieldIndex(name) : -1;
}

QVariant RecordsetRowSource::value(int row, int field) const
{
    return m_recordset ? m_recordset->valueAt(row, field) : QVariant();
}

void RecordsetRowSource::setValue(int row, int field, const QVariant &value)
{
    if (m_recordset)
        m_recordset->setValueAt(row, field, value);
}

bool RecordsetRowSource::editable() const
{
    return m_recordset && m_recordset->isOpen() && m_recordset->updatable();
}

qint64 RecordsetRowSource::rowKey(int row) const
{
    // rowCount() is 0 when the set is closed, so a closed set gives -1 for any row.
    return m_recordset && row >= 0 && row < rowCount() ? m_recordset->bookmarkAt(row) : -1;
}

int RecordsetRowSource::rowOfKey(qint64 key) const
{
    return m_recordset && m_recordset->isOpen() ? m_recordset->rowOfBookmark(key) : -1;
}

int RecordsetRowSource::currentRow() const
{
    return m_recordset && m_recordset->isOpen() ? m_recordset->absolutePosition() : -1;
}

void RecordsetRowSource::setCurrentRow(int row)
{
    // Out-of-range rows and the row already current are ignored, so no move is asked of the record
    // set when nothing would change.
    if (!m_recordset || !m_recordset->isOpen() || row < 0 || row >= rowCount() || row == currentRow())
        return;
    m_recordset->setAbsolutePosition(row);
}

int RecordsetRowSource::appendRow(int field, const QVariant &value)
{
    auto adder = m_recordset->clone();
    adder->addNew();
    adder->setValue(field, value);
    adder->update();
    // The new row is taken to be the last by the count read after update; with 6 records at that
    // point it returns 5.
    return rowCount() - 1;
}

int RecordsetRowSource::appendRowValues(const FieldValues &values)
{
    auto adder = m_recordset->clone();
    adder->addNew();
    for (const auto &[field, value] : values)
        adder->setValue(field, value);
    adder->update();
    return rowCount() - 1;
}

QVector<ColumnLayoutRow> readColumnLayout(Recordset &layoutTable)
{
    QVector<ColumnLayoutRow> rows;
    // Each column is looked up once; a missing one gives -1, and that field then reads as empty
    // for every row instead of failing.
    const int name = layoutTable.fieldIndex(u"Name"_s);
    const int title = layoutTable.fieldIndex(u"Titel"_s);
    const int width = layoutTable.fieldIndex(u"Breite"_s);
    const int x = layoutTable.fieldIndex(u"X"_s);
    for (int r = 0; r < layoutTable.recordCount(); ++r) {
        ColumnLayoutRow row;
        row.name = name < 0 ? QString() : layoutTable.valueAt(r, name).toString();
        row.title = title < 0 ? QVariant() : layoutTable.valueAt(r, title);
        row.width = width < 0 ? QVariant() : layoutTable.valueAt(r, width);
        row.x = x < 0 ? QVariant() : layoutTable.valueAt(r, x);
        rows.append(row);
    }
    return rows;
}

void storeColumnWidths(Recordset &layoutTable, const QVector<ColumnLayoutRow> &rows, const QList<int> &written)
{
    const int width = layoutTable.fieldIndex(u"Breite"_s);
    if (width < 0)
        return;
    // Only the listed rows are considered, each within both the vector and the table; a duplicate
    // entry finds the value already equal on its second pass and writes nothing.
    for (int r : written) {
        // Rows whose stored width already equals the vector's width are left unwritten.
        if (r >= 0 && r < rows.size() && r < layoutTable.recordCount()
            && layoutTable.valueAt(r, width) != rows[r].width)
            layoutTable.setValueAt(r, width, rows[r].width);
    }
}
