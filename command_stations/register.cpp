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
    registry.add(u"frmZentrale_IB"_s, [](QWidget *parent) { return new ZentraleIB(parent); });
    registry.add(u"frmZentrale_MM"_s, [](QWidget *parent) { return new ZentraleMM(parent); });
    registry.add(u"frmMasterControl"_s, [](QWidget *parent) { return new MasterControl(parent); });
    registry.add(u"frmAdressen"_s, [](QWidget *parent) { return new Adressen(parent); });
    registry.add(u"frmStatus_IB"_s, [](QWidget *parent) { return new StatusIB(parent); });
}
