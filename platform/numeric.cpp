/*
 * Reads the leading number of a text as the header describes. scan strips blanks, then either
 * passes a leading "&" to scanRadix for hex or octal, or reads an optional sign, ASCII digits, a
 * fraction and an exponent. It reports the value along with two flags: whether any digit was read
 * and whether the number reached the end of the text. numericValue, numericValueStrict and
 * leadingWholeNumber differ only in how they treat those two flags. The colour helpers build on
 * numericValue and the application palette, and holdsDate tests a value by its type or against a
 * fixed set of text formats.
 */
#include "platform/numeric.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QPalette>
#include <cmath>

namespace {

struct Scan
{
    double value = 0;
    bool any = false;      // at least one digit was read
    bool complete = false; // nothing but blanks followed the number
};

// Maps 0–9 and A–F in either case to 0–15 and anything else to -1; the caller rejects digits at or
// above its radix, so "8" ends an octal number.
int digitValue(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Blanks are removed everywhere before reading, as Val does ("1 2 3" is 123).
QString withoutBlanks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            out.append(c);
    return out;
}

// Reads digits from pos in the given radix into a 64-bit accumulator, then an optional "&" suffix.
// More than 32 bits of digits give no value at all, so numericValue returns 0 rather than a
// wrapped number. The suffix and the digit count pick the width: "&HFFFF" has four hex digits and
// reads as -1, "&HFFFF&" as 65535, "&HFFFFFFFF" as -1 through the 32-bit cast.
Scan scanRadix(const QString &s, qsizetype pos, int radix)
{
    Scan r;
    quint64 acc = 0;
    int digits = 0;
    qsizetype i = pos;
    for (; i < s.size(); ++i) {
        const int d = digitValue(s[i]);
        if (d < 0 || d >= radix)
            break;
        acc = acc * radix + d;
        ++digits;
        if (acc > 0xFFFFFFFFull)
            return r; // overflow: no value
    }
    bool longSuffix = false;
    if (i < s.size() && s[i] == u'&') {
        longSuffix = true;
        ++i;
    }
    // A bare prefix such as "&H" or "&H&" reads as no number.
    if (digits == 0)
        return r;
    r.any = true;
    // Blanks were already removed, so any character left here is trailing text, as in "&H1G".
    r.complete = i == s.size();
    // Octal takes its width from the value, not the digit count: "&O177777" is 65535, fits 16 bits
    // and reads as -1.
    const bool sixteenBit = !longSuffix && ((radix == 16 && digits <= 4) || (radix == 8 && acc <= 0xFFFF));
    if (sixteenBit)
        r.value = static_cast<qint16>(static_cast<quint16>(acc));
    else
        r.value = static_cast<qint32>(static_cast<quint32>(acc));
    return r;
}

Scan scan(const QString &text)
{
    const QString s = withoutBlanks(text);
    // After "&", H and O choose the radix, a digit means octal starting at that digit ("&17" is
    // 15), and any other character gives no number.
    if (s.size() >= 2 && s[0] == u'&') {
        const QChar k = s[1].toUpper();
        if (k == u'H')
            return scanRadix(s, 2, 16);
        if (k == u'O')
            return scanRadix(s, 2, 8);
        if (k.isDigit())
            return scanRadix(s, 1, 8);
        return {};
    }
    Scan r;
    qsizetype i = 0;
    QString number;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        number.append(s[i++]);
    qsizetype digits = 0;
    // Only ASCII digits count; other Unicode digits end the number.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        number.append(s[i++]);
        ++digits;
    }
    if (i < s.size() && s[i] == u'.') {
        number.append(s[i++]);
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            number.append(s[i++]);
            ++digits;
        }
    }
    // A sign or point alone, such as "-" or ".", is no number.
    if (digits == 0)
        return r;
    // An exponent counts only when digits follow it ("1E" reads as 1).
    if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exponent.append(s[j++]);
        qsizetype expDigits = 0;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            exponent.append(s[j++]);
            ++expDigits;
        }
        if (expDigits > 0) {
            number.append(exponent);
            i = j;
        }
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    // A number too large for a double, such as "1E999", gives no value instead of infinity.
    if (!ok || !std::isfinite(v))
        return r;
    r.value = v;
    r.any = true;
    r.complete = i == s.size();
    return r;
}

