// Record sets that read a row's values when it is first used, against sets that read every row when
// they open: on a generated collection, the same steps on both give the same rows, the same current
// record and the same file.

#include "platform/binding.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/record_order.h"
#include "support/collection_generator.h"
#include "support/database_rows.h"
#include "support/window_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Everything a caller sees of a set: its rows, every value, and where it stands.
struct SetState
{
    // stateOf always overwrites count, position, bof and eof, so the defaults only show in a
    // SetState that stateOf never filled.
    int count = 0;
    int position = -1;
    bool bof = false;
    bool eof = false;
    // Stays empty when the set has neither a current record nor an edit in progress, so a set
    // standing at bof or eof compares as an empty list.
    QVariantList current;
    // Filled only when stateOf is asked for every row; during the steps it stays empty, so the
    // comparison covers position and the current record without reading rows the on-demand set has
    // not used.
    QList<QVariantList> rows;

    // The defaulted comparison checks every member, so QCOMPARE fails on any difference, down to
    // one value in one row.
    bool operator==(const SetState &) const = default;
};

// Reads a set the way a caller would; with everyRow false only the current record's values are
// read.
SetState stateOf(Recordset &rs, bool everyRow)
{
    SetState s;
    s.count = rs.recordCount();
    s.position = rs.absolutePosition();
    s.bof = rs.bof();
    s.eof = rs.eof();
    // Values are also taken while an edit is open, so a pending edit that was never updated, as in
    // "edit left open", is compared too.
    if (rs.hasCurrent() || rs.editMode() != Recordset::EditNone)
        for (int c = 0; c < rs.fieldCount(); ++c)
            s.current << rs.value(c);
    if (everyRow)
        for (int r = 0; r < s.count; ++r) {
            QVariantList row;
            for (int c = 0; c < rs.fieldCount(); ++c)
                row << rs.valueAt(r, c);
            s.rows << row;
        }
    return s;
}

// Returns a copy made with qstrdup, which QTest frees after printing a failed comparison; the
// current values are joined with "|" and cut at 200 characters, and the rows are not printed at
// all.
char *describe(const SetState &s)
{
    QStringList current;
    for (const QVariant &v : s.current)
        current << v.toString();
    return qstrdup(qPrintable(u"%1 rows, at %2 (bof %3, eof %4): %5"_s.arg(s.count)
                                  .arg(s.position)
                                  .arg(s.bof)
                                  .arg(s.eof)
                                  .arg(current.join(u"|"_s).left(200))));
}

// One step on a set: `db` is the connection the set was opened on, `other` a second connection to the
// same file (another window or process).
using Step = std::function<void(Database &db, Database &other, Recordset &rs, std::shared_ptr<Recordset> &clone)>;

// source is a statement or a bare table name ("whole table by name"), params fill its "?"
// placeholders in order, and steps run one after another on both sets.
struct Case
{
    QString source;
    QVariantList params;
    QList<Step> steps;
};

int field(Recordset &rs, const QString &name) { return rs.fieldIndex(name); }

} // namespace

namespace QTest {
// Lets QCOMPARE print two SetStates that differ.
template <>
char *toString(const SetState &s)
{
    return describe(s);
}
} // namespace QTest

// Needed so a Case can be a column of the data rows and be fetched with QFETCH.
Q_DECLARE_METATYPE(Case)

class TestRecordsetOnDemand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sameAsReadAtOpening_data();
    void sameAsReadAtOpening();
    void rowDeletedElsewhereBeforeItsUse();
    void bindingOnDemand();

private:
    // Holds m_collection for the life of the test object, so every test function can copy from it.
    QTemporaryDir m_dir;
    QString m_collection; // the generated file every case starts from
};

