/*
 * Checks subDruckeTextGedreht, which draws a text at a position, an angle and a point size on a
 * Printer, along two paths. A recording printer (PrinterWithLog) gives back the last drawn text in
 * device dots, so position, angle, font and type height can be compared exactly. A sample page is
 * also printed into real PDF files at two resolutions and read back through pdftotext, so the word
 * boxes show where the text landed and how large it is. The tests also check that the printer's
 * own font and current position stay as they were, and that an unreadable size fails before
 * anything is drawn.
 */
#include "kit/rotated_text.h"
#include "platform/error.h"
#include "platform/printer.h"
#include "support/recording_printers.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A word of the extracted text with its box in points (origin top left of the page).
struct Word
{
    QString text;
    double xMin, yMin, xMax, yMax;
    double width() const { return xMax - xMin; }
    double height() const { return yMax - yMin; }
};

// Page size in points and the words in pdftotext's order; left at zero and empty when pdftotext
// does not finish or prints no page element.
struct PdfText
{
    double pageWidth = 0;
    double pageHeight = 0;
    QList<Word> words;
};

PdfText extractWords(const QString &pdf)
{
    PdfText result;
    QProcess process;
    // With -bbox pdftotext writes an HTML listing with a box for each word; "-" sends that listing
    // to standard output.
    process.start(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    // After 30 seconds the empty result is returned, so the checks in samplePageInPdf fail instead
    // of hanging.
    if (!process.waitForFinished(30000))
        return result;
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // Only the first page element is read; the sample prints a single page.
    static const QRegularExpression page(uR"re(<page width="([\d.]+)" height="([\d.]+)")re"_s);
    const auto pageMatch = page.match(html);
    if (pageMatch.hasMatch()) {
        result.pageWidth = pageMatch.captured(1).toDouble();
        result.pageHeight = pageMatch.captured(2).toDouble();
    }
    static const QRegularExpression word(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The captures are reordered into Word's field order: text (capture 5), then xMin, yMin,
        // xMax, yMax (captures 1 to 4).
        result.words.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                              m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return result;
}

// The head of a list page as the list prints draw it: title in the printer's bold font, the page number
// at the foot and the credit line up the left margin.
void printSamplePage(Printer &printer)
{
    // samplePageInPdf relies on landscape when it expects the page to be wider than tall.
    printer.setOrientation(Orientation::Querformat);
    // Coordinates from here on are twips, 1440 to the inch.
    printer.setScaleMode(ScaleMode::Twips);
    printer.setFontBold(true);
    printer.setCurrentX(300);
    printer.setCurrentY(700);
    printer.print(u"Lokomotivliste"_s);
    printer.setFontBold(false);
    // On the first page printer.page() gives 1, which is the word samplePageInPdf looks for beside
    // "Seite".
    subDruckeTextGedreht(printer, 250, 11400, u"Seite "_s + QString::number(printer.page()), 0, 11);
    subDruckeTextGedreht(printer, 40, 11200, kDruckvermerk, 90, 6);
    // endDoc finishes the file that extractWords then reads.
    printer.endDoc();
}

} // namespace

class TestRotatedText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void drawsAtPositionAngleAndSize_data();
    void drawsAtPositionAngleAndSize();
    void leftOutArgumentsComeFromThePrinterFont();
    void givenArgumentsOverrideThePrinterFont();
    void unreadableSizeIsATypeMismatch();
    void samePhysicalSizeAtTwoResolutions();
    void samplePageInPdf();
};

void TestRotatedText::drawsAtPositionAngleAndSize_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("size");
    // Expected position in device dots, rounded to the nearest dot; e.g. 40 and 11200 twips at 600
    // dpi are 16.67 and 4666.67 dots, so 17 and 4667.
    QTest::addColumn<QPointF>("dots");
    // Type height in dots, size / 72 * dpi; e.g. 11 points at 1440 dpi gives 220.
    QTest::addColumn<int>("pixelHeight");
    // The callers of the list and detail prints.
    QTest::newRow("page number, twips") << 1440 << int(ScaleMode::Twips) << 250 << 11400 << 0 << 11
                                        << QPointF(250, 11400) << 220;
    // At 600 dpi 6 points is 6 / 72 * 600 = 50 dots.
    QTest::newRow("credit line, twips at 600") << 600 << int(ScaleMode::Twips) << 40 << 11200 << 90 << 6
                                               << QPointF(17, 4667) << 50;
    // 3 mm at 600 dpi is 3 / 25.4 * 600 = 70.87, so 71; 282 mm is 6661.4, so 6661.
    QTest::newRow("credit line, millimetres") << 600 << int(ScaleMode::Millimeters) << 3 << 282 << 90 << 6
                                              << QPointF(71, 6661) << 50;
    // 3 mm at 300 dpi is 35.43, so 35; 192 mm is 2267.7, so 2268; 6 points is 25 dots.
    QTest::newRow("accessories, millimetres at 300") << 300 << int(ScaleMode::Millimeters) << 3 << 192 << 90 << 6
                                                     << QPointF(35, 2268) << 25;
}

