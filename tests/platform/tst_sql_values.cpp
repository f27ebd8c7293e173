// Values reach SQL only as bound parameters or through the literal helpers: a hostile value stays one
// value, never a second statement, a wildcard or a different comparison.

#include "platform/binding.h"
#include "platform/database.h"
#include "platform/sql_text.h"
#include "support/error_number.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Creates a fresh database file in the given directory with one table holding two unmarked rows:
// Rungenwagen of DB and Kesselwagen of DRG. Each test declares its QTemporaryDir before the
// returned database, so the database is destroyed first and the directory last.
std::shared_ptr<Database> makeFixture(const QTemporaryDir &dir)
{
    auto db = Database::createNew(dir.filePath(u"Trassenhof.mdb"_s));
    db->execute(u"CREATE TABLE Wagen (ID INTEGER PRIMARY KEY AUTOINCREMENT, Bezeichnung TEXT(50) COLLATE JETTEXT, "
                u"Bahnverwaltung TEXT(20) COLLATE JETTEXT, DelMark YESNO);"
                u"INSERT INTO Wagen (Bezeichnung, Bahnverwaltung, DelMark) VALUES ('Rungenwagen', 'DB', 0);"
                u"INSERT INTO Wagen (Bezeichnung, Bahnverwaltung, DelMark) VALUES ('Kesselwagen', 'DRG', 0);"_s);
    return db;
}

// Counts every row, marked or not, so a changed count shows that a hidden INSERT or DELETE ran.
int rows(Database &db) { return db.scalar(u"SELECT COUNT(*) FROM Wagen"_s).toInt(); }

} // namespace

class TestSqlValues : public QObject
{
    Q_OBJECT
private slots:
    void hostileValuesStayValues_data();
    void hostileValuesStayValues();
    void secondStatementIsRefused_data();
    void secondStatementIsRefused();
    void likeLiteralMatchesOnlyItself_data();
    void likeLiteralMatchesOnlyItself();
    void fieldNamesFromDataAreChecked();
    void bindingRecordSourceTakesParameters();
};

void TestSqlValues::hostileValuesStayValues_data()
{
    QTest::addColumn<QString>("value");
    // The quote would end the literal early, letting the DELETE run as a second statement.
    QTest::newRow("statement behind a quote") << u"x'; DELETE FROM Wagen; --"_s;
    QTest::newRow("always true") << u"' OR '1'='1"_s;
    // These are words of the SQL dialect, so they must not be read as keywords or function calls.
    QTest::newRow("dialect words") << u"True IsNull(ID) False"_s;
    QTest::newRow("comment openers") << u"-- /* a"_s;
    QTest::newRow("double quote and bracket") << u"\"Wagen\" [Wagen]"_s;
    // Question marks inside a bound value must not be taken as further placeholders.
    QTest::newRow("question mark") << u"Wer? ?"_s;
}

// The same value, bound and as a literal in a kept filter text, is stored and found as it stands.
void TestSqlValues::hostileValuesStayValues()
{
    QFETCH(QString, value);
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // The count of affected rows is returned, so 1 shows that exactly the new row was inserted.
    QCOMPARE(db->execute(u"INSERT INTO Wagen (Bezeichnung, Bahnverwaltung) VALUES (?, 'DB')"_s, {value}), 1);
    QCOMPARE(rows(*db), 3);
    // Neither fixture row equals the hostile text, so exactly one match means the whole value was
    // compared as one string.
    auto bound = db->openRecordset(u"SELECT * FROM Wagen WHERE Bezeichnung = ?"_s, {value});
    QCOMPARE(bound->recordCount(), 1);
    QCOMPARE(bound->value(u"Bezeichnung"_s).toString(), value);

    // The filter is built once with sqlLiteral and reused in both the SELECT and the UPDATE below,
    // so it must stay valid text on its own.
    const QString filter = u"WHERE Bezeichnung = "_s + sqlLiteral(value);
    auto literal = db->openRecordset(u"SELECT * FROM Wagen "_s + filter + u" ORDER BY ID"_s);
    QCOMPARE(literal->recordCount(), 1);
    QCOMPARE(literal->value(u"Bezeichnung"_s).toString(), value);
    QCOMPARE(db->execute(u"UPDATE Wagen SET DelMark = True "_s + filter), 1);
    // Still 3 rows after the UPDATE means nothing behind a quote or comment in the value ran as a
    // second statement.
    QCOMPARE(rows(*db), 3);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM Wagen WHERE DelMark = True"_s).toInt(), 1);
}

void TestSqlValues::secondStatementIsRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<int>("error");
    // With its one value supplied, this statement is refused only because of the DELETE after the
    // semicolon.
    QTest::newRow("execute with a value") << u"UPDATE Wagen SET DelMark = ? ; DELETE FROM Wagen"_s
                                          << QVariantList{-1} << int(DbErrorNumber::CharactersAfterEnd);
    // The expected error is TooFewParameters, not CharactersAfterEnd, so the missing value is
    // reported when both faults are present.
    QTest::newRow("placeholder without a value")
        << u"UPDATE Wagen SET DelMark = -1 WHERE Bahnverwaltung = ?; DELETE FROM Wagen"_s << QVariantList{}
        << int(DbErrorNumber::TooFewParameters);
    QTest::newRow("too few values") << u"UPDATE Wagen SET DelMark = ? WHERE ID = ?"_s << QVariantList{-1}
                                    << int(DbErrorNumber::TooFewParameters);
}

