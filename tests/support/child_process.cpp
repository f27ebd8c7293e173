/*
 * Runs a test body in a forked child under limits the kernel enforces: a file size cap, a drop to
 * the user nobody, and a seccomp filter. The filter refuses chosen system calls with a given error
 * number, or traps fsync, fdatasync and blocking exclusive flock into a SIGSYS handler.
 * startInChild forks and applies the limits in the child before the body runs, and waitForChild
 * turns the child's status into an exit code. A ChildStop's two pipes, made before the fork, let a
 * child halt in the handler until the test writes to them. StoppingChild pairs one such child with
 * its stop and reaps it exactly once.
 */
#include "support/child_process.h"

#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <cstdio>
#include <exception>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The user and group id the unprivileged child takes, and that handToUnprivilegedUser gives files
// to.
constexpr uid_t kNobody = 65534;

// The waits for the disk noted in a child, filled by the signal handler (no allocation there).
constexpr int kMaxSyncs = 64;
// Each entry holds the path behind the synced descriptor, at most 511 bytes plus its terminator; a
// 65th wait is still answered with 0 but not recorded.
char g_synced[kMaxSyncs][512];
int g_syncCount = 0;

// Set in the child before the filter is installed and cleared by the handler on first use, so only
// the first matching wait stops.
const ChildStop *g_stopAtSync = nullptr;
const ChildStop *g_stopAtLock = nullptr;

// The kernel hands a noted wait to this handler instead of making it; the wait then returns 0. A wait
// for a lock is made here after the stop, without blocking (the filter lets that form through), and
// returns what the lock returned.
void noteSync(int, siginfo_t *info, void *context)
{
    // On x86_64 the trapped call's first argument, here the descriptor, is in the saved RDI, and
    // writing the saved RAX sets what the interrupted call returns.
    auto *lockRegisters = static_cast<ucontext_t *>(context)->uc_mcontext.gregs;
    if (info->si_syscall == SYS_flock) {
        // The retries below change errno; restoring it leaves the interrupted code with only what
        // RAX reports.
        const int savedErrno = errno;
        if (const ChildStop *stop = std::exchange(g_stopAtLock, nullptr))
            stop->reach();
        const int fd = int(lockRegisters[REG_RDI]);
        long result;
        // Retries every millisecond until the lock is taken or fails for another reason; this
        // non-blocking form does not equal LOCK_EX, so the trap rule lets it run for real.
        while ((result = ::syscall(SYS_flock, fd, LOCK_EX | LOCK_NB)) != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
            const timespec pause{0, 1000000};
            ::nanosleep(&pause, nullptr);
        }
        // Raw system-call convention: 0 on success, the negated error number on failure, which the
        // C library wrapper turns back into -1 and errno.
        lockRegisters[REG_RAX] = result == 0 ? 0 : -errno;
        errno = savedErrno;
        return;
    }
    if (const ChildStop *stop = std::exchange(g_stopAtSync, nullptr))
        stop->reach();
    auto *registers = static_cast<ucontext_t *>(context)->uc_mcontext.gregs;
    if (g_syncCount < kMaxSyncs) {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", int(registers[REG_RDI]));
        // readlink writes no terminator and returns -1 on failure, which leaves an empty entry.
        const ssize_t length = ::readlink(link, g_synced[g_syncCount], sizeof g_synced[0] - 1);
        g_synced[g_syncCount][length > 0 ? length : 0] = '\0';
        ++g_syncCount;
    }
    registers[REG_RAX] = 0;
    (void)info;
}

