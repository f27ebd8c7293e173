#include "administration/reorganisation.h"

#include "app/config.h"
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

// One area of the listing: its query, the fields it reads and how a row becomes area and entry.
struct Bereich
{
    QString tabelle;
    QStringList felder;
    std::function<ReoEintrag(const Recordset &)> zeile;
};

// An area whose entry is one field of the row.
Bereich einfach(const QString &tabelle, const QString &feld, const QString &bereich)
{
    return {tabelle, {feld}, [feld, bereich](const Recordset &rs) { return ReoEintrag{bereich, text(rs, feld)}; }};
}

const QVector<Bereich> &bereiche()
{
    static const QVector<Bereich> list{
        einfach(u"Lokomotiven"_s, u"Baureihe"_s, u"Lokomotiven"_s),
        einfach(u"Reparaturen"_s, u"Fehlerbeschreibung"_s, u"Reparatur"_s),
        einfach(u"Hersteller_Lok"_s, u"Name"_s, u"Hersteller (Fahrzeuge)"_s),
        einfach(u"Typ_Motor"_s, u"Name"_s, u"Motortyp"_s),
        einfach(u"Spurweiten"_s, u"Name"_s, u"Spurweite"_s),
        einfach(u"Antrieb"_s, u"Name"_s, u"Antrieb"_s),
        einfach(u"Hersteller_Decoder"_s, u"Name"_s, u"Hersteller (Decoder)"_s),
        einfach(u"Typ_Decoder"_s, u"Name"_s, u"Decoder (Typ)"_s),
        einfach(u"Informationen"_s, u"Thema"_s, u"Information"_s),
        {u"Ersatzteile"_s, {u"Bezeichnung"_s, u"BestNr"_s}, [](const Recordset &rs) {
             return ReoEintrag{u"Ersatzteil"_s, text(rs, u"Bezeichnung"_s) + u' ' + text(rs, u"BestNr"_s)};
         }},
        {u"CV_Stammdaten"_s, {u"ID"_s, u"CV"_s, u"Beschreibung"_s}, [](const Recordset &rs) {
             return ReoEintrag{u"CV"_s, u"Decoder "_s + text(rs, u"ID"_s) + u" | CV "_s + text(rs, u"CV"_s) + u" | "_s
                                            + text(rs, u"Beschreibung"_s)};
         }},
        {u"Decoder"_s, {u"ID"_s, u"CV"_s, u"Beschreibung"_s}, [](const Recordset &rs) {
             return ReoEintrag{u"Decoder "_s + text(rs, u"ID"_s),
                               u"CV "_s + text(rs, u"CV"_s) + u"  "_s + text(rs, u"Beschreibung"_s)};
         }},
        einfach(u"Protokolle"_s, u"Name"_s, u"Protokoll"_s),
        einfach(u"Protokolle_Decoder"_s, u"Name"_s, u"Protokoll"_s),
        einfach(u"Wagen"_s, u"Unterkategorie"_s, u"Wagen"_s),
        einfach(u"Bahnverwaltungen"_s, u"Name"_s, u"Bahnverwaltung"_s),
        einfach(u"Wagenkategorien"_s, u"Name"_s, u"Wagenkategorie"_s),
        einfach(u"Unterkategorien"_s, u"Name"_s, u"Unterkategorie"_s),
        einfach(u"Wagengattungen"_s, u"Name"_s, u"Wagengattung"_s),
        einfach(u"Zubehoer"_s, u"Gegenstand"_s, u"Zubehör"_s),
        {u"Funktionen"_s, {u"Nr"_s, u"Beschreibung"_s}, [](const Recordset &rs) {
             return ReoEintrag{u"Funktionen"_s, text(rs, u"Nr"_s) + u' ' + text(rs, u"Beschreibung"_s)};
         }},
        einfach(u"Beschreibung_Funktionen"_s, u"Name"_s, u"Funktionsbeschreibung"_s),
        einfach(u"Lokstatus"_s, u"Name"_s, u"Lokstatus"_s),
        einfach(u"Vorbilder"_s, u"Typ"_s, u"Vorbilder"_s),
    };
    return list;
}

// An older database may lack a table or a field that a later release added: such an area lists nothing.
bool hatFelder(Database &db, const QString &tabelle, const QStringList &felder)
{
    if (!db.hasTable(tabelle))
        return false;
    const TableDef def = db.tableDef(tabelle);
    if (def.fieldIndex(u"DelMark"_s) < 0)
        return false;
    for (const QString &f : felder) {
        if (def.fieldIndex(f) < 0)
            return false;
    }
    return true;
}

