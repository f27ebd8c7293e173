#pragma once

class WindowRegistry;

// Adds the decoder windows (overview and picker, master data, CV table of one decoder) to the registry;
// main() and the tests call it.
void registerDecoderWindows(WindowRegistry &registry);
