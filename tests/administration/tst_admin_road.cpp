// The way in: the main window's menu entries and its release check open the administration's windows
// through the window registry, as the user reaches them.

#include "administration/register.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "support/recording_environment.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestAdminRoad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void menuEntriesOpenTheWindows_data();
    void menuEntriesOpenTheWindows();
    void statisticsWithoutDatabase();
    void releaseCheckOpensTheGenerator();

private:
    // Closes the window `name` as soon as the registry shows it, noting its class.
    void closeWhenOpen(const QString &name);

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<RecordingEnvironment> m_env;
    std::unique_ptr<Hauptmenu> m_window;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    QStringList m_seen;
};

void TestAdminRoad::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_env = std::make_unique<RecordingEnvironment>(m_fixture->programFolder());
    m_env->openDatabaseFile = Datenbank->path();
    m_env->wagenFields << u"F0"_s;
    m_window = std::make_unique<Hauptmenu>(*m_env);
    m_window->setDatabaseMenuEnabled(true);
    m_dialogs = std::make_unique<ScriptedDialogs>();
    registerAdministrationWindows(WindowRegistry::instance());
    m_seen.clear();
}

void TestAdminRoad::cleanup()
{
    WindowRegistry::instance().clear();
    m_window.reset();
    m_dialogs.reset();
    m_env.reset();
    m_fixture.reset();
}

void TestAdminRoad::closeWhenOpen(const QString &name)
{
    // Polls until the window is shown: a window may let the event loop run while it loads.
    auto *timer = new QTimer(this);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, [this, timer, name] {
        QWidget *w = WindowRegistry::instance().openWindow(name);
        if (!w || !w->isVisible())
            return;
        m_seen << w->objectName() + u' ' + QString::fromLatin1(w->metaObject()->className());
        w->close();
        timer->deleteLater();
    });
    timer->start();
    // A window that is never shown leaves nothing behind.
    QTimer::singleShot(2000, timer, &QObject::deleteLater);
}

void TestAdminRoad::menuEntriesOpenTheWindows_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("className");
    QTest::newRow("&Reorganisation") << u"mnuDatenbank_Reorganisation"_s << u"frmReorganisation"_s
                                     << u"Reorganisation"_s;
    QTest::newRow("&Datenbankgenerator") << u"mnuExtras_DBG"_s << u"frmDaBaGen"_s << u"DaBaGen"_s;
    QTest::newRow("&Statistik") << u"mnuStatistik"_s << u"frmStatistik"_s << u"Statistik"_s;
}

void TestAdminRoad::menuEntriesOpenTheWindows()
{
    QFETCH(QString, control);
    QFETCH(QString, window);
    QFETCH(QString, className);
    closeWhenOpen(window);
    QAction *entry = m_window->menuAction(control);
    QVERIFY(entry && entry->isEnabled());
    entry->trigger();
    QCOMPARE(m_seen, QStringList{window + u' ' + className});
    QVERIFY(m_dialogs->messages().isEmpty());
}

void TestAdminRoad::statisticsWithoutDatabase()
{
    Datenbank->close();
    Datenbank.reset();
    closeWhenOpen(u"frmStatistik"_s);
    m_window->menuAction(u"mnuStatistik"_s)->trigger();
    QVERIFY(m_seen.isEmpty());
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].title, u" Trassenhof Statistik"_s);
}

void TestAdminRoad::releaseCheckOpensTheGenerator()
{
    m_env->wagenFields.removeAll(u"F0"_s);
    m_dialogs->answerMessages({Mb::Ok});
    closeWhenOpen(u"frmDaBaGen"_s);
    // The user brings the database up to date in the generator, so the check asks no more.
    QTimer::singleShot(0, this, [this] { m_env->wagenFields << u"F0"_s; });
    m_window->activate();
    QCOMPARE(m_seen, QStringList{u"frmDaBaGen DaBaGen"_s});
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].title, u" Trassenhof starten..."_s);
}

QTEST_MAIN(TestAdminRoad)
#include "tst_admin_road.moc"
