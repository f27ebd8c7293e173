#include "administration/register.h"
#include "app/errors.h"
#include "app/launch.h"
#include "app/registry.h"
#include "app/shell_environment.h"
#include "app/shell_windows.h"
#include "command_stations/register.h"
#include "decoders/register.h"
#include "inventories/register.h"
#include "locomotives/register.h"
#include "wagons/register.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Trassenhof"));
    QTranslator translator;
    installGermanLocale(application, translator);
    installCentralErrorSink();

    WindowRegistry &registry = WindowRegistry::instance();
    registerShellWindows(registry);
    registerLocomotiveWindows(registry);
    registerWagonWindows(registry);
    registerDecoderWindows(registry);
    registerAdministrationWindows(registry);
    registerCommandStationWindows(registry);
    registerInventoryWindows(registry);

    Launch launch(applicationEnvironment());
    if (!launch.start())
        return 0;
    return application.exec();
}
