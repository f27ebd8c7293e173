#pragma once

class WindowRegistry;

// The inventory windows (repairs, spare parts, accessories).
void registerInventoryWindows(WindowRegistry &registry);
