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
    // Waits for the disk (fsync, fdatasync) are noted instead of made: syncedInChild() lists them.
    bool recordSyncs = false;
};

// In a child run with `recordSyncs`: the files and folders waited for, in the order of the waits.
QStringList syncedInChild();

// Runs `body` in a forked child and returns its exit code: 0 when it ran through with no failed check,
// 1 when a QTest check failed in it, 2 when it threw, 3 when the limits could not be applied, 128 + n
// for a signal.
int runInChild(const std::function<void()> &body, ChildLimits limits = {});

// Gives a path (recursively) to the user the unprivileged child runs as, so it can read what the test
// prepared; does nothing unless the test runs as the superuser.
void handToUnprivilegedUser(const QString &path);
