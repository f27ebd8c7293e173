/*
 * Builds and tears down the process-wide setting for one window test. It makes a temporary program
 * folder with a Daten subfolder, copies the build's databases there, sets the default
 * configuration and installs box handlers that answer without a user. An error sink records each
 * error before passing it to the central handling. The destructor undoes all of this in an order
 * that lets open windows write back first, then restores the previous program folder.
 */
#include "support/window_fixture.h"

#include "app/config.h"
#include "app/errors.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "locomotives/lokomotiven_details.h"

#include "support/scripted_dialogs.h"
#include "support/stand_in_windows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace {

QString buildFile(const QString &name)
{
    // Build files are looked up in the folder named by the TRASSENHOF_BIN_DIR environment
    // variable.
    return joinPath(qEnvironmentVariable("TRASSENHOF_BIN_DIR"), name);
}

} // namespace

// The previous program folder is taken before anything changes, so the destructor can restore it.
WindowFixture::WindowFixture(Options options) : m_previousProgramFolder(::programFolder())
{
    QDir(m_dir.path()).mkpath(u"Daten"_s);
    setProgramFolder(m_dir.path());
    resetProcessState();
    WindowRegistry::instance().clear();
    konfiguration() = Konfiguration{};
    applyDefaults(konfiguration(), m_dir.path());
    konfiguration().DatenbankPfad = databaseFolder();

    const QString database = joinPath(databaseFolder(), kDatenbankDatei);
    // Without the reference database the test is marked failed.
    if (!QFile::copy(buildFile(u"RefDB.mdb"_s), database))
        QTest::qFail("RefDB.mdb fehlt im Programmverzeichnis des Builds", __FILE__, __LINE__);
    // Owner read and write are set on the copy, so the database can be opened for writing whatever
    // the source's permissions were.
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    QFile::copy(buildFile(u"maerklin.mdb"_s), joinPath(m_dir.path(), u"maerklin.mdb"_s));
    QFile::setPermissions(joinPath(m_dir.path(), u"maerklin.mdb"_s), QFile::ReadOwner | QFile::WriteOwner);
    Datenbank = Database::open(database);

    // No real box may wait for a click in a test; a test that answers otherwise scripts its boxes.
    setMessageBoxHandler([](const MessageBoxRequest &) { return Mb::Ok; });
    setInputBoxHandler([](const InputBoxRequest &) { return QString(); });
    // The error is recorded as "number: text" before the central handling runs, so errors() holds
    // it even when that handling shows a box.
    m_sink = std::make_unique<ErrorSinkScope>([this](const AppError &error) {
        m_errors << QString::number(error.number()) + u": "_s + error.description();
        zentraleFehlerbehandlung(error);
    });

    // A second owner of the handle keeps the database open if a window replaces Datenbank.
    m_database = Datenbank;
    if (options.scriptedDialogs)
        m_dialogs = std::make_unique<ScriptedDialogs>();
    if (options.standIns)
        m_standIns = std::make_unique<StandInWindows>();
    m_screenFont = options.screenFont;
    if (m_screenFont)
        setScreenFontList([] { return QStringList{u"Arial"_s}; });
}

WindowFixture::~WindowFixture()
{
    // The stand-ins and the registry first, the database last; the loading flag and the hand-over slots
    // are cleared for the next test.
    m_standIns.reset();
    WindowRegistry::instance().clear();
    m_dialogs.reset();
    // The font list is reset only if this fixture set it.
    if (m_screenFont)
        setScreenFontList({});
    m_database.reset();
    LokDetailsLaden = false;
    for (auto &slot : Uebergabe)
        slot = QVariant();

    // Open windows write back and go before the connection they are bound to.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->testAttribute(Qt::WA_DeleteOnClose))
            window->close();
    QApplication::processEvents();
    m_sink.reset();
    WindowRegistry::instance().clear();
    resetProcessState();
    konfiguration() = Konfiguration{};
    setMessageBoxHandler({});
    setInputBoxHandler({});
    setProgramFolder(m_previousProgramFolder);
}

QString WindowFixture::programFolder() const { return m_dir.path(); }
QString WindowFixture::databaseFolder() const { return joinPath(m_dir.path(), u"Daten"_s); }
Database &WindowFixture::db() { return *Datenbank; }

ScriptedDialogs &WindowFixture::dialogs()
{
    // Asking for a part that the Options did not enable ends the run, instead of handing back a
    // null reference.
    if (!m_dialogs)
        qFatal("WindowFixture: scripted dialogs not asked for");
    return *m_dialogs;
}

StandInWindows &WindowFixture::standIns()
{
    if (!m_standIns)
        qFatal("WindowFixture: stand-ins not asked for");
    return *m_standIns;
}

void typeText(QWidget *widget, const QString &text)
{
    // Each character goes out as a press and a release with key code 0 and the character as text,
    // so the widget receives only the text.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}
