// The hand controller's name table: the file byte for byte against a golden file, the save dialog as
// the command sets it up, cancel, the closing message, and a failing write that keeps the old file.

#include "app/errors.h"
#include "app/state.h"
#include "locomotives/hdc_names.h"
#include "platform/database.h"
#include "platform/save_file.h"

#include "support/file_bytes.h"
#include "support/scripted_common_dialog.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A file that takes no byte, as a full disk or a broken medium refuses them.
class RefusingFile final : public QFile
{
public:
    using QFile::QFile;

protected:
    qint64 writeData(const char *, qint64) override { return -1; }
};

} // namespace

class TestHdcNames final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;

    static QString golden()
    {
        return QDir(qEnvironmentVariable("TRASSENHOF_SOURCE_DIR")).filePath(u"tests/locomotives/data/HDC_LNames.golden"_s);
    }

private slots:
    void init()
    {
        resetProcessState();
        m_dir = std::make_unique<QTemporaryDir>();
        const QString path = m_dir->filePath(u"Trassenhof.mdb"_s);
        QVERIFY(QFile::copy(QDir(qEnvironmentVariable("TRASSENHOF_BIN_DIR")).filePath(u"RefDB.mdb"_s), path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        Datenbank = Database::open(path);
        Datenbank->execute(u"DELETE FROM Lokomotiven"_s);
        // Addresses with blanks around, a leading zero and beyond 255; names cut, padded, with umlauts at
        // both ends of the 20 characters, a double quote and a character Windows-1252 lacks.
        const QList<QPair<QString, QVariant>> rows{
            {u" 12 "_s, u"Höllental"_s},
            {u"012"_s, u"Nullzwölf"_s},
            {u"300"_s, u"Dreihundert"_s},
            {u"5"_s, u"ABCDEFGHIJKLMNOPQRSTUVWXY"_s},
            {u"7"_s, u"V 200"_s},
            {u"8"_s, u"Äpfelzug"_s},
            {u"9"_s, u"Bergbahn Lok Nr 7 Mü"_s},
            {u"10"_s, u"Die \"Blaue\" Lok"_s},
            {u"11"_s, u"Lok \u03a9 Omega"_s},
            {u"13"_s, QVariant()},
            {u"13"_s, u"zweite mit 13"_s},
        };
        for (const auto &[address, name] : rows)
            Datenbank->execute(u"INSERT INTO Lokomotiven (digAdr, Bezeichnung) VALUES (?, ?)"_s, {address, name});
    }

    void cleanup()
    {
        setSaveFileFactory({});
        Datenbank.reset();
    }

    void entries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("entry");
        QTest::newRow("padded") << u"V 200"_s << u"V 200               "_s;
        QTest::newRow("cut before replacing") << u"Höllental Höllental Ö"_s
                                              << u"H\",0x7C,\"llental H\",0x7C,\"llental "_s;
        QTest::newRow("every umlaut") << u"ÄäÖöÜü"_s
                                      << u"\",0x5B,\"\",0x7B,\"\",0x5C,\"\",0x7C,\"\",0x5E,\"\",0x7E,\"              "_s;
        QTest::newRow("sharp s and accents stay") << u"Straße Café"_s << u"Straße Café         "_s;
    }

    void entries()
    {
        QFETCH(QString, name);
        QFETCH(QString, entry);
        QCOMPARE(hdcEntry(name), entry);
    }

    // The command: the dialog's flag, name and filter, the file under the name as given, and the message.
    void writesTheGoldenFile()
    {
        ScriptedCommonDialog files;
        ScriptedDialogs boxes;
        const QString target = m_dir->filePath(u"Namen"_s);
        files.acceptFile(target);
        QVERIFY(runGuarded(writeHdcNamesFile));

        QCOMPARE(files.requests().size(), 1);
        const CommonDialogRequest &request = files.requests().first();
        QCOMPARE(request.kind, CommonDialog::Kind::Save);
        QCOMPARE(request.flags, 2);
        QCOMPARE(request.fileName, u"HDC_LNames"_s);
        QCOMPARE(request.filter, u"Assembler-Dateien (*.asm) | *.asm"_s);
        QCOMPARE(request.defaultExt, QString());

        QVERIFY(!QFile::exists(target + u".asm"_s));
        const QByteArray expected = fileBytes(golden());
        QVERIFY(!expected.isEmpty());
        QCOMPARE(fileBytes(target), expected);

        QCOMPARE(boxes.messages().size(), 1);
        QCOMPARE(boxes.messages().first().text, u"Die Datei wurde im angegebenen Verzeichnis erzeugt !"_s + QString(13, u' '));
        QCOMPARE(boxes.messages().first().flags, Mb::OkOnly | Mb::Information);
        QCOMPARE(boxes.messages().first().title, u" HDC_LNames.asm erzeugen..."_s);
    }

    // Cancel in the dialog writes nothing and shows nothing.
    void cancelWritesNothing()
    {
        ScriptedCommonDialog files;
        files.cancel();
        ScriptedDialogs boxes;
        runGuarded(writeHdcNamesFile);
        QVERIFY(boxes.messages().isEmpty());
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{u"Trassenhof.mdb"_s});
    }

    // A write that fails keeps the old file and shows only the central error message.
    void failedWriteKeepsTheOldFile()
    {
        const QString target = m_dir->filePath(u"HDC_LNames.asm"_s);
        writeFile(target, "alt\r\n");
        setSaveFileFactory([](const QString &path) { return std::make_unique<RefusingFile>(path); });
        ScriptedCommonDialog files;
        files.acceptFile(target);
        ScriptedDialogs boxes;
        QVERIFY(!runGuarded(writeHdcNamesFile));
        QCOMPARE(fileBytes(target), QByteArray("alt\r\n"));
        QCOMPARE(boxes.messages().size(), 1);
        QCOMPARE(boxes.messages().first().title, kCentralErrorCaption);
    }
};

QTEST_MAIN(TestHdcNames)
#include "tst_hdc_names.moc"