void TestRecordsetOnDemand::initTestCase()
{
    // The fixture's database is only a source: the altered file is copied out, and each test works
    // on copies of that copy.
    WindowFixture fixture;
    // Equal keys for the sorts: the makers repeat every 30 records, and some running numbers twice.
    generateCollection(fixture.db(), {1500, 0, 0});
    // Lowers a running number onto the one before it, e.g. 97 becomes 96 and 194 becomes 193.
    fixture.db().execute(u"UPDATE Lokomotiven SET lfdNr = lfdNr - 1 WHERE lfdNr % 97 = 0"_s);
    // Every 89th record gets a null name and price, so the sorts and reads also meet NULLs.
    fixture.db().execute(u"UPDATE Lokomotiven SET Bezeichnung = NULL, Preis = NULL WHERE lfdNr % 89 = 0"_s);
    m_collection = m_dir.filePath(u"Sammlung.mdb"_s);
    QVERIFY(QFile::copy(fixture.db().path(), m_collection));
}

void TestRecordsetOnDemand::sameAsReadAtOpening_data()
{
    QTest::addColumn<Case>("steps");
    const QString all = u"SELECT * FROM Lokomotiven ORDER BY LfdNr"_s;
    // Wraps a step that needs only the set, ignoring both connections and the clone slot.
    const auto go = [](std::function<void(Recordset &)> f) -> Step {
        return [f](Database &, Database &, Recordset &rs, std::shared_ptr<Recordset> &) { f(rs); };
    };
    // Crosses the whole set: to the end, back one, 700 back, to the start, one on, then to 1234.
    // On small sets some moves go past the ends, and both sides must then report the same error or
    // the same bof/eof.
    const Step walk = go([](Recordset &rs) {
        rs.moveLast();
        rs.movePrevious();
        rs.move(-700);
        rs.moveFirst();
        rs.moveNext();
        rs.setAbsolutePosition(1234);
    });
    const Step edit = go([](Recordset &rs) {
        rs.setAbsolutePosition(40);
        rs.edit();
        rs.setValue(u"Bezeichnung"_s, u"Glaskasten ÄÖÜ"_s);
        // The price is given as text with a decimal comma; both sides must store it, or refuse it,
        // alike.
        rs.setValue(u"Preis"_s, u"12,50"_s);
        rs.update();
        // Writes row 900 by index without moving to it, so it may be a row the on-demand set has
        // never read.
        rs.setValueAt(900, field(rs, u"Epoche"_s), u"IV"_s);
        rs.moveNext();
        rs.movePrevious();
    });
    const Step add = go([](Recordset &rs) {
        // On the small sets position 10 may not exist, so the addition then starts from wherever
        // the set stands.
        if (rs.recordCount() > 10)
            rs.setAbsolutePosition(10);
        rs.addNew();
        // In the "add" case this step runs twice, so the second addition repeats the running
        // number 99999.
        rs.setValue(u"lfdNr"_s, 99999);
        rs.setValue(u"Bezeichnung"_s, u"neu"_s);
        rs.update();
        rs.moveLast();
    });
    const Step remove = go([](Recordset &rs) {
        // Deletes at 20, then the record after it, then the last; each move after a delete shows
        // where the set goes from a deleted record.
        rs.setAbsolutePosition(20);
        rs.deleteCurrent();
        rs.moveNext();
        rs.deleteCurrent();
        rs.moveLast();
        rs.deleteCurrent();
        rs.movePrevious();
    });
    const Step bookmarks = go([](Recordset &rs) {
        rs.setAbsolutePosition(333);
        const Recordset::Bookmark mark = rs.bookmark();
        rs.moveFirst();
        rs.setBookmark(mark);
    });
    const Step writtenElsewhereThenRequeried = [](Database &, Database &other, Recordset &rs,
                                                  std::shared_ptr<Recordset> &) {
        // Written through the second connection, so the set stays stale until requery. The update
        // runs first, so the delete sees the new numbers: 21 becomes 5021 and survives, while 14
        // is not a multiple of 3, stays 14 and is deleted.
        other.execute(u"UPDATE Lokomotiven SET Bezeichnung = 'anders', lfdNr = lfdNr + 5000 WHERE lfdNr % 3 = 0"_s);
        other.execute(u"DELETE FROM Lokomotiven WHERE lfdNr % 7 = 0"_s);
        rs.requery();
        rs.move(50);
    };
    const Step rereadAfterAnotherWindow = [](Database &db, Database &, Recordset &rs, std::shared_ptr<Recordset> &) {
        rs.setAbsolutePosition(5);
        rs.value(0); // seen before the change
        // Written through the set's own connection and only to the current record's ID, so the
        // values already read lag the file until rereadCurrent.
        db.execute(u"UPDATE Lokomotiven SET Anmerkung = 'von anderswo' WHERE ID = ?"_s, {rs.value(u"ID"_s)});
        rs.rereadCurrent();
    };
    const Step cloneEdits = [](Database &, Database &, Recordset &rs, std::shared_ptr<Recordset> &clone) {
        // The clone is kept in the Side so it outlives the step and is compared, every row, at the
        // end.
        clone = rs.clone();
        clone->setAbsolutePosition(77);
        clone->edit();
        clone->setValue(u"Baureihe"_s, u"BR 999"_s);
        clone->update();
        clone->moveNext();
        // Deletes the record after the edited one in the clone; rs then stands on 77, so its state
        // shows whether the clone's edit and delete reach it.
        clone->deleteCurrent();
        rs.setAbsolutePosition(77);
    };
    const Step sortedAgain = [](Database &db, Database &, Recordset &rs, std::shared_ptr<Recordset> &) {
        reorderRows(db, rs, u"SELECT * FROM Lokomotiven ORDER BY Hersteller_Lok DESC"_s);
        rs.move(3);
    };
    const Step editOpen = go([](Recordset &rs) {
        rs.moveLast();
        rs.edit();
        // Not followed by update, so stateOf reads the pending values through its editMode check.
        rs.setValue(u"Loknummer"_s, u"103 113-7"_s);
    });
    const Step deleteEverything = go([](Recordset &rs) {
        rs.moveFirst();
        // eof is checked before each delete, so the loop also ends on a set that opens empty.
        while (!rs.eof()) {
            rs.deleteCurrent();
            rs.moveNext();
        }
    });

    QTest::newRow("navigation") << Case{all, {}, {walk, bookmarks}};
    QTest::newRow("edit") << Case{all, {}, {walk, edit, walk}};
    QTest::newRow("add") << Case{all, {}, {add, walk, add}};
    QTest::newRow("delete") << Case{all, {}, {remove, walk, remove}};
    QTest::newRow("filter") << Case{u"SELECT * FROM Lokomotiven WHERE Hersteller_Lok = ? ORDER BY Bezeichnung"_s,
                                    {u"Märklin"_s}, {go([](Recordset &rs) { rs.moveLast(); }), edit, add, remove}};
    QTest::newRow("filter without order") << Case{u"SELECT * FROM Lokomotiven WHERE DelMark = False"_s, {}, {walk, edit}};
    QTest::newRow("equal keys") << Case{u"SELECT * FROM Lokomotiven ORDER BY Hersteller_Lok, Epoche DESC"_s, {}, {walk, edit}};
    QTest::newRow("whole table by name") << Case{u"Lokomotiven"_s, {}, {walk, add, remove}};
    QTest::newRow("requery") << Case{all, {}, {walk, edit, writtenElsewhereThenRequeried, add}};
    QTest::newRow("reread") << Case{all, {}, {rereadAfterAnotherWindow, walk}};
    QTest::newRow("clone") << Case{all, {}, {cloneEdits, walk}};
    QTest::newRow("sorted by a heading") << Case{all, {}, {walk, sortedAgain, edit}};
    QTest::newRow("edit left open") << Case{all, {}, {editOpen}};
    QTest::newRow("everything deleted") << Case{u"SELECT * FROM Lokomotiven WHERE lfdNr < 40 ORDER BY lfdNr DESC"_s, {},
                                                {deleteEverything, add}};
    // No running number is negative, so the set opens empty and add runs on it before walk.
    QTest::newRow("no match") << Case{u"SELECT * FROM Lokomotiven WHERE lfdNr < 0"_s, {}, {add, walk}};
    // Statements that are not whole rows of one table read at opening, as always.
    QTest::newRow("select list") << Case{u"SELECT ID, Bezeichnung, Preis FROM Lokomotiven ORDER BY Preis"_s, {}, {walk, edit}};
    // A grouped count, compared only after one move.
    QTest::newRow("read-only") << Case{u"SELECT Hersteller_Lok, COUNT(*) AS n FROM Lokomotiven GROUP BY Hersteller_Lok"_s, {},
                                       {go([](Recordset &rs) { rs.moveLast(); })}};
}

