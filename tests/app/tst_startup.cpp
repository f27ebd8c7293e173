/*
 * Tests the main window's start-up and shut-down against a recording environment that logs each
 * request it gets, with a temporary folder as the program folder. Each test places files in that
 * folder (database, configuration, lock, pictures), builds a Startup on the window and
 * environment, runs it and checks the scripted dialogs' messages, the environment's log and the
 * window's state. init gives every test a fresh folder, environment, window and dialogs, and
 * cleanup clears the window registry and drops the window before the next init replaces the
 * environment it refers to. Positions and sizes held by the environment are pixel values times 15.
 */
#include "app/errors.h"
#include "kit/hourglass.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/startup.h"
#include "app/state.h"
#include "platform/files.h"
#include "support/fifo_sentinel.h"
#include "support/recording_environment.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLockFile>
#include <QSysInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Compared exactly, so the run of spaces and the carriage returns are part of the expected text;
// %1 takes the program folder that was searched.
const QString kMissingDatabase = u"Die Datenbank <Trassenhof.mdb> wurde im angegebenen Verzeichnis        \r\r%1\r\rnicht gefunden !"_s;

// A window opened without waiting that notes in the environment's log when it closes.
class NoteOnClose final : public QWidget
{
public:
    // Keeps a reference to the environment's log, so that log must outlive the widget; it lives in
    // m_env, which is replaced only in init.
    explicit NoteOnClose(QStringList &log) : m_log(log) {}

protected:
    // The entry is written as the window closes, which puts it ahead of closeDatabase in the
    // shut-down log.
    void closeEvent(QCloseEvent *event) override
    {
        m_log << u"closed Waggons_Insider"_s;
        QWidget::closeEvent(event);
    }

private:
    QStringList &m_log;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void stepsRunInOrder();
    void failingStepIsReportedAndStartupGoesOn();
    void missingDatabase();
    void databaseThatCannotBeOpened();
    void secondInstanceIsRefused();
    void folderWithoutLockFileStillStarts();
    void folderWithoutLockFileRefusesASecondInstance();
    void leftLockIsTakenOver_data();
    void leftLockIsTakenOver();
    void lockFromAnotherComputerAsks_data();
    void lockFromAnotherComputerAsks();
    void releaseCheckCancelLeavesNoLockFile();
    void pictureFileReplacesOnlyItsPictogram();
    void unreadablePictureIsReportedOnce();
    void fifoUnderAPictureNameIsNoPicture();
    void placementFromLine81_data();
    void placementFromLine81();
    void shownWindowKeepsItsStoredPlacement();
    void releaseLabel();
    void shutDownClosesWindowsThenDatabaseThenWritesConfiguration();
    void resizeKeepsLabelsAtTheirDistances();

private:
    // The default bytes only make a file exist where start-up looks; an open that fails is
    // arranged through the environment's failOpenDatabase, not through the content.
    void makeDatabaseFile(const QByteArray &content = "SQLite format 3");

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingEnvironment> m_env;
    // Built on *m_env, so it is dropped in cleanup before init makes the next environment.
    std::unique_ptr<Hauptmenu> m_window;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestStartup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    setProgramFolder(m_dir->path());
    m_env.reset(); // the previous one first: its error sink ends before this one's begins
    m_env = std::make_unique<RecordingEnvironment>(m_dir->path());
    m_window = std::make_unique<Hauptmenu>(*m_env);
    m_dialogs = std::make_unique<ScriptedDialogs>();
    resetProcessState();
    DatenbankFehlt = false;
    // Set to 1 here so that stepsRunInOrder can see the first step put it back to 0.
    PiktogrammDragMode = 1;
}

void TestStartup::cleanup()
{
    // Windows a test registers, such as Waggons_Insider, must not be there for the next test.
    WindowRegistry::instance().clear();
    m_window.reset();
    m_dialogs.reset();
    setProgramFolder({});
    resetPointer();
}

