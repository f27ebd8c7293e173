// Record sets over the database layer: navigation, editing, clones, bookmarks, keyless tables, and the
// values by type that every write goes through.

#include "platform/database.h"
#include "platform/error.h"
#include "platform/record_order.h"
#include "support/child_process.h"
#include "support/database_rows.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

namespace {

// Builds a fresh database file inside the given temporary folder, so the folder must outlive the
// returned handle. Lokomotiven gets three rows whose lfdNr order (3, 1, 2) differs from their ID
// order (1, 2, 3): ID 1 is "BR 01 118" with lfdNr 3, ID 2 is "Krokodil" with lfdNr 1, ID 3 is "V
// 200" with lfdNr 2. DelMark is left Null in every Lokomotiven row. Decoder has no primary key,
// and both of its rows share ID 7, so only CV tells them apart.
std::shared_ptr<Database> makeFixture(const QTemporaryDir &dir)
{
    // QTemporaryDir deletes its folder when destroyed, taking the file with it, so each test gets
    // an untouched copy of the fixture.
    auto db = Database::createNew(dir.filePath(QStringLiteral("Trassenhof.mdb")));
    db->execute(QStringLiteral(
        "CREATE TABLE Lokomotiven (ID INTEGER PRIMARY KEY AUTOINCREMENT, lfdNr LONG, Bezeichnung TEXT(25) COLLATE JETTEXT, "
        "Preis CURRENCY, Kaufdatum DATETIME, DelMark YESNO);"
        "CREATE TABLE Decoder (ID LONG, CV LONG, Beschreibung TEXT(50) COLLATE JETTEXT, aktuell TEXT(10) COLLATE JETTEXT, DelMark YESNO);"
        "INSERT INTO Lokomotiven (lfdNr, Bezeichnung, Preis) VALUES (3, 'BR 01 118', 189.5);"
        "INSERT INTO Lokomotiven (lfdNr, Bezeichnung, Preis) VALUES (1, 'Krokodil', 420);"
        "INSERT INTO Lokomotiven (lfdNr, Bezeichnung, Preis) VALUES (2, 'V 200', 99.95);"
        "INSERT INTO Decoder VALUES (7, 1, 'Adresse', '3', 0);"
        "INSERT INTO Decoder VALUES (7, 2, 'Anfahrspannung', '5', 0);"));
    return db;
}

using SetChange = std::function<void(Database &, Recordset &)>;

// What is done to a set before its bookmarks are taken, and what is done after.
struct BookmarkCase
{
    // The row-value mode passed to openRecordset, so each case runs once with values read at
    // opening and once with values read on demand.
    RowValues values;
    // Runs on the freshly opened set before the first bookmarks are taken, for example a re-sort,
    // so bookmarks are also checked on a set that has already been reshaped.
    SetChange before;
    // Runs after the first bookmarks are taken; the test then checks every old bookmark against
    // the rows that are left.
    SetChange change;
};

} // namespace

// Registers BookmarkCase with Qt's type system, which QTest::addColumn<BookmarkCase> and QFETCH
// need to store and read it as a data column.
Q_DECLARE_METATYPE(BookmarkCase)

class TestRecordset : public QObject
{
    Q_OBJECT
private slots:
    void navigatesWithExactCount();
    void newRowJoinsTheEndAndCursorStays();
    void cloneSeesEditsAndBookmarksReturn();
    // Qt Test calls each slot ending in _data first, then runs the matching slot once for every
    // row that slot added.
    void bookmarksOutlastDeletionsAndAdditions_data();
    void bookmarksOutlastDeletionsAndAdditions();
    void keylessRowIsEditedInPlace();
    void readOnlyForAggregatesAndJoins();
    void specialCharactersRoundTripAndMatchLiterally_data();
    void specialCharactersRoundTripAndMatchLiterally();
    void fieldsByNameIgnoreCase();
    void deleteLeavesNoCurrentUntilMove();
    void deleteLoopEmptiesTheSet();
    void clonesRenewedWhileToldOfAChange();
    void conversionOnWrite_data();
    void conversionOnWrite();
    void refusedConversionWritesNothing();
    void moneySumsAsNumbers();
    void datesSortAsDates();
    void yesNoReadsMinusOneAndZero();
    void yesNoIsNeverNullOnNewRows();
    void yesNoNullsOfOlderFilesBecomeFalse();
    void yesNoNullsOfEveryFieldBecomeFalse();
    void yesNoNullsOfAFileThatCannotBeWritten_data();
    void yesNoNullsOfAFileThatCannotBeWritten();
    void tableInIndexOrder();
    void tableDefinitionsGiveTypesAndAttributes();
    void reorderedRowsMatchAFreshSort_data();
    void reorderedRowsMatchAFreshSort();
    void reorderRefusedWhenTheRowsMayDiffer();
};

void TestRecordset::navigatesWithExactCount()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // Ordered by lfdnr, written here in lower case, the rows come as Krokodil (1), V 200 (2), BR
    // 01 118 (3).
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Lokomotiven ORDER BY lfdnr"));
    QCOMPARE(rs->recordCount(), 3); // exact without MoveLast
    QVERIFY(!rs->eof());
    QCOMPARE(rs->value(QStringLiteral("Bezeichnung")).toString(), QStringLiteral("Krokodil"));
    // Two steps from Krokodil reach the third row, whose lfdNr is 3.
    rs->moveNext();
    rs->moveNext();
    QCOMPARE(rs->value(QStringLiteral("lfdNr")).toInt(), 3);
    // A third step passes the end, so there is no current row and reading any field throws
    // AppError.
    rs->moveNext();
    QVERIFY(rs->eof());
    QVERIFY_THROWS_EXCEPTION(AppError, rs->value(0));
    // moveLast works from the eof state and brings back the last row.
    rs->moveLast();
    QCOMPARE(rs->value(QStringLiteral("lfdNr")).toInt(), 3);
    // From the last of three rows, three steps back go to row 2, to row 1 and then before the
    // first, which sets bof.
    rs->movePrevious();
    rs->movePrevious();
    rs->movePrevious();
    QVERIFY(rs->bof());

    // No fixture row has ID 999 (IDs are 1 to 3), so the set is empty, and an empty set reports
    // both eof and bof.
    auto empty = db->openRecordset(QStringLiteral("SELECT * FROM Lokomotiven WHERE ID = ?"), {999});
    QVERIFY(empty->eof());
    QVERIFY(empty->bof());
    QCOMPARE(empty->recordCount(), 0);
}

