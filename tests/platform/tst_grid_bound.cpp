// The grid in bound mode over a data binding and its record set: model consistency, the current
// record following the grid, row styles that read without moving, marking redraws, the add-new line,
// the column layout read from and written back to the layout table, and painting without queries.

#include "platform/binding.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/grid_binding.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Creates a database file in the temporary directory with a Lokomotiven table and an empty
// Feldnamen layout table. Locomotive i gets lfdNr locos + 1 - i, the name "BR i" and the price 100
// i + 0.5. So, ordered by lfdNr, six locomotives start with BR 6 at 600.5, then BR 5.
std::shared_ptr<Database> makeFixture(const QTemporaryDir &dir, int locos = 6)
{
    auto db = Database::createNew(dir.filePath(u"Trassenhof.mdb"_s));
    db->execute(u"CREATE TABLE Lokomotiven (ID INTEGER PRIMARY KEY AUTOINCREMENT, lfdNr LONG, "
                "Baureihe TEXT(25) COLLATE JETTEXT, Preis CURRENCY, DelMark YESNO);"
                "CREATE TABLE Feldnamen (Name TEXT(50) COLLATE JETTEXT, Titel TEXT(50) COLLATE JETTEXT, "
                "Breite SINGLE, X TEXT(5) COLLATE JETTEXT);"_s);
    for (int i = 1; i <= locos; ++i)
        db->execute(u"INSERT INTO Lokomotiven (lfdNr, Baureihe, Preis, DelMark) VALUES (?, ?, ?, 0)"_s,
                    {locos + 1 - i, u"BR %1"_s.arg(i), 100.0 * i + 0.5});
    return db;
}

// Five columns captioned with their field names, each 1200 twips wide. Column 2 is Baureihe and
// column 3 is Preis.
QVector<GridColumn> overviewColumns()
{
    QVector<GridColumn> columns;
    for (const QString &f : {u"ID"_s, u"lfdNr"_s, u"Baureihe"_s, u"Preis"_s, u"DelMark"_s})
        columns.append(makeGridColumn(f, f, 1200));
    return columns;
}

// A database of `locos` locomotives, a binding on `source` and a grid bound to it with the
// overview's columns.
struct BoundGrid
{
    // The binding is filled before the grid is attached, so the grid starts on an open record set.
    explicit BoundGrid(int locos = 6, const QString &source = u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s)
        : db(makeFixture(dir, locos))
    {
        binding.setDatabase(db);
        binding.setRecordSource(source);
        binding.refresh();
        grid.setColumns(overviewColumns());
        grid.setBinding(&binding);
    }

    // Members are built in declaration order, so dir exists before makeFixture writes into it.
    // grid is destroyed first and so never outlives the binding it is attached to.
    QTemporaryDir dir;
    std::shared_ptr<Database> db;
    DataBinding binding;
    Grid grid;
};

// Sizes the grid and waits until it is exposed, so rows have geometry before painting or clicks.
void showGrid(Grid &grid)
{
    grid.resize(700, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
}

} // namespace

class TestGridBound : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void modelTesterBoundMode();
    void currentRecordFollowsGrid();
    void pendingEditWrittenBeforeMove();
    void refusedWriteBackKeepsRow();
    void markedRowRedrawsWithoutMoving();
    void addNewLineStoresRow();
    void openCellEditStoredBeforeRowsAreReplaced_data();
    void openCellEditStoredBeforeRowsAreReplaced();
    void layoutTableOpenAndClose();
    void paintingRunsNoQuery();
};

void TestGridBound::initTestCase()
{
    // German separators: the Standard format shows 600.5 as 600,50, and "1.234,50" parses to
    // 1234.5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestGridBound::modelTesterBoundMode()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    DataBinding binding;
    binding.setDatabase(db);
    binding.setRecordSource(u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s);
    binding.refresh();
    Grid grid;
    // Attached before the columns and the binding, so the tester checks the reset the binding
    // causes and every later row change.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.setColumns(overviewColumns());
    grid.setBinding(&binding);
    QCOMPARE(grid.rowCount(), 6);
    QCOMPARE(grid.displayText(0, 2), u"BR 6"_s);

    // Rows added, changed, removed and a new record source.
    auto rs = binding.recordset();
    // A record added through the record set appears at the end as row 6, without being sorted by
    // lfdNr.
    rs->addNew();
    rs->setValue(u"Baureihe"_s, u"E 94"_s);
    rs->update();
    QCOMPARE(grid.rowCount(), 7);
    QCOMPARE(grid.displayText(6, 2), u"E 94"_s);
    // Changing row 1 directly in the record set updates the grid cell in place.
    rs->setValueAt(1, rs->fieldIndex(u"Baureihe"_s), u"V 100"_s);
    QCOMPARE(grid.displayText(1, 2), u"V 100"_s);
    // Position 2 holds BR 4, which is deleted, leaving six rows.
    rs->setAbsolutePosition(2);
    rs->deleteCurrent();
    QCOMPARE(grid.rowCount(), 6);
    // Of the remaining rows only BR 3 (300.5), the renamed V 100 (500.5) and BR 6 (600.5) cost
    // more than 300; E 94 has no price. Sorted by Baureihe they read BR 3, BR 6, V 100.
    binding.setRecordSource(u"SELECT * FROM Lokomotiven WHERE Preis > 300 ORDER BY Baureihe"_s);
    binding.refresh();
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.displayText(0, 2), u"BR 3"_s);
    QCOMPARE(grid.displayText(2, 2), u"V 100"_s);
    // The add-new line adds one model row in bound mode too.
    grid.setAllowAddNew(true);
    QCOMPARE(grid.model()->rowCount(), 4);
}

