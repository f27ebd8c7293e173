#pragma once

#include "app/main_window.h"
#include "platform/database.h"

#include "support/recording_environment.h"
#include "support/window_fixture.h"

#include <memory>

// The real main window over the fixture's database, shown: the start of a user's road to a window
// (a menu item, a pictogram, a procedure). Its environment records what the shell asks of it.
class MainWindowOnFixture final
{
public:
    explicit MainWindowOnFixture(WindowFixture &fixture) : environment(fixture.programFolder())
    {
        environment.openDatabaseFile = fixture.db().path();
        m_window = std::make_unique<MainWindow>(environment);
        m_window->show();
    }
    MainWindowOnFixture(const MainWindowOnFixture &) = delete;
    MainWindowOnFixture &operator=(const MainWindowOnFixture &) = delete;

    MainWindow *operator->() const { return m_window.get(); }
    MainWindow *get() const { return m_window.get(); }

    RecordingEnvironment environment;

private:
    std::unique_ptr<MainWindow> m_window;
};
