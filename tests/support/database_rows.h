#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class Database;
class Recordset;

// Every row of every table of a database in rowid order, as the database layer reads it: two readings
// are equal exactly when nothing was written in between (a value rewritten unchanged is no difference).
struct DatabaseRows
{
    QMap<QString, QStringList> columns;           // table -> "rowid" and its fields
    QMap<QString, QVector<QVariantList>> rows;    // table -> rows, the rowid first
};

DatabaseRows databaseRows(Database &db);

// What differs between two readings, one line per field, row or table ("Vorbilder row 3 Antrieb:
// "Tatzlager" -> "Buchli-Antrieb""); at most `limit` lines, empty when they are equal.
QStringList rowDifferences(const DatabaseRows &before, const DatabaseRows &after, int limit = 30);

// A value as a failure message shows it: quoted text, or Null.
QString valueText(const QVariant &value);

// Every value of every row of a record set, in the set's order, as it shows them.
QList<QVariantList> recordsetRows(Recordset &rs);
