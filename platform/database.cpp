#include "platform/busy_wait.h"
#include "platform/database_internal.h"
#include "platform/error_guard.h"
#include "platform/files.h"
#include "platform/shared_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <iterator>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

std::shared_ptr<Database> sharedDatabase;

// ---- connection and statements -------------------------------------------------------------------

namespace {

// The files that connections of this process hold open, so that compaction never replaces a file that a
// connection would go on writing to (its writes would go to the replaced file and be lost). Never
// destroyed: connections held by process-wide variables close after static destruction has begun.
struct OpenFiles
{
    QMutex mutex;
    QHash<QString, int> count;
};
OpenFiles &openFiles()
{
    static auto *files = new OpenFiles;
    return *files;
}

QString fileKey(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

} // namespace

DbConnection::~DbConnection() { closeHandle(); }

void DbConnection::closeHandle()
{
    if (db) {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    if (!openFile.isEmpty()) {
        OpenFiles &files = openFiles();
        const QMutexLocker lock(&files.mutex);
        if (--files.count[openFile] <= 0)
            files.count.remove(openFile);
        openFile.clear();
    }
    tableCache.clear();
}

void DbConnection::registerOpenFile()
{
    OpenFiles &files = openFiles();
    const QMutexLocker lock(&files.mutex);
    openFile = fileKey(path);
    ++files.count[openFile];
}

bool DbConnection::isFileOpen(const QString &path)
{
    OpenFiles &files = openFiles();
    const QMutexLocker lock(&files.mutex);
    return files.count.value(fileKey(path)) > 0;
}

sqlite3 *DbConnection::handle() const
{
    if (!db)
        throw AppError(DbErrorNumber::ObjectClosed, QStringLiteral("Die Datenbank ist geschlossen."));
    return db;
}

const TableDef *DbConnection::cachedTableDef(const QString &name)
{
    // Another connection (the database generator's) may have changed the file's tables since the
    // cache was filled; the file's schema version tells.
    {
        Statement version(*this, QStringLiteral("PRAGMA schema_version"));
        const int current = version.step() ? sqlite3_column_int(version.get(), 0) : -1;
        if (current != cachedSchemaVersion) {
            tableCache.clear();
            cachedSchemaVersion = current;
        }
    }
    const QString key = name.toLower();
    auto it = tableCache.find(key);
    if (it != tableCache.end())
        return &it.value();
    // Find the table's stored name first (names match without regard to case).
    QString stored;
    {
        Statement st(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"));
        st.bind({name});
        if (!st.step())
            return nullptr;
        stored = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    }
    TableDef def;
    def.name = stored;
    Statement info(*this, QStringLiteral("PRAGMA table_info(%1)").arg(dbimpl::quoteIdentifier(stored)));
    while (info.step()) {
        const QString fname = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1)));
        const QString decl = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 2)));
        const bool notNull = sqlite3_column_int(info.get(), 3) != 0;
        const bool pk = sqlite3_column_int(info.get(), 5) != 0;
        def.fields.append(dbimpl::fieldFromDeclaration(fname, decl, pk, notNull));
    }
    return &tableCache.insert(key, def).value();
}

