#include "locomotives/register.h"

#include "app/registry.h"
#include "locomotives/bestellungen.h"
#include "locomotives/lokomotiven_details.h"
#include "locomotives/lokomotiven_uebersicht.h"

using namespace Qt::StringLiterals;

void registerLocomotiveWindows(WindowRegistry &registry)
{
    // One line per window of this library.
    registry.add(kLokomotivenUebersicht, [](QWidget *parent) { return new LokomotivenUebersicht(parent); });
    registry.add(kBestellungen, [](QWidget *parent) { return new Bestellungen(parent); });
    registry.add(u"frmLokomotiven_Details"_s, [](QWidget *parent) { return new LokomotivenDetails(parent); });
}
