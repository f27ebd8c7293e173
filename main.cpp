#include "administration/register.h"
#include "app/config.h"
#include "app/launch.h"
#include "app/print_dialog.h"
#include "app/registry.h"
#include "app/shared_dialogs.h"
#include "app/shell_environment.h"
#include "app/shell_windows.h"
#include "command_stations/register.h"
#include "locomotives/register.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Trassenhof"));
    QTranslator translator;
    installGermanLocale(application, translator);

    ShellEnvironment &environment = applicationEnvironment();
    registerShellWindows(environment);
    registerPrintWindows([] { return konfiguration().FarbeFenster; });
    registerSharedDialogs();
    registerLocomotiveWindows(WindowRegistry::instance());
    registerAdministrationWindows(WindowRegistry::instance());
    registerCommandStationWindows(WindowRegistry::instance());

    Launch launch(environment);
    if (!launch.start())
        return 0;
    return application.exec();
}
