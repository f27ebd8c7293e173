// Builds the reference database RefDB.mdb (the tables of the current release, the overviews' column
// layouts and the selection lists) and the empty notes file maerklin.mdb, from the SQL texts beside
// this program. Runs at build time; the application itself never creates a table.

#include "platform/database.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/sql_text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(ErrorNumber::FileNotFound, QStringLiteral("Datei nicht gefunden: %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

// Every field but the mark must be offered in its overview's column layout.
void checkLayout(Database &db, const QString &table, const QString &layout)
{
    const TableDef def = db.tableDef(table);
    for (const FieldDef &f : def.fields) {
        if (f.name.compare(QStringLiteral("DelMark"), Qt::CaseInsensitive) == 0)
            continue;
        const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Name = ?").arg(sqlName(layout)), {f.name});
        if (n.toInt() != 1)
            throw AppError(3265, QStringLiteral("%1: Feld %2 fehlt im Spaltenlayout").arg(layout, f.name));
    }
}

// Writes into a fresh file beside the target and renames it into place, so a failed run leaves no
// half-built database behind.
void build(const QString &target, const QStringList &sqlTexts, bool withLayouts)
{
    const QString fresh = target + QStringLiteral(".neu");
    QFile::remove(fresh);
    {
        auto db = Database::createNew(fresh);
        Transaction tx(*db);
        for (const QString &sql : sqlTexts)
            db->execute(sql);
        if (withLayouts) {
            checkLayout(*db, QStringLiteral("Lokomotiven"), QStringLiteral("Feldnamen"));
            checkLayout(*db, QStringLiteral("Wagen"), QStringLiteral("Feldnamen_Wagen"));
            // The indexes a start looks for Nulls through are made here once, so that no copy of the
            // reference database has to write them at its first start.
            db->clearYesNoNulls();
        }
        tx.commit();
    }
    QFile::remove(target);
    if (!QFile::rename(fresh, target))
        throw AppError(ErrorNumber::FileAccess, QStringLiteral("Umbenennen nicht möglich: %1").arg(target));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "Aufruf: %s schema.sql seed.sql notizen.sql <Programmordner>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[4]);
    try {
        build(joinPath(folder, QStringLiteral("RefDB.mdb")),
              {readText(QString::fromLocal8Bit(argv[1])), readText(QString::fromLocal8Bit(argv[2]))}, true);
        build(joinPath(folder, QStringLiteral("maerklin.mdb")), {readText(QString::fromLocal8Bit(argv[3]))}, false);
    } catch (const AppError &e) {
        std::fprintf(stderr, "Fehler %d: %s\n", e.number(), e.description().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
