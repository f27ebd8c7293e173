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
// Throws AppError when the file cannot be written; the old file is then unchanged.
void saveFileReplacing(const QString &path, const QByteArray &bytes);

// Where saveFileReplacing writes to. Tests install a factory whose file fails part-way (a full disk)
// or cannot be opened; an empty function restores the plain QSaveFile.
using SaveFileFactory = std::function<std::unique_ptr<QSaveFile>(const QString &path)>;
void setSaveFileFactory(SaveFileFactory factory);
