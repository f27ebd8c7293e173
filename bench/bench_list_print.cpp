// Benchmark (not a test): the list print of 20,000 generated locomotives into a PDF file, against
// QPdfWriter with a QPainter drawing the same texts at the same places. Target: at most 1.5 times.
//
// Run from the build folder: bench/bench_list_print [runs]

#include "app/launch.h"
#include "kit/list_print.h"
#include "kit/rotated_text.h"
#include "app/state.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "support/collection_generator.h"

#include "bench_setup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Both PDFs are written at 600 dots per inch, so twips and point sizes convert to the same dots in
// each.
constexpr int kDpi = 600;

// The columns a collector typically shows, some of them past the right edge.
QVector<GridColumn> columns()
{
    // Widths are in twips; ID has width 0 and is hidden below, so it is bound but not printed.
    const QList<std::pair<QString, double>> shown{{u"ID"_s, 0},          {u"lfdNr"_s, 600},       {u"Baureihe"_s, 1500},
                                                  {u"Bezeichnung"_s, 3000}, {u"Hersteller_Lok"_s, 1800}, {u"Epoche"_s, 800},
                                                  {u"Spurweite"_s, 900},  {u"Preis"_s, 1200},      {u"Achsfolge"_s, 1200},
                                                  {u"Kaufdatum"_s, 1300}, {u"Status"_s, 2500}};
    QVector<GridColumn> result;
    for (const auto &[field, width] : shown) {
        GridColumn c;
        c.field = field;
        c.caption = field;
        c.widthTwips = width;
        c.visible = field != u"ID"_s;
        result << c;
    }
    return result;
}

// 1440 twips make an inch: 300 twips are 300 × 600 / 1440 = 125 dots.
double twipsToDots(double twips) { return twips * kDpi / 1440.0; }

// The same page contents drawn straight with a painter: the texts at the list print's places.
double painterBaseline(const Grid &grid, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(path);
    writer.setResolution(kDpi);
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    QFont font(u"Arial"_s);
    // Points become pixels at kDpi: 10 pt gives 10 × 600 / 72 = 83.3, rounded to 83.
    font.setPixelSize(int(std::lround(10.0 * kDpi / 72)));
    QFont bold = font;
    bold.setBold(true);
    QFont small = font;
    small.setPixelSize(int(std::lround(6.0 * kDpi / 72)));
    QFont page = font;
    page.setPixelSize(int(std::lround(11.0 * kDpi / 72)));
    const QVector<Grid::PrintColumn> cols = grid.printColumns();
    const QFontMetricsF metrics(font, &writer);
    int pageNumber = 1;
    // Draws a page's head: the title, the captions 1100 twips down, the page number 11400 twips
    // down, and kPrintedWith turned upward at the left edge.
    const auto head = [&] {
        painter.setFont(bold);
        painter.drawText(QPointF(twipsToDots(300), twipsToDots(700) + QFontMetricsF(bold, &writer).ascent()),
                         u"Lokomotiven     "_s);
        double x = 300;
        for (const auto &c : cols) {
            painter.drawText(QPointF(twipsToDots(x), twipsToDots(1100) + QFontMetricsF(bold, &writer).ascent()), c.caption);
            // Each column starts after the previous one's width plus a 125-twip gap, rounded to
            // whole twips.
            x = std::lround(x + c.widthTwips + 125);
        }
        painter.setFont(page);
        painter.drawText(QPointF(twipsToDots(250), twipsToDots(11400)), u"Seite "_s + QString::number(pageNumber));
        painter.setFont(small);
        painter.save();
        painter.translate(twipsToDots(40), twipsToDots(11200));
        painter.rotate(-90);
        painter.drawText(QPointF(0, 0), kPrintedWith);
        painter.restore();
        painter.setFont(font);
    };
    head();
    int onPage = 0;
    // texts is indexed by the same position as cols, so texts[i] goes in the column cols[i].
    grid.walkRows([&](int, const QStringList &texts) {
        // A page holds 28 rows; the 29th row starts a new page with its own head.
        if (onPage == 28) {
            writer.newPage();
            ++pageNumber;
            head();
            onPage = 0;
        }
        // Rows lie 350 twips apart from 1450 down: the 28th row on a page (onPage 27) is at 1450 +
        // 350 × 27 = 10900 twips.
        const double y = twipsToDots(1450 + 350 * onPage) + metrics.ascent();
        double x = 300;
        for (qsizetype i = 0; i < cols.size(); ++i) {
            // The first column whose right edge would pass 16050 twips ends the row, so it and
            // every later column go unprinted.
            if (x + cols[i].widthTwips > 16050)
                break;
            painter.drawText(QPointF(twipsToDots(x), y), texts[i]);
            x = std::lround(x + cols[i].widthTwips + 125);
        }
        ++onPage;
    });
    // Ending the painter finishes the PDF file, and that time is counted.
    painter.end();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    handShellToKit();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The number of runs comes from argv[1], at least 1; without it there are 3.
    const int runs = runsArgument(argc, argv, 1, 3);
    const ReferenceCopy copy;
    if (!copy.copied())
        return 1;
    const QString &path = copy.path();
    return reportingErrors([&] {
        Datenbank = Database::open(path);
        // The 20,000 generated locomotives go into the working copy, never into the reference.
        generateCollection(*Datenbank, {20000, 0, 0});
        DataBinding binding;
        binding.setRecordSource(u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s);
        binding.refresh();
        Grid grid;
        grid.setColumns(columns());
        grid.setBinding(&binding);

        QVector<double> print, bare;
        int pages = 0;
        for (int i = 0; i < runs; ++i) {
            const QString file = copy.filePath(u"liste_%1.pdf"_s.arg(i));
            QElapsedTimer timer;
            timer.start();
            // The timed span runs from creating the PDF device to the return of printGridList.
            auto device = QtPrinterDevice::pdfFile(file, kDpi);
            Printer printer(std::move(device));
            printer.setOrientation(Orientation::Landscape);
            printGridList(printer, grid, {u"Lokomotiven"_s, false});
            print << timer.nsecsElapsed() / 1e6;
            // Rounds up at 28 rows per page: 20,000 rows give 20027 / 28 = 715 pages.
            pages = std::max(1, (grid.rowCount() + 27) / 28);
            // The painter baseline runs right after each list print and writes its own file, so
            // both are measured under the same conditions.
            bare << painterBaseline(grid, copy.filePath(u"bare_%1.pdf"_s.arg(i)));
        }
        // The printed ratio is checked against the target of 1.5 in the header.
        const double p = median(print), b = median(bare);
        std::printf("%d Lokomotiven, %d Seiten, Median aus %d Laeufen (%s)\n", grid.rowCount(), pages, runs,
                    TRASSENHOF_BUILD_TYPE);
        std::printf("Listendruck ins PDF: %.0f ms, QPdfWriter mit QPainter %.0f ms, Verhaeltnis %.2f (Ziel <= 1.5)\n", p, b,
                    p / b);
        printLoadAverage();
        return 0;
    });
}
