// The accessories table print: the page head and its font sizes, the values at their places with the
// right-aligned ones ending together, the ruled table, the page breaks, and the command in the window
// (landscape, cancel, the grid's filter and order, the first row afterwards, a failing printer, a PDF).

#include "app/config.h"
#include "app/errors.h"
#include "app/print_dialog.h"
#include "kit/rotated_text.h"
#include "inventories/zubehoer.h"
#include "inventories/zubehoer_print.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/printer.h"

#include "support/print_dialog_answer.h"
#include "support/printed_sheet.h"
#include "support/recording_printers.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The window's columns: Gegenstand, Kategorie, Stueck, Hersteller, BestellNr, Kaufdatum, Preis and the
// two that are never printed.
std::shared_ptr<GridArray> accessories(int count)
{
    // Builds nine columns, and row r is "Teil r", quantity r, order number 4700+r and price
    // 12.5*r; for r = 3 that gives "Teil 3", 3, "4703", 37.5. The Gesamtpreis 99999 and "bild.jpg"
    // never appear elsewhere, so headAndRows can prove those two columns are left out of the
    // print.
    auto array = std::make_shared<GridArray>();
    array->columnNames = {u"Gegenstand"_s, u"Kategorie"_s, u"Stueck"_s, u"Hersteller"_s, u"BestellNr"_s,
                          u"Kaufdatum"_s, u"Preis"_s, u"Gesamtpreis"_s, u"Abbildung"_s};
    // Counting starts at 1, so the first row reads "Teil 1"; a count of 0 leaves the rows empty,
    // which is the "no rows" case of pageBreaks.
    for (int r = 1; r <= count; ++r)
        array->rows.append({u"Teil %1"_s.arg(r), u"Weichen"_s, r, u"Märklin"_s, QString::number(4700 + r),
                            QDate(2024, 5, 1), 12.5 * r, 99999, u"bild.jpg"_s});
    return array;
}

// Gives the grid nine default columns, one for each array column, then hands it the array.
void setUp(Grid &grid, int count)
{
    grid.setColumns(QVector<GridColumn>(9));
    grid.setArray(accessories(count));
}

// Returns where a printed text ends, in millimetres: the op's own font size is set first because
// textWidth measures in the printer's current font, then the width is added to the op's x.
double endOf(const PrintOp &op, Printer &printer)
{
    printer.setFontSize(op.font.size);
    return mm(op.at.x()) + printer.textWidth(op.text);
}

} // namespace

// Drives printZubehoerListe against logging, failing and PDF printers, and through the window's
// Ctrl+D command.
class TestZubehoerPrint final : public QObject
{
    Q_OBJECT

private slots:
    void headAndRows();
    void ruledOnlyWhenAsked_data();
    void ruledOnlyWhenAsked();
    void pageBreaks_data();
    void pageBreaks();
    void commandInTheWindow_data();
    void commandInTheWindow();
    void failingPrinterAbortsTheDocument();
    void pdfReadsBack();
};

