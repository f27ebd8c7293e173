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

// The rows are read in one go, without a record set: the list keeps two texts of each and nothing else.
// The window's events run after each record once the statement is done, so nothing can reach the
// database while it is read.
void anhaengen(Database &db, const QString &sql, const QString &art, QList<AdressZeile> &zeilen,
               const std::function<void()> &nachJedemSatz)
{
    const qsizetype vorher = zeilen.size();
    db.forEachRow(sql, {}, [&](const QueryRow &row) { zeilen.append({row.text(0), row.text(1), art}); });
    if (nachJedemSatz)
        for (qsizetype i = vorher; i < zeilen.size(); ++i)
            nachJedemSatz();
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
    // The rows move into that order within the list, one cycle of places at a time.
    std::vector<bool> platziert(size_t(zeilen.size()), false);
    for (qsizetype start = 0; start < zeilen.size(); ++start) {
        if (platziert[size_t(start)])
            continue;
        AdressZeile erste = std::move(zeilen[start]);
        qsizetype ziel = start;
        for (;;) {
            platziert[size_t(ziel)] = true;
            const qsizetype quelle = schluessel[size_t(ziel)].zeile;
            if (quelle == start)
                break;
            zeilen[ziel] = std::move(zeilen[quelle]);
            ziel = quelle;
        }
        zeilen[ziel] = std::move(erste);
    }
    return zeilen;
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
