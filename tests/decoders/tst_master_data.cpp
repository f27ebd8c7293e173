// The rules of the decoder master data without a window: which F/Fn changes a type takes, which
// answers make a new CV master table, and which rows a maker's or a type's delete mark reaches.

#include "decoders/master_data.h"
#include "platform/database.h"
#include "support/database_rows.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using masterdata::FunctionRangeCheck;
// Registers FunctionRangeCheck with Qt's meta-type system so that QTest::addColumn and QFETCH can
// carry it as a data column in functionRange_data and functionRange.
Q_DECLARE_METATYPE(FunctionRangeCheck)

namespace {

// Makers Zimo (1), ESU (2), Lenz (3) and Uhlenbrock (4, no types). The types' own keys meet the makers'
// numbers: ESU's LokPilot and LokSound are types 1 and 3, Zimo's MX600 is type 2, Lenz's Gold type 4.
// Each type has the CV master rows 1 to 4, so a CV number meets a type key as well.
std::shared_ptr<Database> makeMasterData(const QString &path)
{
    // Each case passes a path inside its own temporary directory, so marks written by one case
    // never reach the next.
    auto db = Database::createNew(path);
    // In Typ_Decoder, ID holds the maker's number and DecID the type's own key, and
    // CV_Stammdaten.ID holds the type's DecID. LokPilot (ID 2, DecID 1) therefore belongs to ESU
    // while its own key equals Zimo's number, so a statement joining on the wrong column would
    // mark the wrong rows.
    db->execute(u"CREATE TABLE Hersteller_Decoder (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(50) COLLATE JETTEXT, "
                "DelMark YESNO DEFAULT 0);"
                "CREATE TABLE Typ_Decoder (ID LONG, DecID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT(50) COLLATE JETTEXT, "
                "DelMark YESNO DEFAULT 0);"
                "CREATE TABLE CV_Stammdaten (ID LONG, CV LONG, Beschreibung TEXT(255) COLLATE JETTEXT, DelMark YESNO DEFAULT 0);"
                "INSERT INTO Hersteller_Decoder (ID, Name) VALUES (1, 'Zimo'), (2, 'ESU'), (3, 'Lenz'), (4, 'Uhlenbrock');"
                "INSERT INTO Typ_Decoder (ID, DecID, Name) VALUES (2, 1, 'LokPilot'), (1, 2, 'MX600'), (2, 3, 'LokSound'), "
                "(3, 4, 'Gold');"_s);
    // Builds sixteen CV master rows, CV 1 to 4 for each type key 1 to 4, described as "CV n". The
    // CV numbers cover the same range as the keys, so a statement filtering on CV instead of ID
    // would still find rows and mark the wrong ones.
    for (int type = 1; type <= 4; ++type)
        for (int cv = 1; cv <= 4; ++cv)
            db->execute(u"INSERT INTO CV_Stammdaten (ID, CV, Beschreibung) VALUES (?, ?, ?)"_s, {type, cv, u"CV %1"_s.arg(cv)});
    return db;
}

// The names of the marked rows a statement lists (its first column), in its order.
QStringList markedRows(Database &db, const QString &sql)
{
    // Collects column 0 of every row in the order the statement yields them; the statement is run
    // with no bound values, so it must carry its whole condition.
    QStringList names;
    db.forEachRow(sql, {}, [&](const QueryRow &row) { names << row.text(0); });
    return names;
}

} // namespace

