// The reorganisation without its window: the listing of marked records, the purge with its clean-ups
// and the run over the files of the database folder, on a copy of the reference database.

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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Marked rows in every listed table, unmarked ones beside them, and the rows the clean-ups remove.
const char *const kFixture = R"(
INSERT INTO Lokomotiven (Baureihe, Bezeichnung, DelMark) VALUES ('BR 01', 'Schnellzuglok', True);
INSERT INTO Lokomotiven (Baureihe, Bezeichnung, DelMark) VALUES ('BR 50', NULL, False);
INSERT INTO Lokomotiven (Baureihe, Bezeichnung, DelMark) VALUES (NULL, 'ohne Baureihe', True);
INSERT INTO Lokomotiven (Baureihe, Bezeichnung, DelMark) VALUES ('V 200', NULL, NULL);
INSERT INTO Reparaturen (ID, Fehlerbeschreibung, DelMark) VALUES (1, 'Motor brummt', True);
INSERT INTO Reparaturen (ID, Fehlerbeschreibung, DelMark) VALUES (2, 'Licht aus', False);
INSERT INTO Hersteller_Lok (Name, DelMark) VALUES ('Alt & Co', True);
INSERT INTO Typ_Motor (Name, DelMark) VALUES ('Allstrom alt', True);
INSERT INTO Spurweiten (Name, DelMark) VALUES ('0m', True);
INSERT INTO Antrieb (Name, DelMark) VALUES ('Akku', True);
INSERT INTO Hersteller_Decoder (Name, DelMark) VALUES ('Alt GmbH', True);
INSERT INTO Typ_Decoder (ID, Name, DelMark) VALUES (1, 'Uralt', True);
INSERT INTO Typ_Decoder (ID, Name, DelMark) VALUES (1, NULL, False);
INSERT INTO Typ_Decoder (ID, Name, DelMark) VALUES (1, '', False);
INSERT INTO Typ_Decoder (ID, Name, DelMark) VALUES (1, 'Lokpilot', False);
INSERT INTO Informationen (Thema, DelMark) VALUES ('Alte Notiz', True);
INSERT INTO Ersatzteile (Bezeichnung, BestNr, DelMark) VALUES (NULL, 'E123', True);
INSERT INTO Ersatzteile (Bezeichnung, BestNr, DelMark) VALUES ('Haftreifen', '7153', False);
INSERT INTO CV_Stammdaten (ID, CV, Beschreibung, DelMark) VALUES (7, 1, NULL, True);
INSERT INTO Decoder (ID, CV, Beschreibung, DelMark) VALUES (12, 3, 'Anfahrverzögerung', True);
INSERT INTO Decoder (ID, CV, Beschreibung, DelMark) VALUES (12, 4, 'Bremsverzögerung', False);
INSERT INTO Protokolle (ID, Name, DelMark) VALUES (5, 'DCC alt', True);
INSERT INTO Protokolle (ID, Name, DelMark) VALUES (NULL, 'ohne Decoder', False);
INSERT INTO Protokolle (ID, Name, DelMark) VALUES (0, 'Decoder 0', False);
INSERT INTO Protokolle (ID, Name, DelMark) VALUES (6, 'DCC', False);
INSERT INTO Protokolle_Decoder (Name, DelMark) VALUES ('MM alt', True);
INSERT INTO Wagen (Unterkategorie, DelMark) VALUES ('Kesselwagen', True);
INSERT INTO Wagen (Unterkategorie, DelMark) VALUES ('Rungenwagen', False);
INSERT INTO Bahnverwaltungen (Name, DelMark) VALUES ('DRG alt', True);
INSERT INTO Wagenkategorien (Name, DelMark) VALUES ('Altbau', True);
INSERT INTO Unterkategorien (Name, DelMark) VALUES ('Altbau 2', True);
INSERT INTO Wagengattungen (Name, DelMark) VALUES ('Xyz', True);
INSERT INTO Zubehoer (Gegenstand, DelMark) VALUES ('Trafo', True);
INSERT INTO Zubehoer (Gegenstand, DelMark) VALUES ('Signal', False);
INSERT INTO Funktionen (Nr, Beschreibung, DelMark) VALUES ('F1', 'Licht', True);
INSERT INTO Beschreibung_Funktionen (Name, DelMark) VALUES ('Rauch', True);
INSERT INTO Lokstatus (Name, DelMark) VALUES ('verkauft', True);
INSERT INTO Vorbilder (Typ, DelMark) VALUES ('BR 01', True);
INSERT INTO Zubehoerkategorien (Name, DelMark) VALUES ('Gleise alt', True);
DELETE FROM Feldnamen WHERE Name = 'Decoder';
)";

