// The compact rows of the record sets: every value comes back of the very type and value it was held
// with, whether it was packed from a QVariant (an edit) or straight from the engine (a set opening).

#include "platform/database.h"
#include "platform/packed_row.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Equal as a record set must hold it: the same type, the same value, a Null text stays Null and a
// double keeps its bits (NaN, -0).
bool same(const QVariant &a, const QVariant &b)
{
    // A type mismatch or an invalid side fails at once, so an int never equals a double of the
    // same value.
    if (a.typeId() != b.typeId() || a.isValid() != b.isValid())
        return false;
    // QString equality treats null and empty as equal, so nullness is compared on its own.
    if (a.typeId() == QMetaType::QString)
        return a.toString() == b.toString() && a.toString().isNull() == b.toString().isNull();
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        // Comparing the bytes tells -0.0 from 0.0 and lets a NaN match a NaN with the same bits,
        // which == cannot do.
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

QString describe(const QVariant &v)
{
    // An invalid variant has no type name, hence "invalid". The value is cut to 40 characters so a
    // 70000-character text keeps the failure message short.
    return u"%1(%2)"_s.arg(QString::fromLatin1(v.typeName() ? v.typeName() : "invalid"), v.toString().left(40));
}

} // namespace

// Checks that PackedRow returns its values unchanged in four ways: values assigned from QVariants,
// single cells changed in place, rows filled from the database engine in both RowValues modes, and
// rows packed into a RowArena whose copies must outlive it.
class TestPackedRow : public QObject
{
    Q_OBJECT
private slots:
    void valuesComeBackAsTheyWent_data();
    void valuesComeBackAsTheyWent();
    void oneColumnChangedLeavesTheOthers();
    void engineRowsReadAsEachColumnReads();
    void arenaRowsCopyAndChangeOnTheirOwn();
};

void TestPackedRow::valuesComeBackAsTheyWent_data()
{
    QTest::addColumn<QVariant>("value");
    // A high surrogate with no low one after it is not valid UTF-16, yet the row must return it
    // unchanged.
    const QString lone = QString(QChar(0xD800)) + u"x"_s;
    QTest::newRow("null") << QVariant();
    QTest::newRow("int") << QVariant(-17);
    QTest::newRow("int limits") << QVariant(std::numeric_limits<int>::min());
    QTest::newRow("long long") << QVariant(qlonglong(1) << 40);
    QTest::newRow("double") << QVariant(189.5);
    QTest::newRow("minus zero") << QVariant(-0.0);
    QTest::newRow("nan") << QVariant(std::nan(""));
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity());
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("false") << QVariant(false);
    QTest::newRow("empty text") << QVariant(u""_s);
    QTest::newRow("null text") << QVariant(QString());
    QTest::newRow("umlauts") << QVariant(u"Köf II – Überführung ß"_s);
    // These rows probe the 128-byte boundary in UTF-8: 127 bytes, 128 bytes, and 126 'c' plus 'ä'
    // (two bytes), which also makes exactly 128.
    QTest::newRow("127 bytes") << QVariant(QString(127, u'a'));
    QTest::newRow("128 bytes") << QVariant(QString(128, u'b'));
    QTest::newRow("126 bytes and an umlaut") << QVariant(QString(126, u'c') + u"ä"_s);
    // 70000 characters is more than 65535, so the length does not fit 16 bits.
    QTest::newRow("long text") << QVariant(QString(70000, u'd'));
    QTest::newRow("surrogate pair") << QVariant(u"Lok 🚂"_s);
    QTest::newRow("lone surrogate") << QVariant(lone);
    QTest::newRow("embedded nul") << QVariant(u"a"_s + QChar(0) + u"b"_s);
    QTest::newRow("date") << QVariant(QDate(1987, 6, 5));
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01\xff", 3));
    // 4000000000 does not fit an int, and same() requires the cell to come back as unsigned int,
    // not as a wider signed type.
    QTest::newRow("unsigned") << QVariant(4000000000u);
}

