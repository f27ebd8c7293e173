/*
 * Exercises Printer, which keeps a current position, a scale mode and job settings, and passes
 * text, lines, boxes and pictures on to a device. Most tests draw on a PrinterWithLog, whose log
 * records each device operation with its position, page and job. This lets a test check page
 * numbering and when a document begins, ends or is aborted. Others drive QtPrinterDevice, which
 * writes real PDF files. A document begins with the first output, is closed by endDoc and is
 * discarded by killDoc or by a PrintAbortGuard left through an exception. The virtual PDF printer
 * files each printout under the program folder, names it from the document name and the app clock,
 * and opens it through the shell; tests that set the clock reset it with setAppClock(nullptr).
 */
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "support/child_process.h"
#include "support/recording_printers.h"
#include "support/shell_recorder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPrinter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void coloursArePrintedAsStored_data();
    void coloursArePrintedAsStored();
    void textAdvancesLikeThePrintStatement();
    void lineBreaksInTextStartNewLines_data();
    void lineBreaksInTextStartNewLines();
    void scaleConvertsIntoDots_data();
    void scaleConvertsIntoDots();
    void settingsReachTheDocumentUnchanged();
    void newPageWithoutContentLeavesNoEmptyPage();
    void endAndAbortOfDocuments();
    void abortGuardKillsTheDocumentOnError();
    void linesAndBoxesMoveThePosition();
    void qtDeviceMapsWhatItCannotPrint_data();
    void qtDeviceMapsWhatItCannotPrint();
    void defaultPrinterThroughLpoptions_data();
    void defaultPrinterThroughLpoptions();
    void virtualPdfPrinterFilesAndOpensThePrintout();
    void virtualPdfPrinterWhenNoPrinterIsInstalled();
    void printoutThatFindsNoRoomIsRemovedAndSaidSo_data();
    void printoutThatFindsNoRoomIsRemovedAndSaidSo();
    void qtPrinterPrintsWhatItCannotTakeAsIs();
    void applicationPrinterStartsOnTheDefaultPrinter();
};

void TestPrinter::textAdvancesLikeThePrintStatement()
{
    PrinterWithLog p;
    Printer &printer = *p.printer;
    // In twips the logged positions equal the values given, since PrinterWithLog draws at 1440
    // dots per inch unless told otherwise.
    printer.setScaleMode(ScaleMode::Twips);
    printer.setCurrentX(300);
    printer.setCurrentY(700);
    const double width = printer.textWidth(u"Titel"_s);
    QVERIFY(width > 0);
    // With false the position moves right by the text's width and stays on the same line.
    printer.print(u"Titel"_s, false);
    QCOMPARE(printer.currentX(), 300 + width);
    QCOMPARE(printer.currentY(), 700.0);
    // By default print ends the line: X returns to 0 and Y moves down one line height.
    printer.print(u"Rest"_s);
    QCOMPARE(printer.currentX(), 0.0);
    QCOMPARE(printer.currentY(), 700 + printer.textHeight(u"x"_s));

    const auto texts = p.ops(PrintOp::Text);
    QCOMPARE(texts.size(), 2u);
    QCOMPARE(texts[0].text, u"Titel"_s);
    QCOMPARE(texts[0].at, QPointF(300, 700));
    QCOMPARE(texts[1].at, QPointF(300 + width, 700));
    QCOMPARE(texts[0].font, printer.font());
    QCOMPARE(texts[0].pixelHeight, 200); // 10 points at 1440 dots per inch
    QCOMPARE(texts[0].angle, 0);
}

void TestPrinter::lineBreaksInTextStartNewLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << u"eins\r\nzwei\r\ndrei"_s;
    QTest::newRow("LF") << u"eins\nzwei\ndrei"_s;
    QTest::newRow("CR") << u"eins\rzwei\rdrei"_s;
}