// The purge, in this order; the statements that the deletion mark does not steer are the clean-ups of
// decoder types without a name and protocol rows without a decoder number.
const QStringList &loeschAnweisungen()
{
    static const QStringList list{
        u"DELETE FROM Lokomotiven WHERE DelMark = True"_s,
        u"DELETE FROM Reparaturen WHERE DelMark = True"_s,
        u"DELETE FROM Hersteller_Lok WHERE DelMark = True"_s,
        u"DELETE FROM Typ_Motor WHERE DelMark = True"_s,
        u"DELETE FROM Spurweiten WHERE DelMark = True"_s,
        u"DELETE FROM Antrieb WHERE DelMark = True"_s,
        u"DELETE FROM Hersteller_Decoder WHERE DelMark = True"_s,
        u"DELETE FROM Typ_Decoder WHERE DelMark = True"_s,
        u"DELETE FROM Typ_Decoder WHERE isNull(Name) OR Name = ''"_s,
        u"DELETE FROM Informationen WHERE DelMark = True"_s,
        u"DELETE FROM Ersatzteile WHERE DelMark = True"_s,
        u"DELETE FROM CV_Stammdaten WHERE DelMark = True"_s,
        u"DELETE FROM Decoder WHERE DelMark = True"_s,
        u"DELETE FROM Protokolle WHERE DelMark = True"_s,
        u"DELETE FROM Protokolle WHERE isNull(ID)"_s,
        u"DELETE FROM Protokolle WHERE ID = 0"_s,
        u"DELETE FROM Protokolle_Decoder WHERE DelMark = True"_s,
        u"DELETE FROM Wagen WHERE DelMark = True"_s,
        u"DELETE FROM Bahnverwaltungen WHERE DelMark = True"_s,
        u"DELETE FROM Wagenkategorien WHERE DelMark = True"_s,
        u"DELETE FROM Unterkategorien WHERE DelMark = True"_s,
        u"DELETE FROM Wagengattungen WHERE DelMark = True"_s,
        u"DELETE FROM Zubehoer WHERE DelMark = True"_s,
        u"DELETE FROM Funktionen WHERE DelMark = True"_s,
        u"DELETE FROM Beschreibung_Funktionen WHERE DelMark = True"_s,
        u"DELETE FROM Lokstatus WHERE DelMark = True"_s,
        u"DELETE FROM Vorbilder WHERE DelMark = True"_s,
    };
    return list;
}

// Copies a file over another through a temporary name beside it, so that a failed copy never leaves a
// half-written file under the final name; failures carry the classic file error numbers.
void kopiereErsetzend(const QString &quelle, const QString &ziel)
{
    if (!QFileInfo(quelle).isFile())
        throw AppError(ErrorNumber::FileNotFound, u"Datei nicht gefunden"_s);
    const QString temporaer = ziel + u".tmp"_s;
    QFile::remove(temporaer);
    if (!QFile::copy(quelle, temporaer)) {
        QFile::remove(temporaer);
        throw AppError(ErrorNumber::PermissionDenied, u"Zugriff verweigert"_s);
    }
    if ((QFileInfo::exists(ziel) && !QFile::remove(ziel)) || !QFile::rename(temporaer, ziel)) {
        QFile::remove(temporaer);
        throw AppError(ErrorNumber::PermissionDenied, u"Zugriff verweigert"_s);
    }
}

} // namespace

QVector<ReoEintrag> markierteDatensaetze(Database &db, const std::function<void()> &yield)
{
    QVector<ReoEintrag> liste;
    for (const Bereich &b : bereiche()) {
        if (!hatFelder(db, b.tabelle, b.felder))
            continue;
        const auto rs = db.openRecordset(u"SELECT "_s + b.felder.join(u", "_s) + u" FROM "_s + b.tabelle
                                         + u" WHERE DelMark = True"_s);
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            liste.append(b.zeile(*rs));
            if (yield)
                yield();
        }
    }
    return liste;
}

void loescheMarkierte(Database &db)
{
    Transaction tx(db);
    for (const QString &sql : loeschAnweisungen())
        db.execute(sql);
    // A locomotive without a designation would drop out of every text comparison; it gets the empty text.
    db.execute(u"UPDATE Lokomotiven SET Bezeichnung = ? WHERE Bezeichnung IS NULL"_s, {QString()});
    // The locomotive column layout always offers the decoder field.
    if (db.scalar(u"SELECT COUNT(*) FROM Feldnamen WHERE Name = ?"_s, {u"Decoder"_s}).toInt() == 0)
        db.execute(u"INSERT INTO Feldnamen (Name, Titel, Breite, X) VALUES (?, ?, ?, ?)"_s,
                   {u"Decoder"_s, u"Decoder"_s, 1800, 0});
    tx.commit();
}

void reorganisiereDatenbank(ShellEnvironment &environment)
{
    const QString ordner = environment.configuration().DatenbankPfad;
    const QString datei = datenbankDatei(ordner);
    environment.closeDatabase();
    try {
        // The safety copy holds the database as it was, marked records included.
        kopiereErsetzend(datei, joinPath(ordner, kSicherheitskopie));
        {
            // The purge is one transaction that waits for the disk, so a failure, a crash of the program or
            // of the system, or a loss of power undoes it. The safety copy just taken is no stand-in for
            // those waits: nothing has made it reach the disk yet.
            Database db(datei);
            loescheMarkierte(db);
        }
        Database::compact(datei, joinPath(ordner, kKompaktKopie));
    } catch (...) {
        // Whatever failed, the application keeps its database; a file that cannot be opened any more is
        // reported by the failure that caused it.
        try {
            if (QFileInfo(datei).isFile())
                environment.openDatabase(datei);
        } catch (...) {
        }
        throw;
    }
    environment.openDatabase(datei);
}
