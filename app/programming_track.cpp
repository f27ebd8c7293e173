/*
 * Runs commands on the programming track over the serial port. Reading and writing a CV each send
 * one command and wait for a reply ending in "]", and warte strips that bracket. wertText and wert
 * then take the value out of the reply text.
 */
#include "app/programming_track.h"

#include "app/serial_link.h"
#include "app/station_commands.h"
#include "platform/error.h"
#include "platform/serial_port.h"

using namespace Qt::StringLiterals;

Programmiergleis::Antwort Programmiergleis::lesen(qint64 cv, bool listenform)
{
    return warte(Zentralenbefehl::programmiergleisLesen(pruefeCvNummer(cv), listenform));
}

Programmiergleis::Antwort Programmiergleis::schreiben(qint64 cv, const QString &wert)
{
    const int nummer = pruefeCvNummer(cv);
    pruefeWertText(wert);
    return warte(Zentralenbefehl::programmiergleisSchreiben(nummer, wert.trimmed()));
}

void Programmiergleis::beenden()
{
    V24().output(Zentralenbefehl::kProgrammiermodusAus);
}

Programmiergleis::Antwort Programmiergleis::warte(const QByteArray &command)
{
    SerialPort &port = V24();
    port.input();
    port.output(command);
    // warteAufAntwort watches this flag through its address, so it is cleared before each wait.
    m_abbruch = false;
    const ::Antwort antwort = warteAufAntwort(QByteArrayLiteral("]"), &m_abbruch, std::nullopt);
    // Only a flood of bytes without the prompt ends an abortable wait this way: no reply at all.
    if (antwort.ende == AntwortEnde::KeineAntwort)
        throw DeviceRefusal(Verweigerung::kAntwort);
    Antwort result;
    // An aborted wait is not an error: the caller gets abgebrochen set and whatever text had
    // arrived.
    result.abgebrochen = antwort.ende == AntwortEnde::Abgebrochen;
    result.text = QString::fromLatin1(antwort.text).remove(u']');
    return result;
}

QString Programmiergleis::wertText(const QString &antwort)
{
    // The value is the text before the first blank, so "12 x" gives "12". A reply without a blank
    // throws AppError 5.
    const qsizetype blank = antwort.indexOf(u' ');
    if (blank < 0)
        throw AppError(5, u"Ungültiger Prozeduraufruf oder ungültiges Argument"_s);
    return antwort.left(blank);
}

int Programmiergleis::wert(const QString &antwort)
{
    try {
        return pruefeWertText(wertText(antwort));
    } catch (const DeviceRefusal &) {
        throw DeviceRefusal(Verweigerung::kAntwort);
    }
}
