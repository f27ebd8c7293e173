/*
 * Reads the locomotive a repair belongs to; a repair's ID column holds the locomotive's key. The
 * row's text fields are copied, and the picture path is resolved in the picture folder regardless
 * of case.
 */
#include "inventories/repair_locomotive.h"

#include "platform/database.h"
#include "platform/files.h"
#include "platform/value_text.h"

using namespace Qt::StringLiterals;

std::optional<RepairLocomotive> repairLocomotive(Database &db, const QVariant &repairId, const QString &pictureFolder)
{
    if (repairId.isNull() || !repairId.isValid())
        return std::nullopt;
    bool ok = false;
    const qlonglong id = repairId.toLongLong(&ok);
    // A value that does not convert, or a key such as 0, gives nothing without any query.
    if (!ok || id < 1)
        return std::nullopt;
    const auto rs = db.openRecordset(
        u"SELECT Baureihe, Bezeichnung, Loknummer, Abbildung FROM Lokomotiven WHERE ID = ?"_s, {id});
    if (rs->eof())
        return std::nullopt;
    const QVariant picture = rs->value(u"Abbildung"_s);
    // A null picture gives nothing; an empty picture name still returns the labels, with an empty
    // path.
    if (picture.isNull())
        return std::nullopt;
    RepairLocomotive locomotive{textOf(rs->value(u"Baureihe"_s)), textOf(rs->value(u"Bezeichnung"_s)),
                                textOf(rs->value(u"Loknummer"_s)), {}};
    const QString name = picture.toString();
    if (!name.isEmpty())
        locomotive.picturePath = findFileNoCase(pictureFolder, name).value_or(QString());
    return locomotive;
}
