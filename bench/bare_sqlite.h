#pragma once

// The yardstick the database layer is measured against: SQLite's C API on a bare read-only connection,
// shared by the benchmarks that compare a listing with a bare prepare/step loop.

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

// A bare connection for the yardsticks, read-only unless `flags` say otherwise. The schema's columns name the application's
// collation, so a plain byte order stands in for it.
inline sqlite3 *openBare(const QString &path, int flags = SQLITE_OPEN_READONLY)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr,
                             [](void *, int n1, const void *a, int n2, const void *b) {
                                 const int c = memcmp(a, b, std::min(n1, n2));
                                 return c != 0 ? c : n1 - n2;
                             });
    return db;
}

// The yardstick: prepare, step and read every column, nothing kept.
inline qint64 bareLoop(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    qint64 sink = 0;
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: sink += sqlite3_column_int64(stmt, c); break;
            case SQLITE_FLOAT: sink += qint64(sqlite3_column_double(stmt, c)); break;
            case SQLITE_TEXT: sink += sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) != nullptr); break;
            default: break;
            }
        }
    }
    sqlite3_finalize(stmt);
    return sink;
}

