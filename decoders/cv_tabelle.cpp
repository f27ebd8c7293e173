/*
 * Implements the CV table rules declared in cv_tabelle.h on a Database: whole-number checks of the
 * hand-over slots, row counts, reading and writing the protocol row, the protocol names and the
 * grid height. wholeNumber is the shared test behind decoderNumber and seedTypKey.
 */
#include "decoders/cv_tabelle.h"

#include "platform/database.h"
#include "platform/error.h"
#include "platform/numeric.h"

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace CvTable {

namespace {

std::optional<qint64> wholeNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    std::optional<double> number;
    if (value.typeId() == QMetaType::QString)
        number = numericValueStrict(value.toString());
    else if (value.canConvert<double>())
        number = value.toDouble();
    if (!number || !std::isfinite(*number) || std::trunc(*number) != *number)
        return std::nullopt;
    // 9e15 lies below 2^53, where doubles still hold every whole number exactly, so the cast to
    // qint64 loses nothing.
    if (std::fabs(*number) > 9.0e15)
        return std::nullopt;
    return qint64(*number);
}

} // namespace

qint64 decoderNumber(const QVariant &slot1)
{
    const std::optional<qint64> number = wholeNumber(slot1);
    // Anything not whole, null included, throws the type mismatch.
    if (!number)
        throw typeMismatchError();
    return *number;
}

QVariant seedTypKey(Database &db, const QVariant &slot2)
{
    const std::optional<qint64> key = wholeNumber(slot2);
    if (!key)
        return {};
    const QVariant found = db.scalar(u"SELECT COUNT(*) FROM Typ_Decoder WHERE DecID = ?"_s, {*key});
    // The key goes back only when at least one Typ_Decoder row has it; otherwise the seed rows get
    // an empty value.
    return found.toLongLong() > 0 ? QVariant(*key) : QVariant();
}

int cvRowCount(Database &db, qint64 decoder)
{
    return db.scalar(u"SELECT COUNT(ID) FROM Decoder WHERE ID = ?"_s, {decoder}).toInt();
}

QString protokoll(Database &db, qint64 decoder)
{
    const auto rs = db.openRecordset(u"SELECT * FROM Protokolle WHERE ID = ?"_s, {decoder});
    return rs->eof() ? QString() : rs->value(u"Name"_s).toString();
}

void storeProtocol(Database &db, qint64 decoder, const QString &name)
{
    const auto rs = db.openRecordset(u"SELECT * FROM Protokolle WHERE ID = ?"_s, {decoder});
    // Edits the first row found or adds one; Name and ID are set in both cases.
    if (rs->eof())
        rs->addNew();
    else
        rs->edit();
    rs->setValue(u"Name"_s, name);
    rs->setValue(u"ID"_s, decoder);
    rs->update();
}

QStringList protocolNames(Database &db)
{
    QStringList names;
    const auto rs = db.openRecordset(u"SELECT Name FROM Protokolle_Decoder"_s);
    for (; !rs->eof(); rs->moveNext())
        names << rs->value(0).toString();
    return names;
}

int gridHeight(int rows)
{
    // Ten rows give 270 * 10 + 855 = 3555; 24 rows give 7335, capped at 7080.
    const int height = 270 * rows + 855;
    return height > kMaxGridHeight ? kMaxGridHeight : height;
}

} // namespace CvTable
