#include "platform/error.h"
#include "platform/zip_archive.h"
#include "support/workbook_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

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
