/*
 * Tests the backup routine subDatensicherung and its menu entry. The routine closes the database,
 * copies it and the configuration file into the backup folder under one identifier taken from the
 * clock, and then reopens the database. It records the day as the last backup and reports in a
 * message box. The failure tests cover a missing folder, a missing configuration file, a failing
 * reopen and a full disk, and two tests run the routine in a child process to watch file syncs and
 * refused file creation. A ManualClock fixed at 1 January 2005 09:05:03 makes every identifier
 * TrHo01012005090503.
 */
#include "app/backup.h"
#include "app/errors.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/files.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/recording_environment.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <QTest>

using namespace Qt::StringLiterals;

class TestBackup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void identifier_data();
    void identifier();
    void copiesBothFilesUnderOneIdentifier();
    void folderWithTrailingSeparator();
    void sameSecondOverwrites();
    void failingCopyKeepsDateAndConnection();
    void missingConfigurationStillSavesTheDatabase();
    void failingReopenIsReportedOnce();
    void copiesAreOnTheDiskWhenReported();
    void noRoomForTheCopyNamesIt();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_dbFolder, m_backupFolder;
    std::unique_ptr<RecordingEnvironment> m_env;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    ManualClock m_clock{QDateTime(QDate(2005, 1, 1), QTime(9, 5, 3))};
};

void TestBackup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    setProgramFolder(m_dir->path());
    m_dbFolder = m_dir->filePath(u"daten"_s);
    m_backupFolder = m_dir->filePath(u"sicherung"_s);
    QDir().mkpath(m_dbFolder);
    QDir().mkpath(m_backupFolder);
    // A real database file with one table, so the copy has bytes to compare.
    Database::createNew(joinPath(m_dbFolder, u"Trassenhof.mdb"_s))->execute(u"CREATE TABLE Lokomotiven (ID LONG)"_s);
    // Raw bytes, compared unchanged against the configuration copy.
    writeFile(m_dir->filePath(u"Trassenhof.cfg"_s), "[Datenbank-Pfad]\r\n\xfc\r\n");
    m_env.reset(); // the previous one first: its error sink ends before this one's begins
    m_env = std::make_unique<RecordingEnvironment>(m_dir->path());
    m_env->config.DatenbankPfad = m_dbFolder;
    m_env->config.DatensicherungsPfad = m_backupFolder;
    m_env->openDatabaseFile = joinPath(m_dbFolder, u"Trassenhof.mdb"_s);
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // Installed last, so every backup in these tests uses the fixed moment.
    setAppClock(&m_clock);
}

void TestBackup::cleanup()
{
    setAppClock(nullptr);
    setProgramFolder({});
    WindowRegistry::instance().clear();
    m_dialogs.reset();
}

void TestBackup::identifier_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("id");
    // TrHo, then day, month, year, hours, minutes and seconds, each zero-padded: 5 March 2004
    // 18:30:07 gives TrHo05032004183007.
    QTest::newRow("example") << QDateTime(QDate(2004, 3, 5), QTime(18, 30, 7)) << u"TrHo05032004183007"_s;
    QTest::newRow("leading zeros") << QDateTime(QDate(2005, 1, 1), QTime(9, 5, 3)) << u"TrHo01012005090503"_s;
    QTest::newRow("midnight belongs to the new day") << QDateTime(QDate(2005, 1, 2), QTime(0, 0, 0))
                                                      << u"TrHo02012005000000"_s;
}

void TestBackup::identifier()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, id);
    QCOMPARE(backupIdentifier(moment), id);
}

