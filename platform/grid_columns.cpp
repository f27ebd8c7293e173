#include "platform/grid_columns.h"

#include "platform/binding.h"
#include "platform/database.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

using namespace Qt::StringLiterals;

int gridTwipsToPixels(double twips)
{
    return int(std::lround(twips / kGridTwipsPerPixel));
}

double gridPixelsToTwips(int pixels)
{
    return pixels * kGridTwipsPerPixel;
}

GridColumn makeGridColumn(const QString &field, const QString &caption, double widthTwips)
{
    GridColumn c;
    c.field = field;
    c.caption = caption.isNull() ? field : caption;
    c.widthTwips = widthTwips;
    return c;
}

namespace {

// A number from a stored value: numbers as they are, Yes/No as -1/0, texts German-style or plainly
// written, read the way the database layer reads them.
std::optional<double> numberOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1.0 : 0.0;
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        return parseLocaleNumber(value.toString());
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QLocale plainLocale()
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

} // namespace

std::optional<int> layoutSlot(const QVariant &x)
{
    if (x.isNull() || (x.typeId() == QMetaType::QString && x.toString().trimmed().isEmpty()))
        return 0;
    const auto n = numberOf(x);
    if (!n || !std::isfinite(*n) || std::fabs(*n) > 1e9)
        return std::nullopt;
    return int(std::nearbyint(*n)); // the default rounding mode rounds ties to even
}

void applyColumnLayout(QVector<GridColumn> &columns, const QVector<ColumnLayoutRow> &rows,
                       const QList<QPair<QString, GridFieldFormat>> &fieldFormats)
{
    for (GridColumn &c : columns) {
        c.visible = false;
        c.resizable = false;
    }
    for (const ColumnLayoutRow &row : rows) {
        const auto slot = layoutSlot(row.x);
        if (!slot || *slot < 1 || *slot >= columns.size())
            continue;
        GridColumn &c = columns[*slot];
        c.field = row.name;
        c.caption = row.title.isNull() ? QString() : row.title.toString();
        if (const auto w = numberOf(row.width)) {
            c.widthTwips = *w;
            c.userResized = false;
        }
        c.resizable = true;
        c.visible = true;
        for (const auto &[field, format] : fieldFormats) {
            if (c.field == field) {
                c.numberFormat = format.numberFormat;
                c.alignment = format.alignment;
            }
        }
    }
}

QList<int> writeBackColumnWidths(QVector<ColumnLayoutRow> &rows, const QVector<GridColumn> &columns)
{
    QList<int> written;
    for (const GridColumn &c : columns) {
        if (!c.visible)
            continue;
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].name == c.field) {
                // Stored single precision, as the layout table keeps it.
                rows[i].width = double(float(c.widthTwips));
                if (!written.contains(i))
                    written.append(i);
            }
        }
    }
    std::sort(written.begin(), written.end());
    return written;
}

QVector<GridMergeRun> gridMergeRuns(int rowCount, const std::function<QString(int row)> &text)
{
    QVector<GridMergeRun> runs;
    int first = 0;
    QString current = rowCount > 0 ? text(0) : QString();
    for (int row = 1; row <= rowCount; ++row) {
        const QString next = row < rowCount ? text(row) : QString();
        if (row < rowCount && next == current)
            continue;
        if (row - first > 1)
            runs.append({first, row - first});
        first = row;
        current = next;
    }
    return runs;
}

QString gridValueText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? u"Wahr"_s : u"Falsch"_s;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return plainLocale().toString(d, 'g', 15);
    }
    case QMetaType::QDate:
        return value.toDate().toString(u"dd.MM.yyyy"_s);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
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

QString gridFormatValue(const QVariant &value, const QString &format)
{
    if (format.isEmpty() || value.isNull())
        return gridValueText(value);
    const QString f = format.trimmed();
    if (f.compare(u"dd.mm.yyyy"_s, Qt::CaseInsensitive) == 0 || f.compare(u"Short Date"_s, Qt::CaseInsensitive) == 0) {
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            return value.toDate().toString(u"dd.MM.yyyy"_s);
        return gridValueText(value);
    }
    const auto n = numberOf(value);
    if (!n)
        return gridValueText(value);
    // The named formats are number patterns, shown as a bound text box shows a pattern.
    QString pattern = f;
    if (f.compare(u"Standard"_s, Qt::CaseInsensitive) == 0)
        pattern = u"#,##0.00"_s;
    else if (f.compare(u"Fixed"_s, Qt::CaseInsensitive) == 0)
        pattern = u"0.00"_s;
    return DataBinding::formatValue(*n, pattern);
}