void TestRecordset::newRowJoinsTheEndAndCursorStays()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // Sorted by name the rows are BR 01 118, Krokodil, V 200; a re-sort would put "Adler" first,
    // which is what the test rules out.
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Lokomotiven ORDER BY Bezeichnung"));
    // Counts rowInserted emissions, so the check after update proves that exactly one signal is
    // sent for one added row.
    QSignalSpy inserted(rs.get(), &Recordset::rowInserted);
    rs->addNew();
    rs->setValue(QStringLiteral("Bezeichnung"), QStringLiteral("Adler"));
    rs->setValue(QStringLiteral("lfdNr"), 4);
    rs->update();
    QCOMPARE(rs->recordCount(), 4);
    QCOMPARE(inserted.count(), 1);
    // The cursor stays where it was; the new row is last, not sorted in, and has its counter.
    QCOMPARE(rs->value(QStringLiteral("Bezeichnung")).toString(), QStringLiteral("BR 01 118"));
    // The new row sits at position 3, after the three sorted rows, and its AUTOINCREMENT ID
    // follows 1 to 3, giving 4.
    rs->moveLast();
    QCOMPARE(rs->value(QStringLiteral("Bezeichnung")).toString(), QStringLiteral("Adler"));
    QCOMPARE(rs->value(QStringLiteral("ID")).toInt(), 4);
    // The count taken straight from the table proves that update wrote the row to the file, not
    // just into the set.
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Lokomotiven")).toInt(), 4);
}

void TestRecordset::cloneSeesEditsAndBookmarksReturn()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Lokomotiven ORDER BY lfdNr"));
    // The clone is taken before rs moves, so it stays on the first row; the check below shows that
    // rs's edit does not move it.
    auto clone = rs->clone();
    // In lfdNr order the second row is V 200 (lfdNr 2); its bookmark is taken before the edit.
    rs->moveNext();
    const Recordset::Bookmark mark = rs->bookmark();
    rs->edit();
    // true is stored as a Yes/No value and reads back as -1, as the clone check below shows.
    rs->setValue(QStringLiteral("DelMark"), true);
    rs->update();
    // The clone reads the same row with the edit, without moving anything.
    QCOMPARE(clone->absolutePosition(), 0);
    // A bookmark taken on rs also works on the clone, so both sets share bookmarks over the same
    // rows.
    clone->setBookmark(mark);
    QCOMPARE(clone->value(QStringLiteral("DelMark")).toInt(), -1);
    QCOMPARE(clone->value(QStringLiteral("lfdNr")).toInt(), 2);
    // Moving rs away and then back by bookmark lands on lfdNr 2 again, so the bookmark does not
    // depend on the current position.
    rs->moveLast();
    rs->setBookmark(mark);
    QCOMPARE(rs->value(QStringLiteral("lfdNr")).toInt(), 2);
    // A row added through the clone is visible in the original.
    clone->addNew();
    // A row added through the clone is appended to the shared rows; rs's count grows to 4 and
    // position 3 holds it.
    clone->setValue(QStringLiteral("Bezeichnung"), QStringLiteral("E 94"));
    clone->update();
    QCOMPARE(rs->recordCount(), 4);
    QCOMPARE(rs->valueAt(3, rs->fieldIndex(QStringLiteral("Bezeichnung"))).toString(), QStringLiteral("E 94"));
}

void TestRecordset::bookmarksOutlastDeletionsAndAdditions_data()
{
    QTest::addColumn<BookmarkCase>("steps");
    // A step that does nothing, for cases that need no preparation.
    const SetChange nothing = [](Database &, Recordset &) {};
    // Appends one row with lfdNr 50 and no name, so each added row has a new ID but no name to
    // sort by.
    const SetChange add = [](Database &, Recordset &rs) {
        rs.addNew();
        rs.setValue(QStringLiteral("lfdNr"), 50);
        rs.update();
    };
    // Deletes the row at a 0-based position; a negative position counts from the end, so with 10
    // rows deleteAt(-1) goes to position 10 - 1 = 9, the last row.
    const auto deleteAt = [](int row) {
        return SetChange([row](Database &, Recordset &rs) {
            rs.setAbsolutePosition(row < 0 ? rs.recordCount() + row : row);
            rs.deleteCurrent();
        });
    };
    // Combines several steps into one that runs them in list order; the list is copied into the
    // closure, so the step stays valid after this data function returns.
    const auto steps = [](QList<SetChange> list) {
        return SetChange([list](Database &db, Recordset &rs) {
            for (const SetChange &step : list)
                step(db, rs);
        });
    };
    // Re-sorts the held rows in place, by name descending, so bookmarks are taken on a set whose
    // row order came from reorderRows rather than from opening.
    const SetChange sorted = [](Database &db, Recordset &rs) {
        QVERIFY(reorderRows(db, rs, QStringLiteral("SELECT * FROM Lokomotiven ORDER BY Bezeichnung DESC")));
    };
    const SetChange requery = [](Database &, Recordset &rs) { rs.requery(); };
    // Every case below is added twice, once for each row-value mode, with the mode named at the
    // start of the row name.
    for (const RowValues values : {RowValues::AtOpening, RowValues::OnDemand}) {
        const char *mode = values == RowValues::OnDemand ? "on demand" : "at opening";
        QTest::addRow("%s: delete in the middle", mode) << BookmarkCase{values, nothing, deleteAt(3)};
        QTest::addRow("%s: delete the last, then add", mode) << BookmarkCase{values, nothing, steps({deleteAt(-1), add})};
        QTest::addRow("%s: add, then delete the first", mode) << BookmarkCase{values, nothing, steps({add, deleteAt(0)})};
        // The third step deletes the row that was just added, and the fourth adds another, so the
        // second new row must get a bookmark different from that of the deleted new row.
        QTest::addRow("%s: delete, add, delete the new one", mode)
            << BookmarkCase{values, nothing, steps({deleteAt(2), add, deleteAt(-1), add})};
        // After the descending re-sort, position 4 holds a different row than it would in lfdNr
        // order, so the deletion hits a row chosen by the new order.
        QTest::addRow("%s: deleted after a re-sort", mode) << BookmarkCase{values, sorted, deleteAt(4)};
        // The preparation deletes position 1 and requeries, so the bookmarks are taken over 9 rows
        // read again from the file.
        QTest::addRow("%s: deleted after a requery", mode) << BookmarkCase{values, steps({deleteAt(1), requery}), deleteAt(4)};
    }
}

