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
bool systemTabelle(const QString &name) { return name.startsWith(u"MSys"_s, Qt::CaseSensitive); }

const TableDef *tabelle(const QVector<TableDef> &tabellen, const QString &name)
{
    for (const TableDef &t : tabellen) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

bool hatFeld(const TableDef &t, const QString &name)
{
    for (const FieldDef &f : t.fields) {
        if (f.name == name)
            return true;
    }
    return false;
}

FieldDef neuesFeld(const FieldDef &referenz)
{
    FieldDef f;
    f.name = referenz.name;
    f.type = referenz.type;
    f.size = referenz.size;
    f.attributes = referenz.attributes;
    f.allowZeroLength = true;
    f.required = false;
    return f;
}

QString canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? info.absoluteFilePath() : c;
}

} // namespace

GeneratorErgebnis aktualisiereDatenbank(Database &referenz, Database &ziel)
{
    GeneratorErgebnis ergebnis;
    const QVector<TableDef> vorhanden = ziel.tableDefs();
    Transaction tx(ziel);
    for (const TableDef &ref : referenz.tableDefs()) {
        if (systemTabelle(ref.name))
            continue;
        const TableDef *da = tabelle(vorhanden, ref.name);
        if (!da) {
            TableDef neu;
            neu.name = ref.name;
            for (const FieldDef &f : ref.fields) {
                neu.fields.append(neuesFeld(f));
                ergebnis.felder.append(ref.name + u" - "_s + f.name);
            }
            ziel.createTable(neu);
            ergebnis.tabellen.append(ref.name);
            continue;
        }
        for (const FieldDef &f : ref.fields) {
            if (hatFeld(*da, f.name))
                continue;
            // Only plain fields can join a table that holds rows; a counter there is left out, and so
            // is its line in the list.
            if (f.attributes != FieldAttribute::FixedSize && f.attributes != FieldAttribute::VariableSize)
                continue;
            FieldDef neu = neuesFeld(f);
            neu.allowZeroLength = f.attributes == FieldAttribute::VariableSize;
            ziel.appendField(da->name, neu);
            ergebnis.felder.append(ref.name + u" - "_s + f.name);
        }
    }
    tx.commit();
    return ergebnis;
}

QString generatorSicherungsname(const QString &datei, const QDateTime &moment)
{
    const QFileInfo info(datei);
    return QDir(info.absolutePath())
        .filePath(info.completeBaseName() + u'_' + moment.toString(u"yyyyMMdd_HHmmss"_s) + u".mdb"_s);
}

bool generatorUpdate(ShellEnvironment &environment, const QString &referenzPfad, const QString &zielPfad,
                     GeneratorErgebnis &ergebnis)
{
    ergebnis = {};
    const QString konfiguriert = datenbankDatei(environment.configuration().DatenbankPfad);
    if (!subDatensicherung(environment))
        return false;
    // A file other than the configured database gets its own copy beside it.
    if (canonical(zielPfad) != canonical(konfiguriert)) {
        const bool saved = runGuarded([&] {
            if (!QFileInfo(zielPfad).isFile())
                throw AppError(ErrorNumber::FileNotFound, u"Datei nicht gefunden"_s);
            const QString kopie = generatorSicherungsname(zielPfad, appClock().now());
            QFile::remove(kopie);
            if (!QFile::copy(zielPfad, kopie)) {
                QFile::remove(kopie);
                throw AppError(ErrorNumber::PermissionDenied, u"Zugriff verweigert"_s);
            }
        });
        if (!saved)
            return false;
    }
    const auto referenz = Database::open(referenzPfad);
    const auto ziel = Database::open(zielPfad);
    ergebnis = aktualisiereDatenbank(*referenz, *ziel);
    ziel->close();
    referenz->close();
    return true;
}
