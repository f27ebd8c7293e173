// Values by type: what a write turns a value into for its column, and what a read gives back.

#include "platform/database_internal.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

// Marked [[noreturn]], so numberFrom and the Boolean and Date cases of convertForField may end on
// this call without a return or a fall-through.
[[noreturn]] void typeMismatch()
{
    throw typeMismatchError();
}

// Bool is not listed: callers test for it first and map true to -1, not 1. A QString of digits is
// no number here; text goes through parseLocaleNumber.
bool isNumberVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The classic date serial: days since 30 December 1899.
const QDate kSerialOrigin(1899, 12, 30);

// A value at exactly 00:00:00 is written as yyyy-MM-dd alone, any other as yyyy-MM-dd HH:mm:ss
// with milliseconds dropped; dateFromIso reads back just these two shapes.
QString isoText(const QDateTime &dt)
{
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(u"yyyy-MM-dd");
    return dt.toString(u"yyyy-MM-dd HH:mm:ss");
}

// Bool comes first, as true must give -1, the value the Boolean case stores too. Text goes through
// parseLocaleNumber, so "1.500" gives 1500 and "2,5" gives 2.5; any other type throws the type
// mismatch.
double numberFrom(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    if (isNumberVariant(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const std::optional<double> d = parseLocaleNumber(value.toString());
        if (!d)
            typeMismatch();
        return *d;
    }
    typeMismatch();
}

// Whole numbers round half to even, as the classic conversion does.
double roundEven(double d)
{
    // std::nearbyint rounds in the current floating-point mode, by default to nearest with ties to
    // even: 2.5 gives 2, 3.5 gives 4.
    return std::nearbyint(d);
}

} // namespace

// Whole values below 1e15 in size, which the qint64 cast holds, print as integers: 3.0 gives "3".
// Others get 15 significant digits with a decimal comma: 2.5 gives "2,5", 1e20 gives "1e+20".
QString numberAsText(double d)
{
    if (std::floor(d) == d && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    QString s = QString::number(d, 'g', 15);
    s.replace(u'.', u',');
    return s;
}

bool FieldDef::isNumeric() const
{
    switch (type) {
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
    case JetType::Currency:
    case JetType::Single:
    case JetType::Double:
        return true;
    default:
        return false;
    }
}

// A Text size of 0 or less is written as TEXT(255), the same default makeField uses.
QString FieldDef::declaredType() const
{
    switch (type) {
    case JetType::Boolean: return QStringLiteral("YESNO");
    case JetType::Byte: return QStringLiteral("BYTE");
    case JetType::Integer: return QStringLiteral("SHORT");
    case JetType::Long:
        return isCounter() ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("LONG");
    case JetType::Currency: return QStringLiteral("CURRENCY");
    case JetType::Single: return QStringLiteral("SINGLE");
    case JetType::Double: return QStringLiteral("DOUBLE");
    case JetType::Date: return QStringLiteral("DATETIME");
    case JetType::Memo: return QStringLiteral("LONGTEXT");
    case JetType::Text:
    default: return QStringLiteral("TEXT(%1)").arg(size > 0 ? size : 255);
    }
}

// Each fixed type gets its byte width whatever `size` says; Text and any unlisted type take
// `size`, 0 or less becoming 255. Memo gets 0, which convertForField never treats as a length
// limit.
FieldDef makeField(const QString &name, int type, int size)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    switch (type) {
    case JetType::Boolean: f.size = 1; break;
    case JetType::Byte: f.size = 1; break;
    case JetType::Integer: f.size = 2; break;
    case JetType::Long: f.size = 4; break;
    case JetType::Single: f.size = 4; break;
    case JetType::Currency:
    case JetType::Double:
    case JetType::Date: f.size = 8; break;
    case JetType::Memo: f.size = 0; break;
    default: f.size = size > 0 ? size : 255; break;
    }
    f.attributes = f.isText() ? FieldAttribute::VariableSize : FieldAttribute::FixedSize;
    f.allowZeroLength = f.isText();
    return f;
}

// Names match without regard to case and the first match wins, so of two names differing in case
// only the earlier is found.
int TableDef::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const FieldDef *TableDef::field(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &fields[i];
}