void TestGridBound::currentRecordFollowsGrid()
{
    BoundGrid f;
    QCOMPARE(f.grid.currentRow(), 0); // the record set's first record
    // The binding emits reposition once for each move the grid makes.
    QSignalSpy repositions(&f.binding, &DataBinding::reposition);
    f.grid.setCurrentRow(3);
    QCOMPARE(f.binding.recordset()->absolutePosition(), 3);
    QCOMPARE(repositions.size(), 1);
    f.binding.moveNext(); // the navigator moves: the grid follows
    QCOMPARE(f.grid.currentRow(), 4);
    // In bound mode the grid's key is the record set's bookmark.
    QCOMPARE(f.grid.currentKey(), f.binding.recordset()->bookmark());
    const qint64 key = f.binding.recordset()->bookmarkAt(1);
    // The bookmark of row 1 moves the record set to BR 5.
    QVERIFY(f.grid.setCurrentKey(key));
    QCOMPARE(f.binding.recordset()->value(u"Baureihe"_s).toString(), u"BR 5"_s);
    f.binding.refresh(); // a new record set: shown from its first record
    QCOMPARE(f.grid.currentRow(), 0);
}

void TestGridBound::pendingEditWrittenBeforeMove()
{
    BoundGrid f;
    QLineEdit remark;
    // The line edit is bound to Baureihe of the current record, row 0, which is BR 6 at lfdNr 1.
    f.binding.bind(&remark, u"Baureihe"_s);
    remark.setText(u"Krokodil"_s);
    // setText does not emit textEdited, so the signal is emitted by hand to leave an edit pending
    // in the binding.
    remark.textEdited(remark.text());
    // Moving the grid first writes the pending value to lfdNr 1 and then loads row 2, BR 4, into
    // the line edit.
    f.grid.setCurrentRow(2);
    QCOMPARE(f.db->scalar(u"SELECT Baureihe FROM Lokomotiven WHERE lfdNr = 1"_s).toString(), u"Krokodil"_s);
    QCOMPARE(f.grid.displayText(0, 2), u"Krokodil"_s);
    QCOMPARE(remark.text(), u"BR 4"_s);
}

void TestGridBound::refusedWriteBackKeepsRow()
{
    BoundGrid f;
    QLineEdit price;
    f.binding.bind(&price, u"Preis"_s);
    // "teuer" cannot be stored in the currency field, so the write fails when the grid tries to
    // move.
    price.setText(u"teuer"_s);
    price.textEdited(price.text());
    QSignalSpy errors(&f.grid, &Grid::error);
    f.grid.setCurrentRow(3);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(f.binding.recordset()->absolutePosition(), 0);
    // The record set never left position 0. The grid returns to that row, possibly in a later
    // event, hence the retrying comparison.
    QTRY_COMPARE(f.grid.currentRow(), 0); // back on the record that could not be left
}

void TestGridBound::markedRowRedrawsWithoutMoving()
{
    BoundGrid f;
    // Alternating row colours are on, yet an unmarked row still reports no BackgroundRole, as the
    // final check shows.
    f.grid.setAlternatingRows(true);
    f.grid.setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        if (row.value(u"DelMark"_s).toInt() != 0) {
            style.foreground = QColor(255, 255, 255);
            style.background = QColor(255, 0, 0);
        }
    });
    f.grid.setCurrentRow(2);
    // Watches the record set's position, which painting must not change.
    QSignalSpy moves(f.binding.recordset().get(), &Recordset::currentChanged);
    showGrid(f.grid);
    // Scrolling to the end and grabbing the widget paints the rows there, each styled through the
    // callback.
    f.grid.view()->scrollToBottom();
    f.grid.grab();
    QCOMPARE(moves.size(), 0); // drawing reads rows without moving the record set

    // The window marks the current record through the record set; the row redraws white on red.
    auto rs = f.binding.recordset();
    // Editing the current record through the record set makes the grid restyle row 2, and row 2
    // stays current.
    rs->edit();
    rs->setValue(u"DelMark"_s, true);
    rs->update();
    QCOMPARE(f.grid.rowStyle(2).background, QColor(255, 0, 0));
    QCOMPARE(f.grid.model()->index(2, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 255, 255));
    QCOMPARE(f.grid.currentRow(), 2);
    rs->edit();
    rs->setValue(u"DelMark"_s, false);
    rs->update();
    QVERIFY(!f.grid.rowStyle(2).background.isValid());
    QVERIFY(!f.grid.model()->index(2, 1).data(Qt::BackgroundRole).isValid());
}