// Grids key their rows by bookmark: every row keeps its own through deletions and additions of others,
// a deleted row's finds nothing, and a new row's is no other row's, also one deleted before it.
void TestRecordset::bookmarksOutlastDeletionsAndAdditions()
{
    QFETCH(BookmarkCase, steps);
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // Adds lfdNr 4 to 10, so the set starts with 10 rows and deletions in the middle and at both
    // ends leave rows on either side.
    for (int n = 4; n <= 10; ++n)
        db->execute(QStringLiteral("INSERT INTO Lokomotiven (lfdNr, Bezeichnung) VALUES (?, ?)"), {n, QStringLiteral("Lok %1").arg(n)});
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Lokomotiven ORDER BY lfdNr"), {}, steps.values);
    steps.before(*db, *rs);
    const int id = rs->fieldIndex(QStringLiteral("ID"));
    // Maps each row's bookmark to its ID; the size check below proves that no two rows share a
    // bookmark, because equal keys would collapse in the hash.
    const auto takeBookmarks = [&] {
        QHash<Recordset::Bookmark, int> marks;
        for (int r = 0; r < rs->recordCount(); ++r)
            marks.insert(rs->bookmarkAt(r), rs->valueAt(r, id).toInt());
        return marks;
    };
    const QHash<Recordset::Bookmark, int> keyOf = takeBookmarks(); // bookmark -> the record's ID
    QCOMPARE(keyOf.size(), rs->recordCount());
    steps.change(*db, *rs);

    // The IDs that are still in the set after the change, used to tell deleted rows from kept
    // ones.
    QSet<int> left;
    for (int r = 0; r < rs->recordCount(); ++r)
        left.insert(rs->valueAt(r, id).toInt());
    // A bookmark of a deleted row must find no row (-1); a kept row's bookmark must find the row
    // with the same ID, both by index and by setBookmark.
    for (auto it = keyOf.cbegin(); it != keyOf.cend(); ++it) {
        const int row = rs->rowOfBookmark(it.key());
        if (!left.contains(it.value())) {
            QCOMPARE(row, -1);
            continue;
        }
        QVERIFY(row >= 0);
        QCOMPARE(rs->valueAt(row, id).toInt(), it.value());
        rs->setBookmark(it.key());
        QCOMPARE(rs->value(id).toInt(), it.value());
    }
    // Bookmarks taken after the change must again be distinct and must each lead back to their own
    // row.
    const QHash<Recordset::Bookmark, int> now = takeBookmarks();
    QCOMPARE(now.size(), rs->recordCount());
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        QCOMPARE(rs->valueAt(rs->rowOfBookmark(it.key()), id).toInt(), it.value());
        // If a bookmark from before the change were given again to a new row, it would map to a
        // deleted ID here and fail the comparison, so this check catches any reuse.
        if (keyOf.contains(it.key()))
            QCOMPARE(keyOf.value(it.key()), it.value());
    }
}

void TestRecordset::keylessRowIsEditedInPlace()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // Decoder has no key and both rows have ID 7, so ID cannot pick the row to write; the set must
    // still be updatable.
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Decoder WHERE ID = 7 ORDER BY CV"));
    QVERIFY(rs->updatable());
    // In CV order the second row is CV 2, whose aktuell is "5".
    rs->moveNext();
    rs->edit();
    rs->setValue(QStringLiteral("aktuell"), QStringLiteral("12"));
    rs->update();
    // Only the CV 2 row changed, CV 1 kept "3", and the count stays 2, so the edit neither
    // duplicated the row nor touched its twin.
    QCOMPARE(db->scalar(QStringLiteral("SELECT aktuell FROM Decoder WHERE CV = 2")).toString(), QStringLiteral("12"));
    QCOMPARE(db->scalar(QStringLiteral("SELECT aktuell FROM Decoder WHERE CV = 1")).toString(), QStringLiteral("3"));
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Decoder")).toInt(), 2);
    // The added rowid is no field: positions stay those of the table.
    QCOMPARE(rs->fieldCount(), 5);
    // The first field is still the table's ID, so the extra rowid does not shift field indexes.
    QCOMPARE(rs->fieldName(0), QStringLiteral("ID"));
}

void TestRecordset::readOnlyForAggregatesAndJoins()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // Each statement is an aggregate, a DISTINCT, a UNION, a join of two tables or a MAX, where no
    // result row stands for exactly one table row, so each must be read-only and addNew must
    // throw.
    for (const char *sql : {"SELECT COUNT(*) FROM Lokomotiven", "SELECT DISTINCT Bezeichnung FROM Lokomotiven",
                            "SELECT ID FROM Lokomotiven UNION SELECT ID FROM Decoder",
                            "SELECT * FROM Lokomotiven, Decoder", "SELECT MAX(lfdNr) FROM Lokomotiven"}) {
        auto rs = db->openRecordset(QString::fromUtf8(sql));
        QVERIFY2(!rs->updatable(), sql);
        QVERIFY_THROWS_EXCEPTION(AppError, rs->addNew());
    }
    // A subquery in WHERE only filters rows; each result row is still one Lokomotiven row, so the
    // set stays updatable.
    auto subquery = db->openRecordset(
        QStringLiteral("SELECT * FROM Lokomotiven WHERE ID IN (SELECT MAX(ID) FROM Lokomotiven)"));
    QVERIFY(subquery->updatable());
}

void TestRecordset::specialCharactersRoundTripAndMatchLiterally_data()
{
    // Each row is a name holding a character that SQL quoting or LIKE patterns could treat
    // specially, or a non-ASCII letter.
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << QStringLiteral("Rheingold '28");
    QTest::newRow("percent") << QStringLiteral("50% Rabatt");
    QTest::newRow("underscore") << QStringLiteral("BR_01");
    QTest::newRow("umlaut") << QStringLiteral("Gölsdorf Ä");
}

void TestRecordset::specialCharactersRoundTripAndMatchLiterally()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // A bare table name opens the whole table as a record set.
    auto rs = db->openRecordset(QStringLiteral("Lokomotiven"));
    rs->addNew();
    rs->setValue(QStringLiteral("Bezeichnung"), text);
    rs->update();
    // The name is bound as a parameter, so the apostrophe needs no escaping, and the equality
    // match must find exactly the one added row.
    auto back = db->openRecordset(QStringLiteral("SELECT * FROM Lokomotiven WHERE Bezeichnung = ?"), {text});
    QCOMPARE(back->recordCount(), 1);
    QCOMPARE(back->value(QStringLiteral("Bezeichnung")).toString(), text);
    // % and _ are no wildcards in this dialect; the value matches only itself.
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Lokomotiven WHERE Bezeichnung LIKE ?"), {text}).toInt(), 1);
    // The pattern is the middle three characters between * wildcards. For "BR_01" that gives
    // "*_01*"; if _ were a wildcard it would also match "BR 01 118", giving 2 instead of 1. For
    // "Rheingold '28" it gives "*ein*", which no fixture name contains.
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Lokomotiven WHERE Bezeichnung LIKE ?"),
                        {QStringLiteral("*") + text.mid(2, 3) + QStringLiteral("*")}).toInt(), 1);
}

void TestRecordset::fieldsByNameIgnoreCase()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // The column names are written in mixed case, and the condition keeps all three rows, since
    // every fixture DelMark is Null.
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Lokomotiven WHERE Delmark = False OR DELMARK IS NULL ORDER BY LFDNR"));
    // The first row by lfdNr has lfdNr 1, whichever case the name is given in.
    QCOMPARE(rs->value(QStringLiteral("LFDNR")).toInt(), 1);
    // Field index 1 is lfdNr, after ID at 0, so access by name in any case and by index read the
    // same value.
    QCOMPARE(rs->value(QStringLiteral("lfdnr")), rs->value(1));
    QCOMPARE(rs->fieldIndex(QStringLiteral("bezeichnung")), 2);
    // An unknown field name throws AppError rather than giving an empty value.
    QVERIFY_THROWS_EXCEPTION(AppError, rs->value(QStringLiteral("gibtsnicht")));
}

void TestRecordset::deleteLeavesNoCurrentUntilMove()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Lokomotiven ORDER BY lfdNr"));
    // The second row by lfdNr (lfdNr 2) is deleted from set and table.
    rs->moveNext();
    rs->deleteCurrent();
    // After a delete there is no current row until a move, so reading throws.
    QVERIFY_THROWS_EXCEPTION(AppError, rs->value(0));
    // moveNext from the deleted position goes to the row that came after it, lfdNr 3, not one row
    // further.
    rs->moveNext();
    QCOMPARE(rs->value(QStringLiteral("lfdNr")).toInt(), 3);
    QCOMPARE(rs->recordCount(), 2);
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Lokomotiven")).toInt(), 2);
}

