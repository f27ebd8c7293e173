#include "platform/grid_columns.h"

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

// A number from a stored value: numbers as they are, texts under the German locale or plainly written.
std::optional<double> numberOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        break;
    }
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    double d = QLocale().toDouble(text, &ok);
    if (ok)
        return d;
    d = QLocale::c().toDouble(text, &ok);
    if (ok)
        return d;
    return std::nullopt;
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
    int decimals = 0;
    bool grouping = false;
    if (f.compare(u"Standard"_s, Qt::CaseInsensitive) == 0) {
        decimals = 2;
        grouping = true;
    } else if (f.compare(u"Fixed"_s, Qt::CaseInsensitive) == 0) {
        decimals = 2;
    } else {
        // A pattern of "#", "0", "," and ".": decimals after the point, grouping when a comma stands
        // before it.
        const int point = f.indexOf(u'.');
        const QString whole = point < 0 ? f : f.left(point);
        grouping = whole.contains(u',');
        if (point >= 0) {
            for (int i = point + 1; i < f.size() && (f[i] == u'0' || f[i] == u'#'); ++i)
                ++decimals;
        }
    }
    const QLocale locale = grouping ? QLocale() : plainLocale();
    QLocale l = locale;
    if (grouping)
        l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(*n, 'f', decimals);
}
