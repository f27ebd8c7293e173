#include "command_stations/register.h"

#include "app/registry.h"

void registerCommandStationWindows(WindowRegistry &registry)
{
    (void)registry;
}
