// The database generator without its window: the comparison of a reference database with the database
// to adapt, and the backups taken before an update, on two small database files.

#include "administration/database_generator.h"
#include "app/config.h"
#include "app/errors.h"
#include "app/shell_environment.h"
#include "app/state.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/file_bytes.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a field through makeField and then overwrites its attributes with the given value. The
// reference passes 17 to the fields that the tests expect to be counters, such as NeuID, whose
// copy createsWhatIsMissing checks with isCounter. Size stays -1 unless a text length is given.
FieldDef field(const QString &name, int type, int attributes, int size = -1)
{
    FieldDef f = makeField(name, type, size);
    f.attributes = attributes;
    return f;
}

// The reference of a newer release: a field more in each of two tables, a counter that an existing table
// lacks, a new table with a counter, and two tables whose names begin with the engine's prefix.
void buildReference(const QString &path)
{
    auto db = Database::createNew(path);
    db->createTable({u"Lokomotiven"_s,
                     {field(u"ID"_s, JetType::Long, 17), field(u"Baureihe"_s, JetType::Text, 2, 50),
                      field(u"X1"_s, JetType::Text, 2, 20)}});
    // The reference Wagen starts with the counter Z, which the old Wagen lacks.
    // createsWhatIsMissing expects only F0 to be appended and Z to stay absent, so a missing
    // counter is not added to an existing table.
    db->createTable({u"Wagen"_s,
                     {field(u"Z"_s, JetType::Long, 17), field(u"ID"_s, JetType::Long, 1),
                      field(u"lfdNr"_s, JetType::Long, 1), field(u"F0"_s, JetType::Boolean, 1)}});
    db->createTable({u"Neu"_s,
                     {field(u"NeuID"_s, JetType::Long, 17), field(u"Name"_s, JetType::Text, 2, 30),
                      field(u"Preis"_s, JetType::Currency, 1)}});
    // Of these two prefixed tables, the tests expect msysX and its field A to be created but
    // MSysObjects not.
    db->createTable({u"MSysObjects"_s, {field(u"Id"_s, JetType::Long, 1)}});
    db->createTable({u"msysX"_s, {field(u"A"_s, JetType::Text, 2, 10)}});
}

// A database of an older release, with rows.
void buildOld(const QString &path)
{
    auto db = Database::createNew(path);
    db->createTable({u"Lokomotiven"_s,
                     {field(u"ID"_s, JetType::Long, 17), field(u"Baureihe"_s, JetType::Text, 2, 50)}});
    db->createTable({u"Wagen"_s, {field(u"ID"_s, JetType::Long, 1), field(u"lfdNr"_s, JetType::Long, 1)}});
    // There is one row in each table so the tests can check that existing rows survive the update.
    // The Lokomotiven ID is not given.
    db->execute(u"INSERT INTO Lokomotiven (Baureihe) VALUES ('BR 01'); INSERT INTO Wagen (ID, lfdNr) VALUES (1, 1)"_s);
}

// Fields of existing tables come first, in the reference's order, then each created table's
// fields. Two tests share this list, so the direct updateDatabase call and generatorUpdate must
// report the same fields in the same order.
const QStringList kCreatedFields{u"Lokomotiven - X1"_s, u"Wagen - F0"_s, u"Neu - NeuID"_s,
                                 u"Neu - Name"_s,       u"Neu - Preis"_s, u"msysX - A"_s};

} // namespace

class TestDatabaseGenerator : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void createsWhatIsMissing();
    void secondRunAndSameFileCreateNothing();
    void nameDifferingInCaseRollsEverythingBack();
    void backsUpTheAdaptedFileAndTheConfiguredDatabase();
    void adaptingTheConfiguredDatabaseBacksUpOnce();
    void failedBackupStopsTheUpdate();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_dbFolder, m_backupFolder;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // The fixed time makes the backup names exact, so tests can look files up by name. The copy
    // beside the adapted file and the backups in the backup folder write this time in two
    // different layouts.
    ManualClock m_clock{QDateTime(QDate(2026, 3, 5), QTime(18, 30, 7))};
};

