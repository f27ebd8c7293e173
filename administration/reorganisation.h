#pragma once

#include <QString>
#include <QVector>
#include <functional>

class Database;
class ShellEnvironment;

// The reorganisation's work without its window: what is marked for deletion, the purge of the marked
// records with the clean-ups, and the whole run over the files of the database folder.

// One listed record: the area it comes from and the fields that describe it.
struct ReoEntry
{
    QString area;
    QString entry;
    bool operator==(const ReoEntry &) const = default;
};

// Every marked record, area by area in the fixed order, each area in the order its query returns the
// rows. An area whose table (or its deletion mark, or a field the entry shows) an older database lacks
// is passed over here and in the purge. `yield` runs after each listed record, so the window stays
// responsive over a large collection.
QVector<ReoEntry> markedRecords(Database &db, const std::function<void()> &yield = {});

// The areas passed over, each with what its table lacks ("übersprungen: Lokstatus, Feld DelMark
// fehlt"), and then the hint that the database generator adapts the database; empty when none is.
QVector<ReoEntry> skippedAreas(Database &db);

// Deletes the marked records in the fixed table order together with the decoder types without a name
// and the protocol rows without a decoder number, gives locomotives without a `Bezeichnung` the empty
// text and makes sure that the locomotive column layout offers the field `Decoder`. What an older
// database lacks the table or field for is passed over, the areas exactly as the listing passes them
// over. All of it is one change: when any step fails, every table stays as it was.
void deleteMarked(Database &db);

// The files of a reorganisation in the database folder.
inline const QString kSicherheitskopie = QStringLiteral("TrassenhofOrg.mdb");
inline const QString kCompactCopy = QStringLiteral("TrassenhofTemp.mdb");

// The whole reorganisation of <database folder>/Trassenhof.mdb: the copy to TrassenhofOrg.mdb taken
// before anything changes (so the marked records can still be restored from it), the purge, then the
// checked compaction into TrassenhofTemp.mdb, which is kept and put in place of Trassenhof.mdb.
// Throws AppError on the first failing step; the steps after it do not run. The shared connection is
// open again afterwards whatever the outcome, as long as the database file can be opened at all. While
// another instance reorganises the same database, error 70 and nothing is done.
void reorganiseDatabase(ShellEnvironment &environment);
