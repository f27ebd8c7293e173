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
struct Aufraeumen
{
    QString anweisung;
    QStringList felder;
};

// One area of the listing and the purge: its table, the fields its entry reads, how a row becomes area
// and entry, and the clean-ups that follow its deletion.
struct Bereich
{
    QString tabelle;
    QString name;
    QStringList felder;
    std::function<ReoEintrag(const Recordset &)> zeile;
    QVector<Aufraeumen> aufraeumen = {};
};

// An area whose entry is one field of the row.
Bereich einfach(const QString &tabelle, const QString &feld, const QString &bereich)
{
    return {tabelle, bereich, {feld}, [feld, bereich](const Recordset &rs) { return ReoEintrag{bereich, text(rs, feld)}; }};
}

// The areas in the order of the listing, which is the order of the purge.
const QVector<Bereich> &bereiche()
{
    static const QVector<Bereich> list = [] {
        QVector<Bereich> b{
            einfach(u"Lokomotiven"_s, u"Baureihe"_s, u"Lokomotiven"_s),
            einfach(u"Reparaturen"_s, u"Fehlerbeschreibung"_s, u"Reparatur"_s),
            einfach(u"Hersteller_Lok"_s, u"Name"_s, u"Hersteller (Fahrzeuge)"_s),
            einfach(u"Typ_Motor"_s, u"Name"_s, u"Motortyp"_s),
            einfach(u"Spurweiten"_s, u"Name"_s, u"Spurweite"_s),
            einfach(u"Antrieb"_s, u"Name"_s, u"Antrieb"_s),
            einfach(u"Hersteller_Decoder"_s, u"Name"_s, u"Hersteller (Decoder)"_s),
            einfach(u"Typ_Decoder"_s, u"Name"_s, u"Decoder (Typ)"_s),
            einfach(u"Informationen"_s, u"Thema"_s, u"Information"_s),
            {u"Ersatzteile"_s, u"Ersatzteil"_s, {u"Bezeichnung"_s, u"BestNr"_s}, [](const Recordset &rs) {
                 return ReoEintrag{u"Ersatzteil"_s, text(rs, u"Bezeichnung"_s) + u' ' + text(rs, u"BestNr"_s)};
             }},
            {u"CV_Stammdaten"_s, u"CV"_s, {u"ID"_s, u"CV"_s, u"Beschreibung"_s}, [](const Recordset &rs) {
                 return ReoEintrag{u"CV"_s, u"Decoder "_s + text(rs, u"ID"_s) + u" | CV "_s + text(rs, u"CV"_s)
                                                + u" | "_s + text(rs, u"Beschreibung"_s)};
             }},
            {u"Decoder"_s, u"Decoder"_s, {u"ID"_s, u"CV"_s, u"Beschreibung"_s}, [](const Recordset &rs) {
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
            {u"Funktionen"_s, u"Funktionen"_s, {u"Nr"_s, u"Beschreibung"_s}, [](const Recordset &rs) {
                 return ReoEintrag{u"Funktionen"_s, text(rs, u"Nr"_s) + u' ' + text(rs, u"Beschreibung"_s)};
             }},
            einfach(u"Beschreibung_Funktionen"_s, u"Name"_s, u"Funktionsbeschreibung"_s),
            einfach(u"Lokstatus"_s, u"Name"_s, u"Lokstatus"_s),
            einfach(u"Vorbilder"_s, u"Typ"_s, u"Vorbilder"_s),
        };
        // Decoder types without a name and protocol rows without a decoder number go as well, marked or not.
        b[7].aufraeumen = {{u"DELETE FROM Typ_Decoder WHERE isNull(Name) OR Name = ''"_s, {u"Name"_s}}};
        b[12].aufraeumen = {{u"DELETE FROM Protokolle WHERE isNull(ID)"_s, {u"ID"_s}},
                            {u"DELETE FROM Protokolle WHERE ID = 0"_s, {u"ID"_s}}};
        return b;
    }();
    return list;
}

// What of `felder` the table lacks ("Feld DelMark fehlt"), or the table itself ("Tabelle fehlt"); empty
// when it has them all.
QString fehlt(Database &db, const QString &tabelle, const QStringList &felder)
{
    if (!db.hasTable(tabelle))
        return u"Tabelle fehlt"_s;
    const TableDef def = db.tableDef(tabelle);
    QStringList fehlend;
    for (const QString &f : felder) {
        if (def.fieldIndex(f) < 0)
            fehlend << f;
    }
    if (fehlend.isEmpty())
        return {};
    return fehlend.size() == 1 ? u"Feld "_s + fehlend.first() + u" fehlt"_s
                               : u"Felder "_s + fehlend.join(u", "_s) + u" fehlen"_s;
}

// An older database may lack a table or a field that a later release added: such an area is neither
// listed nor purged, so that the purge deletes exactly what the listing showed.
QString fehltBereich(Database &db, const Bereich &b)
{
    return fehlt(db, b.tabelle, QStringList{u"DelMark"_s} + b.felder);
}

} // namespace

QVector<ReoEintrag> markierteDatensaetze(Database &db, const std::function<void()> &yield)
{
    QVector<ReoEintrag> liste;
    for (const Bereich &b : bereiche()) {
        if (!fehltBereich(db, b).isEmpty())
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

QVector<ReoEintrag> uebersprungeneBereiche(Database &db)
{
    QVector<ReoEintrag> liste;
    for (const Bereich &b : bereiche()) {
        const QString was = fehltBereich(db, b);
        if (!was.isEmpty())
            liste.append({b.name, u"übersprungen: "_s + b.tabelle + u", "_s + was});
    }
    if (!liste.isEmpty())
        liste.append({u"Hinweis"_s, u"Der Datenbankgenerator passt die Datenbank an."_s});
    return liste;
}

void loescheMarkierte(Database &db)
{
    Transaction tx(db);
    for (const Bereich &b : bereiche()) {
        if (fehltBereich(db, b).isEmpty())
            db.execute(u"DELETE FROM "_s + b.tabelle + u" WHERE DelMark = True"_s);
        for (const Aufraeumen &a : b.aufraeumen) {
            if (fehlt(db, b.tabelle, a.felder).isEmpty())
                db.execute(a.anweisung);
        }
    }
    // A locomotive without a designation would drop out of every text comparison; it gets the empty text.
    if (fehlt(db, u"Lokomotiven"_s, {u"Bezeichnung"_s}).isEmpty())
        db.execute(u"UPDATE Lokomotiven SET Bezeichnung = ? WHERE Bezeichnung IS NULL"_s, {QString()});
    // The locomotive column layout always offers the decoder field.
    if (fehlt(db, u"Feldnamen"_s, {u"Name"_s, u"Titel"_s, u"Breite"_s, u"X"_s}).isEmpty()
        && db.scalar(u"SELECT COUNT(*) FROM Feldnamen WHERE Name = ?"_s, {u"Decoder"_s}).toInt() == 0)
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
        if (!QFileInfo(datei).isFile())
            throw AppError(ErrorNumber::FileNotFound, u"Datei nicht gefunden"_s);
        // The purge works on a copy and the database is replaced by the purged and compacted file in one
        // step, so a failure, a crash of the program or of the system, or a loss of power leaves it
        // either as it was or reorganised. The safety copy holds the database as it was, marked records
        // included, and is on the disk before the database is replaced.
        Database::compact(datei, joinPath(ordner, kKompaktKopie),
                          {.change = loescheMarkierte, .keepOriginalAs = joinPath(ordner, kSicherheitskopie)});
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