void TestStartup::makeDatabaseFile(const QByteArray &content)
{
    // The same path start-up opens: the log in stepsRunInOrder shows openDatabase with exactly
    // this path.
    QFile file(joinPath(m_dir->path(), u"Trassenhof.mdb"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void TestStartup::stepsRunInOrder()
{
    makeDatabaseFile();
    Startup startup(*m_window, *m_env);
    QStringList names;
    // steps() lists the steps by name without running any of them.
    for (const Startup::Step &step : startup.steps())
        names << step.name;
    QCOMPARE(names, (QStringList{u"PiktogrammDragMode"_s, u"subKonfigurationLesen"_s, u"TrassenhofIcon.ico"_s,
                                 u"TrassenhofPiktogramm_<n>.jpg"_s, u"HauptmenuParameter"_s, u"Einzelinstanz"_s,
                                 u"MenueRechtsbuendig"_s, u"Hilfedatei"_s, u"HilfeDatei"_s, u"lblRelease"_s,
                                 u"Datenbank"_s, u"PiktogrammePositionieren"_s}));
    // run() returns false only where the start is refused (a second instance, or No to the
    // question about another computer's lock).
    QVERIFY(startup.run());
    // What the environment saw, in order: configuration first, the menu layout after the instance test,
    // the database last.
    QCOMPARE(m_env->log, (QStringList{u"readConfiguration"_s, u"rightJustifyMenus"_s,
                                      u"openDatabase "_s + joinPath(m_dir->path(), u"Trassenhof.mdb"_s)}));
    QCOMPARE(m_env->rightJustifiedFrom, 5);
    QCOMPARE(PiktogrammDragMode, 0);
    QCOMPARE(HilfeDatei, joinPath(m_dir->path(), u"Trassenhof.chm"_s));
    QCOMPARE(m_window->helpFile(), HilfeDatei);
    QVERIFY(m_dialogs->messages().isEmpty());
    QVERIFY(!DatenbankFehlt);
    QVERIFY(m_window->databaseMenuEnabled());
    QVERIFY(!m_env->ended);
}

void TestStartup::failingStepIsReportedAndStartupGoesOn()
{
    makeDatabaseFile();
    // Makes the configuration step fail; its error shows under the central caption and the later
    // steps still run.
    m_env->failReadConfiguration = true;
    Startup startup(*m_window, *m_env);
    QVERIFY(startup.run());
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].title, kCentralErrorCaption);
    QVERIFY(m_dialogs->messages()[0].text.startsWith(u"Fehler 62:"_s));
    // Everything after the failed step still ran.
    QVERIFY(m_env->databaseOpen());
    QCOMPARE(m_window->findChild<QLabel *>(u"lblRelease"_s)->text(), u"Rel. 1.6.33"_s);
}

void TestStartup::missingDatabase()
{
    Startup startup(*m_window, *m_env);
    QVERIFY(startup.run());
    QCOMPARE(m_dialogs->messages().size(), 1);
    const MessageBoxRequest &message = m_dialogs->messages()[0];
    QCOMPARE(message.text, kMissingDatabase.arg(m_dir->path()));
    QCOMPARE(message.title, u" Fehler beim Öffnen der Datenbank..."_s);
    QCOMPARE(message.flags, Mb::OkOnly | Mb::Critical);
    QVERIFY(DatenbankFehlt);
    QVERIFY(!m_window->databaseMenuEnabled());
    QVERIFY(!m_env->databaseOpen());
    // The pictograms were placed all the same (the last step ran).
    QCOMPARE(m_window->pictogram(1)->pos(), QPoint(6300 / 15, 330 / 15));
}

void TestStartup::databaseThatCannotBeOpened()
{
    makeDatabaseFile("not a database");
    // The content alone does not make the open fail; this flag does, and the error under the
    // central caption is the only message.
    m_env->failOpenDatabase = true;
    Startup startup(*m_window, *m_env);
    QVERIFY(startup.run());
    // The central error, and no "not found" message after it.
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].title, kCentralErrorCaption);
    QVERIFY(m_dialogs->messages()[0].text.startsWith(u"Fehler 3343:"_s));
    QVERIFY(DatenbankFehlt);
    QVERIFY(!m_window->databaseMenuEnabled());
}

