/*
 * Tests what happens when the main window Hauptmenu is activated: it applies the colour and
 * pictogram options from the configuration and checks the Wagen field list. While that list is
 * outdated, it asks through an OK/Cancel box to run the database generator, and on Cancel it ends
 * the program. RecordingEnvironment supplies the configuration, the field list and the open
 * database file and logs calls, while ScriptedDialogs records the boxes and answers them in order.
 * Windows opened during activation come from registry factories that build windows which close
 * themselves at once.
 */
#include "app/main_window.h"
#include "app/registry.h"
#include "app/state.h"
#include "support/recording_environment.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Compared exactly, trailing spaces and carriage returns included.
const QString kQuestion =
    u"Trassenhof 1.6.33 hat festgestellt, das Ihre vorhandene Datenbank nicht mit diesem                 \r"
    "neuen Programm-Release harmoniert !  \r"
    "Bitte nutzen Sie den Datenbankgenerator um Ihre Datenbank auf den erforderlichen\r"
    "Stand zu bringen."_s;

// A modal window that closes itself as soon as it is shown, like a user who looks and leaves.
QWidget *closesAtOnce(QStringList &log, const QString &name)
{
    auto *window = new QWidget;
    // A zero timer fires once the event loop runs after the window is shown, and the log entry
    // marks where in the sequence it closed; log is held by reference and must outlive the window.
    QTimer::singleShot(0, window, [window, &log, name] {
        log << u"closing "_s + name;
        window->close();
    });
    return window;
}

} // namespace

class TestActivation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void activationAppliesColourAndOptions();
    void activationAfterModalWindowCloses();
    void currentDatabaseAsksNothing();
    void noDatabaseAsksNothing();
    void oldDatabaseOkOpensGeneratorAndAsksAgain();
    void oldDatabaseCancelEndsWithoutWriting();
    void ownMessageBoxesDoNotActivate();
    void returningFromModelessWindowActivates();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingEnvironment> m_env;
    std::unique_ptr<Hauptmenu> m_window;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestActivation::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_env.reset(); // the previous one first: its error sink ends before this one's begins
    m_env = std::make_unique<RecordingEnvironment>(m_dir->path());
    // noDatabaseAsksNothing clears this name to start without a database.
    m_env->openDatabaseFile = m_dir->filePath(u"Trassenhof.mdb"_s);
    m_window = std::make_unique<Hauptmenu>(*m_env);
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestActivation::cleanup()
{
    // Clearing the registry drops the factories that capture this test object or a test's local
    // counter, so they cannot run again in a later test.
    WindowRegistry::instance().clear();
    m_window.reset();
    m_dialogs.reset();
    PiktogrammDragMode = 0;
}

void TestActivation::activationAppliesColourAndOptions()
{
    // The colour text is expected to give red; with captions switched off, the pictogram stays
    // visible while its caption hides.
    m_env->config.FarbeFenster = u"&H000000FF&"_s;
    m_env->config.PiktogrammtexteAnzeigen = u"nein"_s;
    m_window->activate();
    QCOMPARE(m_window->workArea()->palette().color(QPalette::Window), QColor(255, 0, 0));
    QVERIFY(!m_window->pictogramCaption(0)->isVisible());
    QVERIFY(m_window->pictogram(0)->isVisible());
}

void TestActivation::activationAfterModalWindowCloses()
{
    m_window->activate();
    // The configuration window changes options while it is open; they apply when the main window
    // becomes active again after it closed.
    WindowRegistry::instance().add(u"frmKonfiguration"_s, [this](QWidget *) {
        m_env->config.PiktogrammeAnzeigen = u"nein"_s;
        m_env->config.FarbeFenster = u"&H0000FF00&"_s;
        return closesAtOnce(m_env->log, u"frmKonfiguration"_s);
    }, WindowRegistry::WithoutDatabase::Opens);
    m_env->log.clear();
    m_window->menuAction(u"mnuKonfiguration"_s)->trigger();
    // The Wagen fields are read only after the configuration window has closed, so the activation
    // follows the close.
    QCOMPARE(m_env->log, (QStringList{u"closing frmKonfiguration"_s, u"fieldNames Wagen"_s}));
    QVERIFY(!m_window->pictogram(3)->isVisible());
    QCOMPARE(m_window->workArea()->palette().color(QPalette::Window), QColor(0, 255, 0));
}

