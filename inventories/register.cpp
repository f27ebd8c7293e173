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
    registry.add(kReparaturen, [](QWidget *parent) { return new Reparaturen(parent); });
    registry.add(kZubehoer, [](QWidget *parent) { return new Zubehoer(parent); });
    registry.add(kErsatzteile, [](QWidget *parent) { return new Ersatzteile(parent); });
    registry.add(u"frmVorbild_Details"_s, [](QWidget *parent) { return new VorbildDetails(parent); });
    registry.add(kZugzusammenstellungen, [](QWidget *parent) { return new Zugzusammenstellungen(parent); });
    registry.add(kVorbildUebersicht, [](QWidget *parent) { return new VorbildUebersicht(parent); });
}
