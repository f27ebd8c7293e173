#include "platform/numbering.h"

#include "platform/database.h"
#include "platform/error.h"
#include "platform/sql_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double highest(Database &db, const QString &sql)
{
    const QVariant v = db.scalar(sql);
    return v.isNull() ? 0.0 : v.toDouble();
}

// One above the highest number in use; a number that does not fit a Long field is an overflow, not a
// wrapped-around number.
qint32 nextAbove(double top)
{
    const double next = std::floor(top) + 1;
    if (next > std::numeric_limits<qint32>::max())
        throw AppError(DbErrorNumber::Overflow, QStringLiteral("Überlauf"));
    return static_cast<qint32>(next);
}

} // namespace

qint32 nextLfdNr(Database &db, const QString &table)
{
    const TableDef def = db.tableDef(table);
    const FieldDef *field = def.field(QStringLiteral("lfdNr"));
    if (!field)
        throw AppError(DbErrorNumber::ItemNotFound,
                       QStringLiteral("Element 'lfdNr' in dieser Auflistung nicht gefunden."));
    return nextAbove(highest(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(sqlName(field->name), sqlName(def.name))));
}

qint32 nextDecoderNumber(Database &db)
{
    double top = 0;
    const auto consider = [&](const QString &table, const QString &sql) {
        if (db.hasTable(table))
            top = std::max(top, highest(db, sql));
    };
    consider(QStringLiteral("Decoder"), QStringLiteral("SELECT MAX(ID) FROM Decoder"));
    consider(QStringLiteral("Protokolle"), QStringLiteral("SELECT MAX(ID) FROM Protokolle"));
    consider(QStringLiteral("Funktionen"), QStringLiteral("SELECT MAX(DecID) FROM Funktionen"));
    // The catalogue holds the number as text; only texts that are a number count.
    consider(QStringLiteral("Lokomotiven"),
             QStringLiteral("SELECT MAX(val(Decoder)) FROM Lokomotiven WHERE trim(Decoder) <> ''"));
    consider(QStringLiteral("Wagen"), QStringLiteral("SELECT MAX(val(Decoder)) FROM Wagen WHERE trim(Decoder) <> ''"));
    return nextAbove(top);
}
