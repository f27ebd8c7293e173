// The main window on the real configuration file and database layer: start-up, release check,
// backup and shut-down against a copy of the reference database in a temporary program folder.
#include "app/config.h"
#include "app/errors.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/shell_environment.h"
#include "app/startup.h"
#include "app/state.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/files.h"
#include "support/child_process.h"
#include "support/collection_generator.h"
#include "support/file_bytes.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestShellIntegration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startsOnTheReferenceDatabaseAndWritesConfiguration();
    void olderDatabaseAsksForTheGenerator();
    void yesNoNullsOfAnOlderDatabaseReadFalseOnceOpened();
    void writeProtectedDatabaseOpensAsItIs();
    void startOnAFilledCollectionReadsNoWholeTable();
    void backupCopiesTheRealFilesAndKeepsTheConnection();
    void databaseFileFoundWithoutRegardToCase();
    void fileThatIsNoDatabase_data();
    void fileThatIsNoDatabase();

private:
    // Runs statements on the database file before the program starts on it.
    void changeDatabase(const QStringList &statements);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    QStringList m_opened;
    ManualClock m_clock{QDateTime(QDate(2026, 3, 5), QTime(18, 30, 7))};
};

void TestShellIntegration::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    setProgramFolder(m_dir->path());
    const QString refdb = joinPath(qEnvironmentVariable("TRASSENHOF_BIN_DIR"), u"RefDB.mdb"_s);
    QVERIFY2(QFile::exists(refdb), "the build makes RefDB.mdb");
    QVERIFY(QFile::copy(refdb, m_dir->filePath(u"Trassenhof.mdb"_s)));
    QFile::setPermissions(m_dir->filePath(u"Trassenhof.mdb"_s), QFile::ReadOwner | QFile::WriteOwner);
    currentConfiguration() = Configuration{};
    Datenbank.reset();
    DatenbankFehlt = false;
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_opened.clear();
    WindowRegistry::instance().setObserver([this](const QString &name, bool) {
        m_opened << name;
        return true;
    });
    setAppClock(&m_clock);
}

void TestShellIntegration::changeDatabase(const QStringList &statements)
{
    auto db = Database::open(m_dir->filePath(u"Trassenhof.mdb"_s));
    for (const QString &statement : statements)
        db->execute(statement);
    db->close();
}

void TestShellIntegration::cleanup()
{
    WindowRegistry::instance().clear();
    if (Datenbank)
        Datenbank->close();
    Datenbank.reset();
    m_dialogs.reset();
    setAppClock(nullptr);
    setProgramFolder({});
}

void TestShellIntegration::startsOnTheReferenceDatabaseAndWritesConfiguration()
{
    ShellEnvironment &env = applicationEnvironment();
    QPoint moved;
    {
        Hauptmenu window(env);
        Startup startup(window, env);
        QVERIFY(startup.run());
        window.show();
        window.activate();
        QVERIFY(m_dialogs->messages().isEmpty()); // the reference database is current
        QVERIFY(Datenbank && Datenbank->isOpen());
        QCOMPARE(QDir(Datenbank->path()).canonicalPath(),
                 QDir(m_dir->filePath(u"Trassenhof.mdb"_s)).canonicalPath());
        QVERIFY(window.databaseMenuEnabled());
        window.pictogram(5)->move(200, 150);
        moved = window.pictogram(5)->pos();
        window.menuAction(u"mnuDatenbank_beenden"_s)->trigger();
        QVERIFY(!Datenbank);
    }
    const QString cfg = m_dir->filePath(u"Trassenhof.cfg"_s);
    QVERIFY(QFile::exists(cfg));
    QCOMPARE(fileBytes(cfg).count("\r\n"), 120);
    const Configuration written = readConfigurationFile(cfg, m_dir->path());
    QCOMPARE(pictogramLeftOf(written.PiktogrammParameter, 5), std::optional<int>(moved.x() * 15));
    QCOMPARE(pictogramTopOf(written.PiktogrammParameter, 5), std::optional<int>(moved.y() * 15));

    // The next start places pictogram 5 where it was left.
    currentConfiguration() = Configuration{};
    Hauptmenu again(env);
    Startup startup(again, env);
    QVERIFY(startup.run());
    QCOMPARE(again.pictogram(5)->pos(), moved);
    QCOMPARE(PiktogrammDragMode, 0);
}

void TestShellIntegration::olderDatabaseAsksForTheGenerator()
{
    changeDatabase({u"ALTER TABLE Wagen DROP COLUMN F0"_s});
    ShellEnvironment &env = applicationEnvironment();
    Hauptmenu window(env);
    Startup startup(window, env);
    QVERIFY(startup.run());
    m_dialogs->answerMessages({Mb::Ok});
    window.activate();
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].title, u" Trassenhof starten..."_s);
    QCOMPARE(m_opened, QStringList{u"frmDaBaGen"_s});
}

