#include "platform/error.h"
#include "platform/zip_archive.h"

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
