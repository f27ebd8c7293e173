#pragma once

class Database;
#include <QString>

// The running numbers the application hands out, computed in one place.

// Next `lfdNr` of `Lokomotiven` or `Wagen` (any table with that field): the highest plus 1, or 1 when
// the table holds no number. Error 3265 for a table without `lfdNr`.
qint32 nextLfdNr(Database &db, const QString &table);

// Next decoder number: one above the highest number in use anywhere (`Decoder.ID`, `Protokolle.ID`,
// `Funktionen.DecID` and the numeric value of the `Decoder` fields of `Lokomotiven` and `Wagen`), so a
// number whose decoder rows were purged is not handed out again while anything still refers to it.
qint32 nextDecoderNumber(Database &db);
