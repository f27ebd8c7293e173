// The list print the overviews share: the page head, the rows and their cut-off at the right edge,
// the right-aligned price, the ruled page, the page breaks without an empty last page, and the print
// command around it (dialog, current row, a failing printer).

#include "app/errors.h"
#include "kit/list_print.h"
#include "app/print_dialog.h"
#include "app/registry.h"
#include "kit/rotated_text.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/printer.h"

#include "support/print_dialog_answer.h"
#include "support/printed_sheet.h"
#include "support/recording_printers.h"
#include "support/window_fixture.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Column 0 is the record key the overviews never show; then three visible columns and a hidden one.
std::shared_ptr<GridArray> rows(int count)
{
    // Row r, counted from 0, carries the key r + 1 and the name "Lok r+1", so each row can be
    // found by its name. A count of 0 gives the column names and no rows.
    auto array = std::make_shared<GridArray>();
    array->columnNames = {u"ID"_s, u"Bezeichnung"_s, u"Preis"_s, u"Geheim"_s, u"Hersteller"_s};
    for (int r = 0; r < count; ++r)
        array->rows.append({r + 1, u"Lok %1"_s.arg(r + 1), 1234.5, u"x"_s, u"Märklin"_s});
    return array;
}

// Bezeichnung is 3000.4 twips wide, so the next column's X, 300 + 3000.4 + 125 = 3425.4, tests the
// rounding to 3425. With the default widths, every row cell prints.
void layColumns(Grid &grid, double preisWidth = 1000, double lastWidth = 2000)
{
    QVector<GridColumn> columns(5);
    const QStringList captions{u"ID"_s, u"Bezeichnung"_s, u"Preis"_s, u"Geheim"_s, u"Hersteller"_s};
    const QList<double> widths{500, 3000.4, preisWidth, 700, lastWidth};
    for (int c = 0; c < 5; ++c) {
        columns[c].caption = captions[c];
        columns[c].widthTwips = widths[c];
        // Columns 0 and 3 are hidden, so only Bezeichnung, Preis and Hersteller are laid out and
        // printed.
        columns[c].visible = c != 0 && c != 3;
    }
    grid.setColumns(columns);
}

// A page of 0 keeps the Text ops of every page; any other value keeps only those logged on that
// page.
std::vector<PrintOp> texts(const std::vector<PrintOp> &log, int page = 0)
{
    std::vector<PrintOp> found;
    for (const PrintOp &op : log)
        if (op.kind == PrintOp::Text && (page == 0 || op.page == page))
            found.push_back(op);
    return found;
}

// Returns the first matching Text op, or nullptr if none matches. The pointer points into log, so
// it stays valid only while that vector lives unchanged.
const PrintOp *findText(const std::vector<PrintOp> &log, const QString &text, int page = 0)
{
    for (const PrintOp &op : log)
        if (op.kind == PrintOp::Text && op.text == text && (page == 0 || op.page == page))
            return &op;
    return nullptr;
}

} // namespace

class TestListPrint final : public QObject
{
    Q_OBJECT

private slots:
    void pageHeadAndRows();
    void ruledOnlyWithJa_data();
    void ruledOnlyWithJa();
    void rowsCutAtTheRightEdge_data();
    void rowsCutAtTheRightEdge();
    void pageBreaks_data();
    void pageBreaks();
    void commandThroughTheDialog_data();
    void commandThroughTheDialog();
    void failingPrinterAbortsTheDocument();
    void pdfReadsBack();
};

