#include "support/collection_generator.h"

#include "platform/database.h"

using namespace Qt::StringLiterals;

void generateCollection(Database &db, const CollectionSize &size)
{
    Transaction tx(db);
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
    if (size.wagons > 0)
        db.execute(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
        INSERT INTO Wagen (lfdNr, Stueck, Gattung, WagenNr, Kategorie, Unterkategorie, Epoche, Hersteller, BestellNr,
            Bahnverwaltung, Preis, Status, DelMark)
        SELECT i, 1 + i % 3, 'Gr', printf('%06d', i), 'Güterwagen', 'Gedeckter Güterwagen', 'III', 'Märklin',
            printf('%05d', i), 'DB', (i % 80) + 0.5, 'vorhanden', 0 FROM n)"_s,
               {size.wagons});
    if (size.cvRows > 0)
        db.execute(uR"(WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1)
        INSERT INTO Decoder (ID, CV, Beschreibung, Wertebereich, Werkseinstellung, Bemerkung, aktuell, DecID, DelMark)
        SELECT 1 + i / 25, 1 + i % 25, 'CV ' || (1 + i % 25) || CASE i % 5 WHEN 0 THEN ' Adresse' WHEN 1 THEN ' Anfahrverzögerung'
            WHEN 2 THEN ' Bremsverzögerung' WHEN 3 THEN ' Höchstgeschwindigkeit' ELSE ' Konfiguration' END,
            '0-255', '3', NULL, CAST(i % 256 AS TEXT), 1 + i % 40, 0 FROM n)"_s,
               {size.cvRows});
    tx.commit();
}
