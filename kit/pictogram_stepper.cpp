/*
 * Draws the locomotive pictograms in code and shows one strip cell at a time in a detail window's
 * image, scroll bar and code label. Each cell() call runs a PictureStrip's painter function on a
 * fresh white pixmap. The three strip accessors build their strips once, as function statics. A
 * record's value reaches the stepper through codeOf and showCode, and a user's step or pick
 * arrives through stepped or assign. m_showing tells these two paths apart, so only the user's
 * choice is written to the record.
 */
#include "kit/pictogram_stepper.h"

#include "platform/binding.h"
#include "platform/numeric.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <cmath>

using namespace Qt::StringLiterals;

PictureStrip::PictureStrip(int rows, int columns, CellPainter painter)
    : m_rows(rows), m_columns(columns), m_painter(std::move(painter))
{
}

// Cells run row by row: with 4 columns, cell 5 is column 1, row 1.
QPoint PictureStrip::cellPosition(int index) const { return {index % m_columns, index / m_columns}; }

QPixmap PictureStrip::cell(int index, const QSize &size) const
{
    // An index out of range or an empty size yields a null pixmap, which is why an unknown code
    // shows nothing.
    if (index < 0 || index >= cellCount() || size.isEmpty())
        return {};
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter gets the whole pixmap as its cell rectangle at the origin, so it draws in cell
    // coordinates.
    m_painter(painter, QRectF(QPointF(0, 0), QSizeF(size)), index);
    return pixmap;
}

namespace {

const QColor kBody(40, 60, 110);
const QColor kGrey(150, 150, 150);
const QColor kHead(255, 240, 150);
const QColor kTail(220, 30, 30);

// Cell 0 of every strip: the code is not known.
void drawUnknown(QPainter &p, const QRectF &r)
{
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(std::max(8, int(r.height() * 0.7)));
    p.setFont(font);
    p.setPen(kGrey);
    p.drawText(r, Qt::AlignCenter, u"?"_s);
}

// Body shapes seen from the side: a steam locomotive, an electric one with a pantograph, a diesel.
void drawAufbau(QPainter &p, const QRectF &r, int index)
{
    // Cell 0 draws the question mark, and every index from 3 on takes the diesel branch.
    if (index == 0)
        return drawUnknown(p, r);
    // In a 44 x 33 cell the body runs from x 3.52 to 40.48 and from y 11.55 to 24.75.
    const QRectF body(r.left() + r.width() * 0.08, r.top() + r.height() * 0.35, r.width() * 0.84, r.height() * 0.4);
    p.setPen(Qt::NoPen);
    p.setBrush(kBody);
    switch (index) {
    case 1: // steam: boiler, cab and chimney
        p.drawRect(QRectF(body.left(), body.top() + body.height() * 0.2, body.width() * 0.7, body.height() * 0.8));
        p.drawRect(QRectF(body.left() + body.width() * 0.7, r.top() + r.height() * 0.15, body.width() * 0.3,
                          body.bottom() - r.top() - r.height() * 0.15));
        p.drawRect(QRectF(body.left() + body.width() * 0.1, r.top() + r.height() * 0.2, body.width() * 0.08,
                          body.top() - r.top()));
        break;
    case 2: // electric: a box with a pantograph
        p.drawRect(body);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(r.center().x() - r.width() * 0.15, body.top()), QPointF(r.center().x(), r.top() + 3));
        p.drawLine(QPointF(r.center().x() + r.width() * 0.15, body.top()), QPointF(r.center().x(), r.top() + 3));
        break;
    default: // diesel: a hood with a cab in the middle
        p.drawRect(QRectF(body.left(), body.top() + body.height() * 0.3, body.width(), body.height() * 0.7));
        p.drawRect(QRectF(body.left() + body.width() * 0.35, r.top() + r.height() * 0.18, body.width() * 0.3,
                          body.bottom() - r.top() - r.height() * 0.18));
        break;
    }
    p.setBrush(Qt::black);
    // Three wheels sit at 20, 50 and 80% of the body's width, 2 pixels below it, whatever the
    // shape.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(body.left() + body.width() * (0.2 + 0.3 * i), body.bottom() + 2), 2.5, 2.5);
}

