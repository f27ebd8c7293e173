// Benchmark (not a test): the digital address tool on 20,000 generated locomotives and 20,000 wagons
// (three in four with an address). Measures the list of used addresses against a bare prepare/step loop
// over its two statements, and the free addresses 1-99999 (listing included, as the window computes
// them) against the listing alone. Targets: at most 3 times and 2 times.
//
// Run from the build folder: bench/bench_addresses [runs]

#include "bare_sqlite.h"
#include "bench_setup.h"

#include "command_stations/digitale_adressen.h"
#include "platform/database.h"
#include "platform/error.h"
#include "support/collection_generator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = runsArgument(argc, argv, 1, 5);
    const ReferenceCopy copy;
    if (!copy.copied())
        return 1;
    const QString &path = copy.path();
    return reportingErrors([&] {
        auto db = Database::open(path);
        generateCollection(*db, {20000, 20000, 0});
        sqlite3 *bare = openBare(path);

        qint64 sink = 0;
        const double yardstick = medianOf(runs, [&] {
            sink += bareLoop(bare, "SELECT digAdr, Baureihe, Kaufdatum FROM Lokomotiven WHERE trim(DigAdr) <> ''");
            sink += bareLoop(bare, "SELECT digAdr, Gattung, Kaufdatum FROM Wagen WHERE trim(DigAdr) <> ''");
        });
        qsizetype used = 0;
        const double listing = medianOf(runs, [&] { used = DigitalAddresses::usedAddresses(*db).size(); });
        qsizetype free = 0;
        const double freeList = medianOf(runs, [&] {
            free = DigitalAddresses::freeAddresses(DigitalAddresses::usedAddresses(*db), 1, 99999).size();
        });
        sqlite3_close(bare);

        std::printf("%s, %lld verwendete Adressen, %lld freie in 1-99999, Median aus %d Laeufen (%lld)\n",
                    TRASSENHOF_BUILD_TYPE, static_cast<long long>(used), static_cast<long long>(free), runs,
                    static_cast<long long>(sink % 10));
        std::printf("Liste der verwendeten Adressen: %.1f ms, nackte Schleife %.1f ms, Verhaeltnis %.2f (Ziel <= 3)\n",
                    listing, yardstick, listing / yardstick);
        std::printf("freie Adressen 1-99999: %.1f ms, Liste allein %.1f ms, Verhaeltnis %.2f (Ziel <= 2)\n", freeList,
                    listing, freeList / listing);
        printLoadAverage();
        return 0;
    });
}
