#pragma once

// The "screen" mouse pointer of the classic programs: an opener sets the hourglass, the opened window
// resets it to the default at the end of its load. Exactly one override is kept, never a stack, so a
// window that resets the pointer without an opener having set it does no harm.
void setHourglass();
void resetPointer();
// True while the hourglass is shown.
bool hourglassShown();

class QWidget;

// The pointer of a window while a transfer or a print runs (arrow with hourglass), reset however the work
// ends. Without a window (nullptr) it does nothing.
class BusyPointer final
{
public:
    explicit BusyPointer(QWidget *window);
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    QWidget *m_window;
};
