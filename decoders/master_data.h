#pragma once

#include <QString>
#include <QtGlobal>

class Database;
class Recordset;

// The rules of the decoder master data that need no window: the first and last function number of a
// type, the size of a new CV master table, the delete marks that run down from a maker to its types
// and their CV master rows, and where a type's documents lie.
namespace masterdata {

// What a change of a type's F or Fn cell may do.
enum class FunctionRangeCheck {
    Accept,
    // Fn below F: refused, the cell keeps what the user typed.
    FnBelowF,
    // Decoders were made from the type with its present range: refused, the old value comes back.
    DecodersExist,
    // A value that no 16-bit field holds: refused as an invalid entry, the typed text kept.
    OutOfRange,
};

// `fText` and `fnText` are the texts of the row's F and Fn cells (the edited one with its new text);
// `decoders` the number of decoders made from the type. A cell that holds no number (an empty one
// included) lets the change through.
FunctionRangeCheck checkFunctionRange(const QString &fText, const QString &fnText, int decoders);

// The number of distinct decoders made from the type `typeKey` (its rows in `Funktionen`).
int decodersOfType(Database &db, qint64 typeKey);

inline const QString kInvalidInput = QStringLiteral("ungültige Eingabe        ");
QString decodersExistText(int decoders);
QString functionsTitle(const QString &typeName);

// The answer to the question for the size of a new CV master table: a whole number of rows, or nothing
// to do (Cancel, an empty answer, 0), or refused (anything else, also a number beyond the last CV).
struct CvTableSize
{
    int rows = 0;
    bool refused = false;
};
inline constexpr int kLastCv = 1024;
CvTableSize cvTableSize(const QString &answer);

// Sets DelMark of every CV master row of a type, of every type of a maker and their CV master rows.
// Record sets showing these rows are updated in place (without moving their current record), so
// their grids show the marks at once. Both run in one transaction: a failure leaves every mark as it was.
void markType(Database &db, qint64 typeKey, bool mark, Recordset *shownTypes, Recordset *shownCvs);
void markMaker(Database &db, qint64 makerId, bool mark, Recordset *shownMakers, Recordset *shownTypes,
               Recordset *shownCvs);

// The path of a type's document: the stored name under the information folder, as stored; an empty
// name gives the folder itself.
QString documentPath(const QString &folder, const QString &storedName);

} // namespace masterdata
