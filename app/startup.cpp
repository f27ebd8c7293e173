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
        throw AppError(481, u"Ungültiges Bild"_s);
    return image;
}

} // namespace

InstanceLock::InstanceLock(const QString &folder)
    : m_lock(std::make_unique<QLockFile>(joinPath(folder, fileName())))
{
    m_lock->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::tryLock()
{
    if (m_lock->isLocked())
        return true;
    return m_lock->tryLock(0);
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
    const QString folder = m_env.value(u"DatenbankPfad"_s);
    const QString file = joinPath(folder, u"Trassenhof.mdb"_s);
    if (folderExists(folder) && QFileInfo(file).isFile()) {
        try {
            m_env.openDatabase(file);
            return;
        } catch (const std::exception &error) {
            // A file that is there but cannot be opened: the user has been told why; the application
            // then runs as without a database rather than with menus that find no connection.
            zentraleFehlerbehandlung(error);
            DatenbankFehlt = true;
            m_window.setDatabaseMenuEnabled(false);
            return;
        }
    }
    messageBox(u"Die Datenbank <Trassenhof.mdb> wurde im angegebenen Verzeichnis        \r\r"_s + folder
                   + u"\r\rnicht gefunden !"_s,
               Mb::OkOnly | Mb::Critical, u" Fehler beim Öffnen der Datenbank..."_s);
    DatenbankFehlt = true;
    m_window.setDatabaseMenuEnabled(false);
}
