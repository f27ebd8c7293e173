#include "administration/register.h"

#include "administration/configuration_window.h"
#include "app/registry.h"

using namespace Qt::StringLiterals;

void registerAdministrationWindows(WindowRegistry &registry)
{
    registry.add(u"frmKonfiguration"_s, [](QWidget *parent) { return new ConfigurationWindow(parent); });
}
