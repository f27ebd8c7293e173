#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class Database;

// One row of the used-address list: the address as stored, the series (locomotive) or genus (wagon),
// and the kind "L" or "W" (empty for the rows of a check, which are never coloured).
struct AddressRow
{
    QString address;
    QString bezeichnung;
    QString choice;
};
Q_DECLARE_TYPEINFO(AddressRow, Q_RELOCATABLE_TYPE);

namespace DigitalAddresses {

// The one comparison of addresses: an address that is a whole number (blanks around it allowed) is that
// number; any other text is no address number. The used list sorts by it and the free list deletes by it.
std::optional<qint64> addressNumber(const QString &address);
// Numbers first, ascending; then the other texts in text order; equal keys keep their order.
bool addressBefore(const QString &a, const QString &b);

// Every locomotive, then every wagon with an address that is not blank, one row per vehicle, sorted.
// `afterEachRecord` runs after each record (the window lets its events through there).
QList<AddressRow> usedAddresses(Database &db, const std::function<void()> &afterEachRecord = {});

// The vehicles that use exactly this address text; a single row with the address and "frei" when none.
QList<AddressRow> findUses(Database &db, const QString &address, const std::function<void()> &afterEachRecord = {});

// The numbers from..to that no row of `used` uses; empty when to < from.
QList<qint32> freeAddresses(const QList<AddressRow> &used, qint32 from, qint32 to);

// "12" -> 12, "" -> 0, "7x" -> 7: the leading number of a box's text, as the +/- buttons read it.
qint64 numberValue(const QString &text);

} // namespace DigitalAddresses
