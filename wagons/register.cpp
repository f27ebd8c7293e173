/*
 * Registers one factory per wagon window under the window's name, and each factory creates a new
 * window with the given parent. The two yearly lists share the YearlyWagons class and are told
 * apart by the YearlyList passed in.
 */
#include "wagons/register.h"

#include "app/registry.h"
#include "wagons/jahres_waggons.h"
#include "wagons/sonderwagen.h"
#include "wagons/waggons_g10.h"
#include "wagons/waggons_wuensche.h"
#include "wagons/wagen_details.h"
#include "wagons/wagen_uebersicht.h"

void registerWagonWindows(WindowRegistry &registry)
{
    registry.add(kWagenDetails, [](QWidget *parent) -> QWidget * { return new WagenDetails(parent); });
    registry.add(kWagenUebersicht, [](QWidget *parent) -> QWidget * { return new WagenUebersicht(parent); });
    // The registry key comes from the same static list that configures the window, so the
    // registered name and the table name cannot drift apart.
    registry.add(insiderList().name, [](QWidget *parent) -> QWidget * { return new YearlyWagons(insiderList(), parent); });
    registry.add(magazineList().name, [](QWidget *parent) -> QWidget * { return new YearlyWagons(magazineList(), parent); });
    registry.add(kSonderwagen, [](QWidget *parent) -> QWidget * { return new Sonderwagen(parent); });
    registry.add(kWaggonsWuensche, [](QWidget *parent) -> QWidget * { return new WaggonsWuensche(parent); });
    registry.add(kWaggonsG10, [](QWidget *parent) -> QWidget * { return new WaggonsG10(parent); });
}
