#pragma once

#include "platform/printer.h"

#include <QImage>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cmath>
#include <tuple>
#include <vector>

// Reading a recorded printout laid out in millimetres: at the recording printer's 1440 dots per inch a
// dot is a twip, and a place counts as reached within 0.02 mm.
inline double mm(double dots) { return dots / 1440.0 * 25.4; }

inline bool near(double a, double b) { return std::abs(a - b) < 0.02; }

// Whether a drawing begins (ends) at the place in millimetres.
inline bool startsAt(const PrintOp &op, double x, double y) { return near(mm(op.at.x()), x) && near(mm(op.at.y()), y); }
inline bool endsAt(const PrintOp &op, double x, double y) { return near(mm(op.to.x()), x) && near(mm(op.to.y()), y); }

// The texts, lines, boxes and pictures of a recorded printout (of one page, or of all when page is 0).
struct Sheet
{
    std::vector<PrintOp> texts;
    std::vector<PrintOp> lines;
    std::vector<PrintOp> boxes;
    std::vector<PrintOp> pictures;

    explicit Sheet(const std::vector<PrintOp> &log, int page = 0)
    {
        for (const PrintOp &op : log) {
            if (page != 0 && op.page != page)
                continue;
            if (op.kind == PrintOp::Text)
                texts.push_back(op);
            else if (op.kind == PrintOp::Line)
                lines.push_back(op);
            else if (op.kind == PrintOp::Box)
                boxes.push_back(op);
            else if (op.kind == PrintOp::Picture)
                pictures.push_back(op);
        }
    }
    const PrintOp *at(double x, double y) const
    {
        for (const PrintOp &op : texts)
            if (near(mm(op.at.x()), x) && near(mm(op.at.y()), y))
                return &op;
        return nullptr;
    }
    QString textAt(double x, double y) const
    {
        const PrintOp *op = at(x, y);
        return op ? op->text : QStringLiteral("<none>");
    }
    // The texts in the order they were drawn.
    QStringList textList() const
    {
        QStringList list;
        for (const PrintOp &op : texts)
            list << op.text;
        return list;
    }
    const PrintOp *find(const QString &text) const
    {
        for (const PrintOp &op : texts)
            if (op.text == text)
                return &op;
        return nullptr;
    }
};

// A labelled row of a detail sheet: its height in millimetres, the label, the first and second value
// (an empty value is not looked for).
using SheetRow = std::tuple<double, QString, QString, QString>;

// The first way the sheet's rows differ from the expected ones, empty when none does: the label at
// 15 mm, bold only where `boldLabels` names it, the first value at 70 mm in a regular font, the second
// value at 110 mm.
inline QString rowsDiffer(const Sheet &s, const QList<SheetRow> &rows, const QStringList &boldLabels)
{
    for (const auto &[y, label, first, second] : rows) {
        const QString at = QStringLiteral("row at %1 mm: ").arg(y);
        if (s.textAt(15, y) != label)
            return at + QStringLiteral("label %1, not %2").arg(s.textAt(15, y), label);
        if (s.at(15, y)->font.bold != boldLabels.contains(label))
            return at + QStringLiteral("label bold %1").arg(s.at(15, y)->font.bold);
        if (!first.isEmpty() && s.textAt(70, y) != first)
            return at + QStringLiteral("first value %1, not %2").arg(s.textAt(70, y), first);
        if (!first.isEmpty() && s.at(70, y)->font.bold)
            return at + QStringLiteral("first value bold");
        if (!second.isEmpty() && s.textAt(110, y) != second)
            return at + QStringLiteral("second value %1, not %2").arg(s.textAt(110, y), second);
    }
    return {};
}

// The rules of a ruled sheet in whole millimetres: the heights of the horizontal ones, whether every
// horizontal one runs from `left` to `right`, and the vertical ones as (x, top, bottom).
struct SheetRules
{
    QList<double> horizontal;
    bool spanned = true;
    QList<std::tuple<double, double, double>> vertical;
};

inline SheetRules rulesOf(const Sheet &s, double left, double right)
{
    SheetRules rules;
    for (const PrintOp &line : s.lines) {
        if (line.at.y() == line.to.y()) {
            rules.spanned = rules.spanned && near(mm(line.at.x()), left) && near(mm(line.to.x()), right);
            rules.horizontal << std::round(mm(line.at.y()));
        } else {
            rules.vertical << std::tuple{std::round(mm(line.at.x())), std::round(mm(line.at.y())),
                                         std::round(mm(line.to.y()))};
        }
    }
    return rules;
}

// A plain picture as the screen makes it (96 dots per inch), for the sheets that print pictograms.
inline QImage screenPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::gray);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

// The text pdftotext reads from a PDF (laid out as printed when `layout`); a reader that does not
// finish gives a text that holds nothing expected.
inline QString pdfText(const QString &pdf, bool layout = true)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 layout ? QStringList{QStringLiteral("-layout"), pdf, QStringLiteral("-")} : QStringList{pdf, QStringLiteral("-")});
    if (!reader.waitForFinished(30000))
        return QStringLiteral("<pdftotext did not finish>");
    return QString::fromUtf8(reader.readAllStandardOutput());
}
