// Rewriting a file through a temporary beside it: what the target is (a link, a write-protected file),
// what an earlier interrupted rewrite left behind (and what is not its to remove), and a disk that fills
// up part-way.

#include "platform/error.h"
#include "platform/save_file.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/killed_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestSaveFile : public QObject
{
    Q_OBJECT
private slots:
    void linkIsWrittenThroughAndKept();
    void writeProtectedTargetIsRefused();
    void onlyTheProgramsLeftoversAreRemoved();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
};

void TestSaveFile::linkIsWrittenThroughAndKept()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(u"daten/Liste.txt"_s);
    QVERIFY(QDir().mkpath(dir.filePath(u"daten"_s)));
    writeFile(real, "alt");
    const QString link = dir.filePath(u"Liste.txt"_s);
    QVERIFY(QFile::link(u"daten/Liste.txt"_s, link));
    saveFileReplacing(link, "neu");
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(fileBytes(real), QByteArray("neu"));
}

// Also the superuser, whose rename would go through, leaves a write-protected file alone.
void TestSaveFile::writeProtectedTargetIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Liste.txt"_s);
    writeFile(path, "alt");
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    try {
        saveFileReplacing(path, "neu");
        QFAIL("a write-protected file was replaced");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), int(ErrorNumber::PermissionDenied));
        QVERIFY(error.description().contains(u"schreibgeschützt"_s));
    }
    QCOMPARE(fileBytes(path), QByteArray("alt"));
}

// What a killed rewrite left goes, with what the zip library left beside it; names of the user's,
// however much they look like a copy, and the file of a rewrite still going on stay.
void TestSaveFile::onlyTheProgramsLeftoversAreRemoved()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Trassenhof.cfg"_s);
    writeFile(path, "alt");
    const QStringList kept{u"Trassenhof.cfg.bak"_s,    u"Trassenhof.cfg.backup"_s, u"Trassenhof.cfg.sicher"_s,
                           u".Trassenhof.cfg.kopie1"_s, u"Trassenhof.cfg.a1B2c3"_s, u".Trassenhof.cfg.Zz9yX8"_s,
                           u"Trassenhof.cfg.tmp"_s,     u"Andere.cfg.a1B2c3"_s};
    for (const QString &name : kept)
        writeFile(dir.filePath(name), "des Benutzers");

    QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const int killed = runInChild([&] {
        setSaveFileFactory([](const QString &temporary) { return std::make_unique<KilledFile>(temporary); });
        saveFileReplacing(path, "neu");
    });
    QCOMPARE(killed, 128 + SIGKILL);
    QStringList leftovers = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    leftovers.removeIf([&](const QString &name) { return before.contains(name); });
    QCOMPARE(leftovers.size(), 1);
    // The zip library's own temporary file, named after the one it rebuilds.
    writeFile(dir.filePath(leftovers.first() + u".Qx7pLm"_s), "halb");

    // A rewrite that still runs holds its file.
    FileReplacement running(path);
    QVERIFY(QFileInfo::exists(running.temporaryPath()));

    saveFileReplacing(path, "neu");
    QCOMPARE(fileBytes(path), QByteArray("neu"));
    for (const QString &name : kept)
        QCOMPARE(fileBytes(dir.filePath(name)), QByteArray("des Benutzers"));
    QStringList expected = kept + QStringList{u"Trassenhof.cfg"_s, QFileInfo(running.temporaryPath()).fileName()};
    expected.sort();
    QStringList present = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    present.sort();
    QCOMPARE(present, expected);

    // And it completes as if nothing had happened beside it.
    QCOMPARE(running.file().write("weiter"), qint64(6));
    running.commit();
    QCOMPARE(fileBytes(path), QByteArray("weiter"));
}

void TestSaveFile::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("size");
    QTest::newRow("nothing fits") << qint64(0) << 100;
    QTest::newRow("part fits, under a write buffer") << qint64(1000) << 4000;
    QTest::newRow("part fits, over a write buffer") << qint64(20000) << 70000;
}

// The kernel refuses what lies past the limit, as a full disk does (with the signal ignored, the write
// fails with EFBIG).
void TestSaveFile::fullDiskKeepsOldFile()
{
    QFETCH(qint64, limit);
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Liste.txt"_s);
    writeFile(path, "alt");
    const QByteArray bytes(size, 'x');
    const int child = runInChild(
        [&] {
            try {
                saveFileReplacing(path, bytes);
                QFAIL("a short write was reported as success");
            } catch (const AppError &error) {
                // Said as a full disk, as every write of the program says it.
                QCOMPARE(error.number(), int(ErrorNumber::DiskFull));
                QCOMPARE(error.description(), u"Datenträger voll: "_s + path);
            }
        },
        {.fileSizeLimit = limit});
    QCOMPARE(child, 0);
    QCOMPARE(fileBytes(path), QByteArray("alt"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Liste.txt"_s});
}

QTEST_MAIN(TestSaveFile)
#include "tst_save_file.moc"