void TestActivation::currentDatabaseAsksNothing()
{
    // With F0 among the fields the database counts as current, and nothing is asked.
    m_env->wagenFields = {u"ID"_s, u"lfdNr"_s, u"Gattung"_s, u"F1"_s, u"F0"_s, u"DelMark"_s};
    m_window->activate();
    QVERIFY(m_dialogs->messages().isEmpty());
}

void TestActivation::noDatabaseAsksNothing()
{
    m_env->openDatabaseFile.clear();
    m_env->wagenFields = {u"ID"_s};
    m_window->activate();
    QVERIFY(m_dialogs->messages().isEmpty());
    QVERIFY(!m_env->ended);
}

void TestActivation::oldDatabaseOkOpensGeneratorAndAsksAgain()
{
    m_env->wagenFields = {u"ID"_s, u"lfdNr"_s, u"F1"_s, u"f0x"_s};
    int generatorRuns = 0;
    WindowRegistry::instance().add(u"frmDaBaGen"_s, [this, &generatorRuns](QWidget *) {
        ++generatorRuns;
        // The second time the user updates the database in the generator.
        if (generatorRuns == 2)
            m_env->wagenFields << u"F0"_s;
        return closesAtOnce(m_env->log, u"frmDaBaGen"_s);
    }, WindowRegistry::WithoutDatabase::Opens);
    // The first run leaves the fields outdated, so the question comes again; the second run adds
    // F0, the check passes and no third box appears.
    m_dialogs->answerMessages({Mb::Ok, Mb::Ok});
    m_window->activate();
    QCOMPARE(generatorRuns, 2);
    QCOMPARE(m_dialogs->messages().size(), 2);
    for (const MessageBoxRequest &m : m_dialogs->messages()) {
        QCOMPARE(m.text, kQuestion);
        QCOMPARE(m.title, u" Trassenhof starten..."_s);
        QCOMPARE(m.flags, Mb::OkCancel | Mb::Exclamation);
    }
    QVERIFY(!m_env->ended);
}

void TestActivation::oldDatabaseCancelEndsWithoutWriting()
{
    m_env->wagenFields = {u"ID"_s, u"lfdNr"_s};
    // Cancel ends the program; the second answer acknowledges the closing notice.
    m_dialogs->answerMessages({Mb::Cancel, Mb::Ok});
    m_window->activate();
    QCOMPARE(m_dialogs->messages().size(), 2);
    QCOMPARE(m_dialogs->messages()[1].text, u"Trassenhof wird beendet !          "_s);
    QCOMPARE(m_dialogs->messages()[1].flags, Mb::OkOnly | Mb::Critical);
    QVERIFY(m_env->ended);
    // Ending this way neither writes the configuration nor closes the database.
    QVERIFY(!m_env->log.contains(u"writeConfiguration"_s));
    QVERIFY(!m_env->log.contains(u"closeDatabase"_s));
}

void TestActivation::ownMessageBoxesDoNotActivate()
{
    // A platform activation that follows one of the application's own boxes is no activation.
    m_env->wagenFields = {u"ID"_s};
    // The fields are outdated, so any activation that counted would ask a question; the empty
    // message list shows these two events asked nothing.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(m_window.get(), &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(m_window.get(), &activate);
    QVERIFY(m_dialogs->messages().isEmpty());
}

void TestActivation::returningFromModelessWindowActivates()
{
    // An older database: the activation asks its question, but not over the window just opened.
    m_env->wagenFields = {u"ID"_s, u"lfdNr"_s};
    m_dialogs->answerMessages({Mb::Ok});
    WindowRegistry::instance().add(u"Waggons_Insider"_s, [](QWidget *) { return new QWidget; }, WindowRegistry::WithoutDatabase::Opens);
    m_window->subWaggonsInsiderZeigen();
    QWidget *modeless = WindowRegistry::instance().openWindow(u"Waggons_Insider"_s);
    QVERIFY(modeless);
    QVERIFY(QTest::qWaitForWindowExposed(modeless));
    modeless->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(modeless));
    // While the modeless window is active, nothing is asked.
    QVERIFY(m_dialogs->messages().isEmpty());
    m_env->config.FarbeFenster = u"&H00FF0000&"_s;
    // The user clicks the main window.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Returning to the main window applies the new colour and asks the question once.
    QCOMPARE(m_window->workArea()->palette().color(QPalette::Window), QColor(0, 0, 255));
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].text, kQuestion);
    modeless->close();
}

QTEST_MAIN(TestActivation)
#include "tst_activation.moc"