void TestRecordset::deleteLoopEmptiesTheSet()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Lokomotiven ORDER BY lfdNr"));
    // The clone is placed on the last row (lfdNr 3), which the loop below deletes through rs.
    auto clone = rs->clone();
    clone->moveLast();
    // The usual purge loop: delete, then move on. Deleting the last row that was left must not make
    // the following move fail.
    int deleted = 0;
    // The loop deletes the current row and moves on; after the third delete the set is empty, and
    // that last moveNext must end the loop rather than throw.
    while (!rs->eof()) {
        rs->deleteCurrent();
        ++deleted;
        rs->moveNext();
    }
    QCOMPARE(deleted, 3);
    // Once all rows are gone, the set reports both eof and bof.
    QVERIFY(rs->eof());
    QVERIFY(rs->bof());
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Lokomotiven")).toInt(), 0);
    // A clone whose row went with the others moves on as well, in either direction.
    clone->movePrevious();
    // The clone's row is gone and the set is empty, so movePrevious leaves it in the same eof and
    // bof state.
    QVERIFY(clone->bof() && clone->eof());
    // Moving forward from eof on an empty set still throws AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, clone->moveNext());
}

void TestRecordset::clonesRenewedWhileToldOfAChange()
{
    // A window renews its copy of the record set when it hears of a change; the other record sets over
    // the same rows are still being told at that moment.
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Lokomotiven ORDER BY lfdNr"));
    // Held in a variable that the renew lambda captures by reference, so renew replaces the clone
    // while rs is still sending its signal.
    std::shared_ptr<Recordset> clone = rs->clone();
    int renewed = 0;
    int toldTooLate = 0;
    // Each signal from rs replaces the clone with a new one and counts the renewal; the new clone
    // counts any signal of its own, which should be none for the change that created it.
    const auto renew = [&] {
        clone = rs->clone(); // drops the copy that has not been told yet
        ++renewed;
        connect(clone.get(), &Recordset::rowsReset, [&] { ++toldTooLate; });
        connect(clone.get(), &Recordset::rowInserted, [&] { ++toldTooLate; });
        connect(clone.get(), &Recordset::rowRemoved, [&] { ++toldTooLate; });
    };
    // All three change signals from rs renew the clone, so requery, update and deleteCurrent below
    // each cause one renewal.
    connect(rs.get(), &Recordset::rowsReset, renew);
    connect(rs.get(), &Recordset::rowInserted, renew);
    connect(rs.get(), &Recordset::rowRemoved, renew);
    // requery sends rowsReset, update sends rowInserted and deleteCurrent sends rowRemoved: three
    // renewals in all.
    rs->requery();
    rs->addNew();
    rs->setValue(QStringLiteral("Bezeichnung"), QStringLiteral("Adler"));
    rs->update();
    rs->moveFirst();
    rs->deleteCurrent();
    QCOMPARE(renewed, 3);
    // A copy taken after a change is not told of that change; it reads the rows as they are.
    QCOMPARE(toldTooLate, 0);
    // Three fixture rows plus Adler, less Krokodil deleted after moveFirst, leave 3 rows; Adler
    // has no lfdNr but is last because added rows are appended.
    QCOMPARE(clone->recordCount(), 3);
    clone->moveLast();
    QCOMPARE(clone->value(QStringLiteral("Bezeichnung")).toString(), QStringLiteral("Adler"));
}

void TestRecordset::conversionOnWrite_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("readBack");
    // German notation with a dot for thousands and a comma for decimals, "1.234,50", must give
    // 1234.5.
    QTest::newRow("money german") << "Preis" << QVariant(QStringLiteral("1.234,50")) << QVariant(1234.5);
    QTest::newRow("money plain") << "Preis" << QVariant(QStringLiteral("1234.50")) << QVariant(1234.5);
    QTest::newRow("money comma") << "Preis" << QVariant(QStringLiteral("12,5")) << QVariant(12.5);
    // A dot followed by three digits in "1.500" reads as a thousands separator and gives 1500,
    // while "12.5" and "0.125" in the rows below read the dot as a decimal point.
    QTest::newRow("money grouped thousands") << "Preis" << QVariant(QStringLiteral("1.500")) << QVariant(1500.0);
    QTest::newRow("money plain decimals") << "Preis" << QVariant(QStringLiteral("12.5")) << QVariant(12.5);
    QTest::newRow("money fraction below one") << "Preis" << QVariant(QStringLiteral("0.125")) << QVariant(0.125);
    // A string of blanks writes Null, not zero.
    QTest::newRow("money empty is null") << "Preis" << QVariant(QStringLiteral("  ")) << QVariant();
    QTest::newRow("number text") << "lfdNr" << QVariant(QStringLiteral("12")) << QVariant(12);
    // A date is accepted in German day.month.year form, in ISO form or as a QDate, and reads back
    // as a QDate.
    QTest::newRow("date german") << "Kaufdatum" << QVariant(QStringLiteral("24.12.2026")) << QVariant(QDate(2026, 12, 24));
    QTest::newRow("date iso") << "Kaufdatum" << QVariant(QStringLiteral("2026-12-24")) << QVariant(QDate(2026, 12, 24));
    QTest::newRow("date value") << "Kaufdatum" << QVariant(QDate(2025, 1, 2)) << QVariant(QDate(2025, 1, 2));
    // Yes/No fields store true as -1 and false as 0; the text "Wahr" is accepted as true as well.
    QTest::newRow("yes/no true") << "DelMark" << QVariant(true) << QVariant(-1);
    QTest::newRow("yes/no false") << "DelMark" << QVariant(false) << QVariant(0);
    QTest::newRow("yes/no word") << "DelMark" << QVariant(QStringLiteral("Wahr")) << QVariant(-1);
}

void TestRecordset::conversionOnWrite()
{
    QFETCH(QString, field);
    QFETCH(QVariant, input);
    QFETCH(QVariant, readBack);
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // Ordered by ID, the current row is ID 1, so every case edits the same row.
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Lokomotiven ORDER BY ID"));
    rs->edit();
    rs->setValue(field, input);
    rs->update();
    // A set opened after the update reads the value from the file, while the check on rs shows
    // that the editing set holds the converted value too, not the input.
    auto again = db->openRecordset(QStringLiteral("SELECT * FROM Lokomotiven ORDER BY ID"));
    QCOMPARE(again->value(field), readBack);
    QCOMPARE(rs->value(field), readBack);
}

