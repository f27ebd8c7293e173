#include "app/backup.h"

#include "app/config.h"
#include "app/errors.h"
#include "app/shell_environment.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Copies `source` into a new file `target` byte for byte. A full disk is told apart from a refusal,
// since the user mends the two differently; its message names the file as `shownAs`.
void copyInto(const QString &source, const QString &target, const QString &shownAs)
{
    const auto refused = [] { return AppError(ErrorNumber::PermissionDenied, u"Zugriff verweigert"_s); };
    const auto full = [&] {
        return AppError(ErrorNumber::DiskFull, u"Datenträger voll: "_s + QDir::toNativeSeparators(shownAs));
    };
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw AppError(ErrorNumber::FileNotFound, u"Datei nicht gefunden"_s);
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int why = errno;
        ::close(in);
        throw why == ENOSPC || why == EDQUOT ? full() : refused();
    }
    std::array<char, 64 * 1024> buffer;
    int failure = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            failure = got < 0 ? EIO : 0;
            break;
        }
        for (ssize_t done = 0; done < got && !failure;) {
            const ssize_t put = ::write(out, buffer.data() + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                failure = put < 0 ? errno : ENOSPC;
            else
                done += put;
        }
        if (failure)
            break;
    }
    if (!failure && ::fsync(out) != 0)
        failure = errno;
    ::close(in);
    if (::close(out) != 0 && !failure)
        failure = errno;
    if (failure) {
        QFile::remove(target);
        throw failure == ENOSPC || failure == EFBIG || failure == EDQUOT ? full() : refused();
    }
}

// Copies one file, replacing a file of the same name; failures carry the classic file error numbers.
void copyReplacing(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        throw AppError(ErrorNumber::FileNotFound, u"Datei nicht gefunden"_s);
    if (!folderExists(QFileInfo(target).absolutePath()))
        throw AppError(ErrorNumber::PathNotFound, u"Pfad nicht gefunden"_s);
    // Copy beside the target first, so that a failed copy never leaves a half-written backup under the
    // final name.
    const QString temporary = target + u".tmp"_s;
    // Copies that an earlier backup left when it was killed are of no use to anyone.
    static const QRegularExpression leftover(u"^TrHo\\d{14}\\.(mdb|cfg)\\.tmp$"_s);
    QDir folder = QFileInfo(target).absoluteDir();
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        if (leftover.match(name).hasMatch())
            folder.remove(name);
    copyInto(source, temporary, target);
    QFile::remove(target);
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        throw AppError(ErrorNumber::PermissionDenied, u"Zugriff verweigert"_s);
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
    const bool wasOpen = environment.databaseOpen();
    try {
        environment.closeDatabase();
    } catch (const std::exception &) {
        // The connection may not have been open.
    }
    // One reading of the clock for the whole identifier: date and time belong to the same moment.
    const QDateTime moment = appClock().now();
    const bool copied = runGuarded([&] {
        const QString id = backupIdentifier(moment);
        const QString folder = environment.configuration().DatensicherungsPfad;
        const QString configuration = joinPath(programFolder(), kKonfigurationsDatei);
        // A program folder that was never closed has no configuration file yet. The database is what
        // the backup is for: it is saved all the same, and the message names only what was saved.
        const bool withConfiguration = QFileInfo::exists(configuration);
        copyReplacing(datenbankDatei(environment.configuration().DatenbankPfad),
                      joinPath(folder, id + u".mdb"_s));
        if (withConfiguration)
            copyReplacing(configuration, joinPath(folder, id + u".cfg"_s));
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
        && !runGuarded([&] { environment.openDatabase(datenbankDatei(environment.configuration().DatenbankPfad)); }))
        return false;
    if (!copied)
        return false;
    environment.configuration().LetzteDatensicherung = formatBackupDate(moment.date());
    return true;
}
