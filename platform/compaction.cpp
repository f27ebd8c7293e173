// The compaction of a database file and the lock under which one process at a time replaces it.

#include "platform/database_internal.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The hidden names beside a file under which a compaction works.
QString hiddenBeside(const QString &path, const QString &suffix)
{
    const QFileInfo file(path);
    return QDir(file.absolutePath()).filePath(u'.' + file.fileName() + suffix);
}

// The file a path names, links followed: a database reached through a symbolic link is replaced where
// it lies, and the link stays.
QString realFile(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical;
}

// The working copy a compaction changes and the rewritten file that is to replace the database lie
// beside the real file, so that the last step is a rename within its folder; the engine's journal of
// the rewritten file goes with it. The original on its way to the name it is kept under lies beside
// the name the caller gave, where that name is.
QString workingName(const QString &real) { return hiddenBeside(real, QStringLiteral(".arbeit")); }
QString replacementName(const QString &real) { return hiddenBeside(real, QStringLiteral(".neu")); }
QString originalName(const QString &databasePath) { return hiddenBeside(databasePath, QStringLiteral(".alt")); }
QString lockName(const QString &real) { return hiddenBeside(real, QStringLiteral(".sperre")); }

QStringList leftoverNames(const QString &databasePath)
{
    const QString real = realFile(databasePath);
    return {workingName(real), replacementName(real), replacementName(real) + QStringLiteral("-journal"),
            originalName(databasePath)};
}

bool sameFile(int descriptor, const QString &path)
{
    struct stat held{};
    struct stat named{};
    return ::fstat(descriptor, &held) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The locks this process holds, by lock file: taken again in the same process, a lock is the same one,
// and the process's own connections do not count it as another's.
struct HeldLocks
{
    QMutex mutex;
    struct Held
    {
        int descriptor = -1;
        int count = 0;
    };
    QHash<QString, Held> held;
};
HeldLocks &heldLocks()
{
    static auto *locks = new HeldLocks;
    return *locks;
}

// A write lock on the whole lock file, of its open file description: it conflicts with any other
// opening of the file, in this process too, and the kernel drops it when the process ends, however it
// ends.
flock wholeFile(short type)
{
    flock lock{};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

// A lock file that this process may not open for writing (another user's, left by a run of theirs that
// was killed) is no lock while nobody holds it: it is removed under a read lock, which keeps anyone from
// taking it meanwhile, so that a new one can be made in its place. One that is held stays.
bool removeUnheldLockFile(const QString &file)
{
    const QByteArray name = QFile::encodeName(file);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    flock lock = wholeFile(F_RDLCK);
    const bool removed = ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0 && sameFile(descriptor, file)
        && ::unlink(name.constData()) == 0;
    ::close(descriptor);
    return removed;
}

} // namespace

ReplacementLock::ReplacementLock(const QString &databasePath) : m_file(lockName(realFile(databasePath)))
{
    HeldLocks &locks = heldLocks();
    const QMutexLocker guard(&locks.mutex);
    auto it = locks.held.find(m_file);
    if (it != locks.held.end()) {
        ++it->count;
        return;
    }
    const QByteArray name = QFile::encodeName(m_file);
    // A holder that ends removes the file before it lets go; a lock taken on such a removed file is none.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int descriptor = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor < 0) {
            if ((errno == EACCES || errno == EPERM) && removeUnheldLockFile(m_file))
                continue;
            throw permissionDenied();
        }
        flock lock = wholeFile(F_WRLCK);
        if (::fcntl(descriptor, F_OFD_SETLK, &lock) != 0) {
            ::close(descriptor);
            throw permissionDenied();
        }
        if (sameFile(descriptor, m_file)) {
            locks.held.insert(m_file, {descriptor, 1});
            return;
        }
        ::close(descriptor);
    }
    throw permissionDenied();
}

ReplacementLock::~ReplacementLock()
{
    HeldLocks &locks = heldLocks();
    const QMutexLocker guard(&locks.mutex);
    auto it = locks.held.find(m_file);
    if (it == locks.held.end() || --it->count > 0)
        return;
    // Removed while still held, so that nobody takes the lock on a file that is about to go.
    ::unlink(QFile::encodeName(m_file).constData());
    ::close(it->descriptor);
    locks.held.erase(it);
}

bool ReplacementLock::heldElsewhere(const QString &databasePath)
{
    const QString file = lockName(realFile(databasePath));
    HeldLocks &locks = heldLocks();
    {
        const QMutexLocker guard(&locks.mutex);
        if (locks.held.contains(file))
            return false;
    }
    const int descriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    flock lock = wholeFile(F_WRLCK);
    const bool held = ::fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(descriptor);
    return held;
}

namespace {

void renameOrFail(const QString &from, const QString &to, const QString &failure)
{
    // rename() replaces the target in one step, so a failure leaves either the old or the new file.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(from);
        dbimpl::fail(DbErrorNumber::CompactFailed, failure);
    }
}

