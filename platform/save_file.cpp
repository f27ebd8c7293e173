#include "platform/save_file.h"

#include "platform/error.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

SaveFileFactory g_factory;

[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw AppError(ErrorNumber::FileAccess, u"Die Datei "_s + QDir::toNativeSeparators(path)
                                                + u" konnte nicht geschrieben werden ("_s + reason + u')');
}

} // namespace

void saveFileReplacing(const QString &path, const QByteArray &bytes)
{
    std::unique_ptr<QSaveFile> file = g_factory ? g_factory(path) : std::make_unique<QSaveFile>(path);
    // Never fall back to writing the old file in place: that is exactly what must not happen.
    file->setDirectWriteFallback(false);
    if (!file->open(QIODevice::WriteOnly))
        fail(path, file->errorString());
    if (file->write(bytes) != bytes.size()) {
        const QString reason = file->errorString();
        file->cancelWriting();
        fail(path, reason);
    }
    if (!file->commit())
        fail(path, file->errorString());
}

void setSaveFileFactory(SaveFileFactory factory) { g_factory = std::move(factory); }
