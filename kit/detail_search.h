#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class Database;
class Recordset;

// One entry of a detail window's value list: the text the list shows and the stored value behind it,
// which the search compares with (so a price of 12.345 listed as "12,35" still finds its record).
struct SearchValue
{
    QString text;
    QVariant value;
};

// The search of a detail window's selection panel: a field of the window's table, one of the values it
// takes, and the records holding exactly that value. Field names come from the user's choice and are
// checked against the table's fields; values are bound, never written into the statement.
class DetailSearch final
{
public:
    // `priceFields` are listed in the money format "###,###.00".
    explicit DetailSearch(QString table, QSet<QString> priceFields = {QStringLiteral("Preis")});

    const QString &table() const { return m_table; }

    // The fields a window offers: those of its record set from the second on, without "DelMark".
    static QStringList searchFields(const Recordset &rs);
    // Whether `field` of the record set is a memo field (no search by those).
    static bool isMemo(const Recordset &rs, const QString &field);

    // The distinct values of `field` over the whole table, in the field's own order, Null left out.
    // `yield` runs after each row. A field the table does not have gives an empty list.
    QVector<SearchValue> values(Database &db, const QString &field, const std::function<void()> &yield = {}) const;

    // The record source that holds the records with `value` in `field`: SQL text and its parameters.
    // No value for a field the table does not have.
    struct Statement
    {
        QString sql;
        QVariantList params;
    };
    std::optional<Statement> statement(Database &db, const QString &field, const SearchValue &value) const;
    // The source of all records in running-number order, where the return goes.
    QString allRecords() const;

    // The key of the current record of `rs` (its `ID`), kept to return to it; empty without one.
    static QVariant currentKey(const Recordset &rs);
    // Makes the record with that key current; false (the current record stays) when it is gone.
    static bool returnTo(Recordset &rs, const QVariant &key);

private:
    // The field's name as the table spells it, quoted, when the table has it.
    std::optional<QString> checkedField(Database &db, const QString &field) const;

    QString m_table;
    QSet<QString> m_priceFields;
};
