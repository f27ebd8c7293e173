#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Database;
class Recordset;

// One entry of the MasterControl's locomotive list as the window keeps it: the four fields as received
// (blanks trimmed), the action the user picked and how the entry compares with `Lokomotiven`.
struct MasterControlEntry
{
    enum Aktion { Nothing = 0, Create = 1, Reconcile = 2 };
    // Known: a locomotive with this address and this name exists. New: none with this address at
    // all. OtherName: none with this name, but one or more with this address and another name.
    enum Klasse { Known = 0, New = 1, OtherName = 2 };

    QString address;
    QString speedSteps;
    QString protokoll;
    QString name;
    int aktion = Nothing;
    int klasse = Known;

    // "DCC 28": the form `Protokolle.Name` holds.
    QString protokollText() const { return protokoll + u' ' + speedSteps; }
};

// The reply to "XLOCDUMP": lines "address, steps, protocol, name" ("address, steps, protocol" for a
// locomotive without a name) each ended by a carriage return, then "*END*".
namespace MasterControlReply {

inline const QByteArray kCommand = QByteArrayLiteral("XLOCDUMP\r");
inline const QByteArray kEnd = QByteArrayLiteral("*END*");

// The reply cut after the end marker and the one character that follows it.
QString cutAfterEnd(const QString &reply);

// Parses the lines in front of the end marker into `entries` (emptied first), one entry at a time, so a
// line that cannot be read (fewer than two commas, error 5) leaves the entries before it in place.
// `afterEachLine` runs after each entry (the window lets its events through there).
void parseLines(const QString &reply, QList<MasterControlEntry> &entries,
            const std::function<void()> &afterEachLine = {});

// One line split at its first three commas, each field trimmed of blanks and of nothing else; a line
// with two commas is a locomotive without a name (the empty name).
MasterControlEntry parseLine(const QString &entry);

} // namespace MasterControlReply

// Classifies an entry against `Lokomotiven` and sets its action to "keine". Address and name go to the
// statements as parameters; the comparison is the database's text comparison.
void classifyEntry(Database &db, MasterControlEntry &entry);

// What the user decided in the multiple-match panel.
struct MultipleChoice
{
    enum Choice { Reconcile, Skip, Cancel };
    Choice choice = Cancel;
    // Reconcile: the candidate chosen, as a row of the record set handed to the chooser.
    int entry = -1;
};

struct ReconcileResult
{
    int created = 0;
    int reconciled = 0;
    bool aborted = false;
};

// Applies the actions of the list to the database, row by row: each row's writes (the locomotive and its
// protocol row) in one transaction, so a failure leaves the rows before it written and this one
// untouched. Several matches are put to `choose`, which gets the candidate list (`lfdNr`, `digAdr`,
// `Bezeichnung`, `Decoder`, `Abbildung`, `Protokoll`) and may edit its rows in place; its chosen row is
// then written. A processed row's action goes back to "keine" and `afterEntry` gets its index.
class MasterControlReconciliation final
{
public:
    using Chooser = std::function<MultipleChoice(const std::shared_ptr<Recordset> &candidates)>;

    MasterControlReconciliation(Database &db, Chooser choose, std::function<void(int entry)> afterEntry = {});

    // Throws what a statement throws; rows before it stay written and reset.
    ReconcileResult run(QList<MasterControlEntry> &entries);

    // " Lokomotive(n) neu angelegt. …" with both counts.
    static QString resultText(const ReconcileResult &result);

private:
    // False when the user stopped the run.
    bool reconcileEntry(MasterControlEntry &entry, ReconcileResult &result);
    void writeProtocol(const QVariant &decoder, const MasterControlEntry &entry);

    Database &m_db;
    Chooser m_choose;
    std::function<void(int)> m_afterEntry;
};

inline const QString kReconcileCaption = QStringLiteral(" Datenbanken vergleichen...");
