/*
 * Reads the lists and look-ups of the decoder overview from the database, one statement per list,
 * and turns each recordset into a vector of plain row structs that the dialog copies into its
 * grids. The locomotive and wagon lists share readLinks, which relies on the link columns being
 * selected in a fixed order. Three free functions outside the class derive grid heights, decoder
 * numbers and the CV grid heading from plain values.
 */
#include "decoders/decoder_lists.h"

#include "platform/database.h"
#include "platform/numeric.h"
#include "platform/value_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The table that holds the link text for the chosen kind of vehicle.
QString linkTable(DecoderVehicles vehicles)
{
    return vehicles == DecoderVehicles::Locomotives ? u"Lokomotiven"_s : u"Wagen"_s;
}

// Decoder must come last, because readLinks takes column 2 as the link text and columns 0 and 1 as
// the two shown beside it.
QString linkColumns(DecoderVehicles vehicles)
{
    return vehicles == DecoderVehicles::Locomotives ? u"Baureihe, Bezeichnung, Decoder"_s
                                                    : u"Gattung, Kategorie, Decoder"_s;
}

QVector<DecoderLinkRow> readLinks(Database &db, const QString &sql)
{
    QVector<DecoderLinkRow> rows;
    const auto rs = db.openRecordset(sql);
    rows.reserve(rs->recordCount());
    for (int row = 0; row < rs->recordCount(); ++row)
        rows.append({textOf(rs->valueAt(row, 2)), textOf(rs->valueAt(row, 0)), textOf(rs->valueAt(row, 1))});
    return rows;
}

} // namespace

// Ordering by h.ID after h.Name keeps the types of two makers with the same name in separate runs,
// and t.rowid keeps each maker's types in stored order. EXISTS yields 0 or 1, read back as the
// bool.
QVector<DecoderTypeRow> DecoderLists::types() const
{
    // Types whose maker row is gone have no place in the list of makers and stay out of it.
    const auto rs = m_db.openRecordset(
        u"SELECT t.DecID, h.Name, t.Name, EXISTS (SELECT 1 FROM CV_Stammdaten c WHERE c.ID = t.DecID) "
        "FROM Hersteller_Decoder h JOIN Typ_Decoder t ON t.ID = h.ID ORDER BY h.Name, h.ID, t.rowid"_s);
    QVector<DecoderTypeRow> rows;
    rows.reserve(rs->recordCount());
    for (int row = 0; row < rs->recordCount(); ++row)
        rows.append({rs->valueAt(row, 0).toInt(), textOf(rs->valueAt(row, 1)), textOf(rs->valueAt(row, 2)),
                     rs->valueAt(row, 3).toInt() != 0});
    return rows;
}

QVector<DecoderLinkRow> DecoderLists::links(DecoderVehicles vehicles) const
{
    // Plain Decoder sorts as text, so "10" comes before "9". Wagons go through val(Decoder), the
    // numeric order the header promises.
    const QString order = vehicles == DecoderVehicles::Locomotives ? u"Decoder"_s : u"val(Decoder)"_s;
    return readLinks(m_db, u"SELECT %1 FROM %2 WHERE Decoder <> '' ORDER BY %3"_s.arg(linkColumns(vehicles),
                                                                                        linkTable(vehicles), order));
}

QVector<DecoderLinkRow> DecoderLists::linksSortedBy(DecoderVehicles vehicles, int column) const
{
    // The same rows as the loader lists, so a re-sort never leaves a row out or behind.
    const QStringList orders = vehicles == DecoderVehicles::Locomotives
                                   ? QStringList{u"int(Decoder)"_s, u"Baureihe"_s, u"Bezeichnung"_s}
                                   : QStringList{u"int(Decoder)"_s, u"Gattung"_s, u"Kategorie"_s};
    // Any column outside 0..2 is clamped, so a click on column 5 sorts like column 2 and -1 sorts
    // like column 0.
    const QString order = orders.value(std::clamp(column, 0, 2));
    return readLinks(m_db, u"SELECT %1 FROM %2 WHERE Decoder <> '' ORDER BY %3"_s.arg(linkColumns(vehicles),
                                                                                        linkTable(vehicles), order));
}

