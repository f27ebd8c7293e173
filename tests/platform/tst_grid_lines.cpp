// The grid's row lines in a colour, columns without divider, the highlighted current row or cell, and
// the Delete key reported on the chosen rows of a grid that allows deleting.

#include "platform/grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<GridArray> letters(int rows)
{
    auto array = std::make_shared<GridArray>();
    for (int r = 0; r < rows; ++r)
        array->rows.append({QString(QChar(u'a' + r)), QString(QChar(u'A' + r)), QString(QChar(u'0' + r))});
    return array;
}

QVector<GridColumn> threeColumns()
{
    QVector<GridColumn> columns(3);
    for (auto &c : columns)
        c.widthTwips = 1500;
    return columns;
}

struct Shown
{
    QWidget window;
    Grid *grid = new Grid(&window);
    Shown()
    {
        grid->setGeometry(0, 0, 400, 200);
        grid->setColumns(threeColumns());
        grid->setArray(letters(4));
        window.resize(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QImage shot() const
    {
        QApplication::processEvents();
        return grid->view()->viewport()->grab().toImage();
    }
    QRect cell(int row, int column) const { return grid->view()->visualRect(grid->model()->index(row, column)); }
};

} // namespace

class TestGridLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rowLinesInColourWithoutColumnLines();
    void highlightedRowOrCell();
    void deleteKeyReportsChosenRows();
};

void TestGridLines::rowLinesInColourWithoutColumnLines()
{
    Shown f;
    const QColor green(0x89, 0xED, 0x91);
    f.grid->setRowDividerColor(green);
    QImage shot = f.shot();
    QRect r = f.cell(1, 0);
    // The row ends in the coloured line; the column still has its own line.
    QCOMPARE(shot.pixelColor(r.center().x(), r.bottom()), green);
    const QColor columnLine = shot.pixelColor(r.right(), r.center().y());
    QVERIFY(columnLine != green);
    QVERIFY(columnLine != shot.pixelColor(r.center().x() + 20, r.center().y() - 2));

    // Divider style "none" on every column: no line between the columns, the row lines stay.
    for (int c = 0; c < 3; ++c) {
        GridColumn column = f.grid->column(c);
        column.divider = GridDividerStyle::None;
        f.grid->setColumn(c, column);
    }
    shot = f.shot();
    r = f.cell(1, 0);
    const QColor inside = shot.pixelColor(r.right() - 3, r.top() + 2);
    QCOMPARE(shot.pixelColor(r.right(), r.top() + 2), inside);
    QCOMPARE(shot.pixelColor(r.center().x(), r.bottom()), green);

    // Without colour and dividers the grid draws its own lines again.
    f.grid->setRowDividerColor({});
    for (int c = 0; c < 3; ++c) {
        GridColumn column = f.grid->column(c);
        column.divider = GridDividerStyle::Standard;
        f.grid->setColumn(c, column);
    }
    QVERIFY(f.grid->view()->showGrid());
}

void TestGridLines::highlightedRowOrCell()
{
    Shown f;
    f.grid->setCurrentRow(1);
    f.grid->view()->setCurrentIndex(f.grid->model()->index(1, 1));
    const QColor highlight = f.grid->view()->palette().color(QPalette::Highlight);
    const auto at = [&](const QImage &shot, int row, int column) {
        const QRect r = f.cell(row, column);
        return shot.pixelColor(r.left() + 3, r.top() + 3);
    };

    f.grid->setMarqueeStyle(GridMarqueeStyle::HighlightRow);
    QImage shot = f.shot();
    QCOMPARE(at(shot, 1, 0), highlight);
    QCOMPARE(at(shot, 1, 2), highlight);
    QVERIFY(at(shot, 2, 0) != highlight);

    f.grid->setMarqueeStyle(GridMarqueeStyle::HighlightCell);
    shot = f.shot();
    QCOMPARE(at(shot, 1, 1), highlight);
    QVERIFY(at(shot, 1, 0) != highlight);
    QVERIFY(at(shot, 1, 2) != highlight);

    // The marquee follows the current cell.
    f.grid->view()->setCurrentIndex(f.grid->model()->index(3, 2));
    shot = f.shot();
    QCOMPARE(at(shot, 3, 2), highlight);
    QVERIFY(at(shot, 1, 1) != highlight);
}

void TestGridLines::deleteKeyReportsChosenRows()
{
    Shown f;
    QSignalSpy spy(f.grid, &Grid::deleteRowsRequested);
    f.grid->setCurrentRow(0);
    f.grid->selectRow(2);
    f.grid->selectRow(1);
    f.grid->view()->setFocus();

    // A grid that does not allow deleting says nothing.
    QTest::keyClick(f.grid->view(), Qt::Key_Delete);
    QCOMPARE(spy.size(), 0);

    f.grid->setAllowDelete(true);
    const QList<int> chosen = f.grid->selectedRows();
    QVERIFY(chosen.contains(1) && chosen.contains(2));
    QTest::keyClick(f.grid->view(), Qt::Key_Delete);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<QList<int>>(), chosen);
    // The grid itself deleted nothing.
    QCOMPARE(f.grid->rowCount(), 4);

    // Delete inside a cell edit is the editor's own key.
    f.grid->setAllowUpdate(true);
    f.grid->editCurrentCell();
    auto *editor = f.grid->view()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Delete);
    QCOMPARE(spy.size(), 1);
}

QTEST_MAIN(TestGridLines)
#include "tst_grid_lines.moc"
