#pragma once

#include "stations/station_types.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QAction;
class QWidget;

// Sending one locomotive to a MasterControl: address, speed steps, protocol and name go out as one
// "XLOCADD" line, which enters the locomotive into the station's list. The station's answer is read: a
// refusal is shown with its own text and nothing is reported as sent, nor is a line the station never
// confirmed.
namespace MasterControlTransfer {

inline const QString kTitel = QStringLiteral(" Parameter an MC übertragen...");
// An empty name would leave the station's list with an entry it cannot show.
inline const QString kNameEmpty = QStringLiteral("Der Name darf nicht leer sein.");
inline const QString kNoReply = QStringLiteral("Die MasterControl antwortet nicht !");

// The texts of the detail window's boxes as they stand.
struct Inputs
{
    QString address;   // txtDigAdr
    QString protokoll; // txtProtokoll, "DCC 28"
    QString name;      // txtBezeichnung
};

enum class Result {
    Sent,
    AddressInvalid, // the window puts the focus back into the address
    Rejected,        // another check refused, or the user kept the long name
    Refused,       // the station refused the line
    NoReply,       // the station did not confirm the line in time
    Aborted,       // the window closed during the wait (it closes once the transfer has returned)
};

// The line as the station takes it: "XLOCADD 3, 28, DCC, 'V 200'" and a carriage return alone, in
// Windows-1252.
QByteArray commandLine(qint64 address, int speedSteps, const QString &protokoll, const QString &name);

// Checks the values in the order address, speed steps, protocol, name (each refusal with its message),
// asks before a long name is cut, then opens the port in the MasterControl's order, sends the line,
// reads the station's answer (up to its line end, at most kUnabortableWaitMs, with the window's busy
// pointer), closes the port and reports what went out, the station's refusal or its silence. Closing
// `window` during the wait ends it without a message; `command`, the menu item that starts the transfer,
// is off meanwhile. A port or write failure throws, with the port closed.
Result run(QWidget &window, QAction *command, const Inputs &inputs, const ComParameter &com);

} // namespace MasterControlTransfer
