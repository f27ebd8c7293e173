#include "platform/save_file.h"

#include "platform/error.h"
#include "platform/files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

SaveFileFactory g_factory;

// What marks a temporary file as the program's own: nobody names a copy of their own file like this.
const QString kMark = u".trassenhof-saving-"_s;
constexpr int kRandomLetters = 6;

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw AppError(ErrorNumber::FileAccess, u"Die Datei "_s + QDir::toNativeSeparators(path)
                                                + u" konnte nicht geschrieben werden ("_s + reason + u')');
}

[[noreturn]] void failWith(const QString &path, int osError)
{
    if (isDiskFull(osError))
        throw diskFullError(path);
    fail(path, systemReason(osError));
}

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

// The longest name, in bytes, that a file in `folder` may have.
qsizetype nameLimit(const QString &folder)
{
    const long limit = ::pathconf(encoded(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : 255;
}

// The temporary file's name up to its random letters: ".<name>.trassenhof-saving-". A name that leaves
// no room for the mark and the letters is cut, and the first letters of a check sum of the whole name
// follow the mark, so that the leftovers of one file are still told from those of another that starts
// alike.
QString temporaryStem(const QFileInfo &target)
{
    const QString name = target.fileName();
    const qsizetype limit = nameLimit(target.absolutePath()) - kRandomLetters;
    const QString plain = u'.' + name + kMark;
    if (encoded(plain).size() <= limit)
        return plain;
    const QString tail = kMark
        + QString::fromLatin1(QCryptographicHash::hash(encoded(name), QCryptographicHash::Sha1).toHex().left(8)) + u'-';
    QString cut = name;
    while (!cut.isEmpty() && encoded(u'.' + cut + tail).size() > limit) {
        cut.chop(1);
        // Never half a character.
        if (!cut.isEmpty() && cut.back().isHighSurrogate())
            cut.chop(1);
    }
    return u'.' + cut + tail;
}

void refuseWriteProtected(const QString &target)
{
    const QFileInfo info(target);
    if (!info.exists())
        return;
    // The owner's write bit is what "write-protected" means to the user; the superuser's access check
    // would let the rename through regardless.
    if (!(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable())
        throw AppError(ErrorNumber::PermissionDenied,
                       u"Die Datei "_s + QDir::toNativeSeparators(target) + u" ist schreibgeschützt."_s);
}

// Removes the regular file `path` when no rewrite holds its lock any longer (the kernel drops the lock of
// a killed process). The lock is held across the removal, so a rewrite can never lose a file it holds.
void removeWhenUnheld(const QString &path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(encoded(path).constData());
    ::close(fd);
}

// Whether a rewrite still holds `path`: it is there and its lock cannot be taken.
bool heldByRewrite(const QString &path)
{
    const int fd = ::open(encoded(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// What a killed rewrite of `target` left: its temporary file, and the temporary file the zip library
// wrote beside it ("<temporary>.XXXXXX") when the workbook was rebuilt on the disk, as instances of
// earlier releases still do.
void removeLeftovers(const QString &target)
{
    const QFileInfo info(target);
    const QRegularExpression leftover(u"^("_s + QRegularExpression::escape(temporaryStem(info))
                                      + u"[A-Za-z0-9]{%1})(\\.[A-Za-z0-9]{6})?$"_s.arg(kRandomLetters));
    const QDir folder = info.absoluteDir();
    const QStringList candidates = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &candidate : candidates) {
        const QRegularExpressionMatch match = leftover.match(candidate);
        if (!match.hasMatch())
            continue;
        // The library's file belongs to the rewrite that holds the temporary file it was made for.
        if (match.hasCaptured(2) && heldByRewrite(folder.filePath(match.captured(1))))
            continue;
        removeWhenUnheld(folder.filePath(candidate));
    }
}

// Whether `path` still leads to the file open as `fd`.
bool namedBy(int fd, const QString &path)
{
    struct stat made {}, named {};
    return ::fstat(fd, &made) == 0 && ::lstat(encoded(path).constData(), &named) == 0
           && made.st_dev == named.st_dev && made.st_ino == named.st_ino;
}

// Creates the temporary file beside `target` under a fresh marked name, locked for as long as it is open.
int createTemporary(const QString &path, const QString &target, QString &temporary)
{
    static const char16_t letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QFileInfo info(target);
    // Until it takes the old file's permissions, a replacement is for its owner's eyes only; a new file
    // gets the usual ones.
    const mode_t mode = info.exists() ? 0600 : 0666;
    const QString stem = temporaryStem(info);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = stem;
        for (int i = 0; i < kRandomLetters; ++i)
            name += QChar(letters[QRandomGenerator::global()->bounded(62)]);
        temporary = info.absolutePath() + u'/' + name;
        const int fd = ::open(encoded(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno != EEXIST)
                failWith(path, errno);
            continue;
        }
        // Between the creation and the lock another instance's clean-up may find the file unheld and
        // remove it (it holds the lock across the removal). Once the lock is ours, a name that still leads
        // to this very file is safe from every clean-up; one that does not is given up for a fresh one.
        int taken;
        while ((taken = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) { }
        const bool locked = taken == 0;
        if (locked && namedBy(fd, temporary))
            return fd;
        const int why = errno;
        // A file no lock holds is this save's alone to remove: where the system keeps no locks, no later
        // save's clean-up could ever take it.
        if (!locked && namedBy(fd, temporary))
            ::unlink(encoded(temporary).constData());
        ::close(fd);
        if (!locked)
            failWith(path, why);
    }
    fail(path, u"kein freier Name für die Zwischendatei"_s);
}

} // namespace

QString replacementTarget(const QString &path)
{
    QFileInfo info(path);
    // A chain of links ends at the file they all stand for; a dangling link is written as its target.
    for (int hops = 0; info.isSymLink() && hops < 32; ++hops)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

void refuseNoRegularFile(const QString &path)
{
    struct stat status {};
    // A name that is not there may become a file; any other reason meets the write itself.
    if (::stat(encoded(path).constData(), &status) != 0)
        return;
    if (!S_ISREG(status.st_mode))
        fail(path, u"keine gewöhnliche Datei"_s);
}

FileReplacement::FileReplacement(const QString &path) : m_path(path), m_target(replacementTarget(path))
{
    refuseNoRegularFile(m_path);
    refuseWriteProtected(m_target);
    removeLeftovers(m_target);
    const int fd = createTemporary(m_path, m_target, m_temporary);
    m_file = g_factory ? g_factory(m_temporary) : std::make_unique<QFile>(m_temporary);
    // Unbuffered, so a disk that fills up refuses the write where it happens.
    if (!m_file->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(encoded(m_temporary).constData());
        fail(m_path, m_file->errorString());
    }
}

FileReplacement::~FileReplacement()
{
    if (m_committed)
        return;
    m_file->close();
    ::unlink(encoded(m_temporary).constData());
}

void FileReplacement::commit()
{
    // Waited for by its name: a writer may have put another file in the temporary one's place.
    const int fd = ::open(encoded(m_temporary).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        failWith(m_path, errno);
    struct stat old {};
    int failure = 0;
    if (::stat(encoded(m_target).constData(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        failure = errno;
    if (!failure && ::fsync(fd) != 0)
        failure = errno;
    ::close(fd);
    // rename() replaces the old file in one step: a failure or a crash leaves the old file or the new.
    if (!failure && ::rename(encoded(m_temporary).constData(), encoded(m_target).constData()) != 0)
        failure = errno;
    if (failure)
        failWith(m_path, failure);
    m_committed = true;
    m_file->close();
}

void saveFileReplacing(const QString &path, const QByteArray &bytes)
{
    FileReplacement replacement(path);
    QFile &file = replacement.file();
    // A write that stops short leaves the system's reason in errno (Qt reports a short write without one).
    errno = 0;
    const bool written = file.write(bytes) == bytes.size();
    const int why = errno;
    if (!written || file.error() != QFileDevice::NoError || file.size() != bytes.size()) {
        if (isDiskFull(why) || file.error() == QFileDevice::ResourceError)
            throw diskFullError(path);
        fail(path, why ? systemReason(why) : file.errorString());
    }
    replacement.commit();
}

void setSaveFileFactory(SaveFileFactory factory) { g_factory = std::move(factory); }