void TestRotatedText::drawsAtPositionAngleAndSize()
{
    QFETCH(int, dpi);
    QFETCH(int, mode);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, angle);
    QFETCH(int, size);
    PrinterWithLog p(dpi);
    p.printer->setScaleMode(ScaleMode(mode));
    subDruckeTextGedreht(*p.printer, x, y, kDruckvermerk, angle, size);
    const PrintOp op = p.lastText();
    QCOMPARE(op.text, kDruckvermerk);
    QTEST(op.at, "dots");
    QCOMPARE(op.angle, angle);
    QCOMPARE(op.font.size, double(size));
    QTEST(op.pixelHeight, "pixelHeight");
}

void TestRotatedText::leftOutArgumentsComeFromThePrinterFont()
{
    PrinterWithLog p(1440);
    Printer &printer = *p.printer;
    PrintFont font;
    font.name = u"Courier New"_s;
    font.size = 9;
    font.bold = true;
    font.italic = true;
    font.underline = true;
    font.strikethrough = true;
    printer.setFont(font);
    printer.setForeColor(0x0000FF00);
    printer.setCurrentX(1234);
    printer.setCurrentY(5678);

    // Only position, text and angle are given; everything else comes from the defaults or the
    // printer's font and fore colour.
    subDruckeTextGedreht(printer, 100, 200, u"Seite 3"_s, 0);
    const PrintOp op = p.lastText();
    QCOMPARE(op.font.size, 12.0); // left out: 12 points, not the printer's size
    // 12 points at 1440 dpi: 12 / 72 * 1440 = 240 dots.
    QCOMPARE(op.pixelHeight, 240);
    QCOMPARE(op.font.name, u"Courier New"_s);
    QVERIFY(op.font.bold);
    QVERIFY(op.font.italic);
    QVERIFY(op.font.underline);
    QVERIFY(!op.font.strikethrough); // the procedure has no strike-out
    QCOMPARE(op.colour, 0x0000FF00);

    // The printer's own font and position are untouched.
    QCOMPARE(printer.font(), font);
    QCOMPARE(printer.currentX(), 1234.0);
    QCOMPARE(printer.currentY(), 5678.0);
    // A plain print afterwards must still use the printer's own position and font, so the
    // procedure left neither changed behind.
    printer.print(u"weiter"_s);
    QCOMPARE(p.lastText().at, QPointF(1234, 5678));
    QCOMPARE(p.lastText().font, font);
}

void TestRotatedText::givenArgumentsOverrideThePrinterFont()
{
    PrinterWithLog p(1440);
    p.printer->setFontBold(true);
    // The arguments after the size are bold false, italic -1 and underline 2; both nonzero values
    // are expected to read as on.
    subDruckeTextGedreht(*p.printer, 0, 0, u"x"_s, 45, QVariant(10.6), false, -1, 2,
                         u"Times New Roman mit einem sehr langen Namen"_s);
    const PrintOp op = p.lastText();
    QCOMPARE(op.font.size, 11.0); // taken as the nearest whole number of points
    QVERIFY(!op.font.bold);
    QVERIFY(op.font.italic);
    QVERIFY(op.font.underline);
    QCOMPARE(op.font.name, u"Times New Roman mit einem sehr "_s); // at most 31 characters
    QCOMPARE(op.font.name.size(), 31);
    QCOMPARE(op.angle, 45);
    // The bold passed for this text does not change the printer's own bold setting.
    QVERIFY(p.printer->fontBold());
}

void TestRotatedText::unreadableSizeIsATypeMismatch()
{
    PrinterWithLog p(1440);
    try {
        // A size that cannot be read as a number raises AppError 13.
        subDruckeTextGedreht(*p.printer, 0, 0, u"x"_s, 0, u"groß"_s);
        QFAIL("no error");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), 13);
    }
    // An empty log means nothing was drawn before the error.
    QVERIFY(p.log->empty());
}