void TestRecordsetOnDemand::sameAsReadAtOpening()
{
    QFETCH(Case, steps);
    QTemporaryDir dir;
    struct Side
    {
        std::shared_ptr<Database> db, other;
        std::shared_ptr<Recordset> rs, clone;
    };
    // sides[0] reads at opening and sides[1] on demand; each works on its own copy of the file, so
    // the writes of one side never reach the other.
    Side sides[2];
    for (int k = 0; k < 2; ++k) {
        const QString path = dir.filePath(u"Trassenhof%1.mdb"_s.arg(k));
        QVERIFY(QFile::copy(m_collection, path));
        sides[k].db = Database::open(path);
        // A second connection to the same copy, for steps that write as another window would.
        sides[k].other = Database::open(path);
        sides[k].rs = sides[k].db->openRecordset(steps.source, steps.params,
                                                 k == 0 ? RowValues::AtOpening : RowValues::OnDemand);
    }
    // Compared before the first step, so a difference at opening shows up on its own.
    QCOMPARE(stateOf(*sides[1].rs, false), stateOf(*sides[0].rs, false));
    for (int s = 0; s < steps.steps.size(); ++s) {
        QString failures[2];
        for (Side &side : sides) {
            // An AppError is kept as its text rather than failing the test, and the other side
            // still runs the step; both may fail, but with the same description.
            try {
                steps.steps[s](*side.db, *side.other, *side.rs, side.clone);
            } catch (const AppError &e) {
                // &side - sides is the side's index, 0 or 1.
                failures[&side - sides] = e.description();
            }
        }
        QCOMPARE(failures[1], failures[0]);
        QCOMPARE(stateOf(*sides[1].rs, false), stateOf(*sides[0].rs, false));
    }
    // Every row, read at the end: what was used and what never was.
    QCOMPARE(stateOf(*sides[1].rs, true), stateOf(*sides[0].rs, true));
    // Only steps that made a clone leave one; sides[0] decides whether clones are compared.
    if (sides[0].clone)
        QCOMPARE(stateOf(*sides[1].clone, true), stateOf(*sides[0].clone, true));
    // The files, not only the sets, must end alike, so whatever either side wrote shows in the
    // tables.
    QVERIFY(rowDifferences(databaseRows(*sides[0].db), databaseRows(*sides[1].db)).isEmpty());
}

