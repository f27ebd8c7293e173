/*
 * Builds the SQL texts and bound values behind a list window's record sources, and reads its
 * totals and filter-menu values. Every source goes through select, which puts the scope from
 * setScope before the caller's condition and the scope's values before the caller's, so
 * placeholders and values stay in the same order. Field names from outside go through column
 * first, which yields the table's own name for the field or nothing; byValue, byPrefix and sorted
 * then return nothing. A filter carries two forms: the bound condition that runs, and a clause
 * with its values written in as literals for display.
 */
#include "kit/list_queries.h"

#include "platform/binding.h"
#include "platform/database.h"
#include "platform/sql_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

using namespace Qt::StringLiterals;

ListQueries::ListQueries(ListQueryConfig config) : m_config(std::move(config)) {}

std::optional<QString> ListQueries::column(Database &db, const QString &field) const
{
    if (field.isEmpty() || !db.hasTable(m_config.table))
        return std::nullopt;
    // checkedFieldName gives an empty name for a field the table definition lacks.
    const QString name = checkedFieldName(db.tableDef(m_config.table), field);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

void ListQueries::setScope(const QString &condition, const QVariantList &params)
{
    m_scope = condition;
    m_scopeParams = params;
}

ListSource ListQueries::select(const QString &condition, const QVariantList &params, const QString &order) const
{
    ListSource source{u"SELECT * FROM "_s + m_config.table, {}};
    QStringList conditions;
    if (!m_scope.isEmpty()) {
        conditions << m_scope;
        source.params << m_scopeParams;
    }
    if (!condition.isEmpty()) {
        conditions << condition;
        source.params << params;
    }
    // With scope "LokID = ?" {7} and condition "Art = ?" {"Dampf"}, the text becomes "SELECT *
    // FROM t WHERE (LokID = ?) AND (Art = ?)" with params {7, "Dampf"}; the parentheses keep an OR
    // inside either part from binding across the AND.
    if (conditions.size() == 1)
        source.sql += u" WHERE "_s + conditions.first();
    else if (conditions.size() == 2)
        source.sql += u" WHERE ("_s + conditions.first() + u") AND ("_s + conditions.last() + u")"_s;
    if (!order.isEmpty())
        source.sql += u" ORDER BY "_s + order;
    return source;
}

ListSource ListQueries::opening() const { return select({}, {}, m_config.openingOrder); }

ListSource ListQueries::allRows() const { return select({}, {}, m_config.resetOrder); }

ListSource ListQueries::filtered(const ListFilter &filter) const { return select(filter.condition, filter.params, {}); }

std::optional<ListSource> ListQueries::sorted(Database &db, const ListFilter &filter, const QString &field) const
{
    const std::optional<QString> name = column(db, field);
    if (!name)
        return std::nullopt;
    // The order is the checked name, so a field name never reaches the ORDER BY unchecked.
    return select(filter.condition, filter.params, *name);
}

ListSource ListQueries::remarkSearch(const QString &text) const
{
    // InStr of the dialect compares without regard to case and knows no wildcards.
    return select(u"instr("_s + m_config.remarkField + u", ?) > 0"_s, {text}, {});
}

std::optional<ListFilter> ListQueries::byValue(Database &db, const QString &field, const QString &value) const
{
    const std::optional<QString> name = column(db, field);
    if (!name)
        return std::nullopt;
    // The condition that runs uses the checked name and a placeholder. The clause keeps the field
    // as given and quotes the value through sqlLiteral, and it is only shown.
    return ListFilter{*name + u" = ?"_s, {value}, u"WHERE "_s + field + u" = "_s + sqlLiteral(value)};
}

ListFilter ListQueries::marked() const
{
    // The mark field comes from the configuration and is compared to a constant, so the filter has
    // no bound values.
    const QString condition = m_config.markField + u" = True"_s;
    return {condition, {}, u"WHERE "_s + condition};
}

std::optional<ListFilter> ListQueries::byPrefix(Database &db, const QString &field, const QString &text) const
{
    const std::optional<QString> name = column(db, field);
    if (!name)
        return std::nullopt;
    // The bound pattern is the text passed through likeLiteral with "*" appended. The display
    // clause instead quotes the raw text plus "*" through sqlLiteral.
    return ListFilter{*name + u" LIKE ?"_s, {likeLiteral(text) + u"*"_s},
                      u"WHERE "_s + field + u" LIKE "_s + sqlLiteral(text + u"*"_s)};
}

ListTotals ListQueries::totals(Database &db, const ListFilter &filter) const
{
    // An empty filter adds no WHERE, so count and sum run over the whole table.
    const QString where = filter.isEmpty() ? QString() : u" WHERE "_s + filter.condition;
    ListTotals totals;
    totals.records = db.scalar(u"SELECT Count(*) FROM "_s + m_config.table + where, filter.params).toString();
    const QVariant sum = db.scalar(u"SELECT SUM("_s + m_config.sumExpression + u") FROM "_s + m_config.table + where,
                                   filter.params);
    // A SUM over no values is null; 0.0 is formatted in its place, giving "0,00".
    totals.amount = DataBinding::formatValue(sum.isNull() ? QVariant(0.0) : sum, u"###,##0.00"_s);
    return totals;
}

QHash<QString, QStringList> ListQueries::distinctValues(Database &db, const QStringList &fields) const
{
    // A separate SELECT DISTINCT per field walks the whole table once per field, which made up most of
    // an overview's opening beyond its grid. An aggregate DISTINCT compares in the column's collation
    // and keeps the first value of each kind in the order of the table walk, as SELECT DISTINCT does
    // here, so one statement yields the same lists.
    QStringList known;
    QStringList columns;
    // A field is skipped when the table lacks it or when it came earlier. known and columns grow
    // together, so result column i belongs to known[i].
    for (const QString &field : fields) {
        const std::optional<QString> name = column(db, field);
        if (!name || known.contains(field))
            continue;
        known << field;
        columns << u"json_group_array(DISTINCT "_s + *name + u')';
    }
    QHash<QString, QStringList> values;
    if (known.isEmpty())
        return values;
    const auto rs = db.openRecordset(u"SELECT "_s + columns.join(u", "_s) + u" FROM "_s + m_config.table);
    rs->moveFirst();
    for (int i = 0; i < known.size(); ++i) {
        QStringList &list = values[known[i]];
        // Each known field still gets an entry, left empty when the recordset has no row.
        if (rs->eof())
            continue;
        const QJsonArray array = QJsonDocument::fromJson(rs->value(i).toString().toUtf8()).array();
        for (const QJsonValue &value : array) {
            // Null array elements become empty text and, like empty strings, are left out of the
            // list.
            const QString text = value.toVariant().toString();
            if (!text.isEmpty())
                list << text;
        }
    }
    return values;
}
