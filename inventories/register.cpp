#include "inventories/register.h"

#include "app/registry.h"
#include "inventories/reparaturen.h"

using namespace Qt::StringLiterals;

void registerInventoryWindows(WindowRegistry &registry)
{
    registry.add(kReparaturen, [](QWidget *parent) { return new Reparaturen(parent); });
}
