// Record sets: the whole result is read when the set opens (or its rowids, the values of a row when it
// is first used), so counts are exact, no statement stays open (no lock is held between operations) and
// clones simply share the rows.

#include "platform/database_internal.h"
#include "platform/packed_row.h"
#include "platform/record_order.h"

#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <deque>
#include <limits>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Short texts that repeat down a column (makers, gauges, states, CV ranges) are read once and shared: a
// walk over many rows then allocates little. A column with many different values stops caching.
class TextCache
{
public:
    QVariant get(sqlite3_stmt *stmt, int column)
    {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        if (!m_enabled || size > kMaxLength)
            return QString::fromUtf8(text, size);
        const std::string_view key(text, size_t(size));
        auto it = m_map.find(key);
        if (it != m_map.end())
            return it->second;
        QVariant value = QString::fromUtf8(text, size);
        if (m_map.size() >= kMaxEntries) {
            m_enabled = false;
            return value;
        }
        m_keys.emplace_back(key);
        m_map.emplace(std::string_view(m_keys.back()), value);
        return value;
    }

private:
    static constexpr int kMaxLength = 40;
    static constexpr size_t kMaxEntries = 256;
    bool m_enabled = true;
    std::deque<std::string> m_keys;
    std::unordered_map<std::string_view, QVariant> m_map;
};

} // namespace

