#include "platform/error.h"
#include "platform/zip_archive.h"
#include "platform/zip_memory_source.h"
#include "support/workbook_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Sends the memory source one command as the zip library does.
zip_int64_t ask(ZipMemorySource &source, zip_source_cmd_t command, void *data = nullptr, zip_uint64_t length = 0)
{
    return ZipMemorySource::callback(&source, data, length, command);
}

// Reads up to `length` bytes into a buffer larger than that, filled with '#' beyond what is read.
QByteArray readFrom(ZipMemorySource &source, zip_uint64_t length, zip_int64_t *got)
{
    QByteArray buffer(qsizetype(length) + 8, '#');
    *got = ask(source, ZIP_SOURCE_READ, buffer.data(), length);
    return buffer;
}

// Rebuilds the archive as the library does when it closes a changed one, ending with `end` (commit or
// rollback).
void rebuild(ZipMemorySource &source, QByteArray bytes, zip_source_cmd_t end)
{
    QCOMPARE(ask(source, ZIP_SOURCE_BEGIN_WRITE), zip_int64_t(0));
    QCOMPARE(ask(source, ZIP_SOURCE_WRITE, bytes.data(), zip_uint64_t(bytes.size())), zip_int64_t(bytes.size()));
    QCOMPARE(ask(source, end), zip_int64_t(0));
}

void seekTo(ZipMemorySource &source, zip_int64_t offset)
{
    zip_source_args_seek_t args{offset, SEEK_SET};
    QCOMPARE(ask(source, ZIP_SOURCE_SEEK, &args, sizeof args), zip_int64_t(0));
}

} // namespace

