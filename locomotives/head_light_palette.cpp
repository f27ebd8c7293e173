/*
 * Carries head-light codes from the palette images to the head-light pictogram. A PaletteImage
 * remembers where the left button went down. Once the pointer has moved the platform's drag
 * distance with that button held, it starts a copy drag whose MIME data holds its code as decimal
 * text under a private format. Double-clicks and pointer entry leave as signals carrying the code.
 * LightDropTarget accepts only data that lichtCodeOf reads as a non-negative code and emits that
 * code on drop. lightAssignment turns the configured text into the mode the window checks before
 * assigning, and lightHelpText gives the help line's text.
 */
#include "locomotives/head_light_palette.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {
// A private format, so lichtCodeOf recognises only payloads built by lichtMimeData, and the drop
// target turns away any other drag.
const QString kMimeType = u"application/x-trassenhof-spitzenlicht"_s;
}

LightAssignment lightAssignment(const QString &configured)
{
    // The comparison is exact and case-sensitive, so a value in another case or with surrounding
    // blanks falls through to Nothing.
    if (configured == u"ziehen"_s)
        return LightAssignment::Drag;
    if (configured == u"Doppelklick"_s)
        return LightAssignment::DoubleClick;
    return LightAssignment::Nothing;
}

QString lightHelpText(int code)
{
    // The table is indexed directly by code, so its order must follow codes 0 to 19; it is built
    // once, on the first call.
    static const QString texts[20] = {
        u" nicht bekannt"_s,
        u" Einfach Spitzensignal "_s,
        u" Einfach Spitzensignal, mit der Fahrtrichtung wechselnd "_s,
        u" Zweilicht-Spitzensignal vorne "_s,
        u" Zweilicht-Spitzensignal vorne und hinten "_s,
        u" Zweilicht-Spitzensignal, mit der Fahrtrichtung wechselnd "_s,
        u" Dreilicht-Spitzensignal vorne "_s,
        u" Dreilicht-Spitzensignal vorne und hinten "_s,
        u" Dreilicht-Spitzensignal, mit der Fahrtrichtung wechselnd "_s,
        u" Vierlicht-Spitzensignal, mit der Fahrtrichtung wechselnd "_s,
        u" ein rotes Schlusslicht "_s,
        u" zwei rote Schlusslichter "_s,
        u" Zweilicht-Spitzensignal und zwei rote Schlusslichter, mit der Fahrtrichtung wechselnd "_s,
        u" Dreilicht-Spitzensignal und ein rotes Schlusslicht, mit der Fahrtrichtung wechselnd "_s,
        u" Dreilicht-Spitzensignal und zwei rote Schlusslichter, mit der Fahrtrichtung wechselnd "_s,
        u" Dreilicht-Spitzensignal und ein weißes Schlusslicht, mit der Fahrtrichtung wechselnd "_s,
        u" Dreilicht-Spitzensignal und zwei weiße Schlusslichter, mit der Fahrtrichtung wechselnd "_s,
        u" frei"_s,
        u" frei"_s,
        u" kein Licht"_s,
    };
    // A code outside 0 to 19, such as -1 or 20, gives an empty string instead of reading past the
    // table.
    return code >= 0 && code < 20 ? texts[code] : QString();
}

QMimeData *lichtMimeData(int code)
{
    // The caller owns the result; mouseMoveEvent hands it straight to QDrag, which takes ownership
    // of it.
    auto *data = new QMimeData;
    // The code is stored as decimal digits, so 7 becomes the bytes "7", which lichtCodeOf parses
    // back with toInt.
    data->setData(kMimeType, QByteArray::number(code));
    return data;
}

int lichtCodeOf(const QMimeData *data)
{
    // -1 also means "not a palette drag", so the drop target's handlers only test for a result of
    // 0 or more.
    if (!data || !data->hasFormat(kMimeType))
        return -1;
    bool ok = false;
    const int code = data->data(kMimeType).toInt(&ok);
    // A payload that does not parse as a whole number also gives -1.
    return ok ? code : -1;
}

PaletteImage::PaletteImage(QWidget *parent) : QLabel(parent)
{
    // With tracking on, move events arrive even with no button down, which is why mouseMoveEvent
    // tests the left button itself before it drags.
    setMouseTracking(true);
}

void PaletteImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = event->position().toPoint();
    QLabel::mousePressEvent(event);
}

void PaletteImage::mouseMoveEvent(QMouseEvent *event)
{
    if (m_draggable && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - m_pressed).manhattanLength() >= QApplication::startDragDistance()) {
        auto *drag = new QDrag(this);
        drag->setMimeData(lichtMimeData(m_code));
        drag->setPixmap(pixmap());
        // exec runs its own event loop until the drop ends; the return that follows keeps this
        // move from reaching the base handler.
        drag->exec(Qt::CopyAction);
        return;
    }
    QLabel::mouseMoveEvent(event);
}

void PaletteImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(m_code);
}

void PaletteImage::enterEvent(QEnterEvent *event)
{
    // The code goes to the window, which shows lightHelpText for it on the help line.
    emit hovered(m_code);
    QLabel::enterEvent(event);
}

LightDropTarget::LightDropTarget(QWidget *parent) : QLabel(parent) { setAcceptDrops(true); }

void LightDropTarget::dragEnterEvent(QDragEnterEvent *event)
{
    // The drag is accepted on entry and again on each move, so the cursor shows a permitted drop
    // over the whole label.
    if (lichtCodeOf(event->mimeData()) >= 0)
        event->acceptProposedAction();
}

void LightDropTarget::dragMoveEvent(QDragMoveEvent *event)
{
    if (lichtCodeOf(event->mimeData()) >= 0)
        event->acceptProposedAction();
}

void LightDropTarget::dropEvent(QDropEvent *event)
{
    const int code = lichtCodeOf(event->mimeData());
    if (code < 0)
        return;
    // Foreign data has already returned without being accepted; only a recognised code is accepted
    // and emitted.
    event->acceptProposedAction();
    emit dropped(code);
}
