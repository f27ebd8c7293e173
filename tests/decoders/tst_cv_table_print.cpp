// The CV table printouts of the three decoder windows: the layout of each variant, the heading, the
// rows from a grid and from a record set, the ruled grid, the pages of a long table, and the print
// command around it (dialog, cancel, a failing printer, a real PDF).

#include "app/config.h"
#include "app/errors.h"
#include "app/print_dialog.h"
#include "app/registry.h"
#include "kit/rotated_text.h"
#include "decoders/cv_table_print.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/printer.h"

#include "support/print_dialog_answer.h"
#include "support/printed_sheet.h"
#include "support/recording_printers.h"
#include "support/window_fixture.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// Registers the enum with Qt's meta-type system so that QTest::addColumn and QFETCH can carry a
// table kind in the data rows.
Q_DECLARE_METATYPE(CvTableKind)

namespace {

// Builds `count` rows whose CV is its ordinal from 1 and whose text is "Zeile n", with fixed
// range, default and current values; zero gives an empty vector. The tests count the "Zeile "
// texts to check that every row is printed once.
QVector<CvPrintRow> cvRows(int count)
{
    QVector<CvPrintRow> rows;
    for (int n = 1; n <= count; ++n)
        rows.append({QString::number(n), u"Zeile %1"_s.arg(n), u"0-255"_s, u"3"_s, u"7"_s});
    return rows;
}

// The right end of a text in millimetres.
double endOf(const PrintOp &op, const Printer &printer)
{
    // Right-aligned columns are checked through this value: "1" and "129" start at different x yet
    // both must end at 21 mm.
    return mm(op.at.x()) + printer.textWidth(op.text);
}

} // namespace

// Each private slot is one Qt Test case, and each slot ending in _data feeds rows to the slot of
// the same name without that suffix.
class TestCvTablePrint final : public QObject
{
    Q_OBJECT

private slots:
    void layoutOfEachVariant_data();
    void layoutOfEachVariant();
    void headingWithoutBlanks_data();
    void headingWithoutBlanks();
    void ruledGrid_data();
    void ruledGrid();
    void longTablesGoOnOnNewPages_data();
    void longTablesGoOnOnNewPages();
    void rowsFromGridAndRecordset();
    void command_data();
    void command();
    void failingPrinterAbortsTheDocument();
    void pdfReadsBack();
};

void TestCvTablePrint::layoutOfEachVariant_data()
{
    QTest::addColumn<CvTableKind>("kind");
    QTest::addColumn<double>("wertebereichCaption");
    QTest::addColumn<double>("werkseinstCaption");
    QTest::addColumn<double>("werkseinstEnd");
    QTest::addColumn<bool>("aktuellPrinted");
    QTest::addColumn<double>("creditY");
    // Only the master table shifts the range and default captions right, by 10 and 6 mm. It leaves
    // the current value unprinted and sets the rotated credit 1 mm higher.
    QTest::newRow("master table") << CvTableKind::Stammdaten << 125.0 << 151.0 << 169.0 << false << 280.0;
    QTest::newRow("overview") << CvTableKind::Uebersicht << 115.0 << 145.0 << 171.0 << true << 281.0;
    QTest::newRow("CV table window") << CvTableKind::Decodertabelle << 115.0 << 145.0 << 171.0 << true << 281.0;
}

