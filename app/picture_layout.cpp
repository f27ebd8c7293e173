#include "app/picture_layout.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

PictureViewLayout::PictureViewLayout(int naturalWidth, int naturalHeight)
    : m_width(naturalWidth), m_height(naturalHeight)
{
}

QString PictureViewLayout::warningTitle()
{
    return u" Ungültiges Bildmaß ..."_s;
}

QString PictureViewLayout::widthWarning()
{
    return u"Die Bildbreite überschreitet das zulässige Maß von 47.000 Pixeln !             \r\r"
           u"Das Bild kann horizontal nicht gescrollt werden."_s;
}

QString PictureViewLayout::heightWarning()
{
    return u"Die Bildhöhe überschreitet das zulässige Maß von 47.000 Pixeln !             \r\r"
           u"Das Bild kann vertikal nicht gescrollt werden."_s;
}

// Changing a bar's value moves the picture only when the value really changes, as a scroll bar reports.
void PictureViewLayout::setHValue(int value)
{
    if (value != m_state.hValue)
        scrollHorizontally(value);
}

void PictureViewLayout::setVValue(int value)
{
    if (value != m_state.vValue)
        scrollVertically(value);
}

void PictureViewLayout::scrollHorizontally(int value)
{
    m_state.hValue = qBound(0, value, m_state.hRange);
    m_state.pictureLeft = -m_state.hValue;
}

void PictureViewLayout::scrollVertically(int value)
{
    m_state.vValue = qBound(0, value, m_state.vRange);
    m_state.pictureTop = -m_state.vValue;
}

// A range beyond 16 bits cannot be set; the bar keeps the range it had.
void PictureViewLayout::setHRange(int range)
{
    if (range >= 0 && range <= MaxRange)
        m_state.hRange = range;
}

void PictureViewLayout::setVRange(int range)
{
    if (range >= 0 && range <= MaxRange)
        m_state.vRange = range;
}

void PictureViewLayout::takeOriginalPicture()
{
    // With stretching on the image keeps the size it was stretched to; otherwise it takes the picture's.
    if (!m_state.stretch) {
        m_state.pictureWidth = m_width;
        m_state.pictureHeight = m_height;
    }
    setHValue(0);
    setVValue(0);
}

QStringList PictureViewLayout::load()
{
    m_state.originalEnabled = m_height > MaxHeight || m_width > FitWidth;
    return original();
}

QStringList PictureViewLayout::original()
{
    PictureViewState &s = m_state;
    s.stretch = false;
    takeOriginalPicture();

    QStringList warnings;
    if (m_width > WarnSize)
        warnings << widthWarning();
    if (m_height > WarnSize)
        warnings << heightWarning();

    if (m_width <= MaxWidth) {
        s.boxWidth = m_width;
        s.windowWidth = s.boxWidth + 210;
    }
    if (m_height <= MaxHeight) {
        s.boxHeight = m_height;
        s.windowHeight = s.boxHeight + 570;
    }
    if (m_width > MaxWidth) {
        s.windowWidth = 15360;
        s.boxWidth = 15150;
        s.boxHeight -= 240;
        s.hBarWidth = s.boxWidth;
        setHRange(m_width - s.boxWidth + 60);
        s.hBarVisible = true;
        s.pictureLeft = 0;
        s.pictureTop = 0;
    }
    if (m_height > MaxHeight) {
        s.windowHeight = 11100;
        s.boxWidth -= 270;
        s.boxHeight = s.hRange > 0 ? 10300 : 10570;
        s.vBarHeight = s.boxHeight;
        setVRange(m_height - s.boxHeight + 60);
        s.vBarVisible = true;
    }
    s.hBarWidth = s.boxWidth;
    s.hBarTop = s.windowHeight - 690;
    s.vBarLeft = s.windowWidth - 390;
    s.fitHeightEnabled = m_height > MaxHeight;
    s.fitWidthEnabled = m_width > FitWidth;
    return warnings;
}

void PictureViewLayout::fitToWidth()
{
    fit(true);
}

void PictureViewLayout::fitToHeight()
{
    fit(false);
}

// Both fits scale the picture until one side has its fitted size; the box and the window shrink to the
// picture when the other side fits the screen area, and that other side's bar takes the rest. The bar of
// the fitted side goes, and the opposite fit waits for "Originalgröße".
void PictureViewLayout::fit(bool toWidth)
{
    PictureViewState &s = m_state;
    takeOriginalPicture();
    const double fitted = toWidth ? s.pictureWidth : s.pictureHeight;
    if (fitted > 0) {
        const double factor = fitted / (toWidth ? FitWidth : FitHeight);
        s.pictureWidth /= factor;
        s.pictureHeight /= factor;
    }
    s.stretch = true;
    const double other = toWidth ? s.pictureHeight : s.pictureWidth;
    if (other < (toWidth ? MaxHeight : FitWidth)) {
        s.boxWidth = qRound(s.pictureWidth);
        s.boxHeight = qRound(s.pictureHeight);
        s.windowWidth = s.boxWidth + 180;
        s.windowHeight = s.boxHeight + 510;
        (toWidth ? s.vBarVisible : s.hBarVisible) = false;
    }
    if (toWidth) {
        s.hBarVisible = false;
        setVRange(qRound(s.pictureHeight) - s.boxHeight + 60);
        s.fitHeightEnabled = false;
    } else {
        s.vBarVisible = false;
        setHRange(qRound(s.pictureWidth) - s.boxWidth + 60);
        s.fitWidthEnabled = false;
    }
}
