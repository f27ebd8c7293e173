/*
 * Registers the windows of every library with one WindowRegistry, one register function per
 * library, starting with the shell windows.
 */
#include "all_windows.h"

#include "administration/register.h"
#include "app/registry.h"
#include "app/shell_windows.h"
#include "command_stations/register.h"
#include "decoders/register.h"
#include "inventories/register.h"
#include "locomotives/register.h"
#include "wagons/register.h"

void registerAllWindows(WindowRegistry &registry)
{
    registerShellWindows(registry);
    registerLocomotiveWindows(registry);
    registerWagonWindows(registry);
    registerDecoderWindows(registry);
    registerAdministrationWindows(registry);
    registerCommandStationWindows(registry);
    registerInventoryWindows(registry);
}
