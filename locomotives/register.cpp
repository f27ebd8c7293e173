#include "locomotives/register.h"

#include "app/registry.h"
#include "locomotives/lokomotiven_details.h"

void registerLocomotiveWindows(WindowRegistry &registry)
{
    // One line per window of this library.
    registry.add(QStringLiteral("frmLokomotiven_Details"), [](QWidget *parent) { return new LokomotivenDetails(parent); });
}
