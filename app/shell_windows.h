#pragma once

class ShellEnvironment;
class WindowRegistry;

// Registers the windows of the application shell itself: the about box, the notes window, the print
// dialog, the picture viewer and the text editor. The second form lets tests give the shell windows a
// recording environment.
void registerShellWindows(WindowRegistry &registry);
void registerShellWindows(WindowRegistry &registry, ShellEnvironment &environment);
