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
struct MasterControlZeile
{
    enum Aktion { Keine = 0, NeuAnlegen = 1, Abgleichen = 2 };
    // Bekannt: a locomotive with this address and this name exists. Neu: none with this address at
    // all. AndererName: none with this name, but one or more with this address and another name.
    enum Klasse { Bekannt = 0, Neu = 1, AndererName = 2 };

    QString adresse;
    QString fahrstufen;
    QString protokoll;
    QString name;
    int aktion = Keine;
    int klasse = Bekannt;

    // "DCC 28": the form `Protokolle.Name` holds.
    QString protokollText() const { return protokoll + u' ' + fahrstufen; }
};

// The reply to "XLOCDUMP": lines "address, steps, protocol, name" ("address, steps, protocol" for a
// locomotive without a name) each ended by a carriage return, then "*END*".
namespace MasterControlAntwort {

inline const QByteArray kBefehl = QByteArrayLiteral("XLOCDUMP\r");
inline const QByteArray kEnde = QByteArrayLiteral("*END*");

// The reply cut after the end marker and the one character that follows it.
QString kuerzen(const QString &antwort);

// Parses the lines in front of the end marker into `zeilen` (emptied first), one entry at a time, so a
// line that cannot be read (fewer than two commas, error 5) leaves the entries before it in place.
// `nachJederZeile` runs after each entry (the window lets its events through there).
void parsen(const QString &antwort, QList<MasterControlZeile> &zeilen,
            const std::function<void()> &nachJederZeile = {});

// One line split at its first three commas, each field trimmed of blanks and of nothing else; a line
// with two commas is a locomotive without a name (the empty name).
MasterControlZeile zeileLesen(const QString &zeile);

} // namespace MasterControlAntwort

// Classifies an entry against `Lokomotiven` and sets its action to "keine". Address and name go to the
// statements as parameters; the comparison is the database's text comparison.
void klassifizieren(Database &db, MasterControlZeile &zeile);

// What the user decided in the multiple-match panel.
struct MehrfachWahl
{
    enum Art { Abgleichen, Ueberspringen, Abbrechen };
    Art art = Abbrechen;
    // Abgleichen: the candidate chosen, as a row of the record set handed to the chooser.
    int zeile = -1;
};

struct AbgleichErgebnis
{
    int neuAngelegt = 0;
    int abgeglichen = 0;
    bool abgebrochen = false;
};

// Applies the actions of the list to the database, row by row: each row's writes (the locomotive and its
// protocol row) in one transaction, so a failure leaves the rows before it written and this one
// untouched. Several matches are put to `waehlen`, which gets the candidate list (`lfdNr`, `digAdr`,
// `Bezeichnung`, `Decoder`, `Abbildung`, `Protokoll`) and may edit its rows in place; its chosen row is
// then written. A processed row's action goes back to "keine" and `nachZeile` gets its index.
class MasterControlAbgleich final
{
public:
    using Waehler = std::function<MehrfachWahl(const std::shared_ptr<Recordset> &kandidaten)>;

    MasterControlAbgleich(Database &db, Waehler waehlen, std::function<void(int zeile)> nachZeile = {});

    // Throws what a statement throws; rows before it stay written and reset.
    AbgleichErgebnis ausfuehren(QList<MasterControlZeile> &zeilen);

    // " Lokomotive(n) neu angelegt. …" with both counts.
    static QString meldung(const AbgleichErgebnis &ergebnis);

private:
    // False when the user stopped the run.
    bool zeileAbgleichen(MasterControlZeile &zeile, AbgleichErgebnis &ergebnis);
    void protokollSchreiben(const QVariant &decoder, const MasterControlZeile &zeile);

    Database &m_db;
    Waehler m_waehlen;
    std::function<void(int)> m_nachZeile;
};

inline const QString kAbgleichTitel = QStringLiteral(" Datenbanken vergleichen...");
