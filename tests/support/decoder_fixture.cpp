/*
 * Builds the decoder fixture in one transaction. First it empties the eight decoder, locomotive
 * and wagon tables, then it inserts explicit IDs so that tests can name each row. Makers, types
 * and master rows describe the catalogue. Decoder, protocol and function rows describe single
 * decoders by number. Locomotive and wagon rows link to those numbers through a text field.
 */
#include "support/decoder_fixture.h"

#include "platform/database.h"

using namespace Qt::StringLiterals;

void fillDecoderFixture(Database &db)
{
    Transaction tx(db);
    // Because the tables are emptied first, the fixture does not depend on earlier rows, and the
    // explicit IDs cannot collide.
    for (const QString &table : {u"Hersteller_Decoder"_s, u"Typ_Decoder"_s, u"CV_Stammdaten"_s, u"Decoder"_s,
                                 u"Protokolle"_s, u"Funktionen"_s, u"Lokomotiven"_s, u"Wagen"_s})
        db.execute(u"DELETE FROM "_s + table);

    // The doubled quote stores O'Neil, and -1 marks that maker for deletion.
    db.execute(u"INSERT INTO Hersteller_Decoder (ID, Name, DelMark) VALUES (1, 'ESU', 0), (2, 'Lenz', 0), "
               "(3, 'O''Neil', -1)"_s);
    // In this table ID is the maker and DecID the type. Type 14 names maker 99, which does not
    // exist, and Silver's protocol is an empty text while LokSound's is Null.
    db.execute(u"INSERT INTO Typ_Decoder (ID, DecID, Name, Protokoll, F, Fn, DelMark) VALUES "
               "(1, 10, 'LokPilot', 'DCC', 0, 16, 0), (1, 11, 'LokSound', NULL, 1, 8, 0), "
               "(2, 12, 'Silver', '', NULL, 4, 0), (2, 13, 'Gold', 'MM', 5, 2, 0), "
               "(99, 14, 'Waise', 'DCC', 0, 4, 0), (3, 15, 'Ohne Stamm', 'DCC', 0, 4, 0)"_s);
    // Type 10's master rows are stored out of CV order, with and without remarks.
    db.execute(uR"(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12)
        INSERT INTO CV_Stammdaten (ID, CV, Beschreibung, Wertebereich, Werkseinstellung, Bemerkung, DelMark)
        SELECT 10, 13 - i, 'CV ' || (13 - i), '0-255', CAST(i AS TEXT), CASE WHEN i % 2 = 0 THEN 'Hinweis ' || i END, 0
        FROM n)"_s);
    // Types 11, 13 and 14 get one master row and 12 gets two. Type 15 gets none.
    db.execute(u"INSERT INTO CV_Stammdaten (ID, CV, Beschreibung, Bemerkung) VALUES (11, 1, 'Adresse', NULL), "
               "(12, 1, 'Adresse', 'a'), (12, 2, 'Vmin', NULL), (13, 1, 'Adresse', NULL), (14, 1, 'Adresse', NULL)"_s);

    // ID is the decoder number and DecID its type. Decoder 5's rows are out of CV order and its CV
    // 2 row is marked. The last row has no number at all.
    db.execute(u"INSERT INTO Decoder (ID, CV, Beschreibung, aktuell, DecID, DelMark, Bemerkung) VALUES "
               "(2, 1, 'Adresse', '2', 10, 0, NULL), (2, 2, 'Vmin', '1', 10, 0, NULL), "
               "(5, 3, 'Vmax', '200', 10, 0, 'drei'), (5, 1, 'Adresse', '5', 10, 0, 'eins'), "
               "(5, 2, 'Vmin', '3', 10, -1, 'zwei'), "
               "(7, 1, 'Adresse', '7', 11, 0, NULL), "
               "(8, 1, 'Adresse', '8', 12, -1, NULL), (8, 2, 'Vmin', '1', 12, 0, NULL), "
               "(9, 1, 'Adresse', '9', 13, 0, NULL), (10, 1, 'Adresse', '10', 10, 0, NULL), "
               "(12, 1, 'Adresse', '12', 11, 0, NULL), (NULL, 1, 'ohne Nummer', NULL, 10, 0, NULL)"_s);
    db.execute(u"INSERT INTO Protokolle (ID, Name, DelMark) VALUES (5, 'DCC', 0), (7, 'unbekannt', 0), "
               "(9, 'MM', 0)"_s);
    db.execute(u"INSERT INTO Funktionen (DecID, DecTypID, Nr, Beschreibung, DelMark) VALUES "
               "(5, 10, 'F0', 'Licht', 0), (5, 10, 'F1', 'Sound', 0), (9, 13, 'F0', 'Licht', 0)"_s);

    // The links are text, so "05" and " 5" are different values from "5". Nothing in Decoder has
    // the number 42, and locomotives 6 and 7 have Null and "" as their links.
    db.execute(u"INSERT INTO Lokomotiven (ID, lfdNr, Baureihe, Bezeichnung, Decoder, DelMark) VALUES "
               "(1, 1, 'BR 01', 'Schnellzuglok', '10', 0), (2, 2, 'BR 03', 'Zweite mit 10', '10', 0), "
               "(3, 3, 'BR 44', 'Güterzuglok', '9', 0), (4, 4, 'BR 50', 'Null fünf', '05', 0), "
               "(5, 5, 'BR 52', 'Blank fünf', ' 5', 0), (6, 6, 'BR 56', 'Ohne Decoder', NULL, 0), "
               "(7, 7, 'BR 57', 'Leerer Decoder', '', 0), (8, 8, 'BR 78', 'Ohne Zeilen', '42', 0)"_s);
    db.execute(u"INSERT INTO Wagen (ID, lfdNr, Gattung, Kategorie, Decoder, DelMark) VALUES "
               "(1, 1, 'Eaos', 'Güterwagen', '12', 0), (2, 2, 'Rmms', 'Rungenwagen', '2', 0), "
               "(3, 3, 'Gbs', 'Güterwagen', NULL, 0)"_s);
    // Every delete and insert above becomes visible together at this commit.
    tx.commit();
}
