#pragma once

class WindowRegistry;

// The inventory windows (repairs, spare parts, accessories, prototypes).
void registerInventoryWindows(WindowRegistry &registry);
