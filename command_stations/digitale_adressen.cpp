#include "command_stations/digitale_adressen.h"

#include "platform/database.h"

#include <QSet>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace DigitalAddresses {

std::optional<qint64> addressNumber(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > u'9')
            return std::nullopt;
    return text.toLongLong();
}

bool addressBefore(const QString &a, const QString &b)
{
    const auto na = addressNumber(a);
    const auto nb = addressNumber(b);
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
void appendRows(Database &db, const QString &sql, const QString &choice, QList<AddressRow> &rows,
               const std::function<void()> &afterEachRecord)
{
    const qsizetype vorher = rows.size();
    db.forEachRow(sql, {}, [&](const QueryRow &row) { rows.append({row.text(0), row.text(1), choice}); });
    if (afterEachRecord)
        for (qsizetype i = vorher; i < rows.size(); ++i)
            afterEachRecord();
}

} // namespace

QList<AddressRow> usedAddresses(Database &db, const std::function<void()> &afterEachRecord)
{
    QList<AddressRow> rows;
    appendRows(db, u"SELECT digAdr, Baureihe, Kaufdatum FROM Lokomotiven WHERE trim(DigAdr) <> ''"_s, u"L"_s,
              rows, afterEachRecord);
    appendRows(db, u"SELECT digAdr, Gattung, Kaufdatum FROM Wagen WHERE trim(DigAdr) <> ''"_s, u"W"_s, rows,
              afterEachRecord);
    // The same order as addressBefore, with each address read as a number once rather than at every
    // comparison: on a large collection the reading dominated the listing.
    struct SortKey
    {
        std::optional<qint64> number;
        qsizetype row;
    };
    std::vector<SortKey> keys;
    keys.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        keys.push_back({addressNumber(rows[i].address), i});
    std::stable_sort(keys.begin(), keys.end(), [&rows](const SortKey &a, const SortKey &b) {
        if (a.number && b.number)
            return *a.number < *b.number;
        if (a.number.has_value() != b.number.has_value())
            return a.number.has_value();
        return rows[a.row].address < rows[b.row].address;
    });
    // The rows move into that order within the list, one cycle of places at a time.
    std::vector<bool> platziert(size_t(rows.size()), false);
    for (qsizetype start = 0; start < rows.size(); ++start) {
        if (platziert[size_t(start)])
            continue;
        AddressRow firstRow = std::move(rows[start]);
        qsizetype target = start;
        for (;;) {
            platziert[size_t(target)] = true;
            const qsizetype quelle = keys[size_t(target)].row;
            if (quelle == start)
                break;
            rows[target] = std::move(rows[quelle]);
            target = quelle;
        }
        rows[target] = std::move(firstRow);
    }
    return rows;
}

QList<AddressRow> findUses(Database &db, const QString &address, const std::function<void()> &afterEachRecord)
{
    // Every vehicle shows, also two with the same values; the order applies to the joined list.
    auto rs = db.openRecordset(u"SELECT * FROM (SELECT digAdr, Baureihe, Kaufdatum FROM Lokomotiven WHERE DigAdr = ? "
                               "UNION ALL SELECT digAdr, Gattung, Kaufdatum FROM Wagen WHERE DigAdr = ?) "
                               "ORDER BY val(digAdr)"_s,
                               {address, address});
    QList<AddressRow> rows;
    for (; !rs->eof(); rs->moveNext()) {
        rows.append({rs->value(0).toString(), rs->value(1).toString(), QString()});
        if (afterEachRecord)
            afterEachRecord();
    }
    if (rows.isEmpty())
        rows.append({address, u"frei"_s, QString()});
    return rows;
}

QList<qint32> freeAddresses(const QList<AddressRow> &used, qint32 from, qint32 to)
{
    QList<qint32> result;
    if (to < from)
        return result;
    QSet<qint64> taken;
    for (const AddressRow &row : used)
        if (const auto number = addressNumber(row.address))
            taken.insert(*number);
    result.reserve(qsizetype(qint64(to) - from + 1));
    for (qint64 n = from; n <= to; ++n)
        if (!taken.contains(n))
            result.append(qint32(n));
    return result;
}

qint64 numberValue(const QString &text)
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

} // namespace DigitalAddresses
