// Benchmark of the database layer on a generated collection (20,000 locomotives, 20,000 wagons,
// 500,000 CV rows): record set against a bare statement loop, the dialect's LIKE against SQLite's own,
// and the time until a table view over 20,000 rows has painted once.
//
// Run from the build folder: bench/bench_database [RefDB.mdb]. The bare loop and SQLite's own LIKE use
// the C API directly, because they are the yardstick the layer is measured against.

#include "bare_sqlite.h"
#include "bench_setup.h"

#include "platform/database.h"
#include "platform/error.h"
#include "support/collection_generator.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Every timing is the median of this many runs.
constexpr int kRuns = 5;

qint64 sqliteLikeCount(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    qint64 n = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

// A plain table model over a record set, as a bound grid reads it.
class RecordsetModel final : public QAbstractTableModel
{
public:
    explicit RecordsetModel(std::shared_ptr<Recordset> rs) : m_rs(std::move(rs)) {}
    int rowCount(const QModelIndex &) const override { return m_rs->recordCount(); }
    int columnCount(const QModelIndex &) const override { return m_rs->fieldCount(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return m_rs->valueAt(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return o == Qt::Horizontal ? QVariant(m_rs->fieldName(section)) : QVariant(section + 1);
    }

private:
    std::shared_ptr<Recordset> m_rs;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const ReferenceCopy copy(referenceDatabase(argc, argv, 1));
    if (!copy.copied())
        return 1;
    const QString &path = copy.path();
    return reportingErrors([&] {
        auto db = Database::open(path);
        QElapsedTimer t;
        t.start();
        generateCollection(*db);
        std::printf("Sammlung erzeugt (20000 Loks, 20000 Wagen, 500000 CV-Zeilen): %.0f ms (%s-Build, Median aus %d Laeufen)\n",
                    ms(t), TRASSENHOF_BUILD_TYPE, kRuns);

        // 1. Record set opened and walked against the bare loop.
        // The yardsticks run on one connection opened once, as the layer does, so that neither side pays
        // for opening the file or reading its schema in the timed part.
        sqlite3 *bare = openBare(path);
        const char *lokSql = "SELECT * FROM Lokomotiven ORDER BY lfdnr";
        qint64 sink = 0;
        const double loop = medianOf(kRuns, [&] { sink += bareLoop(bare, lokSql); });
        // The set is released outside the timing: the bare loop keeps nothing, so freeing is not compared.
        std::shared_ptr<Recordset> kept;
        std::vector<double> layerTimes;
        for (int run = 0; run < kRuns; ++run) {
            kept.reset();
            QElapsedTimer timer;
            timer.start();
            kept = db->openRecordset(QString::fromUtf8(lokSql));
            Recordset &rs = *kept;
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                sink += rs.value(u"Bezeichnung"_s).toString().size() + rs.value(u"lfdNr"_s).toInt();
            layerTimes.push_back(ms(timer));
        }
        kept.reset();
        const double layer = median(layerTimes);
        std::printf("Record set oeffnen+durchlaufen: %.1f ms, nackte prepare/step-Schleife: %.1f ms, Verhaeltnis %.2f (Ziel <= 2)\n",
                    layer, loop, layer / loop);

        // 2. LIKE with the dialect's wildcards against SQLite's own LIKE.
        struct LikeCase { const char *label; const char *jet; const char *own; };
        const LikeCase cases[] = {
            {"Lokomotiven.Bezeichnung '*rheingold*'",
             "SELECT COUNT(*) FROM Lokomotiven WHERE Bezeichnung LIKE '*rheingold*'",
             "SELECT COUNT(*) FROM Lokomotiven WHERE Bezeichnung LIKE '%rheingold%'"},
            {"Decoder.Beschreibung '*verzögerung*' (500000 Zeilen)",
             "SELECT COUNT(*) FROM Decoder WHERE Beschreibung LIKE '*verzögerung*'",
             "SELECT COUNT(*) FROM Decoder WHERE Beschreibung LIKE '%verzögerung%'"},
            {"Decoder.Beschreibung 'cv 1#*' (500000 Zeilen)",
             "SELECT COUNT(*) FROM Decoder WHERE Beschreibung LIKE 'cv 1#*'",
             "SELECT COUNT(*) FROM Decoder WHERE Beschreibung LIKE 'cv 1_%' AND substr(Beschreibung, 5, 1) BETWEEN '0' AND '9'"},
        };
        for (const LikeCase &c : cases) {
            qint64 jetCount = 0, ownCount = 0;
            const double jet = medianOf(kRuns, [&] { jetCount = db->scalar(QString::fromUtf8(c.jet)).toLongLong(); });
            const double own = medianOf(kRuns, [&] { ownCount = sqliteLikeCount(bare, c.own); });
            std::printf("LIKE %s: Dialekt %.1f ms (%lld Treffer), SQLite %.1f ms (%lld Treffer), Verhaeltnis %.2f (Ziel <= 3)\n",
                        c.label, jet, jetCount, own, ownCount, jet / own);
        }

        sqlite3_close_v2(bare);

        // 3. Time until a table view over the 20,000 rows has painted once.
        QElapsedTimer paint;
        paint.start();
        auto rs = db->openRecordset(u"SELECT * FROM Lokomotiven ORDER BY lfdnr"_s);
        RecordsetModel model(rs);
        QTableView view;
        view.setModel(&model);
        view.resize(1200, 800);
        view.show();
        view.grab(); // renders the visible part once
        std::printf("Tabellenansicht ueber %d Zeilen bis zum ersten Zeichnen: %.1f ms\n", rs->recordCount(), ms(paint));
        if (sink == 42)
            std::printf(" ");
        printLoadAverage();
        return 0;
    });
}
