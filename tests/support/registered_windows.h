#pragma once

#include "all_windows.h"
#include "app/registry.h"

#include <QStringList>

// The names of every window the program registers, for tests that sweep them all; the registry is left
// empty.
inline QStringList registeredWindowNames()
{
    WindowRegistry::instance().clear();
    registerAllWindows(WindowRegistry::instance());
    const QStringList names = WindowRegistry::instance().names();
    WindowRegistry::instance().clear();
    return names;
}
