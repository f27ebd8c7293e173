// A second program instance on a database folder, for the tests that run two processes on one
// database: it reorganises the database of the folder as the reorganisation does (purge, compaction,
// both copies) and stops at one point of the run until a line arrives on its input.
// Usage: database_peer <folder> <point>   (the point as Database::CompactionStep counts, from 0)
// Prints "stopped" at the point, then "done" or "error <number> <description>" at the end.

#include "administration/reorganisation.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/files.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <string>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: database_peer <folder> <point>\n");
        return 2;
    }
    const QString folder = args[1];
    const int point = args[2].toInt();
    try {
        Database::compact(joinPath(folder, u"Trassenhof.mdb"_s), joinPath(folder, kCompactCopy),
                          {.change = deleteMarked,
                           .keepOriginalAs = joinPath(folder, kSicherheitskopie),
                           .reached = [point](Database::CompactionStep step) {
                               if (int(step) != point)
                                   return;
                               std::printf("stopped\n");
                               std::fflush(stdout);
                               std::string line;
                               std::getline(std::cin, line);
                           }});
    } catch (const AppError &error) {
        std::printf("error %d %s\n", error.number(), error.description().toUtf8().constData());
        return 0;
    }
    std::printf("done\n");
    return 0;
}