// Rows stand 6 mm apart from y 25, so row 28 lands at 25 + 27*6 = 187 and row 29 opens page 2. The
// third row is all Nulls, so nothing may sit at its place, 25 + 2*6 = 37.
void TestZubehoerPrint::headAndRows()
{
    Grid grid;
    setUp(grid, 30);
    grid.setArray([] {
        auto array = accessories(30);
        array->rows[1][2] = 120;        // a longer quantity
        array->rows[1][4] = u"12"_s;    // a shorter order number
        array->rows[1][6] = 1234.5;     // the stored number, no fixed decimals
        array->rows[2] = QVector<QVariant>(9); // a row of Nulls prints nothing
        return array;
    }());
    PrinterWithLog p;
    // The title keeps the 14 it finds only on page 1; page 2 shows it at 11, the size the captions
    // and rows use.
    p.printer->setFontSize(14); // as the print dialog left it
    printZubehoerListe(*p.printer, grid, false);
    const Sheet first(*p.log, 1);
    const Sheet second(*p.log, 2);

    QCOMPARE(first.textAt(10, 12), u"Zubehör"_s);
    QVERIFY(first.at(10, 12)->font.bold);
    QCOMPARE(first.at(10, 12)->font.size, 14.0);
    QCOMPARE(second.at(10, 12)->font.size, 11.0);
    const QList<std::pair<QString, double>> captions{{u"Gegenstand / Objekt"_s, 10}, {u"Kategorie"_s, 70},
                                                     {u"Stück"_s, 127},  {u"Hersteller"_s, 142},
                                                     {u"BestellNr."_s, 180}, {u"Kaufdatum"_s, 200},
                                                     {u"Preis"_s, 240}};
    for (const auto &[caption, x] : captions) {
        QCOMPARE(first.textAt(x, 18.5), caption);
        QVERIFY(first.at(x, 18.5)->font.bold);
        QCOMPARE(first.at(x, 18.5)->font.size, 11.0);
    }

    QCOMPARE(first.textAt(10, 25), u"Teil 1"_s);
    QVERIFY(!first.at(10, 25)->font.bold);
    QCOMPARE(first.textAt(70, 25), u"Weichen"_s);
    QCOMPARE(first.textAt(142, 25), u"Märklin"_s);
    QCOMPARE(first.textAt(200, 25), u"01.05.2024"_s);
    QCOMPARE(first.textAt(10, 187), u"Teil 28"_s);
    // Quantities, order numbers and prices of different lengths end together.
    for (const auto &[a, b, end] : {std::tuple{u"1"_s, u"120"_s, 137.0}, std::tuple{u"4701"_s, u"12"_s, 196.0},
                                    std::tuple{u"12,5"_s, u"1234,5"_s, 249.0}}) {
        QVERIFY(near(endOf(*first.find(a), *p.printer), end));
        QVERIFY(near(endOf(*first.find(b), *p.printer), end));
    }
    QVERIFY(!first.find(u"99999"_s));
    QVERIFY(!first.find(u"bild.jpg"_s));
    // Counts every text whose y is near 37 mm, the place the Null row would take, and expects
    // none.
    int onRow3 = 0;
    for (const PrintOp &op : first.texts)
        onRow3 += near(mm(op.at.y()), 37);
    QCOMPARE(onRow3, 0);

    // Each page carries "Seite n" at (10, 194) in plain 11-point text and the credit turned 90
    // degrees at x 3 in 6-point text.
    for (const Sheet *page : {&first, &second}) {
        const PrintOp *seite = page->at(10, 194);
        QVERIFY(seite);
        QCOMPARE(seite->text, page == &first ? u"Seite 1"_s : u"Seite 2"_s);
        QVERIFY(!seite->font.bold);
        QCOMPARE(seite->font.size, 11.0);
        const PrintOp *credit = page->find(kDruckvermerk);
        QVERIFY(credit && near(mm(credit->at.x()), 3));
        QCOMPARE(credit->angle, 90);
        QCOMPARE(credit->font.size, 6.0);
    }
    QCOMPARE(second.textAt(10, 25), u"Teil 29"_s);
    // The print leaves the printer in millimetre scale mode.
    QCOMPARE(p.printer->scaleMode(), ScaleMode::Millimeters);
}

void TestZubehoerPrint::ruledOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("ruled");
    QTest::newRow("ja") << true;
    QTest::newRow("anything else") << false;
}

