// Benchmark (not a test): an overview on 20,000 generated vehicles, the locomotive overview or the wagon
// overview. Measures the main window's menu command to the first painted rows of the overview (its
// filter menus built), and a heading sort to its first painted rows, each against the bare bound grid of
// bench_grid re-run on the same rows and columns. Targets: the locomotives at most 1.5 and 1.2 times
// the bare grid, the wagons 1.2 times for both; the sort at most half the overview's own opening.
//
// The measuring runs in a fresh process on the generated file, so its first opening is the one a user
// meets after the start (set against the median of the later ones), and its memory is the window's own:
// the resident size before the opening, with the rows shown, at its peak during the sort and after it,
// and after closing (as it stands, and after glibc has handed its freed memory back with malloc_trim).
// With --records N (200,000, say) the collection has N locomotives; the opening is then also measured
// on 20,000 in a process of its own, and the detail window ("Details" of the main menu, all records)
// is opened after the overview.
//
// Run from the build folder: bench/bench_overview [lokomotiven|wagen] [runs] [--records N]

#include "bench_setup.h"
#include "grid_measure.h"

#include "app/config.h"
#include "app/launch.h"
#include "kit/hourglass.h"
#include "kit/list_commands.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/state.h"
#include "kit/list_window.h"
#include "locomotives/lokomotiven_uebersicht.h"
#include "locomotives/register.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/collection_generator.h"
#include "support/recording_environment.h"
#include "wagons/register.h"
#include "wagons/wagen_uebersicht.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <malloc.h>
#include <sched.h>
#include <sys/resource.h>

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

const QString kDetailCommand = u"mnuDatenbank_Lokomotiven_Details"_s;

// The resident size once glibc has returned the memory it keeps after frees.
double trimmedMiB()
{
    malloc_trim(0);
    return residentMiB();
}

// Pages the process touched for the first time (minor faults) so far.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Memory
{
    double before = 0;     // before the menu command
    double open = 0;       // rows shown
    double sortPeak = 0;   // the highest during the sort
    double sorted = 0;     // rows shown in the new order
    double closed = 0;     // window closed
    double closedTrimmed = 0;
    long openFaults = 0;   // minor page faults of the opening
};

struct OverviewRun
{
    double open = 0;
    double sort = 0;
    QString openSql;
    QString sortSql;
    QVector<GridColumn> columns;
    QSize gridSize;
    Memory memory;
};

// One opening through the main window's menu command; inside the modal window: the first painted rows,
// then a click on the heading of `sortField` and its first painted rows; then the window is closed.
OverviewRun runOverview(Hauptmenu &main, const Overview &overview)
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
        run.memory.openFaults = minorFaults() - run.memory.openFaults;
        run.memory.open = residentMiB();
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
        resetPeak();
        timer.restart();
        emit grid->headClick(column);
        grid->grab();
        run.sort = timer.nsecsElapsed() / 1e6;
        // What the sort let go is freed once the window is back in its event loop.
        QCoreApplication::processEvents();
        run.memory.sortPeak = peakMiB();
        run.memory.sorted = residentMiB();
        run.sortSql = window->list()->source().sql;
        window->close();
    });
    run.memory.before = residentMiB();
    run.memory.openFaults = minorFaults();
    timer.start();
    main.runMenuCommand(overview.menuCommand);
    resetPointer();
    QCoreApplication::processEvents();
    run.memory.closed = residentMiB();
    run.memory.closedTrimmed = trimmedMiB();
    return run;
}

// The detail window from the main menu: to its first paint, its memory, and the memory after closing.
struct DetailRun
{
    double open = 0;
    double before = 0;
    double opened = 0;
    double closed = 0;
    double closedTrimmed = 0;
};

