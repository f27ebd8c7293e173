#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

// The database layer: one connection to a collection file (an SQLite file that keeps the historic
// ".mdb" names) that speaks the SQL dialect the windows were written in, and record sets that behave
// like the record sets the windows expect (materialised, exact counts, clones, bookmarks, editing).

// Numbers of the errors the database layer raises; the descriptions are German and go to the central
// error message unchanged.
namespace DbErrorNumber {
inline constexpr int TypeMismatch = 13;          // "Datentypen unverträglich"
inline constexpr int Overflow = 6;               // "Überlauf"
inline constexpr int Generic = 3000;             // any other engine failure
inline constexpr int UpdateWithoutEdit = 3020;   // Update/CancelUpdate without AddNew or Edit
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int DuplicateValue = 3022;
inline constexpr int FileNotFound = 3024;
inline constexpr int ReadOnly = 3027;            // record set or database cannot be written
inline constexpr int InvalidPath = 3044;
inline constexpr int FileInUse = 3045;           // the file is open on a connection of this process
inline constexpr int TooFewParameters = 3061;    // unknown field name in an SQL text
inline constexpr int SyntaxError = 3075;
inline constexpr int TableNotFound = 3078;
inline constexpr int CharactersAfterEnd = 3142; // a second statement where one is expected
inline constexpr int FieldTooSmall = 3163;
inline constexpr int Locked = 3260;
inline constexpr int ItemNotFound = 3265;        // no such field, table or index
inline constexpr int ObjectExists = 3010;        // table or field already there
inline constexpr int RequiredField = 3314;
inline constexpr int UnknownFormat = 3343;       // the file is not a database
inline constexpr int ObjectClosed = 3420;        // record set or connection closed
inline constexpr int CompactFailed = 3049;
}

// Field type codes and attribute bits as the windows read them from table definitions and record sets.
namespace JetType {
inline constexpr int Boolean = 1;
inline constexpr int Byte = 2;
inline constexpr int Integer = 3;
inline constexpr int Long = 4;
inline constexpr int Currency = 5;
inline constexpr int Single = 6;
inline constexpr int Double = 7;
inline constexpr int Date = 8;
inline constexpr int Text = 10;
inline constexpr int Memo = 12;
}
namespace FieldAttribute {
inline constexpr int FixedSize = 1;
inline constexpr int VariableSize = 2;
inline constexpr int AutoIncrement = 16;
inline constexpr int Updatable = 32;
}

// One field of a table definition or of a record set.
struct FieldDef
{
    QString name;
    int type = JetType::Text;
    int size = 255;          // characters for text, bytes for numbers, 0 for memo
    int attributes = FieldAttribute::VariableSize; // table definitions: 1, 2 or 17; record sets add 32 when writable
    bool allowZeroLength = true;
    bool required = false;

    bool isCounter() const { return (attributes & FieldAttribute::AutoIncrement) != 0; }
    bool isText() const { return type == JetType::Text || type == JetType::Memo; }
    bool isNumeric() const;
    // The declared type used in CREATE TABLE for this field ("TEXT(25)", "LONG", "YESNO", ...).
    QString declaredType() const;
};

// A text field of the given size, a memo, a number etc.; shorthand for table creation.
FieldDef makeField(const QString &name, int type, int size = -1);

struct TableDef
{
    QString name;
    QVector<FieldDef> fields; // in definition order, so positions count from 0

    // Position of a field, matched without regard to case; -1 when absent.
    int fieldIndex(const QString &name) const;
    const FieldDef *field(const QString &name) const;
};

class Recordset;
class QueryRow;
struct DbConnection;

// When a record set reads the values of its rows.
enum class RowValues {
    // Every row's values when the set opens (and at each requery): the set shows the rows as they were then.
    AtOpening,
    // The rowids when the set opens, in its order; a row's values the first time they are used, kept from
    // then on. For a window that shows one record of very many: it holds a few bytes per record. Only a
    // set of whole rows of one table ("SELECT * FROM t ..."); any other statement reads at opening.
    OnDemand,
};

