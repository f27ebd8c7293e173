#include "administration/reorganisation.h"

#include "app/config.h"
#include "app/errors.h"
#include "app/shell_environment.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/grid_columns.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString text(const Recordset &rs, const QString &field) { return gridValueText(rs.value(field)); }

// A statement of the purge that the deletion mark does not steer, and the fields of its area's table it
// needs.
struct Cleanup
{
    QString statement;
    QStringList fields;
};

// One area of the listing and the purge: its table, the fields its entry reads, how a row becomes area
// and entry, and the clean-ups that follow its deletion.
struct Area
{
    QString table;
    QString name;
    QStringList fields;
    std::function<ReoEntry(const Recordset &)> row;
    QVector<Cleanup> cleanup = {};
};

// An area whose entry is one field of the row.
Area simple(const QString &table, const QString &field, const QString &area)
{
    return {table, area, {field}, [field, area](const Recordset &rs) { return ReoEntry{area, text(rs, field)}; }};
}

// The areas in the order of the listing, which is the order of the purge.
const QVector<Area> &areas()
{
    static const QVector<Area> list = [] {
        QVector<Area> b{
            simple(u"Lokomotiven"_s, u"Baureihe"_s, u"Lokomotiven"_s),
            simple(u"Reparaturen"_s, u"Fehlerbeschreibung"_s, u"Reparatur"_s),
            simple(u"Hersteller_Lok"_s, u"Name"_s, u"Hersteller (Fahrzeuge)"_s),
            simple(u"Typ_Motor"_s, u"Name"_s, u"Motortyp"_s),
            simple(u"Spurweiten"_s, u"Name"_s, u"Spurweite"_s),
            simple(u"Antrieb"_s, u"Name"_s, u"Antrieb"_s),
            simple(u"Hersteller_Decoder"_s, u"Name"_s, u"Hersteller (Decoder)"_s),
            simple(u"Typ_Decoder"_s, u"Name"_s, u"Decoder (Typ)"_s),
            simple(u"Informationen"_s, u"Thema"_s, u"Information"_s),
            {u"Ersatzteile"_s, u"Ersatzteil"_s, {u"Bezeichnung"_s, u"BestNr"_s}, [](const Recordset &rs) {
                 return ReoEntry{u"Ersatzteil"_s, text(rs, u"Bezeichnung"_s) + u' ' + text(rs, u"BestNr"_s)};
             }},
            {u"CV_Stammdaten"_s, u"CV"_s, {u"ID"_s, u"CV"_s, u"Beschreibung"_s}, [](const Recordset &rs) {
                 return ReoEntry{u"CV"_s, u"Decoder "_s + text(rs, u"ID"_s) + u" | CV "_s + text(rs, u"CV"_s)
                                                + u" | "_s + text(rs, u"Beschreibung"_s)};
             }},
            {u"Decoder"_s, u"Decoder"_s, {u"ID"_s, u"CV"_s, u"Beschreibung"_s}, [](const Recordset &rs) {
                 return ReoEntry{u"Decoder "_s + text(rs, u"ID"_s),
                                   u"CV "_s + text(rs, u"CV"_s) + u"  "_s + text(rs, u"Beschreibung"_s)};
             }},
            simple(u"Protokolle"_s, u"Name"_s, u"Protokoll"_s),
            simple(u"Protokolle_Decoder"_s, u"Name"_s, u"Protokoll"_s),
            simple(u"Wagen"_s, u"Unterkategorie"_s, u"Wagen"_s),
            simple(u"Bahnverwaltungen"_s, u"Name"_s, u"Bahnverwaltung"_s),
            simple(u"Wagenkategorien"_s, u"Name"_s, u"Wagenkategorie"_s),
            simple(u"Unterkategorien"_s, u"Name"_s, u"Unterkategorie"_s),
            simple(u"Wagengattungen"_s, u"Name"_s, u"Wagengattung"_s),
            simple(u"Zubehoer"_s, u"Gegenstand"_s, u"Zubehör"_s),
            {u"Funktionen"_s, u"Funktionen"_s, {u"Nr"_s, u"Beschreibung"_s}, [](const Recordset &rs) {
                 return ReoEntry{u"Funktionen"_s, text(rs, u"Nr"_s) + u' ' + text(rs, u"Beschreibung"_s)};
             }},
            simple(u"Beschreibung_Funktionen"_s, u"Name"_s, u"Funktionsbeschreibung"_s),
            simple(u"Lokstatus"_s, u"Name"_s, u"Lokstatus"_s),
            simple(u"Vorbilder"_s, u"Typ"_s, u"Vorbilder"_s),
        };
        // Decoder types without a name and protocol rows without a decoder number go as well, marked or not.
        b[7].cleanup = {{u"DELETE FROM Typ_Decoder WHERE isNull(Name) OR Name = ''"_s, {u"Name"_s}}};
        b[12].cleanup = {{u"DELETE FROM Protokolle WHERE isNull(ID)"_s, {u"ID"_s}},
                            {u"DELETE FROM Protokolle WHERE ID = 0"_s, {u"ID"_s}}};
        return b;
    }();
    return list;
}