const QStringList kTables{
    u"Lokomotiven"_s, u"Reparaturen"_s, u"Hersteller_Lok"_s, u"Typ_Motor"_s, u"Spurweiten"_s, u"Antrieb"_s,
    u"Hersteller_Decoder"_s, u"Typ_Decoder"_s, u"Informationen"_s, u"Ersatzteile"_s, u"CV_Stammdaten"_s,
    u"Decoder"_s, u"Protokolle"_s, u"Protokolle_Decoder"_s, u"Wagen"_s, u"Bahnverwaltungen"_s,
    u"Wagenkategorien"_s, u"Unterkategorien"_s, u"Wagengattungen"_s, u"Zubehoer"_s, u"Funktionen"_s,
    u"Beschreibung_Funktionen"_s, u"Lokstatus"_s, u"Vorbilder"_s, u"Zubehoerkategorien"_s, u"Feldnamen"_s};

QMap<QString, int> rowCounts(Database &db)
{
    QMap<QString, int> counts;
    for (const QString &t : kTables)
        counts[t] = db.scalar(u"SELECT COUNT(*) FROM "_s + t).toInt();
    return counts;
}

int marked(Database &db)
{
    int n = 0;
    for (const QString &t : kTables) {
        if (db.tableDef(t).fieldIndex(u"DelMark"_s) >= 0 && t != u"Zubehoerkategorien")
            n += db.scalar(u"SELECT COUNT(*) FROM "_s + t + u" WHERE DelMark = True"_s).toInt();
    }
    return n;
}

} // namespace

class TestReorganisation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listsMarkedRecordsInOrder();
    void olderDatabaseIsPurgedAsListed();
    void runPurgesCopiesAndCompacts();
    void safetyCopyWhereLinksAreRefused();
    void secondRunFindsNothingNew();
    void failingDeleteLeavesEveryTable();
    void failingCopyDeletesNothing();
    void failingCompactionKeepsDatabaseOpen();
    void fullDiskIsSaidSo_data();
    void fullDiskIsSaidSo();
    void failureLateInTheRunLeavesTheDatabase_data();
    void failureLateInTheRunLeavesTheDatabase();
    void linkedDatabaseStaysALink();
    void safetyCopyThatIsTheDatabaseIsRenewed();
    void leftoverOfAKilledRunGoes_data();
    void leftoverOfAKilledRunGoes();

private:
    QString file(const QString &name) const { return joinPath(m_folder, name); }
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestReorganisation::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = reorganisation_folder::prepare(*m_dir);
    applicationEnvironment().openDatabase(file(u"Trassenhof.mdb"_s));
    Datenbank->execute(QString::fromUtf8(kFixture));
}

void TestReorganisation::cleanup()
{
    applicationEnvironment().closeDatabase();
    currentConfiguration() = {};
    m_dir.reset();
}

void TestReorganisation::listsMarkedRecordsInOrder()
{
    int yields = 0;
    const QVector<ReoEntry> list = markedRecords(*Datenbank, [&] { ++yields; });
    const QVector<ReoEntry> expected{
        {u"Lokomotiven"_s, u"BR 01"_s},
        {u"Lokomotiven"_s, u""_s},
        {u"Reparatur"_s, u"Motor brummt"_s},
        {u"Hersteller (Fahrzeuge)"_s, u"Alt & Co"_s},
        {u"Motortyp"_s, u"Allstrom alt"_s},
        {u"Spurweite"_s, u"0m"_s},
        {u"Antrieb"_s, u"Akku"_s},
        {u"Hersteller (Decoder)"_s, u"Alt GmbH"_s},
        {u"Decoder (Typ)"_s, u"Uralt"_s},
        {u"Information"_s, u"Alte Notiz"_s},
        {u"Ersatzteil"_s, u" E123"_s},
        {u"CV"_s, u"Decoder 7 | CV 1 | "_s},
        {u"Decoder 12"_s, u"CV 3  Anfahrverzögerung"_s},
        {u"Protokoll"_s, u"DCC alt"_s},
        {u"Protokoll"_s, u"MM alt"_s},
        {u"Wagen"_s, u"Kesselwagen"_s},
        {u"Bahnverwaltung"_s, u"DRG alt"_s},
        {u"Wagenkategorie"_s, u"Altbau"_s},
        {u"Unterkategorie"_s, u"Altbau 2"_s},
        {u"Wagengattung"_s, u"Xyz"_s},
        {u"Zubehör"_s, u"Trafo"_s},
        {u"Funktionen"_s, u"F1 Licht"_s},
        {u"Funktionsbeschreibung"_s, u"Rauch"_s},
        {u"Lokstatus"_s, u"verkauft"_s},
        {u"Vorbilder"_s, u"BR 01"_s},
    };
    for (int i = 0; i < std::min(list.size(), expected.size()); ++i) {
        QCOMPARE(list[i].area, expected[i].area);
        QCOMPARE(list[i].entry, expected[i].entry);
    }
    QCOMPARE(list.size(), expected.size());
    QCOMPARE(yields, int(expected.size()));
    QVERIFY(skippedAreas(*Datenbank).isEmpty());
}