// A ruled page has one frame from (8, 10) to (282, 192), horizontal rules spanning 8 to 282 and
// vertical rules running from 18 down to 192.
void TestZubehoerPrint::ruledOnlyWhenAsked()
{
    QFETCH(bool, ruled);
    Grid grid;
    setUp(grid, 2);
    PrinterWithLog p;
    printZubehoerListe(*p.printer, grid, ruled);
    const Sheet s(*p.log);
    QCOMPARE(s.textAt(10, 25), u"Teil 1"_s);
    if (!ruled) {
        QVERIFY(s.boxes.empty() && s.lines.empty());
        QVERIFY(s.find(u"Seite 1"_s) && s.find(kDruckvermerk));
        return;
    }
    QCOMPARE(s.boxes.size(), size_t(1));
    QVERIFY(near(mm(s.boxes[0].at.x()), 8) && near(mm(s.boxes[0].at.y()), 10));
    QVERIFY(near(mm(s.boxes[0].to.x()), 282) && near(mm(s.boxes[0].to.y()), 192));
    QList<double> horizontal;
    QList<double> vertical;
    for (const PrintOp &line : s.lines) {
        // Equal start and end y marks a horizontal rule; any other line counts as a vertical one.
        if (line.at.y() == line.to.y()) {
            QVERIFY(near(mm(line.at.x()), 8) && near(mm(line.to.x()), 282));
            // Rounding to a tenth of a millimetre lets positions converted from device units
            // compare against whole numbers.
            horizontal << std::round(mm(line.at.y()) * 10) / 10;
        } else {
            QVERIFY(near(mm(line.at.y()), 18) && near(mm(line.to.y()), 192));
            vertical << std::round(mm(line.at.x()) * 10) / 10;
        }
    }
    // The rules fill the page whatever the row count: (192 - 18) / 6 = 29 intervals give 30 lines,
    // although only two rows are printed.
    QCOMPARE(horizontal.size(), 30);
    QCOMPARE(horizontal.first(), 18.0);
    QCOMPARE(horizontal.last(), 192.0);
    QCOMPARE(vertical, (QList<double>{69, 119, 141, 173, 199, 230, 251}));
}

// 28 rows fit on one page and the 29th starts a second; even with no rows, one page is printed
// with its head, frame and page number.
void TestZubehoerPrint::pageBreaks_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expectedPages");
    QTest::newRow("no rows") << 0 << 1;
    QTest::newRow("28 rows") << 28 << 1;
    QTest::newRow("29 rows") << 29 << 2;
    QTest::newRow("56 rows") << 56 << 2;
}

void TestZubehoerPrint::pageBreaks()
{
    QFETCH(int, count);
    QFETCH(int, expectedPages);
    Grid grid;
    setUp(grid, count);
    PrinterWithLog p;
    printZubehoerListe(*p.printer, grid, true);
    QCOMPARE(lastPage(*p.log), expectedPages);
    for (int page = 1; page <= expectedPages; ++page) {
        const Sheet s(*p.log, page);
        QCOMPARE(s.textAt(10, 12), u"Zubehör"_s);
        QCOMPARE(s.textAt(240, 18.5), u"Preis"_s);
        QCOMPARE(s.boxes.size(), size_t(1));
        QCOMPARE(s.textAt(10, 194), u"Seite %1"_s.arg(page));
    }
    // Counts every "Teil " text in the whole log, so each row must print exactly once across the
    // pages, and the document must end exactly once.
    int printed = 0;
    for (const PrintOp &op : *p.log)
        printed += op.kind == PrintOp::Text && op.text.startsWith(u"Teil "_s);
    QCOMPARE(printed, count);
    QCOMPARE(p.ops(PrintOp::EndDocument).size(), size_t(1));
}

void TestZubehoerPrint::commandInTheWindow_data()
{
    addPrintDialogAnswers();
}

