#include "command_stations/ib_status.h"

#include "app/serial_link.h"
#include "app/station_commands.h"
#include "platform/cp1252.h"
#include "platform/serial_port.h"

#include <QLocale>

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

bool abfragen(const std::function<void(int, const QString &)> &zeile, const bool &abbruch)
{
    using namespace Zentralenbefehl;
    V24().input();
    const std::optional<QByteArray> version = leseNachPause(kVersion, &abbruch);
    if (!version)
        return false;
    const QString versionText = QString::fromLatin1(*version);
    zeile(1, versionText);
    zeile(2, seriennummer(versionText));
    const std::optional<QByteArray> status = leseNachPause(kStatus, &abbruch);
    if (!status)
        return false;
    zeile(3, QString::fromLatin1(*status));
    const std::optional<QByteArray> baud = leseNachPause(kBaudrate, &abbruch);
    if (!baud)
        return false;
    zeile(4, QString::fromLatin1(*baud));
    if (!subPause(1000, &abbruch))
        return false;
    for (int nr = 5; nr <= kZeilen; ++nr) {
        const std::optional<SonderoptionWert> wert = sonderoptionLesen(sonderoption(nr), &abbruch);
        if (!wert)
            return false;
        zeile(nr, sonderoptionText(nr, *wert));
    }
    return true;
}

} // namespace IbStatus