// A database the generator has not adapted yet: a table missing, a table without its deletion mark, a
// table without a field its entry shows. The listing and the purge pass over the same areas, the listing
// names them, and the run deletes exactly what was listed.
void TestReorganisation::olderDatabaseIsPurgedAsListed()
{
    Datenbank->execute(u"DROP TABLE Vorbilder"_s);
    // The file was opened as this release opens it, which indexed the mark's Nulls; an older file never
    // had that index over the mark it lacks.
    Datenbank->execute(u"DROP INDEX Lokstatus_yes_no_nulls"_s);
    Datenbank->execute(u"ALTER TABLE Lokstatus DROP COLUMN DelMark"_s);
    Datenbank->execute(u"ALTER TABLE Wagen DROP COLUMN Unterkategorie"_s);
    const QVector<ReoEntry> list = markedRecords(*Datenbank);
    QCOMPARE(list.size(), 22);
    QCOMPARE(list.last().area, u"Funktionsbeschreibung"_s);
    QVERIFY(std::none_of(list.begin(), list.end(), [](const ReoEntry &e) { return e.area == u"Wagen"_s; }));
    QCOMPARE(skippedAreas(*Datenbank),
             (QVector<ReoEntry>{{u"Wagen"_s, u"übersprungen: Wagen, Feld Unterkategorie fehlt"_s},
                                  {u"Lokstatus"_s, u"übersprungen: Lokstatus, Feld DelMark fehlt"_s},
                                  {u"Vorbilder"_s, u"übersprungen: Vorbilder, Tabelle fehlt"_s},
                                  {u"Hinweis"_s, u"Der Datenbankgenerator passt die Datenbank an."_s}}));

    const int lokstatus = Datenbank->scalar(u"SELECT COUNT(*) FROM Lokstatus"_s).toInt();
    reorganiseDatabase(applicationEnvironment());
    QVERIFY(Datenbank && Datenbank->isOpen());
    QCOMPARE(markedRecords(*Datenbank), QVector<ReoEntry>());
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Lokstatus"_s).toInt(), lokstatus);
    // The marked wagon was not listed, so it stays.
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Wagen WHERE DelMark = True"_s).toInt(), 1);
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE DelMark = True"_s).toInt(), 0);
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Typ_Decoder"_s).toInt(), 1);
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Protokolle"_s).toInt(), 1);
}

