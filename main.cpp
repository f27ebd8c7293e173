/*
 * Starts the application with the German locale, the central error sink and the shell set up. It
 * registers every window and runs the event loop only if the launch starts; otherwise it returns
 * 0.
 */
#include "all_windows.h"
#include "app/errors.h"
#include "app/launch.h"
#include "app/registry.h"
#include "app/shell_environment.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Trassenhof"));
    QTranslator translator;
    installGermanLocale(application, translator);
    installCentralErrorSink();
    handShellToKit();

    registerAllWindows(WindowRegistry::instance());

    Launch launch(applicationEnvironment());
    if (!launch.start())
        return 0;
    return application.exec();
}