void TestPackedRow::valuesComeBackAsTheyWent()
{
    QFETCH(QVariant, value);
    // Between other cells, so a wrong length shows in the neighbours.
    const QVector<QVariant> values{7, value, u"danach"_s, value, QVariant()};
    PackedRow row;
    // A default row is empty, and after assign it holds one cell per value.
    QVERIFY(row.isEmpty());
    row.assign(values);
    QVERIFY(!row.isEmpty());
    QCOMPARE(row.size(), values.size());
    // The copy is checked alongside the original, so the packed data must travel with the copy.
    const PackedRow copy = row;
    for (const PackedRow *r : {static_cast<const PackedRow *>(&row), &copy}) {
        const QVector<QVariant> back = r->all();
        QCOMPARE(back.size(), values.size());
        for (int c = 0; c < values.size(); ++c) {
            QVERIFY2(same(back[c], values[c]), qPrintable(describe(back[c]) + u" != "_s + describe(values[c])));
            QVERIFY2(same(r->at(c), values[c]), qPrintable(describe(r->at(c)) + u" != "_s + describe(values[c])));
        }
    }
    // Indices outside 0 to size - 1 give an invalid QVariant.
    QVERIFY(!row.at(values.size()).isValid());
    QVERIFY(!row.at(-1).isValid());
}

void TestPackedRow::oneColumnChangedLeavesTheOthers()
{
    PackedRow row;
    row.assign({1, u"kurz"_s, QDate(2020, 1, 2), 3.5});
    // Growing a short text to 300 characters must not disturb the cells before and after it.
    row.set(1, QString(300, u'x'));
    // A cell may change type, here from a date to a text.
    row.set(2, u"kein Datum mehr"_s);
    row.set(0, QVariant());
    const QVector<QVariant> expected{QVariant(), QString(300, u'x'), u"kein Datum mehr"_s, 3.5};
    const QVector<QVariant> back = row.all();
    QCOMPARE(back.size(), expected.size());
    for (int c = 0; c < expected.size(); ++c)
        QVERIFY2(same(back[c], expected[c]), qPrintable(describe(back[c])));
    // An index past the end is ignored and does not extend the row, so size stays 4.
    row.set(9, 1); // past the end: nothing
    QCOMPARE(row.size(), 4);
}

// A set's rows are packed from the engine's own text; each value must equal what reading that column by
// itself gives, whatever the file holds in a text column (numbers, blobs, odd bytes, long texts).
void TestPackedRow::engineRowsReadAsEachColumnReads()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto db = Database::createNew(dir.filePath(u"Trassenhof.mdb"_s));
    db->execute(u"CREATE TABLE Lokomotiven (ID INTEGER PRIMARY KEY AUTOINCREMENT, lfdNr LONG, "
                "Bezeichnung TEXT(50) COLLATE JETTEXT, Anmerkung LONGTEXT COLLATE JETTEXT, Preis CURRENCY, "
                "Kaufdatum DATETIME, DelMark YESNO)"_s);
    // The engine stores whatever a row gives, whatever the declared type. These rows put numbers
    // and blobs in text columns, the lone byte 0xc3 cast to text (not valid UTF-8), -0.0, 1e300,
    // integers beyond 32 bits and a non-integer key.
    const char *rows[] = {
        "(1, 'BR 01', 'kurz', 189.5, '1987-06-05', 0)",
        "(2, '', NULL, NULL, NULL, -1)",
        "(3, 'Köf – Ü', printf('%.200c', 'z'), 0, '2001-02-03 04:05:06', 0)",
        "(4, 12, 3.25, 'kein Geld', 'kein Datum', 1)",
        "(5, x'41ff42', CAST(x'c3' AS TEXT), -0.0, 12.5, NULL)",
        "(NULL, printf('%.127c', 'a'), printf('%.128c', 'b'), 1e300, NULL, 0)",
        "(2.5, 5000000000, x'00', 3, 5, 2)",
        "(-5000000000, -2147483648, 2147483648, 7, 'x', 'ja')",
    };
    for (const char *r : rows)
        db->execute(u"INSERT INTO Lokomotiven (lfdNr, Bezeichnung, Anmerkung, Preis, Kaufdatum, DelMark) VALUES "_s
                    + QString::fromUtf8(r));
    // The 70000-character text goes in as a bound value.
    db->execute(u"INSERT INTO Lokomotiven (lfdNr, Anmerkung) VALUES (6, ?)"_s, {QString(70000, u'y')});

    const QString sql = u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s;
    QVector<QVector<QVariant>> expected;
    // The reference values come from forEachRow reading each column on its own, and the packed
    // rows of the set must match them.
    db->forEachRow(sql, {}, [&](const QueryRow &row) {
        QVector<QVariant> values;
        for (int c = 0; c < row.columnCount(); ++c)
            values << row.value(c);
        expected << values;
    });
    // Eight literal rows plus the bound one make nine.
    QCOMPARE(expected.size(), 9);
    // Both modes must give the same values: rows packed when the set opens, and rows read through
    // the OnDemand mode.
    for (const RowValues mode : {RowValues::AtOpening, RowValues::OnDemand}) {
        auto set = db->openRecordset(sql, {}, mode);
        QCOMPARE(set->recordCount(), expected.size());
        for (int r = 0; r < expected.size(); ++r)
            for (int c = 0; c < expected[r].size(); ++c)
                QVERIFY2(same(set->valueAt(r, c), expected[r][c]),
                         qPrintable(u"Zeile %1 Spalte %2: %3 != %4"_s.arg(r).arg(c).arg(describe(set->valueAt(r, c)),
                                                                                    describe(expected[r][c]))));
    }
}

