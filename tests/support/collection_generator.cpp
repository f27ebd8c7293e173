/*
 * Appends a synthetic model-railway collection to the database in one transaction, sized by
 * CollectionSize. Each table is filled by a recursive SQL counter running 1..n (or 0..n-1), and
 * every column is derived from that number, so a given size always yields the same content. The
 * highest rowids present before the run are read first. housekeeping then spreads makers, eras and
 * other values over only the rows after them and resets their deletion marks, so earlier rows keep
 * theirs. Decoder makers, types and CV master rows, prototypes and the list tables follow, each
 * skipped when its count is zero.
 */
#include "support/collection_generator.h"

#include "platform/database.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// spread picks from these lists. Their sizes (30, 12, 6, 16, 20, 12) are each coprime to the
// stride used with them, so every value turns up.
const QStringList kMakers{
    u"Märklin"_s, u"Roco"_s, u"Trix"_s, u"Piko"_s, u"Fleischmann"_s, u"Brawa"_s, u"Liliput"_s, u"Rivarossi"_s,
    u"Lima"_s, u"Gützold"_s, u"Hornby"_s, u"Jouef"_s, u"Electrotren"_s, u"Mehano"_s, u"Bachmann"_s, u"Kato"_s,
    u"Tillig"_s, u"ACME"_s, u"ESU"_s, u"Hobbytrain"_s, u"Arnold"_s, u"Minitrix"_s, u"Sachsenmodelle"_s, u"Kiss"_s,
    u"Lenz"_s, u"Sommerfeldt"_s, u"Busch"_s, u"Faller"_s, u"L'Art Ferroviaire"_s, u"Hag"_s};
const QStringList kEras{u"I"_s,  u"II"_s,  u"III"_s, u"IIIa"_s, u"IIIb"_s, u"IV"_s,
                        u"IVa"_s, u"IVb"_s, u"V"_s,   u"Va"_s,   u"VI"_s,   u"VII"_s};
const QStringList kDrives{u"Dampf"_s, u"Elektro"_s, u"Diesel"_s, u"Akku"_s, u"Dampf (Tender)"_s, u"Triebwagen"_s};
const QStringList kCategories{
    u"Güterwagen"_s, u"Personenwagen"_s, u"Kesselwagen"_s, u"Kühlwagen"_s, u"Schüttgutwagen"_s, u"Rungenwagen"_s,
    u"Containertragwagen"_s, u"Gepäckwagen"_s, u"Postwagen"_s, u"Speisewagen"_s, u"Schlafwagen"_s, u"Bahndienstwagen"_s,
    u"Autotransportwagen"_s, u"Selbstentladewagen"_s, u"Niederbordwagen"_s, u"Steuerwagen"_s};
const QStringList kAdministrations{
    u"DB"_s,  u"DR"_s,  u"DRG"_s, u"DB AG"_s, u"SBB"_s, u"ÖBB"_s,  u"SNCF"_s, u"NS"_s,  u"DSB"_s, u"SJ"_s,
    u"FS"_s,  u"CSD"_s, u"PKP"_s, u"MAV"_s,   u"NMBS"_s, u"RENFE"_s, u"BLS"_s, u"KPEV"_s, u"K.Bay.Sts.B."_s,
    u"Privatbahn"_s};
const QStringList kAccessoryCategories{u"Gleise"_s,    u"Weichen"_s,    u"Signale"_s,   u"Gebäude"_s,
                                       u"Figuren"_s,   u"Fahrzeuge"_s,  u"Beleuchtung"_s, u"Trafos"_s,
                                       u"Zentralen"_s, u"Decoder"_s,    u"Oberleitung"_s, u"Landschaft"_s};

// Gives `column` of the rows after `fromRowid` one of `values`, by a stride over the row number so that
// neighbouring columns do not repeat in step.
void spread(Database &db, const QString &table, const QString &column, const QStringList &values, int stride,
            qint64 fromRowid)
{
    // One VALUES row per list entry, keyed by its position, with the text bound as a parameter;
    // the rowid threshold is bound last.
    QStringList rows;
    QVariantList params;
    for (int k = 0; k < values.size(); ++k) {
        rows << u"(%1, ?)"_s.arg(k);
        params << values[k];
    }
    params << fromRowid;
    // Table and column names are spliced into the SQL text, so they must be plain identifiers.
    // With the twelve eras and stride 5, rowid 3 gets index 15 % 12 = 3, "IIIa", and rowid 4 gets
    // 20 % 12 = 8, "V".
    db.execute(u"WITH m(k, v) AS (VALUES "_s + rows.join(u", "_s) + u") UPDATE "_s + table + u" SET "_s + column
                   + u" = (SELECT v FROM m WHERE k = ("_s + table + u".rowid * %1) % %2) WHERE rowid > ?"_s
                                                         .arg(stride)
                                                         .arg(values.size()),
               params);
}

