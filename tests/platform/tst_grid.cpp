// The list grid in array mode: model consistency, column layout and widths, row styles, headings,
// selection, keys and mouse signals, editing switches and the print walk.

#include "platform/grid.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Rows of ID, Bezeichnung, Preis, DelMark.
std::shared_ptr<GridArray> locoArray(int rows)
{
    auto array = std::make_shared<GridArray>();
    array->columnNames = {u"ID"_s, u"Bezeichnung"_s, u"Preis"_s, u"DelMark"_s};
    // Each row holds ID r + 1, the name "Lok r+1", a price of 1000 + r + 0.5 and DelMark 0. For r
    // = 1 that is 2, "Lok 2", 1001.5, 0.
    for (int r = 0; r < rows; ++r)
        array->rows.append({r + 1, u"Lok %1"_s.arg(r + 1), 1000.0 + r + 0.5, 0});
    return array;
}

QVector<GridColumn> locoColumns()
{
    // Each entry is field, caption and width in twips; columnWidthTwips(1) reads back 2000 below.
    // Only DelMark has a caption that differs from its field.
    return {makeGridColumn(u"ID"_s, u"ID"_s, 600), makeGridColumn(u"Bezeichnung"_s, u"Bezeichnung"_s, 2000),
            makeGridColumn(u"Preis"_s, u"Preis"_s, 1000), makeGridColumn(u"DelMark"_s, u"Löschen"_s, 800)};
}

// The centre of the cell's rectangle in viewport coordinates, the point the mouse helpers click.
// It only has real geometry once the grid is shown.
QPoint cellCentre(GridView *view, int row, int column)
{
    return view->visualRect(view->model()->index(row, column)).center();
}

// A fixed size and a wait until the window is exposed, so header sections and cell rectangles are
// laid out before clicks or width checks.
void showGrid(Grid &grid)
{
    grid.resize(800, 400);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
}

} // namespace

// Qt Test runs each private slot as one test, with initTestCase before them all. Every test builds
// its own Grid, so only the locale is shared between tests.
class TestGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void modelTesterArrayMode();
    void rebindShowsChangedArray();
    void layoutFromTable();
    void widthsWithoutDrift();
    void numberFormatAndAlignment();
    void markedRowWhiteOnRed();
    void refreshAsksEveryRowAgain();
    void headClickEmitsWithoutSorting();
    void headingPictureAndCaptionBar();
    void selectedRowsInChosenOrder();
    void currentRowByKeyAndDown();
    void deleteKeyDeletesNothing();
    void doubleClickAndRightButton();
    void editingSwitches();
    void unknownColumnsIgnored();
    void addNewLine();
    void openCellEditStoredBeforeRebind();
    void printWalkFollowsCurrentOrder();
};

