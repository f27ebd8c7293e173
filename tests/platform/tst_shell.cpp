/*
 * Tests the shell module's checks: which files under a configured folder may be opened as
 * documents or pictures, which texts become web addresses, and how programs and folders are
 * started or opened. initTestCase builds one temporary tree that every slot shares. It holds the
 * configured folder with good files, files whose content does not match their name, a link leading
 * out, and a sibling folder whose name starts like the configured one. Slots that reach the
 * desktop keep a ShellRecorder in scope and compare what it recorded, so a refused call must leave
 * no trace there.
 */
#include "platform/files.h"
#include "platform/shell.h"
#include "support/file_bytes.h"
#include "support/shell_recorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

} // namespace

class TestShell : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void documents_data();
    void documents();
    void refusedDocumentsNeverReachTheDesktop();
    void pictures_data();
    void pictures();
    void webAddresses_data();
    void webAddresses();
    void programsStartWithArgumentList();
    void folders();

private:
    // Root of the shared tree; QTemporaryDir deletes it when the test object goes.
    QTemporaryDir m_root;
    QString m_folder; // the configured folder: <root>/Zeichnungen
};

void TestShell::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_folder = m_root.filePath(u"Zeichnungen"_s);
    QVERIFY(QDir().mkpath(m_folder + u"/Unter"_s));
    // Each content either matches the kind its name claims or belongs to another kind, so a check
    // that looks only at the extension fails the rows of documents_data.
    writeFile(m_folder + u"/BR 01.pdf"_s, "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n");
    writeFile(m_folder + u"/Unter/plan.txt"_s, "Ein Plan\n");
    writeFile(m_folder + u"/bild.jpg"_s, "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00");
    writeFile(m_folder + u"/skript.txt"_s, "#!/bin/sh\nrm -rf ~\n");
    writeFile(m_folder + u"/start.desktop"_s, "[Desktop Entry]\nType=Application\nExec=xterm\n");
    writeFile(m_folder + u"/ohne Endung"_s, "#!/usr/bin/env python3\nprint(1)\n");
    // Real executable bytes from /bin/true, stored under a picture name; the test stops here if
    // that file cannot be read.
    QFile elf(u"/bin/true"_s);
    QVERIFY(elf.open(QIODevice::ReadOnly));
    writeFile(m_folder + u"/programm.jpg"_s, elf.readAll());
    writeFile(m_root.filePath(u"draussen.pdf"_s), "%PDF-1.4\n");
    // The link lies inside the folder but its target lies outside, so only a check on the resolved
    // path refuses it.
    QVERIFY(QFile::link(m_root.filePath(u"draussen.pdf"_s), m_folder + u"/link.pdf"_s));
    // A sibling folder whose name starts like the configured one.
    QVERIFY(QDir().mkpath(m_folder + u"2"_s));
    writeFile(m_folder + u"2/x.pdf"_s, "%PDF-1.4\n");
}

void TestShell::documents_data()
{
    QTest::addColumn<QString>("name"); // relative to the root
    QTest::addColumn<bool>("openable");
    QTest::newRow("pdf inside") << u"Zeichnungen/BR 01.pdf"_s << true;
    QTest::newRow("in a subfolder") << u"Zeichnungen/Unter/plan.txt"_s << true;
    QTest::newRow("picture") << u"Zeichnungen/bild.jpg"_s << true;
    QTest::newRow("script named .txt") << u"Zeichnungen/skript.txt"_s << false;
    QTest::newRow("desktop entry") << u"Zeichnungen/start.desktop"_s << false;
    QTest::newRow("script without extension") << u"Zeichnungen/ohne Endung"_s << false;
    QTest::newRow("executable named .jpg") << u"Zeichnungen/programm.jpg"_s << false;
    QTest::newRow("outside the folder") << u"draussen.pdf"_s << false;
    // This path starts with the folder as text but resolves to a file outside it.
    QTest::newRow("up and out") << u"Zeichnungen/../draussen.pdf"_s << false;
    QTest::newRow("link leading out") << u"Zeichnungen/link.pdf"_s << false;
    // As a plain string, ".../Zeichnungen2/x.pdf" starts with ".../Zeichnungen", so a prefix test
    // without a separator would accept it.
    QTest::newRow("sibling folder with same start") << u"Zeichnungen2/x.pdf"_s << false;
    QTest::newRow("missing") << u"Zeichnungen/fehlt.pdf"_s << false;
    // The folder itself is no document, even though it lies at the folder's own path.
    QTest::newRow("the folder itself") << u"Zeichnungen"_s << false;
}

void TestShell::documents()
{
    QFETCH(QString, name);
    QFETCH(bool, openable);
    QCOMPARE(shell::isOpenableDocument(m_root.filePath(name), m_folder), openable);
    // A relative path or folder is never trusted.
    QVERIFY(!shell::isOpenableDocument(u"Zeichnungen/BR 01.pdf"_s, m_folder));
    QVERIFY(!shell::isOpenableDocument(m_root.filePath(name), u"Zeichnungen"_s));
}

