#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class Database;

// One row of the used-address list: the address as stored, the series (locomotive) or genus (wagon),
// and the kind "L" or "W" (empty for the rows of a check, which are never coloured).
struct AdressZeile
{
    QString adresse;
    QString bezeichnung;
    QString art;
};
Q_DECLARE_TYPEINFO(AdressZeile, Q_RELOCATABLE_TYPE);

namespace DigitaleAdressen {

// The one comparison of addresses: an address that is a whole number (blanks around it allowed) is that
// number; any other text is no address number. The used list sorts by it and the free list deletes by it.
std::optional<qint64> adressNummer(const QString &adresse);
// Numbers first, ascending; then the other texts in text order; equal keys keep their order.
bool adresseVor(const QString &a, const QString &b);

// Every locomotive, then every wagon with an address that is not blank, one row per vehicle, sorted.
// `nachJedemSatz` runs after each record (the window lets its events through there).
QList<AdressZeile> verwendete(Database &db, const std::function<void()> &nachJedemSatz = {});

// The vehicles that use exactly this address text; a single row with the address and "frei" when none.
QList<AdressZeile> pruefen(Database &db, const QString &adresse, const std::function<void()> &nachJedemSatz = {});

// The numbers von..bis that no row of `verwendet` uses; empty when bis < von.
QList<qint32> frei(const QList<AdressZeile> &verwendet, qint32 von, qint32 bis);

// "12" -> 12, "" -> 0, "7x" -> 7: the leading number of a box's text, as the +/- buttons read it.
qint64 zahlwert(const QString &text);

} // namespace DigitaleAdressen
