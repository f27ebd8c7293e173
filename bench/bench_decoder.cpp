// Benchmark (not a test): the decoder overview on the generated collection with its decoder side
// (20,000 locomotives and 5,000 wagons with a decoder, 27,000 decoders of 25 CV rows, 40 types of 12
// makers). Measures the opening of the overview with its four lists up to its first painted rows,
// against reading the same four lists with one SQL statement each. Target: at most 2 times.
//
// Run from the build folder: bench/bench_decoder [runs]

#include "app/config.h"
#include "app/launch.h"
#include "app/state.h"
#include "decoders/decoder_uebersicht.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/collection_generator.h"

#include "bench_setup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The four lists as plain statements, every row and column read once.
double readFourLists(Database &db, int &rows)
{
    const QStringList statements{
        u"SELECT t.DecID, h.Name, t.Name, EXISTS (SELECT 1 FROM CV_Stammdaten c WHERE c.ID = t.DecID) "
        "FROM Hersteller_Decoder h JOIN Typ_Decoder t ON t.ID = h.ID ORDER BY h.Name, h.ID, t.rowid"_s,
        u"SELECT Baureihe, Bezeichnung, Decoder FROM Lokomotiven WHERE Decoder <> '' ORDER BY Decoder"_s,
        u"SELECT Gattung, Kategorie, Decoder FROM Wagen WHERE Decoder <> '' ORDER BY val(Decoder)"_s,
        u"SELECT d.ID, h.Name, t.Name, d.DelMark FROM Decoder d LEFT JOIN Typ_Decoder t ON t.DecID = d.DecID "
        "LEFT JOIN Hersteller_Decoder h ON h.ID = t.ID "
        "WHERE d.rowid IN (SELECT MIN(rowid) FROM Decoder WHERE ID IS NOT NULL GROUP BY ID) "
        "AND CAST(d.ID AS TEXT) NOT IN (SELECT Decoder FROM Lokomotiven WHERE Decoder IS NOT NULL) "
        "AND CAST(d.ID AS TEXT) NOT IN (SELECT Decoder FROM Wagen WHERE Decoder IS NOT NULL) ORDER BY d.ID"_s};
    QElapsedTimer timer;
    timer.start();
    rows = 0;
    qint64 touched = 0;
    for (const QString &sql : statements) {
        const auto rs = db.openRecordset(sql);
        for (int row = 0; row < rs->recordCount(); ++row)
            for (int column = 0; column < rs->fieldCount(); ++column)
                touched += rs->valueAt(row, column).isNull() ? 0 : 1;
        rows += rs->recordCount();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    return touched >= 0 ? ms : 0;
}

double openOverview()
{
    QElapsedTimer timer;
    timer.start();
    DecoderUebersicht window;
    window.show();
    window.grab();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    handShellToKit();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const int runs = runsArgument(argc, argv, 1, 5);
    const ReferenceCopy copy;
    if (!copy.copied())
        return 1;
    return reportingErrors([&] {
        openAsApplicationDatabase(copy);
        generateCollection(*Datenbank, {.locomotives = 20000, .wagons = 20000, .cvRows = 27000 * 25, .decoderMakers = 12,
                                        .decoderTypes = 40, .masterRowsPerType = 25, .wagonDecoders = 5000});

        QVector<double> window, plain;
        int rows = 0;
        for (int i = 0; i < runs; ++i) {
            window << openOverview();
            plain << readFourLists(*Datenbank, rows);
        }
        const double w = median(window), p = median(plain);
        std::printf("%s build, %d decoders, %d list rows, median of %d runs\n", TRASSENHOF_BUILD_TYPE,
                    Datenbank->scalar(u"SELECT COUNT(DISTINCT ID) FROM Decoder"_s).toInt(), rows, runs);
        std::printf("Decoder overview with its four lists to the first painted rows: %.1f ms, the four lists "
                    "with one SQL statement each %.1f ms, ratio %.2f (target <= 2)\n",
                    w, p, w / p);
        printLoadAverage();
        return 0;
    });
}
