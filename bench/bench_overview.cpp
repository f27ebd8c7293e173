// Benchmark (not a test): an overview on 20,000 generated vehicles, the locomotive overview or the wagon
// overview. Measures the main window's menu command to the first painted rows of the overview (its
// filter menus built), and a heading sort to its first painted rows, each against the bare bound grid of
// bench_grid re-run on the same rows and columns. Targets: the locomotives at most 1.5 and 1.2 times
// the bare grid, the wagons 1.2 times for both.
//
// Run from the build folder: bench/bench_overview [lokomotiven|wagen] [runs]

#include "bench_setup.h"
#include "grid_measure.h"

#include "app/config.h"
#include "app/hourglass.h"
#include "app/list_commands.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/state.h"
#include "app/list_window.h"
#include "locomotives/lokomotiven_uebersicht.h"
#include "locomotives/register.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/collection_generator.h"
#include "support/recording_environment.h"
#include "wagons/register.h"
#include "wagons/wagen_uebersicht.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// What differs between the two overviews; everything else is measured the same way.
struct Overview
{
    const char *key;
    const char *label;
    QString window;
    QString menuCommand;
    QString table;
    QString sortField;
    CollectionSize size;
    void (*registerWindows)(WindowRegistry &);
    double openTarget;
    double sortTarget;
};

const Overview kOverviews[] = {
    {"lokomotiven", "Lokomotiven", kLokomotivenUebersicht, u"mnuDatenbank_Lokomotiven_Uebersicht"_s,
     u"Lokomotiven"_s, u"Bezeichnung"_s, {20000, 0, 0}, registerLocomotiveWindows, 1.5, 1.2},
    {"wagen", "Wagen", kWagenUebersicht, u"mnuDatenbank_Wagen_Uebersicht"_s, u"Wagen"_s, u"Gattung"_s,
     {0, 20000, 0}, registerWagonWindows, 1.2, 1.2},
};

struct OverviewRun
{
    double open = 0;
    double sort = 0;
    QString openSql;
    QString sortSql;
    QVector<GridColumn> columns;
    QSize gridSize;
};

// One opening through the main window's menu command; inside the modal window: the first painted rows,
// then a click on the heading of `sortField` and its first painted rows; then the window is closed.
OverviewRun runOverview(MainWindow &main, const Overview &overview)
{
    OverviewRun run;
    QElapsedTimer timer;
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<ListWindow *>(WindowRegistry::instance().openWindow(overview.window));
        auto *grid = window ? window->findChild<Grid *>(u"DBTabelle"_s) : nullptr;
        if (!grid) {
            std::fprintf(stderr, "Übersicht nicht geöffnet\n");
            return;
        }
        grid->grab();
        run.open = timer.nsecsElapsed() / 1e6;
        run.columns = grid->columns();
        run.gridSize = grid->size();
        run.openSql = window->list()->source().sql;
        int column = -1;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->column(c).visible && grid->column(c).field == overview.sortField)
                column = c;
        if (column < 0) {
            std::fprintf(stderr, "Spalte %s nicht sichtbar\n", qPrintable(overview.sortField));
            window->close();
            run.columns.clear();
            return;
        }
        timer.restart();
        emit grid->headClick(column);
        grid->grab();
        run.sort = timer.nsecsElapsed() / 1e6;
        run.sortSql = window->list()->source().sql;
        window->close();
    });
    timer.start();
    main.runMenuCommand(overview.menuCommand);
    resetPointer();
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Overview *chosen = &kOverviews[0];
    int argument = 1;
    if (argc > argument && !QByteArray(argv[argument]).isEmpty() && !std::isdigit(static_cast<unsigned char>(argv[argument][0]))) {
        chosen = nullptr;
        for (const Overview &o : kOverviews)
            if (QByteArray(argv[argument]) == o.key)
                chosen = &o;
        if (!chosen) {
            std::fprintf(stderr, "usage: bench_overview [lokomotiven|wagen] [runs]\n");
            return 2;
        }
        ++argument;
    }
    const Overview &overview = *chosen;
    const int runs = runsArgument(argc, argv, argument, 5);
    const ReferenceCopy copy;
    if (!copy.copied())
        return 1;
    const QString &path = copy.path();
    return reportingErrors([&] {
        openAsApplicationDatabase(copy);
        generateCollection(*Datenbank, overview.size);
        overview.registerWindows(WindowRegistry::instance());
        RecordingEnvironment environment(copy.folder());
        environment.openDatabaseFile = path;
        MainWindow main(environment);

        QVector<double> open, sort, bareOpen, bareSort;
        for (int i = 0; i < runs; ++i) {
            const OverviewRun run = runOverview(main, overview);
            if (run.columns.isEmpty())
                return 1;
            open << run.open;
            sort << run.sort;
            BoundGrid first, sorted;
            bareOpen << measureBoundGrid(Datenbank, run.openSql, run.columns, run.gridSize, first);
            bareSort << measureBoundGrid(Datenbank, run.sortSql, run.columns, run.gridSize, sorted);
        }
        const double o = median(open), bo = median(bareOpen), s = median(sort), bs = median(bareSort);
        std::printf("%s, %d %s, Median aus %d Laeufen\n", TRASSENHOF_BUILD_TYPE,
                    Datenbank->scalar(u"SELECT COUNT(*) FROM "_s + overview.table).toInt(), overview.label, runs);
        std::printf("Menuebefehl bis zu den ersten gezeichneten Zeilen: %.1f ms, nacktes Grid %.1f ms, Verhaeltnis %.2f (Ziel <= %.1f)\n",
                    o, bo, o / bo, overview.openTarget);
        std::printf("Sortierung nach %s bis zu den ersten gezeichneten Zeilen: %.1f ms, nacktes Grid %.1f ms, Verhaeltnis %.2f (Ziel <= %.1f)\n",
                    qPrintable(overview.sortField), s, bs, s / bs, overview.sortTarget);
        printLoadAverage();
        return 0;
    });
}