void TestBackup::copiesBothFilesUnderOneIdentifier()
{
    // A killed earlier backup left its copies; they go, the user's own files stay.
    for (const QString &name : {u"TrHo24122004181500.mdb.tmp"_s, u"TrHo24122004181500.cfg.tmp"_s})
        writeFile(joinPath(m_backupFolder, name), "halb");
    writeFile(joinPath(m_backupFolder, u"Notizen.tmp"_s), "eigen");
    Hauptmenu window(*m_env);
    // Cleared so the log holds only what the backup does.
    m_env->log.clear();
    window.menuAction(u"mnuDatenbank_Datensicherung"_s)->trigger();

    const QString base = joinPath(m_backupFolder, u"TrHo01012005090503"_s);
    QCOMPARE(fileBytes(base + u".mdb"_s), fileBytes(joinPath(m_dbFolder, u"Trassenhof.mdb"_s)));
    QCOMPARE(fileBytes(base + u".cfg"_s), fileBytes(m_dir->filePath(u"Trassenhof.cfg"_s)));
    // The stale TrHo temporaries are gone and no temporary of this run remains; only the final
    // names and the user's file are left.
    QCOMPARE(QDir(m_backupFolder).entryList(QDir::Files),
             (QStringList{u"Notizen.tmp"_s, u"TrHo01012005090503.cfg"_s, u"TrHo01012005090503.mdb"_s}));

    QCOMPARE(m_dialogs->messages().size(), 1);
    const MessageBoxRequest &m = m_dialogs->messages()[0];
    QCOMPARE(m.title, u" Datensicherung..."_s);
    QCOMPARE(m.flags, Mb::OkOnly | Mb::Exclamation);
    QCOMPARE(m.text, u"Datenbank  <Trassenhof.mdb>              \r"
                     "und\r"
                     "Konfigurationsdatei  <Trassenhof.cfg>           \r"
                     "nach     <"_s + m_backupFolder + u"> gesichert !             \r"
                     "\r"
                     " Kennung:   TrHo01012005090503.mdb / .cfg        "_s);
    // The clock's day in the form 01. Jan 2005.
    QCOMPARE(m_env->config.LetzteDatensicherung, u"01. Jan 2005"_s);
    // Closed for the copy, open again afterwards.
    QCOMPARE(m_env->log, (QStringList{u"closeDatabase"_s,
                                      u"openDatabase "_s + joinPath(m_dbFolder, u"Trassenhof.mdb"_s)}));
    QVERIFY(m_env->databaseOpen());
}

void TestBackup::folderWithTrailingSeparator()
{
    // A trailing separator must not change where the copy lands.
    m_env->config.DatensicherungsPfad = m_backupFolder + u"/"_s;
    QVERIFY(subDatensicherung(*m_env));
    QVERIFY(QFile::exists(joinPath(m_backupFolder, u"TrHo01012005090503.mdb"_s)));
}

void TestBackup::sameSecondOverwrites()
{
    QVERIFY(subDatensicherung(*m_env));
    writeFile(m_dir->filePath(u"Trassenhof.cfg"_s), "geändert");
    // The same second gives the same identifier, so the second run replaces the first run's
    // copies.
    QVERIFY(subDatensicherung(*m_env));
    QCOMPARE(fileBytes(joinPath(m_backupFolder, u"TrHo01012005090503.cfg"_s)), QByteArray("geändert"));
}

void TestBackup::failingCopyKeepsDateAndConnection()
{
    // The folder does not exist: error 76 comes under the central caption, and the earlier backup
    // date, the open connection and its file all stay.
    m_env->config.DatensicherungsPfad = m_dir->filePath(u"gibt-es-nicht"_s);
    m_env->config.LetzteDatensicherung = u"24. Dez 2004"_s;
    QVERIFY(!subDatensicherung(*m_env));
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].title, kCentralErrorCaption);
    QVERIFY(m_dialogs->messages()[0].text.startsWith(u"Fehler 76:"_s));
    QCOMPARE(m_env->config.LetzteDatensicherung, u"24. Dez 2004"_s);
    QVERIFY(m_env->databaseOpen());
    QCOMPARE(m_env->openDatabaseFile, joinPath(m_dbFolder, u"Trassenhof.mdb"_s));
}