qint64 lastRowid(Database &db, const QString &table)
{
    // COALESCE gives 0 for an empty table, so every row counts as new.
    return db.scalar(u"SELECT COALESCE(MAX(rowid), 0) FROM "_s + table).toLongLong();
}

// Every 50th row of the rows after `fromRowid` is marked for deletion, the others not.
void markEveryFiftieth(Database &db, const QString &table, qint64 fromRowid)
{
    // Goes by rowid, not by an insert's counter. In a batch appended after rowid 120 the marked
    // rows are 150, 200 and so on, replacing the marks the locomotive insert set by its counter.
    db.execute(u"UPDATE "_s + table + u" SET DelMark = CASE WHEN rowid % 50 = 0 THEN -1 ELSE 0 END WHERE rowid > ?"_s,
               {fromRowid});
}

void housekeeping(Database &db, const CollectionSize &size, qint64 lokFrom, qint64 wagenFrom, qint64 decoderFrom)
{
    spread(db, u"Lokomotiven"_s, u"Hersteller_Lok"_s, kMakers, 7, lokFrom);
    spread(db, u"Lokomotiven"_s, u"Epoche"_s, kEras, 5, lokFrom);
    spread(db, u"Lokomotiven"_s, u"Antrieb"_s, kDrives, 1, lokFrom);
    spread(db, u"Wagen"_s, u"Hersteller"_s, kMakers, 7, wagenFrom);
    spread(db, u"Wagen"_s, u"Epoche"_s, kEras, 5, wagenFrom);
    spread(db, u"Wagen"_s, u"Kategorie"_s, kCategories, 3, wagenFrom);
    spread(db, u"Wagen"_s, u"Bahnverwaltung"_s, kAdministrations, 11, wagenFrom);
    markEveryFiftieth(db, u"Lokomotiven"_s, lokFrom);
    markEveryFiftieth(db, u"Wagen"_s, wagenFrom);
    markEveryFiftieth(db, u"Decoder"_s, decoderFrom);

    // Accessories, spare parts and repairs: one for every tenth locomotive.
    const int others = std::max(1, size.locomotives / 10);
    // For 25 locomotives two of each are made; for 5 still one.
    const qint64 zubehoerFrom = lastRowid(db, u"Zubehoer"_s);
    // The recursion yields i = 1 before it tests the bound, so a count of 0 would still insert one
    // row; others is at least 1, and the other inserts test for a positive count first. Price is
    // (i % 90) + 0.5 times Stueck 1 + i % 4: i = 3 gives 3.5 × 4 = 14.
    db.execute(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
        INSERT INTO Zubehoer (Gegenstand, Stueck, BestellNr, Preis, Gesamtpreis)
        SELECT 'Zubehör ' || i, 1 + i % 4, printf('%05d', i), (i % 90) + 0.5, ((i % 90) + 0.5) * (1 + i % 4) FROM n)"_s,
               {others});
    spread(db, u"Zubehoer"_s, u"Kategorie"_s, kAccessoryCategories, 5, zubehoerFrom);
    spread(db, u"Zubehoer"_s, u"Hersteller"_s, kMakers, 7, zubehoerFrom);
    markEveryFiftieth(db, u"Zubehoer"_s, zubehoerFrom);
    const qint64 partsFrom = lastRowid(db, u"Ersatzteile"_s);
    db.execute(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
        INSERT INTO Ersatzteile (Hersteller, Bezeichnung, BestNr) SELECT 'Märklin', 'Ersatzteil ' || i, printf('E%05d', i) FROM n)"_s,
               {others});
    markEveryFiftieth(db, u"Ersatzteile"_s, partsFrom);
    const qint64 repairFrom = lastRowid(db, u"Reparaturen"_s);
    // Repair IDs run 11, 21, 31 and so on.
    db.execute(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
        INSERT INTO Reparaturen (ID, Fehlerbeschreibung, Aktion) SELECT 1 + i * 10, 'Fehler ' || i, 'repariert' FROM n)"_s,
               {others});
    markEveryFiftieth(db, u"Reparaturen"_s, repairFrom);
}

