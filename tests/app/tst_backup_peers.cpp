// The backup while a second program instance works on the same database (the database_peer helper, a
// process of its own): it saves steadily, stops in the middle of a save, or reorganises the database. A
// backup copy is always one state of the database, opened whole by the program; what cannot be copied
// whole is reported and nothing is reported as saved.

#include "app/backup.h"
#include "app/config.h"
#include "app/shell_environment.h"
#include "app/state.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/error_guard.h"
#include "platform/files.h"
#include "support/file_bytes.h"
#include "support/peer_process.h"
#include "support/recording_environment.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The peer's saves in a copy: the locomotives and the wagons it wrote, which one save writes together.
struct PeerRows
{
    int locomotives = 0;
    int wagons = 0;
};

PeerRows peerRows(Database &db)
{
    return {db.scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE Bezeichnung = 'Peer'"_s).toInt(),
            db.scalar(u"SELECT COUNT(*) FROM Wagen WHERE WagenNr = 'Peer'"_s).toInt()};
}

const QString kSaved = u" Datensicherung..."_s;

} // namespace

class TestBackupPeers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void copiesWhileAnotherInstanceSaves();
    void halfWrittenSaveIsNotCopied();
    void refusedWhileAnotherInstanceReorganises_data();
    void refusedWhileAnotherInstanceReorganises();

private:
    QString database() const { return joinPath(m_dbFolder, u"Trassenhof.mdb"_s); }
    QString copyOf(const QDateTime &moment) const
    {
        return joinPath(m_backupFolder, backupIdentifier(moment) + u".mdb"_s);
    }
    // The copy opened as the program opens a database: whole, and holding the peer's saves whole.
    void verifyWhole(const QString &copy, int rowsPerSave);
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_dbFolder, m_backupFolder;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    ManualClock m_clock{QDateTime(QDate(2005, 1, 1), QTime(9, 5, 3))};
};

void TestBackupPeers::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    setProgramFolder(m_dir->path());
    m_dbFolder = m_dir->filePath(u"daten"_s);
    m_backupFolder = m_dir->filePath(u"sicherung"_s);
    QVERIFY(QDir().mkpath(m_dbFolder));
    QVERIFY(QDir().mkpath(m_backupFolder));
    QVERIFY(QFile::copy(QDir(qEnvironmentVariable("TRASSENHOF_BIN_DIR")).filePath(u"RefDB.mdb"_s), database()));
    QVERIFY(QFile(database()).setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    writeFile(m_dir->filePath(u"Trassenhof.cfg"_s), "[Datenbank-Pfad]\r\n");
    currentConfiguration().DatenbankPfad = m_dbFolder;
    currentConfiguration().DatensicherungsPfad = m_backupFolder;
    currentConfiguration().LetzteDatensicherung = u"24. Dez 2004"_s;
    m_dialogs = std::make_unique<ScriptedDialogs>();
    setAppClock(&m_clock);
}

void TestBackupPeers::cleanup()
{
    applicationEnvironment().closeDatabase();
    currentConfiguration() = {};
    setAppClock(nullptr);
    setProgramFolder({});
    m_dialogs.reset();
    m_dir.reset();
}

