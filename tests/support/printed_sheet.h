#pragma once

#include "platform/printer.h"

#include <QString>
#include <cmath>
#include <vector>

// Reading a recorded printout laid out in millimetres: at the recording printer's 1440 dots per inch a
// dot is a twip, and a place counts as reached within 0.02 mm.
inline double mm(double dots) { return dots / 1440.0 * 25.4; }

inline bool near(double a, double b) { return std::abs(a - b) < 0.02; }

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
    const PrintOp *find(const QString &text) const
    {
        for (const PrintOp &op : texts)
            if (op.text == text)
                return &op;
        return nullptr;
    }
};
