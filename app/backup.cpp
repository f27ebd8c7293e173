#include "app/backup.h"

#include "app/config.h"
#include "app/errors.h"
#include "app/shell_environment.h"
#include "kit/hourglass.h"
#include "platform/busy_wait.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Copies one file with `copy`, replacing a file of the same name; failures carry the classic file error
// numbers.
void copyReplacing(const QString &source, const QString &target,
                   void (*copy)(const QString &source, const QString &target))
{
    if (!QFileInfo(source).isFile())
        throw AppError(ErrorNumber::FileNotFound, u"Datei nicht gefunden"_s);
    if (!folderExists(QFileInfo(target).absolutePath()))
        throw AppError(ErrorNumber::PathNotFound, u"Pfad nicht gefunden"_s);
    // Copies that an earlier backup left when it was killed are of no use to anyone.
    static const QRegularExpression leftover(u"^TrHo\\d{14}\\.(mdb|cfg)\\.tmp$"_s);
    QDir folder = QFileInfo(target).absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        if (leftover.match(name).hasMatch())
            folder.remove(name);
    copy(source, target);
}

// A save of another instance may hold the file longer than the engine waits for it; the database is
// tried again until the save is done, within kReopenWaitMs. Each attempt waits only briefly itself, so
// that the pauses between them count the time.
void reopen(ShellEnvironment &environment, const QString &database)
{
    constexpr int attemptWaitMs = 100;
    constexpr int pauseMs = 1000;
    std::optional<BusyPointer> busy;
    for (qint64 waited = 0;; waited += pauseMs) {
        try {
            const BusyWait brief(attemptWaitMs);
            environment.openDatabase(database);
            return;
        } catch (const AppError &error) {
            if (error.number() != DbErrorNumber::Locked || waited >= kReopenWaitMs)
                throw;
        }
        if (!busy)
            busy.emplace(QApplication::activeWindow());
        appClock().pause(pauseMs);
    }
}

} // namespace

QString ermittleDatumsstempel(const QDateTime &moment) { return moment.toString(u"ddMMyyyy"_s); }
QString ermittleZeitstempel(const QDateTime &moment) { return moment.toString(u"HHmmss"_s); }

QString backupIdentifier(const QDateTime &moment)
{
    return u"TrHo"_s + ermittleDatumsstempel(moment) + ermittleZeitstempel(moment);
}

bool subDatensicherung(ShellEnvironment &environment)
{
    const QString database = datenbankDatei(environment.configuration().DatenbankPfad);
    // While another instance reorganises the database, its file is about to be replaced and cannot be
    // opened again until that run ends: the backup is refused before it gives up the connection.
    if (!runGuarded([&] {
            if (ReplacementLock::heldElsewhere(database))
                throw permissionDenied();
        }))
        return false;
    const bool wasOpen = environment.databaseOpen();
    runIgnoringErrors("the connection may not have been open", [&] { environment.closeDatabase(); });
    // One reading of the clock for the whole identifier: date and time belong to the same moment.
    const QDateTime moment = appClock().now();
    const bool copied = runGuarded([&] {
        const QString id = backupIdentifier(moment);
        const QString folder = environment.configuration().DatensicherungsPfad;
        const QString configuration = joinPath(programFolder(), kConfigurationFile);
        // A program folder that was never closed has no configuration file yet. The database is what
        // the backup is for: it is saved all the same, and the message names only what was saved.
        const bool withConfiguration = QFileInfo::exists(configuration);
        // The database is copied under the engine's read lock: another instance may be saving meanwhile.
        copyReplacing(database, joinPath(folder, id + u".mdb"_s), Database::backUp);
        if (withConfiguration)
            copyReplacing(configuration, joinPath(folder, id + u".cfg"_s), replaceWithCopy);
        messageBox(withConfiguration ? u"Datenbank  <Trassenhof.mdb>              \r"
                                       u"und\r"
                                       u"Konfigurationsdatei  <Trassenhof.cfg>           \r"
                                       u"nach     <"_s + folder + u"> gesichert !             \r"
                                       u"\r"
                                       u" Kennung:   "_s + id + u".mdb / .cfg        "_s
                                     : u"Datenbank  <Trassenhof.mdb>              \r"
                                       u"nach     <"_s + folder + u"> gesichert !             \r"
                                       u"\r"
                                       u" Kennung:   "_s + id + u".mdb        "_s,
                   Mb::OkOnly | Mb::Exclamation, u" Datensicherung..."_s);
    });
    // After a copy the connection is opened again; a failed backup leaves it as it found it. A reopen
    // that fails is reported once and counts as a failed backup.
    if ((copied || wasOpen)
        && !runGuarded([&] { reopen(environment, database); }))
        return false;
    if (!copied)
        return false;
    environment.configuration().LetzteDatensicherung = formatBackupDate(moment.date());
    return true;
}
