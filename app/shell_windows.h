#pragma once

class WindowRegistry;

// Registers the windows of the application shell itself: the about box, the notes window, the print
// dialog, the picture viewer and the text editor.
void registerShellWindows(WindowRegistry &registry);