// A row that another connection deleted before the set used it (another window deleting a record a
// detail window holds) has nothing left to read: it keeps its place and its counter, also once its
// other fields were read, its other fields are empty, and an edit of it writes nothing.
void TestRecordsetOnDemand::rowDeletedElsewhereBeforeItsUse()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Trassenhof.mdb"_s);
    QVERIFY(QFile::copy(m_collection, path));
    auto db = Database::open(path);
    auto rs = db->openRecordset(u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s, {}, RowValues::OnDemand);
    const int count = rs->recordCount();
    const int id = field(*rs, u"ID"_s);
    // The key of row 100 is read before the delete, so the set knows this row's ID but none of its
    // other fields yet.
    const QVariant key = rs->valueAt(100, id);
    // A separate connection, opened for this statement only, deletes that row.
    Database::open(path)->execute(u"DELETE FROM Lokomotiven WHERE ID = ?"_s, {key});
    QCOMPARE(rs->valueAt(100, id), key);
    rs->setAbsolutePosition(100);
    QCOMPARE(rs->value(u"ID"_s), key);
    // The deleted row's other fields read as null rather than raising an error.
    QVERIFY(rs->value(u"Bezeichnung"_s).isNull());
    // Its key outlasts the reading of its other fields, in this set and in a clone over the same rows,
    // so that a window holding the set still finds the record by its key.
    QCOMPARE(rs->value(u"ID"_s), key);
    QCOMPARE(rs->valueAt(100, id), key);
    QCOMPARE(rs->clone()->valueAt(100, id), key);
    QCOMPARE(rs->recordCount(), count);
    // A snapshot of the tables, against which the edit below must change nothing.
    const DatabaseRows before = databaseRows(*db);
    rs->edit();
    rs->setValue(u"Bezeichnung"_s, u"weg"_s);
    rs->update();
    QVERIFY(rowDifferences(before, databaseRows(*db)).isEmpty());
    // Only requery drops the row, so the count falls by one.
    rs->requery();
    QCOMPARE(rs->recordCount(), count - 1);
}