// A filter of the system calls the child makes: the refused ones fail with their error number, the
// noted ones go to noteSync, everything else runs.
bool installFilter(const ChildLimits &limits)
{
    // With no limit that needs it, neither a filter nor the no-new-privileges flag is set.
    if (!limits.refuseWrites && !limits.refuseCreation && !limits.refuseLinks && !limits.refuseRenames
        && !limits.refuseLocks && !limits.recordSyncs && !limits.stopAtFirstSync && !limits.stopAtFirstLock)
        return true;
    // A call from another architecture is let through unchecked; only x86_64 numbers are compared
    // below.
    std::vector<sock_filter> program{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    // One call: when its number matches and `argument` (if any) passes `test`, `action`.
    const auto rule = [&](int call, int argument, sock_filter test, __u32 action) {
        // The first rule whose number matches decides, since its body ends in a return; so with
        // refuseLocks set, the later stopAtFirstLock rule for flock is never reached.
        std::vector<sock_filter> body;
        if (argument >= 0) {
            // Loads the low 32 bits of the argument; test then falls through to the action when it
            // holds and skips one instruction to the allow when not.
            body.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args) + argument * 8));
            test.jt = 0;
            test.jf = 1;
            body.push_back(test);
        }
        body.push_back(BPF_STMT(BPF_RET | BPF_K, action));
        body.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
        if (argument < 0)
            body.pop_back();
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
        // On a match control falls into the body, otherwise it jumps over all of it. For write the
        // body is: load args[0], jump if above 2, return the error, return allow, so writes to
        // descriptors 0 to 2 still go through.
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __u32(call), 0, __u8(body.size())));
        program.insert(program.end(), body.begin(), body.end());
    };
    const sock_filter any{};
    if (limits.refuseWrites) {
        // SECCOMP_RET_DATA keeps the low 16 bits, which the kernel returns as the call's error
        // number.
        const __u32 refuse = SECCOMP_RET_ERRNO | (__u32(limits.refuseWrites) & SECCOMP_RET_DATA);
        const sock_filter aFile = BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, 2, 0, 0);
        for (const int call : {SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_pwritev2})
            rule(call, 0, aFile, refuse);
        for (const int call : {SYS_copy_file_range, SYS_fallocate, SYS_sendfile})
            rule(call, -1, any, refuse);
    }
    if (limits.refuseCreation) {
        const __u32 refuse = SECCOMP_RET_ERRNO | (__u32(limits.refuseCreation) & SECCOMP_RET_DATA);
        // openat carries its flags in the third argument and open in the second; JSET tests the
        // O_CREAT bit alone.
        rule(SYS_openat, 2, BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_CREAT, 0, 0), refuse);
        rule(SYS_open, 1, BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_CREAT, 0, 0), refuse);
        rule(SYS_creat, -1, any, refuse);
    }
    if (limits.refuseLinks) {
        const __u32 refuse = SECCOMP_RET_ERRNO | (__u32(limits.refuseLinks) & SECCOMP_RET_DATA);
        for (const int call : {SYS_link, SYS_linkat})
            rule(call, -1, any, refuse);
    }
    if (limits.refuseRenames) {
        const __u32 refuse = SECCOMP_RET_ERRNO | (__u32(limits.refuseRenames) & SECCOMP_RET_DATA);
        for (const int call : {SYS_rename, SYS_renameat, SYS_renameat2})
            rule(call, -1, any, refuse);
    }
    if (limits.refuseLocks)
        rule(SYS_flock, -1, any, SECCOMP_RET_ERRNO | (__u32(limits.refuseLocks) & SECCOMP_RET_DATA));
    if (limits.recordSyncs || limits.stopAtFirstSync) {
        g_stopAtSync = limits.stopAtFirstSync;
        struct sigaction action{};
        action.sa_sigaction = noteSync;
        action.sa_flags = SA_SIGINFO;
        // The handler must be in place before the filter; a SIGSYS with its default action would
        // end the child.
        if (sigaction(SIGSYS, &action, nullptr) != 0)
            return false;
        for (const int call : {SYS_fsync, SYS_fdatasync})
            rule(call, -1, any, SECCOMP_RET_TRAP);
    }
    if (limits.stopAtFirstLock) {
        g_stopAtLock = limits.stopAtFirstLock;
        struct sigaction action{};
        action.sa_sigaction = noteSync;
        action.sa_flags = SA_SIGINFO;
        if (sigaction(SIGSYS, &action, nullptr) != 0)
            return false;
        // Only the blocking exclusive form: the handler's own non-blocking lock must pass.
        rule(SYS_flock, 1, BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, LOCK_EX, 0, 0), SECCOMP_RET_TRAP);
    }
    // Any call no rule matched reaches this final allow.
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    // The no-new-privileges flag lets a process without CAP_SYS_ADMIN, as the child is after
    // dropping to nobody, install the filter.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

