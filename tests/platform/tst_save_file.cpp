// Rewriting a file through a temporary beside it: what the target is (a link, a write-protected file),
// what an earlier interrupted rewrite left behind, and a disk that fills up part-way.

#include "platform/error.h"
#include "platform/save_file.h"
#include "support/child_process.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestSaveFile : public QObject
{
    Q_OBJECT
private slots:
    void linkIsWrittenThroughAndKept();
    void writeProtectedTargetIsRefused();
    void leftoverTemporariesAreRemoved();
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

void TestSaveFile::leftoverTemporariesAreRemoved()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Trassenhof.cfg"_s);
    const QStringList leftovers{u"Trassenhof.cfg.a1B2c3"_s, u".Trassenhof.cfg.Zz9yX8"_s};
    const QStringList kept{u"Trassenhof.cfg.bak"_s, u"Trassenhof.cfg.1234567"_s, u"Andere.cfg.a1B2c3"_s};
    for (const QString &name : leftovers + kept)
        writeFile(dir.filePath(name), "rest");
    saveFileReplacing(path, "neu");
    QStringList expected = kept;
    expected << u"Trassenhof.cfg"_s;
    expected.sort();
    QStringList present = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    present.sort();
    QCOMPARE(present, expected);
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
