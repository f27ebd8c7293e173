// The statistics table without its window, on a copy of the reference database (whose inventory
// tables are empty) filled with a small collection.

#include "administration/statistics.h"
#include "platform/database.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Row = QVector<QVariant>;

// A row of 15 cells from the cells given, the rest empty.
Row row(std::initializer_list<std::pair<int, QVariant>> cells)
{
    // The row starts with kColumns null cells, and only the given columns are filled in.
    Row r(StatisticsTable::kColumns);
    for (const auto &[column, value] : cells)
        r[column] = value;
    return r;
}

// Cells are compared as text, so a number 8 matches "8", and a null cell matches an empty string.
// Where null matters, a test has to check isNull separately.
QString cellText(const QVariant &v) { return v.toString(); }

// Checks only the expected rows, starting at row from of actual. Rows of actual beyond them are
// not examined, so a test that needs an exact length compares sizes itself.
void compareTables(const QVector<Row> &actual, const QVector<Row> &expected, int from = 0)
{
    for (int r = 0; r < expected.size(); ++r) {
        QVERIFY2(from + r < actual.size(), qPrintable(u"row %1 missing"_s.arg(from + r)));
        for (int c = 0; c < StatisticsTable::kColumns; ++c) {
            QVERIFY2(cellText(actual[from + r][c]) == cellText(expected[r][c]),
                     qPrintable(u"row %1 column %2: %3 instead of %4"_s.arg(from + r).arg(c)
                                    .arg(cellText(actual[from + r][c]), cellText(expected[r][c]))));
        }
    }
}

} // namespace

class TestStatistics : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void locomotivesCellForCell();
    void wagonSharesFromPieces();
    void emptyDatabase();
    void shareOfNothing();
    void failingStatementKeepsWhatWasBuilt();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<Database> m_db;
};

void TestStatistics::init()
{
    // The reference database is copied into a temporary folder so each test writes to its own
    // file. Owner read and write permission is then set so the copy is writable even if the
    // reference file is not.
    m_dir = std::make_unique<QTemporaryDir>();
    const QString copy = m_dir->filePath(u"Trassenhof.mdb"_s);
    QVERIFY(QFile::copy(QDir(qEnvironmentVariable("TRASSENHOF_BIN_DIR")).filePath(u"RefDB.mdb"_s), copy));
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    m_db = Database::open(copy);
}

void TestStatistics::cleanup()
{
    m_db.reset();
    m_dir.reset();
}

