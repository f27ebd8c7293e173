/*
 * Keeps the list of recently viewed locomotive IDs and turns it into menu captions. takeInLastLok
 * puts a new ID at the front. lastLokItems looks each stored entry up in the Lokomotiven table.
 */
#include "locomotives/last_lok_list.h"

#include "platform/database.h"
#include "platform/numeric.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The record key an entry names; 0 for an empty entry or one that holds no number.
qint64 entryId(const QString &entry)
{
    // A blank entry maps to 0 without parsing; any other text is parsed and rounded to the nearest
    // whole number.
    if (entry.trimmed().isEmpty())
        return 0;
    return static_cast<qint64>(std::llround(numericValue(entry)));
}

} // namespace

bool takeInLastLok(LastLokEntries &entries, qint64 id)
{
    // Only entries 1 to 8 are compared; index 0 is never read or written.
    for (int i = 1; i <= 8; ++i)
        if (entryId(entries[i]) == id)
            return false;
    // The shift runs from the bottom up, so each entry is copied before it is overwritten; the old
    // entry 8 is lost.
    for (int i = 8; i > 1; --i)
        entries[i] = entries[i - 1];
    entries[1] = QString::number(id);
    return true;
}

QVector<LastLokItem> lastLokItems(Database &db, const LastLokEntries &entries)
{
    QVector<LastLokItem> items(9);
    for (int i = 1; i <= 8; ++i) {
        const qint64 id = entryId(entries[i]);
        // This tests the raw text, so an entry whose text parses to 0 but is not blank is still
        // looked up.
        if (entries[i].trimmed().isEmpty())
            continue;
        auto rs = db.openRecordset(u"SELECT Baureihe, Bezeichnung FROM Lokomotiven WHERE ID = ?"_s, {id});
        if (rs->eof())
            continue;
        // The caption joins Baureihe and Bezeichnung with a tab, and the ID is kept so a click can
        // open that record.
        items[i] = {true, rs->value(0).toString() + u'\t' + rs->value(1).toString(), id};
    }
    return items;
}
