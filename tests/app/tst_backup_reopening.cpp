// The backup while a second program instance holds one long save on the same database (the
// database_peer helper in "hold", a process of its own, which keeps its write until the test lets it
// go). The copy is refused after the engine's wait; the connection is then opened again as soon as the
// save is done, within the backup's limit. A lock held beyond it leaves this instance without its
// database: that is reported, and every window and command that needs the database says so and opens
// nothing. The reopening's attempts and pauses run on virtual time.

#include "window_roads.h"

#include "all_windows.h"
#include "app/backup.h"
#include "app/config.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/shell_environment.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error_guard.h"
#include "platform/files.h"
#include "platform/virtual_clock.h"
#include "support/peer_process.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kLocked = u"Fehler 3260:  <Aktualisieren nicht möglich; zurzeit gesperrt.> aufgetreten      "_s;
const QString kNotOpen = u"Fehler 3420:  <Die Datenbank ist nicht geöffnet.> aufgetreten      "_s;
const QString kSaved = u" Datensicherung..."_s;

// The messages shown, each as its title and text.
QStringList shown(const ScriptedDialogs &dialogs)
{
    QStringList list;
    for (const MessageBoxRequest &box : dialogs.messages())
        list << box.title + u" | "_s + box.text;
    return list;
}

// The peer's next line. A save of 400 rows through a tiny cache writes the file page by page, which
// takes a while on a busy disk: it is waited for longer than one reading of the line allows.
QString lineOf(PeerProcess &peer)
{
    QString line;
    for (int attempt = 0; attempt < 9 && line.isEmpty(); ++attempt)
        line = peer.nextLine();
    return line;
}

// Lets the peer commit its save; its answer once it has.
QString release(PeerProcess &peer)
{
    const QString line = peer.goOn();
    return line.isEmpty() ? lineOf(peer) : line;
}

QString central(const QString &text) { return kCentralErrorCaption + u" | "_s + text; }

// The peer's save, once committed: 400 locomotives named "Peer".
int peerLocomotives(Database &db)
{
    return db.scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE Bezeichnung = 'Peer'"_s).toInt();
}

} // namespace

class TestBackupReopening : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void reopeningWaitsForTheSave_data();
    void reopeningWaitsForTheSave();
    void otherFailureIsNotWaitedFor();
    void windowsAfterAFailedReopening();

private:
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<VirtualClock> m_clock;
};

void TestBackupReopening::init()
{
    m_fixture = std::make_unique<WindowFixture>(WindowFixture::Options{.scriptedDialogs = true});
    currentConfiguration().LetzteDatensicherung = u"24. Dez 2004"_s;
    m_clock = std::make_unique<VirtualClock>(QDateTime(QDate(2005, 1, 1), QTime(9, 5, 3)));
    setAppClock(m_clock.get());
}

void TestBackupReopening::cleanup()
{
    setAppClock(nullptr);
    m_clock.reset();
    WindowRegistry::instance().clear();
    applicationEnvironment().closeDatabase();
    m_fixture.reset();
}

void TestBackupReopening::reopeningWaitsForTheSave_data()
{
    QTest::addColumn<qint64>("releasedAfter"); // virtual ms into the reopening
    QTest::addColumn<bool>("open");
    QTest::newRow("save longer than the engine waits") << qint64(6000) << true;
    QTest::newRow("save as long as the limit") << qint64(kReopenWaitMs) << true;
    QTest::newRow("save a second beyond the limit") << qint64(kReopenWaitMs + 1000) << false;
}

// The copy gives up after the engine's wait (3260, nothing saved); the reopening waits on for the save.
void TestBackupReopening::reopeningWaitsForTheSave()
{
    QFETCH(qint64, releasedAfter);
    QFETCH(bool, open);
    PeerProcess peer({m_fixture->databaseFolder(), u"hold"_s});
    QCOMPARE(lineOf(peer), u"stopped"_s);
    // Virtual time stands still while the copy waits: the reopening begins at 0.
    QString released;
    m_clock->scheduleAt(releasedAfter, [&] { released = release(peer); });

    QVERIFY(!subDatensicherung(applicationEnvironment()));
    QCOMPARE(currentConfiguration().LetzteDatensicherung, u"24. Dez 2004"_s);
    if (open) {
        QCOMPARE(released, u"done"_s);
        QCOMPARE(shown(m_fixture->dialogs()), QStringList{central(kLocked)});
        QVERIFY(databaseIsOpen());
        QVERIFY2(m_clock->monotonicMs() >= releasedAfter, "opened before the save was done");
        // The connection is on the file as the save left it.
        QCOMPARE(peerLocomotives(currentDatabase()), 400);
    } else {
        QVERIFY(released.isEmpty());
        QCOMPARE(shown(m_fixture->dialogs()), QStringList({central(kLocked), central(kLocked)}));
        QVERIFY(!databaseIsOpen());
        QCOMPARE(m_clock->monotonicMs(), qint64(kReopenWaitMs));
        QCOMPARE(release(peer), u"done"_s);
    }
}

