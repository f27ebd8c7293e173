#pragma once

#include "platform/box_bystander.h"

#include <QCursor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

// The "screen" mouse pointer of the classic programs: an opener sets the hourglass (the arrow with
// hourglass, as a window's busy pointer below), the opened window resets it to the default at the end of
// its load. Exactly one override is kept, never a stack, so a window that resets the pointer without an
// opener having set it does no harm. While a message or input box is open the box and the windows behind
// it show their normal pointers, as under a window's busy pointer; the hourglass is back once the box is
// gone.
void setHourglass();
void resetPointer();
// True from setHourglass until resetPointer, also while a box has put the hourglass aside.
bool hourglassShown();


// The pointer of a window while a transfer or a print runs (arrow with hourglass), over the whole
// window, reset however the work ends. Controls that bring a pointer of their own (the I-beam of a text
// box, a grid's editor, a header's divider) show the busy one too while it lasts, also those that are
// shown or change their pointer meanwhile; afterwards each has its own again. Other windows (a message
// box) keep theirs. While a message or input box is open the window shows its normal pointers: it waits
// for the user then, and the message that ends a transfer comes before the work's last steps; the busy
// pointer is back once the box is gone. Without a window (nullptr) it does nothing.
class BusyPointer final : public QObject, private BoxBystander
{
public:
    explicit BusyPointer(QWidget *window);
    ~BusyPointer() override;
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void boxOpens() override;
    void boxClosed() override;
    // A widget of the window whose pointer was replaced, and the one it had (none: it had no own).
    struct Replaced
    {
        QPointer<QWidget> widget;
        std::optional<QCursor> own;
    };
    void coverWindow();
    void cover(QWidget *widget);
    void uncover();

    QPointer<QWidget> m_window;
    QList<Replaced> m_replaced;
    bool m_covering = false;
    bool m_given = false;  // a window was given: the pointer covers it and stands aside for boxes
    int m_boxesOpen = 0;   // boxes open now (one box may ask another)
};
