#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class Database;

// The record sources of a list window (the locomotive and wagon overviews, the inventories): the rows
// at opening, a filter by one field's value, the rows marked for deletion, all rows again, a sort by a
// column's field under the current filter, and the search in the remarks. Values never enter the SQL
// text; they travel as bound parameters. Field names that come from data (the column layout) or from
// the menus are checked against the table first.

// An SQL text with the values for its "?" placeholders.
struct ListSource
{
    QString sql;
    QVariantList params;

    bool operator==(const ListSource &) const = default;
};

// The filter a list applies: its condition with bound values, and the clause as the process-wide
// strFilter shows it ("WHERE Achsfolge = 'Bo''Bo'''"). Empty while the list shows all rows.
struct ListFilter
{
    QString condition;
    QVariantList params;
    QString clause;

    bool isEmpty() const { return condition.isEmpty(); }
};

// Count and value of the listed rows, as the status panel shows them.
struct ListTotals
{
    QString records;
    QString amount;
};

// What differs between the list windows.
struct ListQueryConfig
{
    QString table;          // "Lokomotiven"
    QString openingOrder;   // the order at opening, as written there ("lfdnr")
    QString resetOrder;     // the order after lifting the filter ("lfdNr")
    QString sumExpression;  // what the value sums ("Preis", "Preis * Stueck")
    QString remarkField;    // the field the remark search looks in ("Anmerkung")
    QString markField = QStringLiteral("DelMark");
};

class ListQueries final
{
public:
    explicit ListQueries(ListQueryConfig config);

    const ListQueryConfig &config() const { return m_config; }
    // A restriction every record source keeps, whatever filter, sort or search replaces the rows (the
    // repairs of one locomotive): a condition with its bound values; empty for the whole table.
    void setScope(const QString &condition, const QVariantList &params);

    // "SELECT * FROM <table> ORDER BY <opening order>" (no order when none is configured)
    ListSource opening() const;
    // "SELECT * FROM <table> ORDER BY <reset order>"
    ListSource allRows() const;
    // The rows of a filter, in the order the database delivers them.
    ListSource filtered(const ListFilter &filter) const;
    // The rows of a filter (all rows when empty) in ascending order of `field`; nothing when the table
    // has no such field.
    std::optional<ListSource> sorted(Database &db, const ListFilter &filter, const QString &field) const;
    // Every row whose remarks contain `text` literally (no wildcards), over the whole table.
    ListSource remarkSearch(const QString &text) const;

    // The rows whose `field` equals `value`; nothing when the table has no such field.
    std::optional<ListFilter> byValue(Database &db, const QString &field, const QString &value) const;
    // The rows marked for deletion.
    ListFilter marked() const;
    // The rows whose `field` begins with `text` taken literally (a filter bar's cell); an empty text
    // gives every row where the field is not null. Nothing when the table has no such field.
    std::optional<ListFilter> byPrefix(Database &db, const QString &field, const QString &text) const;

    // Count and value sum ("###,##0.00"; "0,00" when no listed row has a value) of a filter's rows.
    ListTotals totals(Database &db, const ListFilter &filter) const;

    // The distinct non-empty values of each of `fields`, in the order the database delivers them (a
    // filter menu's items), read in a single pass over the table; a field the table lacks has no entry.
    QHash<QString, QStringList> distinctValues(Database &db, const QStringList &fields) const;

private:
    std::optional<QString> column(Database &db, const QString &field) const;
    // "SELECT * FROM <table>" with the scope and `condition` (either may be empty) and `order`.
    ListSource select(const QString &condition, const QVariantList &params, const QString &order) const;

    ListQueryConfig m_config;
    QString m_scope;
    QVariantList m_scopeParams;
};