// Nothing at all runs when the statement is refused.
void TestSqlValues::secondStatementIsRefused()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(int, error);
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // The error number reported for the call must match the one expected for this row.
    QCOMPARE(errorNumberOf([&] { db->execute(sql, params); }), error);
    QCOMPARE(rows(*db), 2);
    // No marked row shows that the UPDATE before the refused part did not run either.
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM Wagen WHERE DelMark = True"_s).toInt(), 0);
    // openRecordset refuses a trailing statement the same way execute does.
    QCOMPARE(errorNumberOf([&] { db->openRecordset(u"SELECT * FROM Wagen WHERE ID = ?; DELETE FROM Wagen"_s, {1}); }),
             int(DbErrorNumber::CharactersAfterEnd));
    QCOMPARE(rows(*db), 2);
}

void TestSqlValues::likeLiteralMatchesOnlyItself_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<bool>("found");
    // In this LIKE dialect, * matches any run of characters, ? one character, # one digit and [..]
    // a character class; each pair of rows checks that likeLiteral turns the sign back into plain
    // text.
    QTest::newRow("star") << u"Lok *neu*"_s << u"*neu*"_s << true;
    QTest::newRow("star is no wildcard") << u"Lok neu"_s << u"*"_s << false;
    QTest::newRow("question mark") << u"Baujahr?"_s << u"r?"_s << true;
    QTest::newRow("question mark is no wildcard") << u"Baujahr1"_s << u"r?"_s << false;
    QTest::newRow("hash is no digit") << u"Nr 5"_s << u"Nr #"_s << false;
    QTest::newRow("hash") << u"Nr #5"_s << u"Nr #"_s << true;
    QTest::newRow("brackets") << u"Gleis [3]"_s << u"[3]"_s << true;
    QTest::newRow("bracket is no class") << u"Gleis 3"_s << u"[3]"_s << false;
    // The JETTEXT collation makes the match ignore case, and the apostrophe must survive both the
    // bound and the literal path.
    QTest::newRow("apostrophe and case") << u"Rheingold '28"_s << u"GOLD '2"_s << true;
}

void TestSqlValues::likeLiteralMatchesOnlyItself()
{
    QFETCH(QString, stored);
    QFETCH(QString, searched);
    QFETCH(bool, found);
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    db->execute(u"INSERT INTO Wagen (Bezeichnung) VALUES (?)"_s, {stored});
    // Only the two outer stars act as wildcards. For example, "r?" stays a literal r followed by
    // ?, so "Baujahr?" matches and "Baujahr1" does not.
    const QString pattern = u"*"_s + likeLiteral(searched) + u"*"_s;
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM Wagen WHERE Bezeichnung LIKE ?"_s, {pattern}).toInt(), found ? 1 : 0);
    // The same pattern, passed through sqlLiteral, must give the same count, so the two helpers
    // can be combined.
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM Wagen WHERE Bezeichnung LIKE "_s + sqlLiteral(pattern)).toInt(),
             found ? 1 : 0);
}

void TestSqlValues::fieldNamesFromDataAreChecked()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    const TableDef wagen = db->tableDef(u"Wagen"_s);
    // The lookup ignores case and returns the column's stored spelling in double quotes.
    QCOMPARE(checkedFieldName(wagen, u"bahnverwaltung"_s), u"\"Bahnverwaltung\""_s);
    // A name that matches no column yields an empty string, so callers must treat an empty result
    // as a refusal.
    QCOMPARE(checkedFieldName(wagen, u"Bezeichnung; DROP TABLE Wagen"_s), QString());
    QCOMPARE(checkedFieldName(wagen, u""_s), QString());
    // An embedded double quote is doubled, so a"b becomes "a""b".
    QCOMPARE(sqlName(u"a\"b"_s), u"\"a\"\"b\""_s);
}

// A window's record source with a value: the value is bound at every refresh and requery.
void TestSqlValues::bindingRecordSourceTakesParameters()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    DataBinding data;
    data.setDatabase(db);
    // Bound as a value, the quoted OR clause is compared as plain text and matches no row.
    data.setRecordSource(u"SELECT * FROM Wagen WHERE Bahnverwaltung = ? ORDER BY ID"_s, {u"DRG' OR '1'='1"_s});
    data.refresh();
    QCOMPARE(data.recordset()->recordCount(), 0);
    // "drg" finds DRG because of the JETTEXT collation, so only Kesselwagen is returned.
    data.setRecordSource(u"SELECT * FROM Wagen WHERE Bahnverwaltung = ? ORDER BY ID"_s, {u"drg"_s});
    data.refresh();
    QCOMPARE(data.recordset()->recordCount(), 1);
    QCOMPARE(data.recordset()->value(u"Bezeichnung"_s).toString(), u"Kesselwagen"_s);
    db->execute(u"INSERT INTO Wagen (Bezeichnung, Bahnverwaltung) VALUES ('Packwagen', 'DRG')"_s);
    // requery runs the query again with the value bound earlier, so the new DRG row is counted and
    // the result is 2.
    data.recordset()->requery();
    QCOMPARE(data.recordset()->recordCount(), 2);
}

// QTEST_MAIN supplies main(), and the .moc include adds the Q_OBJECT metadata for a class defined
// in this .cpp file.
QTEST_MAIN(TestSqlValues)
#include "tst_sql_values.moc"