namespace {

// A record source as it runs: the SQL text with the dialect applied, and for a simple select of one
// table that table, whose rowid then leads the select list.
struct PreparedSource
{
    QString executed;
    QString table; // empty for a read-only set
};

PreparedSource prepareSource(DbConnection &conn, const QString &sqlOrTable)
{
    QString sql = sqlOrTable.trimmed();
    static const QRegularExpression bareName(QStringLiteral(R"(^(\[[^\]]+\]|[\w$]+)$)"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    if (bareName.match(sql).hasMatch()) {
        QString name = sql;
        if (name.startsWith(u'['))
            name = name.mid(1, name.size() - 2);
        const TableDef *def = conn.cachedTableDef(name);
        if (!def)
            dbimpl::fail(DbErrorNumber::TableNotFound,
                         QStringLiteral("Die Tabelle oder Abfrage '%1' wurde nicht gefunden.").arg(name));
        sql = QStringLiteral("SELECT * FROM %1").arg(dbimpl::quoteIdentifier(def->name));
    }
    while (sql.endsWith(u';'))
        sql.chop(1);
    sql = jet::rewriteSql(sql);
    const dbimpl::SelectShape shape = dbimpl::analyseSelect(sql);
    if (shape.simple && conn.cachedTableDef(shape.table))
        return {sql.left(shape.selectListStart) + QStringLiteral("_rowid_, ") + sql.mid(shape.selectListStart),
                conn.cachedTableDef(shape.table)->name};
    return {sql, {}};
}

// A select of every column of a table ("SELECT _rowid_, * FROM ...") cut at its ORDER BY: the rows it
// selects from FROM on, and the order. Nothing for another select list, when something follows the
// order (LIMIT) or when the order names a column by its place or holds a parameter, none of which
// would mean the same in a select of the rowid alone.
struct OrderedSelect
{
    QString rows;  // "FROM ... WHERE ..."
    QString order; // what follows ORDER BY; empty without one
};

std::optional<OrderedSelect> splitAtOrder(const QString &sql)
{
    const QVector<dbimpl::SqlToken> tokens = dbimpl::tokenize(sql);
    const auto isWord = [&](int k, QStringView word) {
        return k < tokens.size() && tokens[k].kind == dbimpl::SqlToken::Word && tokens[k].depth == 0
               && tokens[k].text.compare(word, Qt::CaseInsensitive) == 0;
    };
    int from = -1;
    int order = -1;
    for (int k = 0; k < tokens.size(); ++k) {
        if (from < 0 && isWord(k, u"from"))
            from = k;
        else if (from >= 0 && order < 0 && isWord(k, u"order") && isWord(k + 1, u"by"))
            order = k;
        else if (isWord(k, u"limit") || isWord(k, u"offset"))
            return std::nullopt;
        else if (order >= 0 && k > order + 1
                 && ((tokens[k].kind == dbimpl::SqlToken::Number && tokens[k].depth == 0) || tokens[k].text == u"?"))
            return std::nullopt;
    }
    if (from < 0 || sql.left(tokens[from].start).simplified().compare(u"SELECT _rowid_, *", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (order < 0)
        return OrderedSelect{sql.mid(tokens[from].start).trimmed(), {}};
    return OrderedSelect{sql.mid(tokens[from].start, tokens[order].start - tokens[from].start).trimmed(),
                         sql.mid(tokens[order + 1].start + tokens[order + 1].length).trimmed()};
}

// The steps the engine plans for a statement; an index read whole or only for its keys is the same step.
QStringList queryPlan(DbConnection &conn, const QString &sql)
{
    Statement st(conn, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    QStringList steps;
    while (st.step())
        steps << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st.get(), 3)))
                     .replace(QStringLiteral("COVERING INDEX"), QStringLiteral("INDEX"));
    return steps;
}

// The rowids of `rows`, a select of whole rows cut at its ORDER BY, in the order of `sql`, that select
// itself (the order the engine meets them in when it has none). The engine sorts the rowids alone, a few
// bytes a row where the whole rows would fill its sorter and spill into temporary files. Equal keys come in the order the rows are met, so the rowids
// must take the same way through the table and its indexes as the whole rows (an index read backwards
// for a descending order gives them backwards): a select of the rowid alone may instead walk an index
// that holds the sorted column, which the whole rows never would; then there is no answer.
std::optional<QVector<qint64>> sortedRowids(DbConnection &conn, const OrderedSelect &rows, const QString &sql,
                                            const QVariantList &params)
{
    const QString keys = rows.order.isEmpty()
                             ? QStringLiteral("SELECT _rowid_ %1").arg(rows.rows)
                             : QStringLiteral("SELECT _rowid_ %1 ORDER BY %2").arg(rows.rows, rows.order);
    if (queryPlan(conn, keys) != queryPlan(conn, sql))
        return std::nullopt;
    Statement st(conn, keys);
    st.bind(params);
    QVector<qint64> rowids;
    while (st.step())
        rowids.append(sqlite3_column_int64(st.get(), 0));
    return rowids;
}

// Outside a transaction, the statements run in its life see the file as one state.
class ReadSnapshot final
{
public:
    explicit ReadSnapshot(DbConnection &conn) : m_conn(conn), m_own(sqlite3_get_autocommit(conn.handle()) != 0)
    {
        if (m_own)
            Statement(conn, QStringLiteral("SAVEPOINT trassenhof_read")).step();
    }
    ~ReadSnapshot()
    {
        if (m_own && m_conn.db)
            sqlite3_exec(m_conn.db, "RELEASE trassenhof_read", nullptr, nullptr, nullptr);
    }
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    DbConnection &m_conn;
    bool m_own;
};

} // namespace

// What a connection has written to its file, by itself or through others, and its schema: equal marks
// mean the rows read in between are still the file's rows.
struct WriteMark
{
    sqlite3_int64 changes = -1;
    sqlite3_int64 dataVersion = -1;
    sqlite3_int64 schemaVersion = -1;

    bool operator==(const WriteMark &) const = default;

    static WriteMark of(DbConnection &conn)
    {
        WriteMark mark;
        mark.changes = sqlite3_total_changes64(conn.handle());
        Statement st(conn, QStringLiteral("SELECT data_version, schema_version FROM pragma_data_version, pragma_schema_version"));
        if (st.step()) {
            mark.dataVersion = sqlite3_column_int64(st.get(), 0);
            mark.schemaVersion = sqlite3_column_int64(st.get(), 1);
        }
        return mark;
    }
};

// How the columns of a set read (dbimpl::readColumn), for packing them straight from the engine.
struct ColumnReader
{
    sqlite3_stmt *stmt;
    int first;
    const QVector<dbimpl::ReadKind> &kinds;
    bool realFromInteger(int c) const { return kinds[c] == dbimpl::ReadKind::Real; }
    bool textAsIs(int c) const { return kinds[c] != dbimpl::ReadKind::Date; }
    QVariant operator()(int c) const { return dbimpl::readColumn(stmt, c + first, kinds[c]); }
};

struct RecordStore
{
    std::shared_ptr<DbConnection> conn;
    QString source;
    QString executed; // the statement as run (dialect applied, rowid added)
    QVariantList params;
    bool updatable = false;
    QString table;                   // base table of an editable set
    QVector<FieldDef> fields;
    QVector<QString> origin;         // column of the base table behind each field; empty when none
    QVector<dbimpl::ReadKind> kinds;
    QHash<QString, int> byName;      // lower-case name -> ordinal (first of equal names)
    QHash<QString, int> byExactName; // as spelled in the statement, for the common exact look-up
    RowArena arena; // the blocks of the rows read at opening; before the rows, so it outlives them
    // The rows, in the set's order: each row's rowid (0 in a set that is not one table's) and, in a set
    // read whole, its values beside it. A set whose values are read on demand holds its rowids alone and
    // the values of the rows used so far by rowid, which no reordering, insertion or deletion moves: a
    // window over a very large collection then takes little more than 8 bytes a record.
    QVector<qint64> rowids;
    QVector<PackedRow> held;
    QHash<qint64, PackedRow> readValues;
    // Bookmarks ascend with the rows. Row r's is firstSerial + r until a row other than the last is
    // deleted, or a row added after the last was; from then on, until the rows are numbered anew, they
    // are held one per row.
    Recordset::Bookmark firstSerial = 1;
    QVector<Recordset::Bookmark> serials;
    Recordset::Bookmark nextSerial = 1;
    QList<Recordset *> members;
    WriteMark mark; // taken before the rows were read
    bool readInTransaction = false; // a rollback may take back what the rows show, unseen by the mark
    // The rows hold their rowids alone until they are used: a row's values are read by its rowid the
    // first time something asks for them, and kept from then on (see RowValues).
    bool onDemand = false;
    QString rowStatement;  // one row of the table by its rowid, the columns as the set's statement has them
    int rowidField = -1;   // the field that is the table's rowid (its counter), known without reading the row

    ~RecordStore();
    void load();
    void describe(sqlite3_stmt *stmt);
    // Reads the rowids of the set's statement in its order, the values left for later; false when the
    // statement is not one whole row of a table per row (the rows are then read whole).
    bool readKeys();
    // The values of a row, read now if they were left for later. A row that is no longer in its table
    // (deleted through another record set or connection before it was used) holds Nulls but its counter.
    const PackedRow &rowValues(int row);
    QVector<QVariant> valuesOf(int row) { return rowValues(row).all(); }
    QVariant valueAt(int row, int ordinal);
    static QVariant keyValue(qint64 rowid); // the counter's value of the row with this rowid
    // Reads the rows of `statement` (the executed one or the same select without its order).
    void readRows(const QString &statement, qsizetype expectedRows = 0);
    // Puts the rows into the order of `rowids`, numbering them anew; false, with the rows left as they
    // were, when the rowids are not exactly those of the rows.
    bool putInOrder(const QVector<qint64> &rowids);
    // reorderRows on the record set's own rows.
    static bool reorder(DbConnection &conn, Recordset &set, const QString &sql, const QVariantList &params);
    // Tells every record set over these rows of a change. A slot may drop record sets or take new clones
    // meanwhile, so the list is copied first and a record set that is gone is passed over.
    template <typename Tell>
    void tellMembers(Tell tell) const
    {
        QList<QPointer<Recordset>> now;
        now.reserve(members.size());
        for (Recordset *m : members)
            now << m;
        for (const QPointer<Recordset> &m : std::as_const(now))
            if (m)
                tell(m.data());
    }
    int rowOfSerial(Recordset::Bookmark serial) const
    {
        if (serials.isEmpty())
            return serial >= firstSerial && serial - firstSerial < count() ? int(serial - firstSerial) : -1;
        auto it = std::lower_bound(serials.begin(), serials.end(), serial);
        if (it == serials.end() || *it != serial)
            return -1;
        return int(it - serials.begin());
    }
    int count() const { return int(rowids.size()); }
    Recordset::Bookmark serialAt(int row) const { return serials.isEmpty() ? firstSerial + row : serials[row]; }
    // Gives the rows bookmarks they never had, in their order.
    void numberAnew()
    {
        serials = {};
        firstSerial = nextSerial;
        nextSerial += count();
    }
    // The values held for a row, empty when an on-demand row has not been read.
    PackedRow &heldValues(int row) { return onDemand ? readValues[rowids[row]] : held[row]; }
    void appendRow(qint64 rowid, PackedRow values);
    void removeRow(int row);
    void rereadRow(int row);
};

RecordStore::~RecordStore()
{
    // glibc keeps what is freed for later allocations of the process; the rows of a very large list (a
    // window closed, a list read anew) go back to the system instead, so closing the window returns its
    // hundreds of megabytes. Smaller lists stay with the process: touching returned memory again made
    // the next opening of a 20,000-row overview about three times slower.
    const bool large = count() >= 50000;
    rowids = {};
    held = {};
    readValues = {};
    serials = {};
    arena.clear();
#ifdef __GLIBC__
    if (large)
        malloc_trim(0);
#endif
}

void RecordStore::load()
{
    // Taken first: a write that lands while the rows are read makes the mark old, never the rows.
    mark = WriteMark::of(*conn);
    readInTransaction = sqlite3_get_autocommit(conn->handle()) == 0;
    if (onDemand && readKeys())
        return;
    onDemand = false;
    const std::optional<OrderedSelect> ordered = updatable ? splitAtOrder(executed) : std::nullopt;
    if (ordered && !ordered->order.isEmpty()) {
        // The whole rows in the table's order, then put into the order of their rowids.
        const ReadSnapshot snapshot(*conn);
        if (const std::optional<QVector<qint64>> rowids = sortedRowids(*conn, *ordered, executed, params)) {
            readRows(QStringLiteral("SELECT _rowid_, * ") + ordered->rows, rowids->size());
            if (putInOrder(*rowids))
                return;
        }
    }
    readRows(executed);
}

void RecordStore::appendRow(qint64 rowid, PackedRow values)
{
    if (serials.isEmpty() && nextSerial != firstSerial + count()) {
        serials.reserve(count() + 1);
        for (int r = 0; r < count(); ++r)
            serials.append(firstSerial + r);
    }
    if (!serials.isEmpty())
        serials.append(nextSerial);
    ++nextSerial;
    rowids.append(rowid);
    if (onDemand)
        readValues.insert(rowid, std::move(values));
    else
        held.append(std::move(values));
}

void RecordStore::removeRow(int row)
{
    if (serials.isEmpty() && row != count() - 1) {
        serials.reserve(count());
        for (int r = 0; r < count(); ++r)
            serials.append(firstSerial + r);
    }
    if (!serials.isEmpty())
        serials.removeAt(row);
    // The engine may give a later row the rowid of the last one deleted.
    if (onDemand)
        readValues.remove(rowids[row]);
    else
        held.removeAt(row);
    rowids.removeAt(row);
}

bool RecordStore::putInOrder(const QVector<qint64> &wanted)
{
    const int n = count();
    if (wanted.size() != n)
        return false;
    // order[i]: the row that goes to place i. Rows read in the table's own order are sorted by rowid
    // and found by halving; others through a hash.
    QVector<int> order;
    order.reserve(n);
    if (std::is_sorted(rowids.cbegin(), rowids.cend())) {
        for (const qint64 rowid : wanted) {
            const auto found = std::lower_bound(rowids.cbegin(), rowids.cend(), rowid);
            if (found == rowids.cend() || *found != rowid)
                return false;
            order.append(int(found - rowids.cbegin()));
        }
    } else {
        QHash<qint64, int> rowOf;
        rowOf.reserve(n);
        for (int r = 0; r < n; ++r)
            rowOf.insert(rowids[r], r);
        for (const qint64 rowid : wanted) {
            const auto found = rowOf.constFind(rowid);
            if (found == rowOf.cend())
                return false;
            order.append(found.value());
        }
    }
    // Each row once, or the rows stay as they were.
    std::vector<bool> placed(size_t(n), false);
    for (const int r : std::as_const(order)) {
        if (placed[size_t(r)])
            return false;
        placed[size_t(r)] = true;
    }
    // Moved along the cycles of the order, in place: no second array of rows.
    const bool withValues = !held.isEmpty();
    std::fill(placed.begin(), placed.end(), false);
    for (int start = 0; start < n; ++start) {
        if (placed[size_t(start)])
            continue;
        const qint64 startRowid = rowids[start];
        PackedRow startValues = withValues ? std::move(held[start]) : PackedRow();
        for (int to = start;;) {
            placed[size_t(to)] = true;
            const int from = order[to];
            if (from == start) {
                rowids[to] = startRowid;
                if (withValues)
                    held[to] = std::move(startValues);
                break;
            }
            rowids[to] = rowids[from];
            if (withValues)
                held[to] = std::move(held[from]);
            to = from;
        }
    }
    numberAnew();
    return true;
}

namespace {

// The field behind column `c` of a prepared statement: the table's field where the column is one, else
// what its declared type says (type -1 for an expression: unknown until its first value). `originName`
// gets the field's name when it is a column of the table `base`.
FieldDef describeColumn(DbConnection &conn, sqlite3_stmt *stmt, int c, const QString &base, QString &originName)
{
    const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
    const char *originTable = sqlite3_column_table_name(stmt, c);
    const char *originColumn = sqlite3_column_origin_name(stmt, c);
    FieldDef f;
    originName.clear();
    // Table definitions are compared by name: the cache may move them while columns are described.
    const TableDef *def = originTable ? conn.cachedTableDef(QString::fromUtf8(originTable)) : nullptr;
    if (def && originColumn && def->field(QString::fromUtf8(originColumn))) {
        f = *def->field(QString::fromUtf8(originColumn));
        if (!base.isEmpty() && def->name.compare(base, Qt::CaseInsensitive) == 0)
            originName = f.name;
    } else {
        const char *decl = sqlite3_column_decltype(stmt, c);
        f = decl ? dbimpl::fieldFromDeclaration(name, QString::fromUtf8(decl), false, false)
                 : makeField(name, JetType::Text);
        f.attributes = f.isText() ? FieldAttribute::VariableSize : FieldAttribute::FixedSize;
        f.type = decl ? f.type : -1;
    }
    f.name = name;
    return f;
}

} // namespace

void RecordStore::describe(sqlite3_stmt *stmt)
{
    const int columns = sqlite3_column_count(stmt);
    const int first = updatable ? 1 : 0;
    const QString base = updatable ? table : QString();
    for (int c = first; c < columns; ++c) {
        QString originName;
        FieldDef f = describeColumn(*conn, stmt, c, base, originName);
        if (!originName.isEmpty() && !f.isCounter())
            f.attributes |= FieldAttribute::Updatable;
        fields.append(f);
        origin.append(originName);
        kinds.append(f.type < 0 ? dbimpl::ReadKind::Raw : dbimpl::readKindFor(f));
    }
    // byName keeps the first of equal names
    byName.clear();
    for (int i = fields.size() - 1; i >= 0; --i) {
        byName.insert(fields[i].name.toLower(), i);
        byExactName.insert(fields[i].name, i);
    }
}

void RecordStore::readRows(const QString &statement, qsizetype expectedRows)
{
    Statement st(*conn, statement);
    st.bind(params);
    sqlite3_stmt *stmt = st.get();
    const int first = updatable ? 1 : 0;
    if (fields.isEmpty())
        describe(stmt);
    rowids.clear();
    held.clear();
    readValues.clear();
    arena.clear();
    rowids.reserve(expectedRows);
    held.reserve(expectedRows);
    const int n = fields.size();
    const ColumnReader read{stmt, first, kinds};
    std::string scratch;
    while (st.step()) {
        rowids.append(updatable ? sqlite3_column_int64(stmt, 0) : 0);
        held.emplace_back().readFrom(stmt, first, n, read, scratch, &arena);
    }
    numberAnew();
    // Expression columns take their type from the first value they hold.
    for (int c = 0; c < n; ++c) {
        if (fields[c].type >= 0)
            continue;
        fields[c].type = JetType::Text;
        for (const PackedRow &r : std::as_const(held)) {
            const QVariant v = r.at(c);
            if (v.isNull())
                continue;
            if (v.typeId() == QMetaType::Double)
                fields[c].type = JetType::Double;
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                fields[c].type = JetType::Long;
            break;
        }
        const FieldDef typed = makeField(fields[c].name, fields[c].type);
        fields[c].size = typed.size;
        fields[c].attributes = typed.attributes;
    }
}

bool RecordStore::readKeys()
{
    const std::optional<OrderedSelect> ordered = updatable ? splitAtOrder(executed) : std::nullopt;
    if (!ordered)
        return false;
    if (fields.isEmpty()) {
        Statement st(*conn, executed);
        describe(st.get());
    }
    if (std::any_of(fields.begin(), fields.end(), [](const FieldDef &f) { return f.type < 0; }))
        return false;
    rowidField = -1;
    for (int i = 0; i < fields.size() && rowidField < 0; ++i)
        if (fields[i].isCounter() && !origin[i].isEmpty())
            rowidField = i;
    rowStatement = QStringLiteral("SELECT _rowid_, * FROM %1 WHERE _rowid_ = ?").arg(dbimpl::quoteIdentifier(table));

    std::optional<QVector<qint64>> keys = sortedRowids(*conn, *ordered, executed, params);
    if (!keys) {
        // The rowids alone would take another way through the table and its indexes, and equal keys
        // could come in another order: the statement itself gives them, its values unread.
        Statement st(*conn, executed);
        st.bind(params);
        keys.emplace();
        while (st.step())
            keys->append(sqlite3_column_int64(st.get(), 0));
    }
    held.clear();
    readValues.clear();
    arena.clear();
    rowids = std::move(*keys);
    keys.reset();
    rowids.squeeze();
    numberAnew();
#ifdef __GLIBC__
    // The memory of the engine's sort and of the rowids read goes back to the system at once: a window
    // over very many records holds their places only, and should take no more than that.
    if (count() >= 50000)
        malloc_trim(0);
#endif
    return true;
}

const PackedRow &RecordStore::rowValues(int r)
{
    if (!onDemand)
        return held[r];
    const qint64 rowid = rowids[r];
    PackedRow &values = readValues[rowid];
    if (!values.isEmpty())
        return values;
    // A closed connection reads nothing more: the rows not used before show Nulls.
    if (conn->db) {
        Statement st(*conn, rowStatement);
        st.bind({rowid});
        if (st.step()) {
            std::string scratch;
            values.readFrom(st.get(), 1, int(fields.size()), ColumnReader{st.get(), 1, kinds}, scratch);
            return values;
        }
    }
    QVector<QVariant> none(fields.size());
    if (conn->db && rowidField >= 0)
        none[rowidField] = keyValue(rowid);
    values.assign(none);
    return values;
}

QVariant RecordStore::valueAt(int r, int ordinal)
{
    // The counter is the rowid: looking a record up by its key reads no row.
    if (ordinal == rowidField && onDemand) {
        const auto found = readValues.constFind(rowids[r]);
        if (found == readValues.cend() || found->isEmpty())
            return keyValue(rowids[r]);
    }
    return rowValues(r).at(ordinal);
}

QVariant RecordStore::keyValue(qint64 rowid)
{
    // As a whole-number column reads (dbimpl::readRaw).
    if (rowid >= std::numeric_limits<int>::min() && rowid <= std::numeric_limits<int>::max())
        return int(rowid);
    return rowid;
}

void RecordStore::rereadRow(int row)
{
    QStringList columns;
    QVector<int> ordinals;
    for (int i = 0; i < fields.size(); ++i) {
        if (!origin[i].isEmpty()) {
            columns << dbimpl::quoteIdentifier(origin[i]);
            ordinals << i;
        }
    }
    if (columns.isEmpty())
        return;
    Statement st(*conn, QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?")
                            .arg(columns.join(u", "), dbimpl::quoteIdentifier(table)));
    st.bind({rowids[row]});
    if (!st.step())
        return;
    PackedRow &slot = heldValues(row);
    QVector<QVariant> values = slot.all();
    values.resize(fields.size());
    for (int k = 0; k < ordinals.size(); ++k)
        values[ordinals[k]] = dbimpl::readColumn(st.get(), k, kinds[ordinals[k]]);
    slot.assign(values);
}

// ---- opening ----------------------------------------------------------------------------------------

std::shared_ptr<Recordset> Database::openRecordset(const QString &sqlOrTable, const QVariantList &params,
                                                   RowValues values)
{
    m_conn->handle();
    auto store = std::make_shared<RecordStore>();
    store->conn = m_conn;
    store->source = sqlOrTable;
    store->params = params;
    PreparedSource prepared = prepareSource(*m_conn, sqlOrTable);
    store->updatable = !prepared.table.isEmpty();
    store->table = std::move(prepared.table);
    store->executed = std::move(prepared.executed);
    store->onDemand = values == RowValues::OnDemand;
    store->load();
    return std::shared_ptr<Recordset>(new Recordset(store));
}

struct QueryCursor
{
    sqlite3_stmt *stmt = nullptr;
    QVector<dbimpl::ReadKind> kinds;
    mutable std::vector<TextCache> texts;
};

int QueryRow::columnCount() const { return int(m_cursor.kinds.size()); }

QVariant QueryRow::value(int column) const
{
    if (column < 0 || column >= m_cursor.kinds.size())
        dbimpl::failItemNotFound(QString::number(column));
    return dbimpl::readColumn(m_cursor.stmt, column, m_cursor.kinds[column]);
}

QString QueryRow::text(int column) const
{
    if (column >= 0 && column < m_cursor.kinds.size() && m_cursor.kinds[column] == dbimpl::ReadKind::Text) {
        switch (sqlite3_column_type(m_cursor.stmt, column)) {
        case SQLITE_NULL: return {};
        case SQLITE_TEXT: return m_cursor.texts[size_t(column)].get(m_cursor.stmt, column).toString();
        default: break;
        }
    }
    return value(column).toString();
}

void Database::forEachRow(const QString &sql, const QVariantList &params,
                          const std::function<void(const QueryRow &)> &row)
{
    Statement st(*m_conn, jet::rewriteSql(sql));
    st.bind(params);
    QueryCursor cursor{st.get(), {}, {}};
    const int columns = sqlite3_column_count(cursor.stmt);
    cursor.texts.resize(size_t(columns));
    cursor.kinds.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        QString originName;
        const FieldDef f = describeColumn(*m_conn, cursor.stmt, c, QString(), originName);
        cursor.kinds.append(f.type < 0 ? dbimpl::ReadKind::Raw : dbimpl::readKindFor(f));
    }
    const QueryRow current(cursor);
    while (st.step())
        row(current);
}

bool reorderRows(Database &db, Recordset &rows, const QString &sql, const QVariantList &params)
{
    const std::shared_ptr<DbConnection> conn = db.connection();
    return conn && RecordStore::reorder(*conn, rows, sql, params);
}

bool RecordStore::reorder(DbConnection &conn, Recordset &set, const QString &sql, const QVariantList &params)
{
    RecordStore &s = *set.m_store;
    if (!set.m_open || s.conn.get() != &conn || s.readInTransaction || !s.updatable || s.members.size() != 1 || set.m_editMode != Recordset::EditNone
        || params != s.params)
        return false;
    conn.handle();
    PreparedSource next = prepareSource(conn, sql);
    if (next.table != s.table)
        return false;
    const std::optional<OrderedSelect> held = splitAtOrder(s.executed);
    const std::optional<OrderedSelect> wanted = splitAtOrder(next.executed);
    if (!held || !wanted || wanted->order.isEmpty() || held->rows != wanted->rows)
        return false;
    if (WriteMark::of(conn) != s.mark)
        return false;

    if (next.executed == s.executed) {
        // The same statement on the same file: the rows are in its order already, read anew in effect.
        s.numberAnew();
    } else {
        const std::optional<QVector<qint64>> rowids = sortedRowids(conn, *wanted, next.executed, params);
        if (!rowids || !s.putInOrder(*rowids))
            return false;
    }
    s.source = sql;
    s.executed = std::move(next.executed);
    set.moveTo(0, false);
    s.tellMembers([](Recordset *m) { emit m->rowsReset(); });
    emit set.currentChanged();
    return true;
}

// ---- Recordset ---------------------------------------------------------------------------------------

Recordset::Recordset(std::shared_ptr<RecordStore> store) : m_store(std::move(store))
{
    m_store->members.append(this);
    if (m_store->rowids.isEmpty()) {
        m_current = 0;
        m_bof = m_eof = true;
    } else {
        m_current = 0;
        m_bof = m_eof = false;
    }
}

Recordset::~Recordset()
{
    if (m_store)
        m_store->members.removeOne(this);
}

bool Recordset::isOpen() const { return m_open; }

void Recordset::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_editMode = EditNone;
}