class TestMasterData : public QObject
{
    Q_OBJECT
private slots:
    // Columns are F and Fn as typed text, the number of decoders already made with the type, and
    // the expected verdict. For "3.5" against "3", F rounds half to even to 4, which lies above Fn
    // 3, giving FnBelowF; "2.5" rounds to 2, equal to Fn, giving Accept. The rows also show that
    // FnBelowF wins over DecodersExist, that an empty or non-numeric F is accepted even with
    // decoders made, and that anything outside -32768..32767 gives OutOfRange.
    void functionRange_data()
    {
        QTest::addColumn<QString>("f");
        QTest::addColumn<QString>("fn");
        QTest::addColumn<int>("decoders");
        QTest::addColumn<FunctionRangeCheck>("expected");
        QTest::newRow("F = Fn") << u"3"_s << u"3"_s << 0 << FunctionRangeCheck::Accept;
        QTest::newRow("Fn above F") << u"0"_s << u"28"_s << 0 << FunctionRangeCheck::Accept;
        QTest::newRow("Fn below F") << u"3"_s << u"2"_s << 0 << FunctionRangeCheck::FnBelowF;
        QTest::newRow("Fn below F, decoders made") << u"3"_s << u"2"_s << 2 << FunctionRangeCheck::FnBelowF;
        QTest::newRow("decoders made") << u"0"_s << u"30"_s << 2 << FunctionRangeCheck::DecodersExist;
        QTest::newRow("one decoder made") << u"1"_s << u"8"_s << 1 << FunctionRangeCheck::DecodersExist;
        QTest::newRow("empty F, decoders made") << QString() << u"8"_s << 2 << FunctionRangeCheck::Accept;
        QTest::newRow("empty Fn") << u"4"_s << u""_s << 0 << FunctionRangeCheck::Accept;
        QTest::newRow("text is no number") << u"viele"_s << u"2"_s << 2 << FunctionRangeCheck::Accept;
        QTest::newRow("half rounds to even: 2.5 is 2") << u"2.5"_s << u"2"_s << 0 << FunctionRangeCheck::Accept;
        QTest::newRow("3.5 is 4, above Fn 3") << u"3.5"_s << u"3"_s << 0 << FunctionRangeCheck::FnBelowF;
        QTest::newRow("beyond 16 bits") << u"0"_s << u"32768"_s << 0 << FunctionRangeCheck::OutOfRange;
        QTest::newRow("below 16 bits") << u"-32769"_s << u"0"_s << 0 << FunctionRangeCheck::OutOfRange;
        QTest::newRow("16-bit limits") << u"-32768"_s << u"32767"_s << 0 << FunctionRangeCheck::Accept;
    }

    void functionRange()
    {
        QFETCH(QString, f);
        QFETCH(QString, fn);
        QFETCH(int, decoders);
        QFETCH(FunctionRangeCheck, expected);
        // The verdict depends only on the two texts and the count; no database takes part.
        QCOMPARE(masterdata::checkFunctionRange(f, fn, decoders), expected);
    }

    void messages()
    {
        // The texts are compared character for character, so the trailing blanks and the two
        // carriage returns belong to the expected result.
        QCOMPARE(masterdata::decodersExistText(2),
                 u"Es existieren bereits 2 Decoder mir der aktuellen Anzahl Funktionen.           \r\r"
                 u"nachträgliche Änderungen sind nicht möglich !"_s);
        QCOMPARE(masterdata::functionsTitle(u"LokPilot"_s), u" Funktionen des Decoders  <LokPilot>"_s);
        QCOMPARE(masterdata::kInvalidInput, u"ungültige Eingabe        "_s);
    }

