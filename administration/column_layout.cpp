/*
 * Holds one overview's column-layout rows in a GridArray that is shared with the grid displaying
 * them. load fills the rows from a Recordset and sets the loaded flag. add, moveUp, moveDown,
 * afterEdit and mark change the rows in place, and save rewrites the layout table from them. The
 * column X decides each row's look and whether it is saved: a Boolean true or a number of exactly
 * -1 marks the row for removal, and a number above 0 shows the field.
 */
#include "administration/column_layout.h"

#include "platform/database.h"
#include "platform/numeric.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool isNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

// The mark command writes "true", which the classic Yes/No value holds as -1.
bool isRemovalMark(const QVariant &x)
{
    // X is either a Boolean or text. Only text that parses completely as -1 counts, so "-1" is a
    // mark and "-1a" is not.
    if (x.typeId() == QMetaType::Bool)
        return x.toBool();
    if (isNull(x))
        return false;
    const std::optional<double> number = numericValueStrict(x.toString());
    return number && *number == -1;
}

// `X` as the row colours read it: its leading number, 0 without one.
double leadingX(const QVariant &x)
{
    // A Boolean true reads as -1, so a marked row never counts as shown.
    if (x.typeId() == QMetaType::Bool)
        return x.toBool() ? -1 : 0;
    return isNull(x) ? 0 : numericValue(x.toString());
}

} // namespace

ColumnLayout::ColumnLayout() : m_array(std::make_shared<GridArray>())
{
    m_array->columnNames = {u"Name"_s, u"Titel"_s, u"Breite"_s, u"X"_s};
}

QStringList ColumnLayout::load(Recordset &layoutTable, bool emptyNameAsText)
{
    m_array->rows.clear();
    QStringList printFields;
    const int name = layoutTable.fieldIndex(u"Name"_s);
    const int title = layoutTable.fieldIndex(u"Titel"_s);
    const int width = layoutTable.fieldIndex(u"Breite"_s);
    const int x = layoutTable.fieldIndex(u"X"_s);
    // A column the table lacks has ordinal -1 and yields an empty value for every row, so the rows
    // still load.
    auto field = [&layoutTable](int row, int ordinal) {
        return ordinal < 0 ? QVariant() : layoutTable.valueAt(row, ordinal);
    };
    for (int r = 0; r < layoutTable.recordCount(); ++r) {
        QVariant fieldName = field(r, name);
        if (isNull(fieldName) && emptyNameAsText)
            fieldName = QString();
        if (!isNull(fieldName))
            printFields.append(fieldName.toString());
        QVariant caption = field(r, title);
        if (isNull(caption) || caption.toString().isEmpty())
            caption = fieldName;
        QVariant column = field(r, x);
        if (isNull(column))
            column = 0;
        m_array->rows.append({fieldName, caption, field(r, width), column});
    }
    m_loaded = true;
    return printFields;
}

void ColumnLayout::clear()
{
    m_array->rows.clear();
    m_loaded = false;
}

void ColumnLayout::add(const QString &field)
{
    m_array->rows.append({field, field, kDefaultWidth, 0});
}

int ColumnLayout::moveUp(int row)
{
    // Row 0 and rows out of range come back unchanged, so the caller's selection stays where it
    // was.
    if (row < 1 || row >= rowCount())
        return row;
    std::swap(m_array->rows[row], m_array->rows[row - 1]);
    return row - 1;
}

int ColumnLayout::moveDown(int row)
{
    if (row < 0 || row >= rowCount() - 1)
        return row;
    std::swap(m_array->rows[row], m_array->rows[row + 1]);
    return row + 1;
}

bool ColumnLayout::afterEdit(int row, int column)
{
    if (column != X || row < 0 || row >= rowCount())
        return false;
    const QVariant x = value(row, X);
    // A Boolean or empty X, or a number of 0 or less, leaves the width untouched. Example: X "2"
    // with width "100" gives 100 < 300, so the width becomes 1800.
    if (x.typeId() == QMetaType::Bool || isNull(x))
        return false;
    const std::optional<double> number = numericValueStrict(x.toString());
    if (!number || *number <= 0)
        return false;
    const QVariant width = value(row, Breite);
    if ((isNull(width) ? 0 : numericValue(width.toString())) >= kMinimumWidth)
        return false;
    m_array->setValue(row, Breite, kDefaultWidth);
    return true;
}

void ColumnLayout::mark(int row, bool marked)
{
    if (row >= 0 && row < rowCount())
        m_array->setValue(row, X, marked ? -1 : 0);
}

ColumnLayout::Look ColumnLayout::look(int row) const
{
    const QVariant x = value(row, X);
    if (isRemovalMark(x))
        return Look::Marked;
    return leadingX(x) > 0 ? Look::Shown : Look::Normal;
}

void ColumnLayout::save(Database &db, const QString &layoutTable) const
{
    // Deleting all rows and inserting the kept ones happen inside one transaction, committed only
    // after the last row is written.
    Transaction transaction(db);
    db.execute(u"DELETE FROM "_s + layoutTable);
    auto table = db.openRecordset(layoutTable);
    for (const QVector<QVariant> &row : m_array->rows) {
        const QVariant x = row.value(X);
        if (isRemovalMark(x))
            continue;
        table->addNew();
        table->setValue(u"Name"_s, row.value(Name));
        table->setValue(u"Titel"_s, row.value(Titel));
        const QVariant width = row.value(Breite);
        table->setValue(u"Breite"_s, isNull(width) ? QVariant() : QVariant(numericValue(width.toString())));
        std::optional<double> column;
        if (!isNull(x))
            column = numericValueStrict(x.toString());
        // A strictly numeric X is stored as its leading whole number; anything else is stored
        // empty.
        table->setValue(u"X"_s, column ? QVariant(leadingWholeNumber(x.toString())) : QVariant());
        table->update();
    }
    transaction.commit();
}

QStringList sortedFieldNames(QStringList names)
{
    // stable_sort keeps names that differ only in case in the order they were given.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}
