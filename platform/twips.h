#pragma once

#include <QRect>

// Forms and grid columns are laid out in twips, as they were designed; the screen has 15 twips per pixel.
inline constexpr int kTwipsPerPixel = 15;

// Rounded to the nearest pixel, halves away from zero, also for negative offsets.
inline int twipsToPixels(int twips)
{
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}
inline int pixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

// A twip rectangle in pixels.
inline QRect twipRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}
