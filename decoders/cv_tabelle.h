#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

class Database;

// The rules of the CV table of one decoder that need no window: which decoder the hand-over names, the
// seed rows of a decoder without rows, the protocol row and the height of the grid.
namespace CvTable {

// The decoder number handed over in slot 1: a whole number, given as a number or as its digits. Anything
// else cannot name a decoder (error 13).
qint64 decoderNumber(const QVariant &slot1);

// The type key for the seed rows: slot 2 only when it is a whole number that names an existing decoder
// type. An earlier hand-over may have left "frei", "neu" or some text there; the rows then get no type.
QVariant seedTypKey(Database &db, const QVariant &slot2);

// Rows of the decoder in `Decoder`, marked ones included.
int cvRowCount(Database &db, qint64 decoder);

// The decoder's protocol text, empty when it has no `Protokolle` row.
QString protokoll(Database &db, qint64 decoder);
// Writes the protocol text unchanged into the decoder's first `Protokolle` row, adding one when it
// has none.
void storeProtocol(Database &db, qint64 decoder, const QString &name);

// The names offered for the protocol, in table order, marked ones included.
QStringList protocolNames(Database &db);

// The grid grows with the rows up to this height and scrolls from then on, so that it never covers the
// remark box and the protocol below it.
inline constexpr int kMaxGridHeight = 7080;
// 270 twips per row plus the caption and the two heading lines.
int gridHeight(int rows);

} // namespace CvTable