void TestCvTablePrint::layoutOfEachVariant()
{
    QFETCH(CvTableKind, kind);
    QFETCH(double, wertebereichCaption);
    QFETCH(double, werkseinstCaption);
    QFETCH(double, werkseinstEnd);
    QFETCH(bool, aktuellPrinted);
    QFETCH(double, creditY);
    PrinterWithLog p;
    const QVector<CvPrintRow> rows{{u"1"_s, u"Adresse"_s, u"1-127"_s, u"3"_s, u"5"_s},
                                   {u"129"_s, u"Bremsweg"_s, u"0-255"_s, u"128"_s, u"64"_s},
                                   {u"29"_s, u"Konfiguration"_s, {}, {}, {}}};
    // The last argument turns the ruled grid off here; ruledGrid passes true and then gets one box
    // and its lines.
    printCvTable(*p.printer, kind, u"Kopf"_s, rows, false);
    const Sheet s(*p.log);

    // The heading is the only bold text. The captions on the line at 11.5 mm below it are checked
    // as not bold.
    QCOMPARE(s.textAt(15, 5), u"Kopf"_s);
    QVERIFY(s.at(15, 5)->font.bold);
    const QList<std::pair<QString, double>> captions{{u"CV"_s, 16},
                                                     {u"Beschreibung"_s, 25},
                                                     {u"Wertebereich"_s, wertebereichCaption},
                                                     {u"Werkseinst."_s, werkseinstCaption},
                                                     {u"aktuell"_s, 179}};
    for (const auto &[caption, x] : captions) {
        QCOMPARE(s.textAt(x, 11.5), caption);
        QVERIFY(!s.at(x, 11.5)->font.bold);
    }

    // A one-digit and a three-digit CV end at the same place.
    for (const QString &cv : {u"1"_s, u"129"_s}) {
        const PrintOp *op = s.find(cv);
        QVERIFY2(op, qPrintable(cv));
        QVERIFY(near(endOf(*op, *p.printer), 21));
    }
    // Rows sit 6 mm apart from 17.5 mm, so row n lands at 11.5 + 6n: row 2 at 23.5 and row 3 at
    // 29.5.
    QCOMPARE(mm(s.find(u"1"_s)->at.y()), 17.5);
    QVERIFY(near(mm(s.find(u"129"_s)->at.y()), 23.5));
    QCOMPARE(s.textAt(25, 23.5), u"Bremsweg"_s);

    const PrintOp *range = s.find(u"1-127"_s);
    // In the master table the range is left-aligned from 127 mm. The other two kinds right-align
    // it to end at 141 mm.
    if (kind == CvTableKind::Stammdaten)
        QVERIFY(near(mm(range->at.x()), 127)); // starts there whatever its length
    else
        QVERIFY(near(endOf(*range, *p.printer), 141));
    QVERIFY(near(endOf(*s.find(u"128"_s), *p.printer), werkseinstEnd));
    // The "aktuell" caption is printed for every kind, but the value "64" only where the kind
    // prints current values.
    QCOMPARE(s.find(u"64"_s) != nullptr, aktuellPrinted);
    if (aktuellPrinted)
        QVERIFY(near(endOf(*s.find(u"64"_s), *p.printer), 190));
    // A row with empty values prints its CV and text only.
    int onThirdRow = 0;
    // Only the CV "29" and "Konfiguration" may sit on the third row's line, so empty value fields
    // must print nothing at all.
    for (const PrintOp &op : s.texts)
        onThirdRow += near(mm(op.at.y()), 29.5);
    QCOMPARE(onThirdRow, 2);

    // The credit line stands at the left edge, rotated 90 degrees in a 6-point font.
    const PrintOp *credit = s.find(kDruckvermerk);
    QVERIFY(credit);
    QVERIFY(near(mm(credit->at.x()), 3) && near(mm(credit->at.y()), creditY));
    QCOMPARE(credit->angle, 90);
    QCOMPARE(credit->font.size, 6.0);
    // After printing, exactly one document has ended. The printer is left in millimetre scale with
    // bold off, so later printing starts from a known state.
    QCOMPARE(p.ops(PrintOp::EndDocument).size(), size_t(1));
    QCOMPARE(p.printer->scaleMode(), ScaleMode::Millimeters);
    QVERIFY(!p.printer->fontBold());
}

void TestCvTablePrint::headingWithoutBlanks_data()
{
    QTest::addColumn<CvTableKind>("kind");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("printed");
    // Outer blanks are trimmed for the overview and the CV table window. Runs of blanks inside a
    // heading stay as given.
    QTest::newRow("overview after a creation") << CvTableKind::Uebersicht << u" Decoder: 17"_s << u"Decoder: 17"_s;
    QTest::newRow("CV table window") << CvTableKind::Decodertabelle << u" Decoder 5  "_s << u"Decoder 5"_s;
    QTest::newRow("master table as given") << CvTableKind::Stammdaten << u"ESU   LokPilot"_s << u"ESU   LokPilot"_s;
}

