#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class Database;
class Recordset;

// Running over a whole table on a connection of its own, as the totals of the wish list and of the
// auction list do: every row counted, every `Preis` added (a row without price adds nothing), the event
// loop let run after each row. `visit` sees each row's values by field name.
struct TableTotals
{
    int count = 0;
    double sum = 0;
};
TableTotals sumPrices(Database &database, const QString &table,
                      const std::function<void(const Recordset &row)> &visit = {});

// Opens the database file of the configured database folder a second time, beside `Datenbank`.
std::shared_ptr<Database> openSecondConnection();

// A number's signed text form: a blank before zero and positive numbers, a minus before negative ones.
QString signedNumberText(qint64 number);
