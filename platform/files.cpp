#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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

std::optional<QString> findFileNoCase(const QString &folder, const QString &name)
{
    if (name.isEmpty() || !folderExists(folder))
        return std::nullopt;
    const QString exact = joinPath(folder, name);
    if (QFileInfo(exact).isFile())
        return exact;
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return joinPath(folder, entry);
    return std::nullopt;
}

namespace {

// An entry of `folder` named `name` without regard to case, of the kind asked for.
std::optional<QString> entryNoCase(const QString &folder, const QString &name, QDir::Filters kind)
{
    const QString exact = joinPath(folder, name);
    const QFileInfo info(exact);
    if (kind == QDir::Dirs ? info.isDir() : info.isFile())
        return exact;
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(kind | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return joinPath(folder, entry);
    return std::nullopt;
}

} // namespace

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