DetailRun runDetails(Hauptmenu &main)
{
    DetailRun run;
    QElapsedTimer timer;
    // The window lets events through while it loads: it is measured once it is there and exposed. Shown
    // but not yet exposed, a repaint paints nothing and the window has no backing store yet (about 3 MiB
    // at this size): measured then, neither the paint nor its memory would count.
    std::function<void()> measured = [&] {
        QWidget *window = WindowRegistry::instance().openWindow(kLokomotivenDetails);
        if (!window || !window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed()) {
            QTimer::singleShot(1, measured);
            return;
        }
        // Painted into the window itself, as the program paints it (a grab would paint a picture of its
        // own, megabytes the window never holds).
        window->repaint();
        run.open = timer.nsecsElapsed() / 1e6;
        run.opened = residentMiB();
        window->close();
    };
    QTimer::singleShot(0, measured);
    run.before = residentMiB();
    timer.start();
    main.runMenuCommand(kDetailCommand);
    resetPointer();
    QCoreApplication::processEvents();
    run.closed = residentMiB();
    run.closedTrimmed = trimmedMiB();
    return run;
}

// The measuring process: the file is there, the process is fresh.
int measure(const Overview &overview, const QString &path, int runs, bool details)
{
    return reportingErrors([&] {
        setProgramFolder(QFileInfo(path).absolutePath());
        currentConfiguration().DatenbankPfad = QFileInfo(path).absolutePath();
        overview.registerWindows(WindowRegistry::instance());
        registerLocomotiveWindows(WindowRegistry::instance());
        RecordingEnvironment environment(QFileInfo(path).absolutePath());
        environment.openDatabaseFile = path;
        Datenbank = Database::open(path);
        Hauptmenu main(environment);
        main.show();
        QCoreApplication::processEvents();
        const int records = Datenbank->scalar(u"SELECT COUNT(*) FROM "_s + overview.table).toInt();

        const OverviewRun first = runOverview(main, overview);
        if (first.columns.isEmpty())
            return 1;
        QVector<double> open, sort, bareOpen, bareSort;
        OverviewRun later;
        for (int i = 0; i < runs; ++i) {
            const OverviewRun run = runOverview(main, overview);
            if (run.columns.isEmpty())
                return 1;
            open << run.open;
            sort << run.sort;
            if (i == 0)
                later = run;
            BoundGrid bareFirst, bareSorted;
            bareOpen << measureBoundGrid(Datenbank, run.openSql, run.columns, run.gridSize, bareFirst);
            bareSort << measureBoundGrid(Datenbank, run.sortSql, run.columns, run.gridSize, bareSorted);
        }
        const double o = median(open), bo = median(bareOpen), s = median(sort), bs = median(bareSort);
        std::printf("%s, %d %s, Median aus %d Laeufen\n", TRASSENHOF_BUILD_TYPE, records, overview.label, runs);
        printLoadAverage();
        std::printf("Erste Oeffnung im frischen Prozess: %.1f ms, spaetere (Median) %.1f ms, Verhaeltnis %.2f (Ziel <= 1.5)\n",
                    first.open, o, first.open / o);
        std::printf("Menuebefehl bis zu den ersten gezeichneten Zeilen: %.1f ms, nacktes Grid %.1f ms, Verhaeltnis %.2f (Ziel <= %.1f)\n",
                    o, bo, o / bo, overview.openTarget);
        std::printf("Sortierung nach %s bis zu den ersten gezeichneten Zeilen: %.1f ms, nacktes Grid %.1f ms, Verhaeltnis %.2f (Ziel <= %.1f)\n",
                    qPrintable(overview.sortField), s, bs, s / bs, overview.sortTarget);
        std::printf("Sortierung gegen die eigene Oeffnung: %.2f (Ziel <= 0.5)\n", s / o);
        const Memory &m = later.memory;
        std::printf("Speicher (RSS, MiB): vor dem Oeffnen %.1f, geoeffnet %.1f (%.2f KB je Datensatz), Spitze beim "
                    "Sortieren %.1f (%.2f x vor der Sortierung, Ziel <= 1.15), sortiert %.1f, geschlossen %.1f, nach "
                    "malloc_trim %.1f\n",
                    m.before, m.open, (m.open - m.before) * 1024.0 / records, m.sortPeak, m.sortPeak / m.open, m.sorted,
                    m.closed, m.closedTrimmed);
        std::printf("Erste Oeffnung, Speicher (RSS, MiB): vor dem Oeffnen %.1f, geoeffnet %.1f, Spitze beim Sortieren %.1f "
                    "(%.2f x); neu beruehrte Seiten beim Oeffnen: erste %ld, spaetere %ld\n",
                    first.memory.before, first.memory.open, first.memory.sortPeak, first.memory.sortPeak / first.memory.open,
                    first.memory.openFaults, later.memory.openFaults);
        std::printf("#open %.3f\n", o);
        if (details) {
            const DetailRun d = runDetails(main);
            std::printf("Detailfenster (alle Datensaetze) bis zum ersten Zeichnen: %.1f ms (Ziel <= 1000), RSS vorher %.1f MiB, "
                        "geoeffnet %.1f MiB (%.2f x, Ziel <= 1.2), geschlossen %.1f MiB, nach malloc_trim %.1f MiB\n",
                        d.open, d.before, d.opened, d.opened / d.before, d.closed, d.closedTrimmed);
            std::printf("Nach dem Schliessen beider Fenster: %.1f MiB nach malloc_trim, vor dem ersten Oeffnen %.1f MiB\n",
                        d.closedTrimmed, first.memory.before);
        }
        return 0;
    });
}

