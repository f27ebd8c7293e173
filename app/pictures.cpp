/*
 * Draws the program's built-in pictures with QPainter. Small helpers each draw one object (rails,
 * wheels, locomotive, wagon, decoder, spanner, gear, signal, ruled lines) inside a given
 * rectangle, scaling every measure from that rectangle. The four public functions combine them on
 * a fresh pixmap that is transparent, or black for the banner. Each pixmap is made at least 1×1 so
 * that a zero or negative size still yields a usable pixmap, while drawing uses the requested
 * size. The two helpers that rotate undo their transform before returning, so several helpers can
 * share one painter in turn.
 */
#include "app/pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kBody(40, 60, 110);
const QColor kAccent(220, 170, 40);
const QColor kRail(70, 70, 70);

void drawRails(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kRail, 2));
    // The track runs 3 px above the bottom edge, with ties every 10 px starting 4 px in: a width
    // of 100 gives ties at 4, 14, … 94.
    const qreal y = r.bottom() - 3;
    p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    for (qreal x = r.left() + 4; x < r.right(); x += 10)
        p.drawLine(QPointF(x, y - 2), QPointF(x, y + 2));
}

void drawWheels(QPainter &p, const QRectF &body, int count)
{
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    // The diameter is capped both by height and by what fits side by side. For example, a 90×40
    // body with 4 wheels gives min(14, 90/6.4 ≈ 14.06) = 14.
    const qreal d = std::min(body.height() * 0.35, body.width() / (count * 1.6));
    for (int i = 0; i < count; ++i) {
        // Each wheel is centred in one of count equal slots and hangs below the body, its top
        // touching the body's bottom edge.
        const qreal x = body.left() + body.width() * (i + 0.5) / count;
        p.drawEllipse(QPointF(x, body.bottom() + d / 2), d / 2, d / 2);
    }
}

// A locomotive seen from the side: a long body, a cab and a chimney.
void drawLocomotive(QPainter &p, const QRectF &r)
{
    // The body takes the middle 90% of the width and the band from 35% to 75% of the height.
    const QRectF body(r.left() + r.width() * 0.05, r.top() + r.height() * 0.35, r.width() * 0.9, r.height() * 0.4);
    p.setPen(Qt::NoPen);
    p.setBrush(kBody);
    p.drawRect(body);
    // The cab covers the rear quarter of the body and rises from 12% of the height down to the
    // body top.
    p.drawRect(QRectF(body.right() - body.width() * 0.25, r.top() + r.height() * 0.12, body.width() * 0.25,
                      body.top() - r.top() - r.height() * 0.12));
    // The chimney, 6% of the body width, rises from 20% of the height near the front end.
    p.drawRect(QRectF(body.left() + body.width() * 0.12, r.top() + r.height() * 0.2, body.width() * 0.06,
                      body.top() - r.top() - r.height() * 0.2));
    p.setBrush(kAccent);
    p.drawRect(QRectF(body.left(), body.top() + body.height() * 0.45, body.width(), body.height() * 0.12));
    drawWheels(p, body, 4);
}

// A wagon: a box on two bogies.
void drawWagon(QPainter &p, const QRectF &r)
{
    const QRectF body(r.left() + r.width() * 0.05, r.top() + r.height() * 0.2, r.width() * 0.9, r.height() * 0.55);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(150, 40, 30));
    p.drawRect(body);
    p.setBrush(QColor(230, 230, 210));
    // There is one window per 40 px of body width, but never fewer than 2. For example, a 180 px
    // body gives 4 windows, each 180/6.4 ≈ 28 px wide, centred in 45 px slots.
    const int windows = std::max(2, static_cast<int>(body.width() / 40));
    for (int i = 0; i < windows; ++i) {
        const qreal w = body.width() / (windows * 1.6);
        const qreal x = body.left() + body.width() * (i + 0.5) / windows - w / 2;
        p.drawRect(QRectF(x, body.top() + body.height() * 0.2, w, body.height() * 0.35));
    }
    drawWheels(p, body, 4);
}

