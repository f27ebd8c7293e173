#pragma once

class WindowRegistry;

// Adds the locomotive windows (overview, details) to the registry; main() and the tests call it.
void registerLocomotiveWindows(WindowRegistry &registry);
