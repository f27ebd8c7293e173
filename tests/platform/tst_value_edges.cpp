// The edges of values and rows that a small slip in the database layer would move unnoticed: the last
// value that still fits, a two-digit year, numbers written with both separators, the dialect's Int and
// LIKE classes, edits or bookmarks of a row that a clone has deleted, and texts longer than their field
// on every way a row is written.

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
    void textLongerThanItsFieldOnEveryWritePath_data();
    void textLongerThanItsFieldOnEveryWritePath();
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

void TestValueEdges::textLongerThanItsFieldOnEveryWritePath_data()
{
    // "addNew", "edit" and "setValueAt" write through a record set; any other text is run by execute
    // with `params`, where "TEXT" stands for the text written into Bezeichnung (TEXT(25)).
    QTest::addColumn<QString>("write");
    QTest::addColumn<QVariantList>("params");
    const QVariantList textOnly{u"TEXT"_s};
    QTest::newRow("record set, new row") << u"addNew"_s << QVariantList{};
    QTest::newRow("record set, edited row") << u"edit"_s << QVariantList{};
    QTest::newRow("record set, one cell") << u"setValueAt"_s << QVariantList{};
    QTest::newRow("insert") << u"INSERT INTO Lokomotiven (Bezeichnung, lfdNr) VALUES (?, ?)"_s
                            << QVariantList{u"TEXT"_s, 9};
    QTest::newRow("insert, names in brackets and another case, a literal first")
        << u"insert into [lokomotiven] (lfdNr, [BEZEICHNUNG], Preis) values (9, ?, ?)"_s
        << QVariantList{u"TEXT"_s, 1.5};
    QTest::newRow("insert, an expression before it")
        << u"INSERT INTO Lokomotiven (lfdNr, Preis, Bezeichnung) VALUES (?, round(?, 2), ?)"_s
        << QVariantList{9, 1.234, u"TEXT"_s};
    QTest::newRow("insert, second of two rows")
        << u"INSERT INTO Lokomotiven (lfdNr, Bezeichnung) VALUES (8, 'kurz'), (9, ?)"_s << textOnly;
    QTest::newRow("insert without a field list")
        << u"INSERT INTO Lokomotiven VALUES (NULL, 9, ?, NULL, NULL)"_s << textOnly;
    QTest::newRow("update") << u"UPDATE Lokomotiven SET Bezeichnung = ? WHERE lfdNr = ?"_s
                            << QVariantList{u"TEXT"_s, 2};
    QTest::newRow("update, second of two fields, in brackets")
        << u"UPDATE Lokomotiven SET Preis = ?, [Bezeichnung] = ? WHERE lfdNr = 2"_s << QVariantList{1.5, u"TEXT"_s};
}

// A text one character longer than its field is refused with 3163 on every path and nothing is written;
// a text that just fits is stored whole.
void TestValueEdges::textLongerThanItsFieldOnEveryWritePath()
{
    QFETCH(QString, write);
    QFETCH(QVariantList, params);
    const QString full(25, u'x');
    for (const QString &text : {full + u'y', full}) {
        QTemporaryDir dir;
        auto db = makeFixture(dir);
        const auto stored = [&] {
            QStringList names;
            const auto rows = db->openRecordset(u"SELECT Bezeichnung FROM Lokomotiven ORDER BY ID"_s);
            for (int row = 0; row < rows->recordCount(); ++row)
                names << rows->valueAt(row, 0).toString();
            return names;
        };
        const QStringList before = stored();
        auto rs = db->openRecordset(u"SELECT * FROM Lokomotiven ORDER BY ID"_s);
        const int error = errorNumberOf([&] {
            if (write == u"addNew") {
                rs->addNew();
                rs->setValue(u"Bezeichnung"_s, text);
                rs->update();
            } else if (write == u"edit") {
                rs->moveLast();
                rs->edit();
                rs->setValue(u"Bezeichnung"_s, text);
                rs->update();
            } else if (write == u"setValueAt") {
                rs->setValueAt(1, rs->fieldIndex(u"Bezeichnung"_s), text);
            } else {
                QVariantList values = params;
                values.replace(values.indexOf(QVariant(u"TEXT"_s)), text);
                db->execute(write, values);
            }
        });
        if (rs->editMode() != Recordset::EditNone)
            rs->cancelUpdate();
        if (text.size() > full.size()) {
            QCOMPARE(error, int(DbErrorNumber::FieldTooSmall));
            QCOMPARE(stored(), before);
        } else {
            QCOMPARE(error, 0);
            QVERIFY(stored().contains(full));
        }
    }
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
