#include "locomotives/mc_uebertragung.h"

#include "app/errors.h"
#include "stations/station_commands.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/numeric.h"
#include "platform/serial_port.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace MasterControlUebertragung {

namespace {

const QString kBlanks13 = u"             "_s;
// The station ends its answer with a carriage return (a line feed may follow).
const QByteArray kZeilenende = QByteArrayLiteral("\r");

// The station ends its quoted name at an apostrophe and a line at a control character.
bool nameSendbar(const QString &name)
{
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == u'\'' || c == u'"' || c.category() == QChar::Other_Control;
    });
}

void fehler(const QString &text)
{
    messageBox(text, Mb::Critical, kTitel);
}

} // namespace

QByteArray befehlszeile(qint64 adresse, int fahrstufen, const QString &protokoll, const QString &name)
{
    const QString zeile = u"XLOCADD "_s + QString::number(adresse) + u", "_s + QString::number(fahrstufen) + u", "_s
                          + protokoll + u", '"_s + name + u"'"_s;
    return cp1252::encode(zeile) + '\r';
}

Ergebnis ausfuehren(const Eingaben &e, const ComParameter &com)
{
    // Address: what goes out is the number that passed, not the text around it.
    const double adresse = numericValue(e.adresse);
    if (adresse < 1 || adresse > 9999 || adresse != std::floor(adresse)) {
        fehler(u"die eingegebene Adresse <"_s + e.adresse + u">ist ungültig !"_s + kBlanks13);
        return Ergebnis::AdresseUngueltig;
    }

    // Speed steps: after the last blank, or the whole text without one.
    const qsizetype letzte = e.protokoll.lastIndexOf(u' ');
    const double stufen = numericValue(letzte < 0 ? e.protokoll : e.protokoll.mid(letzte + 1));
    if (stufen != 14 && stufen != 27 && stufen != 28 && stufen != 128) {
        fehler(u"die eingegebenen Fahrstufen <"_s + numberAsText(stufen) + u"> sind ungültig !"_s + kBlanks13);
        return Ergebnis::Abgelehnt;
    }

    // Protocol: the word in front of the first blank. A text without a blank names no protocol.
    const qsizetype blank = e.protokoll.indexOf(u' ');
    const QString wort = blank < 0 ? e.protokoll.trimmed() : e.protokoll.trimmed().left(blank);
    if (wort.toLower() == u"mfx"_s) {
        fehler(u"Das Protokoll '"_s + wort
               + u"' wird von der MasterControl nicht unterstützt und daher nicht übertragen !          "_s);
        return Ergebnis::Abgelehnt;
    }
    if (blank < 0 || (wort != u"MM1"_s && wort != u"MM2"_s && wort != u"DCC"_s)) {
        fehler(u"das eingegebene Protokoll <"_s + wort + u"> ist ungültig !"_s + kBlanks13);
        return Ergebnis::Abgelehnt;
    }
    QString gesendetesWort = e.protokoll.left(blank);
    gesendetesWort.remove(u' ');

    // Name: quotes and control characters would break the station's list, as would an empty name.
    if (!nameSendbar(e.name)) {
        zeigeVerweigerung(DeviceRefusal(Verweigerung::kName));
        return Ergebnis::Abgelehnt;
    }
    if (e.name.trimmed().isEmpty()) {
        zeigeVerweigerung(DeviceRefusal(kNameLeer));
        return Ergebnis::Abgelehnt;
    }
    QString name = e.name;
    if (name.size() >= 10) {
        name = name.left(9);
        const int antwort = messageBox(u"die eingegebene Bezeichnung / Name wird auf <'"_s + name + u"'>  reduziert !"_s
                                           + kBlanks13,
                                       Mb::Exclamation | Mb::OkCancel, kTitel);
        if (antwort == Mb::Cancel)
            return Ergebnis::Abgelehnt;
    }

    const QByteArray zeile = befehlszeile(qint64(adresse), int(stufen), gesendetesWort, name);
    // The port is closed on every path; closing waits until the line has left.
    QByteArray antwort;
    try {
        openV24MasterControl(com);
        V24().input();
        sendCommand(zeile);
        const qint64 sentAt = appClock().monotonicMs();
        V24().drain();
        // The station answers the line; a refusal ("ERROR: ...") means it stored nothing.
        const qint64 left = std::max<qint64>(0, sentAt + kUnabortableWaitMs - appClock().monotonicMs());
        antwort = warteAufAntwort(kZeilenende, nullptr, std::nullopt, left).text;
        closeV24();
    } catch (...) {
        runIgnoringErrors("the failure that ended the exchange is the one reported", [] { closeV24(); });
        throw;
    }
    if (isErrorAnswer(antwort)) {
        fehler(stationText(antwort));
        return Ergebnis::Verweigert;
    }
    messageBox(u"Die folgenden Daten wurden an die MC übertragen:          \r\r"_s
                   + cp1252::decode(zeile.mid(8, zeile.size() - 9)),
               Mb::Information, kTitel);
    return Ergebnis::Gesendet;
}

} // namespace MasterControlUebertragung
