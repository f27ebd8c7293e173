// Cells that span rows, pictures in place of values and the column dividers of the list grid.

#include "platform/grid.h"

#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a two-column array: each row holds the given text in column 0 and its own row index in
// column 1. That second column therefore never repeats a value from one row to the next.
std::shared_ptr<GridArray> arrayOf(const QStringList &firstColumn)
{
    auto array = std::make_shared<GridArray>();
    for (int r = 0; r < firstColumn.size(); ++r)
        array->rows.append({firstColumn[r], r});
    return array;
}

QVector<GridColumn> twoColumns()
{
    GridColumn a;
    a.caption = u"Gegenstand"_s;
    a.widthTwips = 2400;
    GridColumn b;
    b.caption = u"Stck"_s;
    b.widthTwips = 1200;
    return {a, b};
}

// A solid square of one colour, so a picture can be recognised later by any single pixel, here the
// one at (0, 0).
QImage square(const QColor &colour, int size = 20)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Lists each merged block of a column as (first row, row count), taken from the view's row spans;
// rows with span 1 are not listed.
QList<QPair<int, int>> spans(QTableView *view, int column)
{
    QList<QPair<int, int>> result;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        if (view->rowSpan(r, column) > 1) {
            result.append({r, view->rowSpan(r, column)});
            // Jumps past the rows the span covers so each block is listed once: a span of 3 at row
            // 0 moves r to 2, and the loop's ++r continues at 3.
            r += view->rowSpan(r, column) - 1;
        }
    }
    return result;
}

} // namespace

class TestGridCells : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mergeRuns_data();
    void mergeRuns();
    void mergedCellsFollowTheRows();
    void bothPanesMerge();
    void picturesStandForValues();
    void dividersStandOut();
};

void TestGridCells::mergeRuns_data()
{
    QTest::addColumn<QStringList>("texts");
    // Runs are given as flat pairs; {0, 2, 3, 3} means a run of 2 rows starting at row 0 and a run
    // of 3 rows starting at row 3.
    QTest::addColumn<QList<int>>("runs"); // first, rows, first, rows ...
    QTest::newRow("none") << QStringList{} << QList<int>{};
    QTest::newRow("one row") << QStringList{u"a"_s} << QList<int>{};
    // Equal texts that are not next to each other, a then a again at row 2, form no run; a run
    // needs at least two adjacent equal rows.
    QTest::newRow("all different") << QStringList{u"a"_s, u"b"_s, u"a"_s} << QList<int>{};
    // a, a, b, c, c, c: the pair at rows 0-1 and the triple at rows 3-5 are runs; the lone b at
    // row 2 is not.
    QTest::newRow("runs at both ends") << QStringList{u"a"_s, u"a"_s, u"b"_s, u"c"_s, u"c"_s, u"c"_s}
                                       << QList<int>{0, 2, 3, 3};
    // Two empty texts side by side count as equal, so rows 1-2 form a run between the two x rows.
    QTest::newRow("empty cells merge too") << QStringList{u"x"_s, u""_s, u""_s, u"x"_s} << QList<int>{1, 2};
    // Texts differing only in letter case are not equal, so they do not merge.
    QTest::newRow("letter case counts") << QStringList{u"Wagen"_s, u"wagen"_s} << QList<int>{};
}

void TestGridCells::mergeRuns()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, runs);
    QVector<GridMergeRun> expected;
    // Reads the flat list two values at a time; the i + 1 bound stops before a trailing unpaired
    // value.
    for (int i = 0; i + 1 < runs.size(); i += 2)
        expected.append({runs[i], runs[i + 1]});
    // gridMergeRuns takes only a row count and a function returning a row's text, so it is checked
    // here with no grid at all.
    QCOMPARE(gridMergeRuns(int(texts.size()), [&](int row) { return texts[row]; }), expected);
}