void TestReorganisation::runPurgesCopiesAndCompacts()
{
    // Stale copies of an earlier run are replaced.
    for (const QString &stale : {kSicherheitskopie, kCompactCopy}) {
        QFile f(file(stale));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("alt");
    }
    const QMap<QString, int> before = rowCounts(*Datenbank);
    const int markedBefore = marked(*Datenbank);
    QCOMPARE(markedBefore, 25);

    reorganiseDatabase(applicationEnvironment());

    QVERIFY(Datenbank && Datenbank->isOpen());
    QCOMPARE(Datenbank->path(), file(u"Trassenhof.mdb"_s));
    QMap<QString, int> expected = before;
    for (const auto &[table, gone] : std::initializer_list<std::pair<QString, int>>{
             {u"Lokomotiven"_s, 2}, {u"Reparaturen"_s, 1}, {u"Hersteller_Lok"_s, 1}, {u"Typ_Motor"_s, 1},
             {u"Spurweiten"_s, 1}, {u"Antrieb"_s, 1}, {u"Hersteller_Decoder"_s, 1}, {u"Typ_Decoder"_s, 3},
             {u"Informationen"_s, 1}, {u"Ersatzteile"_s, 1}, {u"CV_Stammdaten"_s, 1}, {u"Decoder"_s, 1},
             {u"Protokolle"_s, 3}, {u"Protokolle_Decoder"_s, 1}, {u"Wagen"_s, 1}, {u"Bahnverwaltungen"_s, 1},
             {u"Wagenkategorien"_s, 1}, {u"Unterkategorien"_s, 1}, {u"Wagengattungen"_s, 1}, {u"Zubehoer"_s, 1},
             {u"Funktionen"_s, 1}, {u"Beschreibung_Funktionen"_s, 1}, {u"Lokstatus"_s, 1}, {u"Vorbilder"_s, 1}})
        expected[table] -= gone;
    expected[u"Feldnamen"_s] += 1;
    QCOMPARE(rowCounts(*Datenbank), expected);
    QCOMPARE(marked(*Datenbank), 0);
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Typ_Decoder WHERE Name = 'Lokpilot'"_s).toInt(), 1);
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Protokolle WHERE ID = 6"_s).toInt(), 1);
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Zubehoerkategorien WHERE Name = 'Gleise alt' AND DelMark = True"_s)
                 .toInt(),
             1);
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE Bezeichnung IS NULL"_s).toInt(), 0);
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE Bezeichnung = ''"_s).toInt(), 2);
    const auto decoderRow = Datenbank->openRecordset(u"SELECT * FROM Feldnamen WHERE Name = 'Decoder'"_s);
    QCOMPARE(decoderRow->recordCount(), 1);
    QCOMPARE(decoderRow->value(u"Titel"_s).toString(), u"Decoder"_s);
    QCOMPARE(decoderRow->value(u"Breite"_s).toDouble(), 1800.0);
    QCOMPARE(decoderRow->value(u"X"_s).toInt(), 0);

    // The safety copy is the database as it was, marked records included; the compacted copy is kept.
    {
        Database org(file(kSicherheitskopie));
        QCOMPARE(rowCounts(org), before);
        QCOMPARE(marked(org), markedBefore);
    }
    {
        Database temp(file(kCompactCopy));
        QCOMPARE(rowCounts(temp), expected);
        QCOMPARE(temp.scalar(u"PRAGMA freelist_count"_s).toInt(), 0);
    }
    QCOMPARE(Datenbank->scalar(u"PRAGMA freelist_count"_s).toInt(), 0);
    QFile a(file(kCompactCopy)), b(file(u"Trassenhof.mdb"_s));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.size(), b.size());
}

// Where the file system has no hard links (a FAT or exFAT stick), the safety copy is a second copy of the
// held original, made after the working copy: it is the whole database as it was, not an empty file.
void TestReorganisation::safetyCopyWhereLinksAreRefused()
{
    const QMap<QString, int> before = rowCounts(*Datenbank);
    const int markedBefore = marked(*Datenbank);
    const int child = runInChild([] { reorganiseDatabase(applicationEnvironment()); }, {.refuseLinks = EPERM});
    QCOMPARE(child, 0);
    applicationEnvironment().closeDatabase();
    QFileInfo copy(file(kSicherheitskopie));
    QVERIFY(copy.exists() && copy.size() > 0);
    Database org(file(kSicherheitskopie));
    QCOMPARE(org.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    QCOMPARE(rowCounts(org), before);
    QCOMPARE(marked(org), markedBefore);
    Database purged(file(u"Trassenhof.mdb"_s));
    QCOMPARE(marked(purged), 0);
}

void TestReorganisation::secondRunFindsNothingNew()
{
    reorganiseDatabase(applicationEnvironment());
    const QMap<QString, int> after = rowCounts(*Datenbank);
    reorganiseDatabase(applicationEnvironment());
    QCOMPARE(rowCounts(*Datenbank), after);
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Feldnamen WHERE Name = 'Decoder'"_s).toInt(), 1);
    // The safety copy of the second run no longer holds marked records.
    Database org(file(kSicherheitskopie));
    QCOMPARE(marked(org), 0);
}

void TestReorganisation::failingDeleteLeavesEveryTable()
{
    // The last delete of the purge fails.
    Datenbank->execute(u"CREATE TRIGGER kein_loeschen BEFORE DELETE ON Vorbilder BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"_s);
    const QMap<QString, int> before = rowCounts(*Datenbank);
    try {
        reorganiseDatabase(applicationEnvironment());
        QFAIL("the purge should have failed");
    } catch (const AppError &) {
    }
    QVERIFY(Datenbank && Datenbank->isOpen());
    QCOMPARE(rowCounts(*Datenbank), before);
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE Bezeichnung IS NULL"_s).toInt(), 2);
    QVERIFY(!QFile::exists(file(kCompactCopy)));
}

void TestReorganisation::failingCopyDeletesNothing()
{
    // A folder in the copy's place cannot be replaced.
    QDir().mkpath(file(kSicherheitskopie) + u"/belegt"_s);
    const QMap<QString, int> before = rowCounts(*Datenbank);
    try {
        reorganiseDatabase(applicationEnvironment());
        QFAIL("the copy should have failed");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), ErrorNumber::PermissionDenied);
    }
    QVERIFY(Datenbank && Datenbank->isOpen());
    QCOMPARE(rowCounts(*Datenbank), before);
    // No compacted copy holds a purge that the database did not get.
    QVERIFY(!QFile::exists(file(kCompactCopy)));
}

