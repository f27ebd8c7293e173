#include "decoders/cv_text_files.h"

#include "platform/database.h"
#include "platform/numeric.h"

using namespace Qt::StringLiterals;

namespace cvtext {

namespace {

QString fieldText(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? QString() : value.toString();
}

} // namespace

QString defaultFileName(const QString &maker, const QString &type)
{
    return maker + u'_' + type;
}

QString fileText(const Recordset &rows, Kind kind)
{
    QStringList fields{u"CV"_s, u"Beschreibung"_s, u"Wertebereich"_s, u"Werkseinstellung"_s};
    if (kind == Kind::Table)
        fields << u"aktuell"_s;
    QVector<int> ordinals;
    for (const QString &field : std::as_const(fields))
        ordinals << rows.fieldIndex(field);
    QString text;
    for (int row = 0; row < rows.recordCount(); ++row) {
        QStringList line;
        for (const int ordinal : std::as_const(ordinals))
            line << (ordinal < 0 ? QString() : fieldText(rows.valueAt(row, ordinal)));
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