void TestGrid::initTestCase()
{
    // Number display and parsing follow the default locale, so the expected texts use German
    // separators: 1234.5 shows as 1.234,50 with a format and as 1234,5 without one.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestGrid::modelTesterArrayMode()
{
    Grid grid;
    // The tester is attached before any columns or array exist, so every later reset, insert and
    // remove signal from the model is checked for consistency.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.setColumns(locoColumns());
    auto array = locoArray(5);
    grid.setArray(array);
    QCOMPARE(grid.model()->rowCount(), 5);
    // The add-new line is an extra model row, so 5 rows become 6. grid.rowCount() still counts
    // only data rows, as addNewLine shows.
    grid.setAllowAddNew(true);
    QCOMPARE(grid.model()->rowCount(), 6);
    grid.setAllowAddNew(false);
    // The shared array is changed without the grid noticing. Only rebind() makes the model re-read
    // it, going from 5 rows to 4.
    array->rows.removeFirst();
    grid.rebind();
    QCOMPARE(grid.rowCount(), 4);
    // Hiding column 2 and then cutting the columns to two leaves hidden state at an index past the
    // new count. The model must still report exactly two columns.
    grid.setColumnVisible(2, false);
    grid.setColumns(locoColumns().mid(0, 2));
    QCOMPARE(grid.model()->columnCount(), 2);
    // A null array pointer gives zero rows.
    grid.setArray({});
    QCOMPARE(grid.rowCount(), 0);
}

void TestGrid::rebindShowsChangedArray()
{
    Grid grid;
    // Columns without a field take the array's own columns by position, so column 0 shows the
    // strings and column 1 the numbers.
    grid.setColumns({GridColumn(), GridColumn()}); // no fields: the array's own columns
    auto array = std::make_shared<GridArray>();
    array->rows = {{u"a"_s, 1}, {u"b"_s, 2}};
    grid.setArray(array);
    QCOMPARE(grid.displayText(1, 0), u"b"_s);
    array->rows.append({u"c"_s, 3});
    array->rows[0][0] = u"z"_s;
    QCOMPARE(grid.rowCount(), 2); // not shown before the rebind
    // Row 1 is made current first, so the check after the rebind can tell a kept row from a reset
    // to row 0.
    grid.setCurrentRow(1);
    grid.rebind();
    QCOMPARE(grid.currentRow(), 1); // a rebind keeps the current row
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.displayText(0, 0), u"z"_s);
    QCOMPARE(grid.displayText(2, 1), u"3"_s);
}

void TestGrid::layoutFromTable()
{
    Grid grid;
    QVector<GridColumn> designed;
    for (int i = 0; i < 45; ++i)
        designed.append(makeGridColumn(u"Feld%1"_s.arg(i)));
    grid.setColumns(designed);
    // Each layout row is field, caption, width in twips and position, and the position is the
    // column index the entry lands on. Only columns 1, 3, 5 and 7 end up shown; 0, -2, 45 and a
    // null position place nothing, and unlisted columns are hidden too. Position 5 appears twice,
    // and the later Loknummer entry wins with caption "Nummer" and width 1100. The second argument
    // gives Preis the Standard format with right alignment.
    grid.applyLayout({{u"Baureihe"_s, u"Baureihe"_s, 1500, 3},
                      {u"lfdNr"_s, u"Nr."_s, 600, 1},
                      {u"Preis"_s, u"Preis"_s, 1200, 7},
                      {u"Epoche"_s, u"Epoche"_s, 800, 0},
                      {u"Antrieb"_s, u"Antrieb"_s, 800, -2},
                      {u"Spurweite"_s, u"Spur"_s, 800, 45},
                      {u"Bauzeit"_s, u"Bauzeit"_s, 800, QVariant()},
                      {u"Hersteller_Lok"_s, u"Hersteller"_s, 900, 5},
                      {u"Loknummer"_s, u"Nummer"_s, 1100, 5}},
                     {{u"Preis"_s, {u"Standard"_s, Qt::AlignRight | Qt::AlignVCenter}}});
    QHeaderView *header = grid.view()->horizontalHeader();
    QList<int> shown;
    for (int c = 0; c < 45; ++c) {
        if (!header->isSectionHidden(c))
            shown.append(c);
    }
    QCOMPARE(shown, (QList<int>{1, 3, 5, 7}));
    QCOMPARE(grid.model()->headerData(5, Qt::Horizontal).toString(), u"Nummer"_s);
    // 1100 twips at 15 twips per pixel are 73.3 pixels, and the section takes 73.
    QCOMPARE(header->sectionSize(5), 73); // 73.3 px
    // A shown column can be resized by the user, while an unlisted hidden column such as 2 is
    // fixed.
    QCOMPARE(header->sectionResizeMode(1), QHeaderView::Interactive);
    QCOMPARE(header->sectionResizeMode(2), QHeaderView::Fixed);
    // Column 0 received no position, so the first shown column is 1.
    QCOMPARE(grid.firstVisibleColumn(), 1);
}