// The run stands or falls as a whole: when the compaction cannot be made, the database is open again
// and as it was, marked records included.
void TestReorganisation::failingCompactionKeepsDatabaseOpen()
{
    QDir().mkpath(file(kCompactCopy) + u"/belegt"_s);
    const QMap<QString, int> before = rowCounts(*Datenbank);
    try {
        reorganiseDatabase(applicationEnvironment());
        QFAIL("the compaction should have failed");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), DbErrorNumber::CompactFailed);
    }
    QVERIFY(Datenbank && Datenbank->isOpen());
    QCOMPARE(Datenbank->scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    QCOMPARE(rowCounts(*Datenbank), before);
    QCOMPARE(marked(*Datenbank), 25);
}

// A disk that fills up under the reorganisation, a full quota, or a file that may not grow any further:
// it says so, as the backup does, with the file it was writing; nothing is deleted and the database is
// open again.
void TestReorganisation::fullDiskIsSaidSo_data()
{
    QTest::addColumn<int>("refuseWrites");
    QTest::addColumn<bool>("sizeLimit");
    QTest::newRow("file size limit") << 0 << true;
    QTest::newRow("full quota") << int(EDQUOT) << false;
    QTest::newRow("full disk") << int(ENOSPC) << false;
}

void TestReorganisation::fullDiskIsSaidSo()
{
    QFETCH(int, refuseWrites);
    QFETCH(bool, sizeLimit);
    // The fixture wrote a Null into a Yes/No field after the open; opened again, as the reopen after the
    // failure opens it, the file holds none, so that reopen has nothing to write under a limit that
    // refuses every write past half the file.
    applicationEnvironment().openDatabase(file(u"Trassenhof.mdb"_s));
    const QMap<QString, int> before = rowCounts(*Datenbank);
    const qint64 size = QFileInfo(file(u"Trassenhof.mdb"_s)).size();
    const int child = runInChild(
        [&] {
            try {
                reorganiseDatabase(applicationEnvironment());
                QFAIL("the full disk was not reported");
            } catch (const AppError &error) {
                QCOMPARE(error.number(), ErrorNumber::DiskFull);
                QCOMPARE(error.description(), u"Datenträger voll: "_s + file(kCompactCopy));
            }
            QVERIFY(Datenbank && Datenbank->isOpen());
            QCOMPARE(rowCounts(*Datenbank), before);
        },
        {.fileSizeLimit = sizeLimit ? size / 2 : -1, .refuseWrites = refuseWrites});
    QCOMPARE(child, 0);
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"Trassenhof.mdb"_s});
}

// The rewritten file vanishes at a late point of the run, so that the run fails there: the database
// stays as it was and nothing of the run is left that could be taken for it or change with it (a
// safety copy that is a second name of the database, a compacted copy holding the purge).
void TestReorganisation::failureLateInTheRunLeavesTheDatabase_data()
{
    QTest::addColumn<int>("point");
    QTest::newRow("compacted") << int(Database::CompactionStep::Compacted);
    QTest::newRow("copy made") << int(Database::CompactionStep::CopyMade);
    QTest::newRow("original kept") << int(Database::CompactionStep::OriginalKept);
}

