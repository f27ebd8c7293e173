#include "inventories/register.h"

#include "app/registry.h"
#include "inventories/vorbild_details.h"

using namespace Qt::StringLiterals;

void registerInventoryWindows(WindowRegistry &registry)
{
    // One line per window of this library.
    registry.add(u"frmVorbild_Details"_s, [](QWidget *parent) { return new VorbildDetails(parent); });
}
