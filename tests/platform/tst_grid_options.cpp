// The grid's options that list windows switch on when they need them: column footers, the filter bar,
// drop-down value lists and two splits, each in a small grid window.

#include "platform/grid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each cell holds its own row and column as text, so row 2, column 1 holds "2/1". A value shown or
// read back then tells which cell it came from.
std::shared_ptr<GridArray> numberedArray(int rows, int columns)
{
    auto array = std::make_shared<GridArray>();
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> row;
        for (int c = 0; c < columns; ++c)
            row.append(u"%1/%2"_s.arg(r).arg(c));
        array->rows.append(row);
    }
    return array;
}

// With the default 1500 twips per column, footers() expects a 100-pixel section. twoSplits()
// passes 1200 and expects 80 pixels per column.
QVector<GridColumn> plainColumns(int count, double twips = 1500)
{
    QVector<GridColumn> columns;
    for (int c = 0; c < count; ++c) {
        GridColumn col;
        col.caption = u"Spalte %1"_s.arg(c);
        col.widthTwips = twips;
        columns.append(col);
    }
    return columns;
}

// Section positions, visibility and footer sizes are only meaningful once the window is laid out
// and exposed. A failed wait ends only this helper; the calling test goes on.
void showGrid(Grid &grid)
{
    grid.resize(600, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
}

// Returns null when the cell opened no combo box.
QComboBox *openComboEditor(Grid &grid, int row, int column)
{
    // A closed editor is only scheduled for deletion. Without this flush, findChild could return
    // the combo box of the previous edit instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the previous editor
    const QModelIndex index = grid.model()->index(row, column);
    grid.view()->setCurrentIndex(index);
    grid.view()->edit(index);
    return grid.view()->viewport()->findChild<QComboBox *>();
}

} // namespace

class TestGridOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void footers();
    void filterBar();
    void valueListTranslates();
    void dropDownList();
    void dropDownComboTakesFreeText();
    void twoSplits();
};

