// Rewriting a file through a temporary beside it: what the target is (a link, a write-protected file),
// what an earlier interrupted rewrite left behind (and what is not its to remove), and a disk that fills
// up part-way.

#include "platform/error.h"
#include "platform/save_file.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/killed_file.h"
#include "support/long_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QStringList entriesOf(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

// A save of `path` killed in its first write, as a power cut does; what it left beside the file.
QStringList leftoversOfAKilledSave(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QStringList before = entriesOf(folder);
    const int killed = runInChild([&] {
        setSaveFileFactory([](const QString &temporary) { return std::make_unique<KilledFile>(temporary); });
        saveFileReplacing(path, "neu");
    });
    if (killed != 128 + SIGKILL)
        qWarning("the save ended with %d instead of being killed", killed);
    QStringList left = entriesOf(folder);
    left.removeIf([&](const QString &name) { return before.contains(name); });
    return left;
}

int modeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT
private slots:
    void linkIsWrittenThroughAndKept();
    void twoInstancesSaveOverAndOver();
    void writeProtectedTargetIsRefused();
    void onlyTheProgramsLeftoversAreRemoved();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void refusalsAreSaidInGerman_data();
    void refusalsAreSaidInGerman();
    void permissionsOfTheSavedFile_data();
    void permissionsOfTheSavedFile();
    void longNamesAreSaved_data();
    void longNamesAreSaved();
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

    // A rewrite that still runs holds its file, and the file the zip library of an earlier release
    // rebuilds it in.
    FileReplacement running(path);
    QVERIFY(QFileInfo::exists(running.temporaryPath()));
    const QString libraryFile = running.temporaryPath() + u".Rt5uVw"_s;
    writeFile(libraryFile, "halb");

    saveFileReplacing(path, "neu");
    QCOMPARE(fileBytes(path), QByteArray("neu"));
    for (const QString &name : kept)
        QCOMPARE(fileBytes(dir.filePath(name)), QByteArray("des Benutzers"));
    QStringList expected = kept + QStringList{u"Trassenhof.cfg"_s, QFileInfo(running.temporaryPath()).fileName(),
                                              QFileInfo(libraryFile).fileName()};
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

void TestSaveFile::refusalsAreSaidInGerman_data()
{
    QTest::addColumn<int>("step"); // 0 the temporary file's creation, 1 its write, 2 the rename, 3 its lock
    QTest::addColumn<int>("osError");
    // The reason in brackets; none where the refusal is told as a full disk (error 61).
    QTest::addColumn<QString>("reason");
    const auto row = [](const char *name, int step, int osError, const QString &reason) {
        QTest::newRow(name) << step << osError << reason;
    };
    row("temporary file: not found", 0, ENOENT, u"Datei oder Verzeichnis nicht gefunden"_s);
    row("temporary file: name too long", 0, ENAMETOOLONG, u"Dateiname zu lang"_s);
    row("temporary file: access", 0, EACCES, u"Zugriff verweigert"_s);
    row("temporary file: not permitted", 0, EPERM, u"Zugriff verweigert"_s);
    row("temporary file: read-only disk", 0, EROFS, u"Datenträger ist schreibgeschützt"_s);
    row("temporary file: folder", 0, EISDIR, u"ist ein Verzeichnis"_s);
    row("temporary file: no folder", 0, ENOTDIR, u"ein Teil des Pfades ist kein Verzeichnis"_s);
    row("temporary file: busy", 0, EBUSY, u"Datei oder Gerät wird verwendet"_s);
    row("temporary file: input/output", 0, EIO, u"Ein-/Ausgabefehler"_s);
    row("temporary file: link loop", 0, ELOOP, u"zu viele Ebenen symbolischer Verknüpfungen"_s);
    row("temporary file: too many open", 0, EMFILE, u"zu viele offene Dateien"_s);
    row("temporary file: rare reason keeps the system's words", 0, ENXIO, QString::fromLocal8Bit(std::strerror(ENXIO)));
    row("temporary file: no room", 0, ENOSPC, QString());
    row("temporary file: quota full", 0, EDQUOT, QString());
    row("write: input/output", 1, EIO, u"Ein-/Ausgabefehler"_s);
    row("write: no room", 1, ENOSPC, QString());
    row("rename: busy", 2, EBUSY, u"Datei oder Gerät wird verwendet"_s);
    row("rename: access", 2, EACCES, u"Zugriff verweigert"_s);
    row("rename: exists", 2, EEXIST, u"Datei existiert bereits"_s);
    row("rename: other disk", 2, EXDEV, u"Verschieben zwischen Datenträgern nicht möglich"_s);
    row("rename: no room", 2, ENOSPC, QString());
    // Unlocked, the save would go on beside another instance's, whose clean-up takes the temporary file
    // for a leftover and removes it.
    row("lock: none kept", 3, ENOLCK, QString::fromLocal8Bit(std::strerror(ENOLCK)));
}

