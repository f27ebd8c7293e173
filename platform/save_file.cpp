#include "platform/save_file.h"

#include "platform/error.h"
#include "platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

SaveFileFactory g_factory;

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw AppError(ErrorNumber::FileAccess, u"Die Datei "_s + QDir::toNativeSeparators(path)
                                                + u" konnte nicht geschrieben werden ("_s + reason + u')');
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

void removeLeftoverTemporaries(const QString &target)
{
    const QFileInfo info(target);
    const QString name = QRegularExpression::escape(info.fileName());
    // The temporary names of an interrupted rewrite: "<name>.XXXXXX" and the hidden ".<name>.XXXXXX".
    const QRegularExpression leftover(u"^\\.?"_s + name + u"\\.[A-Za-z0-9]{6}$"_s);
    QDir folder = info.absoluteDir();
    const QStringList candidates = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &candidate : candidates)
        if (leftover.match(candidate).hasMatch())
            folder.remove(candidate);
}

void saveFileReplacing(const QString &path, const QByteArray &bytes)
{
    const QString target = replacementTarget(path);
    refuseWriteProtected(target);
    removeLeftoverTemporaries(target);
    std::unique_ptr<QSaveFile> file = g_factory ? g_factory(target) : std::make_unique<QSaveFile>(target);
    // Never fall back to writing the old file in place: that is exactly what must not happen.
    file->setDirectWriteFallback(false);
    // Unbuffered, so a disk that fills up refuses the write here; a buffered write would fail only in the
    // flush inside commit(), which goes unreported and renames a short file over the old one.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(path, file->errorString());
    // A write that stops short leaves the system's reason in errno (Qt reports a short write without one).
    errno = 0;
    const bool written = file->write(bytes) == bytes.size();
    const int why = errno;
    if (!written || !file->flush() || file->error() != QFileDevice::NoError || file->size() != bytes.size()) {
        const QString reason = file->errorString();
        const bool full = isDiskFull(why) || file->error() == QFileDevice::ResourceError;
        file->cancelWriting();
        if (full)
            throw diskFullError(path);
        fail(path, reason);
    }
    errno = 0;
    if (!file->commit()) {
        if (isDiskFull(errno))
            throw diskFullError(path);
        fail(path, file->errorString());
    }
}

void setSaveFileFactory(SaveFileFactory factory) { g_factory = std::move(factory); }
