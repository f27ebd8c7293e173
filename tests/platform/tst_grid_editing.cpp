// The grid's editing hooks that windows configure: a key filter on the cell editors, defaults for a
// row added through the add-new line, the event after a cell edit, the focus events and the marquee
// that marks the current row.

#include "platform/database.h"
#include "platform/grid.h"
#include "platform/grid_binding.h"

#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A status list: colour letter and name.
std::shared_ptr<GridArray> statusArray()
{
    auto array = std::make_shared<GridArray>();
    array->columnNames = {u"Farbe"_s, u"Name"_s};
    // Two rows, colour G and R; the colour column is index 0.
    array->rows = {{u"G"_s, u"im Einsatz"_s}, {u"R"_s, u"defekt"_s}};
    return array;
}

QVector<GridColumn> statusColumns()
{
    GridColumn colour = makeGridColumn(u"Farbe"_s, u"F"_s, 300);
    // The colour column's data width is 1, one character.
    colour.dataWidth = 1;
    GridColumn name = makeGridColumn(u"Name"_s, u"Status"_s, 2000);
    // The default value is a single space, not an empty string, and is what a row added through
    // the add-new line takes in Name.
    name.defaultValue = u" "_s;
    return {colour, name};
}

// Key filter for the grid: column 0 takes only the listed letters, upper-cased, and other columns
// pass every key. An empty string is returned to swallow the key, as the x and 1 cases show: the
// cell keeps G.
QString colourLetter(int, int column, const QString &typed)
{
    // Backspace is returned as typed so deleting still works in the filtered column.
    if (column != 0 || typed == u"\b"_s)
        return typed;
    return u"bBgGrRyYwWsSmMcC"_s.contains(typed) ? typed.toUpper() : QString();
}

void showGrid(QWidget &window)
{
    window.resize(500, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

QLineEdit *openEditor(Grid &grid)
{
    // Takes the first line edit found under the viewport.
    return grid.view()->viewport()->findChild<QLineEdit *>();
}

} // namespace

class TestGridEditing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void keyFilter_data();
    void keyFilter();
    void addNewRowTakesDefaults();
    void addNewRowDefaultsOnRecordset();
    void afterColEdit();
    void focusEvents();
    void marqueeStyles();
};

void TestGridEditing::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestGridEditing::keyFilter_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("letter upper-cased") << 0 << u"r"_s << u"R"_s;
    QTest::newRow("upper letter kept") << 0 << u"C"_s << u"C"_s;
    // x is swallowed, so the editor keeps the cell's old value G.
    QTest::newRow("other letter swallowed") << 0 << u"x"_s << u"G"_s;
    QTest::newRow("digit swallowed") << 0 << u"1"_s << u"G"_s;
    // The editor opens on G; End then Backspace deletes it, leaving an empty text.
    QTest::newRow("backspace passes") << 0 << u"\b"_s << QString();
    // In column 1 both x and 1 pass, so the stored text is x1.
    QTest::newRow("other column free") << 1 << u"x1"_s << u"x1"_s;
}

void TestGridEditing::keyFilter()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QWidget window;
    auto *grid = new Grid(&window);
    grid->resize(480, 280);
    grid->setColumns(statusColumns());
    auto array = statusArray();
    grid->setArray(array);
    grid->setAllowUpdate(true);
    grid->setKeyFilter(colourLetter);
    showGrid(window);

    // The first key opens the editor on the cell; it passes the filter as every later key does.
    grid->view()->setCurrentIndex(grid->model()->index(0, column));
    grid->view()->setFocus();
    if (typed.startsWith(u'\b')) {
        // Backspace cannot open the editor, so it is opened explicitly and the caret is moved
        // behind the G first.
        grid->editCurrentCell();
        QVERIFY(openEditor(*grid));
        QTest::keyClick(openEditor(*grid), Qt::Key_End);
        QTest::keyClick(openEditor(*grid), Qt::Key_Backspace);
    } else {
        // Only the first character goes to the view, where it opens the editor; the rest are typed
        // into the editor below.
        QTest::keyClicks(grid->view(), typed.left(1));
    }
    QLineEdit *editor = openEditor(*grid);
    QVERIFY(editor);
    QTest::keyClicks(editor, typed.mid(1));
    QCOMPARE(editor->text(), stored);
    grid->commitEdit();
    // commitEdit writes the filtered text into row 0 of the shared array.
    QCOMPARE(array->rows[0][column].toString(), stored);
}