void TestRecordset::refusedConversionWritesNothing()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Lokomotiven ORDER BY lfdNr"));
    rs->edit();
    // A valid change waits in the edit buffer while the next two writes are refused.
    rs->setValue(QStringLiteral("Bezeichnung"), QStringLiteral("geändert"));
    try {
        // "abc" cannot become a LONG, so setValue throws AppError with number 13 and the
        // description compared below.
        rs->setValue(QStringLiteral("lfdNr"), QStringLiteral("abc"));
        QFAIL("no error");
    } catch (const AppError &e) {
        QCOMPARE(e.number(), 13);
        QCOMPARE(e.description(), QStringLiteral("Datentypen unverträglich"));
    }
    // 31 February is no valid date, so a date string that could be parsed by form alone is refused
    // too.
    QVERIFY_THROWS_EXCEPTION(AppError, rs->setValue(QStringLiteral("Kaufdatum"), QStringLiteral("31.02.2026")));
    // cancelUpdate drops the whole edit, including the accepted name change, so the table still
    // reads Krokodil.
    rs->cancelUpdate();
    QCOMPARE(db->scalar(QStringLiteral("SELECT Bezeichnung FROM Lokomotiven WHERE lfdNr = 1")).toString(),
             QStringLiteral("Krokodil"));
    // A text longer than its field is refused as well.
    rs->edit();
    // Bezeichnung is TEXT(25), so 26 characters are one too many and are refused.
    QVERIFY_THROWS_EXCEPTION(AppError, rs->setValue(QStringLiteral("Bezeichnung"), QString(26, u'x')));
}

void TestRecordset::moneySumsAsNumbers()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // Opened by table name, the first row has lfdNr 3 and the second lfdNr 1, the rows the sum
    // below selects.
    auto rs = db->openRecordset(QStringLiteral("Lokomotiven"));
    rs->edit();
    rs->setValue(QStringLiteral("Preis"), QStringLiteral("1.234,50"));
    rs->update();
    rs->moveNext();
    rs->edit();
    rs->setValue(QStringLiteral("Preis"), QStringLiteral("1234.50"));
    rs->update();
    // Both notations store the same number, so the sum is 1234.5 + 1234.5 = 2469.0.
    QCOMPARE(db->scalar(QStringLiteral("SELECT SUM(Preis) FROM Lokomotiven WHERE lfdNr IN (1, 3)")).toDouble(), 2469.0);
    // The engine's typeof reports real, which shows the currency value was stored as a number and
    // not as the input text.
    QCOMPARE(db->scalar(QStringLiteral("SELECT typeof(Preis) FROM Lokomotiven WHERE lfdNr = 1")).toString(),
             QStringLiteral("real"));
}

void TestRecordset::datesSortAsDates()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Lokomotiven ORDER BY lfdNr"));
    // In lfdNr order, lfdNr 1 gets 24.12.2026, lfdNr 2 gets 3.1.2027 and lfdNr 3 gets 01.02.1999;
    // the forms differ in digit count, and all three must come back as QDate in calendar order.
    const QStringList dates{QStringLiteral("24.12.2026"), QStringLiteral("3.1.2027"), QStringLiteral("01.02.1999")};
    for (const QString &d : dates) {
        rs->edit();
        rs->setValue(QStringLiteral("Kaufdatum"), d);
        rs->update();
        rs->moveNext();
    }
    auto sorted = db->openRecordset(QStringLiteral("SELECT Kaufdatum FROM Lokomotiven ORDER BY Kaufdatum"));
    QCOMPARE(sorted->valueAt(0, 0), QVariant(QDate(1999, 2, 1)));
    QCOMPARE(sorted->valueAt(1, 0), QVariant(QDate(2026, 12, 24)));
    QCOMPARE(sorted->valueAt(2, 0), QVariant(QDate(2027, 1, 3)));
}

void TestRecordset::yesNoReadsMinusOneAndZero()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // SQL True and False literals store -1 and 0, the same as values written through a record set.
    db->execute(QStringLiteral("UPDATE Lokomotiven SET DelMark = True WHERE lfdNr = 1"));
    db->execute(QStringLiteral("UPDATE Lokomotiven SET DelMark = False WHERE lfdNr = 2"));
    auto rs = db->openRecordset(QStringLiteral("SELECT lfdNr, DelMark FROM Lokomotiven ORDER BY lfdNr"));
    QCOMPARE(rs->valueAt(0, 1), QVariant(-1));
    QCOMPARE(rs->valueAt(1, 1), QVariant(0));
    // lfdNr 3 was never set and keeps its Null, so reading does not turn Null into False.
    QVERIFY(rs->valueAt(2, 1).isNull());
}

void TestRecordset::yesNoIsNeverNullOnNewRows()
{
    // The fixture's tables give DelMark no default, as in a file of an older release.
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // Clears the fixture's Nulls first, so the counts below only see rows added by this test.
    db->clearYesNoNulls();
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Lokomotiven"));
    // A new row reads DelMark 0 before any value is set, because the table itself gives the field
    // no default.
    rs->addNew();
    QCOMPARE(rs->value(QStringLiteral("DelMark")), QVariant(0));
    rs->setValue(QStringLiteral("Bezeichnung"), QStringLiteral("E 94"));
    rs->update();
    // The added row sits at position 3 and still holds 0 after update.
    QCOMPARE(rs->valueAt(3, rs->fieldIndex(QStringLiteral("DelMark"))), QVariant(0));
    // A set that does not show the mark adds rows with it False as well.
    auto names = db->openRecordset(QStringLiteral("SELECT Bezeichnung FROM Lokomotiven"));
    // This set has only Bezeichnung, so field 0 is the name; DelMark is still written as False, as
    // the count below proves.
    names->addNew();
    names->setValue(0, QStringLiteral("V 100"));
    names->update();
    // Each of the three ways of testing for False must count both new rows, which only holds if
    // neither row has a Null.
    for (const QString &where : {QStringLiteral("DelMark = False"), QStringLiteral("Not DelMark"),
                                 QStringLiteral("DelMark <> True")}) {
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Lokomotiven WHERE Bezeichnung IN ('E 94', 'V 100') AND ")
                            + where).toInt(), 2);
    }
    // Tables the application creates or extends give the field a default, rows already there included.
    db->createTable({QStringLiteral("Bestellungen"), {makeField(QStringLiteral("Bezeichnung"), JetType::Text, 50)}});
    db->execute(QStringLiteral("INSERT INTO Bestellungen (Bezeichnung) VALUES ('Gleis')"));
    db->appendField(QStringLiteral("Bestellungen"), makeField(QStringLiteral("DelMark"), JetType::Boolean));
    db->appendField(QStringLiteral("Bestellungen"), makeField(QStringLiteral("Geliefert"), JetType::Boolean));
    db->execute(QStringLiteral("INSERT INTO Bestellungen (Bezeichnung) VALUES ('Weiche')"));
    QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Bestellungen WHERE DelMark = False AND Geliefert = False")).toInt(), 2);
}

void TestRecordset::yesNoNullsOfOlderFilesBecomeFalse()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    db->execute(QStringLiteral("UPDATE Lokomotiven SET DelMark = True WHERE lfdNr = 1"));
    // The fixture's three DelMark values are all Null, and one is set True first, so clearing
    // writes the other 2 rows and returns that count.
    QCOMPARE(db->clearYesNoNulls(), 2);
    auto rs = db->openRecordset(QStringLiteral("SELECT lfdNr, DelMark FROM Lokomotiven ORDER BY lfdNr"));
    QCOMPARE(rs->valueAt(0, 1), QVariant(-1)); // a mark set stays
    QCOMPARE(rs->valueAt(1, 1), QVariant(0));
    QCOMPARE(rs->valueAt(2, 1), QVariant(0));
    // A second run finds no Nulls and returns 0.
    QCOMPARE(db->clearYesNoNulls(), 0); // nothing left to write
}