void Recordset::checkOpen() const
{
    if (!m_open)
        throw AppError(DbErrorNumber::ObjectClosed, QStringLiteral("Objekt ungültig oder nicht mehr festgelegt."));
}

void Recordset::checkCurrent() const
{
    checkOpen();
    if (!hasCurrent())
        dbimpl::failNoCurrentRecord();
}

QString Recordset::source() const { return m_store->source; }
bool Recordset::updatable() const { return m_store->updatable; }

bool Recordset::eof() const { return m_eof; }
bool Recordset::bof() const { return m_bof; }
int Recordset::recordCount() const
{
    checkOpen();
    return m_store->count();
}

bool Recordset::hasCurrent() const
{
    return m_open && !m_eof && !m_bof && m_current >= 0 && m_current < m_store->count() && !m_deletedCurrent;
}

void Recordset::moveTo(int row, bool announce)
{
    checkOpen();
    if (announce) {
        if (m_moveGuard)
            m_moveGuard();
        emit aboutToMove();
    }
    if (m_editMode != EditNone) { // a move drops an edit that was not stored, as it always did
        m_editMode = EditNone;
        m_buffer.clear();
        m_changed.clear();
    }
    m_deletedCurrent = false;
    const int n = m_store->count();
    if (n == 0) {
        m_current = 0;
        m_bof = m_eof = true;
    } else if (row < 0) {
        m_current = -1;
        m_bof = true;
        m_eof = false;
    } else if (row >= n) {
        m_current = n;
        m_eof = true;
        m_bof = false;
    } else {
        m_current = row;
        m_bof = m_eof = false;
    }
    if (announce)
        emit currentChanged();
}

