#pragma once

#include <QPoint>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <optional>

// The eight pictograms of the main window as designed, and the arithmetic of placing, centring and
// dropping them. All places and sizes are in twips, as the configuration file keeps them.
struct PictogramDesign
{
    QRect picture;       // design place and size of imgPiktogramm(n)
    QString toolTip;
    QString caption;     // lblPiktogramm(n)
    QSize captionSize;
};

inline constexpr int kPictogramCount = 8;
const std::array<PictogramDesign, kPictogramCount> &pictogramDesigns();

// The places stored in line 84: for pictogram i the left from the six characters at 1 + 14 i and the
// top from those at 8 + 14 i, each by the strict whole-number conversion. A field that does not
// convert has no value; the picture keeps that coordinate.
struct StoredPlace
{
    std::optional<int> left;
    std::optional<int> top;
};
std::array<StoredPlace, kPictogramCount> parsePictogramParameter(const QString &line);

// Line 81: left, top, width and height from characters 1-6, 8-13, 15-20 and 22-27, each by the
// lenient conversion (a missing field gives 0).
QRect parseMainWindowParameter(const QString &line);
// The stored main-window placement (twips) when a window can be used there: a width and height of its
// own and enough of it on one of the screens (available areas in pixels) to take hold of; otherwise the
// designed placement, so a damaged or foreign configuration never hides the window.
QRect usableMainWindowPlacement(const QRect &twips, const QList<QRect> &screens);

// The caption under its picture: centred, 90 twips below it.
QPoint centredCaption(const QRect &picture, const QSize &caption);

// Where a dragged picture lands. `grab` is the mouse position within the dragged picture when it was
// last moved over (gx, gy); `lastPicture` the left and top of that picture (L, T).
inline QPoint dropOnBackground(QPoint mouse, QPoint grab) { return mouse - grab; }
inline QPoint dropOnPicture(QPoint lastPicture, QPoint mouseInTarget, QPoint grab)
{
    return lastPicture + mouseInTarget - grab;
}
