#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class Database;
class Printer;

// What the auction purchase list works out without its window: the totals over the whole table, the
// texts of the footer and the panel, and the numbered print of the names.

struct AuctionTotals
{
    double sum = 0;
    int count = 0;
    int notPaid = 0;         // neither paid nor received
    int paidNotReceived = 0; // paid, not yet received
};
// Over every row of `Waggons_G10` on the given connection, whatever the list shows.
AuctionTotals auctionTotals(Database &database);

// "1.234,50 DM"
QString auctionSumText(double sum);
// The first column's footer after a view (" 12 Stck.") and after the totals (" 12 Stck").
QString auctionViewFooter(int rows);
QString auctionTotalsFooter(int rows);

// The numbered list of names on the printer in millimetres: a blank in Arial 8 at the start of the
// first line, then one 12-point line per name, " n.  name", continued on a new page past the bottom;
// the event loop runs after each line; the document ends. A failure aborts the document.
void printAuctionNames(Printer &printer, const QStringList &names);