void TestGridOptions::initTestCase()
{
    // Set once before the first test, so every test in the class sees the same default locale
    // whatever the machine's setting.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestGridOptions::footers()
{
    Grid grid;
    QVector<GridColumn> columns = plainColumns(3);
    columns[1].alignment = Qt::AlignRight | Qt::AlignVCenter;
    columns[2].visible = false;
    grid.setColumns(columns);
    grid.setArray(numberedArray(30, 3));
    showGrid(grid);
    // The footer header is already there, found by its object name, but it stays hidden until
    // footers are switched on.
    auto *footer = grid.findChild<QHeaderView *>(u"Footer_0"_s);
    QVERIFY(footer);
    QVERIFY(!footer->isVisible()); // off unless switched on
    grid.setColumnFooters(true);
    QVERIFY(footer->isVisible());
    // One line of text high, as a row is, whatever height the grid has to spare.
    grid.resize(grid.width(), grid.height() + 300);
    QCoreApplication::processEvents();
    QVERIFY2(footer->height() <= footer->fontMetrics().height() + 12, qPrintable(QString::number(footer->height())));
    // Footer texts are kept as given, with their leading and trailing blanks. They appear both in
    // footerText() and in the footer model's header data.
    grid.setFooterText(0, u" 12 Stck."_s);
    grid.setFooterText(1, u"1.234,50 "_s);
    QCOMPARE(grid.footerText(0), u" 12 Stck."_s);
    QCOMPARE(footer->model()->headerData(0, Qt::Horizontal).toString(), u" 12 Stck."_s);
    QCOMPARE(footer->model()->headerData(1, Qt::Horizontal).toString(), u"1.234,50 "_s);
    // Column 1's right alignment is carried into the footer's TextAlignmentRole. Hidden column 2
    // hides its footer section, and 1500 twips become 100 pixels.
    QVERIFY(Qt::Alignment::fromInt(footer->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt())
            & Qt::AlignRight);
    QVERIFY(footer->isSectionHidden(2));
    QCOMPARE(footer->sectionSize(0), 100);
    // The footers stand under their columns, past the row selectors, also after a resize and a
    // horizontal scroll.
    QHeaderView *heading = grid.view()->horizontalHeader();
    // Headings and footers are different widgets. Mapping each section's left edge into grid
    // coordinates puts both on one axis.
    const auto sectionLeft = [&grid](QHeaderView *header, int column) {
        return header->viewport()->mapTo(&grid, QPoint(header->sectionViewportPosition(column), 0)).x();
    };
    // Record selectors shift the columns right, so the footers must line up both with and without
    // them.
    for (bool selectors : {true, false}) {
        grid.setRecordSelectors(selectors);
        QCoreApplication::processEvents();
        QCOMPARE(sectionLeft(footer, 0), sectionLeft(heading, 0));
        QCOMPARE(sectionLeft(footer, 1), sectionLeft(heading, 1));
    }
    grid.setRecordSelectors(true);
    // Widening a heading section widens the footer section too. A 150-pixel horizontal scroll must
    // move the footers along with the headings.
    heading->resizeSection(0, 400);
    QCOMPARE(footer->sectionSize(0), 400);
    grid.view()->horizontalScrollBar()->setValue(150);
    QCOMPARE(sectionLeft(footer, 1), sectionLeft(heading, 1));
    // Replacing the rows leaves the footers as they are; the window recomputes them.
    grid.setArray(numberedArray(2, 3));
    QCOMPARE(grid.footerText(0), u" 12 Stck."_s);
    QSignalSpy clicks(&grid, &Grid::footerClicked);
    // Scrolling back to 0 puts section 0 in view before the click lands 10 pixels inside it.
    // footerClicked carries that column's index.
    grid.view()->horizontalScrollBar()->setValue(0);
    QTest::mouseClick(footer->viewport(), Qt::LeftButton, {}, QPoint(footer->sectionViewportPosition(0) + 10, footer->height() / 2));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 0);
}

void TestGridOptions::filterBar()
{
    Grid grid;
    QVector<GridColumn> columns = plainColumns(3);
    columns[2].visible = false;
    grid.setColumns(columns);
    auto array = numberedArray(5, 3);
    grid.setArray(array);
    showGrid(grid);
    // The plain header height is kept so the test can see the filter bar make the header taller.
    const int plainHeight = grid.view()->horizontalHeader()->height();
    // Filter editors are named "Filter_" plus their column and exist only while the bar is on.
    QVERIFY(!grid.findChild<QLineEdit *>(u"Filter_1"_s));
    grid.setFilterBar(true);
    QVERIFY(grid.filterBar());
    // The layout settles through events, hence QTRY_ rather than a single check.
    QTRY_VERIFY(grid.view()->horizontalHeader()->height() > plainHeight);
    auto *filter = grid.findChild<QLineEdit *>(u"Filter_1"_s);
    QVERIFY(filter);
    QTRY_VERIFY(filter->isVisible());
    // Hidden column 2 still gets a filter editor, but it stays hidden.
    QVERIFY(!grid.findChild<QLineEdit *>(u"Filter_2"_s)->isVisible()); // hidden column, hidden filter
    QHeaderView *header = grid.view()->horizontalHeader();
    // The filter starts one pixel inside its section's left edge.
    QCOMPARE(filter->geometry().left(), header->sectionViewportPosition(1) + 1);

    // Each change of a filter text is reported; the window reloads the rows and the user types on.
    QList<QPair<int, QString>> changes;
    // The handler acts as a window would: it records the change and reloads the rows, 5 minus the
    // text length. So "1" gives 4 rows and "1/" gives 3. It then hands focus back to the filter.
    connect(&grid, &Grid::filterChange, &grid, [&](int column, const QString &text) {
        changes.append({column, text});
        auto fewer = numberedArray(int(5 - text.size()), 3);
        grid.setArray(fewer);
        grid.focusFilter(column);
    });
    filter->setFocus();
    QTest::keyClicks(filter, u"1/"_s);
    // Every keystroke is reported, each time with the whole text typed so far.
    QCOMPARE(changes, (QList<QPair<int, QString>>{{1, u"1"_s}, {1, u"1/"_s}}));
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.filterText(1), u"1/"_s);
    // The reload must neither replace the filter editor nor take its focus, so typing goes on
    // uninterrupted.
    QVERIFY(filter->hasFocus());
    QCOMPARE(grid.findChild<QLineEdit *>(u"Filter_1"_s), filter); // the same cell, still in edit mode

    grid.setFilterText(0, u"x"_s);
    // Only user changes emit filterChange; setFilterText and clearFilterTexts stay silent.
    QCOMPARE(changes.size(), 2); // text set by the window is no user change
    grid.clearFilterTexts();
    QCOMPARE(grid.filterText(0), QString());
    QCOMPARE(grid.filterText(1), QString());
    // Switching the bar off removes the filter editors from the grid.
    grid.setFilterBar(false);
    QVERIFY(!grid.findChild<QLineEdit *>(u"Filter_1"_s));
}