// Rows packed into an arena: copies and changed rows own their blocks, so they outlive the arena, and
// rows still in it read back right across chunks (small chunks, then large ones past the first
// megabyte, and rows too large for a chunk).
void TestPackedRow::arenaRowsCopyAndChangeOnTheirOwn()
{
    // A minimal column reader for readFrom. It answers false to realFromInteger and true to
    // textAsIs for every column, and wraps any column it is asked for in a QByteArray of its raw
    // bytes.
    struct Reader
    {
        sqlite3_stmt *stmt;
        bool realFromInteger(int) const { return false; }
        bool textAsIs(int) const { return true; }
        QVariant operator()(int c) const
        {
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)), sqlite3_column_bytes(stmt, c));
        }
    };
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    // Builds 3000 rows. Every thousandth row carries a 20000-character text and the rest 500
    // characters plus the number, so both small rows and rows too large for a chunk pass through
    // the arena.
    QCOMPARE(sqlite3_prepare_v2(db,
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                "SELECT i, CASE WHEN i % 1000 = 0 THEN printf('%.20000c', 'L') ELSE printf('%.500c', 'Z') || i END, "
                                "NULL, i * 0.5, x'00ff' FROM n",
                                -1, &stmt, nullptr),
             SQLITE_OK);
    // Mirrors the query's second column so each row's text can be checked.
    const auto text = [](int i) { return i % 1000 == 0 ? QString(20000, u'L') : QString(500, u'Z') + QString::number(i); };
    // The copies are declared outside the block so they live on after the arena is destroyed.
    std::vector<PackedRow> copies;
    {
        RowArena arena;
        std::string scratch;
        // All rows are packed into the one arena and share one scratch buffer.
        std::vector<PackedRow> rows(3000);
        for (PackedRow &row : rows) {
            QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
            row.readFrom(stmt, 0, 5, Reader{stmt}, scratch, &arena);
        }
        for (int i = 0; i < 3000; ++i) {
            const QVector<QVariant> values = rows[size_t(i)].all();
            QCOMPARE(values.size(), 5);
            QVERIFY(same(values[0], QVariant(i + 1)));
            QVERIFY(same(values[1], QVariant(text(i + 1))));
            QVERIFY(same(values[2], QVariant()));
            QVERIFY(same(values[3], QVariant((i + 1) * 0.5)));
            QVERIFY(same(values[4], QVariant(QByteArray("\x00\xff", 2))));
        }
        // rows[999] holds i = 1000, one of the 20000-character rows. rows[5] is copied once before
        // and once after its text changes.
        copies.push_back(rows[999]);
        copies.push_back(rows[5]);
        rows[5].set(1, u"geändert"_s);
        copies.push_back(rows[5]);
        // The rows and then the arena are cleared before the checks below, so the copies can only
        // read back correctly if they own their blocks.
        rows.clear();
        arena.clear();
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    QVERIFY(same(copies[0].at(1), QVariant(text(1000))));
    QVERIFY(same(copies[1].at(1), QVariant(text(6))));
    QVERIFY(same(copies[2].at(1), QVariant(u"geändert"_s)));
    QVERIFY(same(copies[2].at(4), QVariant(QByteArray("\x00\xff", 2))));
    // Copy assignment replaces the whole row; column 0 of rows[5] was i = 6.
    copies[1] = copies[2];
    QVERIFY(same(copies[1].at(0), QVariant(6)));
}

QTEST_MAIN(TestPackedRow)
#include "tst_packed_row.moc"
