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

QString programFolder()
{
    if (!g_programFolder.isEmpty())
        return g_programFolder;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

void setProgramFolder(const QString &folder) { g_programFolder = folder; }