void TestPrinter::lineBreaksInTextStartNewLines()
{
    QFETCH(QString, text);
    PrinterWithLog p;
    Printer &printer = *p.printer;
    printer.setCurrentX(500);
    printer.setCurrentY(1000);
    const double lineHeight = printer.textHeight(u"x"_s);
    // CR LF, LF and a lone CR each count as exactly one break, so three lines measure three line
    // heights.
    QCOMPARE(printer.textHeight(text), 3 * lineHeight);
    printer.print(text);
    const auto texts = p.ops(PrintOp::Text);
    QCOMPARE(texts.size(), 3u);
    QCOMPARE(texts[0].text, u"eins"_s);
    QCOMPARE(texts[0].at, QPointF(500, 1000));
    QCOMPARE(texts[1].text, u"zwei"_s);
    // Only the first line starts at the given X; the later lines start at 0.
    QCOMPARE(texts[1].at, QPointF(0, 1000 + lineHeight));
    QCOMPARE(texts[2].text, u"drei"_s);
    QCOMPARE(texts[2].at, QPointF(0, 1000 + 2 * lineHeight));
    // After the last line Y moves down once more, because print ends the line.
    QCOMPARE(printer.currentY(), 1000 + 3 * lineHeight);
}

void TestPrinter::scaleConvertsIntoDots_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("dots");
    QTest::newRow("twips at 1440") << 1440 << int(ScaleMode::Twips) << 11200.0 << 11200.0;
    // 1440 twips make one inch, which is 600 dots at 600 dpi.
    QTest::newRow("twips at 600") << 600 << int(ScaleMode::Twips) << 1440.0 << 600.0;
    // 25.4 mm make one inch.
    QTest::newRow("millimetres at 600") << 600 << int(ScaleMode::Millimeters) << 25.4 << 600.0;
    // 282 / 25.4 * 300 comes to about 3330.7 dots, with no rounding to whole dots.
    QTest::newRow("millimetres at 300") << 300 << int(ScaleMode::Millimeters) << 282.0 << 282.0 / 25.4 * 300;
    // Pixels pass through unchanged at any resolution.
    QTest::newRow("pixels") << 300 << int(ScaleMode::Pixels) << 17.0 << 17.0;
}

void TestPrinter::scaleConvertsIntoDots()
{
    QFETCH(int, dpi);
    QFETCH(int, mode);
    QFETCH(double, value);
    QFETCH(double, dots);
    PrinterWithLog p(dpi);
    Printer &printer = *p.printer;
    printer.setScaleMode(ScaleMode(mode));
    // QCOMPARE compares doubles fuzzily, so small rounding differences in the conversion still
    // pass.
    QCOMPARE(printer.toDots(value), dots);
    printer.setCurrentX(value);
    printer.setCurrentY(value);
    // The position reads back in the units it was set in; only the device sees dots.
    QCOMPARE(printer.currentX(), value);
    printer.print(u"x"_s);
    QCOMPARE(p.ops(PrintOp::Text).at(0).at, QPointF(dots, dots));
}

void TestPrinter::settingsReachTheDocumentUnchanged()
{
    PrinterWithLog p;
    Printer &printer = *p.printer;
    // Zero copies are passed to the job unchanged. Mapping them to what a real device takes is
    // left to QtPrinterDevice.
    printer.setCopies(0);
    printer.setZoom(200);
    printer.setOrientation(Orientation::Landscape);
    printer.setDocumentName(u"frmLokomotiven_Uebersicht"_s);
    printer.print(u"x"_s);
    const auto begins = p.ops(PrintOp::BeginDocument);
    QCOMPARE(begins.size(), 1u);
    QCOMPARE(begins[0].job.copies, 0);
    QCOMPARE(begins[0].job.zoom, 200);
    // The job carries the orientation as a number, 2 for landscape.
    QCOMPARE(begins[0].job.orientation, 2);
    QCOMPARE(begins[0].job.documentName, u"frmLokomotiven_Uebersicht"_s);
    QCOMPARE(printer.copies(), 0);
    QCOMPARE(printer.zoom(), 200);
}

void TestPrinter::newPageWithoutContentLeavesNoEmptyPage()
{
    PrinterWithLog p;
    Printer &printer = *p.printer;
    printer.print(u"Seite eins"_s);
    QCOMPARE(printer.page(), 1);
    // newPage counts the page and resets Y to 0 at once. The device receives a NewPage only when
    // something is drawn on the new page.
    printer.newPage();
    QCOMPARE(printer.page(), 2);
    QCOMPARE(printer.currentY(), 0.0);
    printer.print(u"Seite zwei"_s);
    // Nothing is drawn after this newPage, so endDoc leaves no empty third page and only one
    // NewPage reaches the log.
    printer.newPage();
    QCOMPARE(printer.page(), 3);
    printer.endDoc();

    QCOMPARE(p.ops(PrintOp::NewPage).size(), 1u);
    const auto texts = p.ops(PrintOp::Text);
    QCOMPARE(texts.at(0).page, 1);
    QCOMPARE(texts.at(1).page, 2);
    QCOMPARE(p.log->back().kind, PrintOp::EndDocument);
    // Ending the document brings the page count back to 1.
    QCOMPARE(printer.page(), 1);
    QVERIFY(!printer.documentOpen());
}