Statement::Statement(DbConnection &conn, const QString &sql) : m_conn(conn), m_sql(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(conn.handle(), utf8.constData(), int(utf8.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK)
        dbimpl::throwSqlite(conn.db, rc, sql);
    // One statement per call: a second one behind it would otherwise be dropped without a word.
    for (const char *end = utf8.constData() + utf8.size(); tail && tail < end; ++tail) {
        if (*tail != ';' && !std::isspace(static_cast<unsigned char>(*tail))) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            dbimpl::fail(DbErrorNumber::CharactersAfterEnd,
                         QStringLiteral("Zeichen nach Ende der SQL-Anweisung gefunden."));
        }
    }
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void Statement::bind(const QVariantList &params)
{
    const int count = sqlite3_bind_parameter_count(m_stmt);
    if (params.size() != count)
        dbimpl::fail(DbErrorNumber::TooFewParameters,
                     QStringLiteral("Zu wenige Parameter. Erwartet: %1.").arg(count));
    for (int i = 0; i < count; ++i)
        dbimpl::bindValue(m_stmt, i + 1, params[i]);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    dbimpl::throwSqlite(m_conn.db, rc, m_sql);
}

namespace dbimpl {

void fail(int number, const QString &description) { throw AppError(number, description); }

void failNoCurrentRecord() { fail(DbErrorNumber::NoCurrentRecord, QStringLiteral("Kein aktueller Datensatz.")); }

void failReadOnly()
{
    fail(DbErrorNumber::ReadOnly, QStringLiteral("Die Datenbank oder das Objekt ist schreibgeschützt."));
}

void failUpdateWithoutEdit()
{
    fail(DbErrorNumber::UpdateWithoutEdit, QStringLiteral("Aktualisieren oder Abbrechen ohne Hinzufügen oder Bearbeiten."));
}

void failItemNotFound(const QString &name)
{
    fail(DbErrorNumber::ItemNotFound, QStringLiteral("Element '%1' in dieser Auflistung nicht gefunden.").arg(name));
}

void throwSqlite(sqlite3 *db, int rc, const QString &context)
{
    Q_UNUSED(context);
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int primary = rc & 0xFF;
    static const QRegularExpression noTable(QStringLiteral("^no such table: (?:\\w+\\.)?(.*)$"));
    static const QRegularExpression noColumn(QStringLiteral("^no such column: (.*)$"));
    switch (primary) {
    case SQLITE_BUSY:
        // Another instance replaces the file: the write is refused as for a file in use.
        if (const char *file = db ? sqlite3_db_filename(db, "main") : nullptr;
            file && *file && ReplacementLock::heldElsewhere(QFile::decodeName(file)))
            throw permissionDenied();
        [[fallthrough]];
    case SQLITE_LOCKED:
        fail(DbErrorNumber::Locked, QStringLiteral("Aktualisieren nicht möglich; zurzeit gesperrt."));
    case SQLITE_READONLY:
        // The file was replaced since this connection opened it (another instance reorganised the
        // database): what it wrote would be lost with the old file, so it is refused as for a file in use.
        if (rc == SQLITE_READONLY_DBMOVED)
            throw permissionDenied();
        failReadOnly();
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        fail(DbErrorNumber::UnknownFormat, QStringLiteral("Unbekanntes Datenbankformat."));
    case SQLITE_CANTOPEN:
        fail(DbErrorNumber::FileNotFound, QStringLiteral("Die Datenbankdatei wurde nicht gefunden."));
    case SQLITE_FULL:
    case SQLITE_IOERR:
        // A file that may not grow any further comes back as a write error; it is a full disk all the same.
        if (db && (primary == SQLITE_FULL || isDiskFull(sqlite3_system_errno(db)))) {
            const char *file = sqlite3_db_filename(db, "main");
            throw diskFullError(file ? QFile::decodeName(file) : QString());
        }
        fail(DbErrorNumber::Generic, QStringLiteral("Datenträger- oder Schreibfehler (%1).").arg(message));
    case SQLITE_CONSTRAINT:
        if (rc == SQLITE_CONSTRAINT_NOTNULL)
            fail(DbErrorNumber::RequiredField, QStringLiteral("Das Feld muss einen Wert enthalten (%1).").arg(message));
        fail(DbErrorNumber::DuplicateValue,
             QStringLiteral("Die Änderungen wurden nicht durchgeführt, weil sie doppelte Werte erzeugen würden (%1).")
                 .arg(message));
    default:
        break;
    }
    auto m = noTable.match(message);
    if (m.hasMatch())
        fail(DbErrorNumber::TableNotFound,
             QStringLiteral("Die Tabelle oder Abfrage '%1' wurde nicht gefunden.").arg(m.captured(1)));
    m = noColumn.match(message);
    if (m.hasMatch())
        fail(DbErrorNumber::TooFewParameters, QStringLiteral("Unbekannter Feldname '%1'.").arg(m.captured(1)));
    if (message.contains(u"syntax error") || message.contains(u"incomplete input") || message.contains(u"unrecognized token"))
        fail(DbErrorNumber::SyntaxError, QStringLiteral("Syntaxfehler in der SQL-Anweisung (%1).").arg(message));
    fail(DbErrorNumber::Generic, QStringLiteral("Datenbankfehler (%1).").arg(message));
}

void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, value.toBool() ? -1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        return;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    case QMetaType::QDate:
        sqlite3_bind_text(stmt, index, value.toDate().toString(u"yyyy-MM-dd").toUtf8().constData(), -1,
                          SQLITE_TRANSIENT);
        return;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        const QString s = dt.time() == QTime(0, 0) ? dt.date().toString(u"yyyy-MM-dd")
                                                    : dt.toString(u"yyyy-MM-dd HH:mm:ss");
        sqlite3_bind_text(stmt, index, s.toUtf8().constData(), -1, SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

QString quoteIdentifier(const QString &name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

} // namespace dbimpl

// ---- Database -------------------------------------------------------------------------------------

namespace {

Database::StatementObserver g_statementObserver;

int reportStatement(unsigned kind, void *, void *statement, void *)
{
    if (kind == SQLITE_TRACE_PROFILE && g_statementObserver) {
        auto *stmt = static_cast<sqlite3_stmt *>(statement);
        g_statementObserver(QString::fromUtf8(sqlite3_sql(stmt)),
                            sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0));
    }
    return 0;
}

// How long a statement of this thread waits for another connection's write (BusyWait).
thread_local int t_busyWaitMs = 5000;

// Waits while another connection writes, as the engine's own timeout does (short naps growing to
// 100 ms, 5 seconds in all unless a BusyWait says otherwise), except for a file that another process is
// replacing: that one is given up at once, since its writes would be lost with it.
int waitWhileBusy(void *connection, int count)
{
    static constexpr int naps[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int napCount = int(std::size(naps));
    if (ReplacementLock::heldElsewhere(static_cast<DbConnection *>(connection)->path))
        return 0;
    int waited = 0;
    for (int i = 0; i < std::min(count, napCount); ++i)
        waited += naps[i];
    if (count >= napCount)
        waited += (count - napCount) * naps[napCount - 1];
    if (waited >= t_busyWaitMs)
        return 0;
    sqlite3_sleep(count < napCount ? naps[count] : naps[napCount - 1]);
    return 1;
}

void applyConnectionSettings(DbConnection &connection)
{
    sqlite3 *db = connection.db;
    sqlite3_busy_handler(db, waitWhileBusy, &connection);
    sqlite3_extended_result_codes(db, 1);
    dbimpl::installDialect(db);
    if (g_statementObserver)
        sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, reportStatement, nullptr);
}

QString stripBrackets(const QString &name)
{
    QString n = name.trimmed();
    if (n.startsWith(u'[') && n.endsWith(u']'))
        n = n.mid(1, n.size() - 2);
    return n;
}

bool isSchemaChange(const QString &sql)
{
    const QString head = sql.trimmed().left(12).toUpper();
    return head.startsWith(u"CREATE") || head.startsWith(u"ALTER") || head.startsWith(u"DROP");
}


// The fields the placeholders of a plain INSERT ... VALUES or UPDATE ... SET write: a "?" that stands
// alone as a value is checked against its field before the statement runs, as a record set checks what
// it is given, so no write path stores a text longer than its field. A placeholder inside an expression
// or a condition is left to the statement.
void checkBoundWrites(DbConnection &conn, const QString &sql, const QVariantList &params)
{
    const QVector<dbimpl::SqlToken> tk = dbimpl::tokenize(sql);
    const auto isWord = [&](qsizetype k, QStringView word) {
        return k < tk.size() && tk[k].kind == dbimpl::SqlToken::Word && tk[k].text.compare(word, Qt::CaseInsensitive) == 0;
    };
    const auto isPunct = [&](qsizetype k, QChar c) {
        return k < tk.size() && tk[k].kind == dbimpl::SqlToken::Punct && tk[k].text == c;
    };
    const auto isName = [&](qsizetype k) {
        return k < tk.size() && (tk[k].kind == dbimpl::SqlToken::Word || tk[k].kind == dbimpl::SqlToken::Identifier);
    };
    // The parameter a token is, when it is a placeholder.
    QHash<qsizetype, int> placeholder;
    for (qsizetype k = 0; k < tk.size(); ++k)
        if (isPunct(k, u'?'))
            placeholder.insert(k, int(placeholder.size()));
    if (placeholder.size() != params.size())
        return; // the binding refuses it
    // The value of `field` is the tokens [first, last); it is checked when it is one placeholder.
    QVector<std::pair<QString, int>> targets; // field name, parameter
    const auto note = [&](const QString &field, qsizetype first, qsizetype last) {
        if (last == first + 1 && placeholder.contains(first))
            targets.append({field, placeholder.value(first)});
    };
    const auto tableName = [&](qsizetype k) { return stripBrackets(tk[k].text); };
    QString table;
    if (isWord(0, u"INSERT") && isWord(1, u"INTO") && isName(2)) {
        table = tableName(2);
        qsizetype k = 3;
        QStringList columns;
        if (isPunct(k, u'(')) {
            for (++k; k < tk.size() && !isPunct(k, u')'); ++k)
                if (isName(k))
                    columns.append(stripBrackets(tk[k].text));
            ++k;
        } else if (const TableDef *def = conn.cachedTableDef(table)) {
            for (const FieldDef &f : def->fields)
                columns.append(f.name);
        }
        if (!isWord(k, u"VALUES"))
            return;
        ++k;
        // One row after the other: "(v, v, ...)" separated by commas.
        while (isPunct(k, u'(')) {
            const int depth = tk[k].depth;
            int column = 0;
            qsizetype first = ++k;
            for (; k < tk.size(); ++k) {
                const bool end = isPunct(k, u')') && tk[k].depth == depth;
                if (end || (isPunct(k, u',') && tk[k].depth == depth + 1)) {
                    if (column < columns.size())
                        note(columns[column], first, k);
                    ++column;
                    first = k + 1;
                    if (end)
                        break;
                }
            }
            ++k;
            if (isPunct(k, u','))
                ++k;
        }
    } else if (isWord(0, u"UPDATE") && isName(1) && isWord(2, u"SET")) {
        table = tableName(1);
        qsizetype k = 3;
        while (isName(k) && isPunct(k + 1, u'=')) {
            const QString field = stripBrackets(tk[k].text);
            const qsizetype first = k + 2;
            k = first;
            while (k < tk.size() && !(tk[k].depth == 0 && (isPunct(k, u',') || isWord(k, u"WHERE"))))
                ++k;
            note(field, first, k);
            if (!isPunct(k, u','))
                break;
            ++k;
        }
    } else {
        return;
    }
    if (targets.isEmpty())
        return;
    const TableDef *def = conn.cachedTableDef(table);
    if (!def)
        return;
    for (const auto &[name, param] : std::as_const(targets)) {
        const FieldDef *field = def->field(name);
        if (field && field->type == JetType::Text)
            convertForField(*field, params[param]);
    }
}
} // namespace

BusyWait::BusyWait(int ms) : m_previous(t_busyWaitMs) { t_busyWaitMs = ms; }
BusyWait::~BusyWait() { t_busyWaitMs = m_previous; }

Database::Database(const QString &path) : Database(path, false) {}

Database::Database(const QString &path, bool create)
{
    m_conn = std::make_shared<DbConnection>();
    m_conn->path = path;
    const QFileInfo info(path);
    if (create) {
        if (info.exists())
            dbimpl::fail(DbErrorNumber::ObjectExists, QStringLiteral("Die Datei '%1' ist bereits vorhanden.").arg(path));
    } else {
        if (path.trimmed().isEmpty() || !info.exists())
            dbimpl::fail(DbErrorNumber::FileNotFound, QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(path));
        if (!info.isFile())
            dbimpl::fail(DbErrorNumber::InvalidPath, QStringLiteral("'%1' ist kein gültiger Pfad.").arg(path));
        // An empty file would open as an empty database; it is no collection file.
        if (info.size() == 0)
            dbimpl::fail(DbErrorNumber::UnknownFormat,
                         QStringLiteral("Unbekanntes Datenbankformat '%1'.").arg(path));
    }
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    // A file that another instance replaced while it was being opened is opened again under its name.
    for (int attempt = 0;; ++attempt) {
        sqlite3 *db = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close_v2(db);
            if ((rc & 0xFF) == SQLITE_CANTOPEN)
                dbimpl::fail(DbErrorNumber::FileNotFound, QStringLiteral("Die Datei '%1' kann nicht geöffnet werden.").arg(path));
            dbimpl::throwSqlite(nullptr, rc);
        }
        m_conn->db = db;
        m_conn->registerOpenFile();
        applyConnectionSettings(*m_conn);
        // Probe: a file that is not a database fails here, not at its first query.
        try {
            Statement probe(*m_conn, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            probe.step();
        } catch (const AppError &e) {
            m_conn->closeHandle();
            if (e.number() == DbErrorNumber::UnknownFormat || e.number() == DbErrorNumber::Generic)
                dbimpl::fail(DbErrorNumber::UnknownFormat, QStringLiteral("Unbekanntes Datenbankformat '%1'.").arg(path));
            throw;
        }
        // Asked after the file is open: a replacement that began before holds the lock until its last
        // rename, and one that ended before shows as a moved file.
        if (ReplacementLock::heldElsewhere(path)) {
            m_conn->closeHandle();
            throw permissionDenied();
        }
        int moved = 0;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved);
        if (!moved)
            break;
        m_conn->closeHandle();
        if (attempt == 2)
            throw permissionDenied();
    }
    // One self-contained file when closed: the rollback journal, never a write-ahead log.
    sqlite3_exec(m_conn->db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
}

Database::~Database() { close(); }

std::shared_ptr<Database> Database::open(const QString &path) { return std::make_shared<Database>(path); }

std::shared_ptr<Database> Database::createNew(const QString &path)
{
    return std::shared_ptr<Database>(new Database(path, true));
}

QString Database::path() const { return m_conn->path; }
bool Database::isOpen() const { return m_conn && m_conn->db; }
void Database::close()
{
    if (m_conn)
        m_conn->closeHandle();
}

int Database::execute(const QString &sql, const QVariantList &params)
{
    sqlite3 *db = m_conn->handle();
    const QString rewritten = jet::rewriteSql(sql);
    if (!params.isEmpty()) {
        if (isSchemaChange(rewritten))
            m_conn->forgetSchema();
        else
            checkBoundWrites(*m_conn, rewritten, params);
        Statement st(*m_conn, rewritten);
        st.bind(params);
        while (st.step()) {
        }
        return sqlite3_changes(db);
    }
    // Several statements separated by ";" run one after the other, as one change: when one fails, those
    // before it are undone as well.
    const QByteArray utf8 = rewritten.toUtf8();
    const char *tail = utf8.constData();
    const char *end = tail + utf8.size();
    const auto onlyBlanksFrom = [end](const char *p) {
        for (; p < end; ++p)
            if (*p != ';' && !std::isspace(static_cast<unsigned char>(*p)))
                return false;
        return true;
    };
    std::optional<Transaction> whole;
    int changes = 0;
    while (tail < end) {
        sqlite3_stmt *raw = nullptr;
        const char *next = nullptr;
        const int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &raw, &next);
        if (rc != SQLITE_OK)
            dbimpl::throwSqlite(db, rc, sql);
        tail = next;
        if (!raw)
            continue;
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> stmt(raw, sqlite3_finalize);
        // A placeholder without a value would silently compare with Null.
        if (sqlite3_bind_parameter_count(raw) > 0)
            dbimpl::fail(DbErrorNumber::TooFewParameters,
                         QStringLiteral("Zu wenige Parameter. Erwartet: %1.").arg(sqlite3_bind_parameter_count(raw)));
        if (!whole && !onlyBlanksFrom(next))
            whole.emplace(*this);
        if (isSchemaChange(QString::fromUtf8(sqlite3_sql(raw))))
            m_conn->forgetSchema();
        int step;
        while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        }
        if (step != SQLITE_DONE)
            dbimpl::throwSqlite(db, step, sql);
        if (!sqlite3_stmt_readonly(raw))
            changes += sqlite3_changes(db);
    }
    if (whole)
        whole->commit();
    return changes;
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    Statement st(*m_conn, jet::rewriteSql(sql));
    st.bind(params);
    if (!st.step())
        return {};
    return dbimpl::readRaw(st.get(), 0);
}

