#pragma once

#include <QList>

class DataBinding;
class Grid;

// Deleting in a grid over a table without a deletion mark: the rows the user chose, after the
// question "Ausgewählte Datensätze löschen?" (Yes and No, No the default), in one transaction, then
// the rows are read again. A failure part-way deletes none of them: the rows are read again and the
// error is thrown on to the caller. Returns whether rows were deleted.
bool deleteChosenRows(Grid &grid, DataBinding &binding, const QList<int> &rows);
