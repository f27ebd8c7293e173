/*
 * Compares the table definitions of a reference database with those of a target and adds, inside
 * one transaction, the tables and fields the target lacks. generatorUpdate wraps this for the
 * window: it runs the shared backup, copies a target other than the configured database beside
 * itself, then opens both files and calls updateDatabase.
 */
#include "administration/database_generator.h"

#include "app/backup.h"
#include "app/config.h"
#include "app/errors.h"
#include "app/shell_environment.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The engine's own tables; only this exact spelling is theirs.
bool isSystemTable(const QString &name) { return name.startsWith(u"MSys"_s, Qt::CaseSensitive); }

// Linear search by exact name; the returned pointer points into `tables` and stays valid only
// while that vector lives.
const TableDef *table(const QVector<TableDef> &tables, const QString &name)
{
    for (const TableDef &t : tables) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

bool hasField(const TableDef &t, const QString &name)
{
    for (const FieldDef &f : t.fields) {
        if (f.name == name)
            return true;
    }
    return false;
}

// Name, type, size and attributes come from the reference; every new field allows zero length and
// is not required, whatever the reference field says.
FieldDef newField(const FieldDef &reference)
{
    FieldDef f;
    f.name = reference.name;
    f.type = reference.type;
    f.size = reference.size;
    f.attributes = reference.attributes;
    f.allowZeroLength = true;
    f.required = false;
    return f;
}

// canonicalFilePath is empty for a file that does not exist, so the absolute path is used instead;
// either way, "db/../x.mdb" and "x.mdb" in the same folder compare equal.
QString canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? info.absoluteFilePath() : c;
}

} // namespace

GeneratorResult updateDatabase(Database &reference, Database &target)
{
    GeneratorResult result;
    // Read once before any change, so tables created below are not looked up again.
    const QVector<TableDef> existing = target.tableDefs();
    Transaction tx(target);
    for (const TableDef &ref : reference.tableDefs()) {
        if (isSystemTable(ref.name))
            continue;
        const TableDef *da = table(existing, ref.name);
        if (!da) {
            TableDef added;
            added.name = ref.name;
            for (const FieldDef &f : ref.fields) {
                added.fields.append(newField(f));
                // Each field's line is added before its table's name is added to result.tables,
                // which gives the order described for GeneratorResult.
                result.fields.append(ref.name + u" - "_s + f.name);
            }
            target.createTable(added);
            result.tables.append(ref.name);
            continue;
        }
        for (const FieldDef &f : ref.fields) {
            if (hasField(*da, f.name))
                continue;
            // Only plain fields can join a table that holds rows; a counter there is left out, and so
            // is its line in the list.
            if (f.attributes != FieldAttribute::FixedSize && f.attributes != FieldAttribute::VariableSize)
                continue;
            FieldDef added = newField(f);
            // Only variable-size fields keep zero length allowed here; fixed-size ones do not.
            added.allowZeroLength = f.attributes == FieldAttribute::VariableSize;
            target.appendField(da->name, added);
            result.fields.append(ref.name + u" - "_s + f.name);
        }
    }
    tx.commit();
    return result;
}

// completeBaseName keeps everything before the last dot, so "a.b.mdb" becomes "a.b_<stamp>.mdb" in
// the same folder.
QString generatorBackupName(const QString &datei, const QDateTime &moment)
{
    const QFileInfo info(datei);
    return QDir(info.absolutePath())
        .filePath(info.completeBaseName() + u'_' + moment.toString(u"yyyyMMdd_HHmmss"_s) + u".mdb"_s);
}

bool generatorUpdate(ShellEnvironment &environment, const QString &referencePath, const QString &targetPath,
                     GeneratorResult &result)
{
    // Cleared first so that a false return leaves an empty result.
    result = {};
    const QString configured = datenbankDatei(environment.configuration().DatenbankPfad);
    if (!subDatensicherung(environment))
        return false;
    // A file other than the configured database gets its own copy beside it.
    if (canonical(targetPath) != canonical(configured)) {
        const bool saved = runGuarded([&] {
            if (!QFileInfo(targetPath).isFile())
                throw AppError(ErrorNumber::FileNotFound, u"Datei nicht gefunden"_s);
            const QString copy = generatorBackupName(targetPath, appClock().now());
            // QFile::copy does not overwrite an existing file, so a copy with the same stamp is
            // removed first; a failed copy's partial file is removed too.
            QFile::remove(copy);
            if (!QFile::copy(targetPath, copy)) {
                QFile::remove(copy);
                throw AppError(ErrorNumber::PermissionDenied, u"Zugriff verweigert"_s);
            }
        });
        if (!saved)
            return false;
    }
    // Both are opened only after every backup succeeded; the target is closed before the
    // reference.
    const auto reference = Database::open(referencePath);
    const auto target = Database::open(targetPath);
    result = updateDatabase(*reference, *target);
    target->close();
    reference->close();
    return true;
}