QStringList Database::tableNames() const
{
    QStringList names;
    Statement st(*m_conn, QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid"));
    while (st.step())
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    return names;
}

bool Database::hasTable(const QString &name) const
{
    m_conn->handle();
    return m_conn->cachedTableDef(stripBrackets(name)) != nullptr;
}

TableDef Database::tableDef(const QString &name) const
{
    m_conn->handle();
    const TableDef *def = m_conn->cachedTableDef(stripBrackets(name));
    if (!def)
        dbimpl::failItemNotFound(name);
    return *def;
}

QVector<TableDef> Database::tableDefs() const
{
    QVector<TableDef> defs;
    for (const QString &name : tableNames())
        defs.append(tableDef(name));
    return defs;
}

QStringList Database::indexColumns(const QString &table, const QString &indexName) const
{
    const TableDef def = tableDef(table);
    const QString stored = def.name + u'_' + indexName;
    QString found;
    {
        Statement st(*m_conn, QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'index' AND lower(tbl_name) = lower(?) AND lower(name) = lower(?)"));
        st.bind({def.name, stored});
        if (st.step())
            found = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0)));
    }
    if (found.isEmpty())
        dbimpl::fail(DbErrorNumber::ItemNotFound,
                     QStringLiteral("'%1' ist kein Index in dieser Tabelle.").arg(indexName));
    QStringList columns;
    Statement info(*m_conn, QStringLiteral("PRAGMA index_info(%1)").arg(dbimpl::quoteIdentifier(found)));
    while (info.step())
        columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 2)));
    return columns;
}

