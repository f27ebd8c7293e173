#pragma once

class WindowRegistry;

// Adds the windows of the further inventories to the registry; main() and the tests call it.
void registerInventoryWindows(WindowRegistry &registry);