void TestGrid::widthsWithoutDrift()
{
    // 1000 twips are 66.7 pixels; read back from the screen they would become 1005 on every close.
    const QVector<ColumnLayoutRow> stored{{u"ID"_s, u"ID"_s, 1000, 1}, {u"Bezeichnung"_s, u"Bez."_s, 1234.5, 2},
                                          {u"Preis"_s, u"Preis"_s, 1000, 3}};
    // The same layout rows go through three open, show and close cycles. writeBackWidths updates
    // them in place each time, so any rounding would add up.
    QVector<ColumnLayoutRow> rows = stored;
    for (int opening = 0; opening < 3; ++opening) {
        Grid grid;
        // Four blank columns. The layout places ID, Bezeichnung and Preis at positions 1, 2 and 3
        // and leaves column 0 unplaced.
        grid.setColumns(QVector<GridColumn>(4));
        grid.setArray(locoArray(3));
        grid.applyLayout(rows);
        showGrid(grid);
        grid.writeBackWidths(rows);
    }
    // Every width must come back exactly as stored. This includes the fractional 1234.5, which no
    // whole pixel count produces.
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i].width.toDouble(), stored[i].width.toDouble());

    Grid grid;
    grid.setColumns(QVector<GridColumn>(4));
    grid.setArray(locoArray(3));
    grid.applyLayout(rows);
    showGrid(grid);
    grid.view()->horizontalHeader()->resizeSection(2, 120); // the user drags the border
    // 120 pixels at 15 twips per pixel are 1800 twips. The drag also sets userResized on the
    // column.
    QCOMPARE(grid.columnWidthTwips(2), 1800.0);
    QVERIFY(grid.column(2).userResized);
    // Only the dragged column changes. rows[1] is Bezeichnung, placed at position 2, so it takes
    // 1800, while rows[0] for ID keeps 1000.
    grid.writeBackWidths(rows);
    QCOMPARE(rows[1].width.toDouble(), 1800.0);
    QCOMPARE(rows[0].width.toDouble(), 1000.0);
}

