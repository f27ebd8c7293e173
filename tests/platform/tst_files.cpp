/*
 * Tests the path and file helpers against real temporary folders: joining a folder and a name,
 * finding a file or a chain of path parts without regard to case, refusing anything that is not a
 * regular file, the settable program folder, and Windows-1252 conversion. Each `_data` function
 * adds rows that its test of the same name reads back with QFETCH, so a row runs the test once.
 * Lookups are given an absolute folder, used exactly as spelled, and only the names below it are
 * matched without regard to case. The program folder set here stays set until the test clears it
 * again.
 */
#include "platform/cp1252.h"
#include "platform/files.h"

#include "support/fifo_sentinel.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void join_data();
    void join();
    void findWithoutRegardToCase();
    void foldersMustBeAbsolute();
    void findPathPartsWithoutRegardToCase();
    void onlyARegularFileIsAFile_data();
    void onlyARegularFileIsAFile();
    void programFolderCanBeSet();
    void windows1252_data();
    void windows1252();
};

// Only one trailing separator is stripped, slash or backslash, before the name is joined with a
// slash: "/daten//" loses one slash and gives "/daten//a.jpg".
void TestFiles::join_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << u"/daten"_s << u"a.jpg"_s << u"/daten/a.jpg"_s;
    QTest::newRow("trailing slash") << u"/daten/"_s << u"a.jpg"_s << u"/daten/a.jpg"_s;
    QTest::newRow("trailing backslash") << u"/daten\\"_s << u"a.jpg"_s << u"/daten/a.jpg"_s;
    QTest::newRow("only one stripped") << u"/daten//"_s << u"a.jpg"_s << u"/daten//a.jpg"_s;
}

void TestFiles::join()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(joinPath(folder, name), path);
}

void TestFiles::findWithoutRegardToCase()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"Bilder"_s));
    const QString folder = dir.filePath(u"Bilder"_s);
    QFile file(folder + u"/BR01_Märklin.JPG"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QCOMPARE(findFileNoCase(folder, u"BR01_Märklin.JPG"_s), std::optional<QString>(folder + u"/BR01_Märklin.JPG"_s));
    QCOMPARE(findFileNoCase(folder, u"br01_märklin.jpg"_s), std::optional<QString>(folder + u"/BR01_Märklin.JPG"_s));
    // Case folding covers umlauts too, so "MÄRKLIN" finds "Märklin". The trailing slash of the
    // folder is not doubled, and the result always carries the file's stored spelling.
    QCOMPARE(findFileNoCase(folder + u'/', u"br01_MÄRKLIN.jpg"_s),
             std::optional<QString>(folder + u"/BR01_Märklin.JPG"_s));
    QCOMPARE(findFileNoCase(folder, u"fehlt.jpg"_s), std::nullopt);
    // An empty name finds nothing, though the folder itself exists.
    QCOMPARE(findFileNoCase(folder, QString()), std::nullopt);
    // The folder is used as given: no case folding of folders.
    QCOMPARE(findFileNoCase(dir.filePath(u"bilder"_s), u"BR01_Märklin.JPG"_s), std::nullopt);
    // A folder is not a file.
    QCOMPARE(findFileNoCase(dir.path(), u"bilder"_s), std::nullopt);
}

void TestFiles::foldersMustBeAbsolute()
{
    QTemporaryDir dir;
    QVERIFY(folderExists(dir.path()));
    QVERIFY(!folderExists(QString()));
    // A relative folder counts as missing, even "." which always exists.
    QVERIFY(!folderExists(u"."_s));
    QVERIFY(!folderExists(dir.filePath(u"fehlt"_s)));
    // Lookups refuse a relative folder as well, whatever the working directory holds.
    QVERIFY(!findFileNoCase(u"."_s, u"CMakeCache.txt"_s));
}

void TestFiles::findPathPartsWithoutRegardToCase()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"Daten/mMagazin"_s));
    const QString folder = dir.filePath(u"Daten"_s);
    QFile file(folder + u"/mMagazin/MM1999.BMP"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QFile outside(dir.filePath(u"geheim.bmp"_s));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();

    // The found path joins the folder as given with the stored spelling of each part.
    const std::optional<QString> found(folder + u"/mMagazin/MM1999.BMP"_s);
    QCOMPARE(findPathNoCase(folder, {u"mmagazin"_s, u"mm1999.bmp"_s}), found);
    QCOMPARE(findPathNoCase(folder + u'/', {u"MMAGAZIN"_s, u"Mm1999.Bmp"_s}), found);
    QCOMPARE(findPathNoCase(folder, {u"mmagazin"_s, u"mm2000.bmp"_s}), std::nullopt);
    // A folder where the file should be, and a file where a folder should be, find nothing.
    QCOMPARE(findPathNoCase(folder, {u"mmagazin"_s}), std::nullopt);
    // A part after the file asks for the file to be a folder, so the walk stops with nothing.
    QCOMPARE(findPathNoCase(folder, {u"mmagazin"_s, u"mm1999.bmp"_s, u"x"_s}), std::nullopt);
    // No part leads out of the folder or names two levels at once.
    QCOMPARE(findPathNoCase(folder, {u".."_s, u"geheim.bmp"_s}), std::nullopt);
    QCOMPARE(findPathNoCase(folder, {u"mMagazin/MM1999.BMP"_s}), std::nullopt);
    QCOMPARE(findPathNoCase(folder, {u"mMagazin\\MM1999.BMP"_s}), std::nullopt);
    QCOMPARE(findPathNoCase(folder, {QString(), u"geheim.bmp"_s}), std::nullopt);
    // The same parts under a relative folder find nothing.
    QCOMPARE(findPathNoCase(u"Daten"_s, {u"mmagazin"_s, u"mm1999.bmp"_s}), std::nullopt);
}

