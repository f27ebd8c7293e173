#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QFile;
class QImage;

// Folders come from the configuration with either separator and sometimes a trailing one; names are
// joined with "/" after one trailing "/" or "\" is stripped from the folder.
QString joinPath(const QString &folder, const QString &name);

// A folder that is not an absolute path counts as missing.
bool folderExists(const QString &folder);

// Whether `path` names a regular file, a link followed. A FIFO, a socket, a device or a folder under a
// file's name is no file to read: opening a FIFO waits for a writer that never comes.
bool isRegularFile(const QString &path);

// Opens `file` (its name set) for reading when it is a regular file, without ever waiting on a FIFO or
// a device; false, and `file` closed, when it is none or cannot be opened.
bool openRegularFile(QFile &file);

// The picture in `path`, read only when it is a regular file; a null image when it is none or holds
// no picture the formats know.
QImage readPictureFile(const QString &path);

// Finds the regular file `name` in `folder`, matching the file name without regard to case (the
// collection's files were named on a case-blind file system). The folder itself is used as given.
std::optional<QString> findFileNoCase(const QString &folder, const QString &name);

// Finds a regular file below `folder` by its path parts (sub-folders, then the file name), each part
// matched without regard to case. The folder itself is used as given; a part that is empty, "." or "..",
// or holds a separator, finds nothing, so a name from the data never leads out of the folder.
std::optional<QString> findPathNoCase(const QString &folder, const QStringList &parts);

// The program folder: the executable's folder unless a test set another.
QString programFolder();
void setProgramFolder(const QString &folder);

class AppError;

// Whether the error number of a failed write says that there is no room: a full disk, a full quota, or
// a file grown beyond what the system allows.
bool isDiskFull(int osError);
// Why a system call failed, for a message in German: the reasons users meet with files in German, any
// other in the system's own words.
QString systemReason(int osError);

// What a write that found no room reports, wherever a file is written: error 61, "Datenträger voll"
// and the file it was writing.
AppError diskFullError(const QString &path);

// Whether the file at `path` can grow no further because there is no room (isDiskFull): asked where a
// writer that keeps its reasons to itself (Qt's PDF output) left a file short. Tries to append a block
// and cuts the file back to its size.
bool fileCannotGrow(const QString &path);

// Copies `source` into the new file `target` (which must not exist yet), in the kernel where the file
// system can, and with `sync` waits until the copy is on the disk. A full disk is diskFullError naming
// `shownAs`; any other failure error 70 "Zugriff verweigert" (53 when `source` cannot be opened). A failed
// copy leaves no `target` behind.
enum class Sync { No, Yes };
void copyNewFile(const QString &source, const QString &target, const QString &shownAs, Sync sync);
// The same from a file open for reading, which stays open: a file whose locks its owner must keep is
// copied without being opened and closed again (a close would give up every lock the process holds on it).
void copyNewFile(int source, const QString &target, const QString &shownAs, Sync sync);

// Waits until a folder's entries (a file created, renamed or removed in it) are on the disk.
void syncFolder(const QString &folder);

// Puts a copy of `source` in place of `target` through the temporary name `target` + ".tmp" (a stale one
// removed first), so that a failed copy never leaves a half-written file under the final name, and waits
// until it is on the disk under its name (the folder synced too). Failures as copyNewFile's, error 70
// when the old file cannot be replaced.
void replaceWithCopy(const QString &source, const QString &target);

// Renames a temporary copy, already on the disk, over `target` in one step and waits until the folder
// holds the new name; on failure the temporary goes and error 70 is thrown, the old file kept.
void renameIntoPlace(const QString &temporary, const QString &target);
