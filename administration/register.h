#pragma once

class WindowRegistry;

// The settings and maintenance windows (configuration, reorganisation, database generator, statistics).
void registerAdministrationWindows(WindowRegistry &registry);