void TestFiles::onlyARegularFileIsAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("asked");
    // Each kind runs twice, once with the exact name and once with other case, so both the direct
    // check and the case-insensitive search must refuse it.
    for (const QString &kind :
         {u"fifo"_s, u"fifo with a writer"_s, u"folder"_s, u"link to a device"_s, u"link to a fifo"_s}) {
        QTest::newRow(qPrintable(kind + u", same name"_s)) << kind << u"fifo.jpg"_s;
        QTest::newRow(qPrintable(kind + u", other case"_s)) << kind << u"FIFO.JPG"_s;
    }
}

// A picture or data file looked up by name where a FIFO, a device or a folder stands under that name is
// missing: nothing finds it, nothing waits on it (an open of a FIFO without a writer would wait for good),
// and nothing reads what a writer offers in it.
void TestFiles::onlyARegularFileIsAFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, asked);
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"Bilder"_s);
    QVERIFY(QDir().mkpath(folder + u"/Sub"_s));
    const QString path = folder + u"/fifo.jpg"_s;
    const QString nested = folder + u"/Sub/fifo.jpg"_s;
    // Sentinels are made only for the FIFO kinds; the others leave these empty, and the check loop
    // below skips them.
    std::optional<FifoSentinel> fifo, nestedFifo;
    if (kind.startsWith(u"fifo")) {
        // With no writer, opening the FIFO for reading would block; with a waiting writer, a read
        // would get its data. The two kinds cover both.
        const auto writer = kind == u"fifo" ? FifoSentinel::Writer::None : FifoSentinel::Writer::Waiting;
        fifo.emplace(path, writer);
        nestedFifo.emplace(nested, writer);
        QVERIFY(fifo->made() && nestedFifo->made());
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(path) && QDir().mkpath(nested));
    } else if (kind == u"link to a device") {
        QVERIFY(QFile::link(u"/dev/zero"_s, path) && QFile::link(u"/dev/zero"_s, nested));
    } else {
        // Both links point to one FIFO outside the picture folder, so only `fifo` is set here.
        fifo.emplace(dir.filePath(u"pipe"_s));
        QVERIFY(fifo->made());
        QVERIFY(QFile::link(dir.filePath(u"pipe"_s), path) && QFile::link(dir.filePath(u"pipe"_s), nested));
    }
    const QString askedPath = folder + u'/' + asked;

    QCOMPARE(findFileNoCase(folder, asked), std::nullopt);
    QCOMPARE(findPathNoCase(folder, {u"sub"_s, asked}), std::nullopt);
    QVERIFY(!isRegularFile(askedPath));
    QFile file(askedPath);
    QVERIFY(!openRegularFile(file));
    QVERIFY(!file.isOpen());
    QVERIFY(readPictureFile(askedPath).isNull());
    // Each sentinel that was made must report that nothing reached it; its report text becomes the
    // failure message otherwise.
    for (const std::optional<FifoSentinel> *sentinel : {&fifo, &nestedFifo})
        if (*sentinel)
            QVERIFY2((*sentinel)->untouched(), qPrintable((*sentinel)->report()));

    // A picture beside it, and a link to one, are still found and read.
    QImage(4, 4, QImage::Format_RGB32).save(folder + u"/Echt.png"_s);
    QVERIFY(QFile::link(folder + u"/Echt.png"_s, folder + u"/Verweis.png"_s));
    for (const QString &name : {u"echt.png"_s, u"verweis.png"_s}) {
        const auto found = findFileNoCase(folder, name);
        QVERIFY(found);
        QFile picture(*found);
        QVERIFY(openRegularFile(picture));
        QCOMPARE(readPictureFile(*found).size(), QSize(4, 4));
    }
}

void TestFiles::programFolderCanBeSet()
{
    // Without a setting, the folder is the application's own; setting an empty string clears the
    // override again.
    QCOMPARE(programFolder(), QCoreApplication::applicationDirPath());
    setProgramFolder(u"/tmp/prog"_s);
    QCOMPARE(programFolder(), u"/tmp/prog"_s);
    setProgramFolder(QString());
    QCOMPARE(programFolder(), QCoreApplication::applicationDirPath());
}

void TestFiles::windows1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("lossless");
    QTest::newRow("ascii") << u"COM1"_s << QByteArray("COM1") << true;
    QTest::newRow("umlauts") << u"Zubehör Übersicht ß"_s << QByteArray("Zubeh\xF6r \xDC" "bersicht \xDF") << true;
    QTest::newRow("euro and dash") << u"5 € – „x“"_s << QByteArray("5 \x80 \x96 \x84x\x93") << true;
    // A character outside the code page becomes "?" and clears `ok`.
    QTest::newRow("not in the code page") << u"łukasz"_s << QByteArray("?ukasz") << false;
}

void TestFiles::windows1252()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, lossless);
    // `ok` starts as the opposite of the expected result, so the comparison proves that encode
    // wrote it.
    bool ok = !lossless;
    QCOMPARE(cp1252::encode(text, &ok), bytes);
    QCOMPARE(ok, lossless);
    QCOMPARE(cp1252::canEncode(text), lossless);
    if (lossless)
        QCOMPARE(cp1252::decode(bytes), text);
    // Every byte decodes to one character and back to itself.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    // All 256 bytes, those the code page leaves unassigned included, decode to one character each
    // and encode back unchanged.
    QCOMPARE(cp1252::decode(all).size(), 256);
    QCOMPARE(cp1252::encode(cp1252::decode(all)), all);
}

QTEST_MAIN(TestFiles)
#include "tst_files.moc"