void Recordset::moveFirst() { moveTo(0); }
void Recordset::moveLast() { moveTo(m_store->count() - 1 < 0 ? 0 : m_store->count() - 1); }

void Recordset::moveNext()
{
    checkOpen();
    // Deleting the last row that was left puts the set at its end at once; the move that a delete loop
    // makes next must still be allowed.
    if (m_eof && !m_deletedCurrent)
        dbimpl::failNoCurrentRecord();
    moveTo(m_deletedCurrent ? m_current : m_current + 1);
}

void Recordset::movePrevious()
{
    checkOpen();
    if (m_bof && !m_deletedCurrent)
        dbimpl::failNoCurrentRecord();
    moveTo(m_current - 1);
}

void Recordset::move(int rows)
{
    checkOpen();
    moveTo(m_current + rows);
}

int Recordset::absolutePosition() const { return hasCurrent() ? m_current : -1; }

void Recordset::setAbsolutePosition(int row)
{
    checkOpen();
    if (row < 0 || row >= m_store->count())
        dbimpl::failNoCurrentRecord();
    moveTo(row);
}

int Recordset::fieldCount() const { return int(m_store->fields.size()); }

const FieldDef &Recordset::fieldDef(int ordinal) const
{
    if (ordinal < 0 || ordinal >= m_store->fields.size())
        throw AppError(DbErrorNumber::ItemNotFound, QStringLiteral("Element in dieser Auflistung nicht gefunden."));
    return m_store->fields[ordinal];
}