void TestCvTablePrint::headingWithoutBlanks()
{
    QFETCH(CvTableKind, kind);
    QFETCH(QString, heading);
    QFETCH(QString, printed);
    PrinterWithLog p;
    printCvTable(*p.printer, kind, heading, cvRows(1), false);
    QCOMPARE(Sheet(*p.log).textAt(15, 5), printed);
}

void TestCvTablePrint::ruledGrid_data()
{
    QTest::addColumn<CvTableKind>("kind");
    QTest::addColumn<double>("right");
    QTest::addColumn<QList<double>>("verticals");
    // Each vertical rule lies 1 mm left of its caption, for example 124 before 125 and 114 before
    // 115. Only the CV table window's frame ends at 192 mm instead of 195.
    QTest::newRow("master table") << CvTableKind::Stammdaten << 195.0 << QList<double>{24, 124, 150, 172};
    QTest::newRow("overview") << CvTableKind::Uebersicht << 195.0 << QList<double>{24, 114, 144, 174};
    QTest::newRow("CV table window") << CvTableKind::Decodertabelle << 192.0 << QList<double>{24, 114, 144, 174};
}

void TestCvTablePrint::ruledGrid()
{
    QFETCH(CvTableKind, kind);
    QFETCH(double, right);
    QFETCH(QList<double>, verticals);
    PrinterWithLog p;
    printCvTable(*p.printer, kind, u"Kopf"_s, cvRows(1), true);
    const Sheet s(*p.log);
    QCOMPARE(s.boxes.size(), size_t(1));
    // The frame takes in the heading, from 13/3 mm down to 281 mm.
    QVERIFY(near(mm(s.boxes[0].at.x()), 13) && near(mm(s.boxes[0].at.y()), 3));
    QVERIFY(near(mm(s.boxes[0].to.x()), right) && near(mm(s.boxes[0].to.y()), 281));
    QList<double> horizontal;
    QList<double> vertical;
    for (const PrintOp &line : s.lines) {
        // A line with equal y at both ends counts as horizontal and must span the frame's width.
        // Every other line is a vertical running from the caption line at 11 mm to the bottom.
        if (line.at.y() == line.to.y()) {
            QVERIFY(near(mm(line.at.x()), 13) && near(mm(line.to.x()), right));
            // Rounding to one decimal lets millimetre values converted from device units compare
            // exactly with 11.0 and 275.0.
            horizontal << std::round(mm(line.at.y()) * 10) / 10;
        } else {
            QVERIFY(near(mm(line.at.y()), 11) && near(mm(line.to.y()), 281));
            vertical << std::round(mm(line.at.x()) * 10) / 10;
        }
    }
    // The 45 horizontals are 11 + 6k for k = 0 to 44, which is drawn for a one-row table too. The
    // grid always fills the page whatever the number of rows.
    QCOMPARE(horizontal.size(), 45);
    QCOMPARE(horizontal.first(), 11.0);
    QCOMPARE(horizontal.last(), 275.0);
    QCOMPARE(vertical, verticals);
    // The rules leave the texts where they are.
    QCOMPARE(s.textAt(25, 17.5), u"Zeile 1"_s);
}

void TestCvTablePrint::longTablesGoOnOnNewPages_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expectedPages");
    // An empty table still yields one page with heading, captions, credit and grid. Row 44 ends
    // page 1 at 275.5 mm, row 45 opens page 2 at 17.5 mm, and 88 rows fill exactly two pages.
    QTest::newRow("empty table") << 0 << 1;
    QTest::newRow("44 rows fill one page") << 44 << 1;
    QTest::newRow("45 rows") << 45 << 2;
    QTest::newRow("88 rows") << 88 << 2;
}

