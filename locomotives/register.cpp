#include "locomotives/register.h"

#include "app/registry.h"

void registerLocomotiveWindows(WindowRegistry &registry)
{
    // One line per window of this library.
    (void)registry;
}
