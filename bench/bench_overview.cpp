// Benchmark (not a test): the locomotive overview on 20,000 generated locomotives. Measures the main
// window's menu command "Über&sicht" to the first painted rows of the overview, and a heading sort to
// its first painted rows, each against the bare bound grid of bench_grid re-run on the same rows and
// columns. Targets: at most 1.5 times and 1.2 times the bare grid.
//
// Run from the build folder: bench/bench_overview [runs]

#include "grid_measure.h"

#include "app/config.h"
#include "app/hourglass.h"
#include "app/list_commands.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/state.h"
#include "locomotives/register.h"
#include "locomotives/lokomotiven_uebersicht.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/collection_generator.h"
#include "support/recording_environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct OverviewRun
{
    double open = 0;
    double sort = 0;
    QString sortSql;
    QVector<GridColumn> columns;
    QSize gridSize;
};

// One opening through the main window's menu command; inside the modal window: the first painted rows,
// then a click on the heading of `sortField` and its first painted rows; then the window is closed.
OverviewRun runOverview(MainWindow &main, const QString &sortField)
{
    OverviewRun run;
    QElapsedTimer timer;
    QTimer::singleShot(0, [&] {
        QWidget *window = WindowRegistry::instance().openWindow(kLokomotivenUebersicht);
        auto *grid = window ? window->findChild<Grid *>(u"DBTabelle"_s) : nullptr;
        if (!grid) {
            std::fprintf(stderr, "Übersicht nicht geöffnet\n");
            return;
        }
        grid->grab();
        run.open = timer.nsecsElapsed() / 1e6;
        run.columns = grid->columns();
        run.gridSize = grid->size();
        int column = -1;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->column(c).visible && grid->column(c).field == sortField)
                column = c;
        timer.restart();
        emit grid->headClick(column);
        grid->grab();
        run.sort = timer.nsecsElapsed() / 1e6;
        run.sortSql = static_cast<LokomotivenUebersicht *>(window)->list()->source().sql;
        window->close();
    });
    timer.start();
    main.runMenuCommand(u"mnuDatenbank_Lokomotiven_Uebersicht"_s);
    resetPointer();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString reference = QDir(QCoreApplication::applicationDirPath()).filePath(u"../bin/RefDB.mdb"_s);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Trassenhof.mdb"_s);
    if (!QFile::copy(reference, path)) {
        std::fprintf(stderr, "RefDB.mdb nicht gefunden: %s\n", qPrintable(reference));
        return 1;
    }
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    try {
        setProgramFolder(dir.path());
        konfiguration().DatenbankPfad = dir.path();
        Datenbank = Database::open(path);
        generateCollection(*Datenbank, {20000, 0, 0});
        registerLocomotiveWindows(WindowRegistry::instance());
        RecordingEnvironment environment(dir.path());
        environment.openDatabaseFile = path;
        MainWindow main(environment);

        const QString sortField = u"Bezeichnung"_s;
        QVector<double> open, sort, bareOpen, bareSort;
        for (int i = 0; i < runs; ++i) {
            const OverviewRun run = runOverview(main, sortField);
            if (run.columns.isEmpty())
                return 1;
            open << run.open;
            sort << run.sort;
            BoundGrid first, sorted;
            bareOpen << measureBoundGrid(Datenbank, u"SELECT * FROM Lokomotiven ORDER BY lfdnr"_s, run.columns,
                                         run.gridSize, first);
            bareSort << measureBoundGrid(Datenbank, run.sortSql, run.columns, run.gridSize, sorted);
        }
        const double o = median(open), bo = median(bareOpen), s = median(sort), bs = median(bareSort);
        std::printf("%d Lokomotiven, Median aus %d Laeufen\n", Datenbank->scalar(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(),
                    runs);
        std::printf("Menuebefehl bis zu den ersten gezeichneten Zeilen: %.1f ms, nacktes Grid %.1f ms, Verhaeltnis %.2f (Ziel <= 1.5)\n",
                    o, bo, o / bo);
        std::printf("Sortierung nach %s bis zu den ersten gezeichneten Zeilen: %.1f ms, nacktes Grid %.1f ms, Verhaeltnis %.2f (Ziel <= 1.2)\n",
                    qPrintable(sortField), s, bs, s / bs);
    } catch (const AppError &e) {
        std::fprintf(stderr, "Fehler %d: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    return 0;
}
