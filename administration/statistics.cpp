/*
 * Builds the statistics table row by row into m_rows. compute clears the rows and the running
 * total. It then runs each inventory section: a head row, the reserved rows, and one pass per
 * grouping. Each counter section adds one row with a single figure. Section totals and values come
 * from scalar queries, and the group figures come from GROUP BY recordsets. m_total adds up the
 * values of the three inventory sections.
 */
#include "administration/statistics.h"

#include "platform/database.h"
#include "platform/grid_columns.h"

using namespace Qt::StringLiterals;

namespace {
const QString kAmountFormat = u"###,##0.00"_s;
}

StatisticsTable::StatisticsTable(Database &db, std::function<void()> yield) : m_db(db), m_yield(std::move(yield)) {}

int StatisticsTable::addRow()
{
    // Each new row holds kColumns invalid QVariants, so any cell not written stays empty.
    m_rows.append(QVector<QVariant>(kColumns));
    return int(m_rows.size()) - 1;
}

QString StatisticsTable::shareText(const QVariant &value, double total)
{
    // A section without pieces has no shares: an empty cell rather than a division by 0.
    if (value.isNull() || !value.isValid() || total == 0)
        return {};
    // The share is a percentage: 3 pieces of a total of 12 give 3 / 0.12 = 25, written "25.00".
    return gridFormatValue(value.toDouble() / (total / 100), u"0.00"_s);
}

QString StatisticsTable::grandTotalText() const { return gridFormatValue(m_total, kAmountFormat); }

void StatisticsTable::compute()
{
    m_rows.clear();
    m_total = 0;
    // This first row becomes the head of the first section, because inventory is called with
    // firstRow true; later sections append their own head row.
    addRow();
    inventory({u"Lokomotiven"_s, u"Lokomotiven"_s, u"SELECT COUNT(*) FROM Lokomotiven "_s,
              u"SELECT SUM(Preis) FROM Lokomotiven "_s, u"COUNT(*)"_s,
              {{u" Antrieb:"_s, u"Antrieb"_s}, {u" Hersteller:"_s, u"Hersteller_Lok"_s}, {u" Epoche:"_s, u"Epoche"_s}},
              4},
             true);
    inventory({u"Wagen"_s, u"Wagen"_s, u"SELECT SUM (Stueck) FROM Wagen "_s, u"SELECT Sum(Preis * Stueck) FROM Wagen "_s,
              u"SUM(Stueck)"_s,
              {{u" Kategorie:"_s, u"Kategorie"_s},
               {u" Hersteller:"_s, u"Hersteller"_s},
               {u" Epoche:"_s, u"Epoche"_s},
               {u" Bahnverwaltung:"_s, u"Bahnverwaltung"_s}},
              4},
             false);
    inventory({u"Zubehör"_s, u"Zubehoer"_s, u"SELECT SUM (Stueck) FROM Zubehoer "_s,
              u"SELECT Sum(Preis * Stueck) FROM Zubehoer "_s, u"SUM(Stueck)"_s,
              {{u" Kategorie:"_s, u"Kategorie"_s}, {u" Hersteller:"_s, u"Hersteller"_s}}, 6},
             false);
    counter(u"Ersatzteile"_s, u"SELECT COUNT (*) FROM Ersatzteile "_s);
    counter(u"Reparaturen"_s, u"SELECT COUNT (*) FROM Reparaturen "_s);
}

void StatisticsTable::inventory(const Section &a, bool firstRow)
{
    const int head = firstRow ? 0 : addRow();
    m_rows[head][0] = a.name;
    for (int g = 0; g < a.groupings.size(); ++g)
        m_rows[head][3 + 3 * g] = a.groupings[g].titel;

    const QVariant total = m_db.scalar(a.totalSql);
    const double totalValue = total.isNull() ? 0.0 : total.toDouble();
    // A null total, such as SUM over an empty table, shows as 0. totalValue is then 0, which makes
    // every share of this section empty.
    m_rows[head][1] = total.isNull() ? QVariant(0) : total;
    const QVariant amount = m_db.scalar(a.amountSql);
    const double amountValue = amount.isNull() ? 0.0 : amount.toDouble();
    m_rows[head][2] = gridFormatValue(amountValue, kAmountFormat);
    m_total += amountValue;

    // Group rows start at head+1 and overwrite these reserved rows before any row is appended.
    // Each grouping starts at that same row, so row head+1 carries the first group of every
    // grouping.
    for (int r = 0; r < a.reserved; ++r)
        m_rows[addRow()][0] = a.name;

    // One pass per grouping gives every group with its figure. Grouping follows the text comparison of
    // the field, as an equals sign would, and the records without a value form a group of their own.
    for (int g = 0; g < a.groupings.size(); ++g) {
        const Grouping &gr = a.groupings[g];
        const auto rs = m_db.openRecordset(u"SELECT "_s + gr.field + u", "_s + a.countExpression + u" FROM "_s + a.table
                                           + u" GROUP BY "_s + gr.field);
        int row = head + 1;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext(), ++row) {
            // Only a grouping with more groups than there are rows appends one. A shorter grouping
            // leaves its columns empty in the rows below.
            if (row >= m_rows.size())
                addRow();
            QVector<QVariant> &z = m_rows[row];
            const QVariant figure = rs->value(1);
            z[0] = a.name;
            z[3 + 3 * g] = u"  "_s + gridValueText(rs->value(0));
            z[4 + 3 * g] = figure;
            const QString share = shareText(figure, totalValue);
            z[5 + 3 * g] = share.isEmpty() ? QVariant() : QVariant(share);
            if (m_yield)
                m_yield();
        }
    }
    // The trailing row has an empty column 0 and separates this section from the next one.
    addRow();
}

void StatisticsTable::counter(const QString &name, const QString &sql)
{
    const int z = addRow();
    m_rows[z][0] = name;
    m_rows[z][1] = m_db.scalar(sql);
    // The counter section also ends with an empty separator row.
    addRow();
}
