#include "app/startup.h"

#include "app/errors.h"
#include "app/config.h"
#include "app/main_window.h"
#include "app/pictogram_layout.h"
#include "app/shell_environment.h"
#include "app/state.h"
#include "app/version.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"

#include <QApplication>
#include <QScreen>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <QFileInfo>
#include <QIcon>
#include <QLockFile>
#include <QMenuBar>
#include <QPixmap>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A picture file that exists but cannot be read is reported with the classic "invalid picture".
QImage readPicture(const QString &path)
{
    QImage image = readPictureFile(path);
    if (image.isNull())
        throw AppError(ErrorNumber::InvalidPicture, u"Ungültiges Bild"_s);
    return image;
}

// The lock this process holds; there is one per process.
InstanceLock *heldLock = nullptr;

} // namespace

namespace {

// The moment this host started, from the kernel; an invalid time where it is unknown.
QDateTime hostStart()
{
    QFile stat(u"/proc/stat"_s);
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : stat.readAll().split('\n'))
        if (line.startsWith("btime "))
            return QDateTime::fromSecsSinceEpoch(line.mid(6).trimmed().toLongLong());
    return {};
}

// Whether a live process holds the lock file's own lock (the lock of a running instance stays held
// while it runs).
bool heldByLiveProcess(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Removes a lock file that no instance can still hold: empty, not naming a process, or older than the
// host's last start (its process number may by now belong to anything). One that a live process still
// locks stays. The rest (a process gone on this host) is the lock file's own judgement.
void removePlainlyStale(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || heldByLiveProcess(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    file.close();
    bool pidOk = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&pidOk);
    const QDateTime started = hostStart();
    const bool beforeStart = started.isValid() && info.lastModified() < started;
    if (!pidOk || pid <= 0 || beforeStart)
        QFile::remove(path);
}

} // namespace

InstanceLock::InstanceLock(const QString &folder)
    : m_folder(folder), m_lock(std::make_unique<QLockFile>(joinPath(folder, fileName())))
{
    m_lock->setStaleLockTime(0);
}

InstanceLock::~InstanceLock()
{
    if (heldLock == this)
        heldLock = nullptr;
    if (m_hostLock >= 0)
        ::close(m_hostLock);
}

void InstanceLock::releaseHeld()
{
    if (heldLock)
        heldLock->m_lock->unlock();
}

InstanceLock::State InstanceLock::tryLock()
{
    m_otherHost.clear();
    if (m_lock->isLocked() || m_hostLock >= 0)
        return State::Acquired;
    removePlainlyStale(joinPath(m_folder, fileName()));
    if (m_lock->tryLock(0)) {
        heldLock = this;
        return State::Acquired;
    }
    if (m_lock->error() != QLockFile::LockFailedError)
        return tryHostLock() ? State::Acquired : State::Running;
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock->getLockInfo(&pid, &host, &application) && !host.isEmpty()
        && host != QSysInfo::machineHostName()) {
        m_otherHost = host;
        return State::OtherHost;
    }
    return State::Running;
}

bool InstanceLock::takeOver()
{
    m_lock->removeStaleLockFile();
    if (!m_lock->tryLock(0))
        return false;
    heldLock = this;
    return true;
}

// A program folder where no lock file can be made (read-only, for one) still allows one instance per
// folder on this host: a socket name in the kernel's abstract namespace, derived from the folder, can be
// bound by one process only and is freed when that process ends, however it ends.
bool InstanceLock::tryHostLock()
{
    const QString folder = QFileInfo(m_folder).absoluteFilePath();
    const QByteArray name = "Trassenhof-" + QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true; // no way to tell; one instance too many is better than none
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0) {
        const bool inUse = errno == EADDRINUSE;
        ::close(fd);
        return !inUse;
    }
    m_hostLock = fd;
    return true;
}

