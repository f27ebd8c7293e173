/*
 * Keeps a train in a 4-row grid table. Column 0 holds the row captions, and each of columns 1 to n
 * holds one vehicle as order number, name, digital address and LüP. The class never drops below
 * one position column; an empty train is one blank position, which append fills before it adds
 * columns. ZugSpeicher reads and writes trains as rows of Zugzusammenstellungen, keyed by train
 * name and position.
 */
#include "inventories/zug_komposition.h"

#include "platform/database.h"
#include "platform/files.h"
#include "platform/twips.h"
#include "platform/grid_source.h"
#include "platform/value_text.h"

#include <QCollator>
#include <QImage>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 4;

} // namespace

ZugKomposition::ZugKomposition() : m_table(std::make_shared<GridArray>())
{
    m_table->resize(kRows, 2);
    const QStringList labels{u"BestellNr."_s, u"Bez. /Name."_s, u"dig. Adr."_s, u"LüP"_s};
    for (int row = 0; row < kRows; ++row)
        m_table->setValue(row, 0, labels[row]);
    clear();
}

// The caption column is not counted, so a cleared train reports 1 position.
int ZugKomposition::positions() const
{
    return m_table->columnCount() - 1;
}

ZugFahrzeug ZugKomposition::at(int position) const
{
    return {m_table->value(0, position), m_table->value(1, position), m_table->value(2, position),
            m_table->value(3, position)};
}

QVector<ZugFahrzeug> ZugKomposition::vehicles() const
{
    QVector<ZugFahrzeug> out;
    for (int position = 1; position <= positions(); ++position)
        out.append(at(position));
    return out;
}

bool ZugKomposition::isEmpty() const
{
    // Only the first position's order number decides: a non-null value with empty text counts as
    // empty.
    const QVariant first = m_table->value(0, 1);
    return !first.isNull() && first.toString().isEmpty();
}

void ZugKomposition::put(int position, const ZugFahrzeug &vehicle)
{
    m_table->setValue(0, position, vehicle.bestellNr);
    m_table->setValue(1, position, vehicle.name);
    m_table->setValue(2, position, vehicle.digAdr);
    m_table->setValue(3, position, vehicle.lueP);
}

void ZugKomposition::clear()
{
    // Shrinking to two columns drops every position after the first before it is blanked.
    m_table->resize(kRows, 2);
    put(1, {QString(), QString(), QString(), QString()});
}

void ZugKomposition::load(const QVector<ZugFahrzeug> &vehicles)
{
    clear();
    if (vehicles.isEmpty())
        return;
    m_table->resize(kRows, int(vehicles.size()) + 1);
    for (int i = 0; i < vehicles.size(); ++i)
        put(i + 1, vehicles[i]);
}

int ZugKomposition::append(const ZugFahrzeug &vehicle)
{
    // An empty train reuses position 1 instead of adding a column. Otherwise a train with 3
    // positions gets a new column 4, and the written position is returned.
    int target = 1;
    if (!isEmpty()) {
        target = positions() + 1;
        m_table->insertColumn(target);
    }
    put(target, vehicle);
    return target;
}

bool ZugKomposition::insert(int position, const ZugFahrzeug &vehicle)
{
    // Valid positions are 1 to n. The vehicle goes before the one at that place, which moves
    // right; adding after the last one is left to append.
    if (position < 1 || position > positions())
        return false;
    m_table->insertColumn(position);
    put(position, vehicle);
    return true;
}

bool ZugKomposition::remove(int position)
{
    // The last remaining position is never removed, so the table keeps at least two columns.
    if (positions() < 2 || position < 1 || position > positions())
        return false;
    m_table->removeColumn(position);
    return true;
}

double ZugKomposition::length() const
{
    const QLocale locale;
    double sum = 0;
    for (int position = 1; position <= positions(); ++position) {
        const QVariant cell = m_table->value(3, position);
        // Null, blank or unreadable LüP cells add nothing. Text is read in the default locale
        // after spaces are removed, so with a German locale "1 234,5" counts as 1234.5.
        if (cell.isNull())
            continue;
        QString text = cell.toString();
        text.remove(u' ');
        if (text.isEmpty())
            continue;
        bool ok = false;
        const double value = locale.toDouble(text, &ok);
        if (ok)
            sum += value;
    }
    return sum;
}

QString ZugKomposition::lengthText(double length)
{
    return valueText(length, u"##0.0 cm"_s);
}

std::optional<QString> zugPictogramFile(const QString &pictureFolder, const QVariant &bestellNr)
{
    // For order number AB12 the name sought is zzab12.jpg, matched in the folder without regard to
    // case.
    const QString number = textOf(bestellNr);
    return findFileNoCase(pictureFolder, (u"zz"_s + number + u".jpg"_s).toLower());
}

QSize pictureTwips(const QImage &picture)
{
    return picture.size() * kTwipsPerPixel;
}

namespace ZugSpeicher {

QStringList names(Database &db)
{
    QStringList out;
    const auto rows = db.openRecordset(u"SELECT DISTINCT Zug FROM Zugzusammenstellungen"_s);
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const QVariant name = rows->value(0);
        out << textOf(name);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort is stable with a case-insensitive collator, so names that compare equal keep the
    // order the query returned.
    std::stable_sort(out.begin(), out.end(), [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return out;
}

QVector<ZugFahrzeug> load(Database &db, const QString &name)
{
    QVector<ZugFahrzeug> out;
    const auto rows = db.openRecordset(u"SELECT * FROM Zugzusammenstellungen WHERE Zug = ? ORDER BY Position"_s, {name});
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        out.append({rows->value(u"Name"_s), rows->value(u"BestellNr"_s), rows->value(u"digAdr"_s), rows->value(u"LueP"_s)});
    return out;
}

bool exists(Database &db, const QString &name)
{
    return db.scalar(u"SELECT COUNT(Zug) FROM Zugzusammenstellungen WHERE Zug = ?"_s, {name}).toInt() > 0;
}

void save(Database &db, const QString &name, const QVector<ZugFahrzeug> &vehicles)
{
    // Deleting and re-inserting run in one transaction, which is committed only after every row is
    // written. Positions are renumbered 1 to n in vector order.
    Transaction transaction(db);
    db.execute(u"DELETE FROM Zugzusammenstellungen WHERE Zug = ?"_s, {name});
    for (int i = 0; i < vehicles.size(); ++i) {
        const ZugFahrzeug &v = vehicles[i];
        db.execute(u"INSERT INTO Zugzusammenstellungen (Zug, Position, Name, BestellNr, digAdr, LueP) "
                   "VALUES (?, ?, ?, ?, ?, ?)"_s,
                   {name, i + 1, v.bestellNr, v.name, v.digAdr, v.lueP});
    }
    transaction.commit();
}

void remove(Database &db, const QString &name)
{
    db.execute(u"DELETE FROM Zugzusammenstellungen WHERE Zug = ?"_s, {name});
}

} // namespace ZugSpeicher
