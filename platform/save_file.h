#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>

// Files the application rewrites (configuration, name files, text and data files, the workbook) are
// written to a temporary file in the same folder and renamed over the old one only when every byte
// arrived, so a full disk or a read-only folder never leaves a half-written file behind.
//
// What stands under the name decides whether it is written: a symbolic link is written through to its
// target and stays a link; a FIFO, a device or a folder (also behind a link) is no file and is refused
// with error 75, nothing replaced; a write-protected file is refused with error 70.
//
// The temporary file is named ".<name>.trassenhof-saving-XXXXXX", a name nobody gives a file of their
// own; where that would be longer than the folder allows a name to be, <name> is cut short and a check
// sum of the whole name follows the mark (".<name, cut>.trassenhof-saving-<sum>-XXXXXX"). Only names of
// that form are removed as what an interrupted rewrite of the same file left behind, and only when no
// rewrite still holds them: every other name beside the file is the user's, however much it looks like a
// copy ("<name>.backup", ".<name>.kopie1"). The rewrite holds its temporary file, locked, under the one
// name from its creation until it is renamed over the file.
//
// Throws AppError when the file cannot be written; the old file is then unchanged. The reason a message
// gives in brackets is the system's, in German where it is a common one (systemReason).
void saveFileReplacing(const QString &path, const QByteArray &bytes);

// A rewrite in progress, for writers with their own format (the spreadsheet). The constructor refuses
// what saveFileReplacing refuses, removes the leftovers of the target's interrupted rewrites and opens
// the temporary file for writing; dropped without commit(), it removes the temporary file again.
// `path` is the name the messages give.
class FileReplacement final
{
public:
    explicit FileReplacement(const QString &path);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // The file that is replaced (links followed to their final target).
    const QString &target() const { return m_target; }
    const QString &temporaryPath() const { return m_temporary; }
    // The temporary file, open for writing, unbuffered. Nothing but this file may be renamed over the
    // temporary one: the lock that tells other instances the rewrite still runs stays with this file.
    QFile &file() { return *m_file; }

    // Waits until the temporary file is on the disk, gives it the old file's permissions and renames it
    // over the target. A full disk is diskFullError, any other failure error 75.
    void commit();

private:
    QString m_path;
    QString m_target;
    QString m_temporary;
    std::unique_ptr<QFile> m_file;
    bool m_committed = false;
};

// The file a rewrite replaces (links followed to their final target).
QString replacementTarget(const QString &path);
// Error 75 "Die Datei <path> konnte nicht geschrieben werden (keine gewöhnliche Datei)" when `path`, a
// link followed, names something that is there but is no regular file: a FIFO, a device, a socket or a
// folder. A name that does not exist yet (a dangling link too) passes: a file may be made there.
void refuseNoRegularFile(const QString &path);

// The file the bytes of a rewrite go through, made on the temporary file's name (the writer opens it).
// Tests install a factory whose file fails part-way (a full disk) or ends the process (a kill); an
// empty function restores the plain QFile.
using SaveFileFactory = std::function<std::unique_ptr<QFile>(const QString &temporaryPath)>;
void setSaveFileFactory(SaveFileFactory factory);
