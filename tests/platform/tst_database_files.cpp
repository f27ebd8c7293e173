// Opening, transactions, compaction and numbering on real files.

#include "platform/busy_wait.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/numbering.h"
#include "support/child_process.h"
#include "support/error_number.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

std::shared_ptr<Database> copyOfReference(const QTemporaryDir &dir, const QString &name = u"Trassenhof.mdb"_s)
{
    const QString target = dir.filePath(name);
    QFile::copy(QDir(qEnvironmentVariable("TRASSENHOF_BIN_DIR")).filePath(u"RefDB.mdb"_s), target);
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return Database::open(target);
}

} // namespace

class TestDatabaseFiles : public QObject
{
    Q_OBJECT
private slots:
    void openFailures_data();
    void openFailures();
    void failedMultiStepChangeLeavesNothing();
    void failedStatementListLeavesNothing();
    void nestedTransactionRollsBackInnerPart();
    void shortLockWaitEndsWithItsScope();
    void failedRowWritesLeaveTheStoredRows();
    void compactionLeavesCheckedSmallerFile();
    void compactionFailureKeepsOriginal();
    void fullDiskIsSaidSo();
    void compactionRefusesAnOpenFile();
    void backupOfNoDatabaseIsRefused_data();
    void backupOfNoDatabaseIsRefused();
    void nextRunningNumber_data();
    void nextRunningNumber();
    void nextDecoderNumberStaysAboveEveryNumberInUse();
    void executeBindsValues();
};

void TestDatabaseFiles::openFailures_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<bool>("createFile");
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << QByteArray() << false << int(DbErrorNumber::FileNotFound);
    QTest::newRow("text file") << QByteArray("Dies ist keine Datenbank.\r\n").repeated(100) << true
                               << int(DbErrorNumber::UnknownFormat);
    QTest::newRow("empty file") << QByteArray() << true << int(DbErrorNumber::UnknownFormat);
    QTest::newRow("old format header") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 19).repeated(200) << true
                                       << int(DbErrorNumber::UnknownFormat);
}

void TestDatabaseFiles::openFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, createFile);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Trassenhof.mdb"_s);
    if (createFile) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QByteArray before = content;
    QCOMPARE(errorNumberOf([&] { Database db(path); }), error);
    // Nothing is created, nothing is changed.
    QCOMPARE(QFileInfo::exists(path), createFile);
    if (createFile) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), createFile ? 1 : 0);
}

void TestDatabaseFiles::failedMultiStepChangeLeavesNothing()
{
    QTemporaryDir dir;
    auto db = copyOfReference(dir);
    db->execute(u"INSERT INTO Zugzusammenstellungen (Zug, Position, Name) VALUES ('Rheingold', 1, '3111')"_s);
    try {
        Transaction tx(*db);
        db->execute(u"DELETE FROM Zugzusammenstellungen WHERE Zug = ?"_s, {u"Rheingold"_s});
        db->execute(u"INSERT INTO Zugzusammenstellungen (Zug, Position, Name) VALUES (?, ?, ?)"_s,
                    {u"Rheingold"_s, 1, u"4228"_s});
        db->execute(u"INSERT INTO Zugzusammenstellungen (Zug, Position, Gibtsnicht) VALUES (?, ?, ?)"_s,
                    {u"Rheingold"_s, 2, u"x"_s});
        tx.commit();
        QFAIL("the broken statement did not fail");
    } catch (const AppError &e) {
        QVERIFY(e.number() > 0);
        QVERIFY(!e.description().isEmpty());
    }
    auto rs = db->openRecordset(u"SELECT * FROM Zugzusammenstellungen"_s);
    QCOMPARE(rs->recordCount(), 1);
    QCOMPARE(rs->value(u"Name"_s).toString(), u"3111"_s);
}

