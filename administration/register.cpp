#include "administration/register.h"

#include "app/registry.h"

void registerAdministrationWindows(WindowRegistry &registry)
{
    (void)registry;
}