QString Recordset::fieldName(int ordinal) const { return fieldDef(ordinal).name; }

int Recordset::fieldIndex(const QString &name) const
{
    auto exact = m_store->byExactName.constFind(name);
    if (exact != m_store->byExactName.constEnd())
        return exact.value();
    auto it = m_store->byName.constFind(name.toLower());
    if (it != m_store->byName.constEnd())
        return it.value();
    // A name qualified with the table ("Lokomotiven.ID") or in brackets addresses the same field.
    QString n = name;
    if (n.startsWith(u'[') && n.endsWith(u']'))
        n = n.mid(1, n.size() - 2);
    const qsizetype dot = n.lastIndexOf(u'.');
    if (dot >= 0)
        n = n.mid(dot + 1);
    if (n != name) {
        it = m_store->byName.constFind(n.toLower());
        if (it != m_store->byName.constEnd())
            return it.value();
    }
    return -1;
}

QStringList Recordset::fieldNames() const
{
    QStringList names;
    for (const FieldDef &f : m_store->fields)
        names << f.name;
    return names;
}

QVariant Recordset::value(int ordinal) const
{
    checkOpen();
    fieldDef(ordinal);
    if (m_editMode != EditNone)
        return m_buffer[ordinal];
    checkCurrent();
    return m_store->valueAt(m_current, ordinal);
}

