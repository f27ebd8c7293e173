#include "kit/outer_geometry.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

QSize frameExtra(const QWidget *window) { return window->frameGeometry().size() - window->geometry().size(); }

void apply(QWidget *window, const QRect &outer, const QSize &frame, bool move)
{
    if (move)
        window->move(outer.topLeft());
    const QSize inner(std::max(1, outer.width() - frame.width()), std::max(1, outer.height() - frame.height()));
    // A window of fixed size keeps it fixed, at the new size.
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(inner);
    else
        window->resize(inner);
}

// Waits on the window for its frame to become known, places it again and goes away. A window that never
// gets a frame (no window manager) keeps its first placement, which is then right.
class PlaceAgainWhenFramed final : public QObject
{
public:
    PlaceAgainWhenFramed(QWidget *window, const QRect &outer, const QSize &frame, bool move)
        : QObject(window), m_window(window), m_outer(outer), m_frame(frame), m_move(move)
    {
        setObjectName(QStringLiteral("PlaceAgainWhenFramed"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // A window resized on its way to the screen (grown to hold its controls) has been resized after its
        // native window was made, and from then on its place counts without the frame: the manager would
        // put its client, not its frame, at the place, and the title bar above the screen's edge, and the
        // window, not moved by the framing, would never tell that the frame is known. Just before it is
        // shown, its place is the frame's again.
        if (watched == m_window && type == QEvent::Show && m_move && frameExtra(m_window) == m_frame) {
            if (QWindow *native = m_window->windowHandle())
                native->setFramePosition(m_outer.topLeft());
        }
        if (watched == m_window && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)
            && frameExtra(m_window) != m_frame) {
            m_window->removeEventFilter(this);
            apply(m_window, m_outer, frameExtra(m_window), m_move);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
    QRect m_outer;
    QSize m_frame;
    bool m_move;
};

void place(QWidget *window, const QRect &outer, bool move)
{
    // A placement replaces one that still waits for the frame.
    delete window->findChild<PlaceAgainWhenFramed *>(QStringLiteral("PlaceAgainWhenFramed"), Qt::FindDirectChildrenOnly);
    const QSize frame = frameExtra(window);
    apply(window, outer, frame, move);
    new PlaceAgainWhenFramed(window, outer, frame, move);
}

} // namespace

void setOuterGeometry(QWidget *window, const QRect &outer) { place(window, outer, true); }

void setOuterSize(QWidget *window, const QSize &outer) { place(window, QRect(QPoint(), outer), false); }
