// The edges of values and rows that a small slip in the database layer would move unnoticed: the last
// value that still fits, a two-digit year, numbers written with both separators, the dialect's Int and
// LIKE classes, and edits or bookmarks of a row that a clone has deleted.

#include "platform/database.h"
#include "platform/error.h"
#include "support/error_number.h"

#include <QTemporaryDir>
#include <QtTest>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<Database> makeFixture(const QTemporaryDir &dir)
{
    auto db = Database::createNew(dir.filePath(u"Trassenhof.mdb"_s));
    db->execute(u"CREATE TABLE Lokomotiven (ID INTEGER PRIMARY KEY AUTOINCREMENT, lfdNr LONG, "
                u"Bezeichnung TEXT(25) COLLATE JETTEXT, Preis CURRENCY, Kaufdatum DATETIME);"
                u"INSERT INTO Lokomotiven (lfdNr, Bezeichnung) VALUES (1, 'Krokodil');"
                u"INSERT INTO Lokomotiven (lfdNr, Bezeichnung) VALUES (2, 'V 200');"
                u"INSERT INTO Lokomotiven (lfdNr, Bezeichnung) VALUES (3, 'BR 01');"_s);
    return db;
}

} // namespace

class TestValueEdges : public QObject
{
    Q_OBJECT
private slots:
    void conversionAtTheEdges_data();
    void conversionAtTheEdges();
    void dialectFunctions_data();
    void dialectFunctions();
    void updateOfARowDeletedByAClone();
    void bookmarkOfADeletedRow();
};

void TestValueEdges::conversionAtTheEdges_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("stored"); // invalid: refused
    QTest::addColumn<int>("error");
    const QString full(25, u'x');
    QTest::newRow("text exactly the field's size") << u"Bezeichnung"_s << QVariant(full) << QVariant(full) << 0;
    QTest::newRow("text one longer") << u"Bezeichnung"_s << QVariant(full + u'x') << QVariant()
                                     << int(DbErrorNumber::FieldTooSmall);
    QTest::newRow("largest Long") << u"lfdNr"_s << QVariant(u"2147483647"_s) << QVariant(2147483647) << 0;
    QTest::newRow("smallest Long") << u"lfdNr"_s << QVariant(u"-2147483648"_s)
                                   << QVariant(std::numeric_limits<qint32>::min()) << 0;
    QTest::newRow("one beyond the largest Long") << u"lfdNr"_s << QVariant(u"2147483648"_s) << QVariant()
                                                 << int(DbErrorNumber::Overflow);
    QTest::newRow("two-digit year") << u"Kaufdatum"_s << QVariant(u"1.5.05"_s) << QVariant(QDate(2005, 5, 1)) << 0;
    QTest::newRow("German thousands and decimals") << u"Preis"_s << QVariant(u"1.234,5"_s) << QVariant(1234.5) << 0;
    QTest::newRow("comma before a point is no number") << u"Preis"_s << QVariant(u"1,234.5"_s) << QVariant()
                                                       << int(DbErrorNumber::TypeMismatch);
}

// A refused value leaves the stored one as it was.
void TestValueEdges::conversionAtTheEdges()
{
    QFETCH(QString, field);
    QFETCH(QVariant, input);
    QFETCH(QVariant, stored);
    QFETCH(int, error);
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    auto rs = db->openRecordset(u"SELECT * FROM Lokomotiven ORDER BY ID"_s);
    const QVariant before = rs->value(field);
    rs->edit();
    QCOMPARE(errorNumberOf([&] { rs->setValue(field, input); }), error);
    if (error) {
        rs->cancelUpdate();
        QCOMPARE(db->openRecordset(u"SELECT * FROM Lokomotiven ORDER BY ID"_s)->value(field), before);
        return;
    }
    rs->update();
    QCOMPARE(db->openRecordset(u"SELECT * FROM Lokomotiven ORDER BY ID"_s)->value(field), stored);
}

void TestValueEdges::dialectFunctions_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("result");
    // Int rounds down, towards minus infinity, also at halves.
    QTest::newRow("Int of a negative half") << u"SELECT int(-2.5)"_s << QVariant(-3);
    QTest::newRow("Int of a small negative") << u"SELECT int(-0.5)"_s << QVariant(-1);
    QTest::newRow("Int of a positive half") << u"SELECT int(2.5)"_s << QVariant(2);
    // A dash at the end of a class is a character of its own, not a range.
    QTest::newRow("class ending in a dash, the dash") << u"SELECT '-' LIKE '[a-]'"_s << QVariant(1);
    QTest::newRow("class ending in a dash, the letter") << u"SELECT 'a' LIKE '[a-]'"_s << QVariant(1);
    QTest::newRow("class ending in a dash, no range") << u"SELECT 'b' LIKE '[a-]'"_s << QVariant(0);
}

void TestValueEdges::dialectFunctions()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, result);
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    const QVariant got = db->scalar(sql);
    QCOMPARE(got.toDouble(), result.toDouble());
}

// The row being edited is deleted through a clone: the update must fail with "no current record" and
// must not write into the row that took its place.
void TestValueEdges::updateOfARowDeletedByAClone()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    auto rs = db->openRecordset(u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s);
    rs->moveNext(); // V 200
    rs->edit();
    rs->setValue(u"Bezeichnung"_s, u"geändert"_s);
    auto clone = rs->clone();
    clone->moveNext();
    QCOMPARE(clone->value(u"Bezeichnung"_s).toString(), u"V 200"_s);
    clone->deleteCurrent();
    QCOMPARE(errorNumberOf([&] { rs->update(); }), int(DbErrorNumber::NoCurrentRecord));
    const auto names = db->openRecordset(u"SELECT Bezeichnung FROM Lokomotiven ORDER BY lfdNr"_s);
    QStringList stored;
    for (int row = 0; row < names->recordCount(); ++row)
        stored << names->valueAt(row, 0).toString();
    QCOMPARE(stored, (QStringList{u"Krokodil"_s, u"BR 01"_s}));
}

// Going to the bookmark of a deleted row fails; it never lands on the row after it.
void TestValueEdges::bookmarkOfADeletedRow()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    auto rs = db->openRecordset(u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s);
    rs->moveNext();
    const Recordset::Bookmark mark = rs->bookmark();
    rs->deleteCurrent();
    rs->moveFirst();
    QVERIFY(errorNumberOf([&] { rs->setBookmark(mark); }) != 0);
    QCOMPARE(rs->value(u"Bezeichnung"_s).toString(), u"Krokodil"_s);
}

QTEST_MAIN(TestValueEdges)
#include "tst_value_edges.moc"