QVariant Recordset::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        dbimpl::failItemNotFound(name);
    return value(i);
}

void Recordset::setValue(int ordinal, const QVariant &value)
{
    checkOpen();
    const FieldDef &f = fieldDef(ordinal);
    if (m_editMode == EditNone)
        dbimpl::failUpdateWithoutEdit();
    if (m_store->origin[ordinal].isEmpty())
        throw AppError(DbErrorNumber::ReadOnly, QStringLiteral("Das Feld '%1' kann nicht aktualisiert werden.").arg(f.name));
    const QVariant stored = convertForField(f, value);
    m_buffer[ordinal] = valueFromStorage(f, stored);
    m_changed[ordinal] = true;
}

void Recordset::setValue(const QString &name, const QVariant &value)
{
    const int i = fieldIndex(name);
    if (i < 0)
        dbimpl::failItemNotFound(name);
    setValue(i, value);
}

QVariant Recordset::valueAt(int row, int ordinal) const
{
    if (row < 0 || row >= m_store->count() || ordinal < 0 || ordinal >= m_store->fields.size())
        return {};
    return m_store->valueAt(row, ordinal);
}

void Recordset::setValueAt(int row, int ordinal, const QVariant &value)
{
    checkOpen();
    if (!m_store->updatable)
        dbimpl::failReadOnly();
    if (row < 0 || row >= m_store->count())
        dbimpl::failNoCurrentRecord();
    const FieldDef &f = fieldDef(ordinal);
    if (m_store->origin[ordinal].isEmpty())
        throw AppError(DbErrorNumber::ReadOnly, QStringLiteral("Das Feld '%1' kann nicht aktualisiert werden.").arg(f.name));
    QVector<QVariant> values = m_store->valuesOf(row);
    QVector<bool> changed(values.size(), false);
    values[ordinal] = valueFromStorage(f, convertForField(f, value));
    changed[ordinal] = true;
    writeRow(row, values, changed, false);
}