void TestListPrint::pageHeadAndRows()
{
    Grid grid;
    layColumns(grid);
    grid.setArray(rows(2));
    grid.setCaption(u"Filter: Hersteller = Märklin"_s);
    PrinterWithLog p;
    p.printer->setFontSize(10);
    printGridList(*p.printer, grid, {u"Meine Loks"_s, false});
    const std::vector<PrintOp> &log = *p.log;

    // The title and the grid's caption are joined by five spaces into one bold text.
    const PrintOp *title = findText(log, u"Meine Loks     Filter: Hersteller = Märklin"_s);
    QVERIFY(title);
    QCOMPARE(title->at, QPointF(300, 700));
    QVERIFY(title->font.bold);

    // Captions bold at Y 1100, each next X = X + width + 125 rounded; hidden columns take no room.
    const QList<std::pair<QString, double>> captions{{u"Bezeichnung"_s, 300}, {u"Preis"_s, 3425}, {u"Hersteller"_s, 4550}};
    for (const auto &[caption, x] : captions) {
        const PrintOp *op = findText(log, caption);
        QVERIFY2(op, qPrintable(caption));
        QCOMPARE(op->at, QPointF(x, 1100));
        QVERIFY(op->font.bold);
    }
    // A hidden column prints neither its caption nor its cells, and the "x" cells prove the second
    // part.
    QVERIFY(!findText(log, u"Geheim"_s));
    QVERIFY(!findText(log, u"x"_s));

    for (int r = 1; r <= 2; ++r) {
        const PrintOp *name = findText(log, u"Lok %1"_s.arg(r));
        QVERIFY(name);
        // Rows start at Y 1450 and step down 350 twips, so row 2 stands at 1800.
        QCOMPARE(name->at, QPointF(300, 1450 + (r - 1) * 350));
        QVERIFY(!name->font.bold);
        QCOMPARE(name->font.size, 10.0);
    }
    // The price as its stored number, ending 120 twips before the next column's X.
    const PrintOp *price = findText(log, u"1234,5"_s);
    QVERIFY(price);
    // The width is measured on the same printer at the rows' font size 10, so the expected X
    // follows the font the cell is drawn in.
    const double width = p.printer->textWidth(u"1234,5"_s);
    QCOMPARE(price->at.x(), 4550 - 120 - width);
    QCOMPARE(price->at.y(), 1450.0);
    QVERIFY(findText(log, u"Märklin"_s));

    const PrintOp *seite = findText(log, u"Seite 1"_s);
    QVERIFY(seite);
    // The page number stays horizontal at size 11, while the credit below is turned 90 degrees at
    // size 6.
    QCOMPARE(seite->at, QPointF(250, 11400));
    QCOMPARE(seite->angle, 0);
    QCOMPARE(seite->font.size, 11.0);
    const PrintOp *credit = findText(log, kDruckvermerk);
    QVERIFY(credit);
    QCOMPARE(credit->angle, 90);
    QCOMPARE(credit->font.size, 6.0);
    // Printing closes the document itself and leaves the printer scaled in twips.
    QCOMPARE(log.back().kind, PrintOp::EndDocument);
    QCOMPARE(p.printer->scaleMode(), ScaleMode::Twips);
}

void TestListPrint::ruledOnlyWithJa_data()
{
    QTest::addColumn<bool>("ruled");
    QTest::newRow("ja") << true;
    QTest::newRow("anything else") << false;
}

void TestListPrint::ruledOnlyWithJa()
{
    QFETCH(bool, ruled);
    Grid grid;
    // At 20000 twips, the last column's rule falls at 4550 + 20000 + 125 - 50 = 24625, far right
    // of the frame's edge at 15900.
    layColumns(grid, 1000, 20000); // the last column's rule stands past the cut-off as well
    grid.setArray(rows(1));
    PrinterWithLog p;
    printGridList(*p.printer, grid, {u"T"_s, ruled});

    const auto boxes = p.ops(PrintOp::Box);
    const auto lines = p.ops(PrintOp::Line);
    if (!ruled) {
        QVERIFY(boxes.empty());
        QVERIFY(lines.empty());
    } else {
        // One frame per page, from (250, 650) to (15900, 11205).
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].at, QPointF(250, 650));
        QCOMPARE(boxes[0].to, QPointF(15900, 11205));
        QVector<double> horizontal;
        QVector<double> vertical;
        for (const PrintOp &line : lines) {
            // Lines with equal Y are horizontal and span the frame's full width. All others are
            // vertical and run from the caption rule at 1050 down to the frame's bottom.
            if (line.at.y() == line.to.y()) {
                QCOMPARE(line.at.x(), 250.0);
                QCOMPARE(line.to.x(), 15900.0);
                horizontal << line.at.y();
            } else {
                QCOMPARE(line.at.y(), 1050.0);
                QCOMPARE(line.to.y(), 11205.0);
                vertical << line.at.x();
            }
        }
        // Thirty horizontal rules from 1050 to 11200 match the 350-twip row step: 1050 + 29 * 350
        // = 11200.
        QCOMPARE(horizontal.size(), 30);
        QCOMPARE(horizontal.first(), 1050.0);
        QCOMPARE(horizontal.last(), 11200.0);
        // Each vertical rule stands 50 twips left of the next column's X: 3425 - 50, 4550 - 50,
        // and 24675 - 50 past the last column.
        QCOMPARE(vertical, (QVector<double>{3375, 4500, 24625}));
    }
    // Texts stand where they stand without the rules.
    QCOMPARE(findText(*p.log, u"Lok 1"_s)->at, QPointF(300, 1450));
    QCOMPARE(findText(*p.log, u"Hersteller"_s)->at, QPointF(4550, 1100));
}