// What of `fields` the table lacks ("Feld DelMark fehlt"), or the table itself ("Tabelle fehlt"); empty
// when it has them all.
QString missing(Database &db, const QString &table, const QStringList &fields)
{
    if (!db.hasTable(table))
        return u"Tabelle fehlt"_s;
    const TableDef def = db.tableDef(table);
    QStringList missingFields;
    for (const QString &f : fields) {
        if (def.fieldIndex(f) < 0)
            missingFields << f;
    }
    if (missingFields.isEmpty())
        return {};
    return missingFields.size() == 1 ? u"Feld "_s + missingFields.first() + u" fehlt"_s
                               : u"Felder "_s + missingFields.join(u", "_s) + u" fehlen"_s;
}

// An older database may lack a table or a field that a later release added: such an area is neither
// listed nor purged, so that the purge deletes exactly what the listing showed.
QString missingArea(Database &db, const Area &b)
{
    return missing(db, b.table, QStringList{u"DelMark"_s} + b.fields);
}

} // namespace

QVector<ReoEntry> markedRecords(Database &db, const std::function<void()> &yield)
{
    QVector<ReoEntry> list;
    for (const Area &b : areas()) {
        if (!missingArea(db, b).isEmpty())
            continue;
        const auto rs = db.openRecordset(u"SELECT "_s + b.fields.join(u", "_s) + u" FROM "_s + b.table
                                         + u" WHERE DelMark = True"_s);
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            list.append(b.row(*rs));
            if (yield)
                yield();
        }
    }
    return list;
}

QVector<ReoEntry> skippedAreas(Database &db)
{
    QVector<ReoEntry> list;
    for (const Area &b : areas()) {
        const QString was = missingArea(db, b);
        if (!was.isEmpty())
            list.append({b.name, u"übersprungen: "_s + b.table + u", "_s + was});
    }
    if (!list.isEmpty())
        list.append({u"Hinweis"_s, u"Der Datenbankgenerator passt die Datenbank an."_s});
    return list;
}

void deleteMarked(Database &db)
{
    Transaction tx(db);
    for (const Area &b : areas()) {
        if (missingArea(db, b).isEmpty())
            db.execute(u"DELETE FROM "_s + b.table + u" WHERE DelMark = True"_s);
        for (const Cleanup &a : b.cleanup) {
            if (missing(db, b.table, a.fields).isEmpty())
                db.execute(a.statement);
        }
    }
    // A locomotive without a designation would drop out of every text comparison; it gets the empty text.
    if (missing(db, u"Lokomotiven"_s, {u"Bezeichnung"_s}).isEmpty())
        db.execute(u"UPDATE Lokomotiven SET Bezeichnung = ? WHERE Bezeichnung IS NULL"_s, {QString()});
    // The locomotive column layout always offers the decoder field.
    if (missing(db, u"Feldnamen"_s, {u"Name"_s, u"Titel"_s, u"Breite"_s, u"X"_s}).isEmpty()
        && db.scalar(u"SELECT COUNT(*) FROM Feldnamen WHERE Name = ?"_s, {u"Decoder"_s}).toInt() == 0)
        db.execute(u"INSERT INTO Feldnamen (Name, Titel, Breite, X) VALUES (?, ?, ?, ?)"_s,
                   {u"Decoder"_s, u"Decoder"_s, 1800, 0});
    tx.commit();
}

void reorganiseDatabase(ShellEnvironment &environment)
{
    const QString folder = environment.configuration().DatenbankPfad;
    const QString datei = datenbankDatei(folder);
    // Taken before the connection is given up: a run that another instance is making leaves this one
    // with its connection and error 70.
    const ReplacementLock lock(datei);
    environment.closeDatabase();
    try {
        if (!QFileInfo(datei).isFile())
            throw AppError(ErrorNumber::FileNotFound, u"Datei nicht gefunden"_s);
        // The purge works on a copy and the database is replaced by the purged and compacted file in one
        // step, so a failure, a crash of the program or of the system, or a loss of power leaves it
        // either as it was or reorganised. The safety copy holds the database as it was, marked records
        // included, and is on the disk before the database is replaced.
        Database::compact(datei, joinPath(folder, kCompactCopy),
                          {.change = deleteMarked, .keepOriginalAs = joinPath(folder, kSicherheitskopie), .reached = {}});
    } catch (...) {
        // Whatever failed, the application keeps its database.
        runIgnoringErrors("a file that cannot be opened any more is reported by the failure that caused it", [&] {
            if (QFileInfo(datei).isFile())
                environment.openDatabase(datei);
        });
        throw;
    }
    environment.openDatabase(datei);
}
