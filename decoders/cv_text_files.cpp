#include "decoders/cv_text_files.h"

#include "app/text_files.h"
#include "platform/cp1252.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/numeric.h"

using namespace Qt::StringLiterals;

namespace cvtext {

namespace {

QString fieldText(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? QString() : value.toString();
}

// Why the import would not give `value` back as it is, empty when it would. Other programs read these
// files as they are, so nothing is quoted: a ";" cuts a field (except in the last of five, which takes
// the rest of the line), a line break ends the line, and the file holds Windows-1252 bytes only.
QString unreadable(const QString &value, bool semicolonSplits)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u';' && semicolonSplits)
            return u"ein Semikolon, an dem das Einlesen den Wert teilen würde."_s;
        if (c == u'\r' || c == u'\n')
            return u"einen Zeilenumbruch, der beim Einlesen die Zeile teilen würde."_s;
        if (c.isNull())
            return u"ein Nullzeichen, das keine Textdatei enthalten kann."_s;
        const bool pair = c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate();
        const QString character = value.mid(i, pair ? 2 : 1);
        if (!cp1252::canEncode(character)) {
            // The code point too: a character the font cannot draw would leave the quotes empty.
            const char32_t code = pair ? QChar::surrogateToUcs4(c, value[i + 1]) : c.unicode();
            return u"das Zeichen „%1“ (U+%2), das in der Textdatei nicht gespeichert werden kann."_s.arg(
                character, QString::number(code, 16).toUpper().rightJustified(4, u'0'));
        }
        if (pair)
            ++i;
    }
    return {};
}

} // namespace

QString defaultFileName(const QString &maker, const QString &type)
{
    return maker + u'_' + type;
}

QString fileText(const Recordset &rows, Kind kind)
{
    // Checked before any row is read, so a table too long is refused at once, whatever its values hold.
    if (rows.recordCount() > kImportRowLimit)
        throw AppError(ErrorNumber::FileAccess,
                       u"Die CV-Tabelle wird nicht exportiert: Sie hat %1 Zeilen (zum Löschen markierte mitgezählt), "
                       u"eine CV-Textdatei wird aber nur mit höchstens %2 Zeilen eingelesen."_s.arg(rows.recordCount())
                           .arg(kImportRowLimit));
    QStringList fields{u"CV"_s, u"Beschreibung"_s, u"Wertebereich"_s, u"Werkseinstellung"_s};
    if (kind == Kind::Table)
        fields << u"aktuell"_s;
    QVector<int> ordinals;
    for (const QString &field : std::as_const(fields))
        ordinals << rows.fieldIndex(field);
    // The import cuts a line at every ";" and gives the fifth field (`aktuell`) the rest of the line, its
    // ";" included; the master import drops that field, so there a ";" in the fourth one loses the rest.
    constexpr qsizetype restOfLine = 4;
    QString text;
    for (int row = 0; row < rows.recordCount(); ++row) {
        QStringList line;
        for (const int ordinal : std::as_const(ordinals))
            line << (ordinal < 0 ? QString() : fieldText(rows.valueAt(row, ordinal)));
        for (qsizetype f = 0; f < line.size(); ++f) {
            const QString why = unreadable(line[f], f < restOfLine);
            if (why.isEmpty())
                continue;
            const QString cv = line[0].isEmpty() ? u"einer CV ohne Nummer"_s : u"von CV "_s + line[0];
            throw AppError(ErrorNumber::FileAccess, u"Die CV-Tabelle wird nicht exportiert: Das Feld "_s + fields[f]
                                                        + u' ' + cv + u" enthält "_s + why);
        }
        text += line.join(u';') + u"\r\n"_s;
    }
    return text;
}

QVector<Row> importRows(const QVector<QStringList> &table)
{
    QVector<Row> rows;
    if (table.isEmpty() || table[0].isEmpty())
        return rows;
    const int count = int(numericValue(table[0][0]));
    for (int i = 1; i <= count && i < table.size(); ++i) {
        const QStringList &line = table[i];
        const auto field = [&line](int n) { return n < line.size() ? line[n] : QString(); };
        rows.append({numericValue(field(1)), field(2), field(3), field(4), field(5)});
    }
    return rows;
}

void addRows(Database &db, Recordset &rows, const QVector<Row> &imported, Kind kind, const FixedFields &fixed)
{
    writeInOneTransaction(db, rows, [&] {
        for (const Row &row : imported) {
            rows.addNew();
            for (const auto &[field, value] : fixed)
                rows.setValue(field, value);
            rows.setValue(u"CV"_s, row.cv);
            rows.setValue(u"Beschreibung"_s, row.beschreibung);
            rows.setValue(u"Wertebereich"_s, row.wertebereich);
            rows.setValue(u"Werkseinstellung"_s, row.werkseinstellung);
            if (kind == Kind::Table)
                rows.setValue(u"aktuell"_s, row.aktuell);
            rows.update();
        }
    });
}

} // namespace cvtext
