#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <functional>
#include <memory>

// Files the application rewrites (configuration, name files, text and data files) are written to a
// temporary file in the same folder and renamed over the old one only when every byte arrived, so a
// full disk or a read-only folder never leaves a half-written file behind.
//
// A symbolic link is written through to its target and stays a link; a write-protected file is refused
// (error 70); temporaries that an interrupted rewrite of the same file left behind are removed first.
// Throws AppError when the file cannot be written; the old file is then unchanged.
void saveFileReplacing(const QString &path, const QByteArray &bytes);

// The pieces of a rewrite, for writers with their own format (the spreadsheet):
// the file a rewrite replaces (links followed to their final target),
QString replacementTarget(const QString &path);
// error 70 "... ist schreibgeschützt." when the target exists without its owner's write permission,
void refuseWriteProtected(const QString &target);
// and the removal of "<name>.XXXXXX" / ".<name>.XXXXXX" left beside the target by a killed rewrite.
void removeLeftoverTemporaries(const QString &target);

// Where saveFileReplacing writes to. Tests install a factory whose file fails part-way (a full disk)
// or cannot be opened; an empty function restores the plain QSaveFile.
using SaveFileFactory = std::function<std::unique_ptr<QSaveFile>(const QString &path)>;
void setSaveFileFactory(SaveFileFactory factory);