void decoderSide(Database &db, const CollectionSize &size, qint64 wagenFrom)
{
    // Makers get IDs 1..n, numbered with two digits in their names and web addresses.
    if (size.decoderMakers > 0)
        db.execute(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
        INSERT INTO Hersteller_Decoder (ID, Name, Internetseite, DelMark)
        SELECT i, printf('Decoderhersteller %02d', i), printf('www.hersteller%02d.de', i), 0 FROM n)"_s,
                   {size.decoderMakers});
    // Each type's ID cycles through the maker IDs: with 3 makers, i = 1, 2, 3 give 2, 3, 1. MAX(?,
    // 1) keeps the modulus at least 1 when no makers are asked for.
    if (size.decoderTypes > 0)
        db.execute(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
        INSERT INTO Typ_Decoder (ID, DecID, Name, Imax, Protokoll, F, Fn, DelMark)
        SELECT 1 + i % MAX(?, 1), i, 'Typ ' || i, '1,1 A', CASE i % 3 WHEN 0 THEN 'MM' ELSE 'DCC' END, 0, 8 + i % 9, 0 FROM n)"_s,
                   {size.decoderTypes, size.decoderMakers});
    // The counter runs 0 to types × rows − 1; the integer quotient gives the type and the
    // remainder the CV. With 4 rows per type, i = 5 gives ID 2, CV 2.
    if (size.decoderTypes > 0 && size.masterRowsPerType > 0)
        db.execute(uR"(WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1)
        INSERT INTO CV_Stammdaten (ID, CV, Beschreibung, Wertebereich, Werkseinstellung, Bemerkung, DelMark)
        SELECT 1 + i / ?, 1 + i % ?, 'CV ' || (1 + i % ?), '0-255', '3', NULL, 0 FROM n)"_s,
                   {size.decoderTypes * size.masterRowsPerType, size.masterRowsPerType, size.masterRowsPerType,
                    size.masterRowsPerType});
    // The first wagonDecoders new wagons get Decoder numbers continuing after the locomotives',
    // which their insert sets to its counter: with 100 locomotives and wagenFrom 0, rowid 1 gets
    // "101".
    if (size.wagonDecoders > 0)
        db.execute(u"UPDATE Wagen SET Decoder = CAST(? + rowid - ? AS TEXT) WHERE rowid > ? AND rowid <= ?"_s,
                   {size.locomotives, wagenFrom, wagenFrom, wagenFrom + size.wagonDecoders});
}

void prototypes(Database &db, int count)
{
    // Kind 6 is a multiple unit: an electric card shown on the multiple-unit panel.
    db.execute(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
        INSERT INTO Vorbilder (Typ, Hersteller, Bauzeit, Anzahl, Nummerierung, Traktion, Achsfolge, Anfahrzugkraft,
            Leistung, Dienstgewicht, Geschwindigkeit, LueP, Abbildung, Ausserdienst, DmTreibrad, DmLaufradVorn,
            DmLaufradHinten, Zylinder, DmZylinder, Kolbenhub, Kesselueberdruck, Rostflaeche, Ueberhitzerflaeche,
            Wasservorrat, Verdampfung, Antrieb, Steuerung, Fahrmotoren, Motorbauart, Leistungsuebertragung, Reichweite,
            Kapazitaet, Klasse, SitzplaetzeKL1, SitzplaetzeKL2, SitzplaetzeKL3, SitzplaetzeKL4, Aufbauten, Triebkoepfe,
            Mittelwagen, SitzplaetzeTzKL1, SitzplaetzeTzKL2, Drehgestellbauart, Sitzplaetze, TriebzugAnzeigen, DelMark)
        SELECT 'BR ' || i, 'Henschel', '19' || (20 + i % 70), 10 + i, i || ' 001 - ' || i || ' 099',
            CASE i % 7 WHEN 0 THEN 'Dampf' WHEN 1 THEN 'Elektro' WHEN 2 THEN 'Diesel' WHEN 3 THEN 'Akku'
                WHEN 4 THEN 'Personenwagen' WHEN 5 THEN 'Güterwagen' ELSE 'Elektro' END,
            'Bo''Bo''', 245.5, 3700, 84, 120, 16490, 'br' || i || '.jpg', '19' || (80 + i % 20), 1250, 850, 1000, 2, 520,
            660, 16, 3.9, 62.5, 21.5, 166.8, 'Tatzlager', 'Nockenschaltwerk', 4, 'Eigenbau-Motor', 'hydraulisch', 300, 450,
            '1./2.', 36, 48, 0, 0, 'Kesselaufbau', 2, 4, 60, 220, 'Jakobs-Drehgestell', '280',
            CASE i % 7 WHEN 6 THEN -1 ELSE 0 END, 0 FROM n)"_s,
               {count});
}