// Maps the low byte of a 0x800000nn colour number to a palette role; indices past 24 fall back to
// the button colour.
QColor systemColour(int index)
{
    const QPalette p = QApplication::palette();
    switch (index) {
    case 0: return p.color(QPalette::Button);            // scroll bars
    case 1: return p.color(QPalette::Window);            // desktop
    case 2: return p.color(QPalette::Highlight);         // active caption
    case 3: return p.color(QPalette::Inactive, QPalette::Highlight);
    case 4: return p.color(QPalette::Window);            // menu bar
    case 5: return p.color(QPalette::Base);              // window background
    case 6: return p.color(QPalette::Shadow);            // window frame
    case 7: return p.color(QPalette::WindowText);        // menu text
    case 8: return p.color(QPalette::Text);              // window text
    case 9: return p.color(QPalette::HighlightedText);   // caption text
    case 10: return p.color(QPalette::Mid);              // active border
    case 11: return p.color(QPalette::Midlight);         // inactive border
    case 12: return p.color(QPalette::Dark);             // application workspace
    case 13: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 15: return p.color(QPalette::Button);           // button face
    case 16: return p.color(QPalette::Dark);             // button shadow
    case 17: return p.color(QPalette::Disabled, QPalette::Text);
    case 18: return p.color(QPalette::ButtonText);
    case 19: return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return p.color(QPalette::Light);            // button highlight
    case 21: return p.color(QPalette::Shadow);           // 3D dark shadow
    case 22: return p.color(QPalette::Midlight);         // 3D light
    case 23: return p.color(QPalette::ToolTipText);
    case 24: return p.color(QPalette::ToolTipBase);
    default: return p.color(QPalette::Button);
    }
}

} // namespace

double numericValue(const QString &text)
{
    const Scan s = scan(text);
    // Text with no digits, including empty text, reads as 0.
    return s.any ? s.value : 0.0;
}

std::optional<double> numericValueStrict(const QString &text)
{
    const Scan s = scan(text);
    // Text such as "12abc" has a value but is not complete, so it is refused here.
    if (!s.any || !s.complete)
        return std::nullopt;
    return s.value;
}

double leadingWholeNumber(const QString &text)
{
    // nearbyint rounds a half to the even neighbour in the default rounding mode.
    return std::nearbyint(numericValue(text));
}

QColor colourFromNumber(qint64 number)
{
    // Only the low 32 bits matter, so a value that numericValue read as a negative 32-bit number
    // is still recognised: "&H80000005&" reads as -2147483643 and becomes 0x80000005, system
    // colour 5.
    const auto bits = static_cast<quint32>(number);
    if ((bits & 0xFFFFFF00u) == 0x80000000u)
        return systemColour(static_cast<int>(bits & 0xFFu));
    // The top byte of a plain colour is ignored and red is the lowest byte, so 0x00FF8080 gives
    // red 0x80, green 0x80, blue 0xFF.
    return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

QColor colourFromText(const QString &text)
{
    return colourFromNumber(static_cast<qint64>(numericValue(text)));
}

qint64 colourToNumber(const QColor &colour)
{
    // Alpha is dropped, and a palette colour comes back as its plain RGB, not as its 0x800000nn
    // number.
    return qint64(colour.red()) | (qint64(colour.green()) << 8) | (qint64(colour.blue()) << 16);
}

bool holdsDate(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().isValid();
    case QMetaType::QDateTime:
        return value.toDateTime().isValid();
    default:
        break;
    }
    // Any other type is judged by its text; an empty or blank text matches none of the formats.
    const QString text = value.toString().trimmed();
    return QDate::fromString(text, u"dd.MM.yyyy").isValid() || QDate::fromString(text, u"d.M.yyyy").isValid()
           || QDate::fromString(text, Qt::ISODate).isValid() || QDateTime::fromString(text, Qt::ISODate).isValid();
}
