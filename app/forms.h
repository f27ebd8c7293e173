#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

// Forms are laid out in twips, as they were designed; the screen has 15 twips per pixel.
inline constexpr int kTwipsPerPixel = 15;

// Rounded to the nearest pixel, halves away from zero, also for negative offsets.
inline int twipsToPixels(int twips)
{
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
inline int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }
inline QRect twipRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// Creates a control on `parent` at its twip rectangle and names it, so a form reads one line per
// control and tests find controls by their names.
template <typename T>
T *place(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    w->setGeometry(twipRect(left, top, width, height));
    return w;
}

// Sizes a window's client area from its twip size.
void setClientSizeTwips(QWidget *window, int width, int height);

// A control of an array (`Label(3)`) is named "Label_3".
QString arrayName(const QString &name, int index);