void listRows(Database &db, int count)
{
    // A shared counter prefix; each statement binds its own count to it.
    const QString rows = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "_s;
    // Trains cycle by 1 + i % 3, so i = 1 belongs to 'Zug 2'.
    db.execute(rows + uR"(INSERT INTO Zugzusammenstellungen (Zug, Position, Name, BestellNr, digAdr, LueP)
        SELECT 'Zug ' || (1 + i % 3), i, printf('%05d', i), 'Wagen ' || i, CAST(256 + i AS TEXT), CAST(100 + i AS TEXT) FROM n)"_s,
               {count});
    // Days stop at 28, so every month gives a valid date: i = 13 gives 2024-02-14.
    db.execute(rows + uR"(INSERT INTO Bestellungen (Bezeichnung, Bestellnummer, Preis, Bestelldatum, Lieferabsicht, Liefertermin)
        SELECT 'Bestellung ' || i, printf('B%05d', i), 100 + i + 0.5, printf('2024-%02d-%02d', 1 + i % 12, 1 + i % 28),
            'Herbst', printf('2025-%02d-%02d', 1 + i % 12, 1 + i % 28) FROM n)"_s,
               {count});
    // Verkäufer is quoted as an identifier; Bild alternates between -1 for even and 0 for odd
    // counters.
    db.execute(rows + uR"(INSERT INTO Waggons_G10 (Bezeichnung, Preis, "Verkäufer", Emailadresse, ueberwiesen, erhalten,
            Ebayname, Bild, Bemerkungen)
        SELECT 'G10 ' || i, 20 + i, 'Verkäufer ' || i, 'v' || i || '@example.org', printf('2023-%02d-01', 1 + i % 12),
            printf('2023-%02d-15', 1 + i % 12), 'ebay' || i, CASE i % 2 WHEN 0 THEN -1 ELSE 0 END, 'Bemerkung ' || i FROM n)"_s,
               {count});
    // The table name serves both as identifier and inside a string literal, giving rows such as
    // 'Waggons_Insider 1'.
    for (const QString &table : {u"Waggons_Insider"_s, u"Waggons_mMagazin"_s})
        db.execute(rows + u"INSERT INTO "_s + table + u" (Jahr, Bezeichnung, Preis) SELECT 1995 + i, '"_s + table
                       + u" ' || i, 30 + i FROM n"_s,
                   {count});
    db.execute(rows + uR"(INSERT INTO Sonderwagen (Bezeichnung, Preis, Jahr, Bemerkung)
        SELECT 'Sonderwagen ' || i, 40 + i, 2000 + i, 'Bemerkung ' || i FROM n)"_s,
               {count});
    db.execute(rows + uR"(INSERT INTO "Waggons_Wünsche" (Bezeichnung, Preis) SELECT 'Wunsch ' || i, 50 + i FROM n)"_s, {count});
    db.execute(rows + uR"(INSERT INTO Informationen (Thema, Datei, Text, DelMark)
        SELECT 'Thema ' || i, 'thema' || i || '.pdf', '<p>Text ' || i || '</p>', 0 FROM n)"_s,
               {count});
    db.execute(rows + uR"(INSERT INTO Protokolle (ID, Name, DelMark)
        SELECT i, CASE i % 2 WHEN 0 THEN 'DCC 28' ELSE 'MM 14' END, 0 FROM n)"_s,
               {count});
    // i = 7 gives DecID 2 and Nr 'F2'.
    db.execute(rows + uR"(INSERT INTO Funktionen (DecID, DecTypID, Nr, Beschreibung, DelMark)
        SELECT 1 + i % 3, 1, 'F' || (i / 3), 'Funktion ' || i, 0 FROM n)"_s,
               {count});
}

} // namespace

