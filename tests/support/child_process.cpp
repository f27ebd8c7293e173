#include "support/child_process.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <cstdio>
#include <exception>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

bool applyLimits(const ChildLimits &limits)
{
    if (limits.fileSizeLimit >= 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(limits.fileSizeLimit), rlim_t(limits.fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return false;
    }
    if (limits.unprivileged && geteuid() == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            return false;
    }
    return true;
}

} // namespace

int runInChild(const std::function<void()> &body, ChildLimits limits)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        int code = 0;
        if (!applyLimits(limits)) {
            code = 3;
        } else {
            try {
                body();
                code = QTest::currentTestFailed() ? 1 : 0;
            } catch (const std::exception &error) {
                std::fprintf(stderr, "child threw: %s\n", error.what());
                code = 2;
            } catch (...) {
                code = 2;
            }
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(code);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

void handToUnprivilegedUser(const QString &path)
{
    if (geteuid() != 0)
        return;
    const auto give = [](const QString &p) {
        if (chown(QFile::encodeName(p).constData(), kNobody, kNobody) != 0)
            std::perror("chown");
    };
    give(path);
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        give(it.next());
}
