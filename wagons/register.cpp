#include "wagons/register.h"

#include "app/registry.h"

void registerWagonWindows(WindowRegistry &registry)
{
    // One line per window of this library.
    (void)registry;
}
