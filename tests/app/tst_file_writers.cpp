// Every command that writes a file under a fixed or a chosen name - the configuration, the spreadsheet
// workbook, the CV text export (both CV windows write through it), the hand-controller name file, the
// prototype data file and the printout to a file - against what users keep beside that name and what
// may stand under it:
// - the user's own copies beside the file ("<name>.backup", ".<name>.kopie1", ...) survive a save, and
//   what a save killed part-way left behind is removed by the next;
// - a link to a regular file is written where it points and stays a link; a FIFO, a folder or a link to
//   one, or a link to a device, is not written, nothing is replaced, and the command says so.
// The writers run as an unprivileged user, so a writer that went for the device could not reach it.

#include "app/config.h"
#include "app/errors.h"
#include "app/excel_export.h"
#include "app/state.h"
#include "app/text_files.h"
#include "inventories/vorbild_uebersicht.h"
#include "locomotives/hdc_names.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "platform/save_file.h"

#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/killed_file.h"
#include "support/long_name.h"
#include "support/scripted_common_dialog.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"
#include "support/workbook_fixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct Writer
{
    QString name;
    bool inDatabaseFolder = false;
    QString fileName;
    // Writes through a temporary file beside its file, and cleans up after a killed save.
    bool temporary = true;
    // The file as the user keeps it before the save.
    std::function<QByteArray()> oldContent;
    // The command, as the user gives it, writing to `path`.
    std::function<void(WindowFixture &, const QString &path)> write;
    // What the command says when it refuses the name: the start of the error it reports, or the
    // message it shows.
    std::function<QString(const QString &path)> refusal;
    // The user chooses the file's name.
    bool chosenName = false;
};

QByteArray workbookBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"vorlage.xls"_s);
    workbook_fixture::writeArchive(path, workbook_fixture::templateParts());
    return fileBytes(path);
}

QString fileError(const QString &path)
{
    return u"75: Die Datei "_s + path + u" konnte nicht geschrieben werden"_s;
}

const QList<Writer> &writers()
{
    static const QList<Writer> all{
        {u"Konfiguration"_s, false, u"Trassenhof.cfg"_s, true, [] { return QByteArray("[alt]\r\n"); },
         [](WindowFixture &, const QString &) { runGuarded([] { subKonfigurationSchreiben({}); }); }, fileError},
        {u"Arbeitsmappe"_s, true, u"Trassenhof.xls"_s, true, workbookBytes,
         [](WindowFixture &fixture, const QString &) {
             subExcelExport(fixture.db().openRecordset(u"SELECT Bezeichnung FROM Lokomotiven"_s)->clone(),
                            u"Lokomotiven"_s);
         },
         // The template is looked for as a regular file: anything else is no template.
         [](const QString &) {
             return u"Die Datei <Trassenhof.xls> wurde nicht im Datenbankverzeichnis gefunden !         "_s;
         }},
        {u"CV-Textdatei"_s, false, u"Hersteller_Typ.txt"_s, true, [] { return QByteArray("1;alt\r\n"); },
         [](WindowFixture &fixture, const QString &path) {
             ScriptedCommonDialog files;
             files.acceptFile(path);
             fixture.dialogs().answerMessages({Mb::Yes}); // overwrite the file that is there
             QString name = u"Hersteller_Typ"_s;
             subTextdateiSpeichern(u"1;Adresse;1-80;3"_s, name);
         },
         fileError, true},
        {u"HDC-Namen"_s, false, u"HDC_LNames.asm"_s, true, [] { return QByteArray("alt\r\n"); },
         [](WindowFixture &, const QString &path) {
             ScriptedCommonDialog files;
             files.acceptFile(path);
             runGuarded(writeHdcNamesFile);
         },
         fileError, true},
        {u"Vorbilddatei"_s, false, u"V 200.kvd"_s, true, [] { return QByteArray("alt\r\n"); },
         [](WindowFixture &fixture, const QString &path) {
             fixture.db().execute(u"DELETE FROM Vorbilder"_s);
             fixture.db().execute(u"INSERT INTO Vorbilder (Typ, Traktion, DelMark) VALUES ('V 200', 'Diesel', 0)"_s);
             ScriptedCommonDialog files;
             files.acceptFile(path);
             QPointer<VorbildUebersicht> window = showSelfDeleting<VorbildUebersicht>();
             control<Grid>(window, u"DBTabelle"_s)->setCurrentRow(0);
             control<QAction>(window, u"mnuDatei_exportieren"_s)->trigger();
             window->close();
         },
         fileError, true},
        {u"Ausdruck"_s, false, u"Liste.pdf"_s, false, [] { return QByteArray("%PDF-alt"); },
         [](WindowFixture &, const QString &path) {
             runGuarded([&] {
                 Printer printer(QtPrinterDevice::pdfFile(path, 300));
                 printer.print(u"Probe"_s);
                 printer.endDoc();
             });
         },
         fileError},
    };
    return all;
}

