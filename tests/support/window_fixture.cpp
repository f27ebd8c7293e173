#include "support/window_fixture.h"

#include "app/config.h"
#include "app/errors.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>

using namespace Qt::StringLiterals;

namespace {

QString buildFile(const QString &name)
{
    return joinPath(qEnvironmentVariable("TRASSENHOF_BIN_DIR"), name);
}

} // namespace

WindowFixture::WindowFixture() : m_previousProgramFolder(::programFolder())
{
    QDir(m_dir.path()).mkpath(u"Daten"_s);
    setProgramFolder(m_dir.path());
    resetProcessState();
    WindowRegistry::instance().clear();
    konfiguration() = Konfiguration{};
    applyDefaults(konfiguration(), m_dir.path());
    konfiguration().DatenbankPfad = databaseFolder();

    const QString database = joinPath(databaseFolder(), kDatenbankDatei);
    if (!QFile::copy(buildFile(u"RefDB.mdb"_s), database))
        QTest::qFail("RefDB.mdb fehlt im Programmverzeichnis des Builds", __FILE__, __LINE__);
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    QFile::copy(buildFile(u"maerklin.mdb"_s), joinPath(m_dir.path(), u"maerklin.mdb"_s));
    QFile::setPermissions(joinPath(m_dir.path(), u"maerklin.mdb"_s), QFile::ReadOwner | QFile::WriteOwner);
    Datenbank = Database::open(database);

    // No real box may wait for a click in a test; a test that answers otherwise scripts its boxes.
    setMessageBoxHandler([](const MessageBoxRequest &) { return Mb::Ok; });
    setInputBoxHandler([](const InputBoxRequest &) { return QString(); });
    m_sink = std::make_unique<ErrorSinkScope>([this](const AppError &error) {
        m_errors << QString::number(error.number()) + u": "_s + error.description();
        zentraleFehlerbehandlung(error);
    });
}

WindowFixture::~WindowFixture()
{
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

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}
