#include "app/launch.h"
#include "app/shell_environment.h"
#include "app/shell_windows.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Trassenhof"));
    QTranslator translator;
    installGermanLocale(application, translator);

    ShellEnvironment &environment = applicationEnvironment();
    registerShellWindows(environment);

    Launch launch(environment);
    if (!launch.start())
        return 0;
    return application.exec();
}
