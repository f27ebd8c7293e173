/*
 * Helpers shared by the station windows: a key filter for number boxes, label colouring, drawn
 * station pictures, and the opening and closing of the configured port. openConfiguredV24 belongs
 * in a window's load and stationWindowCloses in its closeEvent; both wrap their StationLine call
 * in runGuarded, and the closing one first asks the window's TransferGate whether a close may
 * happen now.
 */
#include "command_stations/zentrale_common.h"

#include "app/errors.h"
#include "kit/forms.h"
#include "app/config.h"
#include "stations/station_line.h"
#include "stations/station_commands.h"
#include "kit/transfer_gate.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

using namespace Qt::StringLiterals;

void DigitFilter::installOn(QWidget *box)
{
    // The filter gets the box as its QObject parent, so it is deleted together with the box.
    box->installEventFilter(new DigitFilter(box));
}

bool DigitFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Returning true swallows the key: a printable non-digit such as "a" or "-" is dropped,
        // while Backspace and Enter carry no printable text and pass.
        if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit())
            return true;
        // QChar::isDigit also accepts decimal digits of other scripts; only ASCII 0 to 9 get
        // through.
        if (!text.isEmpty() && text.at(0).isDigit() && !(text.at(0) >= u'0' && text.at(0) <= u'9'))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void setLabelColours(QWidget *label, const QColor &text, const QColor &background)
{
    fillBackground(label, background);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
}

QPixmap stationPicture(int station, const QSize &size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(picture.rect()).adjusted(4, size.height() * 0.2, -4, -4);
    static const QColor housings[] = {QColor(40, 40, 40), QColor(70, 70, 110), QColor(20, 60, 120)};
    // The clamp only picks the housing colour; the knobs below test the number itself, so 5 draws
    // two knobs without a keypad and -1 also draws two knobs.
    p.setBrush(housings[std::clamp(station, 0, 2)]);
    p.setPen(QPen(Qt::black, 1));
    p.drawRoundedRect(body, 6, 6);
    // A display, and the knobs the stations are known by: one big one, two, or two with a keypad.
    const QRectF display(body.left() + body.width() * 0.3, body.top() + body.height() * 0.12,
                         body.width() * 0.4, body.height() * 0.25);
    p.setBrush(QColor(120, 200, 120));
    p.drawRect(display);
    // For a 100 by 100 pixmap the body spans 4 to 96 across and 20 to 96 down, so knob is about 24
    // and each knob's radius about 12.
    const qreal knob = body.height() * 0.32;
    p.setBrush(QColor(200, 40, 40));
    const auto drawKnob = [&](qreal cx) {
        p.drawEllipse(QPointF(cx, body.bottom() - knob * 0.9), knob / 2, knob / 2);
    };
    if (station == 0) {
        drawKnob(body.center().x());
    } else {
        drawKnob(body.left() + body.width() * 0.2);
        drawKnob(body.right() - body.width() * 0.2);
        if (station == 2) {
            p.setBrush(QColor(220, 220, 220));
            for (int i = 0; i < 3; ++i)
                p.drawRect(QRectF(body.center().x() - knob * 0.6 + i * knob * 0.42, body.bottom() - knob * 1.2,
                                  knob * 0.3, knob * 0.3));
        }
    }
    return picture;
}

void openConfiguredV24(QWidget &window)
{
    const Configuration &k = currentConfiguration();
    // Port, settings and handshake are read from the configuration at the moment the window loads.
    runGuarded([&k, &window] { StationLine().openFor(window, {k.ComPort, k.ComSettings, k.ComHandshake}); });
}

bool stationWindowCloses(QCloseEvent *event, TransferGate &gate, QWidget &window)
{
    // A refused close returns before the port is touched, so it stays open for the running
    // transfer.
    if (!gate.mayClose(event))
        return false;
    // Inside another window's transfer or a wait of the line the station line keeps the port open for
    // it and closes it afterwards.
    runGuarded([&window] { StationLine().closeFor(window); });
    return true;
}