// One open database file. Open only existing files; `createNew` is for the reference-database
// generator and tests. The Jet dialect (True/False, LIKE with *, ?, #, [..], Val, Int, InStr, IsNull,
// the case- and umlaut-blind text collation) is installed on every connection.
class Database final
{
public:
    // Opens an existing database file; a missing file, a folder or a file that is not a database fails
    // here with a numbered error, and no file is ever created. While another process replaces the
    // file (ReplacementLock) the opening fails with error 70, and so does every write of a connection
    // opened before: writes wait for nobody's compaction, and a connection whose file was replaced
    // under it writes nowhere (its file is no longer the database).
    explicit Database(const QString &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    static std::shared_ptr<Database> open(const QString &path);
    // Creates a new, empty database file (fails when the path exists). Only for the build's tools and tests.
    static std::shared_ptr<Database> createNew(const QString &path);

    QString path() const;
    bool isOpen() const;
    // Closes the file; record sets opened on it can still be read, but no longer written.
    void close();

    // Runs one statement with the values bound to its "?" placeholders; a second statement behind it is
    // refused (error 3142), so a value can never carry one. Without parameters, several statements
    // separated by ";" run as one change that a failure undoes as a whole (schema scripts), and a
    // placeholder is refused. Returns the number of rows changed. Values never go into the text: see
    // platform/sql_text.h for the few texts that must hold one literally.
    int execute(const QString &sql, const QVariantList &params = {});
    // The first column of the first row, or an empty value.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    // A record set on an SQL text or a table name (a bare name opens the whole table in its stored order).
    std::shared_ptr<Recordset> openRecordset(const QString &sqlOrTable, const QVariantList &params = {},
                                             RowValues values = RowValues::AtOpening);
    // Hands each row of a query to `row`, its values as a record set reads them, and keeps none: for a
    // listing that makes its own rows. The statement is open while `row` runs, which must not use the
    // database.
    void forEachRow(const QString &sql, const QVariantList &params,
                    const std::function<void(const QueryRow &)> &row);
    // The whole table in the order of one of its indexes (the index name as the table knows it).
    std::shared_ptr<Recordset> openTable(const QString &table, const QString &indexName = {});

    // Table definitions: the user tables in creation order (internal tables left out).
    QStringList tableNames() const;
    bool hasTable(const QString &name) const; // without regard to case
    TableDef tableDef(const QString &name) const; // error 3265 when absent
    QVector<TableDef> tableDefs() const;
    // The columns of a table's index, by the index name the table knows it under ("Jahr").
    QStringList indexColumns(const QString &table, const QString &indexName) const;

    // Creates a table with its fields (error 3010 when it exists) and appends a field at the end.
    void createTable(const TableDef &def);
    void appendField(const QString &table, const FieldDef &field);
    // An index named per table; stored under "<table>_<name>" because SQLite's names are per file.
    void createIndex(const QString &table, const QString &indexName, const QStringList &columns);

    // Sets every Null in a Yes/No field to 0 (False), in one change; returns the number of rows changed.
    // Files written before Yes/No fields had a default hold Nulls that "DelMark = False" would miss.
    // Each table with Yes/No fields gets an index of the rows holding a Null there ("<table>_yes_no_nulls",
    // made once per file and set of fields), which stays empty once they are cleared: the look for
    // Nulls then reads no table, and a Null written later, by whatever program, is found at the next call.
    // A file opened read-only (one the user may not write) is left as it is: 0.
    int clearYesNoNulls();

    // Each statement the engine finished, with the steps it took through whole tables (the engine's
    // full-scan counter): tests show with it which work reads every row. For connections opened after
    // it is set; an empty function ends it.
    using StatementObserver = std::function<void(const QString &sql, int fullScanSteps)>;
    static void setStatementObserver(StatementObserver observer);

    // The points a compaction passes, in this order (Changed only with a change, OriginalKept only with
    // a kept original).
    enum class CompactionStep { Locked, Changed, Compacted, CopyMade, OriginalKept, Replaced };
    // What a compaction does besides rewriting the file.
    struct CompactOptions
    {
        // Changes the database before it is rewritten, in one transaction. It runs on a working copy,
        // so the file itself stays exactly as it was until the rewritten one replaces it in one step.
        std::function<void(Database &)> change;
        // Where the file as it was is kept (replaced when there), on the disk before the file is replaced.
        QString keepOriginalAs;
        // Told each point the run has reached, with the lock still held (a test stops a run there).
        std::function<void(CompactionStep)> reached;
    };
    // Reorganises the closed file `databasePath`: rewrites it (changed first, see CompactOptions), checks
    // the rewritten file and puts it in place of the original through a hidden temporary name, after
    // it is on the disk; `tempPath` (removed first when stale) stays as a copy of it. A database reached
    // through a symbolic link is replaced where the link points; the link stays. The whole run holds the
    // ReplacementLock of the file (error 70 when another process holds it) and the engine's write
    // reservation on the original, so no other process writes to it until it is replaced. Throws a
    // numbered error and leaves the original untouched, and neither hidden files nor `tempPath` behind,
    // on any failure (a full disk is error 61 naming `tempPath`, or `keepOriginalAs` when the copy of
    // the original found no room); a file that a connection of this process still holds open is
    // refused (error 3045).
    static void compact(const QString &databasePath, const QString &tempPath, const CompactOptions &options = {});
    // Puts a copy of the closed database file `databasePath` in place of `target`, through the temporary
    // name `target` + ".tmp", and waits until it is on the disk under its name. The copy is the file byte
    // for byte, taken under the engine's read lock: a change that another process saves meanwhile is
    // wholly in it or wholly out of it. Error 70 while another process holds the ReplacementLock, 3260
    // when the read lock does not come within 5 seconds, 61 naming `target` on a full disk.
    static void backUp(const QString &databasePath, const QString &target);
    // Removes what a compaction of `databasePath` that was killed before its end left beside the file
    // (the hidden full copies it works on and the journal of one of them), under the ReplacementLock:
    // error 70 when another process holds it, since the files are then that process's run. Nothing
    // else is touched; a file that cannot be removed stays.
    static void removeCompactionLeftovers(const QString &databasePath);

    // The connection shared with record sets (internal).
    std::shared_ptr<DbConnection> connection() const { return m_conn; }

private:
    Database(const QString &path, bool create);
    std::shared_ptr<DbConnection> m_conn;
};

// The lock under which one process at a time replaces a database file and works on the files beside it
// (a compaction and its leftovers). It is a lock on a hidden file beside the database, which the
// kernel drops when the holder ends however it ends, so a killed run never blocks the next; the holder
// removes the file when it lets go. Taken again in the process that holds it, it is the same lock.
// Another process that meets it gets error 70 "Zugriff verweigert" as for a file in use: at the lock,
// when it opens the database, and when it writes to it (see Database).
class ReplacementLock final
{
public:
    // Error 70 when another process holds it (or the lock file cannot be made).
    explicit ReplacementLock(const QString &databasePath);
    ~ReplacementLock();
    ReplacementLock(const ReplacementLock &) = delete;
    ReplacementLock &operator=(const ReplacementLock &) = delete;
    // Whether another process holds the lock of the database file at this moment.
    static bool heldElsewhere(const QString &databasePath);

private:
    QString m_file;
};

// A transaction on a connection: rolled back when it goes out of scope without commit(). Transactions
// nest (inner ones are save points). Record sets keep the rows they read; after a rollback, requery them.
class Transaction final
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();

private:
    std::shared_ptr<DbConnection> m_conn;
    QString m_name;
    bool m_done = false;
};