void TestGrid::numberFormatAndAlignment()
{
    Grid grid;
    QVector<GridColumn> columns = locoColumns();
    // Only Preis gets a number format and alignment; Bezeichnung stays plain text.
    columns[2].numberFormat = u"Standard"_s;
    columns[2].alignment = Qt::AlignRight | Qt::AlignVCenter;
    grid.setColumns(columns);
    auto array = locoArray(1);
    array->rows[0][2] = 1234.5;
    grid.setArray(array);
    const QModelIndex price = grid.model()->index(0, 2);
    // The display role applies the format in the German locale. The edit role returns the
    // unformatted double.
    QCOMPARE(price.data().toString(), u"1.234,50"_s);
    QCOMPARE(price.data(Qt::EditRole).toDouble(), 1234.5);
    QVERIFY(Qt::Alignment::fromInt(price.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);
    QCOMPARE(grid.model()->index(0, 1).data().toString(), u"Lok 1"_s);
}

void TestGrid::markedRowWhiteOnRed()
{
    Grid grid;
    grid.setColumns(locoColumns());
    auto array = locoArray(4);
    // Row 2 gets DelMark -1. The callback below treats any non-zero value as marked.
    array->rows[2][3] = -1;
    grid.setArray(array);
    grid.setCurrentRow(0);
    // Counts callback calls so the test can show that styles are held per row.
    int calls = 0;
    // The callback reads row values by field name and sets only the colours it wants. Colours it
    // leaves unset stay invalid, which the model reports as no BackgroundRole data.
    grid.setRowStyleCallback([&](const GridRowRef &row, GridRowStyle &style) {
        ++calls;
        if (row.value(u"DelMark"_s).toInt() != 0) {
            style.foreground = Qt::white;
            style.background = QColor(255, 0, 0);
        }
    });
    showGrid(grid);
    QCOMPARE(grid.model()->index(2, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(grid.model()->index(2, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    QVERIFY(!grid.model()->index(1, 1).data(Qt::BackgroundRole).isValid());
    QCOMPARE(grid.currentRow(), 0);                  // drawing the rows moved nothing
    QCOMPARE(grid.source()->currentRow(), 0);
    const int afterPaint = calls;
    grid.model()->index(2, 2).data(Qt::BackgroundRole);
    QCOMPARE(calls, afterPaint); // asked once per row, not per cell

    // Unmarking: the window writes the value and the row is asked again, so it redraws normally.
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    // Writing through the source changes the array cell and emits dataChanged. Row 2 is then
    // styled again and has no background.
    grid.source()->setValue(2, 3, 0);
    QVERIFY(!changed.isEmpty());
    QVERIFY(!grid.model()->index(2, 1).data(Qt::BackgroundRole).isValid());
    // A change made directly in the array reaches the styles only through rebind(), which asks the
    // callback again for row 1.
    array->rows[1][3] = -1;
    grid.rebind();
    QCOMPARE(grid.rowStyle(1).background, QColor(255, 0, 0));
}

// A style that depends on something outside the row (the window's own choice) follows it once the
// window asks for a refresh: no row keeps the style it had before.
void TestGrid::refreshAsksEveryRowAgain()
{
    Grid grid;
    grid.setColumns(locoColumns());
    grid.setArray(locoArray(4));
    // The callback captures this by reference, so changing it alters the answer without touching
    // any row data.
    int highlighted = 1;
    grid.setRowStyleCallback([&](const GridRowRef &row, GridRowStyle &style) {
        if (row.row() == highlighted)
            style.background = QColor(255, 0, 0);
    });
    showGrid(grid);
    QCOMPARE(grid.rowStyle(1).background, QColor(255, 0, 0));
    highlighted = 3;
    // The rows themselves are unchanged, so no dataChanged would restyle them. Only this explicit
    // refresh clears row 1 and colours row 3.
    grid.refreshRowStyles();
    QVERIFY(!grid.rowStyle(1).background.isValid());
    QCOMPARE(grid.rowStyle(3).background, QColor(255, 0, 0));
    QCOMPARE(grid.model()->index(3, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    QVERIFY(!grid.model()->index(1, 1).data(Qt::BackgroundRole).isValid());
}

void TestGrid::headClickEmitsWithoutSorting()
{
    Grid grid;
    grid.setColumns(locoColumns());
    auto array = locoArray(3);
    // Row 0 is named "Zebra" so that any sort by Bezeichnung would move it away from row 0.
    array->rows[0][1] = u"Zebra"_s;
    grid.setArray(array);
    showGrid(grid);
    QSignalSpy clicks(&grid, &Grid::headClick);
    QHeaderView *header = grid.view()->horizontalHeader();
    // Clicks column 1 twice and then column 2, each in the middle of its header section. A
    // repeated click on the same column still emits.
    for (int c : {1, 1, 2}) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2));
    }
    QCOMPARE(clicks.size(), 3);
    QCOMPARE(clicks.at(0).at(0).toInt(), 1);
    QCOMPARE(clicks.at(2).at(0).toInt(), 2);
    QCOMPARE(grid.displayText(0, 1), u"Zebra"_s); // the window sorts by a new query, not the grid
    QVERIFY(!header->isSortIndicatorShown());
}

void TestGrid::headingPictureAndCaptionBar()
{
    Grid grid;
    grid.setColumns(locoColumns());
    // With column 0 hidden, firstVisibleColumn() gives 1, and the picture goes to that heading.
    grid.setColumnVisible(0, false);
    QPixmap mark(21, 22);
    mark.fill(Qt::blue);
    grid.setHeadingPicture(grid.firstVisibleColumn(), mark);
    QCOMPARE(grid.headingPictureColumn(), 1);
    // The caption bar is found by its object name. It exists before any caption is set and stays
    // hidden while the caption is empty.
    auto *bar = grid.findChild<QWidget *>(u"Caption"_s);
    QVERIFY(bar);
    showGrid(grid);
    QVERIFY(!bar->isVisible());
    grid.setCaption(u"Filter: Achsfolge = Bo'Bo'"_s);
    QVERIFY(bar->isVisible());
    QCOMPARE(grid.caption(), u"Filter: Achsfolge = Bo'Bo'"_s);
    grid.setCaption({});
    QVERIFY(!bar->isVisible());
    // The caption holds values from the data, shown as they are even when they look like markup.
    const QString markup = u"Filter: Epoche = <b>III</b>"_s;
    grid.setCaption(markup);
    // Shown as plain text, the tags take up width of their own, so the bar's size hint covers the
    // whole markup string.
    QVERIFY(bar->sizeHint().width() >= bar->fontMetrics().horizontalAdvance(markup));
    // Two heading lines make the header at least twice the font's line spacing.
    grid.setHeadLines(2);
    QVERIFY(grid.view()->horizontalHeader()->height() >= 2 * grid.fontMetrics().lineSpacing());
    QVERIFY(!grid.view()->verticalHeader()->isVisible()); // no record selectors
}

void TestGrid::selectedRowsInChosenOrder()
{
    Grid grid;
    grid.setColumns(locoColumns());
    grid.setArray(locoArray(8));
    showGrid(grid);
    GridView *view = grid.view();
    // A plain click selects row 5 alone, and each Ctrl click adds a row. The grid reports the rows
    // in the order they were chosen, not sorted.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCentre(view, 5, 1));
    for (int row : {2, 6, 0})
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(view, row, 1));
    QCOMPARE(grid.selectedRows(), (QList<int>{5, 2, 6, 0}));
    // In array mode the keys equal the row numbers, not the ID values r + 1 held in column 0.
    QCOMPARE(grid.selectedKeys(), (QList<qint64>{5, 2, 6, 0}));
    // A Ctrl click on a selected row removes it and leaves the others in their order.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(view, 2, 1));
    QCOMPARE(grid.selectedRows(), (QList<int>{5, 6, 0}));
    // Choosing row 2 again, through another cell, puts it at the end of the order.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(view, 2, 2));
    QCOMPARE(grid.selectedRows(), (QList<int>{5, 6, 0, 2}));
    QVERIFY(view->selectionModel()->isRowSelected(2, {})); // whole rows are selected
    // A click without Ctrl clears the earlier choice.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCentre(view, 7, 1));
    QCOMPARE(grid.selectedRows(), (QList<int>{7}));

    // A command on the selected rows takes their number once and makes each one current in turn.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(view, 3, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(view, 1, 1));
    QList<int> visited;
    // The count is taken once. The bound also checks the current size, so the loop stops early if
    // making a row current drops selected rows.
    const qsizetype count = grid.selectedKeys().size();
    for (qsizetype i = 0; i < count && i < grid.selectedKeys().size(); ++i) {
        QVERIFY(grid.setCurrentKey(grid.selectedKeys().at(i)));
        visited.append(grid.currentRow());
    }
    QCOMPARE(visited, (QList<int>{7, 3, 1}));
    QCOMPARE(grid.selectedRows(), (QList<int>{7, 3, 1}));
    grid.moveDown(); // then one Down key: the row below is current and the only one selected
    QCOMPARE(grid.currentRow(), 2);
    QCOMPARE(grid.selectedRows(), (QList<int>{2}));
    grid.setCurrentRow(5); // a single selected row follows the current row
    QCOMPARE(grid.selectedRows(), (QList<int>{5}));
}

void TestGrid::currentRowByKeyAndDown()
{
    Grid grid;
    grid.setColumns(locoColumns());
    grid.setArray(locoArray(5));
    // rowColChange carries the new current row as its first argument.
    QSignalSpy changes(&grid, &Grid::rowColChange);
    // The key here is the row number, so key 3 makes row 3 current.
    QVERIFY(grid.setCurrentKey(3));
    QCOMPARE(grid.currentRow(), 3);
    QCOMPARE(grid.source()->currentRow(), 3); // the source follows the grid
    QCOMPARE(changes.last().at(0).toInt(), 3);
    grid.moveDown();
    QCOMPARE(grid.currentKey(), 4);
    grid.moveDown(); // at the last row: stays
    QCOMPARE(grid.currentRow(), 4);
    // An unknown key returns false and leaves the current row alone.
    QVERIFY(!grid.setCurrentKey(99));
    QCOMPARE(grid.currentRow(), 4);
    // An empty array leaves no row that can be current.
    grid.setArray(std::make_shared<GridArray>());
    QCOMPARE(grid.currentRow(), -1);
    QCOMPARE(changes.last().at(0).toInt(), -1); // "no current row" is reported too
}

void TestGrid::deleteKeyDeletesNothing()
{
    Grid grid;
    grid.setColumns(locoColumns());
    auto array = locoArray(3);
    grid.setArray(array);
    // Updates and the add-new line are both on, with row 1 current and row 2 selected. The
    // unchanged array shows that neither Delete nor Ctrl+Delete removes a row even then.
    grid.setAllowUpdate(true);
    grid.setAllowAddNew(true);
    showGrid(grid);
    grid.setCurrentRow(1);
    grid.selectRow(2);
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_Delete);
    QTest::keyClick(grid.view(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(array->rows.size(), 3);
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.displayText(1, 1), u"Lok 2"_s);
}

void TestGrid::doubleClickAndRightButton()
{
    Grid grid;
    grid.setColumns(locoColumns());
    grid.setArray(locoArray(5));
    showGrid(grid);
    GridView *view = grid.view();
    grid.setCurrentRow(1);
    QSignalSpy doubles(&grid, &Grid::doubleClicked);
    QSignalSpy rights(&grid, &Grid::rightButton);
    // The first click makes row 3 current; the double click then emits doubleClicked once, with
    // row 3.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCentre(view, 3, 1));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cellCentre(view, 3, 1));
    QCOMPARE(doubles.size(), 1);
    QCOMPARE(doubles.at(0).at(0).toInt(), 3);
    QCOMPARE(grid.currentRow(), 3);
    // A right click on row 0 reports the global position of the press.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, cellCentre(view, 0, 1));
    QCOMPARE(rights.size(), 1);
    QCOMPARE(rights.at(0).at(0).toPoint(), view->viewport()->mapToGlobal(cellCentre(view, 0, 1)));
    QCOMPARE(grid.currentRow(), 3); // the popup acts on the current row
}

void TestGrid::editingSwitches()
{
    Grid grid;
    QVector<GridColumn> columns = locoColumns();
    // Column 0 is locked, and Bezeichnung is limited to five characters of input.
    columns[0].locked = true;
    columns[1].dataWidth = 5;
    grid.setColumns(columns);
    auto array = locoArray(2);
    grid.setArray(array);
    const QModelIndex name = grid.model()->index(0, 1);
    QVERIFY(!(grid.model()->flags(name) & Qt::ItemIsEditable)); // off unless the window switches it on
    QVERIFY(!grid.model()->setData(name, u"x"_s));
    // setAllowUpdate makes the unlocked cells editable, while the locked ID column stays
    // read-only.
    grid.setAllowUpdate(true);
    QVERIFY(grid.model()->flags(name) & Qt::ItemIsEditable);
    QVERIFY(!(grid.model()->flags(grid.model()->index(0, 0)) & Qt::ItemIsEditable)); // locked
    showGrid(grid);

    // Typing into a cell: the editor keeps to the maximum input length.
    grid.setCurrentRow(0);
    grid.view()->setCurrentIndex(name);
    grid.view()->setFocus();
    // F2 opens the view's editor on the current cell, a QLineEdit inside the viewport.
    QTest::keyClick(grid.view(), Qt::Key_F2);
    auto *editor = grid.view()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->maxLength(), 5);
    editor->selectAll();
    // "Krokodil" is typed in full, but the editor's maxLength of 5 keeps only "Kroko", which
    // commitEdit writes to the array.
    QTest::keyClicks(editor, u"Krokodil"_s);
    grid.commitEdit();
    QCOMPARE(array->rows[0][1].toString(), u"Kroko"_s);

    // What a window does after adding a record: the user types straight into the current cell.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grid.setCurrentRow(1);
    // editCurrentCell opens the editor without a key press, and the typed text is stored as it is.
    grid.editCurrentCell();
    editor = grid.view()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTest::keyClicks(editor, u"E 94"_s);
    grid.commitEdit();
    QCOMPARE(array->rows[1][1].toString(), u"E 94"_s);
}

void TestGrid::unknownColumnsIgnored()
{
    Grid grid;
    grid.setColumns(locoColumns());
    grid.setArray(locoArray(2));
    // -1, one past the last column (4) and a far index (45) must each be ignored by every setter.
    for (int column : {-1, 4, 45}) {
        grid.setColumnVisible(column, false);
        grid.setColumnCaption(column, u"X"_s);
        grid.setColumnWidthTwips(column, 300);
        grid.setColumn(column, makeGridColumn(u"Preis"_s));
        // For an unknown index, column() returns an invisible column with width 0.
        QVERIFY(!grid.column(column).visible);
        QCOMPARE(grid.columnWidthTwips(column), 0.0);
    }
    // No setter added a column, and column 1 kept its caption and width.
    QCOMPARE(grid.columnCount(), 4);
    QCOMPARE(grid.column(1).caption, u"Bezeichnung"_s);
    QCOMPARE(grid.columnWidthTwips(1), 2000.0);
}

void TestGrid::addNewLine()
{
    Grid grid;
    grid.setColumns(locoColumns());
    auto array = locoArray(2);
    grid.setArray(array);
    // Attached after the array, so it checks the rows inserted for the add-new line and for the
    // new record.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid.setAllowAddNew(true);
    QCOMPARE(grid.model()->rowCount(), 3);
    // The model counts the add-new line, giving 3, while grid.rowCount() counts only the two data
    // rows.
    QCOMPARE(grid.rowCount(), 2);
    const QModelIndex line = grid.model()->index(2, 2);
    // The add-new line accepts input even though updates are off, as the check on row 0 shows.
    QVERIFY(grid.model()->flags(line) & Qt::ItemIsEditable);
    QVERIFY(!grid.model()->flags(grid.model()->index(0, 2)).testFlag(Qt::ItemIsEditable)); // no updates
    // An empty value creates no record, and setData reports failure.
    QVERIFY(!grid.model()->setData(line, QString())); // nothing typed: no row
    QCOMPARE(array->rows.size(), 2);
    // A value creates the record: the array grows to 3 rows with 77.5 in Preis, and a fresh
    // add-new line appears below it at index 3.
    QVERIFY(grid.model()->setData(line, 77.5));
    QCOMPARE(array->rows.size(), 3);
    QCOMPARE(array->rows[2][2].toDouble(), 77.5);
    QCOMPARE(grid.model()->rowCount(), 4); // a fresh add-new line follows the new row
    QVERIFY(grid.model()->isAddNewRow(3));

    // Typed into the add-new line while it is the current row: the new record is reported as current.
    grid.setCurrentRow(3);
    QSignalSpy changes(&grid, &Grid::rowColChange);
    // The new record takes row 3, so rowColChange fires once with 3 and the source moves to it.
    QVERIFY(grid.model()->setData(grid.model()->index(3, 1), u"Taurus"_s));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).at(0).toInt(), 3);
    QCOMPARE(grid.source()->currentRow(), 3);
}