// Nulls in Yes/No fields read False once the database is opened: those of a file from an older release,
// and those something wrote after an earlier start had cleared the file.
void TestShellIntegration::yesNoNullsOfAnOlderDatabaseReadFalseOnceOpened()
{
    for (const QString &round : {u"older file"_s, u"written after a start"_s}) {
        changeDatabase({u"UPDATE Hersteller_Lok SET DelMark = NULL"_s,
                        u"UPDATE Hersteller_Lok SET DelMark = True WHERE Name = 'Märklin'"_s});
        ShellEnvironment &env = applicationEnvironment();
        Hauptmenu window(env);
        Startup startup(window, env);
        QVERIFY(startup.run());
        QVERIFY2(Datenbank && Datenbank->isOpen(), qPrintable(round));
        QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Hersteller_Lok WHERE DelMark IS NULL"_s).toInt(), 0);
        QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Hersteller_Lok WHERE DelMark = True"_s).toInt(), 1);
        QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Hersteller_Lok WHERE DelMark = False"_s).toInt(),
                 Datenbank->scalar(u"SELECT COUNT(*) FROM Hersteller_Lok"_s).toInt() - 1);
        window.menuAction(u"mnuDatenbank_beenden"_s)->trigger();
        QVERIFY(!Datenbank);
    }
}

// A database the user may not write opens as it is, a Null mark and all: the clearing of Nulls is left
// for a start that may write, and the Null reads as not marked. The start runs as an unprivileged user,
// so the file's permissions stop writes also when the tests run as the superuser.
void TestShellIntegration::writeProtectedDatabaseOpensAsItIs()
{
    const QString path = m_dir->filePath(u"Trassenhof.mdb"_s);
    changeDatabase({u"INSERT INTO Lokomotiven (lfdNr, Bezeichnung, DelMark) VALUES (1, 'E 94', True), (2, 'E 10', False)"_s,
                    u"UPDATE Lokomotiven SET DelMark = NULL WHERE lfdNr = 2"_s});
    const QByteArray before = fileBytes(path);
    handToUnprivilegedUser(m_dir->path());
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const int child = runInChild(
        [&] {
            ShellEnvironment &env = applicationEnvironment();
            Hauptmenu window(env);
            Startup startup(window, env);
            QVERIFY(startup.run());
            QVERIFY(Datenbank && Datenbank->isOpen());
            QVERIFY(!DatenbankFehlt);
            for (const MessageBoxRequest &message : m_dialogs->messages())
                QVERIFY2(message.title != kCentralErrorCaption, qPrintable(message.text));
            // The overview's rows: the marked one marked, the one with the Null not.
            auto rows = Datenbank->openRecordset(u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s);
            QCOMPARE(rows->recordCount(), 2);
            const int mark = rows->fieldIndex(u"DelMark"_s);
            QCOMPARE(rows->valueAt(0, mark).toInt(), -1);
            QCOMPARE(rows->valueAt(1, mark).toInt(), 0);
        },
        {.unprivileged = true});
    QCOMPARE(child, 0);
    QCOMPARE(fileBytes(path), before);
}

// The start on a collection of 20,000 locomotives, wagons and CV rows reads no table whole (the engine's
// own count of the steps through whole tables), once the first start after an older build has looked
// for Nulls; nor does it change the file's schema again.
void TestShellIntegration::startOnAFilledCollectionReadsNoWholeTable()
{
    const QString path = m_dir->filePath(u"Trassenhof.mdb"_s);
    {
        auto db = Database::open(path);
        generateCollection(*db, {.locomotives = 20000, .wagons = 20000, .cvRows = 20000});
        db->close();
    }
    const auto start = [] {
        ShellEnvironment &env = applicationEnvironment();
        Hauptmenu window(env);
        Startup startup(window, env);
        QVERIFY(startup.run());
        QVERIFY(Datenbank && Datenbank->isOpen());
        window.menuAction(u"mnuDatenbank_beenden"_s)->trigger();
    };
    start();
    const auto schemaVersion = [&] { return Database(path).scalar(u"PRAGMA schema_version"_s).toInt(); };
    const int schema = schemaVersion();

    QStringList wholeTables;
    Database::setStatementObserver([&](const QString &sql, int fullScanSteps) {
        // The schema's own table lists the tables and indexes: a few dozen rows, whatever the collection.
        if (fullScanSteps > 0 && !sql.contains(u"sqlite_master"_s))
            wholeTables << u"%1 (%2 rows)"_s.arg(sql).arg(fullScanSteps);
    });
    const auto stopObserving = qScopeGuard([] { Database::setStatementObserver({}); });
    start();
    QVERIFY2(wholeTables.isEmpty(), qPrintable(wholeTables.join(u'\n')));
    QCOMPARE(schemaVersion(), schema);
}

