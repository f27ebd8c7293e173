#pragma once

#include "app/main_window.h"
#include "platform/database.h"

#include "support/recording_environment.h"
#include "support/window_fixture.h"

#include <functional>
#include <memory>

// The real main window over the fixture's database, shown: the start of a user's road to a window
// (a menu item, a pictogram, a procedure). Its environment records what the shell asks of it.
class MainWindowOnFixture final
{
public:
    // `prepare` sets what the main window reads from its environment when it is made (configuration).
    // A main window left hidden serves the roads that run its commands only.
    enum class Shown { Yes, No };
    explicit MainWindowOnFixture(WindowFixture &fixture,
                                 const std::function<void(RecordingEnvironment &)> &prepare = {},
                                 Shown shown = Shown::Yes)
        : environment(fixture.programFolder())
    {
        environment.openDatabaseFile = fixture.db().path();
        if (prepare)
            prepare(environment);
        m_window = std::make_unique<Hauptmenu>(environment);
        if (shown == Shown::Yes)
            m_window->show();
    }
    MainWindowOnFixture(const MainWindowOnFixture &) = delete;
    MainWindowOnFixture &operator=(const MainWindowOnFixture &) = delete;

    Hauptmenu *operator->() const { return m_window.get(); }
    Hauptmenu *get() const { return m_window.get(); }

    RecordingEnvironment environment;

private:
    std::unique_ptr<Hauptmenu> m_window;
};