// Ctrl+D in the window prints the grid's rows as filtered, in the grid's order, landscape preset; the
// grid ends on its first row, a cancel keeps the current row and begins nothing.
void TestZubehoerPrint::commandInTheWindow()
{
    QFETCH(bool, print);
    WindowFixture fixture;
    fixture.db().execute(u"DELETE FROM Zubehoer"_s);
    fixture.db().execute(u"INSERT INTO Zubehoer (Gegenstand, Kategorie, Stueck, Hersteller, BestellNr, Preis, DelMark) "
                         "VALUES ('Weiche', 'Weichen', 2, 'Märklin', '4711', 12.5, 0), "
                         "('Signal', 'Signale', 1, 'Viessmann', '4010', 30, 0), "
                         "('Kreuzung', 'Weichen', 1, 'Roco', '42', 20, 0)"_s);
    RecordingPrinterSystem printers;
    registerPrintWindows();
    // Ruling is switched on, so a finished print must show its frame.
    konfiguration().DruckZubehoerGitternetz = u"ja"_s;
    Zubehoer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Grid *grid = control<Grid>(&window, u"DBTabelle"_s);
    QMenu *kategorie = window.findChild<QMenu *>(u"mnuFilter_Kategorie"_s);
    // Triggers only the visible "Weichen" entry, which leaves Weiche and Kreuzung and drops
    // Signal.
    for (QAction *a : kategorie->actions())
        if (a->isVisible() && a->text() == u"Weichen"_s)
            a->trigger();
    QCOMPARE(grid->rowCount(), 2);
    const QStringList shown{grid->value(0, 0).toString(), grid->value(1, 0).toString()};
    // Row 1 is made current so the outcome tells apart a grid moved back to row 0 from one left
    // where it was.
    grid->setCurrentRow(1);
    // Portrait is set first; landscape afterwards shows that the command sets it, whether the
    // dialog is answered or cancelled.
    appPrinter().setOrientation(Orientation::Hochformat);

    answerPrintDialog(print);
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(appPrinter().orientation(), Orientation::Querformat);
    QCOMPARE(grid->currentRow(), print ? 0 : 1);
    const auto log = printers.lastLog();
    // A cancelled dialog begins no document at all; a print begins exactly one.
    QCOMPARE(documentsBegun(log), size_t(print ? 1 : 0));
    if (print) {
        const Sheet s(*log);
        QCOMPARE(s.textAt(10, 25), shown[0]);
        // The two filtered rows print 6 mm apart in the grid's own order.
        QCOMPARE(s.textAt(10, 31), shown[1]);
        QVERIFY(!s.find(u"Signal"_s));
        QCOMPARE(s.boxes.size(), size_t(1));
    }
    QVERIFY(fixture.errors().isEmpty());
}

// The guarded run returns false, exactly one error is recorded and it starts with the printer
// error number; the last logged op aborts the document rather than ending it.
void TestZubehoerPrint::failingPrinterAbortsTheDocument()
{
    WindowFixture fixture;
    Grid grid;
    // Forty rows run past the first page.
    setUp(grid, 40);
    auto device = std::make_unique<FailingPrinterDevice>(60);
    const auto log = device->log();
    Printer printer(std::move(device));
    QVERIFY(!runGuarded([&] { printZubehoerListe(printer, grid, false); }));
    QCOMPARE(fixture.errors().size(), 1);
    QVERIFY(fixture.errors().first().startsWith(u"%1"_s.arg(kPrinterErrorNumber)));
    QCOMPARE(log->back().kind, PrintOp::AbortDocument);
}

// Needs the external pdftotext tool and skips without it.
void TestZubehoerPrint::pdfReadsBack()
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"zubehoer.pdf"_s);
    Grid grid;
    // 29 rows force a second page, so "Seite 2" must be present.
    setUp(grid, 29);
    Printer printer(QtPrinterDevice::pdfFile(pdf, 600));
    printer.setOrientation(Orientation::Querformat);
    printZubehoerListe(printer, grid, true);
    const QString text = pdfText(pdf);
    for (const QString &expected : {u"Zubehör"_s, u"Gegenstand / Objekt"_s, u"Kategorie"_s, u"Stück"_s,
                                    u"Hersteller"_s, u"BestellNr."_s, u"Kaufdatum"_s, u"Preis"_s, u"Teil 29"_s,
                                    u"Märklin"_s, u"4729"_s, u"01.05.2024"_s, u"362,5"_s, u"Seite 1"_s, u"Seite 2"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected));
}

// QTEST_MAIN supplies main and runs every private slot in turn.
QTEST_MAIN(TestZubehoerPrint)
#include "tst_zubehoer_print.moc"