void TestShellIntegration::backupCopiesTheRealFilesAndKeepsTheConnection()
{
    ShellEnvironment &env = applicationEnvironment();
    Hauptmenu window(env);
    Startup startup(window, env);
    QVERIFY(startup.run());
    QVERIFY(QDir().mkpath(m_dir->filePath(u"sicherung"_s)));
    currentConfiguration().DatensicherungsPfad = m_dir->filePath(u"sicherung"_s);
    window.writeConfiguration();

    window.menuAction(u"mnuDatenbank_Datensicherung"_s)->trigger();
    const QString base = m_dir->filePath(u"sicherung/TrHo05032026183007"_s);
    QCOMPARE(fileBytes(base + u".mdb"_s), fileBytes(m_dir->filePath(u"Trassenhof.mdb"_s)));
    QCOMPARE(fileBytes(base + u".cfg"_s), fileBytes(m_dir->filePath(u"Trassenhof.cfg"_s)));
    QCOMPARE(currentConfiguration().LetzteDatensicherung, u"05. Mrz 2026"_s);
    QVERIFY(Datenbank && Datenbank->isOpen());
    QVERIFY(Datenbank->openRecordset(u"Wagen"_s));

    // A backup folder that is gone: the error is shown, the connection stays usable.
    currentConfiguration().DatensicherungsPfad = m_dir->filePath(u"weg"_s);
    m_dialogs->clear();
    window.runBackup();
    QCOMPARE(m_dialogs->messages().size(), 1);
    QVERIFY(m_dialogs->messages()[0].text.startsWith(u"Fehler 76:"_s));
    QVERIFY(Datenbank && Datenbank->isOpen());
    QVERIFY(Datenbank->openRecordset(u"Wagen"_s));
    QCOMPARE(currentConfiguration().LetzteDatensicherung, u"05. Mrz 2026"_s);
}

void TestShellIntegration::databaseFileFoundWithoutRegardToCase()
{
    const QString lower = m_dir->filePath(u"trassenhof.mdb"_s);
    QVERIFY(QFile::rename(m_dir->filePath(u"Trassenhof.mdb"_s), lower));
    ShellEnvironment &env = applicationEnvironment();
    Hauptmenu window(env);
    Startup startup(window, env);
    QVERIFY(startup.run());
    QVERIFY(m_dialogs->messages().isEmpty());
    QVERIFY(Datenbank && Datenbank->isOpen());
    QCOMPARE(QFileInfo(Datenbank->path()).fileName(), u"trassenhof.mdb"_s);
    QVERIFY(!DatenbankFehlt);

    QVERIFY(QDir().mkpath(m_dir->filePath(u"sicherung"_s)));
    currentConfiguration().DatensicherungsPfad = m_dir->filePath(u"sicherung"_s);
    window.writeConfiguration();
    window.runBackup();
    QCOMPARE(fileBytes(m_dir->filePath(u"sicherung/TrHo05032026183007.mdb"_s)), fileBytes(lower));
    QVERIFY(Datenbank && Datenbank->isOpen());
    QCOMPARE(QFileInfo(Datenbank->path()).fileName(), u"trassenhof.mdb"_s);
    QVERIFY(!QFile::exists(m_dir->filePath(u"Trassenhof.mdb"_s))); // nothing made under the other name
}

void TestShellIntegration::fileThatIsNoDatabase_data()
{
    QTest::addColumn<bool>("sqlite");
    QTest::addColumn<QString>("says");
    QTest::newRow("text") << false << u"Fehler 3343:"_s;
    QTest::newRow("a database of another program") << true << u"die Tabelle 'Lokomotiven' fehlt"_s;
}

// Both are reported and the program runs as without a database.
void TestShellIntegration::fileThatIsNoDatabase()
{
    QFETCH(bool, sqlite);
    QFETCH(QString, says);
    const QString path = m_dir->filePath(u"Trassenhof.mdb"_s);
    QVERIFY(QFile::remove(path));
    if (sqlite) {
        Database::createNew(path)->execute(u"CREATE TABLE Adressen (Name TEXT(50))"_s);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("Dies ist keine Datenbank, nur Text.\n");
    }
    ShellEnvironment &env = applicationEnvironment();
    Hauptmenu window(env);
    Startup startup(window, env);
    QVERIFY(startup.run());
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].title, kCentralErrorCaption);
    QVERIFY2(m_dialogs->messages()[0].text.contains(says), qPrintable(m_dialogs->messages()[0].text));
    QVERIFY(DatenbankFehlt);
    QVERIFY(!window.databaseMenuEnabled());
    QVERIFY(!Datenbank || !Datenbank->isOpen());
    // No question from the release check without a database.
    window.activate();
    QCOMPARE(m_dialogs->messages().size(), 1);
}

QTEST_MAIN(TestShellIntegration)
#include "tst_shell_integration.moc"
