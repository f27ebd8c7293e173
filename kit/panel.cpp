/*
 * Paints the designed 3D panel and the dotted shape. The panel lets QFrame paint first, then draws
 * its bevel rings and its caption over the Window background of its palette.
 */
#include "kit/panel.h"

#include <QPainter>

Panel::Panel(QWidget *parent) : QFrame(parent)
{
    // Without automatic filling, the Window colour that setBackground sets would never be painted.
    setAutoFillBackground(true);
}

void Panel::setBackground(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

QColor Panel::background() const { return palette().color(QPalette::Window); }

void Panel::setBevel(int type, int width)
{
    // Any other type becomes None and a negative width becomes 0, so paintEvent only ever sees the
    // three kinds.
    m_bevel = (type == Inset || type == Raised) ? type : None;
    m_bevelWidth = std::max(0, width);
    update();
}

void Panel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void Panel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    if (m_bevel != None && m_bevelWidth > 0) {
        const QColor light = palette().color(QPalette::Light);
        const QColor dark = palette().color(QPalette::Dark);
        const QColor topLeft = m_bevel == Raised ? light : dark;
        const QColor bottomRight = m_bevel == Raised ? dark : light;
        // Each ring sits one pixel further in, so width 2 draws at the full rect and at the rect
        // inset by 1. Raised puts light top-left, inset puts dark there.
        for (int i = 0; i < m_bevelWidth; ++i) {
            const QRect r = rect().adjusted(i, i, -i - 1, -i - 1);
            p.setPen(topLeft);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(bottomRight);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        }
    }
    if (!m_caption.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignCenter, m_caption);
    }
}

DottedFrame::DottedFrame(QWidget *parent) : QWidget(parent) {}

void DottedFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