void TestPrinter::endAndAbortOfDocuments()
{
    PrinterWithLog p;
    Printer &printer = *p.printer;
    // Nothing drawn: no document at all.
    printer.endDoc();
    QVERIFY(p.log->empty());

    printer.print(u"verworfen"_s);
    // killDoc sends an abort in place of an end and closes the document.
    printer.killDoc();
    QCOMPARE(p.log->back().kind, PrintOp::AbortDocument);
    QVERIFY(!printer.documentOpen());

    // The next output starts a new document.
    printer.print(u"neu"_s);
    printer.endDoc();
    // Two begins but one end: the aborted document logged its begin and no end.
    QCOMPARE(p.ops(PrintOp::BeginDocument).size(), 2u);
    QCOMPARE(p.ops(PrintOp::EndDocument).size(), 1u);
}

void TestPrinter::abortGuardKillsTheDocumentOnError()
{
    PrinterWithLog p;
    Printer &printer = *p.printer;
    try {
        // Leaving this scope by the exception makes the guard abort the open document.
        PrintAbortGuard guard(printer);
        printer.print(u"halb"_s);
        throw AppError(3021, u"Kein aktueller Datensatz."_s);
    } catch (const AppError &) {
    }
    QCOMPARE(p.log->back().kind, PrintOp::AbortDocument);

    {
        // Left normally after endDoc, the guard adds nothing, so the last operation stays
        // EndDocument.
        PrintAbortGuard guard(printer);
        printer.print(u"ganz"_s);
        printer.endDoc();
    }
    QCOMPARE(p.log->back().kind, PrintOp::EndDocument);
}

void TestPrinter::linesAndBoxesMoveThePosition()
{
    PrinterWithLog p;
    Printer &printer = *p.printer;
    // Colours are 0x00BBGGRR, so 0x0000FF is red.
    printer.setForeColor(0x0000FF);
    // box leaves the current position at its second corner.
    printer.box(250, 650, 15900, 11205);
    QCOMPARE(printer.currentX(), 15900.0);
    QCOMPARE(printer.currentY(), 11205.0);
    // The last argument sets the line's colour, 0 here, and the line is drawn 1 wide.
    printer.line(250, 1050, 15900, 1050, 0);
    QCOMPARE(printer.currentY(), 1050.0);

    const auto boxes = p.ops(PrintOp::Box);
    QCOMPARE(boxes.size(), 1u);
    QCOMPARE(boxes[0].at, QPointF(250, 650));
    QCOMPARE(boxes[0].to, QPointF(15900, 11205));
    QCOMPARE(boxes[0].colour, 0x0000FF);
    QVERIFY(!boxes[0].filled);
    const auto lines = p.ops(PrintOp::Line);
    QCOMPARE(lines.size(), 1u);
    QCOMPARE(lines[0].colour, 0);
    QCOMPARE(lines[0].width, 1);

    QImage picture(96, 48, QImage::Format_RGB32);
    // 96 dots per inch expressed in dots per metre: 96 / 0.0254 is about 3779.
    picture.setDotsPerMeterX(int(96 / 0.0254));
    picture.setDotsPerMeterY(int(96 / 0.0254));
    // With no size given, the picture keeps its physical size: 96 pixels at 96 dpi make one inch.
    printer.paintPicture(picture, 100, 200);
    printer.paintPicture(picture, 100, 200, 720.0, 360.0);
    const auto pictures = p.ops(PrintOp::Picture);
    QCOMPARE(pictures.size(), 2u);
    // One inch wide at its own resolution: 1440 twips.
    QCOMPARE(qRound(pictures[0].to.x() - pictures[0].at.x()), 1440);
    // With a size, 720 by 360 twips from (100, 200) ends at (820, 560).
    QCOMPARE(pictures[1].to, QPointF(820, 560));
}

