#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class Database;

// The collection summarised in one table of 15 columns, as the statistics window shows it: column 0
// the section, 1 and 2 the section's pieces and value, then four groupings of three columns each
// (the group, its figure and its share of the section). Built without a window.
class StatisticsTable final
{
public:
    static constexpr int kColumns = 15;

    // `yield` runs after each group row, so the window stays responsive while the figures come in.
    explicit StatisticsTable(Database &db, std::function<void()> yield = {});

    // Builds every section in order: locomotives, wagons, accessories, spare parts, repairs. A failing
    // statement (a table or field an older database lacks) is thrown; the rows built before it stay.
    void compute();

    // xaStatistik: rows of 15 cells; texts, and the figures as the database returns them.
    const QVector<QVector<QVariant>> &table() const { return m_rows; }
    // The grand total of the three section values, for the footer.
    double grandTotal() const { return m_total; }
    QString grandTotalText() const;

    // The share of a figure in a section total, formatted "0.00"; empty without a figure or for a total
    // of 0.
    static QString shareText(const QVariant &value, double total);

private:
    struct Grouping
    {
        QString titel;
        QString field;
    };
    struct Section
    {
        QString name;
        QString table;
        QString totalSql;  // the section total
        QString amountSql;  // the section value
        QString countExpression;   // the figure of a group: "COUNT(*)" or "SUM(Stueck)"
        QVector<Grouping> groupings;
        int reserved;
    };

    void inventory(const Section &a, bool firstRow);
    void counter(const QString &name, const QString &sql);
    int addRow();

    Database &m_db;
    std::function<void()> m_yield;
    QVector<QVector<QVariant>> m_rows;
    double m_total = 0;
};