void TestListPrint::rowsCutAtTheRightEdge_data()
{
    QTest::addColumn<double>("preisWidth");
    QTest::addColumn<double>("lastWidth");
    QTest::addColumn<bool>("preisPrinted");
    QTest::addColumn<bool>("lastPrinted");
    // Bezeichnung ends at 3425; the price needs its width + 125 below 16050, others only their width.
    QTest::newRow("all fit") << 1000.0 << 2000.0 << true << true;
    // Hersteller starts at 4550, and 4550 + 11500 = 16050 still counts as fitting, so the edge
    // itself is allowed.
    QTest::newRow("last reaches exactly 16050") << 1000.0 << 11500.0 << true << true;
    QTest::newRow("last one twip too wide") << 1000.0 << 11501.0 << true << false;
    // 3425 + 12500 + 125 = 16050 still prints the price. Hersteller then starts at 16050, so any
    // width of its own pushes it over.
    QTest::newRow("price needs its gap too") << 12500.0 << 100.0 << true << false;
    // 3425 + 12501 + 125 = 16051 drops the price and also every column after it, even though
    // Hersteller is only 100 wide.
    QTest::newRow("price past the edge cuts the rest") << 12501.0 << 100.0 << false << false;
}

void TestListPrint::rowsCutAtTheRightEdge()
{
    QFETCH(double, preisWidth);
    QFETCH(double, lastWidth);
    QFETCH(bool, preisPrinted);
    QFETCH(bool, lastPrinted);
    Grid grid;
    layColumns(grid, preisWidth, lastWidth);
    grid.setArray(rows(1));
    PrinterWithLog p;
    printGridList(*p.printer, grid, {u"T"_s, false});
    QCOMPARE(findText(*p.log, u"1234,5"_s) != nullptr, preisPrinted);
    QCOMPARE(findText(*p.log, u"Märklin"_s) != nullptr, lastPrinted);
    // Captions have no limit.
    QVERIFY(findText(*p.log, u"Preis"_s));
    QVERIFY(findText(*p.log, u"Hersteller"_s));
}

void TestListPrint::pageBreaks_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expectedPages");
    QTest::newRow("empty") << 0 << 1;
    // 28 rows fill a page, the last at 1450 + 27 * 350 = 10900. An empty list still prints one
    // page with its head, and a full second page adds no empty third.
    QTest::newRow("one page full") << 28 << 1;
    QTest::newRow("one more") << 29 << 2;
    QTest::newRow("two pages full") << 56 << 2;
}

void TestListPrint::pageBreaks()
{
    QFETCH(int, count);
    QFETCH(int, expectedPages);
    Grid grid;
    layColumns(grid);
    grid.setArray(rows(count));
    PrinterWithLog p;
    printGridList(*p.printer, grid, {u"T"_s, true});
    QCOMPARE(lastPage(*p.log), expectedPages);
    for (int page = 1; page <= expectedPages; ++page) {
        QVERIFY(findText(*p.log, u"Seite %1"_s.arg(page), page));
        QVERIFY(findText(*p.log, kDruckvermerk, page));
        // With no caption set, the title text is "T" followed by the five joining spaces. It is
        // repeated on every page, as are the footer and one frame.
        QVERIFY(findText(*p.log, u"T     "_s, page));
        int boxes = 0;
        for (const PrintOp &op : *p.log)
            boxes += op.kind == PrintOp::Box && op.page == page;
        QCOMPARE(boxes, 1);
    }
    if (count > 28) {
        const PrintOp *first = findText(*p.log, u"Lok 29"_s);
        // The first row of page 2 starts again at Y 1450, right under the captions.
        QCOMPARE(first->page, 2);
        QCOMPARE(first->at.y(), 1450.0);
        QCOMPARE(findText(*p.log, u"Lok 28"_s)->at.y(), 1450.0 + 27 * 350);
    }
    int rowTexts = 0;
    for (const PrintOp &op : texts(*p.log))
        rowTexts += op.text.startsWith(u"Lok "_s);
    // Each row prints its name exactly once across all pages.
    QCOMPARE(rowTexts, count);
    // One document is ended, whatever the page count.
    QCOMPARE(p.ops(PrintOp::EndDocument).size(), size_t(1));
}