void TestPrinter::qtDeviceMapsWhatItCannotPrint_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("pixelHeight");
    QTest::addColumn<int>("printedCopies");
    QTest::addColumn<int>("printedZoom");
    QTest::addColumn<int>("printedHeight");
    QTest::newRow("usual") << 2 << 100 << 50 << 2 << 100 << 50;
    // Zero and negative values are raised to 1, which a device can take.
    QTest::newRow("nothing") << 0 << 0 << 0 << 1 << 1 << 1;
    QTest::newRow("negative") << -3 << -20 << -5 << 1 << 1 << 1;
    // Large values pass through unchanged.
    QTest::newRow("beyond the bar") << 99 << 200 << 400 << 99 << 200 << 400;
}

void TestPrinter::qtDeviceMapsWhatItCannotPrint()
{
    QFETCH(int, copies);
    QFETCH(int, zoom);
    QFETCH(int, pixelHeight);
    // QTEST compares each result with the named column of the current row.
    QTEST(QtPrinterDevice::printableCopies(copies), "printedCopies");
    QTEST(QtPrinterDevice::printableZoom(zoom), "printedZoom");
    QTEST(QtPrinterDevice::printablePixelHeight(pixelHeight), "printedHeight");
}

void TestPrinter::defaultPrinterThroughLpoptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("result");
    QTest::newRow("accepted") << u"Laser Büro"_s << 0 << true << true;
    QTest::newRow("refused") << u"Laser Büro"_s << 1 << true << false;
    QTest::newRow("not started") << u"Laser Büro"_s << -1 << true << false;
    // Shell characters in the name must reach lpoptions as one argument and never be interpreted.
    QTest::newRow("name stays one argument") << u"a; rm -rf ~ $(x)"_s << 0 << true << true;
    // The virtual PDF printer is no system printer, so nothing is run and the call fails.
    QTest::newRow("virtual printer") << u"PDF"_s << 0 << false << false;
    QTest::newRow("no name") << QString() << 0 << false << false;
}

void TestPrinter::defaultPrinterThroughLpoptions()
{
    QFETCH(QString, name);
    QFETCH(int, exitCode);
    QFETCH(bool, runs);
    // The recorder notes each program run and answers with exitCode; -1 plays the part of a
    // program that did not start.
    RecordingPrintShell shell;
    shell.exitCode = exitCode;
    QtPrinterSystem system;
    QTEST(system.setDefaultPrinter(name), "result");
    QCOMPARE(shell.runs.size(), runs ? 1 : 0);
    if (runs) {
        QCOMPARE(shell.runs[0].program, u"lpoptions"_s);
        QCOMPARE(shell.runs[0].arguments, (QStringList{u"-d"_s, name}));
    }
}

void TestPrinter::virtualPdfPrinterFilesAndOpensThePrintout()
{
    QTemporaryDir folder;
    setProgramFolder(folder.path());
    // A fixed clock makes the timestamp in the file name predictable.
    ManualClock clock(QDateTime(QDate(2026, 12, 12), QTime(13, 45, 7)));
    setAppClock(&clock);
    // The printout reaches the desktop through the shell seam, which opens only documents inside
    // their folder; the folder as the seam sees it, links resolved.
    ShellRecorder shell;
    const QString root = QFileInfo(folder.path()).canonicalFilePath();

    Printer printer(QtPrinterDevice::virtualPdf());
    QCOMPARE(printer.deviceName(), u"PDF"_s);
    printer.setDocumentName(u"frmLokomotiven_Uebersicht"_s);
    printer.print(u"Lokomotiven"_s);
    // Nothing is opened until the document ends.
    QVERIFY(shell.openedFiles().isEmpty());
    printer.endDoc();
    // The name is the document name followed by the clock as yyyyMMdd_HHmmss, in Ausdrucke under
    // the program folder.
    const QString expected = root + u"/Ausdrucke/frmLokomotiven_Uebersicht_20261212_134507.pdf"_s;
    QCOMPARE(shell.openedFiles(), QStringList{expected});
    QVERIFY(QFileInfo(expected).size() > 0);

    // A second printout in the same second does not overwrite the first.
    printer.print(u"noch einmal"_s);
    printer.endDoc();
    QCOMPARE(shell.openedFiles().size(), 2);
    // A clash with an existing name adds _2 rather than overwriting.
    QCOMPARE(shell.openedFiles().at(1), root + u"/Ausdrucke/frmLokomotiven_Uebersicht_20261212_134507_2.pdf"_s);

    // An abandoned printout leaves no file and opens nothing.
    clock.advance(1000);
    printer.print(u"verworfen"_s);
    printer.killDoc();
    QCOMPARE(shell.openedFiles().size(), 2);
    // Only the two earlier printouts are in the folder.
    QCOMPARE(QDir(folder.path() + u"/Ausdrucke"_s).entryList(QDir::Files).size(), 2);

    setAppClock(nullptr);
}

