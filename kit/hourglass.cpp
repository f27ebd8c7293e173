#include "kit/hourglass.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <algorithm>

namespace {

// The screen's pointer between setHourglass and resetPointer. A box asked meanwhile waits for the user,
// not for the work: while it is open the box and the windows behind it show their normal pointers, and the
// hourglass is back once the last box is gone, unless the window reset the pointer meanwhile. It listens
// to the boxes from its first use to the end of the process.
class ScreenHourglass final : private BoxBystander
{
public:
    static ScreenHourglass &instance()
    {
        static ScreenHourglass hourglass;
        return hourglass;
    }

    void set()
    {
        if (m_standing && (m_boxesOpen > 0 || overrideIsOurs()))
            return;
        m_standing = true;
        if (m_boxesOpen == 0)
            showHourglass();
    }

    void reset()
    {
        m_standing = false;
        clearOverride();
    }

    bool standing() const { return m_standing; }

private:
    ScreenHourglass() { joinBoxBystanders(this); }
    ~ScreenHourglass() { leaveBoxBystanders(this); }

    void boxOpens() override
    {
        if (m_boxesOpen++ == 0 && m_standing)
            clearOverride();
    }

    void boxClosed() override
    {
        if (--m_boxesOpen == 0 && m_standing)
            showHourglass();
    }

    static bool overrideIsOurs()
    {
        const QCursor *cursor = QApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::BusyCursor;
    }

    // Exactly one override or none, never a stack: a window that resets the pointer without an opener
    // having set it does no harm.
    static void clearOverride()
    {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    static void showHourglass()
    {
        clearOverride();
        QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    }

    bool m_standing = false;
    int m_boxesOpen = 0; // one box may ask another
};

} // namespace

void setHourglass() { ScreenHourglass::instance().set(); }

void resetPointer() { ScreenHourglass::instance().reset(); }

bool hourglassShown() { return ScreenHourglass::instance().standing(); }

BusyPointer::BusyPointer(QWidget *window) : m_window(window), m_given(window != nullptr)
{
    if (!m_given)
        return;
    coverWindow();
    // What shows or changes its pointer meanwhile is covered as it does.
    qApp->installEventFilter(this);
    joinBoxBystanders(this);
}

BusyPointer::~BusyPointer()
{
    if (!m_given)
        return;
    leaveBoxBystanders(this);
    qApp->removeEventFilter(this);
    uncover();
}

void BusyPointer::coverWindow()
{
    if (!m_window)
        return;
    cover(m_window);
    for (QWidget *child : m_window->findChildren<QWidget *>()) {
        if (child->testAttribute(Qt::WA_SetCursor))
            cover(child);
    }
}

void BusyPointer::uncover()
{
    m_covering = true;
    for (auto it = m_replaced.crbegin(); it != m_replaced.crend(); ++it) {
        if (!it->widget)
            continue;
        if (it->own)
            it->widget->setCursor(*it->own);
        else
            it->widget->unsetCursor();
    }
    m_replaced.clear();
    m_covering = false;
}

// Standing aside is ending the wait for the box's time: what the window's controls do meanwhile is
// their own, and the wait starts over with whatever pointers they then have.
void BusyPointer::boxOpens()
{
    if (m_boxesOpen++ == 0)
        uncover();
}

void BusyPointer::boxClosed()
{
    if (--m_boxesOpen == 0)
        coverWindow();
}

void BusyPointer::cover(QWidget *widget)
{
    std::optional<QCursor> own;
    if (widget->testAttribute(Qt::WA_SetCursor))
        own = widget->cursor();
    auto known = std::find_if(m_replaced.begin(), m_replaced.end(),
                              [widget](const Replaced &r) { return r.widget == widget; });
    // A widget that changed its pointer meanwhile wants that one afterwards.
    if (known != m_replaced.end())
        known->own = own;
    else
        m_replaced.append({widget, own});
    m_covering = true;
    widget->setCursor(Qt::BusyCursor);
    m_covering = false;
}

bool BusyPointer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (m_covering || m_boxesOpen > 0 || (type != QEvent::CursorChange && type != QEvent::Show) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!m_window || (widget != m_window && !m_window->isAncestorOf(widget)))
        return false;
    const bool ownPointer = widget->testAttribute(Qt::WA_SetCursor);
    const bool busy = ownPointer && widget->cursor().shape() == Qt::BusyCursor;
    // A control that gives up its own pointer shows the window's busy one again by itself; one that
    // sets its own must show the busy one.
    if (type == QEvent::CursorChange && !ownPointer) {
        auto known = std::find_if(m_replaced.begin(), m_replaced.end(),
                                  [widget](const Replaced &r) { return r.widget == widget; });
        if (known != m_replaced.end())
            known->own.reset();
        if (widget == m_window)
            cover(widget);
        return false;
    }
    if (ownPointer && !busy && widget->isVisible())
        cover(widget);
    return false;
}
