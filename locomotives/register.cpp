/*
 * Registers a factory for each of the three locomotive windows (overview, orders and details)
 * under its window name, so the registry can create each one with a given parent.
 */
#include "locomotives/register.h"

#include "app/registry.h"
#include "locomotives/bestellungen.h"
#include "locomotives/lokomotiven_details.h"
#include "locomotives/lokomotiven_uebersicht.h"

using namespace Qt::StringLiterals;

void registerLocomotiveWindows(WindowRegistry &registry)
{
    registry.add(kLokomotivenUebersicht, [](QWidget *parent) -> QWidget * { return new LokomotivenUebersicht(parent); });
    registry.add(kBestellungen, [](QWidget *parent) -> QWidget * { return new Bestellungen(parent); });
    registry.add(kLokomotivenDetails, [](QWidget *parent) -> QWidget * { return new LokomotivenDetails(parent); });
}
