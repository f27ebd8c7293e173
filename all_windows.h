#pragma once

class WindowRegistry;

// Every window of the application, registered by its library: the program and the tests that walk
// all windows start from the same list.
void registerAllWindows(WindowRegistry &registry);
