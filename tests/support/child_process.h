#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// What the kernel refuses a child process, so a test meets the failure where the real one happens (a
// full disk, a folder the user may not write) instead of injecting it earlier.
struct ChildLimits
{
    qint64 fileSizeLimit = -1;   // RLIMIT_FSIZE in bytes (SIGXFSZ ignored, so writes fail with EFBIG)
    bool unprivileged = false;   // the superuser drops to the user "nobody" before `body` runs
    // The error number with which every write to a file (any descriptor above 2) fails, as on a full
    // quota (EDQUOT) or a full disk (ENOSPC); 0 for none.
    int refuseWrites = 0;
    // The error number with which the creation of a file fails, as on a disk without room for one more.
    int refuseCreation = 0;
    // The error number with which every hard link fails, as on file systems without them (FAT, exFAT).
    int refuseLinks = 0;
    // The error number with which every rename fails, as on a folder another program holds.
    int refuseRenames = 0;
    // The error number with which every file lock fails, as on a network file system that keeps none
    // (ENOLCK). Not together with stopAtFirstLock, which takes the lock after its stop.
    int refuseLocks = 0;
    // Waits for the disk (fsync, fdatasync) are noted instead of made: syncedInChild() lists them.
    bool recordSyncs = false;
    // The child stops at its first wait for the disk (noted as with recordSyncs) until the test lets it
    // go on; see ChildStop.
    const class ChildStop *stopAtFirstSync = nullptr;
    // The child stops at its first wait for an exclusive file lock (flock LOCK_EX, as a save takes one
    // on its temporary file) until the test lets it go on, and then takes the lock.
    const class ChildStop *stopAtFirstLock = nullptr;
};

// A point at which a child stops until the test lets it go on, so that the test does something at
// exactly that point of the child's work (another instance's save, say). Made before the child starts.
class ChildStop final
{
public:
    ChildStop();
    ~ChildStop();
    ChildStop(const ChildStop &) = delete;
    ChildStop &operator=(const ChildStop &) = delete;
    // In the child: tells the test the point is reached and waits until it may go on (safe in a signal
    // handler).
    void reach() const;
    // In the test: true once `child` has reached the point, false when it ended before it did.
    bool awaitStop(int child) const;
    void goOn() const;

private:
    int m_reached[2] = {-1, -1};
    int m_goOn[2] = {-1, -1};
};

// A child that stops at `stop` (its limits name the stop, or its body reaches it) until the test lets it
// go on. A test that ends early still lets it go on and waits for it: no child outlives its test.
class StoppingChild final
{
public:
    StoppingChild(const ChildStop &stop, const std::function<void()> &body, ChildLimits limits = {});
    ~StoppingChild();
    StoppingChild(const StoppingChild &) = delete;
    StoppingChild &operator=(const StoppingChild &) = delete;
    // True once the child stands at the stop, false when it ended before it got there.
    bool stopped() const;
    // Lets the child go on and returns its exit code, as runInChild does (again on a later call).
    int goOnToItsEnd();

private:
    const ChildStop &m_stop;
    int m_child;
    bool m_ended = false;
    int m_exitCode = -1;
};

// In a child run with `recordSyncs`: the files and folders waited for, in the order of the waits.
QStringList syncedInChild();

// Runs `body` in a forked child and returns its exit code: 0 when it ran through with no failed check,
// 1 when a QTest check failed in it, 2 when it threw, 3 when the limits could not be applied, 128 + n
// for a signal.
int runInChild(const std::function<void()> &body, ChildLimits limits = {});
// The same, with the test going on meanwhile: the child's process id, for waitForChild().
int startInChild(const std::function<void()> &body, ChildLimits limits = {});
// The exit code of a child started with startInChild, as runInChild returns it.
int waitForChild(int child);

// Gives a path (recursively) to the user the unprivileged child runs as, so it can read what the test
// prepared; does nothing unless the test runs as the superuser.
void handToUnprivilegedUser(const QString &path);
