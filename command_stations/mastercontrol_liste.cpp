/*
 * Turns the station's reply to the locomotive dump into entries and applies the chosen actions to
 * the database. cutAfterEnd trims the raw reply, parseLines splits it at carriage returns and
 * hands each line to parseLine, and classifyEntry compares one entry with `Lokomotiven` by two
 * counts. MasterControlReconciliation then walks the entries in order, inserting a locomotive for
 * Create and updating an existing one for Reconcile, and asks its chooser when several rows match.
 * resultText reports the two counters the run kept.
 */
#include "command_stations/mastercontrol_liste.h"

#include "platform/database.h"
#include "platform/error.h"
#include "platform/numbering.h"

using namespace Qt::StringLiterals;

namespace {

// The station pads its fields with blanks; anything else (quotes, a line feed) is part of the value.
QString blanksTrimmed(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

const QString kEndText = u"*END*"_s;

} // namespace

namespace MasterControlReply {

// The character after the marker is kept so the line end that follows it stays with the reply; for
// "A\r*END*\rX" the marker is at 2 and left(8) gives "A\r*END*\r". Without a marker the reply
// comes back whole.
QString cutAfterEnd(const QString &reply)
{
    const qsizetype p = reply.indexOf(kEndText);
    if (p < 0)
        return reply;
    return reply.left(p + kEndText.size() + 1);
}

MasterControlEntry parseLine(const QString &entry)
{
    QStringList parts;
    qsizetype start = 0;
    // Both of the first two commas are required; "3,28" has only one and throws error 5 before
    // anything is appended.
    for (int i = 0; i < 2; ++i) {
        const qsizetype comma = entry.indexOf(u',', start);
        if (comma < 0)
            throw AppError(5, u"Ungültiger Prozeduraufruf oder ungültiges Argument"_s);
        parts.append(entry.mid(start, comma - start));
        start = comma + 1;
    }
    // The station lists a locomotive without a name as address, steps and protocol alone.
    const qsizetype comma = entry.indexOf(u',', start);
    parts.append(comma < 0 ? entry.mid(start) : entry.mid(start, comma - start));
    MasterControlEntry result;
    result.address = blanksTrimmed(parts.at(0));
    result.speedSteps = blanksTrimmed(parts.at(1));
    result.protokoll = blanksTrimmed(parts.at(2));
    // The name runs to the end of the line, so further commas stay in it: "3,28,DCC,A,B" gives the
    // name "A,B".
    result.name = comma < 0 ? u""_s : blanksTrimmed(entry.mid(comma + 1));
    return result;
}

void parseLines(const QString &reply, QList<MasterControlEntry> &entries, const std::function<void()> &afterEachLine)
{
    entries.clear();
    QString rest = reply;
    for (;;) {
        // The marker at the first or second character: only a line end (CR LF) stands before it.
        const qsizetype end = rest.indexOf(kEndText);
        // indexOf gives -1 when the marker is missing, which also ends the loop, so a reply
        // without it yields no entries.
        if (end < 2)
            return;
        const qsizetype cr = rest.indexOf(u'\r');
        if (cr < 0)
            return;
        entries.append(parseLine(rest.left(cr)));
        // Only the CR is consumed; for "3,28,DCC,X\r\n*END*" the next rest is "\n*END*", the
        // marker is found at 1 and the loop ends.
        rest = rest.mid(cr + 1);
        if (afterEachLine)
            afterEachLine();
    }
}

} // namespace MasterControlReply

void classifyEntry(Database &db, MasterControlEntry &entry)
{
    const QVariantList values{entry.address, entry.name};
    // Example: address 3 and name "BR 01", with no row holding both but two rows with address 3
    // under other names, gives same 0 and different 2, so the class becomes OtherName. Once same
    // is at least 1 the entry stays Known whatever different is.
    const int same =
        db.scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE digAdr = ? AND Bezeichnung = ?"_s, values).toInt();
    entry.aktion = MasterControlEntry::Nothing;
    entry.klasse = same == 0 ? MasterControlEntry::New : MasterControlEntry::Known;
    const int different =
        db.scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE digAdr = ? AND Bezeichnung <> ?"_s, values).toInt();
    if (entry.klasse == MasterControlEntry::New && different > 0)
        entry.klasse = MasterControlEntry::OtherName;
}

MasterControlReconciliation::MasterControlReconciliation(Database &db, Chooser choose, std::function<void(int)> afterEntry)
    : m_db(db), m_choose(std::move(choose)), m_afterEntry(std::move(afterEntry))
{
}

ReconcileResult MasterControlReconciliation::run(QList<MasterControlEntry> &entries)
{
    ReconcileResult result;
    for (qsizetype r = 0; r < entries.size(); ++r) {
        // A stop leaves this entry and those after it with their actions unchanged, and the counts
        // so far go back with aborted set.
        if (!reconcileEntry(entries[r], result)) {
            result.aborted = true;
            return result;
        }
        entries[r].aktion = MasterControlEntry::Nothing;
        if (m_afterEntry)
            m_afterEntry(int(r));
    }
    return result;
}

bool MasterControlReconciliation::reconcileEntry(MasterControlEntry &entry, ReconcileResult &result)
{
    if (entry.aktion == MasterControlEntry::Create) {
        Transaction transaction(m_db);
        m_db.execute(u"INSERT INTO Lokomotiven (lfdNr, digAdr, Bezeichnung) VALUES (?, ?, ?)"_s,
                     {nextLfdNr(m_db, u"Lokomotiven"_s), entry.address, entry.name});
        transaction.commit();
        ++result.created;
        return true;
    }
    // Nothing, and any other action value, counts toward neither total.
    if (entry.aktion != MasterControlEntry::Reconcile)
        return true;

    const QVariantList values{entry.address, entry.name};
    // COUNT of digAdr skips rows whose digAdr is null, while the record set below also holds such
    // rows when their name matches, so k can be smaller than the number of candidates.
    const int k =
        m_db.scalar(u"SELECT COUNT (digAdr) FROM Lokomotiven WHERE digAdr = ? OR Bezeichnung = ?"_s, values).toInt();
    auto candidates = m_db.openRecordset(
        u"SELECT lfdNr, digAdr, Bezeichnung, Decoder, Abbildung, Protokoll FROM Lokomotiven "
        "WHERE digAdr = ? OR Bezeichnung = ?"_s,
        values);
    QVariant decoder;
    if (k == 1) {
        // The one locomotive k counted is the candidate with an address; one that matched by name alone
        // has none and may come first.
        Transaction transaction(m_db);
        for (candidates->moveFirst(); !candidates->eof(); candidates->moveNext()) {
            if (candidates->value(u"digAdr"_s).isNull())
                continue;
            candidates->edit();
            candidates->setValue(u"Bezeichnung"_s, entry.name);
            candidates->update();
            decoder = candidates->value(u"Decoder"_s);
            if (decoder.isNull())
                decoder = u"0"_s;
            break;
        }
        writeProtocol(decoder, entry);
        transaction.commit();
    } else if (k >= 2) {
        // Without a chooser the default choice is Cancel, which stops the whole run.
        const MultipleChoice choice = m_choose ? m_choose(candidates) : MultipleChoice{};
        if (choice.choice == MultipleChoice::Cancel)
            return false;
        if (choice.choice == MultipleChoice::Skip)
            return true;
        // Skip and a row outside the record set both return before the count, so neither adds to
        // reconciled.
        if (choice.entry < 0 || choice.entry >= candidates->recordCount())
            return true;
        Transaction transaction(m_db);
        candidates->setAbsolutePosition(choice.entry);
        candidates->edit();
        // The station's address is written as well as its name, since the chosen row may have
        // matched by name only.
        candidates->setValue(u"digAdr"_s, entry.address);
        candidates->setValue(u"Bezeichnung"_s, entry.name);
        candidates->update();
        decoder = candidates->value(u"Decoder"_s);
        if (decoder.isNull())
            decoder = u"0"_s;
        writeProtocol(decoder, entry);
        transaction.commit();
    }
    ++result.reconciled;
    return true;
}

void MasterControlReconciliation::writeProtocol(const QVariant &decoder, const MasterControlEntry &entry)
{
    bool isNumber = false;
    // A null decoder became "0" above, which fails the test below, so only a positive number
    // updates `Protokolle`; decoder "12" with protocol DCC and 28 steps sets the Name of row 12 to
    // "DCC 28".
    const double number = decoder.toString().trimmed().toDouble(&isNumber);
    if (!isNumber || number <= 0)
        return;
    m_db.execute(u"UPDATE Protokolle SET Name = ? WHERE ID = ?"_s, {entry.protokollText(), number});
}

QString MasterControlReconciliation::resultText(const ReconcileResult &result)
{
    // With 2 created and 1 reconciled the text reads "2 Lokomotive(n) neu angelegt." with its
    // padding, two carriage returns, then "1 x Lokomotiv-Daten an MC angepasst !".
    return QString::number(result.created) + u" Lokomotive(n) neu angelegt.                 "_s + u"\r\r"_s
           + QString::number(result.reconciled) + u" x Lokomotiv-Daten an MC angepasst !              "_s;
}
