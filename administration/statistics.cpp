#include "administration/statistics.h"

#include "platform/database.h"
#include "platform/grid_columns.h"

using namespace Qt::StringLiterals;

namespace {
const QString kBetragFormat = u"###,##0.00"_s;
}

StatistikTabelle::StatistikTabelle(Database &db, std::function<void()> yield) : m_db(db), m_yield(std::move(yield)) {}

int StatistikTabelle::neueZeile()
{
    m_zeilen.append(QVector<QVariant>(kSpalten));
    return int(m_zeilen.size()) - 1;
}

QString StatistikTabelle::anteil(const QVariant &wert, double gesamt)
{
    // A section without pieces has no shares: an empty cell rather than a division by 0.
    if (wert.isNull() || !wert.isValid() || gesamt == 0)
        return {};
    return gridFormatValue(wert.toDouble() / (gesamt / 100), u"0.00"_s);
}

QString StatistikTabelle::gesamtsummeText() const { return gridFormatValue(m_summe, kBetragFormat); }

void StatistikTabelle::berechne()
{
    m_zeilen.clear();
    m_summe = 0;
    neueZeile();
    inventar({u"Lokomotiven"_s, u"Lokomotiven"_s, u"SELECT COUNT(*) FROM Lokomotiven "_s,
              u"SELECT SUM(Preis) FROM Lokomotiven "_s, u"COUNT(*)"_s,
              {{u" Antrieb:"_s, u"Antrieb"_s}, {u" Hersteller:"_s, u"Hersteller_Lok"_s}, {u" Epoche:"_s, u"Epoche"_s}},
              4},
             true);
    inventar({u"Wagen"_s, u"Wagen"_s, u"SELECT SUM (Stueck) FROM Wagen "_s, u"SELECT Sum(Preis * Stueck) FROM Wagen "_s,
              u"SUM(Stueck)"_s,
              {{u" Kategorie:"_s, u"Kategorie"_s},
               {u" Hersteller:"_s, u"Hersteller"_s},
               {u" Epoche:"_s, u"Epoche"_s},
               {u" Bahnverwaltung:"_s, u"Bahnverwaltung"_s}},
              4},
             false);
    inventar({u"Zubehör"_s, u"Zubehoer"_s, u"SELECT SUM (Stueck) FROM Zubehoer "_s,
              u"SELECT Sum(Preis * Stueck) FROM Zubehoer "_s, u"SUM(Stueck)"_s,
              {{u" Kategorie:"_s, u"Kategorie"_s}, {u" Hersteller:"_s, u"Hersteller"_s}}, 6},
             false);
    zaehler(u"Ersatzteile"_s, u"SELECT COUNT (*) FROM Ersatzteile "_s);
    zaehler(u"Reparaturen"_s, u"SELECT COUNT (*) FROM Reparaturen "_s);
}

void StatistikTabelle::inventar(const Abschnitt &a, bool ersteZeile)
{
    const int kopf = ersteZeile ? 0 : neueZeile();
    m_zeilen[kopf][0] = a.name;
    for (int g = 0; g < a.gruppierungen.size(); ++g)
        m_zeilen[kopf][3 + 3 * g] = a.gruppierungen[g].titel;

    const QVariant gesamt = m_db.scalar(a.gesamtSql);
    const double gesamtWert = gesamt.isNull() ? 0.0 : gesamt.toDouble();
    m_zeilen[kopf][1] = gesamt.isNull() ? QVariant(0) : gesamt;
    const QVariant betrag = m_db.scalar(a.betragSql);
    const double betragWert = betrag.isNull() ? 0.0 : betrag.toDouble();
    m_zeilen[kopf][2] = gridFormatValue(betragWert, kBetragFormat);
    m_summe += betragWert;

    for (int r = 0; r < a.reserviert; ++r)
        m_zeilen[neueZeile()][0] = a.name;

    // One pass per grouping gives every group with its figure. Grouping follows the text comparison of
    // the field, as an equals sign would, and the records without a value form a group of their own.
    for (int g = 0; g < a.gruppierungen.size(); ++g) {
        const Gruppierung &gr = a.gruppierungen[g];
        const auto rs = m_db.openRecordset(u"SELECT "_s + gr.feld + u", "_s + a.zaehlung + u" FROM "_s + a.tabelle
                                           + u" GROUP BY "_s + gr.feld);
        int zeile = kopf + 1;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext(), ++zeile) {
            if (zeile >= m_zeilen.size())
                neueZeile();
            QVector<QVariant> &z = m_zeilen[zeile];
            const QVariant figur = rs->value(1);
            z[0] = a.name;
            z[3 + 3 * g] = u"  "_s + gridValueText(rs->value(0));
            z[4 + 3 * g] = figur;
            const QString share = anteil(figur, gesamtWert);
            z[5 + 3 * g] = share.isEmpty() ? QVariant() : QVariant(share);
            if (m_yield)
                m_yield();
        }
    }
    neueZeile();
}

void StatistikTabelle::zaehler(const QString &name, const QString &sql)
{
    const int z = neueZeile();
    m_zeilen[z][0] = name;
    m_zeilen[z][1] = m_db.scalar(sql);
    neueZeile();
}
