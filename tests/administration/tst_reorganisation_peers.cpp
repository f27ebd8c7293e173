// Two program instances on one database folder: one reorganises the database (the database_peer
// helper, a process of its own, stopped at each point of its run), the other starts, writes or
// reorganises meanwhile. The one that meets the run is refused with error 70 and changes nothing; the
// run ends with the database reorganised and read back whole.

#include "administration/reorganisation.h"
#include "administration/reorganisation_folder.h"
#include "app/config.h"
#include "app/shell_environment.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/child_process.h"
#include "support/error_number.h"
#include "support/file_bytes.h"
#include "support/peer_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Step = Database::CompactionStep;

// The arguments of the reorganising instance, stopped at one point of its run until it is told to go on.
QStringList stoppedAt(const QString &folder, Step point) { return {folder, QString::number(int(point))}; }

const QStringList kPoints{u"Locked"_s, u"Changed"_s, u"Compacted"_s, u"CopyMade"_s, u"OriginalKept"_s, u"Replaced"_s};

int count(Database &db, const QString &sql) { return db.scalar(sql).toInt(); }

} // namespace

class TestReorganisationPeers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startDuringTheRun_data() { points(); }
    void startDuringTheRun();
    void writeDuringTheRun_data() { points(); }
    void writeDuringTheRun();
    void secondRunIsRefused();
    void lockFileOfAnotherUser_data();
    void lockFileOfAnotherUser();

private:
    void points();
    QString file(const QString &name) const { return joinPath(m_folder, name); }
    QStringList entries() const { return QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // The database after the run: the marked drive kind purged, the other kept, the file whole, the
    // compacted copy the database itself and the safety copy the database from before the run.
    void verifyReorganised(const QStringList &kept);
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestReorganisationPeers::points()
{
    QTest::addColumn<int>("point");
    for (int i = 0; i < kPoints.size(); ++i)
        QTest::newRow(kPoints[i].toUtf8().constData()) << i;
}

void TestReorganisationPeers::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = reorganisation_folder::prepare(*m_dir);
    Database(file(u"Trassenhof.mdb"_s))
        .execute(u"INSERT INTO Antrieb (Name, DelMark) VALUES ('Dampf alt', True), ('Elektro neu', False)"_s);
}

void TestReorganisationPeers::cleanup()
{
    applicationEnvironment().closeDatabase();
    currentConfiguration() = {};
    m_dir.reset();
}