void TestDatabaseGenerator::init()
{
    // A new temporary folder for each test means every test starts from freshly built files.
    m_dir = std::make_unique<QTemporaryDir>();
    buildReference(path(u"RefDB.mdb"_s));
    buildOld(path(u"Alt.mdb"_s));
    m_dbFolder = path(u"daten"_s);
    m_backupFolder = path(u"sicherung"_s);
    QDir().mkpath(m_dbFolder);
    QDir().mkpath(m_backupFolder);
    // A third old database sits in the configured data folder and becomes the shared connection.
    // adaptingTheConfiguredDatabaseBacksUpOnce adapts exactly this file.
    buildOld(joinPath(m_dbFolder, u"Trassenhof.mdb"_s));
    // With this file in the program folder, the backup tests find a .cfg beside the .mdb in the
    // backup folder.
    writeFile(path(u"Trassenhof.cfg"_s), "[Datenbank-Pfad]\r\n");
    setProgramFolder(m_dir->path());
    currentConfiguration().DatenbankPfad = m_dbFolder;
    // generatorUpdate reads the backup folder from the configuration at call time. That is why
    // failedBackupStopsTheUpdate can redirect it to a missing folder after init.
    currentConfiguration().DatensicherungsPfad = m_backupFolder;
    applicationEnvironment().openDatabase(joinPath(m_dbFolder, u"Trassenhof.mdb"_s));
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // The application keeps a pointer to this member clock, so cleanup clears it before anything
    // else.
    setAppClock(&m_clock);
}

void TestDatabaseGenerator::cleanup()
{
    setAppClock(nullptr);
    m_dialogs.reset();
    // The shared connection is closed before the temporary folder is removed, so its file is no
    // longer held when it is deleted.
    applicationEnvironment().closeDatabase();
    currentConfiguration() = {};
    setProgramFolder({});
    m_dir.reset();
}

void TestDatabaseGenerator::createsWhatIsMissing()
{
    // The inner block releases both handles before Alt.mdb is opened again below. The later checks
    // therefore read the file as written, not a still-open connection.
    GeneratorResult result;
    {
        auto reference = Database::open(path(u"RefDB.mdb"_s));
        auto old = Database::open(path(u"Alt.mdb"_s));
        result = updateDatabase(*reference, *old);
    }
    // The fields of a new table come before its name.
    QCOMPARE(result.fields, kCreatedFields);
    QCOMPARE(result.tables, (QStringList{u"Neu"_s, u"msysX"_s}));

    auto db = Database::open(path(u"Alt.mdb"_s));
    // Created tables follow the existing ones, and MSysObjects is absent.
    QCOMPARE(db->tableNames(), (QStringList{u"Lokomotiven"_s, u"Wagen"_s, u"Neu"_s, u"msysX"_s}));
    const TableDef loks = db->tableDef(u"Lokomotiven"_s);
    QCOMPARE(loks.fields.last().name, u"X1"_s);
    QCOMPARE(loks.fields.last().type, JetType::Text);
    QCOMPARE(loks.fields.last().size, 20);
    const TableDef wagen = db->tableDef(u"Wagen"_s);
    // Wagen had ID and lfdNr; only F0 is added, which gives 3 fields.
    QCOMPARE(wagen.fields.size(), 3);
    QCOMPARE(wagen.fields.last().name, u"F0"_s);
    QCOMPARE(wagen.fields.last().type, JetType::Boolean);
    QCOMPARE(wagen.fieldIndex(u"Z"_s), -1);
    const TableDef added = db->tableDef(u"Neu"_s);
    QCOMPARE(added.fields.size(), 3);
    QVERIFY(added.fields[0].isCounter());
    QCOMPARE(added.fields[2].type, JetType::Currency);
    // The counter of a created table numbers its rows.
    db->execute(u"INSERT INTO Neu (Name) VALUES ('a'); INSERT INTO Neu (Name) VALUES ('b')"_s);
    // Two inserts without NeuID give a maximum of 2, so the created counter fills the field for
    // each new row.
    QCOMPARE(db->scalar(u"SELECT MAX(NeuID) FROM Neu"_s).toInt(), 2);
    // Rows that were there stay.
    QCOMPARE(db->scalar(u"SELECT Baureihe FROM Lokomotiven"_s).toString(), u"BR 01"_s);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM Wagen"_s).toInt(), 1);
}

void TestDatabaseGenerator::secondRunAndSameFileCreateNothing()
{
    auto reference = Database::open(path(u"RefDB.mdb"_s));
    auto old = Database::open(path(u"Alt.mdb"_s));
    updateDatabase(*reference, *old);
    // Running again on the already adapted file reports nothing. So does comparing the reference
    // with a second handle on its own file.
    const GeneratorResult second = updateDatabase(*reference, *old);
    QVERIFY(second.tables.isEmpty());
    QVERIFY(second.fields.isEmpty());

    auto sameFile = Database::open(path(u"RefDB.mdb"_s));
    const GeneratorResult same = updateDatabase(*reference, *sameFile);
    QVERIFY(same.tables.isEmpty());
    QVERIFY(same.fields.isEmpty());
}