void TestCvTablePrint::longTablesGoOnOnNewPages()
{
    QFETCH(int, count);
    QFETCH(int, expectedPages);
    PrinterWithLog p;
    printCvTable(*p.printer, CvTableKind::Uebersicht, u"Decoder 3"_s, cvRows(count), true);
    QCOMPARE(lastPage(*p.log), expectedPages);
    for (int page = 1; page <= expectedPages; ++page) {
        const Sheet s(*p.log, page);
        QCOMPARE(s.textAt(15, 5), u"Decoder 3"_s);
        QCOMPARE(s.textAt(179, 11.5), u"aktuell"_s);
        QVERIFY(s.find(kDruckvermerk));
        QCOMPARE(s.boxes.size(), size_t(1));
        // Each page, even one that is only partly filled, carries the full set of 45 horizontal
        // and 4 vertical rules.
        QCOMPARE(s.lines.size(), size_t(45 + 4));
    }
    if (count >= 44)
        QCOMPARE(Sheet(*p.log, 1).textAt(25, 275.5), u"Zeile 44"_s);
    if (count > 44)
        QCOMPARE(Sheet(*p.log, 2).textAt(25, 17.5), u"Zeile 45"_s);
    int printed = 0;
    // Counting over the whole log checks that no row is lost or repeated across a page break.
    for (const PrintOp &op : *p.log)
        printed += op.kind == PrintOp::Text && op.text.startsWith(u"Zeile "_s);
    QCOMPARE(printed, count);
}

// The grids hand their columns 1 to 5 as stored text; the CV table window's record set its fields by
// name with Null as nothing, from the first row whatever row is current.
void TestCvTablePrint::rowsFromGridAndRecordset()
{
    Grid grid;
    // Six columns so that column 0, the ID, exists but is left out of the printed row.
    QVector<GridColumn> columns(6);
    grid.setColumns(columns);
    auto array = std::make_shared<GridArray>();
    array->columnNames = {u"ID"_s, u"CV"_s, u"Beschreibung"_s, u"Wertebereich"_s, u"Werkseinstellung"_s, u"aktuell"_s};
    array->rows = {{7, 1, u"Adresse"_s, u"1-127"_s, u"3"_s, QVariant()}, {7, 29, u"Konfiguration"_s, u"0-255"_s, 6, 14}};
    grid.setArray(array);
    grid.setCurrentRow(1);
    QCOMPARE(cvRowsOfGrid(grid), (QVector<CvPrintRow>{{u"1"_s, u"Adresse"_s, u"1-127"_s, u"3"_s, {}},
                                                      {u"29"_s, u"Konfiguration"_s, u"0-255"_s, u"6"_s, u"14"_s}}));
    // Reading the rows must not move the grid's current row.
    QCOMPARE(grid.currentRow(), 1);

    WindowFixture fixture;
    Database &db = fixture.db();
    // Clears the fixture's rows so that only the two rows inserted below can match ID 5.
    db.execute(u"DELETE FROM Decoder"_s);
    db.execute(u"INSERT INTO Decoder (ID, CV, Beschreibung, Wertebereich, Werkseinstellung, aktuell, DecID) VALUES "
               "(5, 1, 'Adresse', '1-127', '3', NULL, 2), (5, 3, NULL, NULL, NULL, '8', 2)"_s);
    auto rows = db.openRecordset(u"SELECT * FROM Decoder WHERE ID = 5 ORDER BY CV"_s);
    rows->moveLast();
    QCOMPARE(cvRowsOfRecordset(*rows), (QVector<CvPrintRow>{{u"1"_s, u"Adresse"_s, u"1-127"_s, u"3"_s, {}},
                                                            {u"3"_s, {}, {}, {}, u"8"_s}}));
    auto none = db.openRecordset(u"SELECT * FROM Decoder WHERE ID = 99"_s);
    // A record set with no rows gives an empty vector.
    QVERIFY(cvRowsOfRecordset(*none).isEmpty());
}

void TestCvTablePrint::command_data()
{
    QTest::addColumn<bool>("print");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("ruled");
    // Only the exact lowercase "ja" rules the table; "Ja" and an empty flag print it plain.
    QTest::newRow("printed, ja") << true << u"ja"_s << true;
    QTest::newRow("printed, Ja") << true << u"Ja"_s << false;
    QTest::newRow("printed, empty") << true << QString() << false;
    QTest::newRow("cancelled") << false << u"ja"_s << false;
}

