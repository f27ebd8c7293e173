#include "inventories/vorbild_datei.h"

#include "platform/cp1252.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/numeric.h"
#include "platform/value_text.h"

#include <QDate>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kInvalidArgument = 5;
const QString kInvalidArgumentText = u"Ungültiger Prozeduraufruf oder ungültiges Argument"_s;

std::optional<bool> yesNoWord(const QString &text)
{
    const QString word = text.trimmed().toLower();
    if (word == u"wahr"_s || word == u"true"_s || word == u"-1"_s)
        return true;
    if (word == u"falsch"_s || word == u"false"_s || word == u"0"_s)
        return false;
    return std::nullopt;
}

} // namespace

namespace Vorbilddatei {

QString line(const QString &field, const QVariant &value)
{
    return field.left(kNameWidth).leftJustified(kNameWidth, u'.') + u' ' + valueText(value);
}

QByteArray exportBytes(const Recordset &card)
{
    QString text;
    for (int f = 0; f < card.fieldCount(); ++f) {
        QVariant value = card.value(f);
        // Yes/No fields are stored as numbers; the file shows the locale's words for them.
        if (card.fieldDef(f).type == JetType::Boolean && !value.isNull())
            value = QVariant(value.toInt() != 0);
        text += line(card.fieldName(f), value) + u"\r\n"_s;
    }
    return cp1252::encode(text);
}

QString defaultFileName(const QVariant &typ)
{
    return textOf(typ) + u".kvd"_s;
}

Entry parseLine(const QString &text)
{
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0 || text.size() < kNameWidth + 1)
        throw AppError(kInvalidArgument, kInvalidArgumentText);
    return {text.left(dot), text.mid(kNameWidth + 1)};
}

QStringList lines(const QString &text)
{
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        out << text.mid(start, end - start);
        // CR LF is one line end; a CR or an LF alone is one too.
        start = end + (end + 1 < n && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
    }
    return out;
}

std::optional<QVariant> importValue(const FieldDef &def, const QString &value)
{
    const bool text = def.attributes == (FieldAttribute::Updatable | FieldAttribute::VariableSize);
    if (!text && def.attributes != (FieldAttribute::Updatable | FieldAttribute::FixedSize))
        return std::nullopt;
    // The export writes Null as nothing; nothing reads back as Null, not as 0 or an empty text.
    if (value.isEmpty())
        return QVariant();
    if (text)
        return QVariant(value);
    if (def.type == JetType::Boolean) {
        if (const auto word = yesNoWord(value))
            return QVariant(*word);
        return QVariant(numericValue(value) != 0);
    }
    if (def.type == JetType::Date) {
        const QDate date = QDate::fromString(value.trimmed(), u"dd.MM.yyyy"_s);
        if (date.isValid())
            return QVariant(date);
    }
    // The export writes the decimal comma; the number ends at the first character after it that is
    // not a digit, as it would at a full stop.
    QString number = value;
    const qsizetype comma = number.indexOf(u',');
    if (comma >= 0 && !number.left(comma).contains(u'.'))
        number[comma] = u'.';
    return QVariant(numericValue(number));
}

bool importCard(Database &db, const QByteArray &bytes)
{
    const QStringList fileLines = lines(cp1252::decodeFile(bytes));
    // Lines too short to name a field and hold its value, and nothing else, are no card: said as for an
    // empty file rather than as a damaged line.
    if (std::all_of(fileLines.cbegin(), fileLines.cend(), [](const QString &text) { return text.size() < kNameWidth + 1; }))
        return false;
    Transaction transaction(db);
    const auto card = db.openRecordset(u"Vorbilder"_s);
    card->addNew();
    for (const QString &text : fileLines) {
        const Entry entry = parseLine(text);
        const int field = card->fieldIndex(entry.field);
        if (field < 0)
            throw AppError(DbErrorNumber::ItemNotFound, u"Element in dieser Auflistung nicht gefunden."_s);
        if (const auto value = importValue(card->fieldDef(field), entry.value))
            card->setValue(field, *value);
    }
    card->update();
    transaction.commit();
    return true;
}

} // namespace Vorbilddatei
