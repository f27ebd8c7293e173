// Whole columns inserted into and removed from an array and its grid, the per-column text colour and
// the heading picture of a column.

#include "platform/grid.h"

#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

class TestGridColumnInsert : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void arrayColumns_data();
    void arrayColumns();
    void gridColumnsKeepTheirSettings();
    void columnColoursAndHeadingPicture();
};

namespace {

// One row per letter string: "abc" is a row with the cells a, b, c.
std::shared_ptr<GridArray> arrayOf(const QStringList &rows)
{
    auto array = std::make_shared<GridArray>();
    for (const QString &text : rows) {
        QVector<QVariant> row;
        // Each character becomes one text cell, so rows may differ in length, as the short-row
        // case needs.
        for (const QChar c : text)
            row.append(QString(c));
        array->rows.append(row);
    }
    return array;
}

// Turns an array back into one string per row, with "_" for a null cell, so an inserted empty cell
// shows up as "_".
QStringList textsOf(const GridArray &array)
{
    QStringList out;
    for (const auto &row : array.rows) {
        QString text;
        for (const QVariant &v : row)
            text += v.isNull() ? u"_"_s : v.toString();
        out << text;
    }
    return out;
}

GridColumn positionColumn(const QString &caption, double width)
{
    // The column gets no field name, only a caption and a width in twips.
    GridColumn c = makeGridColumn(QString(), caption, width);
    return c;
}

} // namespace

void TestGridColumnInsert::arrayColumns_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("operation"); // "+n" inserts before n, "-n" removes n
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("insert in the middle") << QStringList{u"abc"_s, u"def"_s} << u"+1"_s
                                          << QStringList{u"a_bc"_s, u"d_ef"_s};
    // Inserting at index 2 of a two-cell row appends a null cell at the end.
    QTest::newRow("insert at the end") << QStringList{u"ab"_s} << u"+2"_s << QStringList{u"ab_"_s};
    QTest::newRow("insert first") << QStringList{u"ab"_s} << u"+0"_s << QStringList{u"_ab"_s};
    // Inserting at 2 into abc gives ab_c; the one-cell row d is padded with nulls to the new width
    // of 4.
    QTest::newRow("short row is filled") << QStringList{u"abc"_s, u"d"_s} << u"+2"_s
                                         << QStringList{u"ab_c"_s, u"d___"_s};
    QTest::newRow("remove in the middle") << QStringList{u"abc"_s, u"def"_s} << u"-1"_s
                                          << QStringList{u"ac"_s, u"df"_s};
    QTest::newRow("remove the last") << QStringList{u"abc"_s} << u"-2"_s << QStringList{u"ab"_s};
    // Row ab has cells 0 and 1 only, so removing 2 leaves it unchanged.
    QTest::newRow("remove beyond the table") << QStringList{u"ab"_s} << u"-2"_s << QStringList{u"ab"_s};
    // Inserting at 3 lies past the end position 2 of ab, so nothing is inserted.
    QTest::newRow("insert beyond the table") << QStringList{u"ab"_s} << u"+3"_s << QStringList{u"ab"_s};
}

void TestGridColumnInsert::arrayColumns()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, operation);
    QFETCH(QStringList, expected);
    const auto array = arrayOf(rows);
    // The index follows the one-character sign, so "+12" gives 12.
    const int column = operation.mid(1).toInt();
    if (operation.startsWith(u'+'))
        array->insertColumn(column);
    else
        array->removeColumn(column);
    QCOMPARE(textsOf(*array), expected);
}