// A binding that reads on demand: its navigator, typing and new records as with one that reads at opening.
void TestRecordsetOnDemand::bindingOnDemand()
{
    QTemporaryDir dir;
    QString shown[2];
    DatabaseRows stored[2];
    // Pass 0 reads at opening and pass 1 on demand; both run the same script, and shown[k] records
    // what the two fields show after each step.
    for (int k = 0; k < 2; ++k) {
        const QString path = dir.filePath(u"Trassenhof%1.mdb"_s.arg(k));
        QVERIFY(QFile::copy(m_collection, path));
        auto db = Database::open(path);
        QWidget window;
        auto *name = new QLineEdit(&window);
        auto *number = new QLineEdit(&window);
        DataBinding binding;
        binding.setDatabase(db);
        binding.setRowValues(k == 0 ? RowValues::AtOpening : RowValues::OnDemand);
        binding.bind(name, u"Bezeichnung"_s);
        binding.bind(number, u"lfdNr"_s);
        QWidget *navigator = binding.createNavigator(&window, u"Data"_s);
        window.show();
        const QList<QToolButton *> buttons = navigator->findChildren<QToolButton *>();
        // Each button is clicked in the order findChildren returns them, with a note after each
        // click.
        QCOMPARE(buttons.size(), 4);
        binding.setRecordSource(u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s);
        binding.refresh();
        // Appends "number:name " for the record now shown, e.g. "12:Dampflok ".
        const auto note = [&] { shown[k] += number->text() + u':' + name->text() + u' '; };
        note();
        for (QToolButton *button : buttons) {
            button->click();
            note();
        }
        binding.moveFirst();
        binding.moveNext();
        // Text typed into the second record and then left by moving on; the stored rows compared
        // at the end show whether both passes kept it alike.
        typeText(name, u"getippt"_s);
        binding.moveNext();
        note();
        binding.movePrevious();
        note();
        binding.addNew();
        typeText(number, u"4711"_s);
        binding.moveLast();
        note();
        // Changes the source while the binding is open, with "Roco" filling the "?".
        binding.setRecordSource(u"SELECT * FROM Lokomotiven WHERE Hersteller_Lok = ? ORDER BY lfdNr DESC"_s, {u"Roco"_s});
        binding.refresh();
        note();
        binding.moveLast();
        note();
        // Taken inside the loop, while this pass's db is still open.
        stored[k] = databaseRows(*db);
    }
    QCOMPARE(shown[1], shown[0]);
    // Besides what was shown, the files both passes wrote must hold the same rows.
    QVERIFY(rowDifferences(stored[0], stored[1]).isEmpty());
}

QTEST_MAIN(TestRecordsetOnDemand)
#include "tst_recordset_on_demand.moc"