// Reads German and plain numbers with an optional trailing euro sign: "1.234,56 €" gives 1234.56,
// "1.234.567" gives 1234567, "0.500" gives 0.5 as a leading 0 is no group, and "1,234.5" or
// "1,2,3" give nothing.
std::optional<double> parseLocaleNumber(const QString &input)
{
    QString s = input.trimmed();
    // Only one trailing sign is cut; a leading "€" stays and fails the character check below.
    if (s.endsWith(u'€'))
        s.chop(1);
    else if (s.endsWith(u"EUR", Qt::CaseInsensitive))
        s.chop(3);
    s = s.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    const int commas = int(s.count(u','));
    const int dots = int(s.count(u'.'));
    if (commas > 1)
        return std::nullopt;
    if (commas == 1) {
        // German: dots group thousands, the comma is the decimal sign.
        if (dots > 0 && s.indexOf(u'.') > s.indexOf(u','))
            return std::nullopt;
        s.remove(u'.');
        s.replace(u',', u'.');
    } else if (dots > 1) {
        s.remove(u'.');
    } else if (dots == 1) {
        // "1.500" on a German screen means fifteen hundred, not one and a half: a lone dot followed by
        // exactly three digits after a leading group of one to three digits is a thousands separator.
        static const QRegularExpression grouped(QStringLiteral(R"(^[+-]?[1-9]\d{0,2}\.\d{3}$)"));
        if (grouped.match(s).hasMatch())
            s.remove(u'.');
    }
    // Blanks or letters inside, as in "1 000" or "12a", fail here; e and E stay allowed for an
    // exponent like "1e3".
    for (QChar c : s)
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return std::nullopt;
    bool ok = false;
    const double d = s.toDouble(&ok);
    // "1e999" is refused rather than giving infinity.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Reads d.m.yy, d.m.yyyy or yyyy-m-d, each with an optional H:mm or H:mm:ss after a blank (ISO
// also after T). Both patterns put the time in captures 4 to 6, which the shared code below relies
// on. An impossible date such as 31.02. gives nothing.
std::optional<QDateTime> parseDateText(const QString &input, bool *hasTime)
{
    static const QRegularExpression german(
        QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{2}|\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    static const QRegularExpression iso(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[T\s](\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const QString s = input.trimmed();
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    bool timeGiven = false;
    QRegularExpressionMatch match = german.match(s);
    if (match.hasMatch()) {
        d = match.captured(1).toInt();
        m = match.captured(2).toInt();
        y = match.captured(3).toInt();
        if (match.captured(3).size() == 2)
            y += y < 30 ? 2000 : 1900; // the classic two-digit year window
    } else {
        match = iso.match(s);
        if (!match.hasMatch())
            return std::nullopt;
        y = match.captured(1).toInt();
        m = match.captured(2).toInt();
        d = match.captured(3).toInt();
    }
    if (!match.captured(4).isEmpty()) {
        timeGiven = true;
        hh = match.captured(4).toInt();
        mm = match.captured(5).toInt();
        ss = match.captured(6).isEmpty() ? 0 : match.captured(6).toInt();
    }
    const QDate date(y, m, d);
    const QTime time(hh, mm, ss);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // `hasTime` may be null. A time given as 00:00 reports false, just as a bare date does.
    if (hasTime)
        *hasTime = timeGiven && time != QTime(0, 0);
    return QDateTime(date, time);
}

// Turns a value typed or assigned into what its column stores, or throws a type mismatch,
// FieldTooSmall or Overflow. Null or invalid input, and blank text for any non-text field, give a
// null QVariant. Text fields take dates, Booleans and numbers as German text; Date fields store
// ISO text made by isoText.
QVariant convertForField(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    const bool isText = value.typeId() == QMetaType::QString;
    if (!field.isText() && isText && value.toString().trimmed().isEmpty())
        return {}; // an empty entry in a number, date or Yes/No field is no value
    switch (field.type) {
    case JetType::Text:
    case JetType::Memo: {
        QString s;
        if (value.typeId() == QMetaType::QDate)
            s = value.toDate().toString(u"dd.MM.yyyy");
        else if (value.typeId() == QMetaType::QDateTime)
            s = value.toDateTime().toString(u"dd.MM.yyyy hh:mm:ss");
        else if (value.typeId() == QMetaType::Bool)
            s = value.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
        else if (isNumberVariant(value))
            s = numberAsText(value.toDouble());
        else
            s = value.toString();
        // Counted in UTF-16 code units; Memo and a size of 0 are never checked. A Text field of
        // size 5 refuses "abcdef".
        if (field.type == JetType::Text && field.size > 0 && s.size() > field.size)
            throw AppError(DbErrorNumber::FieldTooSmall,
                           QStringLiteral("Das Feld ist zu klein für die Datenmenge, die Sie hinzufügen wollten."));
        return s;
    }
    // Stored as -1 or 0. German and English words match without case; other text is read as a
    // number, so "0" gives 0 and "2" gives -1; the rest throws the type mismatch.
    case JetType::Boolean: {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? -1 : 0;
        if (isNumberVariant(value))
            return value.toDouble() != 0 ? -1 : 0;
        if (isText) {
            const QString s = value.toString().trimmed();
            for (const char16_t *w : {u"wahr", u"true", u"ja", u"yes"})
                if (s.compare(QStringView(w), Qt::CaseInsensitive) == 0)
                    return -1;
            for (const char16_t *w : {u"falsch", u"false", u"nein", u"no"})
                if (s.compare(QStringView(w), Qt::CaseInsensitive) == 0)
                    return 0;
            if (const auto d = parseLocaleNumber(s))
                return *d != 0 ? -1 : 0;
        }
        typeMismatch();
    }
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long: {
        // Rounded before the range check: for a Byte, 255.4 gives 255 but 255.5 rounds to 256 and
        // overflows, and 2.5 stores 2.
        const double d = roundEven(numberFrom(value));
        double lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
        if (field.type == JetType::Byte) { lo = 0; hi = 255; }
        if (field.type == JetType::Integer) { lo = -32768; hi = 32767; }
        if (d < lo || d > hi)
            throw AppError(DbErrorNumber::Overflow, QStringLiteral("Überlauf"));
        return static_cast<qint32>(d);
    }
    case JetType::Currency: {
        const double d = numberFrom(value);
        // Stays a double cut to four decimals; std::round takes halves away from zero, unlike the
        // integer types: 1.23456 gives 1.2346.
        return std::round(d * 10000.0) / 10000.0;
    }
    case JetType::Single:
        // Through float only single precision is kept: 0.1 is stored as 0.100000001490116...
        return static_cast<double>(static_cast<float>(numberFrom(value)));
    case JetType::Double:
        return numberFrom(value);
    case JetType::Date: {
        if (value.typeId() == QMetaType::QDate) {
            if (!value.toDate().isValid())
                typeMismatch();
            return value.toDate().toString(u"yyyy-MM-dd");
        }
        if (value.typeId() == QMetaType::QDateTime) {
            if (!value.toDateTime().isValid())
                typeMismatch();
            return isoText(value.toDateTime());
        }
        // A number is a day count from kSerialOrigin with the fraction as time of day: 1.5 is the
        // next day at 12:00. floor keeps negatives on the earlier day, so -0.5 is the day before
        // the origin at 12:00.
        if (isNumberVariant(value)) {
            const double serial = value.toDouble();
            const double days = std::floor(serial);
            const QDate date = kSerialOrigin.addDays(static_cast<qint64>(days));
            const QTime time = QTime(0, 0).addMSecs(static_cast<int>(std::llround((serial - days) * 86400000.0)));
            return isoText(QDateTime(date, time));
        }
        if (isText) {
            if (const auto dt = parseDateText(value.toString()))
                return isoText(*dt);
        }
        typeMismatch();
    }
    default:
        return value;
    }
}

namespace {
// Tells the two isoText shapes apart by length, 10 characters as a QDate and 19 as a QDateTime,
// the blank replaced by T for ISO parsing. Anything else, or no valid date, comes back as the
// string.
QVariant dateFromIso(const QString &s)
{
    if (s.size() == 10 && s[4] == u'-' && s[7] == u'-') {
        const QDate d(s.mid(0, 4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt());
        if (d.isValid())
            return d;
    } else if (s.size() == 19 && s[4] == u'-' && s[7] == u'-') {
        const QDateTime dt = QDateTime::fromString(s.left(10) + u'T' + s.mid(11), Qt::ISODate);
        if (dt.isValid())
            return dt;
    }
    return s; // something written before the type was enforced: shown as stored
}
}

// Gives what a read shows: ISO text in a Date column as a date, whole numbers in integer and
// Boolean columns as int, numbers in real columns as double. A value that does not fit its column,
// such as text in a Long column, is returned as stored.
QVariant valueFromStorage(const FieldDef &field, const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return {};
    switch (field.type) {
    case JetType::Date:
        if (stored.typeId() == QMetaType::QString)
            return dateFromIso(stored.toString());
        return stored;
    case JetType::Boolean:
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
        // A double in an integer column stays a double instead of being cut by toInt.
        if (isNumberVariant(stored) && stored.typeId() != QMetaType::Double)
            return stored.toInt();
        return stored;
    case JetType::Currency:
    case JetType::Single:
    case JetType::Double:
        if (isNumberVariant(stored))
            return stored.toDouble();
        return stored;
    default:
        return stored;
    }
}

namespace dbimpl {

// Rebuilds a FieldDef from a declared column type: the part in parentheses is the size, the rest
// names the type. Names not listed, and an empty declaration, become Text.
FieldDef fieldFromDeclaration(const QString &name, const QString &declared, bool primaryKey, bool notNull)
{
    QString upper = declared.trimmed().toUpper();
    int size = -1;
    const qsizetype paren = upper.indexOf(u'(');
    if (paren >= 0) {
        // For "TEXT(50)" the parentheses are at 4 and 7, so mid(5, 2) gives "50".
        size = upper.mid(paren + 1, upper.indexOf(u')', paren) - paren - 1).trimmed().toInt();
        upper = upper.left(paren).trimmed();
    }
    int type = JetType::Text;
    // An INTEGER primary key is read as a Long counter, never required since SQLite fills it in.
    if (upper == u"INTEGER" && primaryKey) {
        FieldDef f = makeField(name, JetType::Long);
        f.attributes = FieldAttribute::FixedSize | FieldAttribute::AutoIncrement;
        f.required = false;
        return f;
    }
    if (upper == u"LONGTEXT" || upper == u"MEMO" || upper == u"CLOB")
        type = JetType::Memo;
    else if (upper.startsWith(u"TEXT") || upper.contains(u"CHAR") || upper.isEmpty())
        type = JetType::Text;
    else if (upper == u"LONG" || upper == u"INTEGER" || upper == u"INT" || upper == u"BIGINT")
        type = JetType::Long;
    else if (upper == u"SHORT" || upper == u"SMALLINT")
        type = JetType::Integer;
    else if (upper == u"BYTE" || upper == u"TINYINT")
        type = JetType::Byte;
    else if (upper == u"CURRENCY" || upper == u"MONEY")
        type = JetType::Currency;
    else if (upper == u"SINGLE" || upper == u"REAL" || upper == u"FLOAT4")
        type = JetType::Single;
    else if (upper == u"DOUBLE" || upper == u"FLOAT" || upper == u"NUMERIC")
        type = JetType::Double;
    else if (upper == u"DATETIME" || upper == u"DATE")
        type = JetType::Date;
    else if (upper == u"YESNO" || upper == u"BIT" || upper == u"BOOLEAN")
        type = JetType::Boolean;
    FieldDef f = makeField(name, type, size);
    f.required = notNull;
    return f;
}

ReadKind readKindFor(const FieldDef &field)
{
    switch (field.type) {
    case JetType::Text:
    case JetType::Memo: return ReadKind::Text;
    case JetType::Date: return ReadKind::Date;
    case JetType::Currency:
    case JetType::Single:
    case JetType::Double: return ReadKind::Real;
    default: return ReadKind::Integer;
    }
}

// Returns the column in its stored class: integers that fit an int as int, larger ones as
// qlonglong, floats as double, blobs as bytes, anything else as UTF-8 text.
QVariant readRaw(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, column);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
        return qlonglong(v);
    }
    case SQLITE_FLOAT: return sqlite3_column_double(stmt, column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, column)),
                          sqlite3_column_bytes(stmt, column));
    default:
        // The length comes from sqlite3_column_bytes, so a NUL inside the text does not end it.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    }
}

// Converts only when the stored class suits `kind`: integer storage in a Real column comes back as
// double, ISO text in a Date column as a date. A mismatch, such as text in a Real column, falls
// back to readRaw.
QVariant readColumn(sqlite3_stmt *stmt, int column, ReadKind kind)
{
    const int type = sqlite3_column_type(stmt, column);
    if (type == SQLITE_NULL)
        return {};
    switch (kind) {
    case ReadKind::Text:
        if (type == SQLITE_TEXT)
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                     sqlite3_column_bytes(stmt, column));
        return readRaw(stmt, column);
    case ReadKind::Real:
        if (type == SQLITE_FLOAT || type == SQLITE_INTEGER)
            return sqlite3_column_double(stmt, column);
        return readRaw(stmt, column);
    case ReadKind::Date:
        if (type == SQLITE_TEXT)
            return dateFromIso(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                                 sqlite3_column_bytes(stmt, column)));
        return readRaw(stmt, column);
    case ReadKind::Integer:
    case ReadKind::Raw:
        return readRaw(stmt, column);
    }
    return {};
}

} // namespace dbimpl
