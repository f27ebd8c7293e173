#pragma once

// Internals of the database layer shared by its source files; nothing outside platform/ includes this.

#include "platform/database.h"
#include "platform/error.h"

#include <QHash>
#include <sqlite3.h>

struct DbConnection
{
    sqlite3 *db = nullptr;
    QString path;
    QString openFile; // the file as registered among the open ones; empty when not registered
    int savepointCounter = 0;
    QHash<QString, TableDef> tableCache; // key: table name in lower case
    int cachedSchemaVersion = -1;        // the file's schema version the cache was read at

    ~DbConnection();
    void closeHandle();
    sqlite3 *handle() const; // error 3420 when closed
    void registerOpenFile();
    // Whether a connection of this process has the file open.
    static bool isFileOpen(const QString &path);
    void forgetSchema() { tableCache.clear(); }
    const TableDef *cachedTableDef(const QString &name); // nullptr when there is no such table
};

// Finalises its statement when it goes out of scope.
class Statement final
{
public:
    Statement(DbConnection &conn, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_stmt; }
    void bind(const QVariantList &params);
    // One step; true while a row is there. Errors become AppErrors.
    bool step();
    const QString &sql() const { return m_sql; }

private:
    DbConnection &m_conn;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
};

namespace dbimpl {
[[noreturn]] void throwSqlite(sqlite3 *db, int rc, const QString &context = {});
[[noreturn]] void fail(int number, const QString &description);
// The errors raised from several places, each with its one number and text.
[[noreturn]] void failNoCurrentRecord();
[[noreturn]] void failReadOnly();
[[noreturn]] void failUpdateWithoutEdit();
[[noreturn]] void failItemNotFound(const QString &name);
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value);
void installDialect(sqlite3 *db);
QString quoteIdentifier(const QString &name);
FieldDef fieldFromDeclaration(const QString &name, const QString &declared, bool primaryKey, bool notNull);
// Reading a column value as the record sets hold it.
enum class ReadKind { Text, Integer, Real, Date, Raw };
ReadKind readKindFor(const FieldDef &field);
QVariant readColumn(sqlite3_stmt *stmt, int column, ReadKind kind);
QVariant readRaw(sqlite3_stmt *stmt, int column);

// A light token scan of an SQL text: enough to tell literals from words and to find the top-level
// clauses of a SELECT.
struct SqlToken
{
    enum Kind { Word, Identifier, String, Number, Punct } kind;
    int start;
    int length;
    int depth; // parenthesis depth at the token
    QString text;
};
QVector<SqlToken> tokenize(const QString &sql);

struct SelectShape
{
    bool isSelect = false;
    bool simple = false;   // single table, no DISTINCT, aggregate, grouping or compound
    QString table;         // the one table of a simple select
    int selectListStart = -1; // character position just after SELECT (and ALL)
};
SelectShape analyseSelect(const QString &sql);
}