namespace {
QString columnDefinition(const FieldDef &f, bool inCreate)
{
    QString sql = dbimpl::quoteIdentifier(f.name) + u' ' + f.declaredType();
    if (f.isText())
        sql += u" COLLATE JETTEXT";
    // A Yes/No field is never Null; as a default it also gives the rows already there 0 when appended.
    if (f.type == JetType::Boolean)
        sql += u" DEFAULT 0";
    if (f.required && inCreate && !f.isCounter())
        sql += u" NOT NULL";
    return sql;
}
}

void Database::createTable(const TableDef &def)
{
    if (def.name.trimmed().isEmpty() || def.fields.isEmpty())
        dbimpl::fail(DbErrorNumber::Generic, QStringLiteral("Die Tabelle '%1' hat keine Felder.").arg(def.name));
    if (hasTable(def.name))
        dbimpl::fail(DbErrorNumber::ObjectExists, QStringLiteral("Die Tabelle '%1' ist bereits vorhanden.").arg(def.name));
    QStringList columns;
    for (const FieldDef &f : def.fields)
        columns << columnDefinition(f, true);
    m_conn->forgetSchema();
    execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(dbimpl::quoteIdentifier(def.name), columns.join(u", ")));
}

void Database::appendField(const QString &table, const FieldDef &field)
{
    const TableDef def = tableDef(table);
    if (def.fieldIndex(field.name) >= 0)
        dbimpl::fail(DbErrorNumber::ObjectExists,
                     QStringLiteral("Das Feld '%1' ist bereits vorhanden.").arg(field.name));
    FieldDef f = field;
    if (f.isCounter()) // a counter cannot be added to a filled table; it becomes a plain number
        f.attributes = FieldAttribute::FixedSize;
    m_conn->forgetSchema();
    execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(dbimpl::quoteIdentifier(def.name), columnDefinition(f, false)));
}