Recordset::Bookmark Recordset::bookmarkAt(int row) const
{
    if (row < 0 || row >= m_store->count())
        return 0;
    return m_store->serialAt(row);
}

int Recordset::rowOfBookmark(Bookmark bookmark) const { return m_store->rowOfSerial(bookmark); }

void Recordset::addNew()
{
    checkOpen();
    if (!m_store->updatable)
        dbimpl::failReadOnly();
    m_editMode = EditAdd;
    m_editBookmark = 0;
    m_buffer = QVector<QVariant>(m_store->fields.size());
    // As stored if left untouched: a Yes/No field of the table is False, never Null.
    for (int i = 0; i < m_store->fields.size(); ++i)
        if (m_store->fields[i].type == JetType::Boolean && !m_store->origin[i].isEmpty())
            m_buffer[i] = 0;
    m_changed = QVector<bool>(m_store->fields.size(), false);
}

void Recordset::edit()
{
    checkCurrent();
    if (!m_store->updatable)
        dbimpl::failReadOnly();
    m_editMode = EditInProgress;
    m_editBookmark = m_store->serialAt(m_current);
    m_buffer = m_store->valuesOf(m_current);
    m_changed = QVector<bool>(m_store->fields.size(), false);
}

void Recordset::cancelUpdate()
{
    checkOpen();
    if (m_editMode == EditNone)
        dbimpl::failUpdateWithoutEdit();
    m_editMode = EditNone;
    m_buffer.clear();
    m_changed.clear();
}

Recordset::EditMode Recordset::editMode() const { return m_editMode; }

