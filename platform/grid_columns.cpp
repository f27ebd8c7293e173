/*
 * Converts column widths between twips and pixels, builds a column set from the rows of a layout
 * table and writes the widths back into them, finds runs of equal neighbouring texts for merged
 * cells, and turns stored values into cell text. Each layout row's X passes through layoutSlot,
 * which reads it with numberOf, before applyColumnLayout places the row; writeBackColumnWidths
 * later matches the same rows by field name. The two text functions only forward to valueText.
 */
#include "platform/grid_columns.h"

#include "platform/binding.h"
#include "platform/database.h"
#include "platform/value_text.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

using namespace Qt::StringLiterals;

int gridTwipsToPixels(double twips)
{
    // std::lround rounds halves away from zero, so a width that falls exactly between two pixel
    // counts takes the one farther from zero.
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
    // Only a null caption falls back to the field name; an empty but non-null caption stays empty
    // and gives a blank heading.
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
    // Bool is tested before the generic conversion because QVariant would turn true into 1, not
    // -1.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1.0 : 0.0;
    // Texts go through parseLocaleNumber rather than QVariant's conversion, which reads only the C
    // locale's notation.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        return parseLocaleNumber(value.toString());
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}


} // namespace

std::optional<int> layoutSlot(const QVariant &x)
{
    // Null and blank X give slot 0, which applyColumnLayout skips; a text that is no number gives
    // nullopt instead. Example: X = 2.5 gives column 2 and X = 3.5 gives column 4.
    if (x.isNull() || (x.typeId() == QMetaType::QString && x.toString().trimmed().isEmpty()))
        return 0;
    const auto n = numberOf(x);
    // The 1e9 bound keeps the number well inside int range before the cast, so a huge or infinite
    // X gives no column.
    if (!n || !std::isfinite(*n) || std::fabs(*n) > 1e9)
        return std::nullopt;
    return int(std::nearbyint(*n)); // the default rounding mode rounds ties to even
}

void applyColumnLayout(QVector<GridColumn> &columns, const QVector<ColumnLayoutRow> &rows,
                       const QList<QPair<QString, GridFieldFormat>> &fieldFormats)
{
    // Resetting every column first leaves any column that no row names hidden. Column 0 never
    // takes a row, so it always ends hidden and fixed.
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
        c.caption = textOf(row.title);
        // Only a numeric width replaces the old one and clears userResized, so a later write-back
        // returns that stored width unchanged.
        if (const auto w = numberOf(row.width)) {
            c.widthTwips = *w;
            c.userResized = false;
        }
        c.resizable = true;
        c.visible = true;
        // Every matching entry applies in list order, and a later entry overrides only the
        // settings it has.
        for (const auto &[field, format] : fieldFormats) {
            if (c.field == field) {
                if (format.numberFormat)
                    c.numberFormat = *format.numberFormat;
                if (format.alignment)
                    c.alignment = *format.alignment;
                if (format.headingAlignment)
                    c.headingAlignment = *format.headingAlignment;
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
                // A row named by several visible columns is listed once, though each of those
                // columns overwrites its width.
                if (!written.contains(i))
                    written.append(i);
            }
        }
    }
    // Indexes are appended in column order, not row order, so they are sorted before returning.
    std::sort(written.begin(), written.end());
    return written;
}

QVector<GridMergeRun> gridMergeRuns(int rowCount, const std::function<QString(int row)> &text)
{
    QVector<GridMergeRun> runs;
    int first = 0;
    QString current = rowCount > 0 ? text(0) : QString();
    // The loop goes one step past the last row, where the comparison is skipped, so the final run
    // is closed. Example: texts A, A, B, B, B, C give {0,2} and {2,3}; the lone C is no run. A
    // rowCount of 0 gives no runs.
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

QString gridValueText(const QVariant &value) { return valueText(value); }

QString gridFormatValue(const QVariant &value, const QString &format) { return valueText(value, format); }