void TestBackup::missingConfigurationStillSavesTheDatabase()
{
    // A fresh program folder has no Trassenhof.cfg until the program first closes; the database is saved
    // all the same, and the message does not claim a configuration copy.
    QFile::remove(m_dir->filePath(u"Trassenhof.cfg"_s));
    // Only the database copy is made, and the message leaves out the configuration line and the
    // .cfg part of the identifier.
    QVERIFY(subDatensicherung(*m_env));
    QCOMPARE(fileBytes(joinPath(m_backupFolder, u"TrHo01012005090503.mdb"_s)),
             fileBytes(joinPath(m_dbFolder, u"Trassenhof.mdb"_s)));
    QCOMPARE(QDir(m_backupFolder).entryList(QDir::Files), QStringList{u"TrHo01012005090503.mdb"_s});
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].title, u" Datensicherung..."_s);
    QCOMPARE(m_dialogs->messages()[0].text, u"Datenbank  <Trassenhof.mdb>              \r"
                                            "nach     <"_s + m_backupFolder + u"> gesichert !             \r"
                                            "\r"
                                            " Kennung:   TrHo01012005090503.mdb        "_s);
    QCOMPARE(m_env->config.LetzteDatensicherung, u"01. Jan 2005"_s);
    QVERIFY(m_env->databaseOpen());
}

void TestBackup::failingReopenIsReportedOnce()
{
    // The copies are made, but the database cannot be opened again afterwards.
    m_env->failOpenDatabase = true;
    // The copies stay, the success box comes first and the reopen error second; the reopen is
    // tried once, and the backup date is not set to the clock's day.
    QVERIFY(!subDatensicherung(*m_env));
    QVERIFY(QFile::exists(joinPath(m_backupFolder, u"TrHo01012005090503.cfg"_s)));
    QCOMPARE(m_dialogs->messages().size(), 2);
    QCOMPARE(m_dialogs->messages()[0].title, u" Datensicherung..."_s);
    QCOMPARE(m_dialogs->messages()[1].title, kCentralErrorCaption);
    QCOMPARE(m_env->log.count(u"openDatabase "_s + joinPath(m_dbFolder, u"Trassenhof.mdb"_s)), 1);
    QCOMPARE(m_env->config.LetzteDatensicherung, u"nicht bekannt"_s);
}

// The backup reports success only once both copies and their names in the backup folder are on the
// disk: each copy waited for before it gets its name, the folder waited for after the last name.
void TestBackup::copiesAreOnTheDiskWhenReported()
{
    // The synced paths are compared as strings, so the folder is resolved once to its canonical
    // form.
    const QString folder = QFileInfo(m_backupFolder).canonicalFilePath();
    // The checks run in a child process that records each sync; the parent only expects that child
    // to return 0.
    const int child = runInChild(
        [&] {
            QVERIFY(subDatensicherung(*m_env));
            const QStringList synced = syncedInChild();
            QVERIFY2(!synced.isEmpty() && synced.last() == folder, qPrintable(synced.join(u", "_s)));
            // Each temporary copy must be among the synced files under its .tmp name.
            for (const QString &copy : {u"TrHo01012005090503.mdb.tmp"_s, u"TrHo01012005090503.cfg.tmp"_s})
                QVERIFY2(synced.contains(joinPath(folder, copy)), qPrintable(copy + u" not waited for"_s));
        },
        {.recordSyncs = true});
    QCOMPARE(child, 0);
}

// A disk without room for one more file: the message names the backup the user looks for, not the
// temporary name it is written under.
void TestBackup::noRoomForTheCopyNamesIt()
{
    const int child = runInChild(
        [&] {
            QVERIFY(!subDatensicherung(*m_env));
            QCOMPARE(m_dialogs->messages().size(), 1);
            QCOMPARE(m_dialogs->messages()[0].text,
                     u"Fehler 61:  <Datenträger voll: "_s + joinPath(m_backupFolder, u"TrHo01012005090503.mdb"_s)
                         + u"> aufgetreten      "_s);
        },
        {.refuseCreation = ENOSPC});
    QCOMPARE(child, 0);
    // Nothing is left in the folder, neither the copy nor its temporary.
    QCOMPARE(QDir(m_backupFolder).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