// Couplings: a hook, a short coupling, a close coupling with a guide.
void drawKupplung(QPainter &p, const QRectF &r, int index)
{
    if (index == 0)
        return drawUnknown(p, r);
    const qreal y = r.center().y();
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(r.left() + 3, y), QPointF(r.center().x() - 3, y));
    p.setBrush(Qt::NoBrush);
    switch (index) {
    // Qt arc angles are in sixteenths of a degree, so starting at 90° and spanning -270° draws
    // three quarters of a circle clockwise.
    case 1: p.drawArc(QRectF(r.center().x() - 6, y - 6, 12, 12), 90 * 16, -270 * 16); break;
    case 2: p.drawRect(QRectF(r.center().x() - 3, y - 5, 8, 10)); break;
    default:
        p.drawRect(QRectF(r.center().x() - 3, y - 5, 8, 10));
        p.drawLine(QPointF(r.center().x() + 5, y), QPointF(r.right() - 3, y));
        break;
    }
}

// Head lights, seen from the front: white lamps at the top and bottom, red tail lamps, and an arrow
// where the lights change with the direction of travel.
struct Lamps
{
    int white;     // 0 to 4 head lamps
    int red;       // 0 to 2 red tail lamps
    int whiteTail; // 0 to 2 white tail lamps
    bool changing;
    bool bothEnds;
};

void drawLicht(QPainter &p, const QRectF &r, int index)
{
    // Cells 17 and 18 show the question mark. Cell 19 returns after crossing out the front, so
    // table rows 17 to 19 are never read.
    if (index == 0 || index == 17 || index == 18)
        return drawUnknown(p, r);
    static const Lamps lamps[20] = {
        {0, 0, 0, false, false}, {1, 0, 0, false, false}, {1, 0, 0, true, false}, {2, 0, 0, false, false},
        {2, 0, 0, false, true},  {2, 0, 0, true, false},  {3, 0, 0, false, false}, {3, 0, 0, false, true},
        {3, 0, 0, true, false},  {4, 0, 0, true, false},  {0, 1, 0, false, false}, {0, 2, 0, false, false},
        {2, 2, 0, true, false},  {3, 1, 0, true, false},  {3, 2, 0, true, false},  {3, 0, 1, true, false},
        {3, 0, 2, true, false},  {0, 0, 0, false, false}, {0, 0, 0, false, false}, {0, 0, 0, false, false},
    };
    const QRectF front = r.adjusted(r.width() * 0.2, 2, -r.width() * 0.2, -2);
    p.setPen(QPen(kBody, 1));
    p.setBrush(QColor(220, 225, 235));
    p.drawRoundedRect(front, 3, 3);
    if (index == 19) { // no light at all: the front crossed out
        p.setPen(QPen(kTail, 2));
        p.drawLine(front.topLeft(), front.bottomRight());
        return;
    }
    const Lamps &l = lamps[index];
    // A 44 x 33 cell gives a front of 26.4 x 29, so d = 4.224 and the lamps sit 1.6 d, about 6.76
    // pixels, in from the front's edges.
    const qreal d = std::min(front.width(), front.height()) * 0.16;
    auto lamp = [&](QPointF c, const QColor &colour) {
        p.setPen(QPen(Qt::black, 0.5));
        p.setBrush(colour);
        p.drawEllipse(c, d, d);
    };
    const qreal lower = front.bottom() - d * 1.6;
    const qreal left = front.left() + d * 1.6, right = front.right() - d * 1.6;
    // One white lamp is the top one alone, two are the lower pair, three are the top lamp plus the
    // pair, and four add a centre lamp.
    if (l.white == 1 || l.white == 3 || l.white == 4)
        lamp(QPointF(front.center().x(), front.top() + d * 1.6), kHead);
    if (l.white >= 2) {
        lamp(QPointF(left, lower), kHead);
        lamp(QPointF(right, lower), kHead);
    }
    if (l.white == 4)
        lamp(QPointF(front.center().x(), front.center().y()), kHead);
    const qreal tailY = front.center().y();
    // A single red or white tail lamp goes on the right, and two take the left and right places at
    // mid-height.
    if (l.red >= 1)
        lamp(QPointF(l.red == 2 ? left : right, tailY), kTail);
    if (l.red == 2)
        lamp(QPointF(right, tailY), kTail);
    if (l.whiteTail >= 1)
        lamp(QPointF(l.whiteTail == 2 ? left : right, tailY), Qt::white);
    if (l.whiteTail == 2)
        lamp(QPointF(right, tailY), Qt::white);
    p.setPen(QPen(Qt::black, 1));
    if (l.changing) { // a double arrow beside the front
        const qreal y = r.top() + r.height() * 0.25;
        p.drawLine(QPointF(r.left() + 1, y), QPointF(front.left() - 1, y));
        p.drawLine(QPointF(r.left() + 1, y), QPointF(r.left() + 3, y - 2));
        p.drawLine(QPointF(front.left() - 1, y), QPointF(front.left() - 3, y + 2));
    }
    if (l.bothEnds) { // the same lamps at the rear: a second small front
        p.setBrush(kHead);
        p.drawEllipse(QPointF(r.right() - 4, r.center().y()), d * 0.8, d * 0.8);
    }
}

} // namespace

