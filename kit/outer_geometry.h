#pragma once

#include <QRect>

class QWidget;

// Places a window by its outer rectangle in pixels, frame included, as the forms were placed and as
// the configuration keeps the main window's size. The frame is known only once the window is on the
// screen, so the placement is applied once more as soon as the frame shows up; otherwise the window
// would come out larger by its frame.
void setOuterGeometry(QWidget *window, const QRect &outer);
// The same for the size alone; the window stays where it is or where the system puts it.
void setOuterSize(QWidget *window, const QSize &outer);
