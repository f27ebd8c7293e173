#include "app/main_window.h"
#include "app/shell_environment.h"
#include "app/shell_windows.h"
#include "app/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Trassenhof"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&qtTranslator);

    ShellEnvironment &environment = applicationEnvironment();
    registerShellWindows(environment);

    MainWindow window(environment);
    Startup startup(window, environment);
    if (!startup.run())
        return 0;
    window.show();
    // Showing the window makes it the active one: its activation runs now, not on a platform event
    // that a bare X server may never send.
    window.activate();
    return application.exec();
}