void TestStartup::secondInstanceIsRefused()
{
    makeDatabaseFile();
    QFile config(joinPath(m_dir->path(), u"Trassenhof.cfg"_s));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // 16 characters plus CR LF make the 18 bytes checked at the end, showing the refused start
    // left the file as it was.
    config.write("[Datenbank-Pfad]\r\n");
    config.close();
    const QDateTime before = QFileInfo(config).lastModified();

    // The first instance holds the lock.
    RecordingEnvironment firstEnv(m_dir->path());
    // Uses the same folder, so this instance holds the lock the second start finds.
    Hauptmenu first(firstEnv);
    Startup firstStartup(first, firstEnv);
    QVERIFY(firstStartup.run());
    // Drops the first instance's messages so the count below covers only the second start.
    m_dialogs->clear();

    Startup second(*m_window, *m_env);
    QVERIFY(!second.run());
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].text, u"Das Programm wurde bereits gestartet.                 "_s);
    QCOMPARE(m_dialogs->messages()[0].title, u" Programmstart abgebrochen ..."_s);
    QCOMPARE(m_dialogs->messages()[0].flags, Mb::OkOnly | Mb::Critical);
    QVERIFY(m_env->ended);
    // Nothing after the refusal: no menu layout, no database, no configuration written, no window.
    QCOMPARE(m_env->log, (QStringList{u"readConfiguration"_s, u"endProcess 0"_s}));
    QVERIFY(!m_window->isVisible());
    QCOMPARE(QFileInfo(config).lastModified(), before);
    QCOMPARE(QFileInfo(config).size(), qint64(18));
}

void TestStartup::folderWithoutLockFileStillStarts()
{
    // No lock file can be made in this program folder (it stands in for a read-only one): that is no
    // sign of another instance.
    makeDatabaseFile();
    // The subfolder is never created, so no lock file can be made in it.
    setProgramFolder(m_dir->filePath(u"ohne-Schreibrecht"_s));
    Startup startup(*m_window, *m_env);
    QVERIFY(startup.run());
    QVERIFY(!m_env->ended);
    QVERIFY(m_dialogs->messages().isEmpty());
    QVERIFY(m_env->databaseOpen());
}

// Where no lock file can be made, one instance per folder still holds on this host.
void TestStartup::folderWithoutLockFileRefusesASecondInstance()
{
    const QString folder = m_dir->filePath(u"ohne-Schreibrecht"_s);
    // Once this lock is held, a second lock on the same folder reports Running although no lock
    // file exists.
    InstanceLock first(folder);
    QCOMPARE(first.tryLock(), InstanceLock::State::Acquired);
    QCOMPARE(InstanceLock(folder).tryLock(), InstanceLock::State::Running);
    // Another folder is another program.
    QCOMPARE(InstanceLock(m_dir->filePath(u"anderer-Ordner"_s)).tryLock(), InstanceLock::State::Acquired);
}

void TestStartup::leftLockIsTakenOver_data()
{
    // A lock file holds the process number, the program name and the host name, one per line, as
    // in the rows below and in lockFromAnotherComputerAsks.
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                            + QCoreApplication::applicationName().toUtf8() + '\n'
                            + QSysInfo::machineHostName().toUtf8() + '\n';
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("beforeHostStart");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("no process number") << QByteArray("Trassenhof\n") << false;
    // A process number taken as not running, on this host.
    QTest::newRow("process gone") << QByteArray("99999999\nTrassenhof\n" + QSysInfo::machineHostName().toUtf8() + '\n')
                                  << false;
    // The number now belongs to a running program of the same name, but the lock predates the host's start.
    QTest::newRow("older than the host's start") << self << true;
}

