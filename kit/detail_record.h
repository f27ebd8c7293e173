#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class DataBinding;
class Database;
class QComboBox;
class Recordset;

// What a detail window reads and adds for the record its binding stands on.

// The value of `name` in the binding's current record; an invalid value without an open record set, a
// current record or such a field, so a window shows nothing rather than failing on an empty table.
QVariant currentField(const DataBinding &data, const QString &name);

// Writes what the user typed, then adds a record to `table` (of the shared connection) with the next running number and makes it
// current.
void appendNumberedRecord(DataBinding &data, const QString &table);

// The first column of every row of `rs`, Null as empty text; `sorted` in the order of a sorted box
// (stable, case- and umlaut-blind). `afterRow` runs after each row.
QStringList nameList(Recordset &rs, bool sorted, const std::function<void()> &afterRow = {});

// A table without records gets its first one, numbered 1, and the binding reads it: a detail window
// never stands on nothing.
void addFirstRecordWhenEmpty(DataBinding &data, const QString &table);

// Fills a selection box with the first column of `sql`, Null as empty text, `sorted` in the order of a
// sorted box. What the box shows for the record stays: an editable box keeps its text, another one the
// entry of that text.
void fillNameList(QComboBox *box, Database &db, const QString &sql, bool sorted);