void TestGrid::openCellEditStoredBeforeRebind()
{
    Grid grid;
    grid.setColumns(locoColumns());
    auto array = locoArray(3);
    grid.setArray(array);
    grid.setAllowUpdate(true);
    showGrid(grid);
    // Opens the editor on column 1 of the given row, replaces its text and leaves it open with
    // nothing committed. Deferred deletes are flushed first so that the previous editor is gone
    // before findChild looks.
    auto typeIntoCell = [&grid](int row, const QString &text) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grid.view()->setCurrentIndex(grid.model()->index(row, 1));
        grid.editCurrentCell();
        auto *editor = grid.view()->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
    };

    // The window shows its array anew while the user is still typing: the typed value is kept.
    typeIntoCell(1, u"Krokodil"_s);
    // Rebinding while the editor is open first stores the typed text in the array and then
    // re-reads it, so the grid shows it as well.
    grid.rebind();
    QCOMPARE(array->rows[1][1].toString(), u"Krokodil"_s);
    QCOMPARE(grid.displayText(1, 1), u"Krokodil"_s);

    // A heading click (the window sorts on it) finds the value already in the array.
    typeIntoCell(2, u"E 94"_s);
    QString seen;
    // The handler reads the array when headClick fires, so it sees only what was stored before the
    // signal.
    connect(&grid, &Grid::headClick, &grid, [&] { seen = array->rows[2][1].toString(); });
    QTest::mouseClick(grid.view()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid.view()->horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    QCOMPARE(seen, u"E 94"_s);

    // Rows the window removed meanwhile do not come back through the edit.
    typeIntoCell(2, u"Ae 8/14"_s);
    // The array loses rows 1 and 2 while row 2 is being edited. The rebind must not write the
    // pending text back as a new row.
    array->rows.resize(1);
    grid.rebind();
    QCOMPARE(array->rows.size(), 1);
    QCOMPARE(grid.rowCount(), 1);
}

