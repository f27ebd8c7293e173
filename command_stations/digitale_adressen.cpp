#include "command_stations/digitale_adressen.h"

#include "platform/database.h"

#include <QSet>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace DigitaleAdressen {

std::optional<qint64> adressNummer(const QString &adresse)
{
    const QString text = adresse.trimmed();
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > u'9')
            return std::nullopt;
    return text.toLongLong();
}

bool adresseVor(const QString &a, const QString &b)
{
    const auto na = adressNummer(a);
    const auto nb = adressNummer(b);
    if (na && nb)
        return *na < *nb;
    if (na != nb)
        return na.has_value();
    return a < b;
}

namespace {

void anhaengen(Database &db, const QString &sql, const QString &art, QList<AdressZeile> &zeilen,
               const std::function<void()> &nachJedemSatz)
{
    auto rs = db.openRecordset(sql);
    for (; !rs->eof(); rs->moveNext()) {
        zeilen.append({rs->value(0).toString(), rs->value(1).toString(), art});
        if (nachJedemSatz)
            nachJedemSatz();
    }
}

} // namespace

QList<AdressZeile> verwendete(Database &db, const std::function<void()> &nachJedemSatz)
{
    QList<AdressZeile> zeilen;
    anhaengen(db, u"SELECT digAdr, Baureihe, Kaufdatum FROM Lokomotiven WHERE trim(DigAdr) <> ''"_s, u"L"_s,
              zeilen, nachJedemSatz);
    anhaengen(db, u"SELECT digAdr, Gattung, Kaufdatum FROM Wagen WHERE trim(DigAdr) <> ''"_s, u"W"_s, zeilen,
              nachJedemSatz);
    // The same order as adresseVor, with each address read as a number once rather than at every
    // comparison: on a large collection the reading dominated the listing.
    struct Schluessel
    {
        std::optional<qint64> nummer;
        qsizetype zeile;
    };
    std::vector<Schluessel> schluessel;
    schluessel.reserve(size_t(zeilen.size()));
    for (qsizetype i = 0; i < zeilen.size(); ++i)
        schluessel.push_back({adressNummer(zeilen[i].adresse), i});
    std::stable_sort(schluessel.begin(), schluessel.end(), [&zeilen](const Schluessel &a, const Schluessel &b) {
        if (a.nummer && b.nummer)
            return *a.nummer < *b.nummer;
        if (a.nummer.has_value() != b.nummer.has_value())
            return a.nummer.has_value();
        return zeilen[a.zeile].adresse < zeilen[b.zeile].adresse;
    });
    QList<AdressZeile> sortiert;
    sortiert.reserve(zeilen.size());
    for (const Schluessel &s : schluessel)
        sortiert.append(std::move(zeilen[s.zeile]));
    return sortiert;
}

QList<AdressZeile> pruefen(Database &db, const QString &adresse, const std::function<void()> &nachJedemSatz)
{
    // Every vehicle shows, also two with the same values; the order applies to the joined list.
    auto rs = db.openRecordset(u"SELECT * FROM (SELECT digAdr, Baureihe, Kaufdatum FROM Lokomotiven WHERE DigAdr = ? "
                               "UNION ALL SELECT digAdr, Gattung, Kaufdatum FROM Wagen WHERE DigAdr = ?) "
                               "ORDER BY val(digAdr)"_s,
                               {adresse, adresse});
    QList<AdressZeile> zeilen;
    for (; !rs->eof(); rs->moveNext()) {
        zeilen.append({rs->value(0).toString(), rs->value(1).toString(), QString()});
        if (nachJedemSatz)
            nachJedemSatz();
    }
    if (zeilen.isEmpty())
        zeilen.append({adresse, u"frei"_s, QString()});
    return zeilen;
}

QList<qint32> frei(const QList<AdressZeile> &verwendet, qint32 von, qint32 bis)
{
    QList<qint32> result;
    if (bis < von)
        return result;
    QSet<qint64> belegt;
    for (const AdressZeile &zeile : verwendet)
        if (const auto nummer = adressNummer(zeile.adresse))
            belegt.insert(*nummer);
    result.reserve(qsizetype(qint64(bis) - von + 1));
    for (qint64 n = von; n <= bis; ++n)
        if (!belegt.contains(n))
            result.append(qint32(n));
    return result;
}

qint64 zahlwert(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        ++i;
    const qsizetype start = i;
    while (i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9')
        ++i;
    if (i == start)
        return 0;
    return t.left(std::min<qsizetype>(i, 18)).toLongLong();
}

} // namespace DigitaleAdressen
