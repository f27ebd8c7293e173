#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The two things the printer needs from the desktop: run a program with an argument list and wait for
// it (making a printer the system default), and open a finished file with its associated viewer (the
// virtual PDF printer). Tests record both and run nothing.
namespace PrintShell {

// Exit code of the program, or -1 when it could not be started or did not finish in time.
using ProgramRunner = std::function<int(const QString &program, const QStringList &arguments)>;
// True when the viewer could be asked to open the file.
using FileOpener = std::function<bool(const QString &path)>;

int runAndWait(const QString &program, const QStringList &arguments);
bool openWithViewer(const QString &path);

// Install a recorder (tests); an empty function restores the real behaviour.
void setProgramRunner(ProgramRunner runner);
void setFileOpener(FileOpener opener);

} // namespace PrintShell
