#include "stations/motorola_programmierung.h"

#include "stations/serial_link.h"
#include "stations/station_commands.h"
#include "stations/station_line.h"
#include "platform/clock.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QByteArray byte(int value)
{
    return QByteArray(1, char(quint8(value)));
}

using Schritt = MotorolaProgrammierung::Schritt;
using Schreiben = MotorolaProgrammierung::Schreiben;
using Reply = MotorolaProgrammierung::Reply;

const QByteArray kPrompt = QByteArrayLiteral("]");

// The answer to a write whose pause is over: what came meanwhile, and the rest up to the prompt within
// the time-out counted from the write. False when the abort flag ended the wait.
bool answerRead(const StationLine &line, Reply reply, qint64 sentAtMs, const bool &abbruch)
{
    if (reply == Reply::None)
        return true;
    if (reply == Reply::IfAny) {
        const QByteArray early = line.read();
        if (early.isEmpty())
            return true;
        if (early.contains(kPrompt)) {
            checkAnswer(early);
            return true;
        }
        // An answer still under way: its rest decides, up to the prompt.
        const qint64 left = std::max<qint64>(0, sentAtMs + kUnabortableWaitMs - appClock().monotonicMs());
        const Antwort rest = line.waitFor(kPrompt, &abbruch, std::nullopt, left);
        if (rest.ende == AntwortEnde::Abgebrochen)
            return false;
        checkAnswer(early + rest.text);
        return true;
    }
    return readAnswer(kPrompt, sentAtMs, &abbruch);
}

// A drive command split in two writes, 50 ms apart, then the step's pause.
QList<Schreiben> geteilt(int fahrbyte, int adresse, qint64 pauseMs)
{
    return {{byte(fahrbyte), 50}, {byte(adresse), pauseMs}};
}

} // namespace

QList<Schritt> MotorolaProgrammierung::schritte(Zentrale zentrale, int r, int v)
{
    using namespace Zentralenbefehl;
    const int wert = v == 0 ? kDefaultAdresse : v;
    const int u = kUmschaltbefehl;
    const int a = kDefaultAdresse;
    const QByteArray powerOff = byte(kPowerOff);
    const QByteArray powerOn = byte(kPowerOn);
    if (zentrale == Zentrale::ControlUnit6021) {
        return {
            {u" initialisiere 6021..."_s, {}, 1000},
            {u" Power off..."_s, {{powerOff, 2500}}},
            {u" sende Default-Adresse..."_s, geteilt(0, a, 1000)},
            {u" sende Umschaltbefehl..."_s, {{fahrbefehl(u, a), 1000}}},
            {u" Power on..."_s, {{powerOn, 2500}}},
            {u" stelle Register (1) ein..."_s, geteilt(0, r, 2000)},
            {u" wiederhole Register (1)......"_s, geteilt(0, a, 1200)},
            {u" bestätige Register..."_s, geteilt(u, r, 1500)},
            {u" schreibe in Register..."_s, geteilt(0, r, 1000)},
            {u" bestätige Registereintrag..."_s, geteilt(u, wert, 4500)},
            {QString(), {}, 0, false, true},
            {u" Power off..."_s, {{powerOff, 2500}}},
            {u" Power on..."_s, {{powerOn, 1000}}},
            {u" Programmierung beendet !"_s, {}},
        };
    }
    return {
        {u" initialisiere IntelliBox..."_s, {}, 1000},
        {u" Reset (Kaltstart)..."_s, {{kReset, 1000, Reply::IfAny}}},
        {u" warte auf CTS der IntelliBox..."_s, {}, 1000, true},
        {u" schalte Programmiermodus ein..."_s, {{kProgrammiermodusEin, 1000, Reply::Prompt}}},
        {u" sende Adresse 80..."_s, {{fahrbefehl(0, a), 1000}}},
        {u" sende Umschaltbefehl..."_s, {{fahrbefehl(u, a), 1000}}},
        {u" schalte Programmiermodus aus..."_s, {{kProgrammiermodusAus, 1000, Reply::Prompt}}},
        {u" stelle Register (1) ein..."_s, geteilt(0, r, 2000)},
        {u" stelle Register (2) ein..."_s, geteilt(0, a, 1200)},
        {u" bestätige Register..."_s, geteilt(u, r, 1500)},
        {u" schreibe in Register..."_s, geteilt(0, r, 1000)},
        {u" bestätige Registereintrag..."_s, geteilt(u, wert, 4500)},
        {QString(), {}, 0, false, true},
        {u" Power off..."_s, {{powerOff, 1500}}},
        {u" Power on..."_s, {{powerOn, 1000}}},
        {u" Programmierung beendet !"_s, {}},
    };
}

MotorolaProgrammierung::Ergebnis MotorolaProgrammierung::ausfuehren(Zentrale zentrale, int r, int v,
                                                                    const Rueckmeldung &rueckmeldung,
                                                                    const bool &abbruch)
{
    const StationLine line;
    for (const Schritt &schritt : schritte(zentrale, r, v)) {
        if (abbruch)
            return Ergebnis::Abgebrochen;
        if (!schritt.status.isEmpty() && rueckmeldung.status)
            rueckmeldung.status(schritt.status);
        if (schritt.protokoll && rueckmeldung.protokoll)
            rueckmeldung.protokoll();
        if (schritt.wartetAufCts && !line.waitForCts(kUnabortableWaitMs, &abbruch))
            return abbruch ? Ergebnis::Abgebrochen : Ergebnis::KeinCts;
        for (const Schreiben &schreiben : schritt.schreiben) {
            if (!line.send(schreiben.bytes, &abbruch))
                return Ergebnis::Abgebrochen;
            const qint64 sentAt = appClock().monotonicMs();
            if (!line.pause(schreiben.pauseMs, &abbruch)) {
                // A restarting station says nothing: then only the line's quiet is awaited.
                if (schreiben.reply != Reply::None)
                    line.owe(schreiben.reply == Reply::Prompt ? kPrompt : QByteArray());
                return Ergebnis::Abgebrochen;
            }
            if (!answerRead(line, schreiben.reply, sentAt, abbruch))
                return Ergebnis::Abgebrochen;
        }
        if (schritt.pauseMs > 0 && !line.pause(schritt.pauseMs, &abbruch))
            return Ergebnis::Abgebrochen;
    }
    return Ergebnis::Beendet;
}