void Database::createIndex(const QString &table, const QString &indexName, const QStringList &columns)
{
    const TableDef def = tableDef(table);
    QStringList cols;
    for (const QString &c : columns) {
        if (def.fieldIndex(c) < 0)
            dbimpl::failItemNotFound(c);
        cols << dbimpl::quoteIdentifier(def.fields[def.fieldIndex(c)].name);
    }
    execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                .arg(dbimpl::quoteIdentifier(def.name + u'_' + indexName), dbimpl::quoteIdentifier(def.name),
                     cols.join(u", ")));
}

std::shared_ptr<Recordset> Database::openTable(const QString &table, const QString &indexName)
{
    const TableDef def = tableDef(table);
    QString sql = QStringLiteral("SELECT * FROM %1").arg(dbimpl::quoteIdentifier(def.name));
    if (!indexName.isEmpty()) {
        QStringList order;
        for (const QString &c : indexColumns(def.name, indexName))
            order << dbimpl::quoteIdentifier(c);
        sql += QStringLiteral(" ORDER BY ") + order.join(u", ");
    }
    return openRecordset(sql);
}

void Database::setStatementObserver(StatementObserver observer) { g_statementObserver = std::move(observer); }

int Database::clearYesNoNulls()
{
    // The clearing is a repair, not a condition of reading: a file that cannot be written is read as it
    // is (a Null is not marked to the windows either), and repaired by the first start that may write.
    if (sqlite3_db_readonly(m_conn->handle(), "main") == 1)
        return 0;
    int changed = 0;
    Transaction tx(*this);
    QHash<QString, QString> indexes; // name in lower case -> its statement
    {
        Statement st(*m_conn, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
        while (st.step())
            indexes.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 0))).toLower(),
                           QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 1))));
    }
    for (const TableDef &def : tableDefs()) {
        QStringList columns;
        QStringList sets;
        QStringList nulls;
        for (const FieldDef &f : def.fields) {
            if (f.type != JetType::Boolean)
                continue;
            const QString column = dbimpl::quoteIdentifier(f.name);
            columns << column;
            sets << QStringLiteral("%1 = coalesce(%1, 0)").arg(column);
            nulls << column + QStringLiteral(" IS NULL");
        }
        if (sets.isEmpty())
            continue;
        const QString table = dbimpl::quoteIdentifier(def.name);
        const QString anyNull = nulls.join(u" OR ");
        // The index holds only the rows with a Null, so it costs nothing beside a table without any; the
        // engine keeps it up to date, so it also finds what was written after it was made.
        const QString indexName = def.name + QStringLiteral("_yes_no_nulls");
        const QString index = dbimpl::quoteIdentifier(indexName);
        const QString create = QStringLiteral("CREATE INDEX %1 ON %2 (%3) WHERE %4")
                                   .arg(index, table, columns.first(), anyNull);
        bool indexed = true;
        if (indexes.value(indexName.toLower()) != create) {
            try {
                if (indexes.contains(indexName.toLower()))
                    execute(QStringLiteral("DROP INDEX %1").arg(index));
                execute(create);
            } catch (const AppError &) {
                // A file that cannot be written is looked through row by row, as before the index.
                indexed = false;
            }
        }
        // Only a table that holds a Null is written to, so a file without any opens without a write.
        const QString look = indexed ? QStringLiteral("SELECT 1 FROM %1 INDEXED BY %2 WHERE %3 LIMIT 1").arg(table, index, anyNull)
                                     : QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(table, anyNull);
        if (!scalar(look).isValid())
            continue;
        // A file that opened for writing may still refuse the write (a folder without room for the
        // journal, a full disk): it is read as it is, as a write-protected one.
        runIgnoringErrors("Nulls of Yes/No fields in a file that refuses the write", [&] {
            changed += execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(u", "), anyNull));
        });
    }
    tx.commit();
    return changed;
}