void TestBackupPeers::verifyWhole(const QString &copy, int rowsPerSave)
{
    Database db(copy);
    QCOMPARE(db.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    const PeerRows rows = peerRows(db);
    QCOMPARE(rows.locomotives, rows.wagons);
    QCOMPARE(rows.locomotives % rowsPerSave, 0);
}

// The backup copies the database twenty times while the other instance saves: every copy opens whole
// and holds each of its saves wholly or not at all, and each backup says so.
void TestBackupPeers::copiesWhileAnotherInstanceSaves()
{
    constexpr int rowsPerSave = 20; // as the peer saves them
    ShellEnvironment &environment = applicationEnvironment();
    environment.openDatabase(database());
    PeerProcess peer({m_dbFolder, u"save"_s});
    QCOMPARE(peer.nextLine(), u"saving"_s);
    for (int attempt = 0; attempt < 20; ++attempt) {
        m_dialogs->clear();
        const bool saved = subDatensicherung(environment);
        QVERIFY2(saved, qPrintable(m_dialogs->messages().value(0).text));
        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(m_dialogs->messages()[0].title, kSaved);
        verifyWhole(copyOf(m_clock.now()), rowsPerSave);
        m_clock.advance(1000);
    }
    QVERIFY(peer.endInput().startsWith(u"saved "_s));
    QVERIFY(databaseIsOpen());
    verifyWhole(database(), rowsPerSave);
}

// The other instance stopped in the middle of a save, part of it already in the file: no copy is made of
// that, the failure is reported once and the date of the last backup stays. Once the save is done, the
// backup copies it.
void TestBackupPeers::halfWrittenSaveIsNotCopied()
{
    RecordingEnvironment environment(m_dir->path());
    environment.config = currentConfiguration();
    environment.openDatabaseFile = database();
    const qint64 before = QFileInfo(database()).size();
    PeerProcess peer({m_dbFolder, u"hold"_s});
    QCOMPARE(peer.nextLine(), u"stopped"_s);
    QVERIFY2(QFileInfo(database()).size() > before, "the peer wrote nothing of its save to the file yet");

    QVERIFY(!subDatensicherung(environment));
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].title, kCentralErrorCaption);
    QVERIFY2(m_dialogs->messages()[0].text.startsWith(u"Fehler 3260:"_s), qPrintable(m_dialogs->messages()[0].text));
    QCOMPARE(QDir(m_backupFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(environment.config.LetzteDatensicherung, u"24. Dez 2004"_s);
    QVERIFY(environment.databaseOpen());

    QCOMPARE(peer.goOn(), u"done"_s);
    m_dialogs->clear();
    QVERIFY(subDatensicherung(environment));
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].title, kSaved);
    verifyWhole(copyOf(m_clock.now()), 400);
    Database copy(copyOf(m_clock.now()));
    QCOMPARE(peerRows(copy).locomotives, 400);
}

void TestBackupPeers::refusedWhileAnotherInstanceReorganises_data()
{
    QTest::addColumn<int>("point");
    const QStringList points{u"Locked"_s, u"Changed"_s, u"Compacted"_s, u"CopyMade"_s, u"OriginalKept"_s, u"Replaced"_s};
    for (int i = 0; i < points.size(); ++i)
        QTest::newRow(points[i].toUtf8().constData()) << i;
}

// While the other instance reorganises the database, the backup is refused with error 70 before it
// copies anything, and the connection stays open and usable; after the run the backup works again.
void TestBackupPeers::refusedWhileAnotherInstanceReorganises()
{
    QFETCH(int, point);
    ShellEnvironment &environment = applicationEnvironment();
    environment.openDatabase(database());
    {
        PeerProcess peer({m_dbFolder, QString::number(point)});
        QCOMPARE(peer.nextLine(), u"stopped"_s);
        QVERIFY(!subDatensicherung(environment));
        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(m_dialogs->messages()[0].title, kCentralErrorCaption);
        QCOMPARE(m_dialogs->messages()[0].text, u"Fehler 70:  <Zugriff verweigert> aufgetreten      "_s);
        QCOMPARE(QDir(m_backupFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(currentConfiguration().LetzteDatensicherung, u"24. Dez 2004"_s);
        QVERIFY(databaseIsOpen());
        QVERIFY(currentDatabase().scalar(u"SELECT COUNT(*) FROM Antrieb"_s).toInt() > 0);
        QCOMPARE(peer.goOn(), u"done"_s);
    }
    environment.openDatabase(database());
    m_dialogs->clear();
    QVERIFY(subDatensicherung(environment));
    QCOMPARE(m_dialogs->messages()[0].title, kSaved);
    verifyWhole(copyOf(m_clock.now()), 1);
}

QTEST_MAIN(TestBackupPeers)
#include "tst_backup_peers.moc"
