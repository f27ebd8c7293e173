// The SQL dialect on every connection: statements of the kinds the windows write, run against a small
// fixture, must give the results the collection has always seen.

#include "platform/database.h"
#include "platform/error.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestJetDialect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void statements_data();
    void statements();
    void likePatterns_data();
    void likePatterns();
    void rewriteKeepsLiterals_data();
    void rewriteKeepsLiterals();
    void collationOrder();

private:
    // The temporary directory and the database live as long as the test object, so every test
    // function reads the same fixture.
    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;
};

void TestJetDialect::initTestCase()
{
    // Built once before the first test. Name and Decoder use the JETTEXT collation. DelMark holds
    // -1, 0 and NULL, Preis is NULL in rows 3, 5 and 7, and Decoder is NULL in row 6 and empty in
    // row 7.
    m_db = Database::createNew(m_dir.filePath(u"Trassenhof.mdb"_s));
    m_db->execute(
        u"CREATE TABLE Lok (lfdNr LONG, Name TEXT(50) COLLATE JETTEXT, Decoder TEXT(10) COLLATE JETTEXT, "
        "Preis CURRENCY, DelMark YESNO);"
        "INSERT INTO Lok VALUES (1, 'BR 01 118', '12', 100, -1);"
        "INSERT INTO Lok VALUES (2, 'br 01 200', '3', 50.5, NULL);"
        "INSERT INTO Lok VALUES (3, 'Äpfelzug', '101', NULL, 0);"
        "INSERT INTO Lok VALUES (4, 'Apfel', '2', 10, -1);"
        "INSERT INTO Lok VALUES (5, 'Zebra', 'abc', NULL, NULL);"
        "INSERT INTO Lok VALUES (6, 'Öl-Tender', NULL, 5, 0);"
        "INSERT INTO Lok VALUES (7, 'zebra', '', NULL, NULL);"
        "CREATE TABLE Reparaturen (ID LONG, Datum DATETIME);"
        "INSERT INTO Reparaturen VALUES (1, '2026-12-24'), (2, '2025-01-03');"_s);
}

