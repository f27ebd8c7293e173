#pragma once

#include "app/config.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The database folder the reorganisation tests run on.
namespace reorganisation_folder {

// The folder "daten" in `dir` with a writable copy of the reference database as Trassenhof.mdb, made
// the configured database folder.
inline QString prepare(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath(QStringLiteral("daten"));
    QDir().mkpath(folder);
    const QString database = joinPath(folder, QStringLiteral("Trassenhof.mdb"));
    const QString source = QDir(qEnvironmentVariable("TRASSENHOF_BIN_DIR")).filePath(QStringLiteral("RefDB.mdb"));
    if (!QFile::copy(source, database))
        qFatal("no reference database at %s", qPrintable(source));
    QFile(database).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    currentConfiguration().DatenbankPfad = folder;
    return folder;
}

} // namespace reorganisation_folder
