#pragma once

#include <QString>
#include <QVariantList>

class Database;
class Recordset;

// Puts the rows of `rows` into the order of `sql` when `sql` selects the same rows as the set's own
// statement but for its ORDER BY, with the same values, and nothing was written to the file since the
// rows were read: only the order is read and the set keeps its rows (a list sorted by another column).
// The caller has stored pending edits. False, with the set untouched, when that does not hold (a clone
// shares the rows, an edit is open, another filter, another connection); then `sql` is opened as usual.
bool reorderRows(Database &db, Recordset &rows, const QString &sql, const QVariantList &params = {});
