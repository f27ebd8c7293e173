#include "administration/register.h"

#include "administration/configuration_window.h"
#include "administration/dabagen_window.h"
#include "administration/reorganisation_window.h"
#include "administration/statistik_window.h"
#include "app/registry.h"

using namespace Qt::StringLiterals;

void registerAdministrationWindows(WindowRegistry &registry)
{
    registry.add(u"frmKonfiguration"_s, [](QWidget *parent) { return new Konfiguration(parent); });
    registry.add(u"frmReorganisation"_s, [](QWidget *parent) -> QWidget * { return new Reorganisation(parent); });
    registry.add(u"frmDaBaGen"_s, [](QWidget *parent) -> QWidget * { return new DaBaGen(parent); });
    registry.add(u"frmStatistik"_s, [](QWidget *parent) -> QWidget * {
        return Statistik::canOpen() ? new Statistik(parent) : nullptr;
    });
}
