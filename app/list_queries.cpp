/*
 * Builds the SQL text and bound parameters for a list window over the one table named in its
 * ListQueryConfig. It covers the opening and reset selections, filtered and sorted ones, a search
 * in the remark field, filters for one value or for marked rows, and the count and sum of a
 * selection. A field name reaches the SQL only after column() has checked it against the table's
 * definition, and values go in as ? parameters. A ListFilter's condition is pasted after WHERE
 * unchanged, so its params must match its placeholders.
 */
#include "app/list_queries.h"

#include "platform/binding.h"
#include "platform/database.h"
#include "platform/sql_text.h"

using namespace Qt::StringLiterals;

ListQueries::ListQueries(ListQueryConfig config) : m_config(std::move(config)) {}

// Gives nullopt for an empty field, a table the database lacks, or a name that checkedFieldName
// answers with empty text. Otherwise it returns that checked name, which then goes into the SQL in
// place of the raw argument.
std::optional<QString> ListQueries::column(Database &db, const QString &field) const
{
    if (field.isEmpty() || !db.hasTable(m_config.table))
        return std::nullopt;
    const QString name = checkedFieldName(db.tableDef(m_config.table), field);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

ListSource ListQueries::opening() const
{
    return {u"SELECT * FROM "_s + m_config.table + u" ORDER BY "_s + m_config.openingOrder, {}};
}

ListSource ListQueries::allRows() const
{
    return {u"SELECT * FROM "_s + m_config.table + u" ORDER BY "_s + m_config.resetOrder, {}};
}

// An empty filter selects the whole table without ORDER BY, so rows come in whatever order the
// database gives.
ListSource ListQueries::filtered(const ListFilter &filter) const
{
    if (filter.isEmpty())
        return {u"SELECT * FROM "_s + m_config.table, {}};
    return {u"SELECT * FROM "_s + m_config.table + u" WHERE "_s + filter.condition, filter.params};
}

// The ORDER BY follows any WHERE from filtered(), and the filter's params stay bound.
std::optional<ListSource> ListQueries::sorted(Database &db, const ListFilter &filter, const QString &field) const
{
    const std::optional<QString> name = column(db, field);
    if (!name)
        return std::nullopt;
    ListSource source = filtered(filter);
    source.sql += u" ORDER BY "_s + *name;
    return source;
}

ListSource ListQueries::remarkSearch(const QString &text) const
{
    // InStr of the dialect compares without regard to case and knows no wildcards.
    return {u"SELECT * FROM "_s + m_config.table + u" WHERE instr("_s + m_config.remarkField + u", ?) > 0"_s,
            {text}};
}

// The condition binds the value as a parameter; the third part is a readable WHERE text built from
// the raw field argument and the value as an SQL literal.
std::optional<ListFilter> ListQueries::byValue(Database &db, const QString &field, const QString &value) const
{
    const std::optional<QString> name = column(db, field);
    if (!name)
        return std::nullopt;
    return ListFilter{*name + u" = ?"_s, {value}, u"WHERE "_s + field + u" = "_s + sqlLiteral(value)};
}

ListFilter ListQueries::marked() const
{
    const QString condition = m_config.markField + u" = True"_s;
    return {condition, {}, u"WHERE "_s + condition};
}

// Both queries share one WHERE and its params. A SUM over no rows gives NULL, which is shown as 0
// in the ###,##0.00 pattern.
ListTotals ListQueries::totals(Database &db, const ListFilter &filter) const
{
    const QString where = filter.isEmpty() ? QString() : u" WHERE "_s + filter.condition;
    ListTotals totals;
    totals.records = db.scalar(u"SELECT Count(*) FROM "_s + m_config.table + where, filter.params).toString();
    const QVariant sum = db.scalar(u"SELECT SUM("_s + m_config.sumExpression + u") FROM "_s + m_config.table + where,
                                   filter.params);
    totals.amount = DataBinding::formatValue(sum.isNull() ? QVariant(0.0) : sum, u"###,##0.00"_s);
    return totals;
}

// Null and empty values are left out, and without ORDER BY the list keeps the database's order.
std::optional<QStringList> ListQueries::distinctValues(Database &db, const QString &field) const
{
    const std::optional<QString> name = column(db, field);
    if (!name)
        return std::nullopt;
    QStringList values;
    const auto rs = db.openRecordset(u"SELECT DISTINCT "_s + *name + u" FROM "_s + m_config.table);
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const QVariant value = rs->value(0);
        const QString text = value.isNull() ? QString() : value.toString();
        if (!text.isEmpty())
            values << text;
    }
    return values;
}