void TestGridEditing::addNewRowTakesDefaults()
{
    Grid grid;
    grid.setColumns(statusColumns());
    auto array = statusArray();
    grid.setArray(array);
    grid.setAllowAddNew(true);

    // Typed into the colour column: the status column takes its default.
    QVERIFY(grid.model()->setData(grid.model()->index(2, 0), u"B"_s));
    QCOMPARE(array->rows.size(), 3);
    // The untouched Name cell gets its single-space default.
    QCOMPARE(array->rows[2], (QVector<QVariant>{u"B"_s, u" "_s}));

    // Typed into the column that has the default: the typed value wins.
    QVERIFY(grid.model()->setData(grid.model()->index(3, 1), u"verkauft"_s));
    QCOMPARE(array->rows[3][1].toString(), u"verkauft"_s);
    // The colour column has no default, so its cell stays an invalid QVariant.
    QVERIFY(!array->rows[3][0].isValid());
}

void TestGridEditing::addNewRowDefaultsOnRecordset()
{
    QTemporaryDir dir;
    // A new database file in a temporary directory, so each run starts with an empty table.
    auto db = Database::createNew(dir.filePath(u"t.mdb"_s));
    db->execute(u"CREATE TABLE Lokstatus (Farbe TEXT(1), Name TEXT(20), DelMark YESNO)"_s);
    db->execute(u"INSERT INTO Lokstatus (Farbe, Name) VALUES ('G', 'im Einsatz')"_s);
    auto rs = db->openRecordset(u"Lokstatus"_s);
    Grid grid;
    grid.setColumns(statusColumns());
    // The grid takes ownership of the recordset row source.
    grid.setOwnedSource(std::make_unique<RecordsetRowSource>(rs));
    grid.setAllowAddNew(true);
    // Row 1 is the add-new line below the one stored record.
    QVERIFY(grid.model()->setData(grid.model()->index(1, 0), u"Y"_s));

    // One record with both values, written at once.
    auto stored = db->openRecordset(u"SELECT Farbe, Name FROM Lokstatus ORDER BY rowid"_s);
    QCOMPARE(stored->recordCount(), 2);
    stored->moveLast();
    QCOMPARE(stored->value(u"Farbe"_s).toString(), u"Y"_s);
    // The Name column got its single-space default in the same new record.
    QCOMPARE(stored->value(u"Name"_s).toString(), u" "_s);
}

void TestGridEditing::afterColEdit()
{
    Grid grid;
    grid.setColumns(statusColumns());
    auto array = statusArray();
    grid.setArray(array);
    grid.setAllowUpdate(true);
    // Add-new is allowed so the third setData below, on row 2, adds a row.
    grid.setAllowAddNew(true);
    QSignalSpy edits(&grid, &Grid::afterColEdit);

    QVERIFY(grid.model()->setData(grid.model()->index(1, 1), u"abgestellt"_s));
    QVERIFY(grid.model()->setData(grid.model()->index(0, 1), u"im Einsatz"_s)); // unchanged: still an edit
    QVERIFY(grid.model()->setData(grid.model()->index(2, 0), u"W"_s));           // the add-new line
    // Each setData emits afterColEdit once with (row, column), even when the value is unchanged
    // and on the add-new line.
    QCOMPARE(edits.size(), 3);
    QCOMPARE(edits.at(0), (QVariantList{1, 1}));
    QCOMPARE(edits.at(1), (QVariantList{0, 1}));
    QCOMPARE(edits.at(2), (QVariantList{2, 0}));
}

