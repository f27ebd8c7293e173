/*
 * Builds the eleven rows of the IntelliBox status window. Three text replies fill rows 1 to 4, the
 * version reply giving row 2 as well, and seven special options fill rows 5 to 11, each decoded by
 * its row. queryStatus asks in row order, hands each row to the caller's callback as soon as it is
 * known, and pauses one second between the text commands and the special options.
 */
#include "command_stations/ib_status.h"

#include "stations/station_line.h"
#include "stations/station_commands.h"
#include "platform/cp1252.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;

namespace IbStatus {

namespace {

// The programming-track mode is special option 16 (option 15 is the gauge).
constexpr std::array<int, kRows + 1> kOptions{0, 0, 0, 0, 0, 2, 8, 10, 12, 15, 16, 663};

// Joins a value and its meaning: 2 and "DCC 14" give "2 (DCC 14)".
QString withName(int value, const QString &name)
{
    return QString::number(value) + u" ("_s + name + u')';
}

} // namespace

QString beschreibung(int row)
{
    static const QStringList texts{
        u" Version"_s,       u" Seriennummer"_s,      u" akt. Status"_s,   u" Baudrate"_s,
        u" Syntax"_s,        u" Rückmeldemodule"_s,   u" Standardlokformat"_s,
        u" Weichenformat"_s, u" Spurweite"_s,         u" Programmiermodus"_s,
        u" ext. Reset erlaubt"_s,
    };
    return texts.value(row - 1);
}

int sonderoption(int row)
{
    // Rows outside 5..11 ask for option 0; row 9, for example, reads option 15, the gauge.
    return row >= 5 && row <= kRows ? kOptions[size_t(row)] : 0;
}

QString lokformat(int code)
{
    static const QStringList names{
        u"Motorola alt"_s, u"Motorola neu"_s, u"DCC 14"_s,      u"DCC 27"_s,     u"DCC 28"_s,
        u"DCC 28 DAC"_s,   u"DCC 128"_s,      u"DCC 128 DAC"_s, u"Selektrix"_s,  u"ZZZ"_s,
    };
    return names.value(code);
}

QString serialNumber(const QString &version)
{
    const qsizetype cr = version.indexOf(u'\r');
    return cr < 0 ? version : version.mid(cr + 1);
}

QString sonderoptionText(int row, const SonderoptionValue &value)
{
    if (!value.valid)
        return Refusal::kReply;
    const int b = value.value;
    switch (row) {
    case 5:
        return ermittleBitmuster(cp1252::decode(QByteArray(1, char(b))));
    case 6:
        // Half the value, in the default locale's number format with up to twelve significant
        // digits: 5 gives 2.5, shown as 2,5 under a German locale.
        return QLocale().toString(b / 2.0, 'g', 12) + u" angemeldet"_s;
    case 7:
        return withName(b, lokformat(b));
    case 8:
        return withName(b, b == 0 ? u"Motorola"_s : u"DCC"_s);
    case 9:
        return withName(b, b == 0 ? u"N "_s : u"H0"_s);
    case 10:
        return withName(b, b == 0 ? u"immer ein "_s : u"automatisch"_s);
    case 11:
        return withName(b, b == 0 ? u"nein "_s : u"ja"_s);
    default:
        return {};
    }
}

QString replyText(const QByteArray &reply)
{
    const qsizetype prompt = reply.indexOf(kTextPrompt);
    QByteArray text = prompt < 0 ? reply : reply.left(prompt);
    // Strips every trailing CR and LF, so a reply ending in CR LF CR LF loses all four.
    while (text.endsWith('\r') || text.endsWith('\n'))
        text.chop(1);
    return QString::fromLatin1(text);
}

QString oneLine(const QString &text)
{
    // CR LF is tried before the single characters, so one Windows line break becomes one blank,
    // not two.
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    return QString(text).replace(lineBreak, u" "_s);
}

Result queryStatus(const std::function<void(int, const QString &)> &row, const bool &abort)
{
    using namespace StationCommand;
    int nr = 1;
    // Rows the station left unanswered show nothing rather than an older query's values.
    const auto withoutReply = [&](const StationReply &reply) {
        // An abort leaves the rows as they stand. Any other incomplete reply empties the row being
        // asked and every later one, since nr already points at the first unanswered row.
        if (reply.end == ReplyEnd::Aborted)
            return Result::Aborted;
        for (; nr <= kRows; ++nr)
            row(nr, QString());
        return Result::NoReply;
    };
    const std::array<QByteArray, 3> textCommands{kVersion, kStatus, kBaudrate};
    for (const QByteArray &command : textCommands) {
        const StationReply reply = askText(command, &abort);
        if (reply.end != ReplyEnd::Complete)
            return withoutReply(reply);
        const QString text = replyText(reply.text);
        row(nr++, oneLine(text));
        // The version reply fills two rows, so the three text commands cover rows 1 to 4.
        if (command == kVersion)
            row(nr++, oneLine(serialNumber(text)));
    }
    if (!StationLine(&abort).pause(1000))
        return Result::Aborted;
    for (; nr <= kRows; ++nr) {
        const StationReply reply = askSpecialOption(sonderoption(nr), &abort);
        if (reply.end != ReplyEnd::Complete)
            return withoutReply(reply);
        row(nr, sonderoptionText(nr, parseSonderoption(reply.text)));
    }
    return Result::Read;
}

} // namespace IbStatus
