/*
 * Runs a program and returns its exit code, or hands the call to the runner installed by
 * setProgramRunner while that function-local static is non-empty; opening a file goes through
 * shell::openDocument.
 */
#include "platform/print_shell.h"

#include "platform/shell.h"

#include <QFileInfo>
#include <QProcess>

namespace PrintShell {
namespace {
ProgramRunner &runner()
{
    static ProgramRunner installed;
    return installed;
}
} // namespace

int runAndWait(const QString &program, const QStringList &arguments)
{
    if (runner())
        return runner()(program, arguments);
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return -1;
    // The program gets five seconds to start and ten to finish; a hung program is killed and
    // reported as -1.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool openWithViewer(const QString &path)
{
    return shell::openDocument(path, QFileInfo(path).absolutePath());
}

void setProgramRunner(ProgramRunner r) { runner() = std::move(r); }

} // namespace PrintShell