void TestReorganisationPeers::verifyReorganised(const QStringList &kept)
{
    Database db(file(u"Trassenhof.mdb"_s));
    QCOMPARE(db.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    QStringList names;
    for (auto rs = db.openRecordset(u"SELECT Name FROM Antrieb WHERE Name IN ('Dampf alt', 'Elektro neu', 'vorher', 'B-Zug') ORDER BY Name"_s);
         !rs->eof(); rs->moveNext())
        names << rs->value(0).toString();
    QCOMPARE(names, kept);
    Database org(file(kSicherheitskopie));
    QCOMPARE(count(org, u"SELECT COUNT(*) FROM Antrieb WHERE Name = 'Dampf alt'"_s), 1);
    QCOMPARE(count(org, u"SELECT COUNT(*) FROM Antrieb WHERE Name = 'B-Zug'"_s), 0);
    QFile temp(file(kCompactCopy)), live(file(u"Trassenhof.mdb"_s));
    QVERIFY(temp.open(QIODevice::ReadOnly) && live.open(QIODevice::ReadOnly));
    QCOMPARE(temp.readAll() == live.readAll(), true);
    QCOMPARE(entries(), (QStringList{u"Trassenhof.mdb"_s, kSicherheitskopie, kCompactCopy}));
}

// A second instance that starts while the first reorganises is told that the file is in use and
// removes nothing of the run; the run ends with the database reorganised.
void TestReorganisationPeers::startDuringTheRun()
{
    QFETCH(int, point);
    PeerProcess peer(stoppedAt(m_folder, Step(point)));
    QCOMPARE(peer.nextLine(), u"stopped"_s);
    const QStringList during = entries();
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(errorNumberOf([&] { applicationEnvironment().openDatabase(file(u"Trassenhof.mdb"_s)); }),
             int(ErrorNumber::PermissionDenied));
    QVERIFY2(timer.elapsed() < 2000, "the start waited for the run");
    QVERIFY(!databaseIsOpen());
    // Windows that open a collection of their own (the wagon list's totals, the database generator) are
    // refused alike.
    QCOMPARE(errorNumberOf([&] { Database direct(file(u"Trassenhof.mdb"_s)); }), int(ErrorNumber::PermissionDenied));
    QCOMPARE(entries(), during);
    QCOMPARE(peer.goOn(), u"done"_s);
    verifyReorganised({u"Elektro neu"_s});
    applicationEnvironment().openDatabase(file(u"Trassenhof.mdb"_s));
    QVERIFY(databaseIsOpen());
}

// An instance that has the database open while another reorganises it: its write is refused with
// error 70 and lands nowhere, during the run and after it (its file is then no longer the database);
// what it wrote before the run is in the reorganised database.
void TestReorganisationPeers::writeDuringTheRun()
{
    QFETCH(int, point);
    const QString insert = u"INSERT INTO Antrieb (Name, DelMark) VALUES (?, False)"_s;
    Database b(file(u"Trassenhof.mdb"_s));
    b.execute(insert, {u"vorher"_s});
    {
        PeerProcess peer(stoppedAt(m_folder, Step(point)));
        QCOMPARE(peer.nextLine(), u"stopped"_s);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(errorNumberOf([&] { b.execute(insert, {u"B-Zug"_s}); }), int(ErrorNumber::PermissionDenied));
        QVERIFY2(timer.elapsed() < 2000, "the write waited for the run");
        // What is there is still read.
        QCOMPARE(count(b, u"SELECT COUNT(*) FROM Antrieb WHERE Name = 'vorher'"_s), 1);
        QCOMPARE(peer.goOn(), u"done"_s);
    }
    QCOMPARE(errorNumberOf([&] { b.execute(insert, {u"B-Zug"_s}); }), int(ErrorNumber::PermissionDenied));
    verifyReorganised({u"Elektro neu"_s, u"vorher"_s});
}

// A second reorganisation while one runs is refused before it gives up its connection.
void TestReorganisationPeers::secondRunIsRefused()
{
    applicationEnvironment().openDatabase(file(u"Trassenhof.mdb"_s));
    PeerProcess peer(stoppedAt(m_folder, Step::Compacted));
    QCOMPARE(peer.nextLine(), u"stopped"_s);
    const QStringList during = entries();
    QCOMPARE(errorNumberOf([&] { reorganiseDatabase(applicationEnvironment()); }), int(ErrorNumber::PermissionDenied));
    QVERIFY(databaseIsOpen());
    QCOMPARE(entries(), during);
    applicationEnvironment().closeDatabase();
    QCOMPARE(peer.goOn(), u"done"_s);
    verifyReorganised({u"Elektro neu"_s});
}

void TestReorganisationPeers::lockFileOfAnotherUser_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("left by a killed run") << false;
    QTest::newRow("held by a running reorganisation") << true;
}

// The lock file of another user, which this user may not open for writing: while nobody holds it (a
// run of theirs was killed, leaving it and its hidden copy), the start removes the hidden copy and the
// reorganisation runs; while their run holds it, both are refused with error 70 and nothing is touched.
void TestReorganisationPeers::lockFileOfAnotherUser()
{
    QFETCH(bool, held);
    const QString database = file(u"Trassenhof.mdb"_s);
    handToUnprivilegedUser(m_dir->path());
    // The other user's files: the peer runs as the superuser, and so do the files made here.
    std::optional<PeerProcess> peer;
    if (held) {
        peer.emplace(stoppedAt(m_folder, Step::Compacted));
        QCOMPARE(peer->nextLine(), u"stopped"_s);
    } else {
        writeFile(file(u".Trassenhof.mdb.sperre"_s), {});
        QVERIFY(QFile::copy(database, file(u".Trassenhof.mdb.neu"_s)));
    }
    QVERIFY(QFileInfo(file(u".Trassenhof.mdb.sperre"_s)).ownerId() != 65534);
    const QStringList during = entries();
    const int child = runInChild(
        [&] {
            if (held) {
                QCOMPARE(errorNumberOf([&] { applicationEnvironment().openDatabase(database); }),
                         int(ErrorNumber::PermissionDenied));
                QCOMPARE(errorNumberOf([&] { Database::compact(database, file(kCompactCopy)); }),
                         int(ErrorNumber::PermissionDenied));
                QCOMPARE(entries(), during);
                return;
            }
            applicationEnvironment().openDatabase(database);
            QVERIFY(!QFile::exists(file(u".Trassenhof.mdb.neu"_s)));
            reorganiseDatabase(applicationEnvironment());
            verifyReorganised({u"Elektro neu"_s});
        },
        {.unprivileged = true});
    QCOMPARE(child, 0);
    if (held) {
        QCOMPARE(peer->goOn(), u"done"_s);
        verifyReorganised({u"Elektro neu"_s});
    }
}

QTEST_MAIN(TestReorganisationPeers)
#include "tst_reorganisation_peers.moc"