void TestStatistics::locomotivesCellForCell()
{
    // 2 drive kinds, 7 makers, 3 eras; one record marked for deletion counts like the others.
    m_db->execute(uR"(
        INSERT INTO Lokomotiven (Antrieb, Hersteller_Lok, Epoche, Preis, DelMark) VALUES ('Dampf', 'Märklin', 'I', 100, False);
        INSERT INTO Lokomotiven (Antrieb, Hersteller_Lok, Epoche, Preis, DelMark) VALUES ('Dampf', 'Roco', 'II', 200.5, False);
        INSERT INTO Lokomotiven (Antrieb, Hersteller_Lok, Epoche, Preis, DelMark) VALUES ('Dampf', 'Trix', 'III', 1000, True);
        INSERT INTO Lokomotiven (Antrieb, Hersteller_Lok, Epoche, Preis, DelMark) VALUES ('Dampf', 'Piko', 'III', NULL, False);
        INSERT INTO Lokomotiven (Antrieb, Hersteller_Lok, Epoche, Preis, DelMark) VALUES ('Dampf', 'Fleischmann', 'III', 0, False);
        INSERT INTO Lokomotiven (Antrieb, Hersteller_Lok, Epoche, Preis, DelMark) VALUES ('Elektro', 'Brawa', 'II', 0, False);
        INSERT INTO Lokomotiven (Antrieb, Hersteller_Lok, Epoche, Preis, DelMark) VALUES ('Elektro', 'Liliput', 'III', 0, False);
        INSERT INTO Lokomotiven (Antrieb, Hersteller_Lok, Epoche, Preis, DelMark) VALUES ('Elektro', 'Märklin', 'III', 0, False);
    )"_s);
    // The callback counts calls. The expected total of 12 equals the number of groups: 2 drive
    // kinds, 7 makers and 3 eras.
    int yields = 0;
    StatisticsTable s(*m_db, [&] { ++yields; });
    s.compute();
    const QString lok = u"Lokomotiven"_s;
    // Worked numbers: 8 records, including the one marked for deletion. The sum is 100 + 200.5 +
    // 1000 + 0 = 1300.5, shown as "1.300,50", with the NULL price adding nothing. Shares are of
    // the count: Dampf 5/8 = 62,50, a maker with one record 1/8 = 12,50, and Märklin 2/8 = 25,00.
    // Labels are indented by one space, group names by two, and groups are sorted by name.
    const QVector<Row> expected{
        row({{0, lok}, {1, 8}, {2, u"1.300,50"_s}, {3, u" Antrieb:"_s}, {6, u" Hersteller:"_s}, {9, u" Epoche:"_s}}),
        row({{0, lok}, {3, u"  Dampf"_s}, {4, 5}, {5, u"62,50"_s}, {6, u"  Brawa"_s}, {7, 1}, {8, u"12,50"_s},
             {9, u"  I"_s}, {10, 1}, {11, u"12,50"_s}}),
        row({{0, lok}, {3, u"  Elektro"_s}, {4, 3}, {5, u"37,50"_s}, {6, u"  Fleischmann"_s}, {7, 1}, {8, u"12,50"_s},
             {9, u"  II"_s}, {10, 2}, {11, u"25,00"_s}}),
        row({{0, lok}, {6, u"  Liliput"_s}, {7, 1}, {8, u"12,50"_s}, {9, u"  III"_s}, {10, 5}, {11, u"62,50"_s}}),
        row({{0, lok}, {6, u"  Märklin"_s}, {7, 2}, {8, u"25,00"_s}}),
        row({{0, lok}, {6, u"  Piko"_s}, {7, 1}, {8, u"12,50"_s}}),
        row({{0, lok}, {6, u"  Roco"_s}, {7, 1}, {8, u"12,50"_s}}),
        row({{0, lok}, {6, u"  Trix"_s}, {7, 1}, {8, u"12,50"_s}}),
        row({}),
    };
    compareTables(s.table(), expected);
    QCOMPARE(yields, 2 + 7 + 3);
    QCOMPARE(s.grandTotalText(), u"1.300,50"_s);
}

void TestStatistics::wagonSharesFromPieces()
{
    m_db->execute(uR"(
        INSERT INTO Wagen (Kategorie, Hersteller, Epoche, Bahnverwaltung, Stueck, Preis) VALUES ('Güterwagen', 'L''Art', 'III', 'DB', 2, 10);
        INSERT INTO Wagen (Kategorie, Hersteller, Epoche, Bahnverwaltung, Stueck, Preis) VALUES ('Güterwagen', 'L''Art', NULL, 'DB', 2, 10);
        INSERT INTO Wagen (Kategorie, Hersteller, Epoche, Bahnverwaltung, Stueck, Preis) VALUES ('Güterwagen', 'Roco', '', 'DB', 2, 10);
        INSERT INTO Wagen (Kategorie, Hersteller, Epoche, Bahnverwaltung, Stueck, Preis, DelMark) VALUES ('Personenwagen', 'Roco', 'IV', 'DB', 6, 2.5, True);
        INSERT INTO Wagen (Kategorie, Hersteller, Epoche, Bahnverwaltung, Stueck, Preis) VALUES ('Personenwagen', 'Roco', 'IV', 'DR', NULL, 99);
        INSERT INTO Zubehoer (Kategorie, Hersteller, Stueck, Preis) VALUES ('Signale', 'Viessmann', 4, 25);
    )"_s);
    StatisticsTable s(*m_db);
    s.compute();
    const QVector<Row> &t = s.table();
    // The wagon section therefore starts at row index 6.
    const int header = 6; // after the locomotive header, its four reserved rows and the separator
    const QString w = u"Wagen"_s;
    // Wagons are counted by pieces: 2 + 2 + 2 + 6 = 12, since the NULL-piece record adds none. The
    // value is pieces times price: 3·2·10 + 6·2.5 = 75, so its 99 is dropped too. L'Art 4/12 =
    // 33,33, Roco 8/12 = 66,67, and each of the two blank era groups 2/12 = 16,67. The grand total
    // is 75 + 4·25 = 175.
    const QVector<Row> expected{
        row({{0, w}, {1, 12}, {2, u"75,00"_s}, {3, u" Kategorie:"_s}, {6, u" Hersteller:"_s}, {9, u" Epoche:"_s},
             {12, u" Bahnverwaltung:"_s}}),
        // The records without an era form a group of their own, the empty text another.
        row({{0, w}, {3, u"  Güterwagen"_s}, {4, 6}, {5, u"50,00"_s}, {6, u"  L'Art"_s}, {7, 4}, {8, u"33,33"_s},
             {9, u"  "_s}, {10, 2}, {11, u"16,67"_s}, {12, u"  DB"_s}, {13, 12}, {14, u"100,00"_s}}),
        row({{0, w}, {3, u"  Personenwagen"_s}, {4, 6}, {5, u"50,00"_s}, {6, u"  Roco"_s}, {7, 8}, {8, u"66,67"_s},
             {9, u"  "_s}, {10, 2}, {11, u"16,67"_s}, {12, u"  DR"_s}}),
        row({{0, w}, {9, u"  III"_s}, {10, 2}, {11, u"16,67"_s}}),
        row({{0, w}, {9, u"  IV"_s}, {10, 6}, {11, u"50,00"_s}}),
        row({}),
        row({{0, u"Zubehör"_s}, {1, 4}, {2, u"100,00"_s}, {3, u" Kategorie:"_s}, {6, u" Hersteller:"_s}}),
        row({{0, u"Zubehör"_s}, {3, u"  Signale"_s}, {4, 4}, {5, u"100,00"_s}, {6, u"  Viessmann"_s}, {7, 4},
             {8, u"100,00"_s}}),
    };
    compareTables(t, expected, header);
    // A group whose pieces are all missing shows neither figure nor share.
    QVERIFY(t[header + 2][13].isNull());
    QVERIFY(t[header + 2][14].isNull());
    QCOMPARE(s.grandTotalText(), u"175,00"_s);
}

