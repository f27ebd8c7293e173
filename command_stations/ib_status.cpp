#include "command_stations/ib_status.h"

#include "stations/serial_link.h"
#include "stations/station_commands.h"
#include "platform/cp1252.h"
#include "platform/serial_port.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace IbStatus {

namespace {

// The programming-track mode is special option 16 (option 15 is the gauge).
constexpr std::array<int, kZeilen + 1> kOptionen{0, 0, 0, 0, 0, 2, 8, 10, 12, 15, 16, 663};

QString mitName(int wert, const QString &name)
{
    return QString::number(wert) + u" ("_s + name + u')';
}

} // namespace

QString beschreibung(int zeile)
{
    static const QStringList texte{
        u" Version"_s,       u" Seriennummer"_s,      u" akt. Status"_s,   u" Baudrate"_s,
        u" Syntax"_s,        u" Rückmeldemodule"_s,   u" Standardlokformat"_s,
        u" Weichenformat"_s, u" Spurweite"_s,         u" Programmiermodus"_s,
        u" ext. Reset erlaubt"_s,
    };
    return texte.value(zeile - 1);
}

int sonderoption(int zeile)
{
    return zeile >= 5 && zeile <= kZeilen ? kOptionen[size_t(zeile)] : 0;
}

QString lokformat(int code)
{
    static const QStringList namen{
        u"Motorola alt"_s, u"Motorola neu"_s, u"DCC 14"_s,      u"DCC 27"_s,     u"DCC 28"_s,
        u"DCC 28 DAC"_s,   u"DCC 128"_s,      u"DCC 128 DAC"_s, u"Selektrix"_s,  u"ZZZ"_s,
    };
    return namen.value(code);
}

QString seriennummer(const QString &version)
{
    const qsizetype cr = version.indexOf(u'\r');
    return cr < 0 ? version : version.mid(cr + 1);
}

QString sonderoptionText(int zeile, const SonderoptionWert &wert)
{
    if (!wert.gueltig)
        return Verweigerung::kAntwort;
    const int b = wert.wert;
    switch (zeile) {
    case 5:
        return ermittleBitmuster(cp1252::decode(QByteArray(1, char(b))));
    case 6:
        return QLocale().toString(b / 2.0, 'g', 12) + u" angemeldet"_s;
    case 7:
        return mitName(b, lokformat(b));
    case 8:
        return mitName(b, b == 0 ? u"Motorola"_s : u"DCC"_s);
    case 9:
        return mitName(b, b == 0 ? u"N "_s : u"H0"_s);
    case 10:
        return mitName(b, b == 0 ? u"immer ein "_s : u"automatisch"_s);
    case 11:
        return mitName(b, b == 0 ? u"nein "_s : u"ja"_s);
    default:
        return {};
    }
}

QString antwortText(const QByteArray &antwort)
{
    const qsizetype prompt = antwort.indexOf(kTextPrompt);
    QByteArray text = prompt < 0 ? antwort : antwort.left(prompt);
    while (text.endsWith('\r') || text.endsWith('\n'))
        text.chop(1);
    return QString::fromLatin1(text);
}

QString einzeilig(const QString &text)
{
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    return QString(text).replace(lineBreak, u" "_s);
}

Ergebnis abfragen(const std::function<void(int, const QString &)> &zeile, const bool &abbruch)
{
    using namespace Zentralenbefehl;
    int nr = 1;
    // Rows the station left unanswered show nothing rather than an older query's values.
    const auto ohneAntwort = [&](const Antwort &antwort) {
        if (antwort.ende == AntwortEnde::Abgebrochen)
            return Ergebnis::Abgebrochen;
        for (; nr <= kZeilen; ++nr)
            zeile(nr, QString());
        return Ergebnis::KeineAntwort;
    };
    const std::array<QByteArray, 3> textBefehle{kVersion, kStatus, kBaudrate};
    for (const QByteArray &befehl : textBefehle) {
        const Antwort antwort = askText(befehl, &abbruch);
        if (antwort.ende != AntwortEnde::Vollstaendig)
            return ohneAntwort(antwort);
        const QString text = antwortText(antwort.text);
        zeile(nr++, einzeilig(text));
        if (befehl == kVersion)
            zeile(nr++, einzeilig(seriennummer(text)));
    }
    if (!subPause(1000, &abbruch))
        return Ergebnis::Abgebrochen;
    for (; nr <= kZeilen; ++nr) {
        const Antwort antwort = askSpecialOption(sonderoption(nr), &abbruch);
        if (antwort.ende != AntwortEnde::Vollstaendig)
            return ohneAntwort(antwort);
        zeile(nr, sonderoptionText(nr, sonderoptionAuswerten(antwort.text)));
    }
    return Ergebnis::Gelesen;
}

} // namespace IbStatus