// A table with several Yes/No fields: a Null in any of them is cleared, the others of the row kept; a Yes/No
// field added later (the database generator adapts older files) joins the look for Nulls.
void TestRecordset::yesNoNullsOfEveryFieldBecomeFalse()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // Clears the fixture's Nulls first, so the counts below concern Bestellungen alone.
    db->clearYesNoNulls();
    db->createTable({QStringLiteral("Bestellungen"), {makeField(QStringLiteral("Bezeichnung"), JetType::Text, 50)}});
    db->appendField(QStringLiteral("Bestellungen"), makeField(QStringLiteral("DelMark"), JetType::Boolean));
    db->appendField(QStringLiteral("Bestellungen"), makeField(QStringLiteral("Geliefert"), JetType::Boolean));
    // Gleis has a Null in DelMark, Weiche a Null in Geliefert and Signal none, so two rows hold a
    // Null, each in a different field.
    db->execute(QStringLiteral("INSERT INTO Bestellungen (Bezeichnung, DelMark, Geliefert) VALUES "
                               "('Gleis', NULL, -1), ('Weiche', -1, NULL), ('Signal', -1, -1)"));
    // Renders each row, ordered by name, as its values joined by blanks, with Null written as
    // "Null" so a leftover Null shows in the comparison.
    const auto rows = [&] {
        QStringList found;
        for (auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Bestellungen ORDER BY Bezeichnung")); !rs->eof();
             rs->moveNext()) {
            QStringList values;
            for (int i = 0; i < rs->fieldCount(); ++i)
                values << (rs->value(i).isNull() ? QStringLiteral("Null") : rs->value(i).toString());
            found << values.join(u' ');
        }
        return found;
    };
    QCOMPARE(db->clearYesNoNulls(), 2);
    // Each Null became 0 while the -1 beside it in the same row stayed.
    QCOMPARE(rows(), (QStringList{QStringLiteral("Gleis 0 -1"), QStringLiteral("Signal -1 -1"), QStringLiteral("Weiche -1 0")}));

    // Bezahlt is added with a default, so all rows start with 0; setting Signal's to Null leaves
    // one row for clearing to find.
    db->appendField(QStringLiteral("Bestellungen"), makeField(QStringLiteral("Bezahlt"), JetType::Boolean));
    db->execute(QStringLiteral("UPDATE Bestellungen SET Bezahlt = NULL WHERE Bezeichnung = 'Signal'"));
    QCOMPARE(db->clearYesNoNulls(), 1);
    QCOMPARE(rows(), (QStringList{QStringLiteral("Gleis 0 -1 0"), QStringLiteral("Signal -1 -1 0"),
                                  QStringLiteral("Weiche -1 0 0")}));
}

// A file of an older release (no index of its Nulls yet) that opens for writing but cannot be written
// (its folder refuses the journal): the look for Nulls reads it as it is, and the clearing, a repair, is
// left for a start that may write. Neither may keep the file from opening.
void TestRecordset::yesNoNullsOfAFileThatCannotBeWritten_data()
{
    QTest::addColumn<bool>("nulls");
    QTest::newRow("without Nulls") << false;
    QTest::newRow("with Nulls") << true;
}

void TestRecordset::yesNoNullsOfAFileThatCannotBeWritten()
{
    QFETCH(bool, nulls);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trassenhof.mdb"));
    {
        auto db = makeFixture(dir);
        // Without Nulls every DelMark is set False, so the child's Null count should be 0.
        if (!nulls)
            db->execute(QStringLiteral("UPDATE Lokomotiven SET DelMark = False"));
    }
    // The check runs in a child process where file creation fails with EACCES; the test requires
    // the child to report 0.
    const int child = runInChild(
        [&] {
            Database db(path);
            // Nothing can be written, so clearing returns 0, and the Nulls stay: 3 when the
            // fixture kept them, 0 otherwise.
            QCOMPARE(db.clearYesNoNulls(), 0);
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Lokomotiven WHERE DelMark IS NULL")).toInt(),
                     nulls ? 3 : 0);
            // No row reads True, so the failed clearing wrote no value either way.
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Lokomotiven WHERE DelMark = True")).toInt(), 0);
        },
        {.refuseCreation = EACCES});
    QCOMPARE(child, 0);
}

void TestRecordset::tableInIndexOrder()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // Both tables get indexes named Jahr and Bezeichnung below; Preis gets none.
    db->createTable({QStringLiteral("Waggons_Insider"),
                     {makeField(QStringLiteral("Jahr"), JetType::Long), makeField(QStringLiteral("Bezeichnung"), JetType::Text, 50),
                      makeField(QStringLiteral("Preis"), JetType::Currency)}});
    db->createTable({QStringLiteral("Waggons_mMagazin"),
                     {makeField(QStringLiteral("Jahr"), JetType::Long), makeField(QStringLiteral("Bezeichnung"), JetType::Text, 50)}});
    for (const QString &t : {QStringLiteral("Waggons_Insider"), QStringLiteral("Waggons_mMagazin")}) {
        db->createIndex(t, QStringLiteral("Jahr"), {QStringLiteral("Jahr")});
        db->createIndex(t, QStringLiteral("Bezeichnung"), {QStringLiteral("Bezeichnung")});
    }
    // Inserted in neither year nor name order: 2001 'b', 1999 'c', 2005 'A'.
    db->execute(QStringLiteral("INSERT INTO Waggons_Insider (Jahr, Bezeichnung) VALUES (2001, 'b'), (1999, 'c'), (2005, 'A')"));
    // The second argument names the index that orders the table, so the year index puts 1999
    // first.
    auto byYear = db->openTable(QStringLiteral("Waggons_Insider"), QStringLiteral("Jahr"));
    QCOMPARE(byYear->value(QStringLiteral("Jahr")).toInt(), 1999);
    auto byName = db->openTable(QStringLiteral("Waggons_Insider"), QStringLiteral("Bezeichnung"));
    // The name index puts 'A' first, the row of 2005, and the table opened this way stays
    // updatable.
    QCOMPARE(byName->value(QStringLiteral("Jahr")).toInt(), 2005);
    QVERIFY(byName->updatable());
    // No index is named Preis, so opening the table in that order throws.
    QVERIFY_THROWS_EXCEPTION(AppError, db->openTable(QStringLiteral("Waggons_Insider"), QStringLiteral("Preis")));
}