void TestStatistics::emptyDatabase()
{
    StatisticsTable s(*m_db);
    s.compute();
    QVector<Row> expected;
    // Every section has a head row with count 0 and "0,00", a fixed number of reserved rows
    // holding only the section name, and a blank separator. Zubehör reserves 6 rows where the
    // others reserve 4.
    const auto section = [&](const QString &name, std::initializer_list<std::pair<int, QVariant>> labels, int reserved) {
        Row head = row(labels);
        head[0] = name;
        head[1] = 0;
        head[2] = u"0,00"_s;
        expected << head;
        for (int i = 0; i < reserved; ++i)
            expected << row({{0, name}});
        expected << row({});
    };
    section(u"Lokomotiven"_s, {{3, u" Antrieb:"_s}, {6, u" Hersteller:"_s}, {9, u" Epoche:"_s}}, 4);
    section(u"Wagen"_s,
            {{3, u" Kategorie:"_s}, {6, u" Hersteller:"_s}, {9, u" Epoche:"_s}, {12, u" Bahnverwaltung:"_s}}, 4);
    section(u"Zubehör"_s, {{3, u" Kategorie:"_s}, {6, u" Hersteller:"_s}}, 6);
    // Ersatzteile and Reparaturen get only a name and a count of 0, with no sum cell, each
    // followed by a blank row.
    expected << row({{0, u"Ersatzteile"_s}, {1, 0}}) << row({}) << row({{0, u"Reparaturen"_s}, {1, 0}}) << row({});
    compareTables(s.table(), expected);
    // This size check is needed because compareTables ignores surplus rows.
    QCOMPARE(s.table().size(), expected.size());
    QCOMPARE(s.grandTotalText(), u"0,00"_s);
}

void TestStatistics::shareOfNothing()
{
    // A zero total or a null part gives an empty string rather than a number. One of three is
    // rounded to two decimals with a decimal comma.
    QCOMPARE(StatisticsTable::shareText(3, 0), QString());
    QCOMPARE(StatisticsTable::shareText(QVariant(), 12), QString());
    QCOMPARE(StatisticsTable::shareText(1, 3), u"33,33"_s);
}

void TestStatistics::failingStatementKeepsWhatWasBuilt()
{
    // An older database without the accessory table.
    m_db->execute(u"DROP TABLE Zubehoer"_s);
    StatisticsTable s(*m_db);
    // compute throws AppError when the query on the dropped table fails. The 13 rows built before
    // that point stay in the table, with the wagon section starting at row 6 as in a full run.
    QVERIFY_THROWS_EXCEPTION(AppError, s.compute());
    QCOMPARE(s.table().size(), 13);
    QCOMPARE(s.table()[6][0].toString(), u"Wagen"_s);
}

QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
