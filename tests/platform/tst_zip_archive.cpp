#include "platform/error.h"
#include "platform/zip_archive.h"
#include "support/workbook_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestZipArchive final : public QObject
{
    Q_OBJECT

private slots:
    // A part written over an existing one - also twice before the commit - leaves one entry with the
    // last bytes, and every other entry as it was.
    void replacesEntries()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("mappe.xlsx");
        {
            ZipArchive zip(path, ZipArchive::Mode::Create);
            zip.write("[Content_Types].xml", "<Types/>");
            zip.write("xl/sheet1.xml", QByteArray(5000, 'a'));
            zip.write("xl/sheet2.xml", "zwei");
            zip.commit();
        }
        const QByteArray large = QByteArray("<row/>").repeated(100000);
        {
            ZipArchive zip(path, ZipArchive::Mode::Modify);
            zip.write("xl/sheet1.xml", "erst");
            zip.write("xl/sheet1.xml", large);
            zip.commit();
        }
        ZipArchive zip(path, ZipArchive::Mode::Read);
        QStringList names = zip.names();
        names.sort();
        QCOMPARE(names, (QStringList{"[Content_Types].xml", "xl/sheet1.xml", "xl/sheet2.xml"}));
        QCOMPARE(zip.read("xl/sheet1.xml"), large);
        QCOMPARE(zip.read("xl/sheet2.xml"), QByteArray("zwei"));
        QCOMPARE(zip.read("[Content_Types].xml"), QByteArray("<Types/>"));
        // Deflated, not stored.
        QVERIFY(QFileInfo(path).size() < large.size() / 10);
    }

    // An entry whose recorded size is false is refused before it is inflated (too large) or when its
    // bytes do not match, with what went wrong instead of "No error".
    void refusesFalseSizes_data()
    {
        QTest::addColumn<quint32>("recorded");
        QTest::addColumn<QString>("says");
        QTest::newRow("beyond the limit") << quint32(600u * 1024 * 1024) << "größer als 512 MB";
        QTest::newRow("smaller than the content") << quint32(1000) << "sheet1.xml ist nicht lesbar";
        QTest::newRow("larger than the content") << quint32(5000) << "sheet1.xml ist nicht lesbar";
        QTest::newRow("damaged bytes") << quint32(0) << "sheet1.xml ist nicht lesbar";
    }
    void refusesFalseSizes()
    {
        QFETCH(quint32, recorded);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString path = dir.filePath("mappe.xlsx");
        {
            ZipArchive zip(path, ZipArchive::Mode::Create);
            zip.write("xl/sheet1.xml", QByteArray("<row/>").repeated(500));
            zip.write("a.xml", "alt");
            zip.commit();
        }
        workbook_fixture::patchRecordedSize(path, "xl/sheet1.xml", recorded);
        ZipArchive zip(path, ZipArchive::Mode::Read);
        QCOMPARE(zip.read("a.xml"), QByteArray("alt"));
        try {
            zip.read("xl/sheet1.xml");
            QFAIL("read");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), int(ErrorNumber::FileAccess));
            QVERIFY2(error.description().contains(says), qPrintable(error.description()));
            QVERIFY2(!error.description().contains("No error"), qPrintable(error.description()));
        }
    }

    // An archive dropped without commit leaves the file as it was.
    void droppedChangesLeaveTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("mappe.xlsx");
        {
            ZipArchive zip(path, ZipArchive::Mode::Create);
            zip.write("a.xml", "alt");
            zip.commit();
        }
        {
            ZipArchive zip(path, ZipArchive::Mode::Modify);
            zip.write("a.xml", "neu");
            zip.remove("a.xml");
        }
        ZipArchive zip(path, ZipArchive::Mode::Read);
        QCOMPARE(zip.read("a.xml"), QByteArray("alt"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"mappe.xlsx"});
    }
};

QTEST_MAIN(TestZipArchive)
#include "tst_zip_archive.moc"
