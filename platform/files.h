#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Folders come from the configuration with either separator and sometimes a trailing one; names are
// joined with "/" after one trailing "/" or "\" is stripped from the folder.
QString joinPath(const QString &folder, const QString &name);

// A folder that is not an absolute path counts as missing.
bool folderExists(const QString &folder);

// Finds `name` in `folder`, matching the file name without regard to case (the collection's files were
// named on a case-blind file system). The folder itself is used as given.
std::optional<QString> findFileNoCase(const QString &folder, const QString &name);

// Finds a file below `folder` by its path parts (sub-folders, then the file name), each part matched
// without regard to case. The folder itself is used as given; a part that is empty, "." or "..", or
// holds a separator, finds nothing, so a name from the data never leads out of the folder.
std::optional<QString> findPathNoCase(const QString &folder, const QStringList &parts);

// The program folder: the executable's folder unless a test set another.
QString programFolder();
void setProgramFolder(const QString &folder);