    // Columns are the typed answer, the expected number of rows and whether the answer is refused.
    // 1 to 1024 give that many rows, with surrounding blanks dropped; empty, "0" and "000" give 0
    // rows without a refusal; values above 1024, a decimal comma, a minus sign or trailing text
    // are refused.
    void cvTableSize_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("refused");
        QTest::newRow("3") << u"3"_s << 3 << false;
        QTest::newRow("1") << u"1"_s << 1 << false;
        QTest::newRow("1024") << u"1024"_s << 1024 << false;
        QTest::newRow("blanks around") << u" 12 "_s << 12 << false;
        QTest::newRow("empty or Cancel") << QString() << 0 << false;
        QTest::newRow("0") << u"0"_s << 0 << false;
        QTest::newRow("000") << u"000"_s << 0 << false;
        QTest::newRow("1025") << u"1025"_s << 0 << true;
        QTest::newRow("100000000") << u"100000000"_s << 0 << true;
        QTest::newRow("2,5") << u"2,5"_s << 0 << true;
        QTest::newRow("-3") << u"-3"_s << 0 << true;
        QTest::newRow("3 CVs") << u"3 CVs"_s << 0 << true;
    }

    void cvTableSize()
    {
        QFETCH(QString, answer);
        QFETCH(int, rows);
        QFETCH(bool, refused);
        // Both fields are checked, so a refused answer must also leave rows at 0.
        const masterdata::CvTableSize size = masterdata::cvTableSize(answer);
        QCOMPARE(size.rows, rows);
        QCOMPARE(size.refused, refused);
    }

    void deleteMarks_data()
    {
        QTest::addColumn<bool>("maker"); // a maker's mark, else a type's
        QTest::addColumn<qint64>("key");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<QStringList>("makers"); // marked afterwards
        QTest::addColumn<QStringList>("types");  // marked afterwards, with all their CV master rows
        QTest::addColumn<bool>("shown");         // record sets over the whole tables show the rows
        // One mark to apply, together with the maker and type names expected to carry a mark
        // afterwards, each list in name order.
        struct Case
        {
            const char *name;
            bool maker;
            qint64 key;
            bool mark;
            QStringList makers;
            QStringList types;
        };
        const QStringList none;
        // In name order, as markedRows returns it: clearing a type leaves every maker marked.
        const QStringList allMakers{u"ESU"_s, u"Lenz"_s, u"Uhlenbrock"_s, u"Zimo"_s};
        // For the first case, ESU (2) reaches LokPilot and LokSound, whose ID is 2, while MX600,
        // whose own key DecID is 2, must stay unmarked.
        const Case cases[] = {
            {"ESU, one type's key Zimo's number", true, 2, true, {u"ESU"_s}, {u"LokPilot"_s, u"LokSound"_s}},
            {"Zimo, its type's key ESU's number", true, 1, true, {u"Zimo"_s}, {u"MX600"_s}},
            {"Lenz, his number an ESU type's key", true, 3, true, {u"Lenz"_s}, {u"Gold"_s}},
            {"maker without types, his number Lenz's type's key", true, 4, true, {u"Uhlenbrock"_s}, none},
            {"ESU cleared, the others stay marked", true, 2, false, {u"Lenz"_s, u"Uhlenbrock"_s, u"Zimo"_s},
             {u"Gold"_s, u"MX600"_s}},
            {"type MX600, its key ESU's number and a CV number", false, 2, true, none, {u"MX600"_s}},
            {"type LokSound cleared, the others stay marked", false, 3, false, allMakers,
             {u"Gold"_s, u"LokPilot"_s, u"MX600"_s}},
            {"type Gold, its key Uhlenbrock's number", false, 4, true, none, {u"Gold"_s}},
        };
        // Each case runs twice: once with null recordset pointers and once with recordsets open
        // over the whole tables.
        for (const Case &c : cases)
            for (const bool shown : {false, true})
                QTest::addRow("%s%s", c.name, shown ? ", whole tables shown" : "")
                    << c.maker << c.key << c.mark << c.makers << c.types << shown;
    }

    // A mark reaches the maker's own types and their CV master rows, or the type's own CV master rows,
    // and no row whose key only happens to equal the number marked. A clearing starts from every row
    // marked. Without shown rows the statements alone must reach them; shown rows show the stored marks
    // at once, and their current records stay.
    void deleteMarks()
    {
        QFETCH(bool, maker);
        QFETCH(qint64, key);
        QFETCH(bool, mark);
        QFETCH(QStringList, makers);
        QFETCH(QStringList, types);
        QFETCH(bool, shown);
        QTemporaryDir dir;
        auto db = makeMasterData(dir.filePath(u"Trassenhof.mdb"_s));
        // For a clearing, every row in all three tables starts marked, so the expected lists name
        // the rows that are still marked afterwards.
        if (!mark)
            db->execute(u"UPDATE Hersteller_Decoder SET DelMark = True; UPDATE Typ_Decoder SET DelMark = True; "
                        "UPDATE CV_Stammdaten SET DelMark = True"_s);
        // The fixed ORDER BY lets the shown recordsets be compared row by row with recordsets
        // opened freshly at the end.
        const QString makerRows = u"SELECT * FROM Hersteller_Decoder ORDER BY Name"_s;
        const QString typeRows = u"SELECT * FROM Typ_Decoder ORDER BY Name"_s;
        const QString cvRows = u"SELECT * FROM CV_Stammdaten ORDER BY ID, CV"_s;
        std::shared_ptr<Recordset> shownMakers, shownTypes, shownCvs;
        if (shown) {
            shownMakers = db->openRecordset(makerRows);
            shownTypes = db->openRecordset(typeRows);
            shownCvs = db->openRecordset(cvRows);
            // Puts each shown recordset on its first row; the end checks that the mark call leaves
            // it there.
            for (const auto &rows : {shownMakers, shownTypes, shownCvs})
                rows->setAbsolutePosition(1);
        }

        // When shown is false, get() passes null pointers, so the mark must then be written by the
        // statements alone.
        if (maker)
            masterdata::markMaker(*db, key, mark, shownMakers.get(), shownTypes.get(), shownCvs.get());
        else
            masterdata::markType(*db, key, mark, shownTypes.get(), shownCvs.get());

        // Returns an empty string on a match and a message otherwise; the three results are
        // concatenated so a single failure names every table that differs instead of stopping at
        // the first.
        const auto compareMarks = [](const QString &what, const QStringList &marked, const QStringList &expected) {
            return marked == expected
                       ? QString()
                       : u"%1 marked: %2; expected: %3. "_s.arg(what, marked.join(u", "_s), expected.join(u", "_s));
        };
        // Expected CV rows are four for each expected type, e.g. {MX600} gives "MX600 CV 1" to
        // "MX600 CV 4", matching the labels the join below builds in type-name and CV order.
        QStringList cvs;
        for (const QString &type : std::as_const(types))
            for (int cv = 1; cv <= 4; ++cv)
                cvs << u"%1 CV %2"_s.arg(type).arg(cv);
        const QString wrong =
            compareMarks(u"makers"_s, markedRows(*db, u"SELECT Name FROM Hersteller_Decoder WHERE DelMark = True ORDER BY Name"_s), makers)
            + compareMarks(u"types"_s, markedRows(*db, u"SELECT Name FROM Typ_Decoder WHERE DelMark = True ORDER BY Name"_s), types)
            + compareMarks(u"CV master rows"_s,
                           markedRows(*db, u"SELECT t.Name || ' CV ' || c.CV FROM CV_Stammdaten c, Typ_Decoder t "
                                           "WHERE t.DecID = c.ID AND c.DelMark = True ORDER BY t.Name, c.CV"_s),
                           cvs);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        // The remaining checks need recordsets, so they apply only to the shown runs.
        if (!shown)
            return;
        // Each shown recordset must already hold the same rows as one opened now, so the stored
        // marks must appear in it without the test requerying it.
        QCOMPARE(recordsetRows(*shownMakers), recordsetRows(*db->openRecordset(makerRows)));
        QCOMPARE(recordsetRows(*shownTypes), recordsetRows(*db->openRecordset(typeRows)));
        QCOMPARE(recordsetRows(*shownCvs), recordsetRows(*db->openRecordset(cvRows)));
        for (const auto &rows : {shownMakers, shownTypes, shownCvs})
            QCOMPARE(rows->absolutePosition(), 1);
    }
};

QTEST_MAIN(TestMasterData)
#include "tst_master_data.moc"