void TestPrinter::printoutThatFindsNoRoomIsRemovedAndSaidSo_data()
{
    // The room there is: the whole file divided by `divisor`, less `shortBy` bytes.
    QTest::addColumn<int>("divisor");
    QTest::addColumn<qint64>("shortBy");
    // Qt's PDF writer keeps the last part (the fonts, the cross-reference table, the trailer) until the
    // document ends, and reports no write that fails there.
    QTest::newRow("disk fills during the last part") << 1 << qint64(12 * 1024);
    QTest::newRow("disk fills in the middle") << 2 << qint64(0);
}

// A printout that finds no room is removed, never handed to the viewer, and said as every write of the
// program says a full disk.
void TestPrinter::printoutThatFindsNoRoomIsRemovedAndSaidSo()
{
    QFETCH(int, divisor);
    QFETCH(qint64, shortBy);
    QTemporaryDir folder;
    setProgramFolder(folder.path());
    ManualClock clock(QDateTime(QDate(2026, 12, 12), QTime(13, 45, 7)));
    setAppClock(&clock);
    // 40 pages of 60 lines make a file large enough to be cut short at either point.
    const auto printout = [](Printer &printer) {
        printer.setDocumentName(u"Liste"_s);
        for (int page = 0; page < 40; ++page) {
            for (int line = 0; line < 60; ++line)
                printer.print(u"Lok %1 Zeile %2 BR 01 Märklin 3048 Dampflok mit Schlepptender"_s.arg(page).arg(line));
            printer.newPage();
        }
        printer.endDoc();
    };
    const QString pdf = folder.path() + u"/Ausdrucke/Liste_20261212_134507.pdf"_s;
    // A first run with no limit measures the full size, then removes the file so the limited run
    // starts from nothing.
    qint64 whole = 0;
    {
        ShellRecorder shell;
        Printer printer(QtPrinterDevice::virtualPdf());
        printout(printer);
        whole = QFileInfo(pdf).size();
        QVERIFY(QFile::remove(pdf));
    }
    // The file must be well above shortBy so the limit stays positive.
    QVERIFY(whole > 3 * shortBy);
    // With divisor 2, shortBy 0 and a 100000-byte file, for example, the limit is 50000 bytes.
    const qint64 limit = whole / divisor - shortBy;
    // Runs the printout in a child process with a file size limit, so the write that passes the
    // limit fails there and not in this process.
    const int child = runInChild(
        [&] {
            ShellRecorder shell;
            Printer printer(QtPrinterDevice::virtualPdf());
            try {
                printout(printer);
                // Reaching this line would mean the printout finished normally although its file
                // was cut short.
                QFAIL("a short printout was reported as success");
            } catch (const AppError &error) {
                QCOMPARE(error.number(), ErrorNumber::DiskFull);
                QCOMPARE(error.description(), u"Datenträger voll: "_s + QDir::toNativeSeparators(pdf));
            }
            // killDoc after the error must still leave no file and open nothing.
            printer.killDoc();
            QVERIFY(shell.openedFiles().isEmpty());
        },
        {.fileSizeLimit = limit});
    QCOMPARE(child, 0);
    // The partial PDF is gone, and no other file is left in the folder.
    QVERIFY(!QFileInfo::exists(pdf));
    QCOMPARE(QDir(folder.path() + u"/Ausdrucke"_s).entryList(QDir::Files), QStringList());
    setAppClock(nullptr);
}

void TestPrinter::virtualPdfPrinterWhenNoPrinterIsInstalled()
{
    QtPrinterSystem system;
    // The check only holds with no printer installed; otherwise the system lists the real
    // printers.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("printers are installed here");
    // With no printer installed, the system offers the virtual PDF printer alone and as the
    // default.
    QCOMPARE(system.printerNames(), QStringList{u"PDF"_s});
    QCOMPARE(system.defaultPrinterName(), u"PDF"_s);
    QCOMPARE(system.createDevice(u"PDF"_s)->name(), u"PDF"_s);
}

