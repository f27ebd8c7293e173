#pragma once

#include <QTranslator>
#include <memory>

class Hauptmenu;
class QApplication;
class ShellEnvironment;
class Startup;

// German locale and Qt's German texts for the whole process.
void installGermanLocale(QApplication &application, QTranslator &translator);

// Hands the kit what its windows take from the shell (kit/shell_seam.h): the window colour and the main
// window's icon, the picture folders, the print dialog, the spreadsheet export and the picture viewer.
// Once at start, before the first window is built; the test programs do the same.
void handShellToKit();

// The application's start: the main window, its start-up steps, then shown and activated. Owns both
// for the life of the process (the start-up holds the single-instance lock).
class Launch final
{
public:
    explicit Launch(ShellEnvironment &environment);
    ~Launch();
    Launch(const Launch &) = delete;
    Launch &operator=(const Launch &) = delete;

    // False when the process must end (a second instance was refused).
    bool start();
    Hauptmenu &window() { return *m_window; }

private:
    ShellEnvironment &m_env;
    std::unique_ptr<Hauptmenu> m_window;
    std::unique_ptr<Startup> m_startup;
};