// ---- Transaction ----------------------------------------------------------------------------------

Transaction::Transaction(Database &db) : m_conn(db.connection())
{
    m_name = QStringLiteral("trassenhof_%1").arg(++m_conn->savepointCounter);
    const QByteArray sql = QStringLiteral("SAVEPOINT %1").arg(m_name).toUtf8();
    const int rc = sqlite3_exec(m_conn->handle(), sql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        dbimpl::throwSqlite(m_conn->db, rc);
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    const QByteArray sql = QStringLiteral("RELEASE %1").arg(m_name).toUtf8();
    const int rc = sqlite3_exec(m_conn->handle(), sql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        dbimpl::throwSqlite(m_conn->db, rc);
    m_done = true;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    if (!m_conn->db)
        return;
    const QByteArray sql = QStringLiteral("ROLLBACK TO %1; RELEASE %1").arg(m_name).toUtf8();
    sqlite3_exec(m_conn->db, sql.constData(), nullptr, nullptr, nullptr);
    m_conn->forgetSchema();
}

void writeInOneTransaction(Database &db, Recordset &rows, const std::function<void()> &write)
{
    Transaction transaction(db);
    try {
        write();
        transaction.commit();
    } catch (...) {
        if (rows.editMode() != Recordset::EditNone)
            rows.cancelUpdate();
        transaction.rollback();
        rows.requery();
        throw;
    }
}