const Writer &writerNamed(const QString &name)
{
    for (const Writer &writer : writers())
        if (writer.name == name)
            return writer;
    qFatal("no writer %s", qPrintable(name));
}

// Holds a FIFO open for reading and takes whatever is written into it, so that a writer that went for
// the FIFO neither waits for a reader for good nor fills the pipe; counts the bytes.
class FifoDrain
{
public:
    explicit FifoDrain(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        if (m_fd >= 0)
            m_thread = std::thread([this] { drain(); });
    }
    ~FifoDrain()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool open() const { return m_fd >= 0; }
    qint64 received() const { return m_received; }

private:
    void drain()
    {
        char buffer[4096];
        while (!m_stop) {
            pollfd watch{m_fd, POLLIN, 0};
            if (::poll(&watch, 1, 20) > 0) {
                const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
                if (got > 0)
                    m_received += got;
            }
        }
    }

    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_received{0};
    std::thread m_thread;
};

QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

mode_t kindOf(const QString &path, bool followLinks)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    if ((followLinks ? ::stat(name.constData(), &status) : ::lstat(name.constData(), &status)) != 0)
        return 0;
    return status.st_mode & S_IFMT;
}

} // namespace

class TestFileWriters final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_fixture;

    QString folderOf(const Writer &writer) const
    {
        return writer.inDatabaseFolder ? m_fixture->databaseFolder() : m_fixture->programFolder();
    }

    // The writers that write through a temporary file, one row each.
    static void temporaryWriters()
    {
        QTest::addColumn<QString>("writer");
        for (const Writer &writer : writers())
            if (writer.temporary)
                QTest::newRow(qPrintable(writer.name)) << writer.name;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>(WindowFixture::Options{.scriptedDialogs = true});
    }
    void cleanup()
    {
        setSaveFileFactory({});
        m_fixture.reset();
    }

    void usersFilesSurviveASave_data() { temporaryWriters(); }

    // A save is killed in its first write; the next save removes what that one left and nothing else.
    void usersFilesSurviveASave()
    {
        QFETCH(QString, writer);
        const Writer &w = writerNamed(writer);
        const QString folder = folderOf(w);
        const QString path = joinPath(folder, w.fileName);
        const QByteArray old = w.oldContent();
        writeFile(path, old);
        const QStringList usersNames{w.fileName + u".backup"_s, w.fileName + u".sicher"_s,
                                     u"."_s + w.fileName + u".kopie1"_s, w.fileName + u".bak"_s,
                                     w.fileName + u".Kopie2"_s, u"."_s + w.fileName + u".tmp"_s};
        for (const QString &name : usersNames)
            writeFile(joinPath(folder, name), "des Benutzers " + name.toUtf8());
        const QStringList before = entries(folder);

        const int killed = runInChild([&] {
            setSaveFileFactory([](const QString &temporary) { return std::make_unique<KilledFile>(temporary); });
            w.write(*m_fixture, path);
        });
        QCOMPARE(killed, 128 + SIGKILL);
        QStringList leftovers = entries(folder);
        leftovers.removeIf([&](const QString &name) { return before.contains(name); });
        QVERIFY2(!leftovers.isEmpty(), "the killed save left nothing to clean up");
        QCOMPARE(fileBytes(path), old);

        w.write(*m_fixture, path);
        QVERIFY2(m_fixture->errors().isEmpty(), qPrintable(m_fixture->errors().join(u'\n')));
        QVERIFY(fileBytes(path) != old);
        for (const QString &name : usersNames)
            QCOMPARE(fileBytes(joinPath(folder, name)), "des Benutzers " + name.toUtf8());
        QCOMPARE(entries(folder), before);
    }

    void rewriteKeepsThePermissions_data() { temporaryWriters(); }

    // The file that replaces the old one is given the old one's permissions, unusual ones too.
    void rewriteKeepsThePermissions()
    {
        QFETCH(QString, writer);
        const Writer &w = writerNamed(writer);
        const QString path = joinPath(folderOf(w), w.fileName);
        const QByteArray old = w.oldContent();
        writeFile(path, old);
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0604), 0);
        w.write(*m_fixture, path);
        QVERIFY2(m_fixture->errors().isEmpty(), qPrintable(m_fixture->errors().join(u'\n')));
        QVERIFY(fileBytes(path) != old);
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(int(status.st_mode & 07777), 0604);
    }

    void savedBytesReachTheDiskBeforeTheirName_data() { temporaryWriters(); }

    // The new file is on the disk before it takes the old one's name: the wait for the disk names the
    // temporary file. After a power cut the name holds the old file or the whole new one, never an empty one.
    void savedBytesReachTheDiskBeforeTheirName()
    {
        QFETCH(QString, writer);
        const Writer &w = writerNamed(writer);
        const QString folder = QFileInfo(folderOf(w)).canonicalFilePath();
        const QString path = joinPath(folder, w.fileName);
        writeFile(path, w.oldContent());
        const int child = runInChild(
            [&] {
                w.write(*m_fixture, path);
                QVERIFY2(m_fixture->errors().isEmpty(), qPrintable(m_fixture->errors().join(u'\n')));
                const QStringList synced = syncedInChild();
                QVERIFY2(std::any_of(synced.cbegin(), synced.cend(),
                                     [&](const QString &file) {
                                         return QFileInfo(file).absolutePath() == folder
                                             && QFileInfo(file).fileName().startsWith(u"."_s + w.fileName + u".trassenhof-saving-"_s);
                                     }),
                         qPrintable(u"waited for: "_s + synced.join(u", "_s)));
            },
            {.recordSyncs = true});
        QCOMPARE(child, 0);
    }

    void twoInstancesSaveAtOnce_data() { temporaryWriters(); }

    // Another instance saves the same file while this one has made its temporary file but not yet
    // locked it; that instance's clean-up finds the file unheld. Both saves go through and nothing is left
    // beside the file.
    void twoInstancesSaveAtOnce()
    {
        QFETCH(QString, writer);
        const Writer &w = writerNamed(writer);
        const QString folder = folderOf(w);
        const QString path = joinPath(folder, w.fileName);
        writeFile(path, w.oldContent());
        const QStringList before = entries(folder);
        const auto save = [&] {
            w.write(*m_fixture, path);
            QVERIFY2(m_fixture->errors().isEmpty(), qPrintable(m_fixture->errors().join(u'\n')));
        };
        const ChildStop stop;
        StoppingChild first(stop, save, {.stopAtFirstLock = &stop});
        QVERIFY(first.stopped());
        QCOMPARE(runInChild(save), 0);
        QCOMPARE(first.goOnToItsEnd(), 0);
        QCOMPARE(entries(folder), before);
    }

    void longNamesAreSaved_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("name");
        for (const Writer &writer : writers()) {
            if (!writer.chosenName || !writer.temporary)
                continue;
            const QString ending = u'.' + QFileInfo(writer.fileName).suffix();
            QTest::newRow(qPrintable(writer.name + u", 240 bytes"_s)) << writer.name << nameOfBytes(240, ending);
            QTest::newRow(qPrintable(writer.name + u", 255 bytes"_s)) << writer.name << nameOfBytes(255, ending);
            QTest::newRow(qPrintable(writer.name + u", 255 bytes of umlauts"_s))
                << writer.name << nameOfBytes(255, ending, u"ä"_s);
        }
    }

    // A name as long as the file system allows is written; what a save of it killed part-way left is
    // removed by the next.
    void longNamesAreSaved()
    {
        QFETCH(QString, writer);
        QFETCH(QString, name);
        const Writer &w = writerNamed(writer);
        const QString folder = folderOf(w);
        const QString path = joinPath(folder, name);
        const QByteArray old = w.oldContent();
        writeFile(path, old);
        const QStringList before = entries(folder);

        const int killed = runInChild([&] {
            setSaveFileFactory([](const QString &temporary) { return std::make_unique<KilledFile>(temporary); });
            w.write(*m_fixture, path);
        });
        QCOMPARE(killed, 128 + SIGKILL);
        QVERIFY2(entries(folder) != before, "the killed save left nothing to clean up");

        w.write(*m_fixture, path);
        QVERIFY2(m_fixture->errors().isEmpty(), qPrintable(m_fixture->errors().join(u'\n')));
        QVERIFY(fileBytes(path) != old);
        QCOMPARE(entries(folder), before);
    }

    void whatStandsUnderTheName_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("under");
        for (const Writer &writer : writers())
            for (const QString &under : {u"link to a file"_s, u"FIFO"_s, u"link to a FIFO"_s, u"folder"_s,
                                         u"link to a folder"_s, u"link to /dev/null"_s})
                QTest::newRow(qPrintable(writer.name + u", "_s + under)) << writer.name << under;
    }

    void whatStandsUnderTheName()
    {
        QFETCH(QString, writer);
        QFETCH(QString, under);
        const Writer &w = writerNamed(writer);
        const QString folder = folderOf(w);
        const QString path = joinPath(folder, w.fileName);
        // What the name stands for lies in a folder of its own.
        const QString elsewhere = joinPath(m_fixture->programFolder(), u"woanders"_s);
        QVERIFY(QDir().mkpath(elsewhere));
        QString target = path;
        const QByteArray old = w.oldContent();
        if (under == u"link to a file") {
            target = joinPath(elsewhere, w.fileName);
            writeFile(target, old);
        } else if (under.endsWith(u"FIFO")) {
#if defined(__SANITIZE_ADDRESS__)
            // The FIFO's drain is a thread of its own, and this compiler's address sanitizer may leave a
            // child forked beside a thread that allocates waiting for good on its allocator's lock.
            QSKIP("a thread beside a forked child: not under the address sanitizer");
#endif
            target = under.startsWith(u"link") ? joinPath(elsewhere, u"fifo"_s) : path;
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0666), 0);
        } else if (under.endsWith(u"folder")) {
            target = under.startsWith(u"link") ? joinPath(elsewhere, u"ordner"_s) : path;
            QVERIFY(QDir().mkpath(target));
            writeFile(joinPath(target, u"inhalt.txt"_s), "Inhalt");
        } else {
            target = u"/dev/null"_s;
        }
        if (target != path)
            QVERIFY(QFile::link(target, path));
        const mode_t kind = kindOf(target, false);
        const QStringList beforeHere = entries(folder);
        const QStringList beforeThere = entries(elsewhere);
        handToUnprivilegedUser(m_fixture->programFolder());

        std::optional<FifoDrain> fifo;
        if (kind == S_IFIFO) {
            fifo.emplace(target);
            QVERIFY(fifo->open());
        }
        const bool written = kind == S_IFREG;
        const int child = runInChild(
            [&] {
                w.write(*m_fixture, path);
                QStringList said = m_fixture->errors();
                for (const MessageBoxRequest &message : m_fixture->dialogs().messages())
                    said << message.text;
                if (written) {
                    QVERIFY2(m_fixture->errors().isEmpty(), qPrintable(said.join(u'\n')));
                } else {
                    const QString refusal = w.refusal(path);
                    QVERIFY2(std::any_of(said.cbegin(), said.cend(), [&](const QString &s) { return s.startsWith(refusal); }),
                             qPrintable(u"not said: "_s + refusal + u"\nsaid: "_s + said.join(u'\n')));
                }
            },
            {.unprivileged = true});
        QCOMPARE(child, 0);

        // The name is what it was; what it stands for is of the same kind, in the same place.
        QCOMPARE(kindOf(path, false), target == path ? kind : mode_t(S_IFLNK));
        if (target != path)
            QCOMPARE(QFileInfo(path).symLinkTarget(), target);
        QCOMPARE(kindOf(target, false), kind);
        if (written) {
            QVERIFY(fileBytes(target) != old);
        } else {
            QCOMPARE(entries(folder), beforeHere);
            QCOMPARE(entries(elsewhere), beforeThere);
            if (kind == S_IFDIR)
                QCOMPARE(fileBytes(joinPath(target, u"inhalt.txt"_s)), QByteArray("Inhalt"));
            if (fifo)
                QCOMPARE(fifo->received(), qint64(0));
        }
    }
};

QTEST_MAIN(TestFileWriters)
#include "tst_file_writers.moc"
