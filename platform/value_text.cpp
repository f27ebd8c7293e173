/*
 * Turns stored values into display text: Null gives nothing, no format gives plainText, and a
 * named format is first expanded into a pattern. A pattern with a 0 or # place is a number
 * pattern, run through numberOf and formatNumber; any other is a date pattern. A value the pattern
 * cannot take gets plainText instead.
 */
#include "platform/value_text.h"

#include "platform/database.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString plainText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? u"Wahr"_s : u"Falsch"_s;
    case QMetaType::Double:
    case QMetaType::Float:
        return numberAsText(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(u"dd.MM.yyyy"_s);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight shows only its date, so a date stored as a date-time
        // looks like a plain date.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(u"dd.MM.yyyy"_s);
        return dt.toString(u"dd.MM.yyyy hh:mm:ss"_s);
    }
    case QMetaType::QTime:
        return value.toTime().toString(u"hh:mm:ss"_s);
    default:
        return value.toString();
    }
}

// A number from a stored value: numbers as they are, Yes/No as -1/0, texts German-style or plainly
// written, read the way the database layer reads them.
std::optional<double> numberOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1.0 : 0.0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        return parseLocaleNumber(value.toString());
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return std::nullopt;
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

bool isDigitPlace(QChar c) { return c == u'0' || c == u'#'; }

bool isNumberPattern(const QString &format)
{
    for (const QChar c : format)
        if (isDigitPlace(c))
            return true;
    return false;
}

QString formatNumber(double d, const QString &pattern)
{
    // The digits run from the first to the last digit place; what stands around them is shown as written.
    qsizetype first = 0;
    // Leading text is skipped up to the first digit place, point or comma; for "##0.0 cm" first is
    // 0 and last is 4, so digits is "##0.0", one decimal, and " cm" is kept as the suffix.
    while (first < pattern.size() && !isDigitPlace(pattern[first]) && pattern[first] != u'.' && pattern[first] != u',')
        ++first;
    qsizetype last = pattern.size() - 1;
    while (last > first && !isDigitPlace(pattern[last]))
        --last;
    const QString digits = pattern.mid(first, last - first + 1);
    const qsizetype point = digits.indexOf(u'.');
    int decimals = 0;
    if (point >= 0)
        for (qsizetype i = point + 1; i < digits.size() && isDigitPlace(digits[i]); ++i)
            ++decimals;
    QLocale locale(QLocale::German, QLocale::Germany);
    // Grouping is on only when a comma stands left of the point: 1234.5 under "#,##0.00" gives
    // "1.234,50", under "0.00" it gives "1234,50".
    if (!digits.left(point < 0 ? digits.size() : point).contains(u','))
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(d, 'f', decimals);
    // Without a 0 place before the point a whole part of zero shows no digit: ",99" for "###,###.00".
    if (!digits.left(point < 0 ? digits.size() : point).contains(u'0')) {
        // A result of "0" becomes empty; for a negative value the sign stays and the 0 after it is
        // dropped, so -0.5 under "###,###.00" gives "-,50".
        if (text == u"0"_s || text.startsWith(u"0,"_s))
            text.remove(0, 1);
        else if (text.startsWith(u"-0,"_s))
            text.remove(1, 1);
    }
    return pattern.left(first) + text + pattern.mid(last + 1);
}

QString namedPattern(const QString &format)
{
    // Named formats match case-insensitively after trimming; any other format is returned
    // untrimmed, as given.
    const QString f = format.trimmed();
    if (f.compare(u"Standard"_s, Qt::CaseInsensitive) == 0)
        return u"#,##0.00"_s;
    if (f.compare(u"Fixed"_s, Qt::CaseInsensitive) == 0)
        return u"0.00"_s;
    if (f.compare(u"Short Date"_s, Qt::CaseInsensitive) == 0)
        return u"dd.mm.yyyy"_s;
    return format;
}

} // namespace

QString valueText(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (format.isEmpty())
        return plainText(value);
    const QString pattern = namedPattern(format);
    if (isNumberPattern(pattern)) {
        const std::optional<double> number = numberOf(value);
        return number ? formatNumber(*number, pattern) : plainText(value);
    }
    // Date patterns are written the classic way: mm is the month, nn the minutes.
    QString qtFormat = pattern;
    // mm is upper-cased first so the following nn-to-mm swap is not undone: "dd.mm.yy hh:nn"
    // becomes "dd.MM.yy hh:mm".
    qtFormat.replace(u"mm"_s, u"MM"_s).replace(u"nn"_s, u"mm"_s);
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(qtFormat);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(qtFormat);
    return plainText(value);
}

QString textOf(const QVariant &value) { return value.isNull() ? QString() : value.toString(); }