void Recordset::update()
{
    checkOpen();
    if (m_editMode == EditNone)
        dbimpl::failUpdateWithoutEdit();
    const bool insert = m_editMode == EditAdd;
    const QVector<QVariant> values = m_buffer;
    const QVector<bool> changed = m_changed;
    // The row is found by its bookmark: a clone may have deleted rows before it meanwhile.
    const int row = insert ? -1 : m_store->rowOfSerial(m_editBookmark);
    if (!insert && row < 0) {
        m_editMode = EditNone;
        dbimpl::failNoCurrentRecord();
    }
    writeRow(row, values, changed, insert);
    m_editMode = EditNone;
    m_buffer.clear();
    m_changed.clear();
}

void Recordset::writeRow(int row, const QVector<QVariant> &values, const QVector<bool> &changed, bool insert)
{
    RecordStore &s = *m_store;
    QStringList columns;
    QVariantList params;
    for (int i = 0; i < s.fields.size(); ++i) {
        if (!changed[i] || s.origin[i].isEmpty())
            continue;
        columns << dbimpl::quoteIdentifier(s.origin[i]);
        params << convertForField(s.fields[i], values[i]);
    }
    const QString table = dbimpl::quoteIdentifier(s.table);
    sqlite3 *db = s.conn->handle();
    if (insert) {
        // A Yes/No field the new row leaves untouched holds False, also in files whose tables give
        // these fields no default, and also when the set does not show the field.
        if (const TableDef *def = s.conn->cachedTableDef(s.table)) {
            for (const FieldDef &f : def->fields) {
                if (f.type != JetType::Boolean)
                    continue;
                const QString column = dbimpl::quoteIdentifier(f.name);
                if (columns.contains(column))
                    continue;
                columns << column;
                params << 0;
            }
        }
        QString sql;
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u", "), marks.join(u", "));
        }
        {
            Statement st(*s.conn, sql);
            st.bind(params);
            st.step();
        }
        PackedRow newValues;
        newValues.assign(values);
        const int oldCount = s.count();
        s.appendRow(sqlite3_last_insert_rowid(db), std::move(newValues));
        s.rereadRow(oldCount);
        // A set standing after its last row stays there.
        for (Recordset *m : std::as_const(s.members))
            if (m->m_current >= oldCount && m->m_eof)
                m->m_current = oldCount + 1;
        s.tellMembers([oldCount](Recordset *m) { emit m->rowInserted(oldCount); });
        return;
    }
    if (columns.isEmpty())
        return;
    QStringList assignments;
    for (const QString &c : std::as_const(columns))
        assignments << c + QStringLiteral(" = ?");
    params << s.rowids[row];
    {
        Statement st(*s.conn, QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?").arg(table, assignments.join(u", ")));
        st.bind(params);
        st.step();
    }
    QVector<QVariant> held = s.valuesOf(row);
    for (int i = 0; i < s.fields.size(); ++i)
        if (changed[i] && !s.origin[i].isEmpty())
            held[i] = values[i];
    s.heldValues(row).assign(held);
    s.tellMembers([row](Recordset *m) { emit m->rowChanged(row); });
}

void Recordset::deleteCurrent()
{
    checkCurrent();
    RecordStore &s = *m_store;
    if (!s.updatable)
        dbimpl::failReadOnly();
    const int row = m_current;
    {
        Statement st(*s.conn, QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(dbimpl::quoteIdentifier(s.table)));
        st.bind({s.rowids[row]});
        st.step();
    }
    s.removeRow(row);
    for (Recordset *m : std::as_const(s.members)) {
        if (m->m_current > row)
            --m->m_current;
        else if (m->m_current == row)
            m->m_deletedCurrent = true;
        if (s.rowids.isEmpty()) {
            m->m_current = 0;
            m->m_bof = m->m_eof = true;
        }
    }
    m_editMode = EditNone;
    s.tellMembers([row](Recordset *m) { emit m->rowRemoved(row); });
    emit currentChanged();
}

Recordset::Bookmark Recordset::bookmark() const
{
    checkCurrent();
    return m_store->serialAt(m_current);
}

void Recordset::setBookmark(Bookmark bookmark)
{
    checkOpen();
    const int row = m_store->rowOfSerial(bookmark);
    if (row < 0)
        dbimpl::failNoCurrentRecord();
    moveTo(row);
}

std::shared_ptr<Recordset> Recordset::clone() const
{
    checkOpen();
    return std::shared_ptr<Recordset>(new Recordset(m_store));
}

void Recordset::setMoveGuard(std::function<void()> guard) { m_moveGuard = std::move(guard); }

void Recordset::requery()
{
    checkOpen();
    if (m_moveGuard)
        m_moveGuard();
    emit aboutToMove();
    m_store->load();
    for (Recordset *m : std::as_const(m_store->members)) {
        m->m_editMode = EditNone;
        m->moveTo(0, false);
    }
    m_store->tellMembers([](Recordset *m) { emit m->rowsReset(); });
    emit currentChanged();
}

void Recordset::rereadCurrent()
{
    checkOpen();
    RecordStore &s = *m_store;
    if (!s.updatable || !s.conn->db || !hasCurrent() || m_editMode != EditNone)
        return;
    const int row = m_current;
    const QVector<QVariant> before = s.valuesOf(row);
    s.rereadRow(row);
    if (s.valuesOf(row) != before)
        s.tellMembers([row](Recordset *m) { emit m->rowChanged(row); });
}