void TestJetDialect::statements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected"); // first column of every row, "|"-separated; "<null>" for Null
    // True matches -1 (rows 1 and 4) and False matches 0 (rows 3 and 6). Rows with NULL count for
    // neither.
    QTest::newRow("marked rows") << "SELECT COUNT(*) FROM Lok WHERE DelMark = True" << "2";
    QTest::newRow("unmarked, not Null") << "SELECT COUNT(*) FROM Lok WHERE DelMark = False" << "2";
    QTest::newRow("field name case, blank before parenthesis")
        << "SELECT COUNT (*) FROM Lok WHERE Delmark = true" << "2";
    QTest::newRow("like prefix ignores case") << "SELECT Name FROM Lok WHERE Name LIKE 'br 01*' ORDER BY lfdNr"
                                              << "BR 01 118|br 01 200";
    QTest::newRow("like contains") << "SELECT Name FROM Lok WHERE Name LIKE '*PFEL*' ORDER BY lfdNr" << "Äpfelzug|Apfel";
    QTest::newRow("like umlaut case") << "SELECT Name FROM Lok WHERE Name LIKE 'äPFEL*'" << "Äpfelzug";
    // Only the two "BR 01" names lack an e in any case, giving 2.
    QTest::newRow("not like") << "SELECT COUNT(*) FROM Lok WHERE Name NOT LIKE '*e*'" << "2";
    QTest::newRow("equals ignores case") << "SELECT lfdNr FROM Lok WHERE Name = 'ZEBRA' ORDER BY lfdNr" << "5|7";
    QTest::newRow("equals keeps umlauts apart") << "SELECT Name FROM Lok WHERE Name = 'apfel'" << "Apfel";
    QTest::newRow("umlauts beside base letters")
        << "SELECT Name FROM Lok ORDER BY Name, lfdNr" << "Apfel|Äpfelzug|BR 01 118|br 01 200|Öl-Tender|Zebra|zebra";
    // Seven names, but Zebra and zebra count as one under DISTINCT, giving 6.
    QTest::newRow("distinct ignores case") << "SELECT COUNT(*) FROM (SELECT DISTINCT Name FROM Lok)" << "6";
    // Null (row 6) sorts first. 'abc' and '' both give 0 (rows 5 and 7), then 2, 3, 12 and 101
    // follow, giving 4, 2, 1, 3.
    QTest::newRow("order by val is numeric")
        << "SELECT lfdNr FROM Lok ORDER BY val(Decoder), lfdNr" << "6|5|7|4|2|1|3";
    // Row 7 ('') and row 6 (NULL, since NULL <> '' is not true) drop out. 'abc' comes first, then
    // the numbers in numeric order.
    QTest::newRow("order by int is numeric, text first")
        << "SELECT lfdNr FROM Lok WHERE Decoder <> '' ORDER BY int(Decoder), lfdNr" << "5|4|2|1|3";
    // 100 + 50.5 + 10 + 5 = 165.5; NULLs are skipped.
    QTest::newRow("sum") << "SELECT SUM(Preis) FROM Lok" << "165.5";
    QTest::newRow("sum over no rows is Null") << "SELECT SUM(Preis) FROM Lok WHERE lfdNr > 100" << "<null>";
    QTest::newRow("max") << "SELECT MAX(lfdNr) FROM Lok" << "7";
    QTest::newRow("max over all Null") << "SELECT MAX(Preis) FROM Lok WHERE Preis IS NULL" << "<null>";
    QTest::newRow("union") << "SELECT Name FROM Lok WHERE lfdNr = 1 UNION SELECT Name FROM Lok WHERE lfdNr = 4 ORDER BY 1"
                           << "Apfel|BR 01 118";
    QTest::newRow("instr ignores case") << "SELECT COUNT(*) FROM Lok WHERE instr(Name, 'PFEL') > 0" << "2";
    // '01' starts at the fourth character of 'BR 01 118'.
    QTest::newRow("instr is one-based") << "SELECT instr(Name, '01') FROM Lok WHERE lfdNr = 1" << "4";
    QTest::newRow("instr of Null is Null") << "SELECT instr(Decoder, '1') FROM Lok WHERE lfdNr = 6" << "<null>";
    QTest::newRow("instr Null is not found") << "SELECT COUNT(*) FROM Lok WHERE instr(Decoder, '1') > 0" << "2";
    // Rows 1 to 5 have a filled Decoder. NULL in row 6 and '' in row 7 both give no match.
    QTest::newRow("instr of an empty search finds the filled texts")
        << "SELECT COUNT(*) FROM Lok WHERE instr(Decoder, '') > 0" << "5";
    QTest::newRow("instr in an empty text") << "SELECT instr('', '')" << "0";
    // Blanks inside the digits are skipped, and reading stops at the first letter: ' 12 3abc'
    // gives 123.
    QTest::newRow("val of text") << "SELECT val(' 12 3abc')" << "123";
    QTest::newRow("val of Null") << "SELECT val(Decoder) FROM Lok WHERE lfdNr = 6" << "<null>";
    QTest::newRow("int of money") << "SELECT int(Preis) FROM Lok WHERE lfdNr = 2" << "50";
    // The decimal comma is read as a decimal point, and int drops the fraction: '12,7' gives 12.
    QTest::newRow("int of German text") << "SELECT int('12,7')" << "12";
    QTest::newRow("trim") << "SELECT trim('  x y  ')" << "x y";
    QTest::newRow("IsNull") << "SELECT lfdNr FROM Lok WHERE IsNull(Preis) ORDER BY lfdNr" << "3|5|7";
    QTest::newRow("IsNull is a Yes/No value")
        << "SELECT COUNT(*) FROM Lok WHERE IsNull(Preis) = True AND IsNull(Name) = False" << "3";
    // val(Decoder) is Null only in row 6 and no Name is Null, leaving 6.
    QTest::newRow("not IsNull, nested")
        << "SELECT COUNT(*) FROM Lok WHERE NOT isNull(val(Decoder)) AND IsNull(trim(Name)) = False" << "6";
    // Neither the single-quoted nor the double-quoted literal is rewritten as a Yes/No value.
    QTest::newRow("True inside a literal stays")
        << "SELECT 'True' || \" False\"" << "True False";
    // The date 2026-12-24 is matched in its shown day.month form, so '24.12*' finds it.
    QTest::newRow("like on a date uses its shown form")
        << "SELECT COUNT(*) FROM Reparaturen WHERE Datum LIKE '24.12*'" << "1";
    QTest::newRow("date order") << "SELECT Datum FROM Reparaturen ORDER BY Datum" << "2025-01-03|2026-12-24";
    // Each row's Name plus '*' is a pattern, and the match ignores case, so both Zebra rows match.
    QTest::newRow("like with a pattern from each row")
        << "SELECT lfdNr FROM Lok WHERE 'Zebrastreifen' LIKE Name || '*' ORDER BY lfdNr" << "5|7";
    QTest::newRow("trim compares in the collation")
        << "SELECT lfdNr FROM Lok WHERE Trim(Name) = 'ZEBRA' OR LTrim(Name) = 'äpfelzug' ORDER BY lfdNr" << "3|5|7";
    QTest::newRow("trim sorts umlauts beside base letters")
        << "SELECT Name FROM Lok ORDER BY trim (Name), lfdNr" << "Apfel|Äpfelzug|BR 01 118|br 01 200|Öl-Tender|Zebra|zebra";
    QTest::newRow("distinct trim ignores case")
        << "SELECT COUNT(*) FROM (SELECT DISTINCT RTrim(Name) FROM Lok)" << "6";
    // 50.5 is shown as "50,5" for LIKE, so '*,5' finds row 2.
    QTest::newRow("like on a number uses the decimal comma")
        << "SELECT lfdNr FROM Lok WHERE Preis LIKE '*,5'" << "2";
}

