#include "app/startup.h"

#include "app/errors.h"
#include "app/main_window.h"
#include "app/pictogram_layout.h"
#include "app/shell_environment.h"
#include "app/state.h"
#include "app/version.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLockFile>
#include <QMenuBar>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

// A picture file that exists but cannot be read is reported with the classic "invalid picture".
QImage readPicture(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        throw AppError(ErrorNumber::InvalidPicture, u"Ungültiges Bild"_s);
    return image;
}

// The lock this process holds; there is one per process.
InstanceLock *heldLock = nullptr;

} // namespace

InstanceLock::InstanceLock(const QString &folder)
    : m_lock(std::make_unique<QLockFile>(joinPath(folder, fileName())))
{
    m_lock->setStaleLockTime(0);
}

InstanceLock::~InstanceLock()
{
    if (heldLock == this)
        heldLock = nullptr;
}

void InstanceLock::releaseHeld()
{
    if (heldLock)
        heldLock->m_lock->unlock();
}

bool InstanceLock::tryLock()
{
    if (m_lock->isLocked() || m_lock->tryLock(0)) {
        heldLock = this;
        return true;
    }
    // Only a lock that another running instance holds refuses the start. A program folder where no
    // lock file can be made (read-only, for one) says nothing about another instance.
    return m_lock->error() != QLockFile::LockFailedError;
}

Startup::Startup(MainWindow &window, ShellEnvironment &environment)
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
        try {
            step.run();
        } catch (const std::exception &error) {
            zentraleFehlerbehandlung(error);
        }
        if (m_ended)
            return false;
    }
    return true;
}

void Startup::loadIcon()
{
    const QString path = joinPath(programFolder(), u"TrassenhofIcon.ico"_s);
    if (!QFileInfo::exists(path))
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
        if (!QFileInfo::exists(path))
            continue;
        try {
            m_window.setPictogramPicture(n, QPixmap::fromImage(readPicture(path)));
        } catch (const std::exception &error) {
            zentraleFehlerbehandlung(error);
        }
    }
}

void Startup::placeWindow()
{
    m_window.setPlacementTwips(parseMainWindowParameter(m_env.value(u"HauptmenuParameter"_s)));
}

void Startup::checkSingleInstance()
{
    m_lock = std::make_unique<InstanceLock>(programFolder());
    if (m_lock->tryLock())
        return;
    messageBox(u"Das Programm wurde bereits gestartet.                 "_s, Mb::OkOnly | Mb::Critical,
               u" Programmstart abgebrochen ..."_s);
    m_ended = true;
    m_env.endProcess(0);
}

void Startup::openDatabase()
{
    // The same as assigning the configured folder: open it there, or say that it is missing.
    m_window.assignDatabaseFolder(m_env.value(u"DatenbankPfad"_s));
}
