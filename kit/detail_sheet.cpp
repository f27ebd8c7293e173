/*
 * Shared helpers for one-page detail printouts: splitting a remark into a fixed number of lines,
 * sizing and fetching pictures, and DetailSheet. DetailSheet draws texts, values, rows, pictures
 * and rules on a Printer set to millimetres. Each text call positions the printer, prints and
 * turns bold off again, so later calls start from a plain font. valueInFont restores the font name
 * remembered at construction, and finish ends the document, so it comes last.
 */
#include "kit/detail_sheet.h"

#include "kit/rotated_text.h"
#include "platform/error_guard.h"
#include "platform/printer.h"
#include "platform/files.h"
#include "platform/value_text.h"

#include <QLabel>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QStringList subSeparateLines(int count, const QString &text)
{
    // Static, so the expression is built once; CR LF is tried first, so that pair does not split
    // into two lines.
    static const QRegularExpression lineBreak(u"\r\n|\n|\r"_s);
    // An empty text splits to nothing and is then padded: count 3 with "a\nb" gives a, b and an
    // empty line.
    QStringList lines = text.isEmpty() ? QStringList() : text.split(lineBreak);
    if (lines.size() > count)
        lines.resize(count);
    while (lines.size() < count)
        lines.append(QString());
    return lines;
}

QSizeF pictureSizeMm(const QImage &picture)
{
    constexpr double kMmPerInch = 25.4;
    constexpr double kMetresPerInch = 0.0254;
    // 3780 dots per metre × 0.0254 is about 96 dpi, so a 96-pixel-wide image measures 96 × 25.4 /
    // 96 = 25.4 mm.
    const double dpiX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() * kMetresPerInch : 96.0;
    const double dpiY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() * kMetresPerInch : 96.0;
    return {picture.width() * kMmPerInch / dpiX, picture.height() * kMmPerInch / dpiY};
}

QImage shownPictogram(const QLabel *label)
{
    QImage image = label->pixmap().toImage();
    if (!image.isNull()) {
        // Setting the resolution explicitly makes pictureSizeMm use about 96 dpi instead of
        // whatever the converted pixmap carries.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
    }
    return image;
}

QImage shownPicture(const QLabel *label, const QString &folder, const QString &name)
{
    // The label's pixmap only tells whether a picture is shown; the image itself is read from the
    // file.
    if (label->pixmap().isNull() || name.isEmpty())
        return {};
    // A file that is not found gives a null image, which picture() then skips.
    const auto file = findFileNoCase(folder, name);
    return file ? QImage(*file) : QImage();
}

DetailSheet::DetailSheet(Printer &printer) : m_printer(printer)
{
    m_printer.setScaleMode(ScaleMode::Millimeters);
    // Read after the scale is set; this is the name valueInFont restores.
    m_fontName = m_printer.fontName();
}

void DetailSheet::heading(double x, double y, const QString &title, const QVariant &value)
{
    text(x, y, title + valueText(value), true);
}

void DetailSheet::text(double x, double y, const QString &text, bool bold)
{
    // Bold is set even for an empty text and then reset, so every call leaves bold off.
    m_printer.setFontBold(bold);
    if (!text.isEmpty()) {
        m_printer.setCurrentX(x);
        m_printer.setCurrentY(y);
        m_printer.print(text, false);
    }
    m_printer.setFontBold(false);
}

void DetailSheet::value(double x, double y, const QVariant &value, const QString &format)
{
    text(x, y, valueText(value, format));
}

void DetailSheet::valueInFont(double x, double y, const QVariant &value, const QString &fontName)
{
    m_printer.setFontName(fontName);
    text(x, y, valueText(value), true);
    m_printer.setFontName(m_fontName);
}

void DetailSheet::row(double y, const SheetRow &row, const SheetFields &field)
{
    // The label prints bold as the row asks, and each value column is skipped when its field name
    // is empty.
    text(kSheetLabel, y, row.label, row.bold);
    if (!row.first.isEmpty())
        value(kSheetValue1, y, field(row.first));
    if (row.second.isEmpty())
        return;
    // A font name wins over a format: the font branch prints the value in its default text form.
    if (row.secondFont.isEmpty())
        value(kSheetValue2, y, field(row.second), row.secondFormat);
    else
        valueInFont(kSheetValue2, y, field(row.second), row.secondFont);
}

void DetailSheet::picture(double x, double y, const QImage &picture)
{
    if (picture.isNull())
        return;
    runIgnoringErrors("a picture that cannot be drawn leaves its place empty; the rest of the sheet still counts", [&] {
        // The size comes from the image's own resolution, so a 300 dpi scan prints smaller per
        // pixel than a 96 dpi one.
        const QSizeF size = pictureSizeMm(picture);
        m_printer.paintPicture(picture, x, y, size.width(), size.height());
    });
}

void DetailSheet::box(double x1, double y1, double x2, double y2) { m_printer.box(x1, y1, x2, y2, 0); }

void DetailSheet::line(double x1, double y1, double x2, double y2) { m_printer.line(x1, y1, x2, y2, 0); }

void DetailSheet::lines(double x, double y, double step, const QStringList &lines, std::optional<double> points)
{
    // The new size stays on the printer after the call; without points the printer keeps its
    // current size.
    if (points)
        m_printer.setFontSize(*points);
    for (qsizetype n = 0; n < lines.size(); ++n)
        text(x, y + step * double(n), lines[n]);
}

void DetailSheet::creditLine(double x, double y)
{
    // The coordinates are truncated to whole numbers; the text runs at 90 degrees in 6 points.
    subDruckeTextGedreht(m_printer, qint32(x), qint32(y), kPrintedWith, 90, 6);
}

void DetailSheet::finish() { m_printer.endDoc(); }