void TestGridOptions::valueListTranslates()
{
    Grid grid;
    QVector<GridColumn> columns = plainColumns(2);
    // Each item pairs a stored value with its shown text. translateValues makes the cell show the
    // text instead of the value.
    columns[1].valueItems = {{0, u"keine"_s}, {1, u"DCC"_s}, {2, u"Motorola"_s}};
    columns[1].translateValues = true;
    grid.setColumns(columns);
    auto array = std::make_shared<GridArray>();
    array->rows = {{u"a"_s, 0}, {u"b"_s, 2}, {u"c"_s, 7}};
    grid.setArray(array);
    // The rows hold 0, 2 and 7. 0 shows "keine" and 2 shows "Motorola", while 7 has no item and
    // shows itself.
    QCOMPARE(grid.displayText(0, 1), u"keine"_s);
    QCOMPARE(grid.displayText(1, 1), u"Motorola"_s);
    QCOMPARE(grid.displayText(2, 1), u"7"_s); // no item: the value itself
    QCOMPARE(grid.value(1, 1).toInt(), 2);
}

void TestGridOptions::dropDownList()
{
    Grid grid;
    QVector<GridColumn> columns = plainColumns(2);
    columns[1].valueItems = {{0, u"keine"_s}, {1, u"DCC"_s}, {2, u"Motorola"_s}};
    columns[1].translateValues = true;
    // DropDownList gives a combo box that only offers the listed items.
    columns[1].valueListStyle = GridValueListStyle::DropDownList;
    grid.setColumns(columns);
    auto array = std::make_shared<GridArray>();
    array->rows = {{u"a"_s, 1}};
    grid.setArray(array);
    // Without allowing updates the cell would open no editor.
    grid.setAllowUpdate(true);
    showGrid(grid);
    QComboBox *combo = openComboEditor(grid, 0, 1);
    QVERIFY(combo);
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->currentText(), u"DCC"_s); // the cell's value is preselected
    // Item 2 is "Motorola". The commit writes its value, 2, into the very array the grid was
    // given.
    combo->setCurrentIndex(2);
    grid.commitEdit();
    QCOMPARE(array->rows[0][1].toInt(), 2); // the item's value is stored, not its text
    QCOMPARE(grid.displayText(0, 1), u"Motorola"_s);
}

