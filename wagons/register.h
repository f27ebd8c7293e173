#pragma once

class WindowRegistry;

// Adds the wagon windows (overview, details, special lists) to the registry; main() and the tests call it.
void registerWagonWindows(WindowRegistry &registry);