class Recordset;

// Writes to `rows` in one transaction of `db`, committed when `write` returns. When it throws, an edit
// still open is cancelled, the transaction rolled back and `rows` read again, so the set shows the
// stored rows; the failure goes on to the caller.
void writeInOneTransaction(Database &db, Recordset &rows, const std::function<void()> &write);

struct RecordStore;
struct QueryCursor;

// The row Database::forEachRow stands on.
class QueryRow final
{
public:
    int columnCount() const;
    // The value as a record set over the same statement holds it.
    QVariant value(int column) const;
    // The same as value(column).toString().
    QString text(int column) const;

private:
    friend class Database;
    explicit QueryRow(const QueryCursor &cursor) : m_cursor(cursor) {}
    const QueryCursor &m_cursor;
};

// A record set, materialised when opened (its rows' values read then or on demand, see RowValues).
// Single-table statements without DISTINCT, aggregates, grouping or UNION are editable (rows keyed by
// the table's rowid); every other statement gives a read-only set. Clones share the rows, so each sees
// the others' edits; each keeps its own current record. A row added joins the end of the set; edited
// rows that stop matching stay until Requery.
class Recordset final : public QObject
{
    Q_OBJECT
public:
    enum EditMode { EditNone = 0, EditInProgress = 1, EditAdd = 2 };
    using Bookmark = qint64;

    ~Recordset() override;

    bool isOpen() const;
    void close();
    QString source() const;       // the SQL text as the caller gave it
    bool updatable() const;

