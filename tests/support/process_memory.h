#pragma once

// The process's resident memory and its peak, read from /proc/self/status, for the tests and benchmarks
// that bound what an operation holds at its peak.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace process_memory {

// The value of a line of /proc/self/status ("VmRSS:", "VmHWM:") in KiB; -1 where it cannot be read.
inline qint64 statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    return -1;
}

inline qint64 residentKiB() { return statusKiB("VmRSS:"); }
// The peak since the process started or the last resetPeak().
inline qint64 peakKiB() { return statusKiB("VmHWM:"); }

// Starts the peak anew at the present resident size; false where the kernel does not let it be reset.
inline bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace process_memory
