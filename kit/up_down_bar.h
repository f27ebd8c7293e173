#pragma once

#include <QScrollBar>

// A vertical bar standing in for an up-down control: the upper end of its range is at the top, and
// the top arrow, the Up key and the wheel turned up all count up. (A plain vertical scroll bar shown
// upside down still steps its top arrow towards the minimum.)
class UpDownBar final : public QScrollBar
{
public:
    explicit UpDownBar(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_onArrow = false; // the pressed button is one of the arrows
};
