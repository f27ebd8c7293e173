// Benchmark of the administration's whole-database tools on the generated collection (20,000
// locomotives, 20,000 wagons, 500,000 CV rows, with 2 % of the rows marked and makers, eras and
// categories spread over a few dozen values):
//  1. the whole reorganisation (safety copy, purge, checked compaction, replacement) against SQLite's own
//     VACUUM INTO of the same file (target: at most 3x);
//  2. its listing of marked records against a bare prepare/step of the 24 statements (at most 3x);
//  3. the statistics table against a bare pass of one GROUP BY per grouping (at most 3x).
//
// Run from the build folder: bench/bench_administration [RefDB.mdb]. The yardsticks use the C API
// directly; the schema's text collation is a plain byte order on their connection, which is cheaper than
// the application's case- and umlaut-blind one, so the yardstick is the stricter.

#include "administration/reorganisation.h"
#include "administration/statistics.h"
#include "app/config.h"
#include "app/shell_environment.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/error.h"
#include "support/collection_generator.h"

#include "bare_sqlite.h"
#include "bench_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

qint64 bareStatements(const QString &path, const QStringList &statements)
{
    sqlite3 *db = openBare(path);
    qint64 sink = 0;
    for (const QString &sql : statements) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr);
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                sink += sqlite3_column_bytes(stmt, c) + sqlite3_column_type(stmt, c);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
    return sink;
}

