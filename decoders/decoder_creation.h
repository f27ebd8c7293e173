#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

class Database;

// Making an individual decoder from a type and retiring a free one, free of widgets. Each runs in one
// transaction: a failure part-way leaves the tables as they were.

// Whether the type has CV master rows; a decoder is made only from a type that has.
bool typeHasMasterRows(Database &db, qint32 typeKey);

struct CreatedDecoder
{
    qint32 number = 0;
    // The protocol text written to Protokolle ("unbekannt" for a type without one); none when the
    // type row is missing and so no Protokolle row was written.
    std::optional<QString> protocol;
};

// Makes a new decoder from type `typeKey`: the next decoder number, one CV row per master row in the
// master table's stored order (CV, Beschreibung, Wertebereich, Werkseinstellung and the remark with one
// blank appended; `aktuell` starts empty), one Protokolle row and one Funktionen row "F<i>" for each i
// from the type's F to Fn. The caller has checked typeHasMasterRows.
CreatedDecoder createDecoder(Database &db, qint32 typeKey);

// Sets or clears the deletion mark on every Decoder, Protokolle and Funktionen row of decoder `number`.
void markDecoder(Database &db, qint32 number, bool marked);