void TestPrinter::qtPrinterPrintsWhatItCannotTakeAsIs()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(u"probe.pdf"_s);
    Printer printer(QtPrinterDevice::pdfFile(file, 300));
    // Zero copies, zoom and font size cannot go to the device as they are; it maps them as
    // qtDeviceMapsWhatItCannotPrint checks and still writes a non-empty file.
    printer.setCopies(0);
    printer.setZoom(0);
    printer.setFontSize(0);
    printer.print(u"Probe"_s);
    printer.box(0, 0, 1440, 1440);
    printer.endDoc();
    QVERIFY(QFileInfo(file).size() > 0);
    // The printer object keeps the values it was given.
    QCOMPARE(printer.copies(), 0);
    QCOMPARE(printer.zoom(), 0);
    QCOMPARE(printer.fontSize(), 0.0);
}

void TestPrinter::applicationPrinterStartsOnTheDefaultPrinter()
{
    // While it lives, the recording system supplies the printers appPrinter uses, and its default
    // is the one appPrinter starts on.
    RecordingPrinterSystem system;
    QCOMPARE(appPrinter().deviceName(), u"Tinte Keller"_s);
    appPrinter().setCopies(3);
    QCOMPARE(appPrinter().copies(), 3);
    // resetAppPrinter restores the default settings, so copies return to 1.
    resetAppPrinter();
    QCOMPARE(appPrinter().copies(), 1);

    // Another printer keeps the settings and the position on paper.
    appPrinter().setZoom(75);
    appPrinter().setCurrentX(720);
    // The next device made reports 300 dpi.
    system.dpi = 300;
    appPrinter().setDevice(system.createDevice(u"Etiketten"_s));
    QCOMPARE(appPrinter().deviceName(), u"Etiketten"_s);
    QCOMPARE(appPrinter().zoom(), 75);
    QCOMPARE(appPrinter().currentX(), 720.0);
    // 720 twips are half an inch, which is 150 dots at 300 dpi.
    QCOMPARE(appPrinter().toDots(720), 150.0);
}

void TestPrinter::coloursArePrintedAsStored_data()
{
    QTest::addColumn<qint32>("stored");
    QTest::addColumn<QColor>("printed");
    // Stored as 0x00BBGGRR: the lowest byte is red.
    QTest::newRow("red") << qint32(0x0000FF) << QColor(255, 0, 0);
    QTest::newRow("blue") << qint32(0xFF0000) << QColor(0, 0, 255);
    QTest::newRow("orange") << qint32(0x0080FF) << QColor(255, 128, 0);
}

// What reaches the paper, read back from the rendered page of a real document.
void TestPrinter::coloursArePrintedAsStored()
{
    QFETCH(qint32, stored);
    QFETCH(QColor, printed);
    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        QSKIP("pdftoppm is not installed");
    QTemporaryDir folder;
    const QString file = folder.filePath(u"farbe.pdf"_s);
    {
        Printer printer(QtPrinterDevice::pdfFile(file, 300));
        // A filled 2880-twip square is two inches, which is 40 pixels at the 20 dpi render, so the
        // pixel at (30, 30) lies inside it.
        printer.box(0, 0, 2880, 2880, stored, true);
        printer.endDoc();
    }
    QProcess render;
    // Renders the page at 20 dpi into a single file, seite.png.
    render.start(u"pdftoppm"_s, {u"-r"_s, u"20"_s, u"-png"_s, u"-singlefile"_s, file, folder.filePath(u"seite"_s)});
    QVERIFY(render.waitForFinished(60000));
    const QImage page(folder.filePath(u"seite.png"_s));
    QVERIFY(!page.isNull());
    const QColor seen = page.pixelColor(30, 30);
    // Each channel may be off by less than 8, to allow for the renderer's colour handling.
    QVERIFY2(qAbs(seen.red() - printed.red()) < 8 && qAbs(seen.green() - printed.green()) < 8
                 && qAbs(seen.blue() - printed.blue()) < 8,
             qPrintable(seen.name()));
}

QTEST_MAIN(TestPrinter)
#include "tst_printer.moc"