void bareVacuumInto(const QString &path, const QString &target)
{
    QFile::remove(target);
    sqlite3 *db = openBare(path);
    const QByteArray sql = "VACUUM INTO '" + QFile::encodeName(target) + "'";
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

void freshCopy(const QString &from, const QString &to)
{
    QFile::remove(to);
    QFile::copy(from, to);
    QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The collection is generated once into its own file; each run starts from a copy of it.
    const ReferenceCopy copy(referenceDatabase(argc, argv, 1), u"Sammlung.mdb"_s);
    if (!copy.copied())
        return 1;
    const QString &generated = copy.path();
    const QString folder = copy.filePath(u"daten"_s);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(u"Trassenhof.mdb"_s);
    constexpr int runs = 3;
    return reportingErrors([&] {
        {
            auto db = Database::open(generated);
            QElapsedTimer t;
            t.start();
            CollectionSize size;
            size.housekeeping = true;
            generateCollection(*db, size);
            std::printf("Sammlung erzeugt (20000 Loks, 20000 Wagen, 500000 CV-Zeilen, 2 %% markiert): %.0f ms, "
                        "%d markierte Zeilen\n",
                        ms(t), db->scalar(u"SELECT (SELECT COUNT(*) FROM Lokomotiven WHERE DelMark = True) + "
                                          u"(SELECT COUNT(*) FROM Wagen WHERE DelMark = True) + "
                                          u"(SELECT COUNT(*) FROM Decoder WHERE DelMark = True) + "
                                          u"(SELECT COUNT(*) FROM Zubehoer WHERE DelMark = True)"_s)
                                   .toInt());
        }
        currentConfiguration().DatenbankPfad = folder;
        ShellEnvironment &environment = applicationEnvironment();
        const auto yield = [] { QCoreApplication::processEvents(); };

        // 2. The listing against the bare statements.
        const QStringList listing{
            u"SELECT Baureihe FROM Lokomotiven WHERE DelMark = -1"_s,
            u"SELECT Fehlerbeschreibung FROM Reparaturen WHERE DelMark = -1"_s,
            u"SELECT Name FROM Hersteller_Lok WHERE DelMark = -1"_s,
            u"SELECT Name FROM Typ_Motor WHERE DelMark = -1"_s,
            u"SELECT Name FROM Spurweiten WHERE DelMark = -1"_s,
            u"SELECT Name FROM Antrieb WHERE DelMark = -1"_s,
            u"SELECT Name FROM Hersteller_Decoder WHERE DelMark = -1"_s,
            u"SELECT Name FROM Typ_Decoder WHERE DelMark = -1"_s,
            u"SELECT Thema FROM Informationen WHERE DelMark = -1"_s,
            u"SELECT Bezeichnung, BestNr FROM Ersatzteile WHERE DelMark = -1"_s,
            u"SELECT ID, CV, Beschreibung FROM CV_Stammdaten WHERE DelMark = -1"_s,
            u"SELECT ID, CV, Beschreibung FROM Decoder WHERE DelMark = -1"_s,
            u"SELECT Name FROM Protokolle WHERE DelMark = -1"_s,
            u"SELECT Name FROM Protokolle_Decoder WHERE DelMark = -1"_s,
            u"SELECT Unterkategorie FROM Wagen WHERE DelMark = -1"_s,
            u"SELECT Name FROM Bahnverwaltungen WHERE DelMark = -1"_s,
            u"SELECT Name FROM Wagenkategorien WHERE DelMark = -1"_s,
            u"SELECT Name FROM Unterkategorien WHERE DelMark = -1"_s,
            u"SELECT Name FROM Wagengattungen WHERE DelMark = -1"_s,
            u"SELECT Gegenstand FROM Zubehoer WHERE DelMark = -1"_s,
            u"SELECT Nr, Beschreibung FROM Funktionen WHERE DelMark = -1"_s,
            u"SELECT Name FROM Beschreibung_Funktionen WHERE DelMark = -1"_s,
            u"SELECT Name FROM Lokstatus WHERE DelMark = -1"_s,
            u"SELECT Typ FROM Vorbilder WHERE DelMark = -1"_s,
        };
        qint64 sink = 0;
        double bareListing = 1e300, layerListing = 1e300, bareGroups = 1e300, layerStatistics = 1e300;
        int listed = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer t;
            t.start();
            sink += bareStatements(generated, listing);
            bareListing = std::min(bareListing, ms(t));
        }
        {
            auto db = Database::open(generated);
            for (int run = 0; run < runs; ++run) {
                QElapsedTimer t;
                t.start();
                listed = int(markedRecords(*db, yield).size());
                layerListing = std::min(layerListing, ms(t));
            }
        }
        std::printf("Auflistung (%d Eintraege): %.1f ms, nackte 24 Anweisungen: %.1f ms, Verhaeltnis %.2f (Ziel <= 3)\n",
                    listed, layerListing, bareListing, layerListing / bareListing);

        // 3. The statistics against one GROUP BY per grouping.
        const QStringList groupings{
            u"SELECT Antrieb, COUNT(*) FROM Lokomotiven GROUP BY Antrieb"_s,
            u"SELECT Hersteller_Lok, COUNT(*) FROM Lokomotiven GROUP BY Hersteller_Lok"_s,
            u"SELECT Epoche, COUNT(*) FROM Lokomotiven GROUP BY Epoche"_s,
            u"SELECT Kategorie, SUM(Stueck) FROM Wagen GROUP BY Kategorie"_s,
            u"SELECT Hersteller, SUM(Stueck) FROM Wagen GROUP BY Hersteller"_s,
            u"SELECT Epoche, SUM(Stueck) FROM Wagen GROUP BY Epoche"_s,
            u"SELECT Bahnverwaltung, SUM(Stueck) FROM Wagen GROUP BY Bahnverwaltung"_s,
            u"SELECT Kategorie, SUM(Stueck) FROM Zubehoer GROUP BY Kategorie"_s,
            u"SELECT Hersteller, SUM(Stueck) FROM Zubehoer GROUP BY Hersteller"_s,
        };
        int rows = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer t;
            t.start();
            sink += bareStatements(generated, groupings);
            bareGroups = std::min(bareGroups, ms(t));
        }
        {
            auto db = Database::open(generated);
            for (int run = 0; run < runs; ++run) {
                QElapsedTimer t;
                t.start();
                StatisticsTable table(*db, yield);
                table.compute();
                rows = int(table.table().size());
                layerStatistics = std::min(layerStatistics, ms(t));
            }
        }
        std::printf("Statistik (%d Zeilen): %.1f ms, nackte GROUP BY je Gruppierung: %.1f ms, Verhaeltnis %.2f (Ziel <= 3)\n",
                    rows, layerStatistics, bareGroups, layerStatistics / bareGroups);

        // 1. The whole reorganisation against VACUUM INTO; each run starts from the generated file.
        double bareVacuum = 1e300, reorganisation = 1e300;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer t;
            t.start();
            bareVacuumInto(generated, copy.filePath(u"vakuum.mdb"_s));
            bareVacuum = std::min(bareVacuum, ms(t));
        }
        for (int run = 0; run < runs; ++run) {
            freshCopy(generated, path);
            environment.openDatabase(path);
            QElapsedTimer t;
            t.start();
            reorganiseDatabase(environment);
            reorganisation = std::min(reorganisation, ms(t));
            environment.closeDatabase();
        }
        std::printf("Reorganisation: %.1f ms, VACUUM INTO derselben Datei: %.1f ms, Verhaeltnis %.2f (Ziel <= 3)\n",
                    reorganisation, bareVacuum, reorganisation / bareVacuum);
        std::printf("(%lld)\n", static_cast<long long>(sink % 10));
        printLoadAverage();
        return 0;
    });
}
