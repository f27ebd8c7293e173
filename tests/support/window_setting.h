#pragma once

#include "app/registry.h"
#include "app/state.h"
#include "locomotives/lokomotiven_details.h"
#include "platform/database.h"

#include "support/scripted_dialogs.h"
#include "support/stand_in_windows.h"
#include "support/window_fixture.h"

#include <QStringList>
#include <QVariant>
#include <memory>

// What the window tests that answer message boxes set up around their windows: the fixture with its
// database held at hand and scripted message boxes; where a test asks for them, one screen font (the
// locomotive detail window lists the fonts) and stand-ins for the linked windows. A test class derives
// from QObject first and from this second, keeps its windows itself and closes them before
// takeDownSetting().
struct WindowSettingExtras
{
    bool standIns = false;
    bool screenFont = false;
};

class WindowSetting
{
protected:

    std::unique_ptr<WindowFixture> m_fixture;
    std::shared_ptr<Database> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<StandInWindows> m_standIns;

    void setUpSetting(WindowSettingExtras extras = {})
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_db = Datenbank;
        m_dialogs = std::make_unique<ScriptedDialogs>();
        if (extras.standIns)
            m_standIns = std::make_unique<StandInWindows>();
        if (extras.screenFont)
            setScreenFontList([] { return QStringList{QStringLiteral("Arial")}; });
    }

    // The stand-ins and the registry go first, the fixture that holds the database last; the loading
    // flag and the hand-over slots are cleared for the next test.
    void takeDownSetting()
    {
        m_standIns.reset();
        WindowRegistry::instance().clear();
        m_dialogs.reset();
        setScreenFontList({});
        m_db.reset();
        LokDetailsLaden = false;
        for (auto &slot : Uebergabe)
            slot = QVariant();
        m_fixture.reset();
    }
};
