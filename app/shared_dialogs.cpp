#include "app/shared_dialogs.h"

#include "app/picture_viewer.h"
#include "app/text_editor.h"

// Registers the picture viewer first, then the text editor.
void registerSharedDialogs()
{
    registerPictureViewer();
    registerTextEditor();
}