void TestDatabaseFiles::failedStatementListLeavesNothing()
{
    QTemporaryDir dir;
    auto db = copyOfReference(dir);
    const int states = db->scalar(u"SELECT COUNT(*) FROM Lokstatus"_s).toInt();
    // Several statements in one text are one change: the failing third takes the first two with it.
    QVERIFY(errorNumberOf([&] {
                db->execute(u"DELETE FROM Lokstatus; INSERT INTO Lokstatus (Name) VALUES ('neu'); "
                            "INSERT INTO Lokstatus (Gibtsnicht) VALUES (1)"_s);
            }) != 0);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM Lokstatus"_s).toInt(), states);
    // Inside a transaction of the caller the list is a part of it, and it stands when it succeeds.
    {
        Transaction tx(*db);
        QCOMPARE(db->execute(u"DELETE FROM Lokstatus WHERE Name = 'vorhanden'; INSERT INTO Lokstatus (Name) VALUES ('neu');"_s), 2);
        tx.commit();
    }
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM Lokstatus"_s).toInt(), states);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM Lokstatus WHERE Name = 'neu'"_s).toInt(), 1);
    // A field added by a later statement of a list is known at once.
    db->tableDef(u"Antrieb"_s);
    db->execute(u"UPDATE Antrieb SET Name = Name; ALTER TABLE Antrieb ADD COLUMN Kurz TEXT(5)"_s);
    QVERIFY(db->tableDef(u"Antrieb"_s).field(u"Kurz"_s));
    // So is a field that another connection to the same file added (the database generator's).
    QVERIFY(!db->tableDef(u"Wagen"_s).field(u"Nachtrag"_s));
    {
        auto other = Database::open(dir.filePath(u"Trassenhof.mdb"_s));
        other->execute(u"ALTER TABLE Wagen ADD COLUMN Nachtrag TEXT(5)"_s);
    }
    QVERIFY(db->tableDef(u"Wagen"_s).field(u"Nachtrag"_s));
}

void TestDatabaseFiles::nestedTransactionRollsBackInnerPart()
{
    QTemporaryDir dir;
    auto db = copyOfReference(dir);
    {
        Transaction outer(*db);
        db->execute(u"INSERT INTO Protokolle (ID, Name) VALUES (1, 'DCC 28')"_s);
        {
            Transaction inner(*db);
            db->execute(u"INSERT INTO Protokolle (ID, Name) VALUES (2, 'MM 14')"_s);
        } // no commit: only the inner part goes
        outer.commit();
    }
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM Protokolle"_s).toInt(), 1);
}

// A caller that waits on its own terms asks for a short wait on another connection's write; once its
// scope ends, a statement waits the engine's full time again before it gives up with 3260.
void TestDatabaseFiles::shortLockWaitEndsWithItsScope()
{
    QTemporaryDir dir;
    auto db = copyOfReference(dir);
    auto other = Database::open(db->path());
    Transaction holding(*other);
    other->execute(u"INSERT INTO Protokolle (ID, Name) VALUES (1, 'DCC 28')"_s);
    const auto write = [&] { db->execute(u"INSERT INTO Protokolle (ID, Name) VALUES (2, 'MM 14')"_s); };
    {
        const BusyWait brief(100);
        QCOMPARE(errorNumberOf(write), int(DbErrorNumber::Locked));
    }
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(errorNumberOf(write), int(DbErrorNumber::Locked));
    // The engine's wait sleeps 5 seconds in all before it gives up, so this bound holds however busy the
    // machine is; the short wait, had it stayed, would have given up after 100 ms.
    QVERIFY2(waited.elapsed() >= 2500, qPrintable(u"gave up after %1 ms"_s.arg(waited.elapsed())));
}

// A write that fails part-way, with the failing row's edit still open, leaves the table and the record
// set as they were stored, and the caller gets the failure.
void TestDatabaseFiles::failedRowWritesLeaveTheStoredRows()
{
    QTemporaryDir dir;
    auto db = copyOfReference(dir);
    db->execute(u"INSERT INTO Protokolle (ID, Name) VALUES (1, 'DCC 28')"_s);
    auto rows = db->openRecordset(u"SELECT * FROM Protokolle ORDER BY ID"_s);
    bool failed = false;
    try {
        writeInOneTransaction(*db, *rows, [&] {
            rows->addNew();
            rows->setValue(u"ID"_s, 2);
            rows->setValue(u"Name"_s, u"MM 14"_s);
            rows->update();
            rows->addNew();
            rows->setValue(u"ID"_s, 3);
            throw AppError(3022, u"refused"_s);
        });
    } catch (const AppError &error) {
        failed = error.number() == 3022;
    }
    QVERIFY(failed);
    QCOMPARE(rows->editMode(), Recordset::EditNone);
    QCOMPARE(rows->recordCount(), 1);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM Protokolle"_s).toInt(), 1);

    writeInOneTransaction(*db, *rows, [&] {
        rows->addNew();
        rows->setValue(u"ID"_s, 2);
        rows->update();
    });
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM Protokolle"_s).toInt(), 2);
}