bool applyLimits(const ChildLimits &limits)
{
    if (limits.fileSizeLimit >= 0) {
        signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are set alike, so the child cannot raise the soft one again.
        const rlimit limit{rlim_t(limits.fileSizeLimit), rlim_t(limits.fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return false;
    }
    if (limits.unprivileged && geteuid() == 0) {
        // Groups and group id come first: after setuid the process no longer has the privilege to
        // change them.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            return false;
    }
    // The filter comes last, so the setup calls above run unfiltered.
    return installFilter(limits);
}

} // namespace

QStringList syncedInChild()
{
    // Reads the calling process's own buffers, so it gives the noted waits only inside the child
    // whose handler filled them.
    QStringList synced;
    for (int i = 0; i < g_syncCount; ++i)
        synced << QFile::decodeName(g_synced[i]);
    return synced;
}

ChildStop::ChildStop()
{
    // Created before the fork so both processes hold all four ends; O_CLOEXEC keeps them out of
    // any program the body executes.
    if (::pipe2(m_reached, O_CLOEXEC) != 0 || ::pipe2(m_goOn, O_CLOEXEC) != 0)
        qFatal("no pipe for a child's stop");
}

ChildStop::~ChildStop()
{
    for (const int fd : {m_reached[0], m_reached[1], m_goOn[0], m_goOn[1]})
        ::close(fd);
}

void ChildStop::reach() const
{
    const char mark = 's';
    // One byte tells the test the point is reached; write and read are async-signal-safe, which
    // noteSync needs, and are retried only when a signal interrupts them.
    while (::write(m_reached[1], &mark, 1) < 0 && errno == EINTR) {
    }
    char answer = 0;
    while (::read(m_goOn[0], &answer, 1) < 0 && errno == EINTR) {
    }
}

bool ChildStop::awaitStop(int child) const
{
    for (;;) {
        pollfd watch{m_reached[0], POLLIN, 0};
        // Polls in 50 ms slices so the child's end can be checked between them.
        if (::poll(&watch, 1, 50) > 0) {
            char mark = 0;
            return ::read(m_reached[0], &mark, 1) == 1;
        }
        // A child that ended (or failed) before the point never reaches it.
        siginfo_t ended{};
        // WNOWAIT leaves an ended child waitable for waitForChild; si_pid stays 0 while it runs,
        // and a failing waitid also counts as ended.
        if (::waitid(P_PID, id_t(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0)
            return false;
    }
}

void ChildStop::goOn() const
{
    const char mark = 'g';
    // The byte stays in the pipe if no child reads it, so this does not block for a child that
    // ended before its stop.
    while (::write(m_goOn[1], &mark, 1) < 0 && errno == EINTR) {
    }
}

// The stop is held by reference and must outlive this object; the child is forked before the
// constructor body runs.
StoppingChild::StoppingChild(const ChildStop &stop, const std::function<void()> &body, ChildLimits limits)
    : m_stop(stop)
    , m_child(startInChild(body, limits))
{
}

StoppingChild::~StoppingChild()
{
    if (!m_ended)
        goOnToItsEnd();
}

bool StoppingChild::stopped() const
{
    return m_stop.awaitStop(m_child);
}

int StoppingChild::goOnToItsEnd()
{
    // The child is waited for once; a second wait would find no child.
    if (!m_ended) {
        m_stop.goOn();
        // Blocks until the child exits; m_ended keeps the destructor and later calls from waiting
        // again.
        m_exitCode = waitForChild(m_child);
        m_ended = true;
    }
    return m_exitCode;
}

int runInChild(const std::function<void()> &body, ChildLimits limits)
{
    return waitForChild(startInChild(body, limits));
}

int startInChild(const std::function<void()> &body, ChildLimits limits)
{
    // Flushing before fork keeps buffered output from being written twice, once by each process.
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
                // A failed QTest check returns from the body and leaves the child's copy of the
                // test state failed, giving 1.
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
        // _exit skips atexit handlers and static destructors that would act on the parent's state
        // copied into the child.
        _exit(code);
    }
    return pid;
}

int waitForChild(int child)
{
    // The -1 of a failed fork is passed through.
    if (child < 0)
        return -1;
    const pid_t pid = child;
    int status = 0;
    // waitpid is called again whenever it fails.
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

void handToUnprivilegedUser(const QString &path)
{
    // Only the superuser may give files to another user.
    if (geteuid() != 0)
        return;
    // A link itself is handed, never what it points at: a test's link may point at a device.
    const auto give = [](const QString &p) {
        // A failure is reported and the remaining entries are still handed over.
        if (lchown(QFile::encodeName(p).constData(), kNobody, kNobody) != 0)
            std::perror("chown");
    };
    give(path);
    // Hidden and system entries are included; without FollowSymlinks the iterator does not descend
    // through links to folders.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        give(it.next());
}
