/*
 * Draws three fixed pictures with QPainter, one function per picture. Each function starts from a
 * white canvas and fills antialiased shapes without outlines. Later shapes cover earlier ones, so
 * the order of the draw calls sets what lies on top. Coordinates are pixels inside the canvas size
 * given to canvas().
 */
#include "administration/statistics_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    // Format_RGB888 has no alpha channel, so the white fill is the background every shape sits on.
    image.fill(Qt::white);
    return image;
}

void wheel(QPainter &p, int x, int y, int radius)
{
    p.setBrush(QColor(40, 40, 40));
    // The hub is a third of the radius in integer division: a radius of 9 gives a hub of 3, and a
    // radius of 8 gives 2.
    p.drawEllipse(QPoint(x, y), radius, radius);
    p.setBrush(QColor(170, 170, 170));
    p.drawEllipse(QPoint(x, y), radius / 3, radius / 3);
}

} // namespace

QImage lokomotivenBild()
{
    QImage image = canvas(155, 53);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Without a pen the shapes get no outline, so each one covers exactly the rectangle or ellipse
    // given.
    p.setPen(Qt::NoPen);
    // Boiler, cab, chimney and buffer beam of a small steam locomotive.
    p.setBrush(QColor(30, 30, 30));
    p.drawRoundedRect(QRect(28, 16, 88, 20), 8, 8);
    p.drawRect(QRect(108, 4, 32, 32));
    p.drawRect(QRect(38, 6, 9, 12));
    p.drawRect(QRect(58, 10, 12, 8));
    p.setBrush(QColor(200, 30, 30));
    // The buffer beam spans y 34 to 38, so it covers the lower edge of the boiler, which runs from
    // 16 to 35.
    p.drawRect(QRect(16, 34, 132, 5));
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(QRect(114, 9, 10, 10));
    p.drawRect(QRect(128, 9, 8, 10));
    // The wheel centres sit at y 43 with radius 9, which reaches y 52, the last pixel row of the
    // 53-pixel canvas.
    wheel(p, 48, 43, 9);
    wheel(p, 70, 43, 9);
    wheel(p, 92, 43, 9);
    wheel(p, 126, 45, 6);
    return image;
}

QImage wagenBild()
{
    QImage image = canvas(148, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A covered goods wagon with its roof, sliding door and two axles.
    p.setBrush(QColor(140, 50, 30));
    p.drawRect(QRect(14, 12, 120, 34));
    p.setBrush(QColor(90, 90, 90));
    QPainterPath roof;
    roof.moveTo(10, 13);
    // The quadratic curve rises from (10,13) toward the control point (74,0). closeSubpath returns
    // along the straight line at y 13, which overlaps the top of the body at y 12.
    roof.quadTo(74, 0, 138, 13);
    roof.closeSubpath();
    p.drawPath(roof);
    p.setBrush(QColor(110, 35, 20));
    p.drawRect(QRect(58, 16, 32, 28));
    // The one-pixel line splits the door at x 74, its middle (58 + 16). The pen is reset
    // afterwards so the fills that follow have no outline.
    p.setPen(QPen(QColor(60, 20, 10), 1));
    p.drawLine(74, 16, 74, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(QRect(6, 46, 136, 5));
    wheel(p, 36, 55, 8);
    wheel(p, 112, 55, 8);
    return image;
}

QImage zubehoerBild()
{
    QImage image = canvas(60, 100);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A light signal: mast, screen with two lamps, base.
    p.setBrush(QColor(120, 120, 120));
    // The mast is drawn first, so the signal screen covers its upper part between y 30 and 50.
    p.drawRect(QRect(27, 30, 6, 60));
    p.setBrush(QColor(20, 20, 20));
    p.drawRoundedRect(QRect(16, 6, 28, 44), 6, 6);
    p.setBrush(QColor(230, 30, 30));
    p.drawEllipse(QPoint(30, 18), 7, 7);
    p.setBrush(QColor(30, 200, 60));
    p.drawEllipse(QPoint(30, 38), 7, 7);
    p.setBrush(QColor(70, 70, 70));
    p.drawRect(QRect(12, 88, 36, 8));
    return image;
}