void TestListPrint::commandThroughTheDialog_data()
{
    addPrintDialogAnswers();
}

void TestListPrint::commandThroughTheDialog()
{
    QFETCH(bool, print);
    WindowFixture fixture;
    RecordingPrinterSystem printers;
    registerPrintWindows();
    QWidget window;
    window.setObjectName(u"frmLokomotiven_Uebersicht"_s);
    Grid *grid = new Grid(&window);
    layColumns(*grid);
    grid->setArray(rows(3));
    // The current row starts at 2, so the test can tell whether the command moved it.
    grid->setCurrentRow(2);

    // Answers the print dialog the command shows, with either print or cancel.
    answerPrintDialog(print);
    QVERIFY(runGuarded([&] { druckeListe(&window, *grid, {u"Titel"_s, false}); }));
    // Printing leaves the current row at 0. Cancelling keeps it at 2 and begins no document.
    QCOMPARE(grid->currentRow(), print ? 0 : 2);
    // The application printer is left in landscape in both cases.
    QCOMPARE(appPrinter().orientation(), Orientation::Querformat);
    const auto log = printers.lastLog();
    QCOMPARE(documentsBegun(log), size_t(print ? 1 : 0));
    if (print)
        QVERIFY(findText(*log, u"Lok 3"_s));
    // The cursor is back to the arrow, and no error was reported, whether or not anything printed.
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(fixture.errors().isEmpty());
}

void TestListPrint::failingPrinterAbortsTheDocument()
{
    WindowFixture fixture;
    Grid grid;
    layColumns(grid);
    grid.setArray(rows(40));
    auto device = std::make_unique<FailingPrinterDevice>(60);
    // The device is moved into the Printer, so its log is taken first to be read afterwards.
    const auto log = device->log();
    Printer printer(std::move(device));
    // runGuarded reports false because printing fails. Exactly one error message is recorded, led
    // by the printer error number.
    QVERIFY(!runGuarded([&] { printGridList(printer, grid, {u"T"_s, false}); }));
    QCOMPARE(fixture.errors().size(), 1);
    QVERIFY(fixture.errors().first().startsWith(u"%1"_s.arg(kPrinterErrorNumber)));
    // The log ends with an abort rather than EndDocument, and the printer no longer holds an open
    // document.
    QCOMPARE(log->back().kind, PrintOp::AbortDocument);
    QVERIFY(!printer.documentOpen());
}

// The real PDF device: what a reader of the file finds in it.
void TestListPrint::pdfReadsBack()
{
    // Reading the PDF back depends on the external pdftotext tool, so the test is skipped without
    // it.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"liste.pdf"_s);
    Grid grid;
    layColumns(grid);
    grid.setArray(rows(30));
    grid.setCaption(u"Filter: Hersteller = Märklin"_s);
    Printer printer(QtPrinterDevice::pdfFile(pdf, 600));
    printer.setOrientation(Orientation::Querformat);
    // Thirty rows exceed the 28 that fit on a page, so "Seite 2" and "Lok 30" must both appear in
    // the file.
    printGridList(printer, grid, {u"Übersicht"_s, true});
    const QString text = pdfText(pdf);
    for (const QString &expected : {u"Übersicht"_s, u"Filter: Hersteller = Märklin"_s, u"Bezeichnung"_s,
                                    u"Hersteller"_s, u"Lok 30"_s, u"1234,5"_s, u"Seite 1"_s, u"Seite 2"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected));
}

QTEST_MAIN(TestListPrint)
#include "tst_list_print.moc"
