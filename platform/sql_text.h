#pragma once

#include <QString>

struct TableDef;

// Values go into SQL as bound parameters ("?" with a value list on execute, scalar, openRecordset and
// the data binding). These helpers are for the few texts that must hold a value literally: the
// overview's filter clause, which is shown and later composed into a sort.

// A text literal in apostrophes, apostrophes doubled: "O'Neil" -> "'O''Neil'".
QString sqlLiteral(const QString &value);
// A LIKE pattern (bound, or through sqlLiteral) that matches `text` as it stands: the wildcard
// characters * ? # and the opening bracket are put in brackets.
QString likeLiteral(const QString &text);
// A table or field name in double quotes, inner quotes doubled.
QString sqlName(const QString &name);
// A field name that came from data or the user, in the table's own spelling and quoted; empty when the
// table has no such field, so the caller can do nothing.
QString checkedFieldName(const TableDef &table, const QString &name);