void TestJetDialect::statements()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    auto rs = m_db->openRecordset(sql);
    QStringList values;
    // Reads only the first column of each row. Null becomes "<null>" so it differs from an empty
    // text.
    for (int row = 0; row < rs->recordCount(); ++row) {
        const QVariant v = rs->valueAt(row, 0);
        values << (v.isNull() ? u"<null>"_s : v.toString());
    }
    QCOMPARE(values.join(u'|'), expected);
}

void TestJetDialect::likePatterns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    QTest::newRow("star anywhere") << "BR 01 118" << "*01*" << true;
    QTest::newRow("question mark") << "V 200" << "V ?00" << true;
    QTest::newRow("question mark needs a character") << "V 20" << "V 20?" << false;
    QTest::newRow("hash is a digit") << "E 94" << "E ##" << true;
    QTest::newRow("hash is not a letter") << "E 9a" << "E ##" << false;
    QTest::newRow("class") << "Bm 234" << "[a-c]m*" << true;
    QTest::newRow("negated class") << "Bm 234" << "[!a-c]m*" << false;
    QTest::newRow("class with single letters") << "Gr" << "[fgh]r" << true;
    QTest::newRow("literal star in class") << "5*" << "5[*]" << true;
    QTest::newRow("percent is literal") << "50%" << "50%" << true;
    QTest::newRow("percent matches nothing else") << "500" << "50%" << false;
    QTest::newRow("underscore is literal") << "BRx01" << "BR_01" << false;
    QTest::newRow("whole text must match") << "BR 01 118" << "BR 01" << false;
    // "*b?c" needs b, one character and c at the very end. "aXbXbc" ends in "Xbc", so it fails.
    // "aXbXbYc" ends in "bYc" and starts with a, so it matches.
    QTest::newRow("backtracking") << "aXbXbc" << "*b?c" << false;
    QTest::newRow("backtracking found") << "aXbXbYc" << "a*b?c" << true;
    // ß only folds case and is not expanded, so "straße" does not match "STRASSE".
    QTest::newRow("sharp s folds case only") << "STRASSE" << "straße" << false;
    QTest::newRow("umlaut case") << "ÖBB" << "öbb" << true;
    // An unclosed bracket is taken as a literal character.
    QTest::newRow("unclosed bracket literal") << "[x" << "[x" << true;
    QTest::newRow("empty pattern") << "" << "" << true;
    QTest::newRow("star only") << "" << "*" << true;
}

