#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class Database;
class ShellEnvironment;

// The database generator's work without its window: bringing a database up to the tables and fields of
// a reference database, and the backups taken before.

// What an update created: the tables (one name each) and the fields ("table - field"), in the order
// they were made, so the fields of a new table come before its name.
struct GeneratorResult
{
    QStringList tables;
    QStringList fields;
};

// Creates in `target` every table of `reference` that it lacks, with all the reference fields (a counter
// becomes the new table's key), and appends to the tables it has the missing fields of fixed (1) or
// variable (2) size; it never changes, renames or deletes a table, field or row. Names are compared
// exactly, letter case included; the engine's own tables ("MSys...") are passed over. The whole update is
// one change: when the engine refuses anything (a name that differs from an existing one only in letter
// case, a table that cannot be made), `target` stays as it was and the error is thrown.
GeneratorResult updateDatabase(Database &reference, Database &target);

// The name of the copy kept beside a database before it is adapted: <name>_<yyyymmdd_hhmmss>.mdb.
QString generatorBackupName(const QString &datei, const QDateTime &moment);

// The update as the window runs it: backs up the configured database with the configuration file (the
// shared backup) and, when another file is adapted, that file beside itself; a failed backup has been
// reported and stops everything with no file changed (returns false). Then opens both files by path and
// runs updateDatabase; its errors are thrown.
bool generatorUpdate(ShellEnvironment &environment, const QString &referencePath, const QString &targetPath,
                     GeneratorResult &result);