Startup::Startup(Hauptmenu &window, ShellEnvironment &environment)
    : m_window(window), m_env(environment)
{
    m_steps = {
        {u"PiktogrammDragMode"_s, [] { PiktogrammDragMode = 0; }},
        {u"subKonfigurationLesen"_s, [this] { m_env.readConfiguration(); }},
        {u"TrassenhofIcon.ico"_s, [this] { loadIcon(); }},
        {u"TrassenhofPiktogramm_<n>.jpg"_s, [this] { loadPictures(); }},
        {u"HauptmenuParameter"_s, [this] { placeWindow(); }},
        {u"Einzelinstanz"_s, [this] { checkSingleInstance(); }},
        {u"MenueRechtsbuendig"_s, [this] { m_env.rightJustifyMenus(m_window.menuBar(), 5); }},
        {u"Hilfedatei"_s, [this] { m_window.setHelpFile(joinPath(programFolder(), u"Trassenhof.chm"_s)); }},
        {u"HilfeDatei"_s, [] { HilfeDatei = joinPath(programFolder(), u"Trassenhof.chm"_s); }},
        {u"lblRelease"_s, [this] { m_window.setReleaseCaption(u"Rel. "_s + AppVersion::text()); }},
        {u"Datenbank"_s, [this] { openDatabase(); }},
        {u"PiktogrammePositionieren"_s, [this] { m_window.positionPictograms(); }},
    };
}

Startup::~Startup() = default;

bool Startup::run()
{
    for (const Step &step : m_steps) {
        runGuarded(step.run);
        if (m_ended)
            return false;
    }
    return true;
}

void Startup::loadIcon()
{
    const QString path = joinPath(programFolder(), u"TrassenhofIcon.ico"_s);
    if (!isRegularFile(path))
        return;
    const QIcon icon(QPixmap::fromImage(readPicture(path)));
    m_window.setWindowIcon(icon);
    // Most windows take the main window's icon over; the application icon gives it to them.
    QApplication::setWindowIcon(icon);
}

void Startup::loadPictures()
{
    for (int n = 0; n < kPictogramCount; ++n) {
        const QString path = joinPath(programFolder(), u"TrassenhofPiktogramm_"_s + QString::number(n) + u".jpg"_s);
        if (!isRegularFile(path))
            continue;
        runGuarded([&] { m_window.setPictogramPicture(n, QPixmap::fromImage(readPicture(path))); });
    }
}

void Startup::placeWindow()
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    m_window.setPlacementTwips(
        usableMainWindowPlacement(parseMainWindowParameter(m_env.configuration().HauptmenuParameter), screens));
}

void Startup::checkSingleInstance()
{
    m_lock = std::make_unique<InstanceLock>(programFolder());
    switch (m_lock->tryLock()) {
    case InstanceLock::State::Acquired:
        return;
    case InstanceLock::State::OtherHost:
        // Left by an instance on another computer, perhaps after an unclean end there; only the user can
        // tell whether it still runs.
        if (messageBox(u"Das Programm ist auf dem Rechner <"_s + m_lock->otherHost()
                           + u"> gestartet oder dort nicht ordnungsgemäß beendet worden.\r\r"
                             u"Trotzdem starten?"_s,
                       Mb::YesNo | Mb::Question | Mb::DefaultButton2, u" Programmstart ..."_s)
                != Mb::Yes) {
            m_ended = true;
            m_env.endProcess(0);
            return;
        }
        if (m_lock->takeOver())
            return;
        break;
    case InstanceLock::State::Running:
        break;
    }
    messageBox(u"Das Programm wurde bereits gestartet.                 "_s, Mb::OkOnly | Mb::Critical,
               u" Programmstart abgebrochen ..."_s);
    m_ended = true;
    m_env.endProcess(0);
}

void Startup::openDatabase()
{
    // The same as assigning the configured folder: open it there, or say that it is missing.
    m_window.assignDatabaseFolder(m_env.configuration().DatenbankPfad);
}
