/*
 * Prints a grid's list on landscape pages measured in twips. printGridList sets the scale, has a
 * ListPage draw the head, then walks the grid's rows and hands each one to ListPage::row,
 * beginning a new page and head before every 29th row. ListPage keeps the printer and the column
 * list by reference for the whole print, so both must outlive it. printList shows the print dialog
 * through the shell seam and only runs the drawing when the dialog is confirmed.
 */
#include "kit/list_print.h"

#include "kit/hourglass.h"
#include "kit/rotated_text.h"
#include "kit/shell_seam.h"
#include "platform/grid.h"
#include "platform/printer.h"

#include <QWidget>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qint32 kLeft = 300;
constexpr qint32 kHeadY = 700;
constexpr qint32 kCaptionLineY = 1050;
constexpr qint32 kRowHeight = 350;
constexpr qint32 kRowsPerPage = 28;
constexpr qint32 kRightLimit = 16050;
constexpr qint32 kColumnGap = 125;
const QString kPreis = u"Preis"_s;

// Column positions are whole twips, each taken from the previous one plus the column's width.
qint32 nextX(qint32 x, double width) { return qint32(std::lround(x + width + kColumnGap)); }

class ListPage
{
public:
    ListPage(Printer &printer, const QVector<Grid::PrintColumn> &columns, QString headLine, bool ruled)
        : m_printer(printer), m_columns(columns), m_headLine(std::move(headLine)), m_ruled(ruled)
    {
    }

    // The head of the current page; leaves the printer's Y on the first row's line.
    void head()
    {
        m_printer.setFontBold(true);
        m_printer.setCurrentX(kLeft);
        m_printer.setCurrentY(kHeadY);
        m_printer.print(m_headLine);
        if (m_ruled)
            rules();
        // The captions stand 50 twips below the caption line, and the first row stands one row
        // height lower, at 1450.
        m_printer.setCurrentY(kCaptionLineY + 50);
        qint32 x = kLeft;
        for (const Grid::PrintColumn &column : m_columns) {
            m_printer.setCurrentX(x);
            m_printer.print(column.caption, false);
            x = nextX(x, column.widthTwips);
        }
        m_printer.setFontBold(false);
        m_printer.setCurrentY(kCaptionLineY + 50 + kRowHeight);
        const int page = m_printer.page();
        subDruckeTextGedreht(m_printer, 250, 11400, u"Seite "_s + QString::number(page), 0, 11);
        subDruckeTextGedreht(m_printer, 40, 11200, kPrintedWith, 90, 6);
    }

    // Row r of the page (from 0) stands on its own line, whatever line breaks a value held.
    void row(int r, const QStringList &texts)
    {
        // Row 0 stands at 1100 + 350 = 1450, and row 27, the last of a page, at 1100 + 350 * 28 =
        // 10900.
        m_printer.setCurrentY(kCaptionLineY + 50 + kRowHeight * (r + 1));
        qint32 x = kLeft;
        for (qsizetype i = 0; i < m_columns.size(); ++i) {
            const Grid::PrintColumn &column = m_columns[i];
            const QString &text = texts.value(i);
            // A price column is right-aligned: x moves past the column first, and the text ends
            // 120 twips before the next column's start. The row stops, with every later column,
            // once that start passes 16050.
            if (column.caption == kPreis) {
                x = nextX(x, column.widthTwips);
                if (x > kRightLimit)
                    return;
                if (!text.isEmpty()) {
                    m_printer.setCurrentX(x - 120 - m_printer.textWidth(text));
                    m_printer.print(text, false);
                }
            } else {
                // Other columns are left-aligned, and the row stops as soon as a column's right
                // edge would pass 16050, so no later column is printed either.
                if (x + column.widthTwips > kRightLimit)
                    return;
                if (!text.isEmpty()) {
                    m_printer.setCurrentX(x);
                    m_printer.print(text, false);
                }
                x = nextX(x, column.widthTwips);
            }
        }
    }

private:
    void rules()
    {
        m_printer.box(250, 650, 15900, 11205, 0);
        // Rules run from the caption line every 350 twips up to 11200: 1050 + 350 * 29 = 11200, so
        // 30 lines.
        for (qint32 y = kCaptionLineY; y <= kRowHeight * 32; y += kRowHeight)
            m_printer.line(250, y, 15900, y, 0);
        // The record key in the grid's first column never gets a rule of its own.
        qint32 x = 250;
        for (const Grid::PrintColumn &column : m_columns) {
            if (column.column < 1)
                continue;
            x = nextX(x, column.widthTwips);
            m_printer.line(x, kCaptionLineY, x, 11205, 0);
        }
    }

    Printer &m_printer;
    // Points at the caller's vector, which must live as long as the page does; printGridList's
    // local vector meets this.
    const QVector<Grid::PrintColumn> &m_columns;
    QString m_headLine;
    bool m_ruled;
};

} // namespace

void printGridList(Printer &printer, const Grid &grid, const ListPrintSettings &settings)
{
    PrintAbortGuard guard(printer);
    const QVector<Grid::PrintColumn> columns = grid.printColumns();
    // The head line is the title, five blanks and the grid's caption.
    ListPage page(printer, columns, settings.title + u"     "_s + grid.caption(), settings.ruled);
    printer.setScaleMode(ScaleMode::Twips);
    page.head();
    int onPage = 0;
    grid.walkRows([&](int, const QStringList &texts) {
        // The check comes before the row, so a new page begins only when a 29th row actually
        // exists.
        if (onPage == kRowsPerPage) {
            printer.newPage();
            page.head();
            onPage = 0;
        }
        page.row(onPage, texts);
        ++onPage;
    });
    printer.endDoc();
}

void printList(QWidget *window, Grid &grid, const ListPrintSettings &settings)
{
    printList(window, grid, [&](Printer &printer) { printGridList(printer, grid, settings); });
}

void printList(QWidget *window, Grid &grid, const std::function<void(Printer &)> &print)
{
    // Nothing is printed when no print dialog is installed or the dialog is not confirmed.
    if (!shellSeam().printDialog || !shellSeam().printDialog(window, Orientation::Landscape))
        return;
    BusyPointer busy(window);
    print(appPrinter());
    if (grid.rowCount() > 0)
        grid.setCurrentRow(0);
}
