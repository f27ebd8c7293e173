/*
 * Takes snapshots of a database and compares them in tests. databaseRows reads every table into a
 * pair of maps: column names, and rows that start with the rowid. rowDifferences compares two such
 * snapshots table by table and then lists the tables that appear only in the later one. valueText
 * formats each value for the difference lines.
 */
#include "support/database_rows.h"

#include "platform/database.h"

using namespace Qt::StringLiterals;

QString valueText(const QVariant &value)
{
    // An invalid value and an SQL Null both print as Null. Text is quoted, so an empty text shows
    // as "" and stays distinct from Null.
    if (!value.isValid() || value.isNull())
        return u"Null"_s;
    return u'"' + value.toString() + u'"';
}

QList<QVariantList> recordsetRows(Recordset &rs)
{
    QList<QVariantList> rows;
    for (int r = 0; r < rs.recordCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < rs.fieldCount(); ++f)
            row << rs.valueAt(r, f);
        rows << row;
    }
    return rows;
}

DatabaseRows databaseRows(Database &db)
{
    DatabaseRows result;
    for (const QString &table : db.tableNames()) {
        // The rowid tells a row rewritten in place from one deleted and added again.
        auto rs = db.openRecordset(u"SELECT _rowid_ AS Zeile, * FROM [%1] ORDER BY _rowid_"_s.arg(table));
        QStringList names;
        for (int c = 0; c < rs->fieldCount(); ++c)
            names << rs->fieldName(c);
        QVector<QVariantList> rows;
        rows.reserve(rs->recordCount());
        for (int r = 0; r < rs->recordCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < rs->fieldCount(); ++c)
                row << rs->valueAt(r, c);
            rows << row;
        }
        result.columns.insert(table, names);
        result.rows.insert(table, rows);
    }
    return result;
}

QStringList rowDifferences(const DatabaseRows &before, const DatabaseRows &after, int limit)
{
    QStringList lines;
    // Lines past `limit` are dropped, but the comparison still runs to the end. With a limit of 0
    // the result is always empty, even when the readings differ.
    auto add = [&](const QString &line) {
        if (lines.size() < limit)
            lines << line;
    };
    for (auto it = before.rows.begin(); it != before.rows.end(); ++it) {
        const QString &table = it.key();
        if (!after.rows.contains(table)) {
            add(table + u": table gone"_s);
            continue;
        }
        const QVector<QVariantList> &old = it.value();
        const QVector<QVariantList> &now = after.rows.value(table);
        const QStringList names = before.columns.value(table);
        // With different fields the values would not line up by position, so this table gets only
        // this one line.
        if (names != after.columns.value(table)) {
            add(table + u": fields "_s + names.join(u',') + u" -> "_s + after.columns.value(table).join(u','));
            continue;
        }
        // Rows are matched by position, not by rowid. A row deleted in the middle therefore also
        // shows up as changed values in the rows after it.
        if (old.size() != now.size())
            add(table + u": %1 rows -> %2 rows"_s.arg(old.size()).arg(now.size()));
        for (int r = 0; r < std::min(old.size(), now.size()); ++r) {
            for (int c = 0; c < names.size(); ++c) {
                // The isNull test catches a change between Null and a value that compares equal to
                // it as a QVariant.
                if (old[r][c] != now[r][c] || old[r][c].isNull() != now[r][c].isNull())
                    add(u"%1 row %2 %3: %4 -> %5"_s.arg(table, old[r].value(0).toString(), names[c], valueText(old[r][c]),
                                                      valueText(now[r][c])));
            }
        }
    }
    for (auto it = after.rows.begin(); it != after.rows.end(); ++it)
        if (!before.rows.contains(it.key()))
            add(it.key() + u": new table"_s);
    return lines;
}
