#include "wagons/register.h"

#include "app/registry.h"
#include "wagons/wagen_details.h"
#include "wagons/wagen_uebersicht.h"

void registerWagonWindows(WindowRegistry &registry)
{
    // One line per window of this library.
    registry.add(kWagenDetails, [](QWidget *parent) { return new WagenDetails(parent); });
    registry.add(kWagenUebersicht, [](QWidget *parent) { return new WagenUebersicht(parent); });
}