// A lock that no running instance can hold does not block the start, and nothing asks.
void TestStartup::leftLockIsTakenOver()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, beforeHostStart);
    makeDatabaseFile();
    const QString lockPath = joinPath(m_dir->path(), InstanceLock::fileName());
    {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(content);
        lock.flush();
        if (beforeHostStart)
            QVERIFY(lock.setFileTime(QDateTime::fromSecsSinceEpoch(86400), QFileDevice::FileModificationTime));
    }
    Startup startup(*m_window, *m_env);
    QVERIFY(startup.run());
    QVERIFY(!m_env->ended);
    QVERIFY(m_dialogs->messages().isEmpty());
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::ReadOnly));
    // Start-up took the lock over and wrote its own process number on the first line.
    QCOMPARE(lock.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
}

void TestStartup::lockFromAnotherComputerAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("start anyway") << int(Mb::Yes);
    QTest::newRow("do not start") << int(Mb::No);
}

void TestStartup::lockFromAnotherComputerAsks()
{
    QFETCH(int, answer);
    makeDatabaseFile();
    const QString lockPath = joinPath(m_dir->path(), InstanceLock::fileName());
    // Another host's name: start-up cannot check the process there, so it asks.
    const QByteArray foreign = "4242\nTrassenhof\nanderer-rechner\n";
    {
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(foreign);
    }
    // Queued before run() so the question takes it.
    m_dialogs->answerMessages({answer});
    Startup startup(*m_window, *m_env);
    QCOMPARE(startup.run(), answer == Mb::Yes);
    QCOMPARE(m_dialogs->messages().size(), 1);
    const MessageBoxRequest &question = m_dialogs->messages()[0];
    QVERIFY(question.text.contains(u"<anderer-rechner>"_s));
    // DefaultButton2 makes No the default answer.
    QCOMPARE(question.flags, Mb::YesNo | Mb::Question | Mb::DefaultButton2);
    QCOMPARE(m_env->ended, answer != Mb::Yes);
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::ReadOnly));
    if (answer == Mb::Yes)
        QCOMPARE(lock.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
    else
        QCOMPARE(lock.readAll(), foreign);
}

void TestStartup::releaseCheckCancelLeavesNoLockFile()
{
    // A database from before the current release; the user cancels the release check.
    makeDatabaseFile();
    // A Wagen table with only these fields counts as from an older release, so activating the
    // window starts the release check.
    m_env->wagenFields = {u"ID"_s, u"lfdNr"_s};
    const QString lockFile = joinPath(m_dir->path(), InstanceLock::fileName());
    Startup startup(*m_window, *m_env);
    QVERIFY(startup.run());
    QVERIFY(QFileInfo::exists(lockFile));
    // Cancel answers the release question; Ok answers the message that follows it.
    m_dialogs->answerMessages({Mb::Cancel, Mb::Ok});
    m_window->activate();
    QVERIFY(m_env->ended);
    // The process ends without its shut-down steps, and the next start finds no lock of this one.
    QVERIFY(!m_env->log.contains(u"writeConfiguration"_s));
    QVERIFY(!m_env->log.contains(u"closeDatabase"_s));
    // The lock file is removed although the shut-down steps were skipped, so the next start below
    // is not refused.
    QVERIFY(!QFileInfo::exists(lockFile));
    RecordingEnvironment nextEnv(m_dir->path());
    Hauptmenu next(nextEnv);
    Startup nextStartup(next, nextEnv);
    QVERIFY(nextStartup.run());
    QVERIFY(!nextEnv.ended);
}

