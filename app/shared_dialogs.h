#pragma once

// Registers the windows every subsystem shares: the picture viewer frmAbbildung and the rich-text
// editor frmText.
void registerSharedDialogs();
