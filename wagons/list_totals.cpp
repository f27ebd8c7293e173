/*
 * Holds what the list totals share: a whole-table pass that sums prices and hands each row to a
 * callback, a second connection to the configured database file, and the signed text of a number.
 */
#include "wagons/list_totals.h"

#include "app/config.h"
#include "platform/database.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

TableTotals sumPrices(Database &database, const QString &table, const std::function<void(const Recordset &row)> &visit)
{
    TableTotals totals;
    const std::shared_ptr<Recordset> rows = database.openTable(table);
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const QVariant price = rows->value(u"Preis"_s);
        if (!price.isNull())
            totals.sum += price.toDouble();
        // Rows with a null price are still counted, so count can exceed the number of priced rows.
        ++totals.count;
        if (visit)
            visit(*rows);
        QCoreApplication::processEvents();
    }
    rows->close();
    return totals;
}

std::shared_ptr<Database> openSecondConnection()
{
    return Database::open(datenbankDatei(currentConfiguration().DatenbankPfad));
}

QString signedNumberText(qint64 number)
{
    return number < 0 ? QString::number(number) : u' ' + QString::number(number);
}
