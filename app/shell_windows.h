#pragma once

class ShellEnvironment;

// Registers the windows of the application shell itself (about box, notes window).
void registerShellWindows(ShellEnvironment &environment);
