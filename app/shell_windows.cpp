#include "app/shell_windows.h"

#include "app/about_box.h"
#include "app/notes_window.h"
#include "app/print_dialog.h"
#include "app/registry.h"
#include "app/shared_dialogs.h"

using namespace Qt::StringLiterals;

// Registers the shell's windows. The about box and the notes window get factories that may open
// without a database. The print and shared dialogs register through their own functions.
void registerShellWindows(WindowRegistry &registry)
{
    registry.add(kInfo, [](QWidget *parent) -> QWidget * { return new Info(parent); },
                 WindowRegistry::WithoutDatabase::Opens);
    registry.add(kNotizen, [](QWidget *parent) -> QWidget * { return new Notizen(parent); },
                 WindowRegistry::WithoutDatabase::Opens);
    registerPrintWindows();
    registerSharedDialogs();
}
