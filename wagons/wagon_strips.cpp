/*
 * Draws the wagon pictograms for the two strips in code: each draw function gets a painter, a cell
 * rectangle and a code and paints that code's picture scaled to the cell. Code 0 is a grey
 * question mark; codes beyond the range leave the cell empty. Each accessor builds its strip once
 * as a function-local static and returns it.
 */
#include "wagons/wagon_strips.h"

#include "kit/pictogram_stepper.h"

#include <QPainter>
#include <QRectF>

using namespace Qt::StringLiterals;

namespace {

void questionMark(QPainter &p, const QRectF &cell)
{
    QFont font(u"Arial"_s);
    // The glyph is 80% of the cell height: a 40 px cell gives a 32 px font.
    font.setPixelSize(int(cell.height() * 0.8));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(128, 128, 128));
    p.drawText(cell, Qt::AlignCenter, u"?"_s);
}

// A wagon end seen from the side: the body over its underframe with two wheels and a coupling.
void drawAufbau(QPainter &p, const QRectF &cell, int index)
{
    if (index == 0)
        return questionMark(p, cell);
    if (index > 6)
        return;
    const double x = cell.left(), y = cell.top(), w = cell.width(), h = cell.height();
    // Codes 1 to 6 form two runs of three: 1 and 4 light, 2 and 5 dark, 3 and 6 dark with a roof;
    // codes 4 to 6 also fill the underframe black.
    const int body = (index - 1) % 3; // light, dark, dark with a stepped roof
    const bool solidFrame = index >= 4;
    p.setPen(Qt::black);
    p.setBrush(body == 0 ? QColor(220, 220, 220) : QColor(60, 60, 60));
    p.drawRect(QRectF(x + w * 0.1, y + h * 0.2, w * 0.8, h * 0.45));
    if (body == 2)
        p.drawRect(QRectF(x + w * 0.3, y + h * 0.08, w * 0.4, h * 0.12));
    p.setBrush(solidFrame ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    p.drawRect(QRectF(x + w * 0.08, y + h * 0.65, w * 0.84, h * 0.1));
    p.setBrush(Qt::black);
    // Wheels are circles 0.2 h across, one starting at 0.2 w, the other ending at 0.8 w.
    p.drawEllipse(QRectF(x + w * 0.2, y + h * 0.75, h * 0.2, h * 0.2));
    p.drawEllipse(QRectF(x + w * 0.8 - h * 0.2, y + h * 0.75, h * 0.2, h * 0.2));
    p.drawLine(QPointF(x + w * 0.92, y + h * 0.7), QPointF(x + w, y + h * 0.7));
}

// Two buffers, wide apart or close together, with NEM under them; the closest joined by a red band.
void drawKupplung(QPainter &p, const QRectF &cell, int index)
{
    if (index == 0)
        return questionMark(p, cell);
    if (index > 4)
        return;
    const double x = cell.left(), y = cell.top(), w = cell.width(), h = cell.height();
    // Example with w = 100: codes 1 and 2 leave a gap of 40, buffers 16 wide at 14 and 70; codes 3
    // and 4 leave 12, buffers at 28 and 56.
    const double gap = index <= 2 ? w * 0.4 : w * 0.12;
    const double bw = w * 0.16, top = y + h * 0.2, bh = h * 0.3;
    const double left = x + (w - gap) / 2 - bw, right = x + (w + gap) / 2;
    p.setPen(Qt::black);
    p.setBrush(QColor(90, 90, 90));
    p.drawRect(QRectF(left, top, bw, bh));
    p.drawRect(QRectF(right, top, bw, bh));
    if (index == 4) {
        p.setBrush(Qt::red);
        p.setPen(Qt::NoPen);
        // The red band fills exactly the gap between the two buffers.
        p.drawRect(QRectF(left + bw, top + bh * 0.35, gap, bh * 0.3));
        p.setPen(Qt::black);
    }
    if (index >= 2) {
        QFont font(u"Arial"_s);
        font.setPixelSize(int(h * 0.3));
        p.setFont(font);
        p.drawText(QRectF(x, y + h * 0.6, w, h * 0.4), Qt::AlignCenter, u"NEM"_s);
    }
}

} // namespace

const PictureStrip &wagonAufbauStrip()
{
    // Built on the first call and shared afterwards.
    static const PictureStrip strip(2, 4, drawAufbau);
    return strip;
}

const PictureStrip &wagonKupplungStrip()
{
    static const PictureStrip strip(1, 5, drawKupplung);
    return strip;
}