void TestShell::refusedDocumentsNeverReachTheDesktop()
{
    ShellRecorder recorder;
    QVERIFY(shell::openDocument(m_folder + u"/BR 01.pdf"_s, m_folder));
    QVERIFY(!shell::openDocument(m_folder + u"/skript.txt"_s, m_folder));
    QVERIFY(!shell::openDocument(m_root.filePath(u"draussen.pdf"_s), m_folder));
    // Only the accepted document reached the recorder, and it arrived as its canonical path, not
    // as the path it was given.
    QCOMPARE(recorder.openedFiles(), QStringList{QFileInfo(m_folder + u"/BR 01.pdf"_s).canonicalFilePath()});
}

void TestShell::pictures_data()
{
    // The length is given because these bytes hold a NUL, which would end a plain C string early.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
    const QByteArray png("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("openable");
    // Both the name and the content must be of an allowed kind: a JPEG named .png passes, while a
    // JPEG named .desktop or a PNG named .sh does not.
    QTest::newRow("picture") << u"lok.jpg"_s << jpeg << true;
    QTest::newRow("picture with the wrong picture extension") << u"lok.png"_s << jpeg << true;
    QTest::newRow("drawing") << u"plan.pdf"_s << QByteArray("%PDF-1.4\n") << true;
    QTest::newRow("text") << u"plan.txt"_s << QByteArray("Ein Plan\n") << false;
    QTest::newRow("launcher named as a picture") << u"start.png"_s
                                                 << QByteArray("[Desktop Entry]\nType=Application\nExec=xterm\n") << false;
    QTest::newRow("picture named as a launcher") << u"lok.desktop"_s << jpeg << false;
    QTest::newRow("picture named as a script") << u"lok.sh"_s << png << false;
    QTest::newRow("web page named as a picture") << u"seite.jpg"_s << QByteArray("<html><script>x()</script></html>") << false;
}

// Mode bits make no difference: every file here may be executed.
void TestShell::pictures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, openable);
    // Each row writes its own file into a Bilder subfolder and removes it at the end, so no row
    // sees another row's file.
    const QString path = m_folder + u"/Bilder/"_s + name;
    QVERIFY(QDir().mkpath(m_folder + u"/Bilder"_s));
    writeFile(path, content);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
                                            | QFile::ExeOther));
    QCOMPARE(shell::isOpenablePicture(path, m_folder), openable);
    QFile::remove(path);
}

void TestShell::webAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("url"); // empty: refused
    QTest::newRow("plain host") << u"www.maerklin.de"_s << u"http://www.maerklin.de"_s;
    QTest::newRow("host with port") << u"www.bahn.de:8080/x"_s << u"http://www.bahn.de:8080/x"_s;
    QTest::newRow("https") << u" https://example.org/a?b=1 "_s << u"https://example.org/a?b=1"_s;
    QTest::newRow("HTTP upper case") << u"HTTP://example.org"_s << u"http://example.org"_s;
    QTest::newRow("mail") << u"mailto:verkauf@example.org"_s << u"mailto:verkauf@example.org"_s;
    QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
    QTest::newRow("script scheme") << u"javascript:alert(1)"_s << QString();
    QTest::newRow("ftp") << u"ftp://example.org"_s << QString();
    QTest::newRow("empty") << u"   "_s << QString();
    QTest::newRow("empty mail") << u"mailto:"_s << QString();
}

void TestShell::webAddresses()
{
    QFETCH(QString, text);
    QFETCH(QString, url);
    const auto address = shell::webAddress(text);
    // A refused text gives no address, which compares as the empty expected url.
    QCOMPARE(address ? address->toString() : QString(), url);
    ShellRecorder recorder;
    QCOMPARE(shell::openWebAddress(text), !url.isEmpty());
    // A refused text sends no request, and an accepted one sends exactly one.
    QCOMPARE(recorder.requests().size(), url.isEmpty() ? 0 : 1);
}

void TestShell::programsStartWithArgumentList()
{
    ShellRecorder recorder;
    // The program folder set here becomes the request's working folder; it is cleared before the
    // checks so later slots do not inherit it.
    setProgramFolder(m_root.path());
    // A picture name full of shell characters stays one argument.
    const QString picture = m_folder + u"/a b;rm -rf ~ $(reboot) & x.jpg"_s;
    QVERIFY(shell::startProgram(u"/usr/bin/gimp"_s, {picture}));
    // An empty program name is refused without a request, which keeps the recorded count at one.
    QVERIFY(!shell::startProgram(QString(), {picture}));
    setProgramFolder(QString());
    QCOMPARE(recorder.requests().size(), 1);
    const shell::Request &request = recorder.requests().constFirst();
    QCOMPARE(request.kind, shell::Request::Kind::StartProgram);
    QCOMPARE(request.program, u"/usr/bin/gimp"_s);
    QCOMPARE(request.arguments, QStringList{picture});
    QCOMPARE(request.workingFolder, m_root.path());
}

void TestShell::folders()
{
    ShellRecorder recorder;
    QVERIFY(shell::openFolder(m_folder));
    QVERIFY(!shell::openFolder(m_root.filePath(u"fehlt"_s)));
    // A relative folder is refused, just as relative document paths are.
    QVERIFY(!shell::openFolder(u"Zeichnungen"_s));
    QCOMPARE(recorder.openedFiles(), QStringList{QFileInfo(m_folder).canonicalFilePath()});
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
