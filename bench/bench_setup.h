#pragma once

// The set-up every benchmark on the reference database shares: where the reference is found, its
// working copy, the number of runs from the command line, the median of the timings and the one way a
// failure ends a run.

#include "app/config.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/files.h"

#include "support/process_memory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <unistd.h>
#include <QVector>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// The reference database: the argument at `index` when given, else RefDB.mdb in build/bin beside the
// benchmarks' own folder build/bench.
inline QString referenceDatabase(int argc = 0, char **argv = nullptr, int index = 1)
{
    if (argv && argc > index)
        return QString::fromLocal8Bit(argv[index]);
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/RefDB.mdb"));
}

// A writable copy of the reference database under `name` in a temporary folder that goes with the
// object, so a run never changes the reference. Says so on stderr when the reference is not there.
class ReferenceCopy final
{
public:
    explicit ReferenceCopy(const QString &reference = referenceDatabase(),
                           const QString &name = QStringLiteral("Trassenhof.mdb"))
        : m_path(m_dir.filePath(name))
    {
        m_copied = QFile::copy(reference, m_path);
        if (!m_copied) {
            std::fprintf(stderr, "RefDB.mdb nicht gefunden: %s\n", qPrintable(reference));
            return;
        }
        QFile(m_path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    bool copied() const { return m_copied; }
    const QString &path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_copied = false;
};

// The copy as the application's database, for benchmarks that run windows: its folder is the program
// and the database folder, and the shared connection stands on it.
inline void openAsApplicationDatabase(const ReferenceCopy &copy)
{
    setProgramFolder(copy.folder());
    currentConfiguration().DatenbankPfad = copy.folder();
    Datenbank = Database::open(copy.path());
}

// The number of runs: the argument at `index` when given (at least 1), else `fallback`.
inline int runsArgument(int argc, char **argv, int index, int fallback)
{
    return argc > index ? std::max(1, std::atoi(argv[index])) : fallback;
}

inline double ms(const QElapsedTimer &t) { return t.nsecsElapsed() / 1.0e6; }

inline double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median time of `runs` calls of `f`, in milliseconds.
template <typename F>
double medianOf(int runs, F f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(ms(t));
    }
    return median(times);
}

// The machine's load average over 1, 5 and 15 minutes and its number of cores, printed beside the ratios:
// on a shared machine the figures only compare with others taken under a similar load.
inline void printLoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    const QList<QByteArray> fields =
        file.open(QIODevice::ReadOnly) ? file.readLine().simplified().split(' ') : QList<QByteArray>();
    if (fields.size() < 3) {
        std::printf("Systemlast: unbekannt\n");
        return;
    }
    std::printf("Systemlast (1/5/15 min): %s %s %s auf %d Kernen\n", fields[0].constData(), fields[1].constData(),
                fields[2].constData(), int(sysconf(_SC_NPROCESSORS_ONLN)));
    std::fflush(stdout);
}

// The process's resident memory and its peak since the last reset, in MiB.
inline double residentMiB() { return process_memory::residentKiB() / 1024.0; }
inline double peakMiB() { return process_memory::peakKiB() / 1024.0; }
// Starts the peak anew at the present resident size.
inline void resetPeak() { process_memory::resetPeak(); }

// Runs the measured body; an AppError ends the run with its number and text on stderr and exit code 1.
inline int reportingErrors(const std::function<int()> &body)
{
    try {
        return body();
    } catch (const AppError &e) {
        std::fprintf(stderr, "Fehler %d: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
}
