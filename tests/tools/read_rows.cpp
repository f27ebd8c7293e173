// Prints the rows of an SQL statement on a database through the database layer (its dialect and text
// collation), one row a line, the fields separated by "|" and Null as an empty field, so that a smoke
// test can read back what the real program stored.
// Usage: read_rows <database> <sql>

#include "platform/database.h"
#include "platform/error.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: read_rows <database> <sql>\n");
        return 2;
    }
    try {
        auto db = Database::open(args[1]);
        auto rs = db->openRecordset(args[2]);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList fields;
            for (int c = 0; c < rs->fieldCount(); ++c) {
                const QVariant value = rs->value(c);
                fields << (value.isNull() ? QString() : value.toString());
            }
            std::printf("%s\n", fields.join(QLatin1Char('|')).toUtf8().constData());
        }
    } catch (const AppError &error) {
        std::fprintf(stderr, "Fehler %d: %s\n", error.number(), qPrintable(error.description()));
        return 1;
    }
    return 0;
}