// Waits until a file's bytes are on the disk. The file is opened as it is, never created: a file that
// is gone is a failure, not an empty file.
void syncFile(const QString &path, const QString &shownAs)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        dbimpl::fail(DbErrorNumber::CompactFailed, QStringLiteral("Die Datei '%1' kann nicht geöffnet werden.").arg(path));
    const int result = ::fsync(descriptor);
    const int why = errno;
    ::close(descriptor);
    if (result != 0) {
        if (isDiskFull(why))
            throw diskFullError(shownAs);
        dbimpl::fail(DbErrorNumber::CompactFailed, QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.").arg(path));
    }
}

// How a database is held while it is copied: under the engine's read lock (no other process commits
// a change meanwhile, so the file is one state of the database) or under its write reservation (nobody
// else writes until the file has been replaced; a write that landed in it would be lost with it).
enum class Hold { Read, Write };

// The database as it stands while a compaction or a backup reads it: open for reading, and held as
// `hold` says. The descriptor is the one the copy is made from; it is closed only after the engine's
// connection, since closing any descriptor of the file would drop the engine's locks on it.
class HeldOriginal final
{
public:
    HeldOriginal(const QString &real, Hold hold) : m_hold(hold)
    {
        const QByteArray name = QFile::encodeName(real);
        m_descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (m_descriptor < 0)
            dbimpl::fail(DbErrorNumber::FileNotFound, QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(real));
        const int rc = sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
        sqlite3_busy_timeout(m_db, 5000);
        sqlite3_extended_result_codes(m_db, 1);
        // A read in an open transaction keeps the read lock until the transaction ends; a journal that
        // a killed writer left is rolled back by the engine before the lock is granted.
        const int begun = sqlite3_exec(m_db, hold == Hold::Write ? "BEGIN IMMEDIATE" : "BEGIN; SELECT count(*) FROM sqlite_master",
                                       nullptr, nullptr, nullptr);
        if (begun != SQLITE_OK)
            fail(begun);
    }
    ~HeldOriginal() { release(); }
    HeldOriginal(const HeldOriginal &) = delete;
    HeldOriginal &operator=(const HeldOriginal &) = delete;
    int descriptor() const { return m_descriptor; }

private:
    [[noreturn]] void fail(int rc)
    {
        const QString message = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        release();
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
            dbimpl::fail(DbErrorNumber::Locked, QStringLiteral("Aktualisieren nicht möglich; zurzeit gesperrt."));
        // A file that is no database (or a damaged one) is told as the opening of it would tell it.
        if (m_hold == Hold::Read)
            dbimpl::throwSqlite(nullptr, rc);
        dbimpl::fail(DbErrorNumber::CompactFailed, QStringLiteral("Datenbankfehler (%1).").arg(message));
    }
    void release()
    {
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = nullptr;
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
    }
    Hold m_hold;
    int m_descriptor = -1;
    sqlite3 *m_db = nullptr;
};

// Keeps the original under `target` before it is replaced: a second name for the same file where the
// file system allows (the original is never changed in place, only replaced), else a copy; either is on
// the disk afterwards.
void keepOriginal(const QString &databasePath, const HeldOriginal &original, const QString &real,
                  const QString &target)
{
    const QString temporary = originalName(databasePath);
    QFile::remove(temporary);
    if (::linkat(AT_FDCWD, QFile::encodeName(real).constData(), AT_FDCWD, QFile::encodeName(temporary).constData(),
                 AT_SYMLINK_FOLLOW)
        != 0)
        copyNewFile(original.descriptor(), temporary, target, Sync::Yes);
    if (QFileInfo(target).isDir()
        || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        throw permissionDenied();
    }
    // A kept original that already is a name of the database (a run killed before it replaced the
    // database left it) is not replaced by rename(), which leaves both names; the spare one goes.
    QFile::remove(temporary);
}

} // namespace