void TestJetDialect::likePatterns()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(jet::like(text, pattern), matches);
    // The same through SQL, with the value bound (the compiled pattern is cached per statement).
    const QVariant n = m_db->scalar(u"SELECT ? LIKE ?"_s, {text, pattern});
    QCOMPARE(n.toInt() != 0, matches);
}

void TestJetDialect::rewriteKeepsLiterals_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("rewritten");
    // True and False become -1 and 0 only as whole words. Words inside quotes, brackets and
    // comments are left alone.
    QTest::newRow("words") << "WHERE DelMark = True OR x = FALSE" << "WHERE DelMark = -1 OR x = 0";
    QTest::newRow("literal") << "WHERE Name = 'True' AND [False] = 1" << "WHERE Name = 'True' AND [False] = 1";
    QTest::newRow("quoted apostrophe") << "WHERE a = 'it''s True' OR b = True" << "WHERE a = 'it''s True' OR b = -1";
    QTest::newRow("part of a word") << "SELECT TrueColour, IsFalse FROM t" << "SELECT TrueColour, IsFalse FROM t";
    // IsNull(x) becomes (-((x) IS NULL)), giving -1 or 0 like a Yes/No field. Parentheses inside
    // literals do not end the argument.
    QTest::newRow("isnull") << "WHERE IsNull ( a ) AND b" << "WHERE (-(( a ) IS NULL)) AND b";
    QTest::newRow("comment with apostrophe") << "SELECT x -- it's\nFROM t WHERE y = True"
                                             << "SELECT x -- it's\nFROM t WHERE y = -1";
    QTest::newRow("isnull with doubled quote") << "WHERE isNull(f('it''s (')) OR b = False"
                                               << "WHERE (-((f('it''s (')) IS NULL)) OR b = 0";
    // A bare Trim( gets COLLATE JETTEXT after its matching closing parenthesis. The qualified
    // t.trim and the bracketed [Trim] stay as they are.
    QTest::newRow("trim takes the collation, literals and nesting kept")
        << "WHERE Trim(f('Trim(x)', ')')) = 'a' AND t.trim(x) AND [Trim](y)"
        << "WHERE Trim(f('Trim(x)', ')')) COLLATE JETTEXT = 'a' AND t.trim(x) AND [Trim](y)";
    QTest::newRow("isnull with parenthesis in literal") << "WHERE isNull(f(')'))" << "WHERE (-((f(')')) IS NULL))";
}

void TestJetDialect::rewriteKeepsLiterals()
{
    QFETCH(QString, sql);
    QFETCH(QString, rewritten);
    QCOMPARE(jet::rewriteSql(sql), rewritten);
}

void TestJetDialect::collationOrder()
{
    // Case is ignored, and an umlaut sorts just after its base letter. Base letters and length
    // still come first, so Müller sorts before Mullers. ß sorts after ss but before a longer text.
    QVERIFY(jet::compareText(u"Müller"_s, u"MÜLLER"_s) == 0);
    QVERIFY(jet::compareText(u"Muller"_s, u"Müller"_s) < 0);
    QVERIFY(jet::compareText(u"Müller"_s, u"Mullers"_s) < 0);
    QVERIFY(jet::compareText(u"Straße"_s, u"Strasse"_s) > 0);
    QVERIFY(jet::compareText(u"Straße"_s, u"Strasser"_s) < 0);
    QVERIFY(jet::compareText(u"a"_s, u"B"_s) < 0);
}

QTEST_MAIN(TestJetDialect)
#include "tst_jet_dialect.moc"