void TestRotatedText::samePhysicalSizeAtTwoResolutions()
{
    PrinterWithLog low(300);
    PrinterWithLog high(600);
    for (PrinterWithLog *p : {&low, &high}) {
        p->printer->setScaleMode(ScaleMode::Millimeters);
        subDruckeTextGedreht(*p->printer, 3, 282, kDruckvermerk, 90, 6);
    }
    const PrintOp a = low.lastText();
    const PrintOp b = high.lastText();
    // Dots divided by dpi give inches: 25 / 300 equals 50 / 600.
    QCOMPARE(a.pixelHeight / 300.0, b.pixelHeight / 600.0);
    QCOMPARE(a.pixelHeight, 25); // 6/72 inch at 300 dots per inch
    // Positions may differ by one dot at the lower resolution; e.g. 35 / 300 = 0.1167 against 71 /
    // 600 = 0.1183 inch.
    QVERIFY(qAbs(a.at.x() / 300.0 - b.at.x() / 600.0) <= 1 / 300.0);
    QVERIFY(qAbs(a.at.y() / 300.0 - b.at.y() / 600.0) <= 1 / 300.0);
}

void TestRotatedText::samplePageInPdf()
{
    // The PDF check needs the external pdftotext, so without it the test is skipped rather than
    // failed.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir folder;
    QList<PdfText> pages;
    for (int dpi : {300, 1200}) {
        const QString file = folder.filePath(u"probe_%1.pdf"_s.arg(dpi));
        // A real device writes each resolution to its own file in the temporary folder.
        Printer printer(QtPrinterDevice::pdfFile(file, dpi));
        printSamplePage(printer);
        pages.append(extractWords(file));
    }

    QList<double> creditSizes;
    for (const PdfText &page : pages) {
        // Landscape A4 in points.
        QVERIFY(page.pageWidth > page.pageHeight);
        const QStringList credit = kDruckvermerk.split(u' ');
        QList<Word> creditWords;
        std::optional<Word> seite;
        std::optional<Word> number;
        for (const Word &word : page.words) {
            // Words are matched by text alone, so any word of the credit line found on the page is
            // counted.
            if (credit.contains(word.text))
                creditWords.append(word);
            if (word.text == u"Seite"_s)
                seite = word;
            if (word.text == u"1"_s)
                number = word;
        }
        QVERIFY2(seite && number, "page number not found");
        // At the foot of the page, 11400 twips below the top of the printable area, read left to right.
        QVERIFY(seite->yMin > page.pageHeight * 0.9);
        // 250 twips are 12.5 points from the left edge of the printable area.
        QVERIFY(seite->xMin < 30);
        QVERIFY(number->xMin > seite->xMax);
        // An unturned word is wider than it is tall.
        QVERIFY(seite->width() > seite->height());

        QCOMPARE(creditWords.size(), credit.size());
        for (const Word &word : creditWords) {
            // Turned by 90 degrees: the words stand upright in the left margin.
            QVERIFY2(word.xMax < 30, qPrintable(word.text));
            QVERIFY(word.height() > word.width());
            // The same type across: the line's size.
            QVERIFY(qAbs(word.width() - creditWords.first().width()) < 0.01);
        }
        // Read from the bottom up: the first word stands lowest, starting at 11200 twips.
        QVERIFY(creditWords.first().yMin > creditWords.last().yMax);
        // 11200 twips are 560 points down the page.
        QVERIFY(creditWords.first().yMax > page.pageHeight * 0.9);
        // 6-point type beside the 11-point page number: the boxes across the lines keep that ratio.
        const double ratio = creditWords.first().width() / seite->height();
        // The turned credit words' width against the height of the unturned "Seite" should be
        // close to 6 / 11, about 0.545.
        QVERIFY2(qAbs(ratio - 6.0 / 11.0) < 0.03, qPrintable(QString::number(ratio)));
        // One width per resolution, compared below to within 0.1 point.
        creditSizes.append(creditWords.first().width());
    }
    // The same printed size at 300 and 1200 dots per inch.
    QVERIFY(qAbs(creditSizes[0] - creditSizes[1]) < 0.1);
}

QTEST_MAIN(TestRotatedText)
#include "tst_rotated_text.moc"