void TestGrid::printWalkFollowsCurrentOrder()
{
    Grid grid;
    QVector<GridColumn> columns = locoColumns();
    // Column 0 is hidden, Preis gets a custom format and Bezeichnung a fractional width.
    columns[0].visible = false;
    columns[2].numberFormat = u"###,##0.00"_s;
    columns[1].widthTwips = 2345.5;
    grid.setColumns(columns);
    auto array = locoArray(3);
    array->rows[1][2] = 1234.5;
    array->rows[2][1] = QVariant();
    grid.setArray(array);
    grid.setAllowAddNew(true); // the add-new line is not a row to print

    // printColumns lists only the shown columns, each with its caption, its width in twips and its
    // model column index.
    const auto printed = grid.printColumns();
    QCOMPARE(printed.size(), 3);
    QCOMPARE(printed[0].caption, u"Bezeichnung"_s);
    QCOMPARE(printed[0].widthTwips, 2345.5);
    QCOMPARE(printed[1].column, 2);

    auto walk = [&grid] {
        QList<QStringList> rows;
        // walkRows passes each data row's texts, in shown column order, to the callback. The row
        // number argument is not used here.
        grid.walkRows([&rows](int, const QStringList &texts) { rows.append(texts); });
        return rows;
    };
    QList<QStringList> rows = walk();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1], (QStringList{u"Lok 2"_s, u"1234,5"_s, u"0"_s})); // stored value, not the display format
    // A null value prints as an empty string.
    QCOMPARE(rows[2].at(0), QString());

    // A new order from the window (a header click re-reads the rows) is the order printed.
    std::reverse(array->rows.begin(), array->rows.end());
    grid.rebind();
    rows = walk();
    QCOMPARE(rows.first().at(0), QString());
    QCOMPARE(rows.last().at(0), u"Lok 1"_s);
}

// QTEST_MAIN creates the application object the widgets need and runs every test slot.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
