#include "app/shell_windows.h"

#include "app/about_box.h"
#include "app/config.h"
#include "app/notes_window.h"
#include "app/print_dialog.h"
#include "app/registry.h"
#include "app/shared_dialogs.h"
#include "app/shell_environment.h"

using namespace Qt::StringLiterals;

void registerShellWindows(WindowRegistry &registry) { registerShellWindows(registry, applicationEnvironment()); }

void registerShellWindows(WindowRegistry &registry, ShellEnvironment &environment)
{
    registry.add(u"frmInfo"_s, [&environment](QWidget *parent) -> QWidget * {
        return new AboutBox(environment, parent);
    });
    registry.add(u"frmNotizen"_s, [](QWidget *parent) -> QWidget * { return new NotesWindow(parent); });
    registerPrintWindows([] { return konfiguration().FarbeFenster; });
    registerSharedDialogs();
}