void TestReorganisation::failureLateInTheRunLeavesTheDatabase()
{
    QFETCH(int, point);
    const QMap<QString, int> before = rowCounts(*Datenbank);
    applicationEnvironment().closeDatabase();
    const QString datei = file(u"Trassenhof.mdb"_s);
    const auto sabotage = [&](Database::CompactionStep step) {
        if (int(step) == point)
            QVERIFY(QFile::remove(file(u".Trassenhof.mdb.neu"_s)));
    };
    QVERIFY(errorNumberOf([&] {
                Database::compact(datei, file(kCompactCopy),
                                  {.change = deleteMarked, .keepOriginalAs = file(kSicherheitskopie), .reached = sabotage});
            })
            != 0);
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"Trassenhof.mdb"_s});
    Database db(datei);
    QCOMPARE(db.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    QCOMPARE(rowCounts(db), before);
    QCOMPARE(marked(db), 25);
}

// A database that is a symbolic link to a file elsewhere is reorganised where the file lies: the link
// stays a link, and the file it points to holds the reorganised database.
void TestReorganisation::linkedDatabaseStaysALink()
{
    applicationEnvironment().closeDatabase();
    const QString elsewhere = m_dir->filePath(u"woanders"_s);
    QDir().mkpath(elsewhere);
    const QString target = joinPath(elsewhere, u"sammlung.mdb"_s);
    QVERIFY(QFile::rename(file(u"Trassenhof.mdb"_s), target));
    QVERIFY(QFile::link(target, file(u"Trassenhof.mdb"_s)));
    applicationEnvironment().openDatabase(file(u"Trassenhof.mdb"_s));
    reorganiseDatabase(applicationEnvironment());
    QCOMPARE(QFileInfo(file(u"Trassenhof.mdb"_s)).symLinkTarget(), target);
    QCOMPARE(marked(*Datenbank), 0);
    applicationEnvironment().closeDatabase();
    Database reorganised(target);
    QCOMPARE(marked(reorganised), 0);
    Database org(file(kSicherheitskopie));
    QCOMPARE(marked(org), 25);
    QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList{u"sammlung.mdb"_s});
}

// A run killed just before it replaced the database left the safety copy as a second name of the
// database; the next run keeps the database under that name again and leaves nothing hidden.
void TestReorganisation::safetyCopyThatIsTheDatabaseIsRenewed()
{
    QVERIFY(::link(QFile::encodeName(file(u"Trassenhof.mdb"_s)).constData(),
                   QFile::encodeName(file(kSicherheitskopie)).constData())
            == 0);
    applicationEnvironment().closeDatabase();
    Database::compact(file(u"Trassenhof.mdb"_s), file(kCompactCopy),
                      {.change = deleteMarked, .keepOriginalAs = file(kSicherheitskopie), .reached = {}});
    QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{u"Trassenhof.mdb"_s, kSicherheitskopie, kCompactCopy}));
    Database org(file(kSicherheitskopie));
    QCOMPARE(marked(org), 25);
}

// A run killed before its end leaves one of its files hidden beside the database; the next opening of
// the folder removes it, and nothing else.
void TestReorganisation::leftoverOfAKilledRunGoes_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {".Trassenhof.mdb.arbeit", ".Trassenhof.mdb.neu", ".Trassenhof.mdb.neu-journal",
                             ".Trassenhof.mdb.alt", ".Trassenhof.mdb.sperre"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestReorganisation::leftoverOfAKilledRunGoes()
{
    QFETCH(QString, name);
    applicationEnvironment().closeDatabase();
    const QString leftover = file(name);
    QVERIFY(QFile::copy(file(u"Trassenhof.mdb"_s), leftover));
    QVERIFY(QFile::copy(file(u"Trassenhof.mdb"_s), file(u".Trassenhof.mdb.andere"_s)));
    applicationEnvironment().openDatabase(file(u"Trassenhof.mdb"_s));
    QVERIFY(!QFile::exists(leftover));
    QVERIFY(QFile::exists(file(u".Trassenhof.mdb.andere"_s)));
    QCOMPARE(marked(*Datenbank), 25);
}

QTEST_MAIN(TestReorganisation)
#include "tst_reorganisation.moc"
