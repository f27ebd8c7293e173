/*
 * Creates an individual decoder from a decoder type and sets or clears the deletion mark of one,
 * each inside a Transaction that is committed only after every statement has run. createDecoder
 * takes the next decoder number, copies the type's CV master rows into Decoder under that number,
 * and then, only when the Typ_Decoder row exists, writes one Protokolle row and one Funktionen row
 * for each function number from F to Fn. markDecoder writes the same mark value into the Decoder,
 * Protokolle and Funktionen rows of one decoder number.
 */
#include "decoders/decoder_creation.h"

#include "platform/database.h"
#include "platform/numbering.h"

using namespace Qt::StringLiterals;

namespace {

// F and Fn are 16-bit numbers; anything else (Null, a text) gives no bound.
std::optional<int> functionBound(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const int n = value.toInt(&ok);
    // A text that does not convert, or a number outside the signed 16-bit range, gives no bound,
    // so no Funktionen rows are written.
    if (!ok || n < -32768 || n > 32767)
        return std::nullopt;
    return n;
}

} // namespace

bool typeHasMasterRows(Database &db, qint32 typeKey)
{
    // Counts the master rows that carry the type key; any count above zero means rows exist.
    return db.scalar(u"SELECT COUNT(ID) FROM CV_Stammdaten WHERE ID = ?"_s, {typeKey}).toInt() > 0;
}

CreatedDecoder createDecoder(Database &db, qint32 typeKey)
{
    Transaction tx(db);
    CreatedDecoder created;
    created.number = nextDecoderNumber(db);

    // By name, not by position: the new row's `aktuell` is the decoder's own and starts empty.
    db.execute(uR"(INSERT INTO Decoder (ID, CV, Beschreibung, Wertebereich, Werkseinstellung, Bemerkung, DecID, DelMark)
        SELECT ?, CV, Beschreibung, Wertebereich, Werkseinstellung, COALESCE(Bemerkung, '') || ' ', ?, 0
        FROM CV_Stammdaten WHERE ID = ? ORDER BY rowid)"_s,
               {created.number, typeKey, typeKey});

    const auto type = db.openRecordset(u"SELECT Protokoll, F, Fn FROM Typ_Decoder WHERE DecID = ?"_s, {typeKey});
    if (type->recordCount() > 0) {
        const QVariant protokoll = type->valueAt(0, 0);
        created.protocol = protokoll.isNull() ? u"unbekannt"_s : protokoll.toString();
        // The Protokolle row takes the decoder number as its ID, so each decoder has its own
        // protocol row.
        db.execute(u"INSERT INTO Protokolle (ID, Name, DelMark) VALUES (?, ?, 0)"_s, {created.number, *created.protocol});

        const std::optional<int> first = functionBound(type->valueAt(0, 1));
        const std::optional<int> last = functionBound(type->valueAt(0, 2));
        // Both bounds are needed. With F 0 and Fn 4 the loop writes five rows, F0 to F4; with F
        // above Fn it writes none.
        if (first && last) {
            for (int i = *first; i <= *last; ++i)
                db.execute(u"INSERT INTO Funktionen (DecID, DecTypID, Nr, Beschreibung, DelMark) VALUES (?, ?, ?, '', 0)"_s,
                           {created.number, typeKey, u"F%1"_s.arg(i)});
        }
    }
    tx.commit();
    return created;
}

void markDecoder(Database &db, qint32 number, bool marked)
{
    // -1 sets the mark and 0 clears it.
    const int mark = marked ? -1 : 0;
    Transaction tx(db);
    db.execute(u"UPDATE Decoder SET DelMark = ? WHERE ID = ?"_s, {mark, number});
    db.execute(u"UPDATE Protokolle SET DelMark = ? WHERE ID = ?"_s, {mark, number});
    db.execute(u"UPDATE Funktionen SET DelMark = ? WHERE DecID = ?"_s, {mark, number});
    tx.commit();
}
