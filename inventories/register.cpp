/*
 * Registers a factory for each of the six inventory windows under its window name. The registry
 * calls a factory with a parent widget and gets a new window back, so no window is built while
 * registering.
 */
#include "inventories/register.h"

#include "app/registry.h"
#include "inventories/ersatzteile.h"
#include "inventories/reparaturen.h"
#include "inventories/vorbild_details.h"
#include "inventories/vorbild_uebersicht.h"
#include "inventories/zubehoer.h"
#include "inventories/zugzusammenstellungen.h"

using namespace Qt::StringLiterals;

void registerInventoryWindows(WindowRegistry &registry)
{
    registry.add(kReparaturen, [](QWidget *parent) -> QWidget * { return new Reparaturen(parent); });
    registry.add(kZubehoer, [](QWidget *parent) -> QWidget * { return new Zubehoer(parent); });
    // kErsatzteile is also the name the Ersatzteile constructor passes to its ListWindow base.
    registry.add(kErsatzteile, [](QWidget *parent) -> QWidget * { return new Ersatzteile(parent); });
    registry.add(kVorbildDetails, [](QWidget *parent) -> QWidget * { return new VorbildDetails(parent); });
    registry.add(kZugzusammenstellungen, [](QWidget *parent) -> QWidget * { return new Zugzusammenstellungen(parent); });
    registry.add(kVorbildUebersicht, [](QWidget *parent) -> QWidget * { return new VorbildUebersicht(parent); });
}