// A decoder: a small circuit board with pins.
void drawDecoder(QPainter &p, const QRectF &r)
{
    // The board is inset 15% at the sides and 20% at the top and bottom.
    const QRectF board = r.adjusted(r.width() * 0.15, r.height() * 0.2, -r.width() * 0.15, -r.height() * 0.2);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(30, 120, 60));
    p.drawRect(board);
    p.setBrush(Qt::black);
    // The chip covers the middle 40% of the board's width and the middle 50% of its height.
    p.drawRect(board.adjusted(board.width() * 0.3, board.height() * 0.25, -board.width() * 0.3, -board.height() * 0.25));
    p.setPen(QPen(kAccent, 2));
    // Six pins are spaced evenly along the bottom edge, each hanging 12% of the rectangle's height
    // below the board.
    for (int i = 0; i < 6; ++i) {
        const qreal x = board.left() + board.width() * (i + 0.5) / 6;
        p.drawLine(QPointF(x, board.bottom()), QPointF(x, board.bottom() + r.height() * 0.12));
    }
}

// Repairs: a spanner.
void drawSpanner(QPainter &p, const QRectF &r)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The spanner is drawn around the centre, tilted by 35 degrees, so its coordinates are
    // symmetric about 0.
    p.translate(r.center());
    p.rotate(-35);
    // Using 85% of the shorter side keeps the tilted spanner inside the rectangle.
    const qreal len = std::min(r.width(), r.height()) * 0.85;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(170, 170, 180));
    p.drawRoundedRect(QRectF(-len / 2, -len * 0.07, len, len * 0.14), 3, 3);
    p.drawEllipse(QPointF(len / 2, 0), len * 0.18, len * 0.18);
    p.setBrush(QColor(255, 128, 128));
    p.drawRect(QRectF(len / 2 - len * 0.02, -len * 0.06, len * 0.2, len * 0.12));
    // resetTransform returns the painter to identity, so helpers drawn after this one are not
    // rotated.
    p.resetTransform();
}

// Spare parts: a gear wheel.
void drawGear(QPainter &p, const QRectF &r)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    const qreal radius = std::min(r.width(), r.height()) * 0.35;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 120, 130));
    // Ten teeth are placed 36 degrees apart. Each reaches from 0.85 to 1.25 times the radius,
    // overlapping the disc. save and restore keep the rotations from adding up.
    for (int i = 0; i < 10; ++i) {
        p.save();
        p.translate(c);
        p.rotate(36.0 * i);
        p.drawRect(QRectF(-radius * 0.15, -radius * 1.25, radius * 0.3, radius * 0.4));
        p.restore();
    }
    p.drawEllipse(c, radius, radius);
    p.setBrush(QColor(255, 128, 128));
    p.drawEllipse(c, radius * 0.35, radius * 0.35);
}

// Accessories: a signal mast with two lights.
void drawSignal(QPainter &p, const QRectF &r)
{
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = r.width() * 0.4;
    // The head is 40% of the width and spans 8% to 50% of the height. The mast runs from the
    // head's bottom to the bottom edge.
    const QRectF head(r.center().x() - w / 2, r.top() + r.height() * 0.08, w, r.height() * 0.42);
    p.setPen(Qt::NoPen);
    p.setBrush(kRail);
    p.drawRect(QRectF(r.center().x() - r.width() * 0.05, head.bottom(), r.width() * 0.1, r.bottom() - head.bottom()));
    p.setBrush(Qt::black);
    p.drawRoundedRect(head, 4, 4);
    p.setBrush(Qt::red);
    // The two lights sit at 28% and 72% of the head's height.
    p.drawEllipse(QPointF(head.center().x(), head.top() + head.height() * 0.28), w * 0.28, w * 0.28);
    p.setBrush(Qt::green);
    p.drawEllipse(QPointF(head.center().x(), head.top() + head.height() * 0.72), w * 0.28, w * 0.28);
}

void drawList(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(230, 230, 230), 1));
    // Lines are drawn every 6 px, 3 px in from each edge.
    for (qreal y = r.top() + 3; y < r.bottom() - 3; y += 6)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

} // namespace

