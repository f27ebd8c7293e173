#include "app/shell_windows.h"

#include "app/about_box.h"
#include "app/notes_window.h"
#include "app/registry.h"

using namespace Qt::StringLiterals;

void registerShellWindows(ShellEnvironment &environment)
{
    WindowRegistry &registry = WindowRegistry::instance();
    registry.add(u"frmInfo"_s, [&environment](QWidget *parent) -> QWidget * {
        return new AboutBox(environment, parent);
    });
    registry.add(u"frmNotizen"_s, [](QWidget *parent) -> QWidget * { return new NotesWindow(parent); });
}
