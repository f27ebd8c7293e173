#pragma once

#include <QCursor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

// The "screen" mouse pointer of the classic programs: an opener sets the hourglass, the opened window
// resets it to the default at the end of its load. Exactly one override is kept, never a stack, so a
// window that resets the pointer without an opener having set it does no harm.
void setHourglass();
void resetPointer();
// True while the hourglass is shown.
bool hourglassShown();


// The pointer of a window while a transfer or a print runs (arrow with hourglass), over the whole
// window, reset however the work ends. Controls that bring a pointer of their own (the I-beam of a text
// box, a grid's editor, a header's divider) show the busy one too while it lasts, also those that are
// shown or change their pointer meanwhile; afterwards each has its own again. Other windows (a message
// box) keep theirs. Without a window (nullptr) it does nothing.
class BusyPointer final : public QObject
{
public:
    explicit BusyPointer(QWidget *window);
    ~BusyPointer() override;
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A widget of the window whose pointer was replaced, and the one it had (none: it had no own).
    struct Replaced
    {
        QPointer<QWidget> widget;
        std::optional<QCursor> own;
    };
    void cover(QWidget *widget);

    QPointer<QWidget> m_window;
    QList<Replaced> m_replaced;
    bool m_covering = false;
};