// The IS NOT NULL filters matter: in SQL, NOT IN against a list that holds a Null is never true,
// so a single vehicle with a Null link would empty the whole free list.
QVector<FreeDecoderRow> DecoderLists::freeDecoders() const
{
    // A decoder's type and mark are those of its first row; a vehicle uses it only through the exact
    // digits of its number.
    const auto rs = m_db.openRecordset(uR"(
        SELECT d.ID, h.Name, t.Name, d.DelMark
        FROM Decoder d
        LEFT JOIN Typ_Decoder t ON t.DecID = d.DecID
        LEFT JOIN Hersteller_Decoder h ON h.ID = t.ID
        WHERE d.rowid IN (SELECT MIN(rowid) FROM Decoder WHERE ID IS NOT NULL GROUP BY ID)
          AND CAST(d.ID AS TEXT) NOT IN (SELECT Decoder FROM Lokomotiven WHERE Decoder IS NOT NULL)
          AND CAST(d.ID AS TEXT) NOT IN (SELECT Decoder FROM Wagen WHERE Decoder IS NOT NULL)
        ORDER BY d.ID)"_s);
    QVector<FreeDecoderRow> rows;
    rows.reserve(rs->recordCount());
    for (int row = 0; row < rs->recordCount(); ++row)
        rows.append({rs->valueAt(row, 0).toInt(), textOf(rs->valueAt(row, 1)), textOf(rs->valueAt(row, 2)),
                     rs->valueAt(row, 3).toInt() != 0});
    return rows;
}

// MIN(rowid) picks the decoder's first row. For an unknown number the subquery yields Null, no row
// matches and an empty Description comes back. The LEFT JOINs still return a row when the type or
// maker is missing.
DecoderLists::Description DecoderLists::describe(qint32 number) const
{
    const auto rs = m_db.openRecordset(uR"(
        SELECT h.Name, t.Name FROM Decoder d
        LEFT JOIN Typ_Decoder t ON t.DecID = d.DecID
        LEFT JOIN Hersteller_Decoder h ON h.ID = t.ID
        WHERE d.rowid = (SELECT MIN(rowid) FROM Decoder WHERE ID = ?))"_s,
                                       {number});
    if (rs->recordCount() == 0)
        return {};
    return {textOf(rs->valueAt(0, 0)), textOf(rs->valueAt(0, 1))};
}

QString DecoderLists::protocol(qint32 number) const
{
    const auto rs = m_db.openRecordset(u"SELECT Name FROM Protokolle WHERE ID = ?"_s, {number});
    return rs->recordCount() == 0 ? QString() : textOf(rs->valueAt(0, 0));
}

// 0 rows give 855, 10 give 3555, 20 give 6255, and 21 would give 6525 but are capped at 6270.
int decoderListHeightTwips(int rows)
{
    return std::min(rows * 270 + 855, 6270);
}

qint32 decoderNumberOfLink(const QString &link)
{
    const double n = leadingWholeNumber(link);
    // A NaN, an infinity or a value outside qint32, such as "3000000000", gives decoder 0 instead
    // of an overflowing cast.
    if (!std::isfinite(n) || n > std::numeric_limits<qint32>::max() || n < std::numeric_limits<qint32>::min())
        return 0;
    return static_cast<qint32>(n);
}

QString shownDecoderCaption(const QString &number, const QString &maker, const QString &type)
{
    // Six spaces separate the three labelled parts of the heading.
    const QString gap(6, u' ');
    return u" Decoder :  "_s + number + gap + u"Hersteller :  "_s + maker + gap + u"Decodertyp :  "_s + type;
}