void TestGridEditing::focusEvents()
{
    QWidget window;
    auto *grid = new Grid(&window);
    grid->setGeometry(0, 0, 400, 200);
    grid->setColumns(statusColumns());
    grid->setArray(statusArray());
    grid->setAllowUpdate(true);
    auto *other = new QLineEdit(&window);
    other->setGeometry(0, 220, 100, 20);
    showGrid(window);
    // The window is activated and another widget focused first, so focusing the view is a real
    // focus change.
    window.activateWindow();
    other->setFocus();
    QSignalSpy got(grid, &Grid::gotFocus);
    QSignalSpy lost(grid, &Grid::lostFocus);

    grid->view()->setFocus();
    // gotFocus fires once when the view takes focus.
    QCOMPARE(got.size(), 1);
    // The grid's own cell editor takes the focus: the grid keeps it.
    grid->view()->setCurrentIndex(grid->model()->index(0, 1));
    grid->editCurrentCell();
    QVERIFY(openEditor(*grid));
    QVERIFY(openEditor(*grid)->hasFocus());
    grid->commitEdit();
    // Opening and committing the grid's own editor neither loses nor regains focus for the grid.
    QCOMPARE(lost.size(), 0);
    QCOMPARE(got.size(), 1);

    other->setFocus();
    // Only focus moving to a widget outside the grid emits lostFocus.
    QCOMPARE(lost.size(), 1);
}

void TestGridEditing::marqueeStyles()
{
    QWidget window;
    auto *grid = new Grid(&window);
    grid->setGeometry(0, 0, 400, 200);
    grid->setColumns(statusColumns());
    grid->setArray(statusArray());
    showGrid(window);
    grid->setCurrentRow(1);
    // Row 1 is made current both through the grid and through the view's current index, on its
    // colour cell.
    grid->view()->setCurrentIndex(grid->model()->index(1, 0));
    const QColor highlight = grid->view()->palette().color(QPalette::Highlight);
    // The status point lies 60 pixels right of the status cell's centre; the colour point lies 2
    // pixels inside the current cell's corner.
    const QPoint statusCell = grid->view()->visualRect(grid->model()->index(1, 1)).center() + QPoint(60, 0);
    const QPoint colourCell = grid->view()->visualRect(grid->model()->index(1, 0)).topLeft() + QPoint(2, 2);
    const QPoint otherRow = grid->view()->visualRect(grid->model()->index(0, 1)).center() + QPoint(60, 0);
    auto pixel = [&](const QPoint &at) {
        // Pending events are handled before each grab so the latest style change has been painted.
        QApplication::processEvents();
        return grid->view()->viewport()->grab().toImage().pixelColor(at);
    };

    // Focused look: the row highlighted, its current cell raised (button face, not highlight).
    grid->setMarqueeStyle(GridMarqueeStyle::HighlightRowRaiseCell);
    QCOMPARE(pixel(statusCell), highlight);
    QCOMPARE(pixel(otherRow) == highlight, false);
    // The current cell is drawn raised and does not take the highlight colour, although its row
    // does.
    QCOMPARE(pixel(colourCell) == highlight, false);

    // Unfocused look: nothing highlighted, a dotted frame along the row.
    grid->setMarqueeStyle(GridMarqueeStyle::DottedRowBorder);
    QCOMPARE(pixel(statusCell) == highlight, false);
    const QRect row = grid->view()->visualRect(grid->model()->index(1, 1));
    bool dotted = false;
    // The frame is dotted, so a single pixel may fall on a gap; the first 6 pixels of the row's
    // top edge are scanned for the text colour.
    for (int x = row.left(); x < row.left() + 6; ++x)
        dotted = dotted || pixel(QPoint(x, row.top())) == grid->view()->palette().color(QPalette::Text);
    QVERIFY(dotted);

    // No marker: neither a highlight nor a frame shows which row is current.
    grid->setMarqueeStyle(GridMarqueeStyle::NoMarquee);
    QCOMPARE(pixel(statusCell) == highlight, false);
    bool framed = false;
    for (int x = row.left(); x < row.left() + 6; ++x)
        framed = framed || pixel(QPoint(x, row.top())) == grid->view()->palette().color(QPalette::Text);
    // The same 6-pixel scan finds no text-coloured pixel, so no frame is drawn.
    QVERIFY(!framed);
}

QTEST_MAIN(TestGridEditing)
#include "tst_grid_editing.moc"