// The system refuses a step of the save: the save says so, in German, and the old file stays as the
// only file in the folder.
void TestSaveFile::refusalsAreSaidInGerman()
{
    QFETCH(int, step);
    QFETCH(int, osError);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Liste.txt"_s);
    writeFile(path, "alt");
    ChildLimits limits;
    (step == 0   ? limits.refuseCreation
     : step == 1 ? limits.refuseWrites
     : step == 2 ? limits.refuseRenames
                 : limits.refuseLocks) = osError;
    const int child = runInChild(
        [&] {
            try {
                saveFileReplacing(path, "neu");
                QFAIL("the refused save was reported as done");
            } catch (const AppError &error) {
                if (reason.isEmpty()) {
                    QCOMPARE(error.number(), int(ErrorNumber::DiskFull));
                    QCOMPARE(error.description(), u"Datenträger voll: "_s + path);
                } else {
                    QCOMPARE(error.number(), int(ErrorNumber::FileAccess));
                    QCOMPARE(error.description(),
                             u"Die Datei "_s + path + u" konnte nicht geschrieben werden ("_s + reason + u')');
                }
            }
        },
        limits);
    QCOMPARE(child, 0);
    QCOMPARE(fileBytes(path), QByteArray("alt"));
    QCOMPARE(entriesOf(dir.path()), QStringList{u"Liste.txt"_s});
}

void TestSaveFile::permissionsOfTheSavedFile_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("oldMode"); // -1: no file yet
    QTest::addColumn<int>("mode");
    QTest::newRow("new file, usual mask") << 022 << -1 << 0644;
    QTest::newRow("new file, group may write") << 002 << -1 << 0664;
    QTest::newRow("new file, private mask") << 077 << -1 << 0600;
    QTest::newRow("group may read") << 022 << 0640 << 0640;
    QTest::newRow("everybody may read and write, private mask") << 077 << 0666 << 0666;
    QTest::newRow("others may read, group may not") << 022 << 0604 << 0604;
}

// A new file gets the permissions every new file of the user gets; a rewritten one keeps its own.
void TestSaveFile::permissionsOfTheSavedFile()
{
    QFETCH(int, mask);
    QFETCH(int, oldMode);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Liste.txt"_s);
    if (oldMode >= 0) {
        writeFile(path, "alt");
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)), 0);
    }
    QCOMPARE(runInChild([&] {
                 ::umask(mode_t(mask));
                 saveFileReplacing(path, "neu");
             }),
             0);
    QCOMPARE(fileBytes(path), QByteArray("neu"));
    QCOMPARE(modeOf(path), mode);
}

// Two instances save one file over and over at the same time, each clearing the other's leftovers as it
// starts: no save fails, the file always holds one whole save, and nothing is left beside it. (The
// moment at which one instance's clean-up meets the other's fresh temporary file is set up exactly in
// tst_file_writers; this run covers the rest of the interleavings.)
void TestSaveFile::twoInstancesSaveOverAndOver()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Trassenhof.cfg"_s);
    writeFile(path, "alt");
    const QByteArray first(4096, 'a'), second(8192, 'b');
    const auto saveRepeatedly = [&](const QByteArray &bytes) {
        return startInChild([&] {
            for (int i = 0; i < 150; ++i)
                saveFileReplacing(path, bytes);
        });
    };
    const int one = saveRepeatedly(first);
    const int other = saveRepeatedly(second);
    QCOMPARE(waitForChild(one), 0);
    QCOMPARE(waitForChild(other), 0);
    const QByteArray last = fileBytes(path);
    QVERIFY(last == first || last == second);
    QCOMPARE(entriesOf(dir.path()), QStringList{u"Trassenhof.cfg"_s});
}

void TestSaveFile::longNamesAreSaved_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sibling"); // another file whose name starts alike
    const QString ending = u".txt"_s;
    QTest::newRow("230 bytes") << nameOfBytes(230, ending) << nameOfBytes(229, ending);
    QTest::newRow("255 bytes") << nameOfBytes(255, ending) << nameOfBytes(254, ending);
    QTest::newRow("255 bytes of umlauts") << nameOfBytes(255, ending, u"ä"_s) << nameOfBytes(255, ending, u"ö"_s);
    // Four bytes and two UTF-16 units a letter: the cut must not split one, wherever it falls.
    for (int ahead = 0; ahead < 4; ++ahead) {
        const QString start(ahead, u'a');
        QTest::addRow("255 bytes of locomotives after %d letters", ahead)
            << start + nameOfBytes(255 - ahead, ending, u"\U0001F682"_s)
            << start + nameOfBytes(255 - ahead, ending, u"\U0001F683"_s);
    }
    QTest::newRow("255 bytes, same start")
        << nameOfBytes(255, ending) << nameOfBytes(254, ending).chopped(ending.size()) + u"y"_s + ending;
}

// A name as long as the file system allows is saved; what a killed save of it left is removed by the
// next, and only that: the leftovers of a file whose name starts alike are its own.
void TestSaveFile::longNamesAreSaved()
{
    QFETCH(QString, name);
    QFETCH(QString, sibling);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    writeFile(path, "alt");
    writeFile(dir.filePath(sibling), "alt");

    const QStringList ownLeftovers = leftoversOfAKilledSave(path);
    QCOMPARE(ownLeftovers.size(), 1);
    QVERIFY2(ownLeftovers.first().contains(u".trassenhof-saving-"_s), qPrintable(ownLeftovers.first()));
    // The temporary file's name is whole text: nothing in it stands for a character cut in half.
    QVERIFY2(!ownLeftovers.first().contains(QChar::ReplacementCharacter), qPrintable(ownLeftovers.first()));
    const QStringList siblingsLeftovers = leftoversOfAKilledSave(dir.filePath(sibling));
    QCOMPARE(siblingsLeftovers.size(), 1);

    saveFileReplacing(path, "neu");
    QCOMPARE(fileBytes(path), QByteArray("neu"));
    QStringList expected{name, sibling, siblingsLeftovers.first()};
    expected.sort();
    QCOMPARE(entriesOf(dir.path()), expected);
}

QTEST_MAIN(TestSaveFile)
#include "tst_save_file.moc"
