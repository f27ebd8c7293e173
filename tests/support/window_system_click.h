#pragma once

class QWidget;

// A left click as the window system brings it: a press and a release queued as user input on the
// control's top-level window, handled the next time the event loop takes the user's input. QTest's clicks
// and a posted QMouseEvent reach the control whatever the loop was told to take, so only a click queued
// this way shows whether a wait looks at the user's input at all.
void queueWindowSystemClick(QWidget *control);
