/*
 * Implements the decoder master-data rules that need no window. checkFunctionRange and cvTableSize
 * turn typed text into a verdict, testing in a fixed order, and the text helpers build the
 * messages and titles that go with them. markType and markMaker write DelMark to the tables inside
 * one Transaction, then copy the same value into any record sets on screen.
 */
#include "decoders/master_data.h"

#include "platform/database.h"
#include "platform/files.h"
#include "platform/numeric.h"

#include <QSet>
#include <limits>

using namespace Qt::StringLiterals;

namespace masterdata {

namespace {

// The two values written to DelMark, for a set mark and for a cleared one. The tables and the
// shown rows get the same value.
constexpr int kYes = -1;
constexpr int kNo = 0;

// The rows of a shown record set whose `field` is one of `keys` get DelMark, without moving its current
// record; writing the same value the statement wrote keeps the set's rows as the table now holds them.
void markShownRows(Recordset *shown, const QString &field, const QSet<qint64> &keys, bool mark)
{
    // Callers may pass nullptr, or a set that is closed, when no grid shows that table; nothing is
    // written then.
    if (!shown || !shown->isOpen())
        return;
    const int keyField = shown->fieldIndex(field);
    const int markField = shown->fieldIndex(u"DelMark"_s);
    // A set that lacks either field is left alone rather than written at a wrong column.
    if (keyField < 0 || markField < 0)
        return;
    // The rows are walked by index through valueAt and setValueAt, so the set's current record
    // never moves.
    for (int row = 0; row < shown->recordCount(); ++row) {
        const QVariant key = shown->valueAt(row, keyField);
        // Keys are compared as 64-bit integers; a row with a null key is never marked.
        if (!key.isNull() && keys.contains(key.toLongLong()))
            shown->setValueAt(row, markField, mark ? kYes : kNo);
    }
}

} // namespace

// The checks run in order and the first that fails decides. For F "3" and Fn "2", the result is
// FnBelowF. For F "3" and Fn "8" with 2 decoders, it is DecodersExist. For Fn "40000", it is
// OutOfRange, whatever the decoder count.
FunctionRangeCheck checkFunctionRange(const QString &fText, const QString &fnText, int decoders)
{
    const std::optional<double> fValue = numericValueStrict(fText);
    const std::optional<double> fnValue = numericValueStrict(fnText);
    if (!fValue || !fnValue)
        return FunctionRangeCheck::Accept;
    // The comparisons use the whole numbers taken from the texts, not the strictly parsed values
    // above.
    const double f = leadingWholeNumber(fText);
    const double fn = leadingWholeNumber(fnText);
    // These limits are the qint16 range, -32768 to 32767.
    constexpr double low = std::numeric_limits<qint16>::min();
    constexpr double high = std::numeric_limits<qint16>::max();
    if (f < low || f > high || fn < low || fn > high)
        return FunctionRangeCheck::OutOfRange;
    if (fn < f)
        return FunctionRangeCheck::FnBelowF;
    // Existing decoders are checked only after the range itself has passed.
    if (decoders >= 1)
        return FunctionRangeCheck::DecodersExist;
    return FunctionRangeCheck::Accept;
}

int decodersOfType(Database &db, qint64 typeKey)
{
    // DISTINCT makes a decoder with many function rows count once.
    const auto rows = db.openRecordset(u"SELECT DISTINCT DecID FROM Funktionen WHERE DecTypID = ?"_s, {typeKey});
    return rows->recordCount();
}

QString decodersExistText(int decoders)
{
    return u"Es existieren bereits "_s + QString::number(decoders)
           + u" Decoder mir der aktuellen Anzahl Funktionen.           \r\rnachträgliche Änderungen sind nicht möglich !"_s;
}

QString functionsTitle(const QString &typeName)
{
    return u" Funktionen des Decoders  <"_s + typeName + u'>';
}

// Worked cases: "0012" gives 12 rows; "000" and "" give {0, false}; "12a" and "-5" are refused;
// "1025" is refused because it exceeds kLastCv.
CvTableSize cvTableSize(const QString &answer)
{
    QString digits = answer.trimmed();
    // Any character that is not a digit refuses the answer, including a sign or an inner space.
    for (const QChar c : std::as_const(digits)) {
        if (c < u'0' || c > u'9')
            return {0, true};
    }
    // Leading zeros are stripped, so the length test below counts only significant digits.
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.isEmpty())
        return {}; // Cancel, an empty answer and 0 make nothing
    // Five or more significant digits are taken as kLastCv + 1 without calling toInt, so a long
    // digit string can never overflow.
    const int rows = digits.size() <= 4 ? digits.toInt() : kLastCv + 1;
    if (rows > kLastCv)
        return {0, true};
    return {rows, false};
}

void markType(Database &db, qint64 typeKey, bool mark, Recordset *shownTypes, Recordset *shownCvs)
{
    // The shown rows change only after both statements have run, so an exception from a statement
    // leaves the grids untouched.
    Transaction transaction(db);
    db.execute(u"UPDATE Typ_Decoder SET DelMark = ? WHERE DecID = ?"_s, {mark ? kYes : kNo, typeKey});
    db.execute(u"UPDATE CV_Stammdaten SET DelMark = ? WHERE ID = ?"_s, {mark ? kYes : kNo, typeKey});
    markShownRows(shownTypes, u"DecID"_s, {typeKey}, mark);
    markShownRows(shownCvs, u"ID"_s, {typeKey}, mark);
    transaction.commit();
}

void markMaker(Database &db, qint64 makerId, bool mark, Recordset *shownMakers, Recordset *shownTypes,
               Recordset *shownCvs)
{
    Transaction transaction(db);
    QSet<qint64> types;
    // The maker's type keys are gathered first; the QSet folds duplicates and drives both the CV
    // updates and the shown CV rows.
    const auto typeRows = db.openRecordset(u"SELECT DecID FROM Typ_Decoder WHERE ID = ?"_s, {makerId});
    for (typeRows->moveFirst(); !typeRows->eof(); typeRows->moveNext())
        types.insert(typeRows->value(0).toLongLong());
    db.execute(u"UPDATE Hersteller_Decoder SET DelMark = ? WHERE ID = ?"_s, {mark ? kYes : kNo, makerId});
    db.execute(u"UPDATE Typ_Decoder SET DelMark = ? WHERE ID = ?"_s, {mark ? kYes : kNo, makerId});
    // This runs one UPDATE per type, so a maker without types changes no CV master row. Maker 3
    // with types 10 and 11 marks CV_Stammdaten rows 10 and 11.
    for (const qint64 type : std::as_const(types))
        db.execute(u"UPDATE CV_Stammdaten SET DelMark = ? WHERE ID = ?"_s, {mark ? kYes : kNo, type});
    markShownRows(shownMakers, u"ID"_s, {makerId}, mark);
    // Shown types are matched on their maker field ID here, whereas markType matches them on
    // DecID.
    markShownRows(shownTypes, u"ID"_s, {makerId}, mark);
    markShownRows(shownCvs, u"ID"_s, types, mark);
    transaction.commit();
}

// For example, folder plus "Typ\a.pdf" goes to joinPath as "Typ/a.pdf". The copy is needed because
// storedName is const.
QString documentPath(const QString &folder, const QString &storedName)
{
    if (storedName.isEmpty())
        return folder;
    // Names were stored with the backslash of the system they were typed on.
    return joinPath(folder, QString(storedName).replace(u'\\', u'/'));
}

} // namespace masterdata
