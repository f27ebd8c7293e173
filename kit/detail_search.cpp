/*
 * Builds the queries a detail window's search runs against one table. A field the user picks is
 * checked against the table's definition and quoted first. Then either the field's distinct values
 * are read and turned into list text, or a SELECT with one bound parameter is built for a chosen
 * value. The record's ID is read before a narrower source opens and looked up again afterwards,
 * row by row, to make that record current. The static helpers work on an open record set; the
 * others need the Database that holds the table.
 */
#include "kit/detail_search.h"

#include "platform/database.h"
#include "platform/sql_text.h"
#include "platform/value_text.h"


using namespace Qt::StringLiterals;

DetailSearch::DetailSearch(QString table, QSet<QString> priceFields)
    : m_table(std::move(table)), m_priceFields(std::move(priceFields))
{
}

QStringList DetailSearch::searchFields(const Recordset &rs)
{
    QStringList fields;
    // Starting at 1 means the record set's first field is never offered, and DelMark is dropped by
    // name: fields A, B, DelMark give just B.
    for (int i = 1; i < rs.fieldCount(); ++i)
        if (rs.fieldName(i) != u"DelMark"_s)
            fields << rs.fieldName(i);
    return fields;
}

bool DetailSearch::isMemo(const Recordset &rs, const QString &field)
{
    const int ordinal = rs.fieldIndex(field);
    // fieldIndex gives a negative ordinal for an unknown field, which counts as not memo instead
    // of reaching fieldDef.
    return ordinal >= 0 && rs.fieldDef(ordinal).type == JetType::Memo;
}

std::optional<QString> DetailSearch::checkedField(Database &db, const QString &field) const
{
    // An empty result means the table has no such field; it becomes nullopt, so both SQL builders
    // stop before any text is formed.
    const QString quoted = checkedFieldName(db.tableDef(m_table), field);
    if (quoted.isEmpty())
        return std::nullopt;
    return quoted;
}

QVector<SearchValue> DetailSearch::values(Database &db, const QString &field, const std::function<void()> &yield) const
{
    QVector<SearchValue> list;
    const auto name = checkedField(db, field);
    if (!name)
        return list;
    // Only the checked, quoted name and the table name enter the SQL text; DISTINCT with ORDER BY
    // on the same field lists each value once, in the database's order.
    auto rs = db.openRecordset(u"SELECT DISTINCT "_s + *name + u" FROM "_s + m_table + u" ORDER BY "_s + *name);
    // The price check uses the result set's own name for its one column, not the text the user
    // chose.
    const bool price = m_priceFields.contains(rs->fieldName(0));
    for (; !rs->eof(); rs->moveNext()) {
        const QVariant value = rs->value(0);
        // Invalid and Null values are skipped, yet yield still runs for them: once per row read.
        if (value.isValid() && !value.isNull()) {
            QString text;
            // A price field is formatted as money whatever its stored type; only non-price values
            // fall through to the date, double and plain-text branches.
            if (price)
                text = valueText(value, u"###,###.00"_s);
            else if (value.typeId() == QMetaType::QDate)
                text = value.toDate().toString(u"dd.MM.yyyy"_s);
            else if (value.typeId() == QMetaType::Double)
                text = numberAsText(value.toDouble());
            else
                text = value.toString();
            // The raw value is kept beside its text, so the search binds the stored value and not
            // the rounded display.
            list.append({text, value});
        }
        if (yield)
            yield();
    }
    return list;
}

std::optional<DetailSearch::Statement> DetailSearch::statement(Database &db, const QString &field,
                                                               const SearchValue &value) const
{
    const auto name = checkedField(db, field);
    if (!name)
        return std::nullopt;
    // The value is bound as the single parameter, so its text is never parsed as SQL.
    return Statement{u"SELECT * FROM "_s + m_table + u" WHERE "_s + *name + u" = ?"_s, {value.value}};
}

QString DetailSearch::allRecords() const { return u"SELECT * FROM "_s + m_table + u" ORDER BY LfdNr"_s; }

QVariant DetailSearch::currentKey(const Recordset &rs)
{
    // A closed set, no current row or no ID column each give an invalid QVariant, which returnTo
    // treats as nothing kept.
    if (!rs.isOpen() || !rs.hasCurrent() || rs.fieldIndex(u"ID"_s) < 0)
        return {};
    return rs.value(u"ID"_s);
}

bool DetailSearch::returnTo(Recordset &rs, const QVariant &key)
{
    if (!key.isValid() || key.isNull() || !rs.isOpen())
        return false;
    const int ordinal = rs.fieldIndex(u"ID"_s);
    if (ordinal < 0)
        return false;
    // Keys compare as 64-bit integers, so an ID of 7 matches a kept 7 whatever numeric type either
    // was read as.
    const qint64 wanted = key.toLongLong();
    // A linear scan over every row; the first match becomes current, and without one the position
    // is left unchanged.
    for (int row = 0; row < rs.recordCount(); ++row)
        if (rs.valueAt(row, ordinal).toLongLong() == wanted) {
            rs.setAbsolutePosition(row);
            return true;
        }
    return false;
}