void TestGridBound::addNewLineStoresRow()
{
    // Two locomotives opened from the table by name, so row 2 is the add-new line.
    BoundGrid f(2, u"Lokomotiven"_s);
    f.grid.setAllowAddNew(true);
    QVERIFY(!(f.grid.model()->flags(f.grid.model()->index(0, 2)) & Qt::ItemIsEditable)); // updates stay off
    // The add-new line has no record, so the record set stays on its first record.
    f.grid.setCurrentRow(2); // the add-new line
    QCOMPARE(f.binding.recordset()->absolutePosition(), 0);
    QSignalSpy rowChanges(&f.grid, &Grid::rowColChange);
    // Typing into the add-new line inserts a record into the table and moves the record set onto
    // it.
    QVERIFY(f.grid.model()->setData(f.grid.model()->index(2, 2), u"Ae 6/6"_s));
    QCOMPARE(f.db->scalar(u"SELECT Count(*) FROM Lokomotiven"_s).toInt(), 3);
    QCOMPARE(f.grid.rowCount(), 3);
    QCOMPARE(f.grid.currentRow(), 2);
    // The line became a record: the window following the current row hears of it.
    QCOMPARE(rowChanges.size(), 1);
    QCOMPARE(rowChanges.at(0).at(0).toInt(), 2);
    QCOMPARE(f.binding.recordset()->value(u"Baureihe"_s).toString(), u"Ae 6/6"_s);

    // Updates switched on: a refused value is reported and nothing is written.
    f.grid.setAllowUpdate(true);
    QSignalSpy errors(&f.grid, &Grid::error);
    // "viel" is no currency value, so setData fails, error fires once and the table keeps the old
    // value.
    QVERIFY(!f.grid.model()->setData(f.grid.model()->index(0, 3), u"viel"_s));
    QCOMPARE(errors.size(), 1);
    // Parsed in the German locale, "1.234,50" stores 1234.5 in the record with ID 1, shown as row
    // 0.
    QVERIFY(f.grid.model()->setData(f.grid.model()->index(0, 3), u"1.234,50"_s));
    QCOMPARE(f.db->scalar(u"SELECT Preis FROM Lokomotiven WHERE ID = 1"_s).toDouble(), 1234.5);
}

void TestGridBound::openCellEditStoredBeforeRowsAreReplaced_data()
{
    // Each data row names how the rows get replaced while an edit is open, the text typed, the
    // Baureihe expected for lfdNr 2 and the number of errors.
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // Baureihe of lfdNr 2 afterwards
    QTest::addColumn<int>("errors");
    QTest::newRow("refresh") << u"refresh"_s << u"Krokodil"_s << u"Krokodil"_s << 0;
    QTest::newRow("new record source") << u"source"_s << u"Taurus"_s << u"Taurus"_s << 0;
    QTest::newRow("record set handed in") << u"recordset"_s << u"V 200"_s << u"V 200"_s << 0;
    QTest::newRow("rebind") << u"rebind"_s << u"E 94"_s << u"E 94"_s << 0;
    // Baureihe holds at most 25 characters and this name has 32. The write is refused, BR 5 stays
    // and one error is reported.
    QTest::newRow("refused value") << u"refresh"_s << u"Schienenzeppelin von Kruckenberg"_s << u"BR 5"_s << 1;
}

void TestGridBound::openCellEditStoredBeforeRowsAreReplaced()
{
    QFETCH(QString, replace);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(int, errors);
    BoundGrid f;
    f.grid.setAllowUpdate(true);
    showGrid(f.grid);
    f.grid.setCurrentRow(1); // lfdNr 2, BR 5
    f.grid.view()->setCurrentIndex(f.grid.model()->index(1, 2));
    f.grid.editCurrentCell();
    auto *editor = f.grid.view()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    // The spy starts after the typing, so it counts only errors raised while the rows are
    // replaced.
    QSignalSpy refused(&f.grid, &Grid::error);

    // Each branch replaces the grid's rows in another way: a refresh, a new record source, a
    // record set handed to the binding, or the grid's own rebind. Each one must store the open
    // edit first.
    if (replace == u"refresh") {
        f.binding.refresh();
    } else if (replace == u"source") {
        f.binding.setRecordSource(u"SELECT * FROM Lokomotiven ORDER BY Baureihe"_s);
        f.binding.refresh();
    } else if (replace == u"recordset") {
        f.binding.setRecordset(f.db->openRecordset(u"Lokomotiven"_s));
    } else {
        f.grid.rebind();
    }
    QCOMPARE(f.db->scalar(u"SELECT Baureihe FROM Lokomotiven WHERE lfdNr = 2"_s).toString(), stored);
    QCOMPARE(refused.size(), errors);
}