void generateCollection(Database &db, const CollectionSize &size)
{
    Transaction tx(db);
    // Read before any insert, so housekeeping and decoderSide touch only the rows this run adds.
    const qint64 lokFrom = lastRowid(db, u"Lokomotiven"_s);
    const qint64 wagenFrom = lastRowid(db, u"Wagen"_s);
    // In the locomotive insert below, i = 30 gives purchase date 03.07.2010 (day 1 + 30 % 28,
    // month 1 + 30 % 12, year 1980 + 30 % 40) and Decoder "30".
    const qint64 decoderFrom = lastRowid(db, u"Decoder"_s);
    // Every 50th locomotive is marked for deletion; about one in seven is a "Rheingold" to search for.
    if (size.locomotives > 0)
        db.execute(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
        INSERT INTO Lokomotiven (lfdNr, Baureihe, Bezeichnung, Loknummer, Antrieb, Epoche, Hersteller_Lok, BestellNr,
            Kaufdatum, Preis, Anmerkung, Spurweite, Achsfolge, digAdr, Decoder, Status, F0, F1, F2, DelMark)
        SELECT i, 'BR ' || (i % 250), 'Lok ' || i || CASE i % 7 WHEN 0 THEN ' Rheingold' ELSE ' Güterzug' END,
            printf('%03d %03d', i % 1000, i % 977), CASE i % 3 WHEN 0 THEN 'Dampf' WHEN 1 THEN 'Elektro' ELSE 'Diesel' END,
            'III', CASE i % 4 WHEN 0 THEN 'Märklin' WHEN 1 THEN 'Roco' WHEN 2 THEN 'Trix' ELSE 'Piko' END,
            printf('%05d', i), printf('%02d.%02d.%04d', 1 + i % 28, 1 + i % 12, 1980 + i % 40), (i % 500) + 0.95,
            'Anmerkung zur Lok ' || i, 'H0', CASE i % 5 WHEN 0 THEN 'Bo''Bo''' WHEN 1 THEN 'Co''Co''' WHEN 2 THEN '1''D1'''
            WHEN 3 THEN 'C' ELSE '2''C1''' END, CAST(i % 255 AS TEXT), CAST(i AS TEXT), 'vorhanden', 'Licht', 'Rauch',
            'Pfeife', CASE WHEN i % 50 = 0 THEN -1 ELSE 0 END FROM n)"_s,
               {size.locomotives});
    // Every fourth wagon has no digital address; the others get 256 + i % 9000, so i = 5 gives
    // "261".
    if (size.wagons > 0)
        db.execute(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
        INSERT INTO Wagen (lfdNr, Stueck, Gattung, WagenNr, Kategorie, Unterkategorie, Epoche, Hersteller, BestellNr,
            Bahnverwaltung, Preis, Status, digAdr, DelMark)
        SELECT i, 1 + i % 3, 'Gr', printf('%06d', i), 'Güterwagen', 'Gedeckter Güterwagen', 'III', 'Märklin',
            printf('%05d', i), 'DB', (i % 80) + 0.5, 'vorhanden',
            CASE WHEN i % 4 = 0 THEN NULL ELSE CAST(256 + i % 9000 AS TEXT) END, 0 FROM n)"_s,
               {size.wagons});
    // Groups of 25 CVs per decoder ID: i = 26 gives ID 2, CV 2 and 'CV 2 Anfahrverzögerung'.
    if (size.cvRows > 0)
        db.execute(uR"(WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1)
        INSERT INTO Decoder (ID, CV, Beschreibung, Wertebereich, Werkseinstellung, Bemerkung, aktuell, DecID, DelMark)
        SELECT 1 + i / 25, 1 + i % 25, 'CV ' || (1 + i % 25) || CASE i % 5 WHEN 0 THEN ' Adresse' WHEN 1 THEN ' Anfahrverzögerung'
            WHEN 2 THEN ' Bremsverzögerung' WHEN 3 THEN ' Höchstgeschwindigkeit' ELSE ' Konfiguration' END,
            '0-255', '3', NULL, CAST(i % 256 AS TEXT), 1 + i % 40, 0 FROM n)"_s,
               {size.cvRows});
    // Runs after the main inserts because its updates rework the rows just added.
    if (size.housekeeping)
        housekeeping(db, size, lokFrom, wagenFrom, decoderFrom);
    // Called in every case; each of its steps checks its own count.
    decoderSide(db, size, wagenFrom);
    if (size.prototypes > 0)
        prototypes(db, size.prototypes);
    if (size.listRows > 0)
        listRows(db, size.listRows);
    tx.commit();
}
