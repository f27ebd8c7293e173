/*
 * Registers the four administration windows with the window registry, each with a factory that
 * builds the window on a given parent. The configuration, database generator and statistics
 * windows are marked to open without a database; reorganisation uses the registry's default for
 * that setting. The statistics factory returns no window when Statistik::canOpen reports that it
 * cannot open.
 */
#include "administration/register.h"

#include "administration/configuration_window.h"
#include "administration/dabagen_window.h"
#include "administration/reorganisation_window.h"
#include "administration/statistik_window.h"
#include "app/registry.h"

using namespace Qt::StringLiterals;

void registerAdministrationWindows(WindowRegistry &registry)
{
    registry.add(kKonfiguration, [](QWidget *parent) -> QWidget * { return new Konfiguration(parent); },
                 WindowRegistry::WithoutDatabase::Opens);
    registry.add(kReorganisation, [](QWidget *parent) -> QWidget * { return new Reorganisation(parent); });
    registry.add(kDaBaGen, [](QWidget *parent) -> QWidget * { return new DaBaGen(parent); },
                 WindowRegistry::WithoutDatabase::Opens);
    // The statistics say themselves that they cannot be made without a database.
    registry.add(kStatistik, [](QWidget *parent) -> QWidget * {
        // With canOpen false this factory returns nullptr instead of a window.
        return Statistik::canOpen() ? new Statistik(parent) : nullptr;
    }, WindowRegistry::WithoutDatabase::Opens);
}
