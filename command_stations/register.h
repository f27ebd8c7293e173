#pragma once

class WindowRegistry;

// The command-station windows of the menu "E&xtras".
void registerCommandStationWindows(WindowRegistry &registry);
