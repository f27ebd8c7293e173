#include "platform/files.h"

#include "platform/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
QString g_programFolder;
}

QString joinPath(const QString &folder, const QString &name)
{
    QString f = folder;
    if (f.endsWith(u'/') || f.endsWith(u'\\'))
        f.chop(1);
    return f + u'/' + name;
}

bool folderExists(const QString &folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return false;
    return QFileInfo(folder).isDir();
}

bool isRegularFile(const QString &path)
{
    struct stat status {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool openRegularFile(QFile &file)
{
    file.close();
    // Without O_NONBLOCK the open of a FIFO would wait for a writer; the kind is judged on what was
    // opened, so a name swapped for a FIFO after a look-up is caught as well.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || flags < 0
        || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QImage readPictureFile(const QString &path)
{
    QFile file(path);
    if (!openRegularFile(file))
        return {};
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

namespace {

// An entry of `folder` named `name` without regard to case: a folder or a regular file as asked. A
// listing of every entry, since a name may differ from the data in case alone; of the entries whose
// name matches, only one of the right kind counts.
std::optional<QString> entryNoCase(const QString &folder, const QString &name, QDir::Filters kind)
{
    const auto fits = [kind](const QString &path) { return kind == QDir::Dirs ? QFileInfo(path).isDir() : isRegularFile(path); };
    const QString exact = joinPath(folder, name);
    if (fits(exact))
        return exact;
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(kind | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString path = joinPath(folder, entry);
        if (fits(path))
            return path;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> findFileNoCase(const QString &folder, const QString &name)
{
    if (name.isEmpty() || !folderExists(folder))
        return std::nullopt;
    return entryNoCase(folder, name, QDir::Files);
}

std::optional<QString> findPathNoCase(const QString &folder, const QStringList &parts)
{
    if (parts.isEmpty() || !folderExists(folder))
        return std::nullopt;
    for (const QString &part : parts)
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral("..") || part.contains(u'/') || part.contains(u'\\'))
            return std::nullopt;
    QString at = folder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        const auto found = entryNoCase(at, parts.at(i), last ? QDir::Files : QDir::Dirs);
        if (!found)
            return std::nullopt;
        at = *found;
    }
    return at;
}

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

void setProgramFolder(const QString &folder) { g_programFolder = folder; }

bool isDiskFull(int osError)
{
    return osError == ENOSPC || osError == EDQUOT || osError == EFBIG;
}

QString systemReason(int osError)
{
    switch (osError) {
    case ENOENT:
        return u"Datei oder Verzeichnis nicht gefunden"_s;
    case ENAMETOOLONG:
        return u"Dateiname zu lang"_s;
    case EACCES:
    case EPERM:
        return u"Zugriff verweigert"_s;
    case ENOSPC:
        return u"kein Platz mehr auf dem Datenträger"_s;
    case EDQUOT:
        return u"Speicherkontingent überschritten"_s;
    case EFBIG:
        return u"Datei zu groß"_s;
    case EROFS:
        return u"Datenträger ist schreibgeschützt"_s;
    case EISDIR:
        return u"ist ein Verzeichnis"_s;
    case ENOTDIR:
        return u"ein Teil des Pfades ist kein Verzeichnis"_s;
    case EEXIST:
        return u"Datei existiert bereits"_s;
    case EBUSY:
    case ETXTBSY:
        return u"Datei oder Gerät wird verwendet"_s;
    case EIO:
        return u"Ein-/Ausgabefehler"_s;
    case ELOOP:
        return u"zu viele Ebenen symbolischer Verknüpfungen"_s;
    case EMFILE:
    case ENFILE:
        return u"zu viele offene Dateien"_s;
    case EXDEV:
        return u"Verschieben zwischen Datenträgern nicht möglich"_s;
    default:
        return QString::fromLocal8Bit(std::strerror(osError));
    }
}

AppError diskFullError(const QString &path)
{
    return AppError(ErrorNumber::DiskFull, u"Datenträger voll: "_s + QDir::toNativeSeparators(path));
}

bool fileCannotGrow(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    // More than the last block's slack can hold, so a full disk refuses it.
    static const std::array<char, 64 * 1024> block{};
    ssize_t put = 0;
    do
        put = ::pwrite(fd, block.data(), block.size(), status.st_size);
    while (put < 0 && errno == EINTR);
    const bool full = put < 0 ? isDiskFull(errno) : put < ssize_t(block.size());
    // Cut back even where the block was refused: a part of it may have gone in.
    [[maybe_unused]] const int cut = ::ftruncate(fd, status.st_size);
    ::close(fd);
    return full;
}

namespace {

// Copies `in` from `offset` on into `out` through a buffer; 0 or the error number of the failed write.
int copyThroughBuffer(int in, off_t offset, int out)
{
    std::array<char, 256 * 1024> buffer;
    for (;;) {
        const ssize_t got = ::pread(in, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return EIO;
        if (got == 0)
            return 0;
        offset += got;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return put < 0 ? errno : ENOSPC;
            done += put;
        }
    }
}

// Copies `in` into `out` in the kernel, without the bytes passing through this process; falls back to
// the buffer where the file systems cannot. Reads at its own offsets, so `in` may be copied again.
int copyContent(int in, int out)
{
    loff_t offset = 0;
    for (;;) {
        const ssize_t put = ::copy_file_range(in, &offset, out, nullptr, size_t(1) << 30, 0);
        if (put > 0)
            continue;
        if (put == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (offset == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF))
            return copyThroughBuffer(in, 0, out);
        return errno;
    }
}

} // namespace

void copyNewFile(const QString &source, const QString &target, const QString &shownAs, Sync sync)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw AppError(ErrorNumber::FileNotFound, u"Datei nicht gefunden"_s);
    try {
        copyNewFile(in, target, shownAs, sync);
    } catch (...) {
        ::close(in);
        throw;
    }
    ::close(in);
}

void copyNewFile(int source, const QString &target, const QString &shownAs, Sync sync)
{
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int why = errno;
        throw isDiskFull(why) ? diskFullError(shownAs) : permissionDenied();
    }
    int failure = copyContent(source, out);
    if (!failure && sync == Sync::Yes && ::fsync(out) != 0)
        failure = errno;
    if (::close(out) != 0 && !failure)
        failure = errno;
    if (failure) {
        ::unlink(QFile::encodeName(target).constData());
        throw isDiskFull(failure) ? diskFullError(shownAs) : permissionDenied();
    }
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // A folder's entries reach the disk with its own fsync; where the file system cannot (some network
    // shares), there is nothing more to wait for.
    ::fsync(fd);
    ::close(fd);
}

void replaceWithCopy(const QString &source, const QString &target)
{
    const QString temporary = target + u".tmp"_s;
    QFile::remove(temporary);
    copyNewFile(source, temporary, target, Sync::Yes);
    renameIntoPlace(temporary, target);
}

void renameIntoPlace(const QString &temporary, const QString &target)
{
    // rename() replaces the old file in one step: a failure or a crash leaves the old file or the new.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        throw permissionDenied();
    }
    syncFolder(QFileInfo(target).absolutePath());
}