// A reopening that fails for another reason than another instance's lock is reported at once: waiting
// would not mend a file that is gone.
void TestBackupReopening::otherFailureIsNotWaitedFor()
{
    currentConfiguration().DatensicherungsPfad = joinPath(m_fixture->programFolder(), u"fehlt"_s);
    const QString database = m_fixture->db().path();
    // The copy's failure is shown while the connection is closed; meanwhile the file goes.
    const MessageBoxHandler scripted = messageBoxHandler();
    setMessageBoxHandler([&](const MessageBoxRequest &box) {
        QFile::rename(database, database + u".weg"_s);
        return scripted(box);
    });
    const bool saved = subDatensicherung(applicationEnvironment());
    setMessageBoxHandler(scripted);
    QVERIFY(!saved);
    const QStringList messages = shown(m_fixture->dialogs());
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages[0].contains(u"Fehler 76:"_s), qPrintable(messages[0]));
    QVERIFY2(messages[1].contains(u"Fehler 3024:"_s), qPrintable(messages[1]));
    QVERIFY(!databaseIsOpen());
    QCOMPARE(m_clock->monotonicMs(), qint64(0));
}

// The failed backup of the report: the other instance's save outlasts the reopening. Once the save is
// done, the overviews and the detail windows, from their pictograms and from the menu, each say that the
// database is not open and open nothing. A backup then opens the database again.
void TestBackupReopening::windowsAfterAFailedReopening()
{
    registerAllWindows(WindowRegistry::instance());
    Hauptmenu window(applicationEnvironment());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    {
        PeerProcess peer({m_fixture->databaseFolder(), u"hold"_s});
        QCOMPARE(lineOf(peer), u"stopped"_s);
        window.menuAction(u"mnuDatenbank_Datensicherung"_s)->trigger();
        QCOMPARE(shown(m_fixture->dialogs()), QStringList({central(kLocked), central(kLocked)}));
        QVERIFY(!databaseIsOpen());
        QCOMPARE(release(peer), u"done"_s);
    }
    // The menu stays enabled: the backup is the way back to the database.
    QVERIFY(window.databaseMenuEnabled());

    struct Road
    {
        const char *name;
        QString window;
        std::function<void()> go;
    };
    const auto pictogram = [&](int index) {
        return [&window, index] { QTest::mouseDClick(window.pictogram(index), Qt::LeftButton, {}, QPoint(5, 5)); };
    };
    const auto item = [&](const QString &control) { return [&window, control] { window.menuAction(control)->trigger(); }; };
    const QList<Road> roads{
        {"Lokomotiven Übersicht, pictogram", u"frmLokomotiven_Uebersicht"_s, pictogram(0)},
        {"Wagen Übersicht, pictogram", u"frmWagen_Uebersicht"_s, pictogram(6)},
        {"Lokomotiven Details, pictogram", u"frmLokomotiven_Details"_s, pictogram(1)},
        {"Wagen Details, pictogram", u"frmWagen_Details"_s, pictogram(5)},
        {"Lokomotiven Übersicht, menu", u"frmLokomotiven_Uebersicht"_s, item(u"mnuDatenbank_Lokomotiven_Uebersicht"_s)},
        {"Wagen Übersicht, menu", u"frmWagen_Uebersicht"_s, item(u"mnuDatenbank_Wagen_Uebersicht"_s)},
        {"Wagen Details, menu", u"frmWagen_Details"_s, item(u"mnuDatenbank_Wagen_Details"_s)},
    };
    for (const Road &road : roads) {
        m_fixture->dialogs().clear();
        // A window that opens all the same is closed at once, so that the test fails rather than waits.
        const windowRoads::Closer closer(road.window);
        road.go();
        QVERIFY2(!closer.shown(), road.name);
        QVERIFY2(shown(m_fixture->dialogs()) == QStringList{central(kNotOpen)},
                 qPrintable(QString::fromUtf8(road.name) + u": "_s + shown(m_fixture->dialogs()).join(u"; "_s)));
        QVERIFY2(!WindowRegistry::instance().openWindow(road.window), road.name);
        const QStringList left = windowRoads::otherWindows(&window);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", "_s)));
    }

    m_fixture->dialogs().clear();
    window.menuAction(u"mnuDatenbank_Datensicherung"_s)->trigger();
    QCOMPARE(m_fixture->dialogs().messages().size(), 1);
    QCOMPARE(m_fixture->dialogs().messages()[0].title, kSaved);
    QVERIFY(databaseIsOpen());
    QCOMPARE(peerLocomotives(currentDatabase()), 400);
    QCOMPARE(currentConfiguration().LetzteDatensicherung, formatBackupDate(QDate(2005, 1, 1)));
}

QTEST_MAIN(TestBackupReopening)
#include "tst_backup_reopening.moc"
