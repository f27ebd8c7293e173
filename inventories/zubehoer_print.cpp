#include "inventories/zubehoer_print.h"

#include "kit/rotated_text.h"
#include "platform/grid.h"
#include "platform/grid_columns.h"
#include "platform/printer.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kLeft = 10; // L: every column is placed from it
constexpr double kTop = 12;
constexpr double kLine = 6;
constexpr int kRowsPerPage = 28;
constexpr double kFirstRowY = kTop + 2 * kLine + 1; // 25

// The grid's columns 0 to 6 as printed: caption place, value place, and whether the value ends there.
struct Column
{
    QString caption;
    double captionX;
    double valueX;
    bool rightAligned;
};

const Column kColumns[] = {
    {u"Gegenstand / Objekt"_s, 0, 0, false},
    {u"Kategorie"_s, 60, 60, false},
    {u"Stück"_s, 117, 127, true},
    {u"Hersteller"_s, 132, 132, false},
    {u"BestellNr."_s, 170, 186, true},
    {u"Kaufdatum"_s, 190, 190, false},
    {u"Preis"_s, 230, 239, true},
};

void textAt(Printer &printer, double x, double y, const QString &text)
{
    if (text.isEmpty())
        return;
    printer.setCurrentX(x);
    printer.setCurrentY(y);
    printer.print(text, false);
}

// The head of a page: the heading in the size the printer has at that moment (the dialog's on the
// first page, 11 points after it), captions, rules, page number and credit line.
void head(Printer &printer, bool ruled)
{
    printer.setFontBold(true);
    textAt(printer, kLeft, kTop, u"Zubehör"_s);
    printer.setFontSize(11);
    const double captionY = kTop + kLine + 0.5;
    for (const Column &column : kColumns)
        textAt(printer, kLeft + column.captionX, captionY, column.caption);
    if (ruled) {
        printer.box(kLeft - 2, kTop - 2, 282, 192, 0);
        for (int k = 1; k <= 30; ++k)
            printer.line(8, kTop + kLine * k, 282, kTop + kLine * k, 0);
        for (const double x : {69.0, 119.0, 141.0, 173.0, 199.0, 230.0, 251.0})
            printer.line(x, kTop + kLine, x, 192, 0);
    }
    printer.setFontBold(false);
    textAt(printer, kLeft, 194, u"Seite "_s + QString::number(printer.page()));
    subDruckeTextGedreht(printer, 3, 192, kDruckvermerk, 90, 6);
}

} // namespace

void printZubehoerListe(Printer &printer, const Grid &grid, bool ruled)
{
    PrintAbortGuard guard(printer);
    printer.setScaleMode(ScaleMode::Millimeters);
    head(printer, ruled);
    const int rows = grid.rowCount();
    for (int row = 0; row < rows; ++row) {
        const int onPage = row % kRowsPerPage;
        if (row > 0 && onPage == 0) {
            printer.newPage();
            head(printer, ruled);
        }
        const double y = kFirstRowY + kLine * onPage;
        for (int c = 0; c < int(std::size(kColumns)); ++c) {
            const Column &column = kColumns[c];
            // The stored value as text, without the grid's number format.
            const QString text = gridValueText(grid.value(row, c));
            const double x = kLeft + column.valueX;
            textAt(printer, column.rightAligned && !text.isEmpty() ? x - printer.textWidth(text) : x, y, text);
        }
    }
    printer.endDoc();
}