void TestRecordset::tableDefinitionsGiveTypesAndAttributes()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // Table names come in the order the fixture created them.
    QCOMPARE(db->tableNames(), (QStringList{QStringLiteral("Lokomotiven"), QStringLiteral("Decoder")}));
    // The lookup with a lower-case name succeeds and returns the name as stored.
    const TableDef def = db->tableDef(QStringLiteral("lokomotiven"));
    QCOMPARE(def.name, QStringLiteral("Lokomotiven"));
    // ID, declared INTEGER PRIMARY KEY AUTOINCREMENT, is reported as Long.
    QCOMPARE(def.fields[0].type, JetType::Long);
    QCOMPARE(def.fields[0].attributes, 17);
    QCOMPARE(def.fields[1].attributes, 1);
    QCOMPARE(def.fields[2].type, JetType::Text);
    QCOMPARE(def.fields[2].size, 25);
    QCOMPARE(def.fields[2].attributes, 2);
    QCOMPARE(def.fields[3].type, JetType::Currency);
    // DATETIME is reported as Date and YESNO as Boolean.
    QCOMPARE(def.fields[4].type, JetType::Date);
    QCOMPARE(def.fields[5].type, JetType::Boolean);
    // Record-set fields add the writable flag, as the data-file import expects (33 and 34).
    auto rs = db->openRecordset(QStringLiteral("Lokomotiven"));
    // The key field's attribute stays 17 in the record set, while the two fields after it change,
    // as the existing comment says.
    QCOMPARE(rs->fieldDef(0).attributes, 17);
    QCOMPARE(rs->fieldDef(1).attributes, 33);
    QCOMPARE(rs->fieldDef(2).attributes, 34);
    // Created and appended fields come back the same way; an added field goes to the end.
    db->appendField(QStringLiteral("Lokomotiven"), makeField(QStringLiteral("Anmerkung"), JetType::Memo));
    // The six fixture fields plus the appended one make 7, with the new Memo field at index 6.
    const TableDef grown = db->tableDef(QStringLiteral("Lokomotiven"));
    QCOMPARE(grown.fields.size(), 7);
    QCOMPARE(grown.fields[6].type, JetType::Memo);
    // A field name that differs from an existing one only in case is refused.
    QVERIFY_THROWS_EXCEPTION(AppError, db->appendField(QStringLiteral("Lokomotiven"), makeField(QStringLiteral("anmerkung"), JetType::Memo)));
    // An unknown table throws AppError rather than returning an empty definition.
    QVERIFY_THROWS_EXCEPTION(AppError, db->tableDef(QStringLiteral("Gibtsnicht")));
}

namespace {

// Locomotives whose names differ only in case, umlauts, ligatures and blanks, hold digits, are empty or
// Null, with many equal keys in every column, so an order that breaks ties differently shows.
std::shared_ptr<Database> makeSortFixture(const QTemporaryDir &dir, bool nameIndex)
{
    // Keeps the fixture's schema but removes its three rows.
    auto db = makeFixture(dir);
    db->execute(QStringLiteral("DELETE FROM Lokomotiven"));
    // With the name index present, a reorder by name may be refused; the test below allows that
    // case.
    if (nameIndex)
        db->createIndex(QStringLiteral("Lokomotiven"), QStringLiteral("Bezeichnung"), {QStringLiteral("Bezeichnung")});
    const QStringList names{
        QStringLiteral("Köf"), QStringLiteral("KÖF"), QStringLiteral("köf"), QStringLiteral("Kof"), QStringLiteral("Koef"),
        QStringLiteral("Kéf"), QStringLiteral("Straße"), QStringLiteral("STRASSE"), QStringLiteral("strasse"),
        QStringLiteral("Äpfel"), QStringLiteral("apfel"), QStringLiteral("Zug"), QStringLiteral(" Zug"),
        QStringLiteral("Zug "), QString(), QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("10"),
        QStringLiteral("9"), QStringLiteral("010"), QStringLiteral("Œuvre"), QStringLiteral("oe"), QStringLiteral("Øre"),
        QStringLiteral("ore"), QStringLiteral("a-b"), QStringLiteral("a b"), QStringLiteral("ab"), QStringLiteral("Ab")};
    // A fixed seed gives the same 3000 rows on every run, so failures can be repeated.
    QRandomGenerator random(34);
    // One transaction around all inserts; it is committed after the loop.
    Transaction transaction(*db);
    for (int i = 0; i < 3000; ++i) {
        // pick ranges over 0 to names.size(), and the extra value names.size() stands for a Null
        // name.
        const int pick = random.bounded(names.size() + 1);
        const QVariant name = pick == names.size() ? QVariant() // Null
                              : random.bounded(4) == 0 ? QVariant(names[pick] + QString::number(random.bounded(12)))
                                                       : QVariant(names[pick]);
        // One lfdNr in eight is Null, the rest lie from 0 to 59; with 3000 rows many share a
        // value.
        const QVariant number = random.bounded(8) == 0 ? QVariant() : QVariant(random.bounded(60));
        // One price in five is Null; the rest are quarters from 0 to 99.75.
        const QVariant price = random.bounded(5) == 0 ? QVariant() : QVariant(random.bounded(400) / 4.0);
        // One date in three is Null; the rest fall on the first of a month from 1990 to 1993.
        const QVariant bought = random.bounded(3) == 0 ? QVariant() : QVariant(QDate(1990 + random.bounded(4), 1 + random.bounded(12), 1));
        db->execute(QStringLiteral("INSERT INTO Lokomotiven (lfdNr, Bezeichnung, Preis, Kaufdatum, DelMark) VALUES (?, ?, ?, ?, ?)"),
                    {number, name, price, bought, random.bounded(3) == 0 ? -1 : 0});
    }
    transaction.commit();
    return db;
}

} // namespace

void TestRecordset::reorderedRowsMatchAFreshSort_data()
{
    QTest::addColumn<bool>("nameIndex");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QString>("order");
    // Each filter comes with its parameters; the LIKE pattern uses * as its wildcard.
    const QList<std::pair<QString, QVariantList>> filters{
        {QString(), {}},
        {QStringLiteral(" WHERE DelMark = True"), {}},
        {QStringLiteral(" WHERE Bezeichnung LIKE ?"), {QStringLiteral("k*")}},
        {QStringLiteral(" WHERE lfdNr > ?"), {20}}};
    // The sort keys include each column type, an expression, a descending order and a key of two
    // columns.
    const QStringList orders{QStringLiteral("Bezeichnung"), QStringLiteral("lfdNr"), QStringLiteral("Preis"),
                             QStringLiteral("Kaufdatum"), QStringLiteral("DelMark"), QStringLiteral("Trim(Bezeichnung)"),
                             QStringLiteral("Bezeichnung DESC"), QStringLiteral("DelMark, Bezeichnung")};
    // Two index settings times four filters times eight orders give 64 rows.
    for (bool index : {false, true})
        for (const auto &[filter, params] : filters)
            for (const QString &order : orders)
                QTest::addRow("%s%s by %s", index ? "indexed," : "", qPrintable(filter), qPrintable(order))
                    << index << filter << params << order;
}

