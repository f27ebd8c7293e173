// Time from process start to the main window shown, against a minimal Qt Widgets program that shows
// one window. Both run as child processes of this benchmark (the same executable in two roles), each in
// a fresh program folder holding a copy of the reference database; the parent measures from starting
// the process to the child's report that its window is exposed. The program is also started on a
// filled collection (the collection generator's: 20,000 locomotives, 20,000 wagons, 500,000 CV rows),
// a copy of one that a start has opened before, and once on the freshly generated file, as the first
// start after an older build meets it.
//
// Run from the build folder: bench/bench_startup [runs]. Uses $DISPLAY when set, the offscreen
// platform otherwise.

#include "app/errors.h"
#include "app/launch.h"
#include "app/main_window.h"
#include "app/shell_environment.h"
#include "app/registry.h"
#include "app/shell_windows.h"

#include "bench_setup.h"
#include "support/collection_generator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The yardstick: one empty window. With `text` it shows one line of text, so that it also pays for the
// font system, which any window with a caption or a menu needs (for context, not the target).
int runMinimal(int argc, char *argv[], bool text)
{
    QApplication application(argc, argv);
    QLabel window(text ? u"Trassenhof"_s : QString());
    window.resize(692, 466);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    std::printf("shown\n");
    std::fflush(stdout);
    return 0;
}

int runApplication(int argc, char *argv[])
{
    // What main.cpp does, up to the window on the screen.
    QApplication application(argc, argv);
    application.setApplicationName(u"Trassenhof"_s);
    QTranslator translator;
    installGermanLocale(application, translator);
    ShellEnvironment &environment = applicationEnvironment();
    registerShellWindows(WindowRegistry::instance());
    installCentralErrorSink();
    handShellToKit();
    Launch launch(environment);
    if (!launch.start())
        return 1;
    if (!QTest::qWaitForWindowExposed(&launch.window()))
        return 1;
    std::printf("shown\n");
    std::fflush(stdout);
    return 0;
}

// Starts this executable in `role` inside `folder` and returns the milliseconds until it reported.
double measure(const QString &role, const QString &folder)
{
    QProcess child;
    child.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(u"DISPLAY"_s))
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    child.setProcessEnvironment(env);
    // The program folder is the executable's folder: run a copy placed there.
    const QString program = folder + u"/bench_startup"_s;
    QElapsedTimer timer;
    timer.start();
    child.start(program, {role});
    if (!child.waitForReadyRead(30000))
        return -1;
    const double elapsed = timer.nsecsElapsed() / 1.0e6;
    child.waitForFinished(30000);
    return child.readAll().contains("shown") ? elapsed : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && QByteArray(argv[1]) == "minimal")
        return runMinimal(argc, argv, false);
    if (argc > 1 && QByteArray(argv[1]) == "minimal-text")
        return runMinimal(argc, argv, true);
    if (argc > 1 && QByteArray(argv[1]) == "application")
        return runApplication(argc, argv);

    QCoreApplication core(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    const QString self = QCoreApplication::applicationFilePath();
    const QString refdb = QCoreApplication::applicationDirPath() + u"/../bin/RefDB.mdb"_s;
    if (!QFile::exists(refdb)) {
        std::fprintf(stderr, "RefDB.mdb not found beside the program (%s)\n", qPrintable(refdb));
        return 1;
    }
    // The filled collection, generated once into a copy of the reference database.
    QTemporaryDir collectionFolder;
    const QString generated = collectionFolder.filePath(u"generiert.mdb"_s);
    const QString opened = collectionFolder.filePath(u"geoeffnet.mdb"_s);
    QFile::copy(refdb, generated);
    QFile::setPermissions(generated, QFile::ReadOwner | QFile::WriteOwner);
    {
        const auto db = Database::open(generated);
        generateCollection(*db);
        db->close();
    }
    // Each start runs in a fresh folder on a fresh copy of `database`; the copy it opened is kept as `keep`.
    const auto startIn = [&](const QString &role, const QString &database, const QString &keep = QString()) {
        QTemporaryDir folder;
        QFile::copy(self, folder.filePath(u"bench_startup"_s));
        QFile::copy(database, folder.filePath(u"Trassenhof.mdb"_s));
        QFile::setPermissions(folder.filePath(u"Trassenhof.mdb"_s), QFile::ReadOwner | QFile::WriteOwner);
        const double elapsed = measure(role, folder.path());
        if (!keep.isEmpty())
            QFile::copy(folder.filePath(u"Trassenhof.mdb"_s), keep);
        return elapsed;
    };
    const double firstOnCollection = startIn(u"application"_s, generated, opened);

    std::vector<double> app, onCollection, minimal, minimalText;
    // Each start's time depends on what ran just before it (the X server and the page cache still busy
    // with the last child), so the four kinds of start take turns at each place in the order.
    struct Kind
    {
        QString role;
        QString database;
        std::vector<double> *times;
    };
    const std::vector<Kind> kinds = {{u"application"_s, refdb, &app},
                                     {u"application"_s, opened, &onCollection},
                                     {u"minimal"_s, refdb, &minimal},
                                     {u"minimal-text"_s, refdb, &minimalText}};
    if (firstOnCollection < 0) {
        std::fprintf(stderr, "a child did not show its window\n");
        return 1;
    }
    for (int i = 0; i < runs; ++i) {
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            const Kind &kind = kinds[(k + std::size_t(i)) % kinds.size()];
            const double elapsed = startIn(kind.role, kind.database);
            if (elapsed < 0) {
                std::fprintf(stderr, "a child did not show its window\n");
                return 1;
            }
            kind.times->push_back(elapsed);
        }
    }
    const double a = median(app), m = median(minimal), mt = median(minimalText);
    std::printf("process start to main window shown (median of %d): %.1f ms\n", runs, a);
    std::printf("the same on the filled collection (median of %d):  %.1f ms\n", runs, median(onCollection));
    std::printf("the first start on the freshly generated file:      %.1f ms\n", firstOnCollection);
    std::printf("minimal Qt Widgets window (median of %d):           %.1f ms\n", runs, m);
    std::printf("minimal window with one line of text:               %.1f ms\n", mt);
    std::printf("ratio: %.2f (target <= 1.5); against the window with text: %.2f\n", a / m, a / mt);
    printLoadAverage();
    return 0;
}
