#include "kit/row_deletion.h"

#include "platform/current_database.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"

using namespace Qt::StringLiterals;

bool deleteChosenRows(Grid &grid, DataBinding &binding, const QList<int> &rows)
{
    const std::shared_ptr<Recordset> recordset = binding.recordset();
    GridRowSource *source = grid.source();
    if (rows.isEmpty() || !recordset || !source)
        return false;
    // The rows are taken by key now: the question may let the grid move before the answer comes.
    QList<qint64> keys;
    for (int row : rows)
        if (row >= 0 && row < source->rowCount())
            keys.append(source->rowKey(row));
    if (keys.isEmpty())
        return false;
    if (messageBox(u"Ausgewählte Datensätze löschen?"_s, Mb::YesNo | Mb::Question | Mb::DefaultButton2) != Mb::Yes)
        return false;

    // What is still being edited is written first, so the transaction holds nothing but the deletions.
    grid.commitEdit();
    binding.updateRecord();
    Database &database = openDatabase(binding.database());
    try {
        Transaction transaction(database);
        const std::shared_ptr<Recordset> walker = recordset->clone();
        for (qint64 key : std::as_const(keys)) {
            walker->setBookmark(key);
            walker->deleteCurrent();
        }
        transaction.commit();
    } catch (...) {
        // The rolled-back rows are still in the table; the list shows them again.
        binding.refresh();
        throw;
    }
    binding.refresh();
    return true;
}