// A sorted list, opened or sorted again by a heading, holds exactly the rows in exactly the order the
// engine gives when it sorts the whole rows, equal keys included, with every value where it was. A
// heading sort keeps the rows it holds; on the tables of the collection (no index on a sortable
// column) it always does.
void TestRecordset::reorderedRowsMatchAFreshSort()
{
    QFETCH(bool, nameIndex);
    QFETCH(QString, filter);
    QFETCH(QVariantList, params);
    QFETCH(QString, order);
    QTemporaryDir dir;
    auto db = makeSortFixture(dir, nameIndex);
    const QString base = QStringLiteral("SELECT * FROM Lokomotiven") + filter;
    // Without a filter the held set is sorted by lfdNr; with a filter it keeps the order the
    // engine gives, so each case starts from some order other than the target.
    auto held = db->openRecordset(filter.isEmpty() ? base + QStringLiteral(" ORDER BY lfdNr") : base, params);
    const QString sorted = base + QStringLiteral(" ORDER BY ") + order;
    // The engine's sort of the whole rows, as every sorted list was read before (a LIMIT keeps the
    // layer from sorting the rowids alone).
    auto fresh = db->openRecordset(sorted + QStringLiteral(" LIMIT -1"), params);
    // Over 100 rows make a tie order that differs from the fresh sort likely to show.
    QVERIFY(fresh->recordCount() > 100);
    // The plain sorted query must give the same rows as the LIMIT form, so opening with ORDER BY
    // already reads the engine's sort of the whole rows.
    QCOMPARE(recordsetRows(*db->openRecordset(sorted, params)), recordsetRows(*fresh));

    QSignalSpy reset(held.get(), &Recordset::rowsReset);
    const QList<QVariantList> before = recordsetRows(*held);
    // A refused reorder is allowed only with the name index, and then the held rows and the
    // absence of a rowsReset signal are checked.
    if (!reorderRows(*db, *held, sorted, params)) {
        // Only where the rowids alone would walk the index of a sorted column rather than the table:
        // the rows are then read whole, and the held ones stay as they were.
        QVERIFY(nameIndex);
        QCOMPARE(recordsetRows(*held), before);
        QCOMPARE(reset.size(), 0);
        return;
    }
    // An accepted reorder sends one rowsReset, holds exactly the fresh rows in their order, sets
    // the cursor to the first row and takes the new SQL as its source.
    QCOMPARE(reset.size(), 1);
    QCOMPARE(recordsetRows(*held), recordsetRows(*fresh));
    QCOMPARE(held->absolutePosition(), 0);
    QCOMPARE(held->source(), sorted);
    // The bookmark of the last reordered row must lead back to the row whose ID is the last in the
    // fresh sort.
    held->moveLast();
    const Recordset::Bookmark last = held->bookmark();
    held->moveFirst();
    held->setBookmark(last);
    QCOMPARE(held->value(QStringLiteral("ID")), fresh->valueAt(fresh->recordCount() - 1, fresh->fieldIndex(QStringLiteral("ID"))));
    // The rows still write where they belong.
    held->edit();
    // Editing the row reached by the bookmark must write to the table row with the same ID, so
    // positions and row identities still match after the reorder.
    held->setValue(QStringLiteral("Bezeichnung"), QStringLiteral("geändert"));
    held->update();
    QCOMPARE(db->scalar(QStringLiteral("SELECT Bezeichnung FROM Lokomotiven WHERE ID = ?"), {held->value(QStringLiteral("ID"))}).toString(),
             QStringLiteral("geändert"));
}

// Whatever may make the held rows differ from what the file holds now reads them anew.
void TestRecordset::reorderRefusedWhenTheRowsMayDiffer()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    const QString all = QStringLiteral("SELECT * FROM Lokomotiven ORDER BY lfdNr");
    const QString byName = QStringLiteral("SELECT * FROM Lokomotiven ORDER BY Bezeichnung");
    // Opens a new set sorted by lfdNr, runs the given action, then tries the reorder; it counts as
    // refused only if reorderRows returns false and the rows are unchanged.
    const auto refused = [&](const std::function<void(Recordset &)> &meanwhile, const QString &sql,
                             const QVariantList &params = {}) {
        auto rs = db->openRecordset(all);
        meanwhile(*rs);
        const QList<QVariantList> before = recordsetRows(*rs);
        const bool reordered = reorderRows(*db, *rs, sql, params);
        return !reordered && recordsetRows(*rs) == before;
    };
    const auto nothing = [](Recordset &) {};
    // With nothing done in between, the reorder is accepted, which shows the refusals below come
    // from each action.
    QVERIFY(!refused(nothing, byName)); // the case that is taken

    // A change by another statement on the same database after the set was read.
    QVERIFY(refused([&](Recordset &) { db->execute(QStringLiteral("UPDATE Lokomotiven SET Bezeichnung = 'A' WHERE lfdNr = 3")); }, byName));
    // A row inserted by another statement.
    QVERIFY(refused([&](Recordset &) { db->execute(QStringLiteral("INSERT INTO Lokomotiven (lfdNr) VALUES (4)")); }, byName));
    // An edit written through the set itself also changes what the file holds.
    QVERIFY(refused([&](Recordset &rs) {
        rs.edit();
        rs.setValue(QStringLiteral("Preis"), 1);
        rs.update();
    }, byName));
    // A write from a second connection to the same file is refused as well; no fixture row has
    // lfdNr 4, so this delete removes no row.
    QVERIFY(refused([&](Recordset &) {
        auto other = Database::open(db->path());
        other->execute(QStringLiteral("DELETE FROM Lokomotiven WHERE lfdNr = 4"));
    }, byName));
    // A change to the table's fields.
    QVERIFY(refused([&](Recordset &) { db->appendField(QStringLiteral("Lokomotiven"), makeField(QStringLiteral("Neu"), JetType::Long)); }, byName));
    {
        // Rows read inside a transaction may be taken back by its rollback.
        auto inside = std::make_unique<Transaction>(*db);
        db->execute(QStringLiteral("UPDATE Lokomotiven SET Bezeichnung = 'A' WHERE lfdNr = 3"));
        auto rs = db->openRecordset(all);
        inside.reset();
        QVERIFY(!reorderRows(*db, *rs, byName));
    }
    // While a clone of the set exists, the reorder is refused; the clone is released right after.
    std::shared_ptr<Recordset> clone;
    QVERIFY(refused([&](Recordset &rs) { clone = rs.clone(); }, byName));
    clone.reset();
    // A pending edit on the set.
    QVERIFY(refused([](Recordset &rs) { rs.edit(); }, byName));
    // The rest change the statement, not the data: another WHERE, an extra parameter, other
    // columns, an order by column number, a LIMIT and another table.
    QVERIFY(refused(nothing, QStringLiteral("SELECT * FROM Lokomotiven WHERE lfdNr > 1 ORDER BY Bezeichnung")));
    QVERIFY(refused(nothing, QStringLiteral("SELECT * FROM Lokomotiven ORDER BY Bezeichnung"), {1}));
    QVERIFY(refused(nothing, QStringLiteral("SELECT ID, Bezeichnung FROM Lokomotiven ORDER BY Bezeichnung")));
    QVERIFY(refused(nothing, QStringLiteral("SELECT * FROM Lokomotiven ORDER BY 3")));
    QVERIFY(refused(nothing, QStringLiteral("SELECT * FROM Lokomotiven ORDER BY Bezeichnung LIMIT 2")));
    QVERIFY(refused(nothing, QStringLiteral("SELECT * FROM Decoder ORDER BY CV")));
}

// QTEST_MAIN supplies main(); the moc include is needed because TestRecordset, with Q_OBJECT, is
// declared in this .cpp file.
QTEST_MAIN(TestRecordset)
#include "tst_recordset.moc"