const PictureStrip &lokAufbauStrip()
{
    static const PictureStrip strip(1, 4, drawAufbau);
    return strip;
}

const PictureStrip &lokKupplungStrip()
{
    static const PictureStrip strip(1, 4, drawKupplung);
    return strip;
}

const PictureStrip &lokLichtStrip()
{
    static const PictureStrip strip(5, 4, drawLicht);
    return strip;
}

// ---- stepper -----------------------------------------------------------------------------------------

PictogramStepper::PictogramStepper(const PictureStrip &strip, QLabel *image, QScrollBar *scroll, QLabel *code,
                                   DataBinding *data)
    : m_strip(strip), m_image(image), m_scroll(scroll), m_code(code), m_data(data)
{
}

int PictogramStepper::codeOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    const double d = value.typeId() == QMetaType::QString ? numericValue(value.toString()) : value.toDouble();
    return static_cast<int>(std::lround(d));
}

QString PictogramStepper::displayTip(int code) { return u" Kennzeichen "_s + QString::number(code) + u' '; }
QString PictogramStepper::stepTip(int code) { return u" Kennzeichen: "_s + QString::number(code) + u' '; }

QPixmap PictogramStepper::cellPicture(int code) const
{
    // With no image, or an image whose contents rect is empty, the picture is drawn at 44 x 33.
    const QSize size = m_image ? m_image->contentsRect().size() : QSize(44, 33);
    return m_strip.cell(code, size.isEmpty() ? QSize(44, 33) : size);
}

void PictogramStepper::showCode(const QVariant &value)
{
    const int code = codeOf(value);
    const bool inStrip = code >= 0 && code < m_strip.cellCount();
    // A code outside the strip or outside the scroll bar's range leaves the scroll bar where it
    // is.
    if (m_scroll && inStrip && code >= m_scroll->minimum() && code <= m_scroll->maximum()) {
        m_showing = true; // a different value runs the change reaction, which only shows it
        m_scroll->setValue(code);
        m_showing = false;
    }
    if (m_image) {
        // This comes after the scroll bar is set, so the display tip replaces any step tip that a
        // change reaction put on the image.
        m_image->setPixmap(cellPicture(code));
        m_image->setToolTip(displayTip(code));
    }
}

void PictogramStepper::showCell(int code, const QString &tip)
{
    if (m_image) {
        m_image->setPixmap(cellPicture(code));
        m_image->setToolTip(tip);
    }
}

void PictogramStepper::assign(int code, const QString &tip)
{
    showCell(code, tip);
    // With a binding, the code goes into the record through storeText. Without one, only the
    // label's text changes.
    if (m_code && m_data)
        m_data->storeText(m_code, QString::number(code));
    else if (m_code)
        m_code->setText(QString::number(code));
}

void PictogramStepper::stepped(int value)
{
    // A user's step is stored as a choice. A step that showCode caused only shows the cell and
    // sets the label's caption, and the record is left unwritten.
    if (!m_showing) {
        assign(value, stepTip(value));
        return;
    }
    showCell(value, stepTip(value));
    if (m_code)
        m_code->setText(QString::number(value));
}
