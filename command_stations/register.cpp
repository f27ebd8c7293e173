/*
 * Fills the window registry with the five command-station windows, each given as a factory that
 * creates the window under the parent it is handed.
 */
#include "command_stations/register.h"

#include "app/registry.h"
#include "command_stations/adressen.h"
#include "command_stations/mastercontrol.h"
#include "command_stations/status_ib.h"
#include "command_stations/zentrale_ib.h"
#include "command_stations/zentrale_mm.h"

using namespace Qt::StringLiterals;

void registerCommandStationWindows(WindowRegistry &registry)
{
    registry.add(kZentraleIB, [](QWidget *parent) -> QWidget * { return new ZentraleIB(parent); },
                 WindowRegistry::WithoutDatabase::Opens);
    registry.add(kZentraleMM, [](QWidget *parent) -> QWidget * { return new ZentraleMM(parent); },
                 WindowRegistry::WithoutDatabase::Opens);
    // MasterControl and Adressen leave the database option at the registry's default, while the
    // three other windows pass WithoutDatabase::Opens.
    registry.add(kMasterControl, [](QWidget *parent) -> QWidget * { return new MasterControl(parent); });
    registry.add(kAdressen, [](QWidget *parent) -> QWidget * { return new Adressen(parent); });
    registry.add(kStatusIB, [](QWidget *parent) -> QWidget * { return new StatusIB(parent); },
                 WindowRegistry::WithoutDatabase::Opens);
}