void TestGridCells::mergedCellsFollowTheRows()
{
    Grid grid;
    grid.setColumns(twoColumns());
    auto array = arrayOf({u"Lokomotiven"_s, u"Lokomotiven"_s, u"Lokomotiven"_s, u""_s, u"Wagen"_s, u"Wagen"_s});
    grid.setArray(array);
    // mergeCells is off by default, so no column spans rows yet even though rows 0-2 repeat.
    QVERIFY(spans(grid.view(), 0).isEmpty());

    GridColumn merged = grid.column(0);
    merged.mergeCells = true;
    grid.setColumn(0, merged);
    // Rows 0-2 repeat Lokomotiven, giving {0, 3}; the empty row 3 stands alone; rows 4-5 repeat
    // Wagen, giving {4, 2}. Column 1 has no mergeCells and holds distinct numbers, so it has no
    // spans.
    QCOMPARE(spans(grid.view(), 0), (QList<QPair<int, int>>{{0, 3}, {4, 2}}));
    QVERIFY(spans(grid.view(), 1).isEmpty());
    // The merged cell's content stands in the middle.
    QCOMPARE(grid.model()->data(grid.model()->index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    // The shared array is changed directly and rebind is then called before the spans are checked
    // again.
    array->rows.append({u"Wagen"_s, 6});
    array->rows[0][0] = u"Zubehör"_s;
    grid.rebind();
    // The rows are now Zubehör, Lokomotiven, Lokomotiven, empty, Wagen, Wagen, Wagen, so the runs
    // are {1, 2} and {4, 3}.
    QCOMPARE(spans(grid.view(), 0), (QList<QPair<int, int>>{{1, 2}, {4, 3}}));

    merged.mergeCells = false;
    grid.setColumn(0, merged);
    // Turning mergeCells off again takes away every span the column had.
    QVERIFY(spans(grid.view(), 0).isEmpty());
}

void TestGridCells::bothPanesMerge()
{
    Grid grid;
    QVector<GridColumn> columns = twoColumns();
    columns[0].mergeCells = true;
    grid.setColumns(columns);
    grid.setArray(arrayOf({u"Wagen"_s, u"Wagen"_s, u"Ersatzteile"_s}));
    // setSplit(1) gives two panes; each pane's view must carry the same span for column 0, rows
    // 0-1.
    grid.setSplit(1);
    QCOMPARE(grid.splitCount(), 2);
    QCOMPARE(spans(grid.view(0), 0), (QList<QPair<int, int>>{{0, 2}}));
    QCOMPARE(spans(grid.view(1), 0), (QList<QPair<int, int>>{{0, 2}}));
    grid.setSplit(0);
    QCOMPARE(grid.splitCount(), 1);
    // Going back to one pane with setSplit(0) keeps the span in the remaining view.
    QCOMPARE(spans(grid.view(0), 0), (QList<QPair<int, int>>{{0, 2}}));
}

void TestGridCells::picturesStandForValues()
{
    Grid grid;
    QVector<GridColumn> columns = twoColumns();
    // With translateValues on, a value found in valueItems is shown by the item's picture.
    columns[0].translateValues = true;
    columns[0].valueItems = {{u"Lokomotiven"_s, {}, square(Qt::red)}, {u"Wagen"_s, {}, square(Qt::blue)}};
    grid.setColumns(columns);
    grid.setArray(arrayOf({u"Lokomotiven"_s, u"Wagen"_s, u"Ersatzteile"_s}));
    const auto data = [&](int row, int role) { return grid.model()->data(grid.model()->index(row, 0), role); };
    QCOMPARE(data(0, Qt::DecorationRole).value<QImage>().pixelColor(0, 0), QColor(Qt::red));
    // When a picture stands for the value, the display text is empty, so the text is not drawn
    // beside the picture.
    QCOMPARE(data(0, Qt::DisplayRole).toString(), QString());
    QCOMPARE(data(1, Qt::DecorationRole).value<QImage>().pixelColor(0, 0), QColor(Qt::blue));
    // A value without a picture shows as text.
    QVERIFY(data(2, Qt::DecorationRole).isNull());
    QCOMPARE(data(2, Qt::DisplayRole).toString(), u"Ersatzteile"_s);
    // The stored value stays what it is.
    QCOMPARE(grid.value(0, 0).toString(), u"Lokomotiven"_s);

    // The grid is given a size before the grab so the rows are laid out and actually painted.
    grid.resize(400, 200);
    const QImage shot = grid.view()->viewport()->grab().toImage();
    // The row that is not current shows its picture unselected.
    const QRect cell = grid.view()->visualRect(grid.model()->index(1, 0));
    // 4 pixels in from the cell's left edge, at mid height, lies inside the 20-pixel blue square.
    QCOMPARE(shot.pixelColor(cell.left() + 4, cell.center().y()), QColor(Qt::blue));
}

void TestGridCells::dividersStandOut()
{
    Grid grid;
    QVector<GridColumn> columns = twoColumns();
    // The copy is taken before the dividers are set, so the third column keeps the default
    // divider.
    columns.append(columns[1]);
    columns[0].divider = GridDividerStyle::GroupEnd;
    columns[1].divider = GridDividerStyle::Plain;
    grid.setColumns(columns);
    grid.setArray(arrayOf({u"a"_s, u"b"_s}));
    grid.resize(600, 200);
    const QImage shot = grid.view()->viewport()->grab().toImage();
    const auto edge = [&](int column, int inset) {
        const QRect r = grid.view()->visualRect(grid.model()->index(0, column));
        return shot.pixelColor(r.right() - inset, r.center().y());
    };
    // GroupEnd draws black both on the last pixel of the cell and 2 pixels in, so its line is
    // wider than a Plain one.
    QCOMPARE(edge(0, 0), QColor(Qt::black));
    QCOMPARE(edge(0, 2), QColor(Qt::black));
    // Plain draws dark grey (64, 64, 64) on the last pixel only; 2 pixels in already differs.
    QCOMPARE(edge(1, 0), QColor(64, 64, 64));
    QVERIFY(edge(1, 2) != QColor(64, 64, 64));
    // The third column's default divider is neither the Plain grey nor the GroupEnd black.
    QVERIFY(edge(2, 0) != QColor(64, 64, 64) && edge(2, 0) != QColor(Qt::black));
}

QTEST_MAIN(TestGridCells)
#include "tst_grid_cells.moc"