QPixmap pictogramPicture(int index, const QSize &size)
{
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The drawing rectangle uses the requested size, not the enlarged one, so a zero size gives an
    // empty picture.
    const QRectF r(0, 0, size.width(), size.height());
    // Indexes 0 to 6 have their own pictures. Any other index, negative ones included, gets the
    // signal.
    switch (index) {
    case 0: // overview of locomotives: a train of engines on a track
        drawLocomotive(p, QRectF(r.left(), r.top(), r.width() * 0.45, r.height()));
        drawLocomotive(p, QRectF(r.left() + r.width() * 0.5, r.top(), r.width() * 0.45, r.height()));
        drawRails(p, r);
        break;
    case 1: // one locomotive from the front: a card with its outline
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(245, 245, 235));
        p.drawRect(r.adjusted(2, 2, -3, -3));
        // The locomotive fills the upper part of the card and ruled lines fill the lower part.
        drawLocomotive(p, r.adjusted(6, r.height() * 0.1, -6, -r.height() * 0.45));
        drawList(p, QRectF(r.left() + 6, r.top() + r.height() * 0.62, r.width() - 12, r.height() * 0.3));
        break;
    case 2: drawDecoder(p, r); break;
    case 3: drawSpanner(p, r); break;
    case 4: drawGear(p, r); break;
    case 5: drawWagon(p, r); drawRails(p, r); break;
    case 6:
        // Three wagons, each a third of the width, stand side by side on one track.
        drawWagon(p, QRectF(r.left(), r.top(), r.width() / 3.0, r.height()));
        drawWagon(p, QRectF(r.left() + r.width() / 3.0, r.top(), r.width() / 3.0, r.height()));
        drawWagon(p, QRectF(r.left() + 2 * r.width() / 3.0, r.top(), r.width() / 3.0, r.height()));
        drawRails(p, r);
        break;
    default: drawSignal(p, r); break;
    }
    return pixmap;
}

QPixmap creditPicture(const QSize &size)
{
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    drawSignal(p, QRectF(0, 0, size.width(), size.height()));
    return pixmap;
}

QPixmap directionArrow(bool forward, const QSize &size)
{
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    QPainterPath arrow;
    if (forward) {
        // The shaft runs from 35% to 65% of the height. The head starts at 60% of the width and
        // ends in a point at the right middle; the backward arrow mirrors this.
        arrow.moveTo(0, h * 0.35); arrow.lineTo(w * 0.6, h * 0.35); arrow.lineTo(w * 0.6, 0);
        arrow.lineTo(w, h / 2); arrow.lineTo(w * 0.6, h); arrow.lineTo(w * 0.6, h * 0.65); arrow.lineTo(0, h * 0.65);
    } else {
        arrow.moveTo(w, h * 0.35); arrow.lineTo(w * 0.4, h * 0.35); arrow.lineTo(w * 0.4, 0);
        arrow.lineTo(0, h / 2); arrow.lineTo(w * 0.4, h); arrow.lineTo(w * 0.4, h * 0.65); arrow.lineTo(w, h * 0.65);
    }
    arrow.closeSubpath();
    // The path is only filled and has no outline.
    p.fillPath(arrow, Qt::black);
    return pixmap;
}

QPixmap bannerPicture(const QSize &size)
{
    QPixmap pixmap(size.expandedTo(QSize(1, 1)));
    // Unlike the other pictures, the banner starts black, not transparent.
    pixmap.fill(Qt::black);
    QPainter p(&pixmap);
    const QRectF r(0, 0, size.width(), size.height());
    // A locomotive 30% wide and two wagons 25% wide stand side by side starting 8 px in, so the
    // train ends at 8 px plus 80% of the width.
    drawLocomotive(p, QRectF(r.left() + 8, r.top() + 4, r.width() * 0.3, r.height() - 8));
    drawWagon(p, QRectF(r.left() + 8 + r.width() * 0.3, r.top() + 4, r.width() * 0.25, r.height() - 8));
    drawWagon(p, QRectF(r.left() + 8 + r.width() * 0.55, r.top() + 4, r.width() * 0.25, r.height() - 8));
    drawRails(p, r.adjusted(4, 0, -4, 0));
    return pixmap;
}
