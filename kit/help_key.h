#pragma once

#include <QObject>
#include <functional>

// The platform's help key: F1 pressed in any window of the application (the main window, every window
// the subsystems open, message boxes) opens the help. One instance serves the whole application; the
// key does nothing once it is destroyed.
class HelpKey final : public QObject
{
public:
    HelpKey(std::function<void()> openHelp, QObject *parent);
    ~HelpKey() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_openHelp;
};