void TestDatabaseFiles::compactionLeavesCheckedSmallerFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Trassenhof.mdb"_s);
    const QString temp = dir.filePath(u"TrassenhofTemp.mdb"_s);
    {
        auto db = copyOfReference(dir);
        Transaction tx(*db);
        for (int i = 0; i < 3000; ++i)
            db->execute(u"INSERT INTO Lokomotiven (lfdNr, Bezeichnung, Anmerkung) VALUES (?, ?, ?)"_s,
                        {i, u"Lok %1"_s.arg(i), QString(200, u'x')});
        tx.commit();
        db->execute(u"DELETE FROM Lokomotiven WHERE lfdNr >= 10"_s);
    }
    // A stale temporary file from an earlier run is replaced.
    {
        QFile stale(temp);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("alt");
    }
    const qint64 before = QFileInfo(path).size();
    Database::compact(path, temp);
    QVERIFY(QFileInfo(path).size() < before);
    QVERIFY(QFileInfo::exists(temp));
    QVERIFY(QFileInfo(temp).size() > 100);
    auto db = Database::open(path);
    QCOMPARE(db->scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    QCOMPARE(db->scalar(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(), 10);
    // Nothing else is left beside the two files (no hidden temporary copy).
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files, (QStringList{u"Trassenhof.mdb"_s, u"TrassenhofTemp.mdb"_s}));
}

void TestDatabaseFiles::compactionFailureKeepsOriginal()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Trassenhof.mdb"_s);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    QVERIFY(errorNumberOf([&] { Database::compact(path, dir.filePath(u"TrassenhofTemp.mdb"_s)); }) != 0);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray(4096, 'x'));
}

// A save that finds no room says so with the file's name, like every other write of the program, where
// the database engine alone would give a bare write error.
void TestDatabaseFiles::fullDiskIsSaidSo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Trassenhof.mdb"_s);
    copyOfReference(dir)->close();
    const qint64 size = QFileInfo(path).size();
    const int child = runInChild(
        [&] {
            auto db = Database::open(path);
            try {
                Transaction tx(*db);
                for (int i = 0; i < 200; ++i)
                    db->execute(u"INSERT INTO Lokomotiven (lfdNr, Anmerkung) VALUES (?, ?)"_s, {i, QString(4000, u'x')});
                tx.commit();
                QFAIL("the full disk was not reported");
            } catch (const AppError &error) {
                QCOMPARE(error.number(), ErrorNumber::DiskFull);
                QCOMPARE(error.description(), u"Datenträger voll: "_s + path);
            }
        },
        {.fileSizeLimit = size + 64 * 1024});
    QCOMPARE(child, 0);
    QCOMPARE(Database(path).scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
}

void TestDatabaseFiles::compactionRefusesAnOpenFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Trassenhof.mdb"_s);
    const QString temp = dir.filePath(u"TrassenhofTemp.mdb"_s);
    auto db = copyOfReference(dir);
    // A connection that stayed open would go on writing into the file that compaction replaces.
    QCOMPARE(errorNumberOf([&] { Database::compact(path, temp); }), int(DbErrorNumber::FileInUse));
    QVERIFY(!QFileInfo::exists(temp));
    db->execute(u"INSERT INTO Protokolle (ID, Name) VALUES (1, 'DCC 28')"_s);
    db->close();
    Database::compact(path, temp);
    QCOMPARE(Database(path).scalar(u"SELECT COUNT(*) FROM Protokolle"_s).toInt(), 1);
    // The temporary file that stays beside it is refused while it is open, too.
    {
        Database open(temp);
        QCOMPARE(errorNumberOf([&] { Database::compact(path, temp); }), int(DbErrorNumber::FileInUse));
    }
    Database::compact(path, temp);
}

void TestDatabaseFiles::backupOfNoDatabaseIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text file") << QByteArray("Dies ist keine Datenbank.\r\n").repeated(100);
    QTest::newRow("old format header") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 19).repeated(200);
}

// A file that is no database is told as the opening of it tells it, not as a failed compaction; no copy
// and no part of one is left where the backup goes.
void TestDatabaseFiles::backupOfNoDatabaseIsRefused()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Trassenhof.mdb"_s);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QVERIFY(QDir(dir.path()).mkdir(u"sicherung"_s));
    const QString target = dir.filePath(u"sicherung/TrHo01012026120000.mdb"_s);
    QCOMPARE(errorNumberOf([&] { Database::backUp(path, target); }), int(DbErrorNumber::UnknownFormat));
    QCOMPARE(QDir(dir.filePath(u"sicherung"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), content);
}

void TestDatabaseFiles::nextRunningNumber_data()
{
    QTest::addColumn<QString>("inserts");
    QTest::addColumn<int>("next");
    QTest::newRow("empty table") << "" << 1;
    QTest::newRow("all Null") << "INSERT INTO Wagen (Gattung) VALUES ('G'), ('R')" << 1;
    QTest::newRow("filled") << "INSERT INTO Wagen (lfdNr) VALUES (3), (NULL), (41), (7)" << 42;
    QTest::newRow("duplicated wagon 9999") << "INSERT INTO Wagen (lfdNr) VALUES (12), (9999)" << 10000;
    QTest::newRow("last number left") << "INSERT INTO Wagen (lfdNr) VALUES (5), (2147483646)" << 2147483647;
    QTest::newRow("no number left") << "INSERT INTO Wagen (lfdNr) VALUES (2147483647)" << 0; // 0: overflow
}