class TestZipArchive final : public QObject
{
    Q_OBJECT

private slots:
    // A part written over an existing one - also twice before the commit - leaves one entry with the
    // last bytes, and every other entry as it was.
    void replacesEntries()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"mappe.xlsx"_s);
        {
            ZipArchive zip(path, ZipArchive::Mode::Create);
            zip.write(u"[Content_Types].xml"_s, "<Types/>");
            zip.write(u"xl/sheet1.xml"_s, QByteArray(5000, 'a'));
            zip.write(u"xl/sheet2.xml"_s, "zwei");
            zip.commit();
        }
        const QByteArray large = QByteArray("<row/>").repeated(100000);
        {
            ZipArchive zip(path, ZipArchive::Mode::Modify);
            zip.write(u"xl/sheet1.xml"_s, "erst");
            zip.write(u"xl/sheet1.xml"_s, large);
            zip.commit();
        }
        ZipArchive zip(path, ZipArchive::Mode::Read);
        QStringList names = zip.names();
        names.sort();
        QCOMPARE(names, (QStringList{u"[Content_Types].xml"_s, u"xl/sheet1.xml"_s, u"xl/sheet2.xml"_s}));
        QCOMPARE(zip.read(u"xl/sheet1.xml"_s), large);
        QCOMPARE(zip.read(u"xl/sheet2.xml"_s), QByteArray("zwei"));
        QCOMPARE(zip.read(u"[Content_Types].xml"_s), QByteArray("<Types/>"));
        // Deflated, not stored.
        QVERIFY(QFileInfo(path).size() < large.size() / 10);
    }

    // An entry whose recorded size is false is refused before it is inflated (too large) or when its
    // bytes do not match, with what went wrong instead of "No error".
    void refusesFalseSizes_data()
    {
        QTest::addColumn<quint32>("recorded");
        QTest::addColumn<QString>("says");
        QTest::newRow("beyond the limit") << quint32(600u * 1024 * 1024) << u"größer als 512 MB"_s;
        QTest::newRow("smaller than the content") << quint32(1000) << u"sheet1.xml ist nicht lesbar"_s;
        QTest::newRow("larger than the content") << quint32(5000) << u"sheet1.xml ist nicht lesbar"_s;
        QTest::newRow("damaged bytes") << quint32(0) << u"sheet1.xml ist nicht lesbar"_s;
    }
    void refusesFalseSizes()
    {
        QFETCH(quint32, recorded);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"mappe.xlsx"_s);
        {
            ZipArchive zip(path, ZipArchive::Mode::Create);
            zip.write(u"xl/sheet1.xml"_s, QByteArray("<row/>").repeated(500));
            zip.write(u"a.xml"_s, "alt");
            zip.commit();
        }
        workbook_fixture::patchRecordedSize(path, "xl/sheet1.xml", recorded);
        ZipArchive zip(path, ZipArchive::Mode::Read);
        QCOMPARE(zip.read(u"a.xml"_s), QByteArray("alt"));
        try {
            zip.read(u"xl/sheet1.xml"_s);
            QFAIL("read");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), int(ErrorNumber::FileAccess));
            QVERIFY2(error.description().contains(says), qPrintable(error.description()));
            QVERIFY2(!error.description().contains(u"No error"_s), qPrintable(error.description()));
        }
    }

    // The source an archive in memory is read from and rebuilt into keeps the library's contract: a
    // read gets what is left from its position and says how much that was, never more; every opening
    // reads from the start; a rebuild rolled back leaves the archive as it was, a committed one replaces
    // it; no bytes are no archive rather than a new empty one.
    void memorySourceKeepsTheLibrarysContract()
    {
        ZipMemorySource source("0123456789");
        zip_int64_t got = 0;
        QCOMPARE(ask(source, ZIP_SOURCE_OPEN), zip_int64_t(0));
        QCOMPARE(readFrom(source, 4, &got), QByteArray("0123########"));
        QCOMPARE(got, zip_int64_t(4));

        seekTo(source, 6);
        QCOMPARE(readFrom(source, 10, &got), QByteArray("6789" + QByteArray(14, '#')));
        QCOMPARE(got, zip_int64_t(4));
        QCOMPARE(readFrom(source, 10, &got), QByteArray(18, '#'));
        QCOMPARE(got, zip_int64_t(0));

        QCOMPARE(ask(source, ZIP_SOURCE_CLOSE), zip_int64_t(0));
        QCOMPARE(ask(source, ZIP_SOURCE_OPEN), zip_int64_t(0));
        QCOMPARE(readFrom(source, 3, &got), QByteArray("012########"));

        rebuild(source, "halb", ZIP_SOURCE_ROLLBACK_WRITE);
        QCOMPARE(source.archive(), QByteArray("0123456789"));
        seekTo(source, 0);
        QCOMPARE(readFrom(source, 10, &got), QByteArray("0123456789########"));

        rebuild(source, "neu", ZIP_SOURCE_COMMIT_WRITE);
        QCOMPARE(source.archive(), QByteArray("neu"));
        QCOMPARE(readFrom(source, 10, &got), QByteArray("neu" + QByteArray(15, '#')));

        const zip_int64_t supported = ask(source, ZIP_SOURCE_SUPPORTS);
        QVERIFY(supported & ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_ACCEPT_EMPTY));
        QCOMPARE(ask(source, ZIP_SOURCE_ACCEPT_EMPTY), zip_int64_t(0));
        try {
            ZipArchive empty(QByteArray(), u"leer.xlsx"_s);
            QFAIL("no bytes opened as an archive");
        } catch (const AppError &error) {
            QVERIFY2(error.description().contains(u"kein Zip-Archiv"_s), qPrintable(error.description()));
        }
    }

    // A member the zip library cannot read is refused with the library's reason in German.
    void unreadableMembersSayWhyInGerman_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QString>("says");
        using F = workbook_fixture::HeaderField;
        QTest::newRow("encrypted") << int(F::Flags) << 1u << u"der Teil ist verschlüsselt und kein Kennwort angegeben"_s;
        QTest::newRow("wrong checksum") << int(F::Checksum) << 0xDEADBEEFu
                                        << u"die Prüfsumme stimmt nicht, die Daten sind beschädigt"_s;
        QTest::newRow("unsupported method") << int(F::Method) << 98u
                                            << u"das Komprimierungsverfahren wird nicht unterstützt"_s;
        // Not a header: the deflated bytes themselves damaged (the zip library names zlib's error, which
        // is no system error and adds nothing to the reason).
        QTest::newRow("damaged bytes") << -1 << 0u << u"die gepackten Daten sind beschädigt"_s;
    }
    void unreadableMembersSayWhyInGerman()
    {
        QFETCH(int, field);
        QFETCH(quint32, value);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Trassenhof.xls"_s);
        {
            ZipArchive zip(path, ZipArchive::Mode::Create);
            zip.write(u"xl/worksheets/sheet2.xml"_s, QByteArray("<row/>").repeated(500));
            zip.commit();
        }
        if (field < 0)
            workbook_fixture::patchRecordedSize(path, "xl/worksheets/sheet2.xml", 0);
        else
            workbook_fixture::patchHeaderField(path, "xl/worksheets/sheet2.xml", workbook_fixture::HeaderField(field), value);
        ZipArchive zip(path, ZipArchive::Mode::Read);
        try {
            zip.read(u"xl/worksheets/sheet2.xml"_s);
            QFAIL("read");
        } catch (const AppError &error) {
            QCOMPARE(error.description(), u"Der Teil xl/worksheets/sheet2.xml ist nicht lesbar <%1>: "_s.arg(path) + says);
        }
    }

    // An archive dropped without commit leaves the file as it was.
    void droppedChangesLeaveTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"mappe.xlsx"_s);
        {
            ZipArchive zip(path, ZipArchive::Mode::Create);
            zip.write(u"a.xml"_s, "alt");
            zip.commit();
        }
        {
            ZipArchive zip(path, ZipArchive::Mode::Modify);
            zip.write(u"a.xml"_s, "neu");
            zip.remove(u"a.xml"_s);
        }
        ZipArchive zip(path, ZipArchive::Mode::Read);
        QCOMPARE(zip.read(u"a.xml"_s), QByteArray("alt"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"mappe.xlsx"_s});
    }
};

QTEST_MAIN(TestZipArchive)
#include "tst_zip_archive.moc"