void TestGridOptions::dropDownComboTakesFreeText()
{
    Grid grid;
    QVector<GridColumn> columns = plainColumns(2);
    columns[1].valueItems = {{u"Licht"_s, u"Licht"_s}, {u"Rauch"_s, u"Rauch"_s}};
    // DropDownCombo is editable, so texts outside the list are also accepted.
    columns[1].valueListStyle = GridValueListStyle::DropDownCombo;
    // dataWidth caps the editor's input at 10 characters. "Pfeife lang und kurz" is cut to "Pfeife
    // lan".
    columns[1].dataWidth = 10;
    grid.setColumns(columns);
    auto array = std::make_shared<GridArray>();
    array->rows = {{u"F0"_s, u"Licht"_s}, {u"F1"_s, u"Sonder"_s}};
    grid.setArray(array);
    grid.setAllowUpdate(true);
    showGrid(grid);

    QComboBox *combo = openComboEditor(grid, 1, 1);
    QVERIFY(combo);
    QVERIFY(combo->isEditable());
    QCOMPARE(combo->currentText(), u"Sonder"_s); // a text outside the list is kept
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), u"Pfeife lang und kurz"_s);
    QCOMPARE(combo->currentText(), u"Pfeife lan"_s); // maximum input length
    grid.commitEdit();
    QCOMPARE(array->rows[1][1].toString(), u"Pfeife lan"_s);

    // Opening a second editor relies on the helper flushing the first one.
    combo = openComboEditor(grid, 0, 1);
    QVERIFY(combo);
    // Index 1 is "Rauch". Without translateValues the stored value is that text.
    combo->setCurrentIndex(1);
    grid.commitEdit();
    QCOMPARE(array->rows[0][1].toString(), u"Rauch"_s);
}

void TestGridOptions::twoSplits()
{
    Grid grid;
    grid.setColumns(plainColumns(8, 1200));
    grid.setArray(numberedArray(200, 8));
    showGrid(grid);
    QCOMPARE(grid.splitCount(), 1);
    // Split 3 puts columns 0 to 2 in the left pane and 3 to 7 in the right. Repeating the same
    // split changes nothing.
    grid.setSplit(3);
    grid.setSplit(3); // a second time adds no third pane
    QCOMPARE(grid.splitCount(), 2);
    QCOMPARE(grid.findChildren<GridView *>().size(), 2);
    GridView *left = grid.view(0);
    GridView *right = grid.view(1);
    QTRY_VERIFY(right->isVisible());
    for (int c = 0; c < 8; ++c) {
        QCOMPARE(left->isColumnHidden(c), c >= 3);
        QCOMPARE(right->isColumnHidden(c), c < 3);
    }
    // The left pane is as wide as its three columns; the panes scroll their rows together and share
    // one current row and selection.
    auto *splitter = grid.findChild<QSplitter *>();
    // 1200 twips give 80 pixels per column. The left pane must be 3 × 80 pixels plus two frame
    // widths, within 2 pixels.
    QVERIFY(qAbs(splitter->sizes().at(0) - (3 * 80 + 2 * left->frameWidth())) <= 2);
    right->verticalScrollBar()->setValue(50);
    QCOMPARE(left->verticalScrollBar()->value(), 50);
    // Both panes use one selection model, so the current row and selection are the same in each.
    QCOMPARE(left->selectionModel(), right->selectionModel());
    grid.setCurrentRow(120);
    QCOMPARE(left->currentIndex().row(), 120);
    QVERIFY(left->selectionModel()->isRowSelected(120, {}));
    // The click lands 40 pixels into section 4 of the right pane. headClick reports the grid's
    // column index 4, not a pane-local one.
    QSignalSpy clicks(&grid, &Grid::headClick);
    QTest::mouseClick(right->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(right->horizontalHeader()->sectionViewportPosition(4) + 40, 5));
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), 4);
    // A hidden column stays hidden in its pane.
    grid.setColumnVisible(1, false);
    QVERIFY(left->isColumnHidden(1));

    // Split 0 joins the panes again. View 0 then shows column 5, while column 1 keeps its hidden
    // state.
    grid.setSplit(0);
    QCOMPARE(grid.splitCount(), 1);
    QVERIFY(!left->isColumnHidden(5));
    QVERIFY(left->isColumnHidden(1));
}

QTEST_MAIN(TestGridOptions)
#include "tst_grid_options.moc"
