// The search of the detail windows: the fields offered, the value list of a field, and a statement
// that finds exactly the records holding the listed value.

#include "kit/detail_search.h"
#include "platform/database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestDetailSearch : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void fieldsOffered();
    void valueLists_data();
    void valueLists();
    void eachEntryFindsExactlyItsRecords_data();
    void eachEntryFindsExactlyItsRecords();
    void unknownFieldsDoNothing();
    void returnByKey();

private:
    QTemporaryDir *m_dir = nullptr;
    std::shared_ptr<Database> m_db;
};

// Runs before each test. It drops the previous temporary folder, copies the reference database
// from TRASSENHOF_BIN_DIR into a new one, and makes the copy owner-writable so the rows below can
// be replaced. Each test then starts from the same five locomotives.
void TestDetailSearch::init()
{
    delete m_dir;
    m_dir = new QTemporaryDir;
    const QString target = m_dir->filePath(u"Trassenhof.mdb"_s);
    QVERIFY(QFile::copy(QDir(qEnvironmentVariable("TRASSENHOF_BIN_DIR")).filePath(u"RefDB.mdb"_s), target));
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    m_db = Database::open(target);
    m_db->execute(u"DELETE FROM Lokomotiven"_s);
    // These rows feed each case in valueLists. Rows 1 and 12 differ only in the case of
    // Bezeichnung and share price 1234.5. Row 2 holds an apostrophe. Row 4 holds Nulls, and 12
    // sorts after 4 only when numbers are compared as numbers.
    m_db->execute(u"INSERT INTO Lokomotiven (lfdNr, Baureihe, Bezeichnung, Preis, Aufbau) VALUES "
                  "(1, 'BR 01', 'Schnellzuglok', 1234.5, 1), (2, 'BR 01', 'O''Neil', 0.99, 2), "
                  "(3, 'V 200', 'Diesellok', 12.345, 2), (4, 'E 18', NULL, NULL, 2), "
                  "(12, 'BR 01', 'schnellzuglok', 1234.5, NULL)"_s);
}

// Every column except ID and DelMark is offered, so the count is two less than the recordset's
// fields. isMemo tells the long-text fields from the short ones.
void TestDetailSearch::fieldsOffered()
{
    auto rs = m_db->openRecordset(u"SELECT * FROM Lokomotiven ORDER BY LfdNr"_s);
    const QStringList fields = DetailSearch::searchFields(*rs);
    QCOMPARE(fields.first(), u"lfdNr"_s);
    QVERIFY(!fields.contains(u"ID"_s));
    QVERIFY(!fields.contains(u"DelMark"_s));
    QCOMPARE(fields.size(), rs->fieldCount() - 2);
    QVERIFY(DetailSearch::isMemo(*rs, u"Beschreibung"_s));
    QVERIFY(DetailSearch::isMemo(*rs, u"History"_s));
    QVERIFY(!DetailSearch::isMemo(*rs, u"Preis"_s));
    QVERIFY(!DetailSearch::isMemo(*rs, u"Bezeichnung"_s));
}

void TestDetailSearch::valueLists_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("texts");
    // Money texts use comma decimals and dot thousands: 0.99 gives ",99", 12.345 gives "12,35" and
    // 1234.5 gives "1.234,50". They are ordered by value, the shared 1234.5 shows once, and row
    // 4's Null is left out.
    QTest::newRow("prices as money, in order, no Null") << u"Preis"_s << QStringList{u",99"_s, u"12,35"_s, u"1.234,50"_s};
    QTest::newRow("numbers") << u"lfdNr"_s << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"12"_s};
    QTest::newRow("texts once each, case-blind") << u"Bezeichnung"_s
                                                 << QStringList{u"Diesellok"_s, u"O'Neil"_s, u"Schnellzuglok"_s};
    // Epoche is never filled by init, so every row holds Null and no entry is listed.
    QTest::newRow("all Null") << u"Epoche"_s << QStringList{};
    // Aufbau holds 1, 2, 2, 2 and one Null, which gives the two entries 1 and 2.
    QTest::newRow("codes") << u"Aufbau"_s << QStringList{u"1"_s, u"2"_s};
}