// Generates the collection into a copy of the reference and measures it in a process of its own; the
// lines starting with '#' are for this process, the others are shown. Returns the child's median
// opening, or a negative value when it failed.
double measureInChild(const Overview &overview, int records, int runs, bool details)
{
    const ReferenceCopy copy;
    if (!copy.copied())
        return -1;
    const int generated = reportingErrors([&] {
        auto db = Database::open(copy.path());
        CollectionSize size = overview.size;
        (size.locomotives ? size.locomotives : size.wagons) = records;
        generateCollection(*db, size);
        return 0;
    });
    if (generated != 0)
        return -1;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {u"--measure"_s, QString::fromLatin1(overview.key), copy.path(), QString::number(runs),
                 details ? u"1"_s : u"0"_s});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "Messprozess fehlgeschlagen\n");
        return -1;
    }
    double open = -1;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("#open "))
            open = line.mid(6).toDouble();
        else if (!line.isEmpty())
            std::printf("%s\n", line.constData());
    }
    return open;
}

const Overview *overviewNamed(const QByteArray &key)
{
    for (const Overview &o : kOverviews)
        if (key == o.key)
            return &o;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // The cores of a virtual machine run at different speeds (up to half again on this kind of machine):
    // every measuring process runs on the core this one started on, so that the openings set against
    // each other, in one process or in two, ran on the same core.
    cpu_set_t core;
    CPU_ZERO(&core);
    CPU_SET(sched_getcpu(), &core);
    sched_setaffinity(0, sizeof core, &core);
    QApplication app(argc, argv);
    handShellToKit();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == u"--measure"_s && arguments.size() == 5) {
        const Overview *overview = overviewNamed(arguments[1].toLatin1());
        return overview ? measure(*overview, arguments[2], std::max(1, arguments[3].toInt()), arguments[4] == u"1"_s) : 2;
    }
    int records = 20000;
    const qsizetype option = arguments.indexOf(u"--records"_s);
    if (option >= 0) {
        records = std::max(1, arguments.value(option + 1).toInt());
        arguments.remove(option, std::min<qsizetype>(2, arguments.size() - option));
    }
    const Overview *chosen = &kOverviews[0];
    if (!arguments.isEmpty() && !arguments.first().isEmpty() && !arguments.first().front().isDigit()) {
        chosen = overviewNamed(arguments.takeFirst().toLatin1());
        if (!chosen) {
            std::fprintf(stderr, "usage: bench_overview [lokomotiven|wagen] [runs] [--records N]\n");
            return 2;
        }
    }
    const int runs = arguments.isEmpty() ? 5 : std::max(1, arguments.first().toInt());
    if (records == 20000)
        return measureInChild(*chosen, records, runs, false) < 0 ? 1 : 0;
    const double small = measureInChild(*chosen, 20000, runs, false);
    std::printf("\n");
    const double large = measureInChild(*chosen, records, runs, chosen == &kOverviews[0]);
    if (small < 0 || large < 0)
        return 1;
    std::printf("\nOeffnung %d gegen 20000: %.1f gegen %.1f ms, %.1f x (Ziel <= %.0f)\n", records, large, small,
                large / small, records / 20000.0);
    return 0;
}
