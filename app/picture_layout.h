#pragma once

#include <QStringList>

// Where everything of the picture viewer stands, in twips: the window, the visible box, the picture
// inside it, the two scroll bars and which commands may be chosen. The values carry over from one
// view to the next, as the controls keep them: a view changes only what it sets.
struct PictureViewState
{
    int windowWidth = 4800;
    int windowHeight = 3600;
    int boxWidth = 4530;
    int boxHeight = 3030;
    double pictureWidth = 0;
    double pictureHeight = 0;
    int pictureLeft = -30;
    int pictureTop = -30;
    bool stretch = false;

    bool hBarVisible = false;
    int hBarWidth = 0;
    int hBarTop = 0;
    int hRange = 0;
    int hValue = 0;

    bool vBarVisible = false;
    int vBarHeight = 0;
    int vBarLeft = 0;
    int vRange = 0;
    int vValue = 0;

    bool originalEnabled = false;   // "Originalgröße"
    bool fitHeightEnabled = false;  // "Bild vertikal trimmen"
    bool fitWidthEnabled = false;   // "Bild horizontal trimmen"

    bool operator==(const PictureViewState &) const = default;
};

// The three views of the picture viewer for a picture of a natural size (twips): the natural size
// with scroll bars beyond the screen area, fitted to the width, fitted to the height.
class PictureViewLayout final
{
public:
    // The screen area the natural-size view may take, and the sizes the fits scale to.
    static constexpr int MaxWidth = 15300;
    static constexpr int MaxHeight = 10200;
    static constexpr int FitWidth = 15150;
    static constexpr int FitHeight = 10590;
    // A scroll bar's range is a 16-bit value.
    static constexpr int MaxRange = 32767;
    // Pictures larger than this are warned about: they cannot be scrolled all the way.
    static constexpr int WarnSize = 47000;

    PictureViewLayout(int naturalWidth, int naturalHeight);

    // The view after loading: "Originalgröße" enabled by the picture's size, then the natural size.
    // Returns the warnings to show first (empty when none).
    QStringList load();
    // "Originalgröße". Returns the warnings to show first.
    QStringList original();
    // "Bild horizontal trimmen" and "Bild vertikal trimmen".
    void fitToWidth();
    void fitToHeight();
    // The scroll bars move the picture.
    void scrollHorizontally(int value);
    void scrollVertically(int value);

    const PictureViewState &state() const { return m_state; }

    static QString widthWarning();
    static QString heightWarning();
    static QString warningTitle();

private:
    void setHValue(int value);
    void setVValue(int value);
    void setHRange(int range);
    void setVRange(int range);
    void takeOriginalPicture();
    void fit(bool toWidth);

    int m_width;
    int m_height;
    PictureViewState m_state;
};
