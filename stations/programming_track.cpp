#include "stations/programming_track.h"

#include "stations/serial_link.h"
#include "stations/station_commands.h"
#include "stations/station_line.h"
#include "platform/error.h"

using namespace Qt::StringLiterals;

namespace {
const QByteArray kPrompt = QByteArrayLiteral("]");
}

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

bool Programmiergleis::beenden()
{
    return sendAndCheck(Zentralenbefehl::kProgrammiermodusAus, kPrompt, &m_abbruch);
}

Programmiergleis::Antwort Programmiergleis::warte(const QByteArray &command)
{
    // An abort given before this command belongs to the one before it.
    m_abbruch = false;
    Antwort result;
    const StationLine line;
    if (!line.ask(command, &m_abbruch)) {
        result.abgebrochen = true;
        return result;
    }
    const ::Antwort antwort = line.waitFor(kPrompt, &m_abbruch, std::nullopt);
    // Only a flood of bytes without the prompt ends an abortable wait this way: no reply at all.
    if (antwort.ende == AntwortEnde::KeineAntwort)
        throw DeviceRefusal(Verweigerung::kAntwort);
    result.abgebrochen = antwort.ende == AntwortEnde::Abgebrochen;
    result.text = QString::fromLatin1(antwort.text).remove(u']');
    return result;
}

QString Programmiergleis::wertText(const QString &antwort)
{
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
