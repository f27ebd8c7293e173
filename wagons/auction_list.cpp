/*
 * Works out the figures of the auction purchase list and prints its names. auctionTotals runs
 * sumPrices over Waggons_G10 and sorts each row by its two date fields. The footer and sum texts
 * build on signedNumberText and valueText. printAuctionNames writes a numbered list through the
 * printer under a guard that aborts the document on failure.
 */
#include "wagons/auction_list.h"

#include "platform/database.h"
#include "platform/numeric.h"
#include "platform/printer.h"
#include "platform/value_text.h"
#include "wagons/list_totals.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

AuctionTotals auctionTotals(Database &database)
{
    AuctionTotals totals;
    const TableTotals sums = sumPrices(database, u"Waggons_G10"_s, [&totals](const Recordset &row) {
        const bool paid = holdsDate(row.value(u"ueberwiesen"_s));
        const bool received = holdsDate(row.value(u"erhalten"_s));
        // A row counts as unpaid only when neither date holds, so a row received without a paid
        // date falls into neither counter.
        if (!paid && !received)
            ++totals.notPaid;
        if (paid && !received)
            ++totals.paidNotReceived;
    });
    totals.sum = sums.sum;
    totals.count = sums.count;
    return totals;
}

QString auctionSumText(double sum) { return valueText(sum, u"###,###0.00"_s) + u" DM"_s; }

QString auctionViewFooter(int rows) { return signedNumberText(rows) + u" Stck."_s; }

QString auctionTotalsFooter(int rows) { return signedNumberText(rows) + u" Stck"_s; }

void printAuctionNames(Printer &printer, const QStringList &names)
{
    PrintAbortGuard abortOnError(printer);
    printer.setScaleMode(ScaleMode::Millimeters);
    printer.setFontName(u"Arial"_s);
    printer.setFontSize(8);
    printer.print(u" "_s, false);
    printer.setFontSize(12);
    printer.setFontBold(false);
    printer.setFontItalic(false);
    qint64 n = 0;
    for (const QString &name : names) {
        // Because n is pre-incremented, numbering starts at 1, and the first line reads " 1.
        // name" with the blank that signedNumberText puts before non-negative numbers.
        const QString line = signedNumberText(++n) + u".  "_s + name;
        // A line that would pass the bottom of the page goes to the next one.
        if (printer.currentY() + printer.textHeight(line) > printer.scaleHeight())
            printer.newPage();
        printer.print(line);
        QCoreApplication::processEvents();
    }
    printer.endDoc();
}
