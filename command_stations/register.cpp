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
    registry.add(u"frmZentrale_IB"_s, [](QWidget *parent) { return new FrmZentraleIB(parent); });
    registry.add(u"frmZentrale_MM"_s, [](QWidget *parent) { return new FrmZentraleMM(parent); });
    registry.add(u"frmMasterControl"_s, [](QWidget *parent) { return new FrmMasterControl(parent); });
    registry.add(u"frmAdressen"_s, [](QWidget *parent) { return new FrmAdressen(parent); });
    registry.add(u"frmStatus_IB"_s, [](QWidget *parent) { return new FrmStatusIB(parent); });
}
