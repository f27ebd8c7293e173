// Benchmark (not a test): the locomotive overview's grid bound to 20,000 rows of the table Lokomotiven of
// RefDB.mdb (run from the build folder: bench/bench_grid [RefDB.mdb]) against loading the
// same rows into a QStandardItemModel under a QTableView. Measures the time to the first painted
// screen and a scroll through the whole list page by page, and checks that painting neither moves
// the record set nor needs the database (the file is closed before scrolling).

#include "bench_setup.h"
#include "grid_measure.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "support/collection_generator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 20000;

// A copy of the reference database with the shared generator's locomotives in its table Lokomotiven.
std::shared_ptr<Database> buildDatabase(const QString &reference, const QString &path)
{
    // QFile::copy does not overwrite, and the temporary folder starts empty, so a failure here
    // means the reference could not be copied; main catches the AppError and ends with exit code
    // 1.
    if (!QFile::copy(reference, path))
        throw AppError(3024, u"RefDB.mdb nicht gefunden: "_s + reference);
    // The copy gets owner read and write, so generating rows into it works even when the reference
    // itself is read-only.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    auto db = Database::open(path);
    // Going by CollectionSize as bench_overview uses it, {kRows, 0, 0} asks for kRows locomotives
    // and no wagons.
    generateCollection(*db, {kRows, 0, 0});
    return db;
}

// The overview shows about twenty of its 45 designed columns.
const QStringList kShown{u"lfdNr"_s, u"Baureihe"_s, u"Bezeichnung"_s, u"Antrieb"_s, u"Loknummer"_s, u"Epoche"_s,
                         u"Hersteller_Lok"_s, u"BestellNr"_s, u"Preis"_s, u"Spurweite"_s, u"Achsfolge"_s,
                         u"Typ_Motor"_s, u"Steuerung"_s, u"Typ_Decoder"_s, u"digAdr"_s, u"Aufbau"_s,
                         u"Schleifer"_s, u"Haftreifen"_s, u"Kaufdatum"_s, u"Bauzeit"_s};

// Returns the bound grid's first-screen time in ms; the average ms per scrolled page goes to
// scrollMs, and the number of current-record changes during the scroll goes to moves.
double boundFirstScreen(const std::shared_ptr<Database> &db, double *scrollMs, int *moves)
{
    QVector<GridColumn> columns;
    for (const FieldDef &field : db->tableDef(u"Lokomotiven"_s).fields) {
        const QString &f = field.name;
        // Every field of the table becomes a column 1200 twips wide; only the names in kShown are
        // visible, so the hidden ones are still part of the grid's columns.
        GridColumn c = makeGridColumn(f, f, 1200);
        c.visible = kShown.contains(f);
        if (f == u"Preis"_s) {
            c.numberFormat = u"Standard"_s;
            c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
        columns << c;
    }
    BoundGrid bound;
    // The size matches the QTableView in standardFirstScreen, so both paint the same area.
    const double first = measureBoundGrid(db, u"SELECT * FROM Lokomotiven ORDER BY lfdnr"_s, columns, QSize(1024, 541), bound);
    DataBinding &binding = *bound.binding;
    Grid &grid = *bound.grid;
    QElapsedTimer timer;

    // Scroll to the end page by page; with the file closed, a query would fail.
    int moved = 0;
    // A nonzero count after the scroll would mean that painting moved the record set's current
    // record.
    QObject::connect(binding.recordset().get(), &Recordset::currentChanged, [&moved] { ++moved; });
    // From here on every painted row must come from what the binding already holds; a query
    // against the closed file would fail.
    db->close();
    QScrollBar *bar = grid.view()->verticalScrollBar();
    timer.restart();
    int pages = 0;
    // Steps from 0 by pageStep while the value stays within maximum: with maximum 100 and pageStep
    // 30 the values are 0, 30, 60 and 90, four pages.
    for (int v = 0; v <= bar->maximum(); v += bar->pageStep(), ++pages) {
        bar->setValue(v);
        // grab paints the viewport at once at the new position, so each page's paint falls inside
        // the timed loop.
        grid.view()->viewport()->grab();
    }
    *scrollMs = timer.nsecsElapsed() / 1e6 / std::max(1, pages);
    *moves = moved;
    grid.hide();
    return first;
}

// The baseline times everything from the query to the first grab, including copying every value
// into the model.
double standardFirstScreen(const std::shared_ptr<Database> &db, double *scrollMs)
{
    QElapsedTimer timer;
    timer.start();
    auto rs = db->openRecordset(u"SELECT * FROM Lokomotiven ORDER BY lfdnr"_s);
    const int fields = rs->fieldCount();
    // The model is sized up front to all records and fields, so each setItem only fills a cell.
    QStandardItemModel model(rs->recordCount(), fields);
    const QStringList names = rs->fieldNames();
    model.setHorizontalHeaderLabels(names);
    for (int r = 0; r < rs->recordCount(); ++r) {
        for (int c = 0; c < fields; ++c)
            model.setItem(r, c, new QStandardItem(rs->valueAt(r, c).toString()));
    }
    QTableView view;
    view.setModel(&model);
    for (int c = 0; c < fields; ++c) {
        view.setColumnWidth(c, 80);
        // Columns outside kShown are hidden, as in the bound grid, so both paint the same columns.
        view.setColumnHidden(c, !kShown.contains(names[c]));
    }
    view.resize(1024, 541);
    view.show();
    view.grab();
    const double first = timer.nsecsElapsed() / 1e6;
    QScrollBar *bar = view.verticalScrollBar();
    timer.restart();
    int pages = 0;
    for (int v = 0; v <= bar->maximum(); v += bar->pageStep(), ++pages) {
        bar->setValue(v);
        view.viewport()->grab();
    }
    *scrollMs = timer.nsecsElapsed() / 1e6 / std::max(1, pages);
    view.hide();
    return first;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString reference = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                       : QDir(QCoreApplication::applicationDirPath()).filePath(u"../bin/RefDB.mdb"_s);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Trassenhof.mdb"_s);
    QElapsedTimer build;
    build.start();
    try {
        buildDatabase(reference, path);
    } catch (const AppError &e) {
        std::fprintf(stderr, "Fehler %d: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    std::printf("Lokomotiven of RefDB.mdb filled with %d rows in %.0f ms\n", kRows, build.nsecsElapsed() / 1e6);

    QVector<double> grid, standard, gridScroll, standardScroll;
    int moves = 0;
    // Each run opens its own connection for the baseline and then for the bound grid; moves keeps
    // only the last run's count.
    for (int run = 0; run < 3; ++run) {
        double scroll = 0;
        standard << standardFirstScreen(Database::open(path), &scroll);
        standardScroll << scroll;
        grid << boundFirstScreen(Database::open(path), &scroll, &moves);
        gridScroll << scroll;
    }
    // The vector is taken by value, so sorting leaves the collected times alone; with three runs,
    // index 1 is the middle one.
    auto median = [](QVector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double g = median(grid), s = median(standard);
    // A ratio above 1 means the bound grid took longer than the QStandardItemModel.
    std::printf("first screen, median of 3: grid bound %.1f ms, QStandardItemModel %.1f ms, ratio %.2f\n", g, s, g / s);
    std::printf("scroll to the end, per page: grid %.2f ms, QStandardItemModel %.2f ms\n", median(gridScroll),
                median(standardScroll));
    std::printf("record set moves while painting: %d; database closed during the scroll: rows still read\n", moves);
    std::printf("(%s build, %s platform)\n", TRASSENHOF_BUILD_TYPE, qPrintable(QGuiApplication::platformName()));
    printLoadAverage();
    return 0;
}