void TestDatabaseGenerator::nameDifferingInCaseRollsEverythingBack()
{
    {
        auto old = Database::open(path(u"Alt.mdb"_s));
        // NEU differs from the reference's Neu only in letter case, so creating Neu must fail.
        old->createTable({u"NEU"_s, {field(u"x"_s, JetType::Long, 1)}});
    }
    // The lambda joins every stored CREATE statement in rowid order. Any added, dropped or altered
    // object therefore changes the string, which lets the test compare whole schemas.
    const auto schema = [](Database &db) {
        return db.scalar(u"SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master ORDER BY rowid)"_s).toString();
    };
    auto reference = Database::open(path(u"RefDB.mdb"_s));
    auto old = Database::open(path(u"Alt.mdb"_s));
    const QString before = schema(*old);
    try {
        updateDatabase(*reference, *old);
        QFAIL("a table differing only in letter case cannot be made");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), DbErrorNumber::ObjectExists);
    }
    // The fields appended before the failure are gone again.
    QCOMPARE(old->tableDef(u"Lokomotiven"_s).fieldIndex(u"X1"_s), -1);
    QCOMPARE(old->tableDef(u"Wagen"_s).fieldIndex(u"F0"_s), -1);
    QCOMPARE(schema(*old), before);
}

void TestDatabaseGenerator::backsUpTheAdaptedFileAndTheConfiguredDatabase()
{
    const QByteArray old = fileBytes(path(u"Alt.mdb"_s));
    GeneratorResult result;
    // generatorUpdate returns success and fills result. The adapted file's previous bytes must
    // reappear in a time-stamped copy beside it.
    QVERIFY(generatorUpdate(applicationEnvironment(), path(u"RefDB.mdb"_s), path(u"Alt.mdb"_s), result));
    QCOMPARE(result.fields, kCreatedFields);
    QCOMPARE(fileBytes(path(u"Alt_20260305_183007.mdb"_s)), old);
    QVERIFY(QFile::exists(joinPath(m_backupFolder, u"TrHo05032026183007.mdb"_s)));
    QVERIFY(QFile::exists(joinPath(m_backupFolder, u"TrHo05032026183007.cfg"_s)));
    // A single message is shown, titled with the literal leading space.
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages().first().title, u" Datensicherung..."_s);
    // The configured database was not adapted.
    QCOMPARE(Datenbank->tableDef(u"Lokomotiven"_s).fieldIndex(u"X1"_s), -1);
    QVERIFY(Datenbank->isOpen());
}

void TestDatabaseGenerator::adaptingTheConfiguredDatabaseBacksUpOnce()
{
    const QString configured = joinPath(m_dbFolder, u"Trassenhof.mdb"_s);
    GeneratorResult result;
    QVERIFY(generatorUpdate(applicationEnvironment(), path(u"RefDB.mdb"_s), configured, result));
    QCOMPARE(result.fields, kCreatedFields);
    // Adapting the configured file leaves no time-stamped copy in the data folder. Only the two
    // files in the backup folder are made, so it is backed up once.
    QCOMPARE(QDir(m_dbFolder).entryList(QDir::Files), QStringList{u"Trassenhof.mdb"_s});
    QCOMPARE(QDir(m_backupFolder).entryList(QDir::Files).size(), 2);
    // The shared connection sees the new fields and tables at once.
    QVERIFY(Datenbank->tableDef(u"Lokomotiven"_s).fieldIndex(u"X1"_s) >= 0);
    Datenbank->execute(u"UPDATE Wagen SET F0 = True"_s);
    // Setting F0 to True reads back as -1 through the shared connection.
    QCOMPARE(Datenbank->scalar(u"SELECT F0 FROM Wagen"_s).toInt(), -1);
    QVERIFY(Datenbank->hasTable(u"Neu"_s));
}

void TestDatabaseGenerator::failedBackupStopsTheUpdate()
{
    // Because the backup folder does not exist, the backup fails. The update then returns false,
    // touches no bytes of Alt.mdb, makes no side copy and shows one error message, while the
    // connection stays open.
    currentConfiguration().DatensicherungsPfad = path(u"fehlt"_s);
    const QByteArray old = fileBytes(path(u"Alt.mdb"_s));
    GeneratorResult result;
    QVERIFY(!generatorUpdate(applicationEnvironment(), path(u"RefDB.mdb"_s), path(u"Alt.mdb"_s), result));
    QVERIFY(result.fields.isEmpty());
    QCOMPARE(fileBytes(path(u"Alt.mdb"_s)), old);
    QVERIFY(!QFile::exists(path(u"Alt_20260305_183007.mdb"_s)));
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages().first().title, kCentralErrorCaption);
    QVERIFY(Datenbank && Datenbank->isOpen());
}

QTEST_MAIN(TestDatabaseGenerator)
#include "tst_database_generator.moc"