void TestDetailSearch::valueLists()
{
    QFETCH(QString, field);
    QFETCH(QStringList, texts);
    const DetailSearch search(u"Lokomotiven"_s);
    int yields = 0;
    QStringList shown;
    for (const SearchValue &v : search.values(*m_db, field, [&] { ++yields; }))
        shown << v.text;
    QCOMPARE(shown, texts);
    // The callback fires at least once per listed value.
    QVERIFY(yields >= texts.size());
}

void TestDetailSearch::eachEntryFindsExactlyItsRecords_data()
{
    QTest::addColumn<QString>("field");
    for (const char *f : {"Preis", "Bezeichnung", "lfdNr", "Baureihe", "Aufbau"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

// For every listed value, the generated statement must find exactly the records whose stored value
// matches. The expected set is worked out here independently from all rows.
void TestDetailSearch::eachEntryFindsExactlyItsRecords()
{
    QFETCH(QString, field);
    const DetailSearch search(u"Lokomotiven"_s);
    auto all = m_db->openRecordset(u"SELECT ID, "_s + field + u" FROM Lokomotiven"_s);
    const QVector<SearchValue> values = search.values(*m_db, field);
    QVERIFY(!values.isEmpty());
    for (const SearchValue &v : values) {
        const auto st = search.statement(*m_db, field, v);
        QVERIFY(st);
        // The listed text must not appear in the SQL, so the value travels as a parameter. The
        // only exemption is a text equal to the field name, which the SQL names anyway.
        QVERIFY(!st->sql.contains(v.text) || v.text == field);
        auto hits = m_db->openRecordset(st->sql, st->params);
        QSet<qint64> found;
        for (; !hits->eof(); hits->moveNext())
            found << hits->value(u"ID"_s).toLongLong();
        // The records whose stored value is the listed one (texts compared case-blind, as the database does).
        QSet<qint64> expected;
        for (int row = 0; row < all->recordCount(); ++row) {
            const QVariant stored = all->valueAt(row, 1);
            if (stored.isNull())
                continue;
            // Texts compare case-blind and everything else compares as doubles. So 'Schnellzuglok'
            // must find both rows with lfdNr 1 and 12, and Null rows never match.
            const bool same = stored.typeId() == QMetaType::QString
                                  ? stored.toString().compare(v.value.toString(), Qt::CaseInsensitive) == 0
                                  : stored.toDouble() == v.value.toDouble();
            if (same)
                expected << all->valueAt(row, 0).toLongLong();
        }
        QCOMPARE(found, expected);
        // An empty hit set would mean the list offered a value no record holds.
        QVERIFY2(!found.isEmpty(), qPrintable(v.text));
    }
}

// A field name carrying SQL yields no values, and field "1" yields no statement. The unchanged
// count of 5 shows nothing was executed against the table.
void TestDetailSearch::unknownFieldsDoNothing()
{
    const DetailSearch search(u"Lokomotiven"_s);
    QVERIFY(search.values(*m_db, u"Preis FROM Lokomotiven; DROP TABLE Lokomotiven --"_s).isEmpty());
    QVERIFY(!search.statement(*m_db, u"1"_s, SearchValue{u"1"_s, 1}));
    QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(), 5);
}

void TestDetailSearch::returnByKey()
{
    const DetailSearch search(u"Lokomotiven"_s);
    auto rs = m_db->openRecordset(search.allRecords());
    // Position 3 is zero-based, so it is the fourth record, whose lfdNr is 4.
    rs->setAbsolutePosition(3);
    const QVariant key = DetailSearch::currentKey(*rs);
    QCOMPARE(rs->value(u"lfdNr"_s).toInt(), 4);
    auto again = m_db->openRecordset(search.allRecords());
    // The key taken from one recordset finds the same record in a freshly opened one.
    QVERIFY(DetailSearch::returnTo(*again, key));
    QCOMPARE(again->value(u"lfdNr"_s).toInt(), 4);
    // A record that is gone: the first record stays current.
    m_db->execute(u"DELETE FROM Lokomotiven WHERE ID = ?"_s, {key});
    auto third = m_db->openRecordset(search.allRecords());
    QVERIFY(!DetailSearch::returnTo(*third, key));
    QCOMPARE(third->absolutePosition(), 0);
    // A Null key is refused as well.
    QVERIFY(!DetailSearch::returnTo(*third, QVariant()));
}

QTEST_MAIN(TestDetailSearch)
#include "tst_detail_search.moc"