void Database::backUp(const QString &databasePath, const QString &target)
{
    const QString real = realFile(databasePath);
    const QString temporary = target + QStringLiteral(".tmp");
    QFile::remove(temporary);
    {
        const HeldOriginal original(real, Hold::Read);
        // Asked once the read lock is held: a file that another process is about to replace, or replaced
        // since the copy's descriptor was opened, is no longer the database, and the connection could
        // not be opened on it again until that run ends.
        if (ReplacementLock::heldElsewhere(databasePath) || !sameFile(original.descriptor(), real))
            throw permissionDenied();
        copyNewFile(original.descriptor(), temporary, target, Sync::No);
    }
    // The wait for the disk comes after the read lock is given up: the other instance's saves wait for
    // the copy, not for the disk.
    try {
        syncFile(temporary, target);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    renameIntoPlace(temporary, target);
}

void Database::removeCompactionLeftovers(const QString &databasePath)
{
    QStringList present;
    for (const QString &leftover : leftoverNames(databasePath))
        if (QFileInfo::exists(leftover))
            present << leftover;
    // A lock file alone is left by a run killed after its last rename.
    if (present.isEmpty() && !QFileInfo::exists(lockName(realFile(databasePath))))
        return;
    // Under the lock only: while a compaction runs, these are its files.
    if (ReplacementLock::heldElsewhere(databasePath))
        throw permissionDenied();
    std::optional<ReplacementLock> lock;
    try {
        lock.emplace(databasePath);
    } catch (const AppError &) {
        // A folder that cannot be written keeps what it holds, as before; a compaction that took the
        // lock meanwhile is met again when the database opens.
        return;
    }
    for (const QString &leftover : std::as_const(present))
        QFile::remove(leftover);
}

void Database::compact(const QString &databasePath, const QString &tempPath, const CompactOptions &options)
{
    const QFileInfo source(databasePath);
    if (!source.isFile())
        dbimpl::fail(DbErrorNumber::FileNotFound, QStringLiteral("Die Datei '%1' wurde nicht gefunden.").arg(databasePath));
    for (const QString &file : {databasePath, tempPath})
        if (DbConnection::isFileOpen(file))
            dbimpl::fail(DbErrorNumber::FileInUse,
                         QStringLiteral("Die Datei '%1' konnte nicht verwendet werden; sie wird bereits verwendet.").arg(file));
    const ReplacementLock lock(databasePath);
    const auto reached = [&](CompactionStep step) {
        if (options.reached)
            options.reached(step);
    };
    if (QFileInfo::exists(tempPath) && !QFile::remove(tempPath))
        dbimpl::fail(DbErrorNumber::CompactFailed,
                     QStringLiteral("Die Datei '%1' kann nicht entfernt werden.").arg(tempPath));
    removeCompactionLeftovers(databasePath);
    const QString real = realFile(databasePath);
    const QString working = workingName(real);
    const QString hidden = replacementName(real);
    const HeldOriginal original(real, Hold::Write);
    reached(CompactionStep::Locked);
    // Whatever fails, the database stays as it was and nothing of the run is left to be mistaken for it:
    // no hidden file, no compacted copy.
    const auto removeOwnFiles = [&] {
        QFile::remove(working);
        QFile::remove(hidden);
        QFile::remove(tempPath);
    };
    try {
        QString rewritten = real;
        if (options.change) {
            // The working copy is no stand-in for the database: whatever happens to it, the database is
            // as it was, so it needs none of the waits for the disk that guard the database itself.
            copyNewFile(original.descriptor(), working, tempPath, Sync::No);
            Database db(working);
            db.execute(QStringLiteral("PRAGMA synchronous = OFF"));
            db.execute(QStringLiteral("PRAGMA journal_mode = MEMORY"));
            Transaction tx(db);
            options.change(db);
            tx.commit();
            rewritten = working;
            reached(CompactionStep::Changed);
        }
        {
            Database db(rewritten);
            // VACUUM INTO runs outside any transaction and with no statement pending; this connection has none.
            Statement st(*db.m_conn, QStringLiteral("VACUUM INTO ?"));
            st.bind({hidden});
            st.step();
        }
        QFile::remove(working);
        reached(CompactionStep::Compacted);
        {
            Database check(hidden);
            const QVariant result = check.scalar(QStringLiteral("PRAGMA integrity_check"));
            if (result.toString() != u"ok")
                dbimpl::fail(DbErrorNumber::CompactFailed,
                             QStringLiteral("Die komprimierte Datenbank ist fehlerhaft (%1).").arg(result.toString()));
        }
        syncFile(hidden, tempPath);
        copyNewFile(hidden, tempPath, tempPath, Sync::No);
        reached(CompactionStep::CopyMade);
    } catch (...) {
        removeOwnFiles();
        try {
            throw;
        } catch (const AppError &error) {
            if (error.number() == ErrorNumber::DiskFull)
                throw diskFullError(tempPath);
            throw;
        }
    }
    try {
        if (!options.keepOriginalAs.isEmpty()) {
            keepOriginal(databasePath, original, real, options.keepOriginalAs);
            syncFolder(source.absolutePath());
            reached(CompactionStep::OriginalKept);
        }
    } catch (...) {
        removeOwnFiles();
        throw;
    }
    try {
        renameOrFail(hidden, real, QStringLiteral("Die Datenbank '%1' kann nicht ersetzt werden.").arg(databasePath));
    } catch (...) {
        // A kept original that is only a second name of the database would change with it from now on.
        if (!options.keepOriginalAs.isEmpty())
            QFile::remove(options.keepOriginalAs);
        removeOwnFiles();
        throw;
    }
    syncFolder(QFileInfo(real).absolutePath());
    reached(CompactionStep::Replaced);
}