void TestCvTablePrint::command()
{
    QFETCH(bool, print);
    QFETCH(QString, flag);
    QFETCH(bool, ruled);
    WindowFixture fixture;
    RecordingPrinterSystem printers;
    registerPrintWindows();
    konfiguration().DruckDecoderGitternetz = flag;
    // Set to Querformat beforehand; the check further down expects Hochformat afterwards, whether
    // the user prints or cancels.
    appPrinter().setOrientation(Orientation::Querformat);
    QWidget window;
    window.setObjectName(u"frmDecoder_Uebersicht"_s);
    // Scripts the print dialog to accept or cancel, so the test runs without user input.
    answerPrintDialog(print);
    int read = 0;
    bool printed = false;
    // runGuarded returning true means no error escaped the command.
    QVERIFY(runGuarded([&] {
        // The row callback counts its calls, which shows that rows are read only after the dialog
        // was accepted, and only once.
        printed = druckeCvTabelle(&window, CvTableKind::Uebersicht, u" Decoder: 17"_s, [&] {
            ++read;
            return cvRows(2);
        });
    }));
    QCOMPARE(printed, print);
    QCOMPARE(read, print ? 1 : 0); // a cancelled print reads no row
    QCOMPARE(appPrinter().orientation(), Orientation::Hochformat);
    const auto log = printers.lastLog();
    QCOMPARE(documentsBegun(log), size_t(print ? 1 : 0));
    // Without a print there may be no log at all, so the pointer is checked before the box
    // operations are looked for.
    QCOMPARE(log && !opsOfKind(*log, PrintOp::Box).empty(), ruled);
    if (print)
        QCOMPARE(Sheet(*log).textAt(15, 5), u"Decoder: 17"_s);
    QVERIFY(fixture.errors().isEmpty());
}

void TestCvTablePrint::failingPrinterAbortsTheDocument()
{
    WindowFixture fixture;
    auto device = std::make_unique<FailingPrinterDevice>(20);
    // The log is taken before the device moves into the Printer, because the unique_ptr is empty
    // after the move.
    const auto log = device->log();
    Printer printer(std::move(device));
    // runGuarded returns false here, because the printer failure reaches it as an error.
    QVERIFY(!runGuarded([&] { printCvTable(printer, CvTableKind::Decodertabelle, u"Decoder 1"_s, cvRows(10), true); }));
    QCOMPARE(fixture.errors().size(), 1);
    QVERIFY(fixture.errors().first().startsWith(u"%1"_s.arg(kPrinterErrorNumber)));
    // The failure ends with an aborted document rather than a finished one, and the printer has no
    // document left open.
    QCOMPARE(log->back().kind, PrintOp::AbortDocument);
    QVERIFY(!printer.documentOpen());
}

void TestCvTablePrint::pdfReadsBack()
{
    // The PDF check needs pdftotext to read the file back, so the case is skipped where it is
    // missing.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"cv.pdf"_s);
    QVector<CvPrintRow> rows = cvRows(45);
    // 45 rows force a second page. The first row carries non-ASCII text to check that it reaches
    // the PDF intact.
    rows[0] = {u"29"_s, u"Fahrtrichtung umkehren / Rückwärts"_s, u"0-255"_s, u"6"_s, u"14"_s};
    Printer printer(QtPrinterDevice::pdfFile(pdf, 600));
    printCvTable(printer, CvTableKind::Decodertabelle, u" Decoder 12"_s, rows, true);
    const QString text = pdfText(pdf);
    for (const QString &expected : {u"Decoder 12"_s, u"CV"_s, u"Beschreibung"_s, u"Wertebereich"_s,
                                    u"Werkseinst."_s, u"aktuell"_s, u"Fahrtrichtung umkehren / Rückwärts"_s,
                                    u"0-255"_s, u"14"_s, u"Zeile 45"_s, kDruckvermerk})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // The heading is found trimmed, once per page.
    QCOMPARE(text.count(u"Decoder 12"_s), 2); // the second page has its heading too
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(TestCvTablePrint)
#include "tst_cv_table_print.moc"