    // Navigation
    bool eof() const;
    bool bof() const;
    int recordCount() const;      // exact at all times
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int rows);
    // Current row as an index 0..recordCount()-1; -1 when before the first or after the last row.
    int absolutePosition() const;
    void setAbsolutePosition(int row);
    bool hasCurrent() const;

    // Fields
    int fieldCount() const;
    const FieldDef &fieldDef(int ordinal) const;
    QString fieldName(int ordinal) const;
    int fieldIndex(const QString &name) const; // without regard to case; -1 when absent
    QStringList fieldNames() const;
    // Value of the current record (the edit buffer while editing); errors 3021 / 3265.
    QVariant value(int ordinal) const;
    QVariant value(const QString &name) const;
    QVariant operator[](const QString &name) const { return value(name); }
    // Sets a field of the edit buffer (after edit() or addNew()); converted to the field's type at once,
    // so an unconvertible value fails here with error 13 and nothing is changed.
    void setValue(int ordinal, const QVariant &value);
    void setValue(const QString &name, const QVariant &value);

    // Reading without moving the current record (grids): row 0..recordCount()-1, column = ordinal.
    QVariant valueAt(int row, int ordinal) const;
    // Writes one field of one row at once (grid editing), without moving the current record.
    void setValueAt(int row, int ordinal, const QVariant &value);
    Bookmark bookmarkAt(int row) const;
    int rowOfBookmark(Bookmark bookmark) const; // -1 when the row is gone

    // Editing
    void addNew();
    void edit();
    void update();
    void cancelUpdate();
    EditMode editMode() const;
    // Deletes the current row from its table and the set; afterwards there is no current row until a move.
    void deleteCurrent();

    Bookmark bookmark() const;
    void setBookmark(Bookmark bookmark);
    // A record set over the same rows, positioned on the first row.
    std::shared_ptr<Recordset> clone() const;
    // Reads the rows again from the database (the source statement is run anew).
    void requery();
    // Reads the current row's fields again from its table, where another record set may have written
    // them; every record set over these rows hears of a change. Nothing happens while the row is being
    // edited, for a read-only set, or once the connection is closed.
    void rereadCurrent();

    // Called before this record set's current record changes (moves, bookmarks, requery); it may throw
    // to stop the move. The data binding writes its controls back here. One guard per record set.
    void setMoveGuard(std::function<void()> guard);

signals:
    // Emitted on the record set that is about to change its current record (bindings write back here).
    void aboutToMove();
    // The current record changed (move, addNew, requery, delete).
    void currentChanged();
    // Shared-row notifications, emitted on every record set over the same rows.
    void rowInserted(int row);
    void rowChanged(int row);
    void rowRemoved(int row);
    void rowsReset();

private:
    friend class Database;
    friend struct RecordStore;
    Recordset(std::shared_ptr<RecordStore> store);
    void checkOpen() const;
    void checkCurrent() const;
    void moveTo(int row, bool announce = true);
    void writeRow(int row, const QVector<QVariant> &values, const QVector<bool> &changed, bool insert);

    std::shared_ptr<RecordStore> m_store;
    std::function<void()> m_moveGuard;
    int m_current = -1;    // -1 before first; recordCount() after last
    bool m_bof = true;
    bool m_eof = true;
    bool m_open = true;
    bool m_deletedCurrent = false; // the current row was deleted; the next move starts from its place
    EditMode m_editMode = EditNone;
    Bookmark m_editBookmark = 0;
    QVector<QVariant> m_buffer;
    QVector<bool> m_changed;
};

// Conversion of a value to a field's type as every write does it (German or plain numbers, dates as
// "dd.mm.yyyy" or ISO, Yes/No as -1/0); error 13 when the value does not convert, 3163 when a text
// is longer than its field. Returns the value as it is stored.
QVariant convertForField(const FieldDef &field, const QVariant &value);
// The value as read back for a field's type (dates as QDate/QDateTime, Yes/No as -1/0).
QVariant valueFromStorage(const FieldDef &field, const QVariant &stored);
// A number as a text field stores it and a bound control shows it: whole numbers without decimals,
// others with up to 15 significant digits and the decimal comma.
QString numberAsText(double d);
// Parses a number written German-style ("1.234,50") or plain ("1234.50"); no value when it is not one.
std::optional<double> parseLocaleNumber(const QString &text);
std::optional<QDateTime> parseDateText(const QString &text, bool *hasTime = nullptr);

// Building blocks of the Jet dialect, exposed for tests and the benchmark.
namespace jet {
// True/False outside literals to -1/0, IsNull(x) to (-((x) IS NULL)), a Yes/No value like theirs;
// Trim(x) (and LTrim, RTrim) compares and sorts in the text collation, as a text column does.
QString rewriteSql(const QString &sql);
// Jet pattern match, case-blind (umlauts included).
bool like(const QString &text, const QString &pattern);
// The collation order: case and umlauts folded first, umlauts after their base letter on a tie.
int compareText(const QString &a, const QString &b);
}
