#include "kit/up_down_bar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

UpDownBar::UpDownBar(QWidget *parent) : QScrollBar(Qt::Vertical, parent)
{
    setInvertedAppearance(true);
    // A scroll bar turns its keys and wheel round by default (Up towards the minimum); these count up.
    setInvertedControls(false);
    // The arrows keep their scroll-bar meaning (top = towards the minimum); a step they trigger,
    // also while held down, is turned round before it reaches the value.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (!m_onArrow)
            return;
        if (action == SliderSingleStepSub)
            setSliderPosition(value() + singleStep());
        else if (action == SliderSingleStepAdd)
            setSliderPosition(value() - singleStep());
    });
}

void UpDownBar::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QStyle::SubControl hit =
        style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, event->position().toPoint(), this);
    m_onArrow = hit == QStyle::SC_ScrollBarSubLine || hit == QStyle::SC_ScrollBarAddLine;
    QScrollBar::mousePressEvent(event);
}

void UpDownBar::mouseReleaseEvent(QMouseEvent *event)
{
    QScrollBar::mouseReleaseEvent(event);
    m_onArrow = false;
}
