#pragma once

#include <QPixmap>
#include <QSize>

// The pictures built into the main window, drawn by the program itself so that no picture file has to
// ship with it: the eight pictograms, the credit picture and the two direction arrows.
QPixmap pictogramPicture(int index, const QSize &size);
QPixmap creditPicture(const QSize &size);
QPixmap directionArrow(bool forward, const QSize &size);
QPixmap bannerPicture(const QSize &size);