void TestDatabaseFiles::nextRunningNumber()
{
    QFETCH(QString, inserts);
    QFETCH(int, next);
    QTemporaryDir dir;
    auto db = copyOfReference(dir);
    if (!inserts.isEmpty())
        db->execute(inserts);
    if (next == 0)
        QCOMPARE(errorNumberOf([&] { nextLfdNr(*db, u"Wagen"_s); }), int(DbErrorNumber::Overflow));
    else
        QCOMPARE(nextLfdNr(*db, u"Wagen"_s), next);
    QCOMPARE(nextLfdNr(*db, u"lokomotiven"_s), 1);
    QVERIFY(errorNumberOf([&] { nextLfdNr(*db, u"Protokolle"_s); }) == DbErrorNumber::ItemNotFound);
}

void TestDatabaseFiles::nextDecoderNumberStaysAboveEveryNumberInUse()
{
    QTemporaryDir dir;
    auto db = copyOfReference(dir);
    QCOMPARE(nextDecoderNumber(*db), 1);
    db->execute(u"INSERT INTO Decoder (ID, CV) VALUES (4, 1), (4, 2), (9, 1)"_s);
    QCOMPARE(nextDecoderNumber(*db), 10);
    db->execute(u"INSERT INTO Protokolle (ID, Name) VALUES (9, 'DCC 28'), (11, 'unbekannt')"_s);
    db->execute(u"INSERT INTO Lokomotiven (Decoder) VALUES ('12'), (''), (NULL), ('abc')"_s);
    db->execute(u"INSERT INTO Wagen (Decoder) VALUES ('13')"_s);
    QCOMPARE(nextDecoderNumber(*db), 14);
    // The highest decoder's rows are purged: its number is still held elsewhere and not handed out.
    db->execute(u"DELETE FROM Decoder WHERE ID = 9"_s);
    db->execute(u"UPDATE Wagen SET Decoder = NULL"_s);
    QCOMPARE(nextDecoderNumber(*db), 13);
    db->execute(u"INSERT INTO Funktionen (DecID, Nr) VALUES (20, 'F1')"_s);
    QCOMPARE(nextDecoderNumber(*db), 21);
    // The last number a Long holds is handed out; one above it would overflow.
    db->execute(u"INSERT INTO Funktionen (DecID, Nr) VALUES (2147483646, 'F1')"_s);
    QCOMPARE(nextDecoderNumber(*db), 2147483647);
    // A link text too large for a number is an overflow, not a wrapped-around decoder number.
    db->execute(u"INSERT INTO Wagen (Decoder) VALUES ('99999999999')"_s);
    QCOMPARE(errorNumberOf([&] { nextDecoderNumber(*db); }), int(DbErrorNumber::Overflow));
}

void TestDatabaseFiles::executeBindsValues()
{
    QTemporaryDir dir;
    auto db = copyOfReference(dir);
    const QString evil = u"x'); DELETE FROM Lokstatus; --"_s;
    QCOMPARE(db->execute(u"INSERT INTO Ersatzteile (BestNr, Bezeichnung) VALUES (?, ?)"_s, {evil, true}), 1);
    QCOMPARE(db->scalar(u"SELECT Bezeichnung FROM Ersatzteile WHERE BestNr = ?"_s, {evil}).toString(), u"-1"_s);
    QVERIFY(db->scalar(u"SELECT COUNT(*) FROM Lokstatus"_s).toInt() > 0);
    QCOMPARE(errorNumberOf([&] { db->execute(u"SELECT * FROM Gibtsnicht"_s); }), int(DbErrorNumber::TableNotFound));
    QCOMPARE(errorNumberOf([&] { db->openRecordset(u"Gibtsnicht"_s); }), int(DbErrorNumber::TableNotFound));
    QCOMPARE(errorNumberOf([&] { db->execute(u"SELEKT 1"_s); }), int(DbErrorNumber::SyntaxError));
    // With values bound, a second statement is refused instead of being dropped.
    QCOMPARE(errorNumberOf([&] { db->execute(u"DELETE FROM Lokstatus WHERE Name = ?; DELETE FROM Antrieb"_s, {u"x"_s}); }),
             int(DbErrorNumber::CharactersAfterEnd));
    QVERIFY(db->scalar(u"SELECT COUNT(*) FROM Antrieb"_s).toInt() > 0);
    QCOMPARE(db->execute(u"DELETE FROM Lokstatus WHERE Name = ? ; "_s, {u"x"_s}), 0);
}

QTEST_MAIN(TestDatabaseFiles)
#include "tst_database_files.moc"