void TestGridBound::layoutTableOpenAndClose()
{
    QTemporaryDir dir;
    auto db = makeFixture(dir);
    // Layout rows hold field, title, width in twips and position as text. lfdNr, Baureihe and
    // Preis take columns 1 to 3, Preis has no title, and the second Baureihe row has no position.
    const QList<QVariantList> layout{{u"lfdNr"_s, u"Nr."_s, 1000, u"1"_s},
                                     {u"Baureihe"_s, u"Baureihe"_s, 1234.5, u"2"_s},
                                     {u"Preis"_s, QVariant(), 1500, u"3"_s},
                                     {u"DelMark"_s, u"Löschen"_s, 700, u"0"_s},
                                     {u"Baureihe"_s, u"BR"_s, 900, u""_s}};
    for (const QVariantList &row : layout)
        db->execute(u"INSERT INTO Feldnamen (Name, Titel, Breite, X) VALUES (?, ?, ?, ?)"_s, row);

    // Opens the window once: the layout comes from Feldnamen, the grid is bound to the record set,
    // one header section may be dragged, and the widths are written back to the table.
    auto openAndClose = [&](int resizeColumn, int pixels) {
        DataBinding binding;
        binding.setDatabase(db);
        binding.setRecordSource(u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s);
        binding.refresh();
        Grid grid;
        grid.setColumns(QVector<GridColumn>(6));
        grid.applyLayout(readColumnLayout(*db->openTable(u"Feldnamen"_s)),
                         {{u"Preis"_s, {u"Standard"_s, Qt::AlignRight | Qt::AlignVCenter}}});
        grid.setBinding(&binding);
        showGrid(grid);
        if (resizeColumn >= 0)
            grid.view()->horizontalHeader()->resizeSection(resizeColumn, pixels);
        // Column 3 is Preis in the Standard format, so BR 6 at 600.5 shows as 600,50.
        QCOMPARE(grid.displayText(0, 3), u"600,50"_s);
        QCOMPARE(grid.displayText(0, 2), u"BR 6"_s);
        auto table = db->openTable(u"Feldnamen"_s);
        QVector<ColumnLayoutRow> rows = readColumnLayout(*table);
        // The layout rows are read again from the table, updated with the grid's widths and stored
        // back.
        storeColumnWidths(*table, rows, grid.writeBackWidths(rows));
    };
    auto widths = [&] {
        QList<double> result;
        auto table = db->openTable(u"Feldnamen"_s);
        for (const ColumnLayoutRow &row : readColumnLayout(*table))
            result.append(row.width.toDouble());
        return result;
    };
    // Two plain openings must leave every width as stored. The second Baureihe row takes 1234.5,
    // the width of the placed Baureihe column.
    openAndClose(-1, 0);
    openAndClose(-1, 0);
    QCOMPARE(widths(), (QList<double>{1000, 1234.5, 1500, 700, 1234.5})); // the unshown Baureihe row too
    // Dragging column 2, Baureihe, to 100 pixels gives 1500 twips, which is written to both
    // Baureihe rows while the others keep their widths.
    openAndClose(2, 100);
    QCOMPARE(widths(), (QList<double>{1000, 1500, 1500, 700, 1500}));
}

void TestGridBound::paintingRunsNoQuery()
{
    // 500 locomotives, far more than fit in the window, so scrolling reaches rows not painted
    // before.
    BoundGrid f(500);
    f.grid.setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        if (row.value(u"DelMark"_s).toInt() != 0)
            style.background = Qt::red;
    });
    showGrid(f.grid);
    // With the file closed every query would fail; the rows are read from the materialised set.
    f.db->close();
    // Scrolls to the top, the middle and the end, painting at each stop while the database is
    // closed.
    for (int value : {0, 250, f.grid.view()->verticalScrollBar()->maximum()}) {
        f.grid.view()->verticalScrollBar()->setValue(value);
        f.grid.grab();
    }
    // Row 499 has lfdNr 500, which belongs to locomotive 1, so it shows BR 1.
    QCOMPARE(f.grid.displayText(499, 2), u"BR 1"_s);
}

QTEST_MAIN(TestGridBound)
#include "tst_grid_bound.moc"
