// A second program instance on a database folder, for the tests that run two processes on one
// database. Usage:
//   database_peer <folder> <point>   reorganises the database of the folder as the reorganisation does
//                                    (purge, compaction, both copies) and stops at one point of the run
//                                    (as Database::CompactionStep counts, from 0) until a line arrives on
//                                    its input; prints "stopped" there, then "done" or "error <number>
//                                    <description>" at the end.
//   database_peer <folder> save      saves steadily until its input ends: each save one transaction of
//                                    kRowsPerSave locomotives named "Peer" and as many wagons numbered
//                                    "Peer"; prints "saving" after the first save, "saved <saves>" at the end.
//   database_peer <folder> hold      writes one save of many rows and stops in its middle, with part of
//                                    it already written to the file, until a line arrives; prints
//                                    "stopped" there, commits and prints "done".

#include "administration/reorganisation.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/files.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <poll.h>
#include <string>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRowsPerSave = 20;

// One save of `rows` locomotives and as many wagons: a copy that holds part of it holds a different
// number of each.
void save(Database &db, int rows)
{
    const QString remark(300, u'x');
    for (int row = 0; row < rows; ++row) {
        db.execute(u"INSERT INTO Lokomotiven (Bezeichnung, Anmerkung) VALUES ('Peer', ?)"_s, {remark});
        db.execute(u"INSERT INTO Wagen (WagenNr, Anmerkungen) VALUES ('Peer', ?)"_s, {remark});
    }
}

// Whether the input has ended (or a line has come).
bool inputEnded()
{
    pollfd input{0, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

void waitForLine()
{
    std::string line;
    std::getline(std::cin, line);
}

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void saveSteadily(Database &db)
{
    int saves = 0;
    do {
        Transaction transaction(db);
        save(db, kRowsPerSave);
        transaction.commit();
        if (++saves == 1)
            say("saving");
        // A user's saves come apart; back to back, the file would grow by megabytes a second.
        ::usleep(2000);
    } while (!inputEnded());
    std::printf("saved %d\n", saves);
}

void holdHalfSaved(Database &db)
{
    // A cache too small for the save makes the engine write part of it to the file before the commit.
    db.execute(u"PRAGMA cache_size = 10"_s);
    Transaction transaction(db);
    save(db, 400);
    say("stopped");
    waitForLine();
    transaction.commit();
}

void reorganise(const QString &folder, int point)
{
    Database::compact(joinPath(folder, u"Trassenhof.mdb"_s), joinPath(folder, kCompactCopy),
                      {.change = deleteMarked,
                       .keepOriginalAs = joinPath(folder, kSicherheitskopie),
                       .reached = [point](Database::CompactionStep step) {
                           if (int(step) != point)
                               return;
                           say("stopped");
                           waitForLine();
                       }});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: database_peer <folder> <point>|save|hold\n");
        return 2;
    }
    const QString folder = args[1];
    try {
        if (args[2] == u"save"_s || args[2] == u"hold"_s) {
            Database db(joinPath(folder, u"Trassenhof.mdb"_s));
            if (args[2] == u"save"_s) {
                saveSteadily(db);
                return 0;
            }
            holdHalfSaved(db);
        } else {
            reorganise(folder, args[2].toInt());
        }
    } catch (const AppError &error) {
        std::printf("error %d %s\n", error.number(), error.description().toUtf8().constData());
        return 0;
    }
    say("done");
    return 0;
}
