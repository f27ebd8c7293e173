#pragma once

#include "stations/serial_link.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Sending one locomotive to a MasterControl: address, speed steps, protocol and name go out as one
// "XLOCADD" line, which enters the locomotive into the station's list. The station's answer is read: a
// refusal is shown with its own text and nothing is reported as sent.
namespace MasterControlUebertragung {

inline const QString kTitel = QStringLiteral(" Parameter an MC übertragen...");
// An empty name would leave the station's list with an entry it cannot show.
inline const QString kNameLeer = QStringLiteral("Der Name darf nicht leer sein.");

// The texts of the detail window's boxes as they stand.
struct Eingaben
{
    QString adresse;   // txtDigAdr
    QString protokoll; // txtProtokoll, "DCC 28"
    QString name;      // txtBezeichnung
};

enum class Ergebnis {
    Gesendet,
    AdresseUngueltig, // the window puts the focus back into the address
    Abgelehnt,        // another check refused, or the user kept the long name
    Verweigert,       // the station refused the line
};

// The line as the station takes it: "XLOCADD 3, 28, DCC, 'V 200'" and a carriage return alone, in
// Windows-1252.
QByteArray befehlszeile(qint64 adresse, int fahrstufen, const QString &protokoll, const QString &name);

// Checks the values in the order address, speed steps, protocol, name (each refusal with its message),
// asks before a long name is cut, then opens the port in the MasterControl's order, sends the line,
// reads the station's answer (up to its line end, at most kUnabortableWaitMs), closes the port and
// reports what went out, or the station's refusal. A port or write failure throws, with the port closed.
Ergebnis ausfuehren(const Eingaben &eingaben, const ComParameter &com);

} // namespace MasterControlUebertragung