void TestStartup::pictureFileReplacesOnlyItsPictogram()
{
    // JPEG compression changes pixels, so the check below asks only for a strong red at the
    // centre, not for exact values.
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(joinPath(m_dir->path(), u"TrassenhofPiktogramm_3.jpg"_s), "JPG"));
    std::array<QImage, 8> before;
    // Snapshot of all eight pictograms, indexes 0 to 7, taken before start-up, to prove only index
    // 3 changes.
    for (int i = 0; i < 8; ++i)
        before[static_cast<size_t>(i)] = m_window->pictogram(i)->pixmap().toImage();
    Startup startup(*m_window, *m_env);
    QVERIFY(startup.run());
    for (int i = 0; i < 8; ++i) {
        const QImage now = m_window->pictogram(i)->pixmap().toImage();
        if (i == 3) {
            QCOMPARE(now.size(), QSize(40, 30));
            QVERIFY(qRed(now.pixel(20, 15)) > 200);
        } else {
            QCOMPARE(now, before[static_cast<size_t>(i)]);
        }
    }
}

void TestStartup::unreadablePictureIsReportedOnce()
{
    // Both files exist but hold no picture; each gives exactly one Fehler 481, two messages in
    // all, and the start goes on.
    for (const QString &name : {u"TrassenhofPiktogramm_2.jpg"_s, u"TrassenhofIcon.ico"_s}) {
        QFile file(joinPath(m_dir->path(), name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kein Bild");
    }
    Startup startup(*m_window, *m_env);
    QVERIFY(startup.run());
    QStringList texts;
    for (const MessageBoxRequest &m : m_dialogs->messages())
        if (m.title == kCentralErrorCaption)
            texts << m.text;
    QCOMPARE(texts.size(), 2);
    QVERIFY(texts[0].startsWith(u"Fehler 481:"_s));
    QVERIFY(texts[1].startsWith(u"Fehler 481:"_s));
    // Start-up went on to the end.
    QCOMPARE(m_window->findChild<QLabel *>(u"lblRelease"_s)->text(), u"Rel. 1.6.33"_s);
}

// A FIFO under a picture's name is no picture: start-up neither waits on it nor reports it.
void TestStartup::fifoUnderAPictureNameIsNoPicture()
{
    // Opening a FIFO for reading blocks until a writer opens it, so a start-up that opened either
    // name would hang here.
    FifoSentinel pictogram(joinPath(m_dir->path(), u"TrassenhofPiktogramm_2.jpg"_s));
    FifoSentinel icon(joinPath(m_dir->path(), u"TrassenhofIcon.ico"_s));
    QVERIFY(pictogram.made() && icon.made());
    const QImage before = m_window->pictogram(2)->pixmap().toImage();
    Startup startup(*m_window, *m_env);
    QVERIFY(startup.run());
    QVERIFY2(pictogram.untouched(), qPrintable(pictogram.report()));
    QVERIFY2(icon.untouched(), qPrintable(icon.report()));
    for (const MessageBoxRequest &m : m_dialogs->messages())
        QVERIFY2(m.title != kCentralErrorCaption, qPrintable(m.text));
    QCOMPARE(m_window->pictogram(2)->pixmap().toImage(), before);
}

void TestStartup::placementFromLine81_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QRect>("window");
    // The designed placement, used whenever the stored line cannot give a usable window.
    const QRect designed(3540, 1500, 10830, 7680);
    // The line holds left, top, width and height as six-digit fields split by '|':
    // 001500|000750|009000|006000 gives QRect(1500, 750, 9000, 6000).
    QTest::newRow("as stored") << u"001500|000750|009000|006000"_s << QRect(1500, 750, 9000, 6000);
    // A left of 9990 leaves part of the window on a screen, so the stored values are kept.
    QTest::newRow("partly off the screen") << u"009990|000750|009000|006000"_s << QRect(9990, 750, 9000, 6000);
    // A field that is no number counts as 0: a window without height cannot be used.
    QTest::newRow("no height") << u"001500|000750|009000|xx6000"_s << designed;
    QTest::newRow("no width") << u"001500|000750|000000|006000"_s << designed;
    QTest::newRow("off every screen") << u"999999|000750|009000|006000"_s << designed;
    QTest::newRow("below every screen") << u"001500|500000|009000|006000"_s << designed;
}

void TestStartup::placementFromLine81()
{
    QFETCH(QString, line);
    QFETCH(QRect, window);
    // The line the configuration reading hands over; placement() reports the window in the same
    // units.
    m_env->config.HauptmenuParameter = line;
    Startup startup(*m_window, *m_env);
    QVERIFY(startup.run());
    QCOMPARE(m_window->placement().window, window);
}

void TestStartup::shownWindowKeepsItsStoredPlacement()
{
    // The line holds the outer size; once on the screen the window has a frame, and what shut-down
    // writes back must be what start-up read, or the window grows with every start.
    m_env->config.HauptmenuParameter = u"001500|000750|009000|006000"_s;
    Startup startup(*m_window, *m_env);
    QVERIFY(startup.run());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Lets the frame and geometry events arrive before placement() is read.
    QCoreApplication::processEvents();
    QCOMPARE(m_window->placement().window, QRect(1500, 750, 9000, 6000));
}

void TestStartup::releaseLabel()
{
    Startup startup(*m_window, *m_env);
    QVERIFY(startup.run());
    QCOMPARE(m_window->findChild<QLabel *>(u"lblRelease"_s)->text(), u"Rel. 1.6.33"_s);
}

void TestStartup::shutDownClosesWindowsThenDatabaseThenWritesConfiguration()
{
    makeDatabaseFile();
    Startup startup(*m_window, *m_env);
    QVERIFY(startup.run());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The factory ignores its parent and makes a window that logs its closing; Opens lets it open
    // without a database.
    WindowRegistry::instance().add(u"Waggons_Insider"_s, [this](QWidget *) { return new NoteOnClose(m_env->log); }, WindowRegistry::WithoutDatabase::Opens);
    m_window->subWaggonsInsiderZeigen();
    QVERIFY(WindowRegistry::instance().openWindow(u"Waggons_Insider"_s));
    m_window->pictogram(6)->move(100, 200);
    // Cleared so the log below holds only what shut-down did.
    m_env->log.clear();

    m_window->menuAction(u"mnuBeenden"_s)->trigger();
    QCOMPARE(m_env->log, (QStringList{u"closed Waggons_Insider"_s, u"closeDatabase"_s, u"writeConfiguration"_s}));
    QCOMPARE(m_env->writtenPlacements.size(), 1);
    const WindowPlacement &written = m_env->writtenPlacements[0];
    // Moved to (100, 200) pixels, written times 15 as (1500, 3000).
    QCOMPARE(written.pictograms[6], QPoint(1500, 3000));
    // The stored top-left is the frame's, not the client area's, times 15.
    QCOMPARE(written.window.topLeft(), m_window->frameGeometry().topLeft() * 15);
    QVERIFY(!m_window->isVisible());
    QVERIFY(m_dialogs->messages().isEmpty()); // closing asks nothing
}

void TestStartup::resizeKeepsLabelsAtTheirDistances()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto *release = m_window->findChild<QLabel *>(u"lblRelease"_s);
    auto *credit = m_window->findChild<QLabel *>(u"lblCredits"_s);
    auto *picture = m_window->findChild<QLabel *>(u"imgCredits"_s);
    // The zero growth checks the first layout; the second grows the window by 66 by 33 pixels
    // (1000/15 and 500/15).
    for (const QSize grow : {QSize(0, 0), QSize(1000 / 15, 500 / 15)}) {
        m_window->resize(m_window->size() + grow);
        QCoreApplication::processEvents();
        // Frame height in stored units: a 500-pixel frame gives 7500, and the release label's top
        // is (7500 - 1200) / 15 = 420.
        const int h = m_window->frameGeometry().height() * 15;
        const int w = m_window->frameGeometry().width() * 15;
        QCOMPARE(release->pos(), QPoint(20, (h - 1200) / 15));
        QCOMPARE(credit->pos(), QPoint((w - 4710) / 15, (h - 1200) / 15));
        QCOMPARE(picture->pos(), QPoint((w - 1050) / 15, (h - 1410) / 15));
    }
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
