#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class Database;

// The collection summarised in one table of 15 columns, as the statistics window shows it: column 0
// the section, 1 and 2 the section's pieces and value, then four groupings of three columns each
// (the group, its figure and its share of the section). Built without a window.
class StatistikTabelle final
{
public:
    static constexpr int kSpalten = 15;

    // `yield` runs after each group row, so the window stays responsive while the figures come in.
    explicit StatistikTabelle(Database &db, std::function<void()> yield = {});

    // Builds every section in order: locomotives, wagons, accessories, spare parts, repairs. A failing
    // statement (a table or field an older database lacks) is thrown; the rows built before it stay.
    void berechne();

    // xaStatistik: rows of 15 cells; texts, and the figures as the database returns them.
    const QVector<QVector<QVariant>> &tabelle() const { return m_zeilen; }
    // The grand total of the three section values, for the footer.
    double gesamtsumme() const { return m_summe; }
    QString gesamtsummeText() const;

    // The share of a figure in a section total, formatted "0.00"; empty without a figure or for a total
    // of 0.
    static QString anteil(const QVariant &wert, double gesamt);

private:
    struct Gruppierung
    {
        QString titel;
        QString feld;
    };
    struct Abschnitt
    {
        QString name;
        QString tabelle;
        QString gesamtSql;  // the section total
        QString betragSql;  // the section value
        QString zaehlung;   // the figure of a group: "COUNT(*)" or "SUM(Stueck)"
        QVector<Gruppierung> gruppierungen;
        int reserviert;
    };

    void inventar(const Abschnitt &a, bool ersteZeile);
    void zaehler(const QString &name, const QString &sql);
    int neueZeile();

    Database &m_db;
    std::function<void()> m_yield;
    QVector<QVector<QVariant>> m_zeilen;
    double m_summe = 0;
};
