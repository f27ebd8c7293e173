/*
 * Prepares and starts the application. It sets a German locale with Qt's translations and font
 * substitutions, and wires the shell seam's callbacks to the application's configuration, dialogs,
 * export and picture viewer. It also owns the main window and its start-up sequence. Startup is
 * built with a reference to the Hauptmenu window, so the window is created first.
 */
#include "app/launch.h"

#include "app/config.h"
#include "app/excel_export.h"
#include "app/main_window.h"
#include "app/openers.h"
#include "app/print_dialog.h"
#include "app/startup.h"
#include "kit/shell_seam.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

void installGermanLocale(QApplication &application, QTranslator &translator)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    // The translator is installed only when Qt's German file is found; otherwise the application
    // runs on without it.
    if (translator.load(german, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&translator);
    // The forms were laid out for the classic Windows faces; Liberation Sans has the same metrics.
    for (const QString &face : {u"Arial"_s, u"MS Sans Serif"_s, u"Microsoft Sans Serif"_s})
        QFont::insertSubstitution(face, u"Liberation Sans"_s);
    for (const QString &face : {u"MS Serif"_s, u"Roman"_s, u"Times New Roman"_s})
        QFont::insertSubstitution(face, u"Liberation Serif"_s);
    // The default application font matches initForm's default face.
    application.setFont(QFont(u"MS Sans Serif"_s, 8));
}

void handShellToKit()
{
    ShellSeam &seam = shellSeam();
    // Each callback reads the configuration or window at call time, so changes made after launch
    // are seen. pictureFolders, for example, reads currentConfiguration on every call.
    seam.windowColour = [] { return windowColour(); };
    seam.mainIcon = [] {
        const Hauptmenu *main = Hauptmenu::instance();
        return main ? main->windowIcon() : QApplication::windowIcon();
    };
    seam.pictureFolders = [] {
        const Configuration &config = currentConfiguration();
        return PictureFolders{config.PfadAbbildungen, config.PfadAbbildungenXL, config.PfadBildbearbeitung,
                              config.Bildbearbeitungsprogramm};
    };
    seam.printDialog = [](QWidget *opener, int orientation) { return printDialog(opener, orientation); };
    seam.exportToSheet = [](std::shared_ptr<Recordset> rows, const QString &sheet) {
        subExcelExport(std::move(rows), sheet);
    };
    seam.showPicture = [](const QString &path, QWidget *opener) { openAbbildung(path, QString(), opener); };
}

Launch::Launch(ShellEnvironment &environment)
    : m_env(environment), m_window(std::make_unique<Hauptmenu>(environment)),
      m_startup(std::make_unique<Startup>(*m_window, environment))
{
}

Launch::~Launch() = default;

bool Launch::start()
{
    // A failed start-up returns false before the main window is ever shown.
    if (!m_startup->run())
        return false;
    m_window->show();
    // Showing the window makes it the active one: its activation runs now, not on a platform event
    // that a bare X server may never send.
    m_window->activate();
    return true;
}