void TestGridColumnInsert::gridColumnsKeepTheirSettings()
{
    Grid grid;
    const auto array = arrayOf({u"LAB"_s, u"lab"_s});
    grid.setArray(array);
    QImage pictogram(40, 20, QImage::Format_RGB32);
    pictogram.fill(Qt::red);
    GridColumn second = positionColumn(u"Position 2"_s, 2460);
    second.headingPicture = pictogram;
    // Three columns: one with neither caption nor field at 1200 twips, Position 1 at 1500 and
    // Position 2 at 2460 carrying the red pictogram.
    grid.setColumns({positionColumn(QString(), 1200), positionColumn(u"Position 1"_s, 1500), second});
    grid.show();

    // A new column before position 2: the array first, then the grid.
    array->insertColumn(2);
    array->setValue(0, 2, u"N"_s);
    // After the array insert, row 0 reads L, A, N, B and row 1 reads l, a, null, b; the grid
    // column inserted at 2 shows the N.
    grid.insertColumn(2, positionColumn(u"neu"_s, 900));
    QCOMPARE(grid.columnCount(), 4);
    QCOMPARE(grid.displayText(0, 2), u"N"_s);
    // The B of Position 2 is now in column 3, and the column's caption, width, picture and header
    // section size have moved with it.
    QCOMPARE(grid.displayText(0, 3), u"B"_s);
    QCOMPARE(grid.column(3).caption, u"Position 2"_s);
    QCOMPARE(grid.columnWidthTwips(3), 2460.0);
    QCOMPARE(grid.column(3).headingPicture, pictogram);
    QCOMPARE(grid.view()->horizontalHeader()->sectionSize(3), gridTwipsToPixels(2460));
    // Header section widths come from the twips widths through gridTwipsToPixels, 900 for the new
    // column.
    QCOMPARE(grid.view()->horizontalHeader()->sectionSize(2), gridTwipsToPixels(900));

    // Taking position 1 out moves the later columns to the left with their values and settings.
    array->removeColumn(1);
    // The array removes its column first, as with the insert, so the grid columns line up with the
    // data again.
    grid.removeColumn(1);
    QCOMPARE(grid.columnCount(), 3);
    // Row 1 is now l, null, b: the null inserted earlier is at 1 and shows as empty text.
    QCOMPARE(grid.displayText(1, 1), QString());
    QCOMPARE(grid.displayText(1, 2), u"b"_s);
    QCOMPARE(grid.column(2).headingPicture, pictogram);
    QCOMPARE(grid.view()->horizontalHeader()->sectionSize(2), gridTwipsToPixels(2460));

    grid.removeColumn(7); // no such column: nothing happens
    grid.insertColumn(9, positionColumn(u"x"_s, 100));
    // Removing index 7 and inserting at 9 both lie past the three columns, so the count stays 3.
    QCOMPARE(grid.columnCount(), 3);
}

void TestGridColumnInsert::columnColoursAndHeadingPicture()
{
    Grid grid;
    grid.setArray(arrayOf({u"ab"_s, u"cd"_s}));
    GridColumn coloured = positionColumn(u"Antrieb"_s, 1000);
    coloured.backColor = QColor(0, 128, 0);
    coloured.foreColor = Qt::white;
    QImage pictogram(10, 10, QImage::Format_RGB32);
    pictogram.fill(Qt::blue);
    coloured.headingPicture = pictogram;
    grid.setColumns({positionColumn(u"Typ"_s, 1000), coloured});
    // The callback is asked for each row; only row 1 gets its own white text on red.
    grid.setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        if (row.row() == 1) {
            style.foreground = Qt::white;
            style.background = Qt::red;
        }
    });
    GridModel *model = grid.model();
    QCOMPARE(model->data(model->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    QCOMPARE(model->data(model->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(0, 128, 0));
    // A column without its own colours returns no foreground value, leaving the view's default.
    QVERIFY(!model->data(model->index(0, 0), Qt::ForegroundRole).isValid());
    // A row's own style wins over the column's colours.
    QCOMPARE(model->data(model->index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));

    // The heading picture is reached through the custom heading-picture role; a column without one
    // returns an invalid value.
    QCOMPARE(model->headerData(1, Qt::Horizontal, kGridHeadingPictureRole).value<QImage>(), pictogram);
    QVERIFY(!model->headerData(0, Qt::Horizontal, kGridHeadingPictureRole).isValid());
    const int alignment = model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
    // The heading text of the column with a picture is aligned to the bottom.
    QVERIFY(alignment & Qt::AlignBottom);

    // The heading row paints the picture at the top left of its column.
    grid.resize(400, 200);
    grid.show();
    // The header is grabbed only after the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QHeaderView *header = grid.view()->horizontalHeader();
    const QImage shot = header->grab().toImage();
    const QPoint inside(header->sectionViewportPosition(1) + 4, 4);
    // The grabbed image is in device pixels, so the logical point 4 pixels into section 1 is
    // scaled by the device pixel ratio before the pixel is read.
    QCOMPARE(QColor(shot.pixel(inside * shot.devicePixelRatio())), QColor(Qt::blue));
}

QTEST_MAIN(TestGridColumnInsert)
#include "tst_grid_column_insert.moc"
