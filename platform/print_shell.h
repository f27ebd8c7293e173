#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The two things the printer needs from the desktop: run a program with an argument list and wait for
// it (making a printer the system default needs its exit code), and open a finished file with its
// associated viewer (the virtual PDF printer). The opening goes through the shell seam like every other
// document, so tests record it there; the waited run is recorded here.
namespace PrintShell {

// Exit code of the program, or -1 when it could not be started or did not finish in time.
using ProgramRunner = std::function<int(const QString &program, const QStringList &arguments)>;

int runAndWait(const QString &program, const QStringList &arguments);
// Opens the file with its associated viewer through shell::openDocument, the file's own folder being
// the folder it must lie in. True when the desktop was asked.
bool openWithViewer(const QString &path);

// Install a recorder (tests); an empty function restores the real behaviour.
void setProgramRunner(ProgramRunner runner);

} // namespace PrintShell
