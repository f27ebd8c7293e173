// Fills a copy of the reference database with a generated collection, so that a smoke test can start
// the real program on a collection of realistic size.
// Usage: fill_collection <Trassenhof.mdb> [locomotives] [wagons] [cv rows] [decoder makers] [decoder types]
//        [master rows per type] [prototype cards] [rows of the smaller lists]

#include "platform/database.h"
#include "platform/error.h"
#include "support/collection_generator.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: fill_collection <database> [locomotives] [wagons] [cv rows] [decoder makers] "
                             "[decoder types] [master rows per type] [prototype cards] [list rows]\n");
        return 2;
    }
    CollectionSize size;
    if (args.size() > 2)
        size.locomotives = args[2].toInt();
    if (args.size() > 3)
        size.wagons = args[3].toInt();
    if (args.size() > 4)
        size.cvRows = args[4].toInt();
    if (args.size() > 5)
        size.decoderMakers = args[5].toInt();
    if (args.size() > 6)
        size.decoderTypes = args[6].toInt();
    if (args.size() > 7)
        size.masterRowsPerType = args[7].toInt();
    if (args.size() > 8)
        size.prototypes = args[8].toInt();
    if (args.size() > 9)
        size.listRows = args[9].toInt();
    try {
        auto db = Database::open(args[1]);
        generateCollection(*db, size);
    } catch (const AppError &error) {
        std::fprintf(stderr, "Fehler %d: %s\n", error.number(), qPrintable(error.description()));
        return 1;
    }
    return 0;
}
