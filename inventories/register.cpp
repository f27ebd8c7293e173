#include "inventories/register.h"

#include "app/registry.h"

using namespace Qt::StringLiterals;

void registerInventoryWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
