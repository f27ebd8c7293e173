/*
 * Tests the CV text file import and export. splitImportLine cuts one line into five fields, and
 * importTable turns a whole text into the import table with its row count in the first cell.
 * subTextdateiSpeichern and subTextdateiEinlesen run the save and open dialogs and write or read
 * files in Windows-1252 with CR LF. Dialogs and message boxes are scripted, so each test queues
 * the file to accept or the answers to give before the call, then checks the requests recorded. A
 * refused or cancelled read leaves ImportDaten with only its header row and a count of 0.
 */
#include "app/errors.h"
#include "app/state.h"
#include "app/text_files.h"
#include "platform/cp1252.h"

#include "support/file_bytes.h"
#include "support/scripted_common_dialog.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <sys/resource.h>
#include <sys/stat.h>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// %1 takes the file's path; the blanks and line breaks belong to the expected box text, which is
// compared exactly.
const QString kOverwriteText = QStringLiteral("Die Datei\n\n%1          \n\nexistiert bereits ! \n\n"
                                              "Wollen Sie die vorhandene Datei überschreiben ?              ");

} // namespace

class TestTextFiles final : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves all tests of the object and goes away with it; tests use their
    // own file names inside it.
    QTemporaryDir m_dir;

private slots:
    // Process-wide state is reset before each test, since the functions under test write globals
    // such as ImportDaten that later checks read.
    void init() { resetProcessState(); }

    void splitsLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        // Each line gives exactly five fields: missing ones are empty, the fifth keeps everything
        // after the fourth semicolon (as d;e;f shows), and blanks around fields stay.
        QTest::newRow("four fields") << u"29;Konfiguration;0-255;6"_s << QStringList{u"29"_s, u"Konfiguration"_s, u"0-255"_s, u"6"_s, u""_s};
        QTest::newRow("five fields") << u"1;Adresse;1-80;3;Hinweis"_s << QStringList{u"1"_s, u"Adresse"_s, u"1-80"_s, u"3"_s, u"Hinweis"_s};
        QTest::newRow("rest in field five") << u"1;a;b;c;d;e;f"_s << QStringList{u"1"_s, u"a"_s, u"b"_s, u"c"_s, u"d;e;f"_s};
        QTest::newRow("empty second field") << u"3;;0-255;2"_s << QStringList{u"3"_s, u""_s, u"0-255"_s, u"2"_s, u""_s};
        QTest::newRow("empty fields in a row") << u"3;;;;x"_s << QStringList{u"3"_s, u""_s, u""_s, u""_s, u"x"_s};
        QTest::newRow("trailing semicolon") << u"7;Text;"_s << QStringList{u"7"_s, u"Text"_s, u""_s, u""_s, u""_s};
        QTest::newRow("two fields") << u"8;Beschleunigung"_s << QStringList{u"8"_s, u"Beschleunigung"_s, u""_s, u""_s, u""_s};
        QTest::newRow("no semicolon") << u"nur Text"_s << QStringList{u"nur Text"_s, u""_s, u""_s, u""_s, u""_s};
        QTest::newRow("leading semicolon") << u";Beschreibung;0-255;3"_s
                                           << QStringList{u""_s, u"Beschreibung"_s, u"0-255"_s, u"3"_s, u""_s};
        QTest::newRow("only a semicolon") << u";"_s << QStringList{u""_s, u""_s, u""_s, u""_s, u""_s};
        QTest::newRow("blanks kept") << u" 1 ; a b "_s << QStringList{u" 1 "_s, u" a b "_s, u""_s, u""_s, u""_s};
    }
    void splitsLines()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(splitImportLine(line), fields);
    }

    void buildsImportTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("tableRows");
        // Row 0 column 0 holds the count of data rows read. Each data row has six columns, with
        // column 0 empty and the fields from column 1. Rows past the count are six empty strings.
        QTest::newRow("as written, CR LF") << "1;a\r\n2;b\r\n3;c\r\n\r\n" << 3 << 6;
        QTest::newRow("line feeds") << "1;a\n2;b\n" << 2 << 4;
        QTest::newRow("carriage returns") << "1;a\r2;b" << 2 << 4;
        QTest::newRow("empty line ends the read") << "1;a\r\n\r\n2;b\r\n" << 1 << 4;
        QTest::newRow("empty file") << "" << 0 << 2;
        QTest::newRow("empty first line") << "\r\n1;a\r\n" << 0 << 3;
        // A line feed followed by a carriage return ends two lines, so an empty line lies between
        // 1;a and 2;b and stops the read after one row.
        QTest::newRow("LF CR is two line ends") << "1;a\n\r2;b" << 1 << 4;
        // Only the lines up to the empty one that ends the data count, not a million more behind it.
        QTest::newRow("padded with empty lines") << u"1;a\r\n"_s + QStringLiteral("\r\n").repeated(1000000) << 1 << 4;
    }
    void buildsImportTable()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(int, tableRows);
        const QVector<QStringList> table = importTable(text);
        QCOMPARE(table.size(), tableRows);
        // The count is kept as text, so it is compared against the number's string.
        QCOMPARE(table[0][0], QString::number(rows));
        for (int r = 1; r < table.size(); ++r) {
            QCOMPARE(table[r].size(), 6);
            QCOMPARE(table[r][0], QString());
            if (r > rows)
                QCOMPARE(table[r], QStringList(6));
        }
        if (rows > 0)
            QCOMPARE(table[1][1], u"1"_s);
    }

    // What the export writes comes back field for field, in Windows-1252 with CR LF on disk.
    void roundTrip()
    {
        ScriptedCommonDialog fileDialog;
        ScriptedDialogs boxes;
        const QString path = m_dir.filePath(u"Lopi V3.txt"_s);
        // The text mixes CR LF with a bare LF and holds ü and €, so the file must show both line
        // ends as CR LF and both characters in Windows-1252.
        const QString text = QStringLiteral("1;Adresse;1-127;3\r\n2;Anfahrspannung für Stufe 1;0-255;€ 5\n29;Konfiguration;0-255;6\r\n");
        fileDialog.acceptFile(path);
        QString name = u"Lopi V3"_s;
        // On success the name passed in is replaced by the full path chosen in the dialog.
        QVERIFY(subTextdateiSpeichern(text, name));
        QCOMPARE(name, path);
        // A CR LF is added after the text, so the file ends with an empty line, which ends the
        // data on reading like the first row of buildsImportTable.
        QCOMPARE(fileBytes(path), cp1252::encode(QStringLiteral(
                                      "1;Adresse;1-127;3\r\n2;Anfahrspannung für Stufe 1;0-255;€ 5\r\n"
                                      "29;Konfiguration;0-255;6\r\n\r\n")));
        // Checks the two special characters as single bytes next to their neighbours.
        QVERIFY(fileBytes(path).contains("f\xFCr Stufe 1;0-255;\x80 5"));
        QCOMPARE(fileDialog.requests().at(0).kind, CommonDialog::Kind::Save);
        // The dialog proposes the given name with .txt added.
        QCOMPARE(fileDialog.requests().at(0).fileName, u"Lopi V3.txt"_s);
        QCOMPARE(fileDialog.requests().at(0).filter, u"Textdatei (*.txt)|*.txt"_s);

        fileDialog.acceptFile(path);
        const std::optional<QVector<QStringList>> lines = subTextdateiEinlesen();
        QVERIFY(lines);
        // The returned table is the same as the global ImportDaten.
        QCOMPARE(*lines, ImportDaten);
        QCOMPARE(fileDialog.requests().at(1).kind, CommonDialog::Kind::Open);
        QCOMPARE(fileDialog.requests().at(1).filter, u"Textdateien (*.txt)|*.txt"_s);
        // Three data rows give a table of six rows, as in buildsImportTable.
        QCOMPARE(ImportDaten.size(), 6);
        QCOMPARE(ImportDaten[0][0], u"3"_s);
        // The line has four fields, so they fill columns 1 to 4 and column 5 stays empty.
        QCOMPARE(ImportDaten[2], (QStringList{u""_s, u"2"_s, u"Anfahrspannung für Stufe 1"_s, u"0-255"_s, u"€ 5"_s, u""_s}));
        QCOMPARE(ImportDaten[3][2], u"Konfiguration"_s);
        QVERIFY(boxes.messages().isEmpty());
    }

    // A CV file saved as UTF-8 by another editor starts with the byte-order mark, which is read and is no
    // part of the first CV; without it the file is Windows-1252.
    void readsTheByteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = u"1;Adresse äöü;1-127;3\r\n29;Konfiguration ß;0-255;6\r\n"_s;
        QTest::newRow("Windows-1252") << cp1252::encode(text);
        // Both rows hold the same text, so both must yield the same fields; the UTF-8 row has the
        // mark in front.
        QTest::newRow("UTF-8 with its mark") << cp1252::kUtf8Bom + text.toUtf8();
    }
    void readsTheByteOrderMark()
    {
        QFETCH(QByteArray, bytes);
        ScriptedCommonDialog fileDialog;
        ScriptedDialogs boxes;
        const QString path = m_dir.filePath(u"Lopi V4.txt"_s);
        writeFile(path, bytes);
        fileDialog.acceptFile(path);
        QVERIFY(subTextdateiEinlesen());
        // Two rows read, with the first field exactly 1, show the mark became neither a line nor
        // part of the first field.
        QCOMPARE(ImportDaten[0][0], u"2"_s);
        QCOMPARE(ImportDaten[1], (QStringList{u""_s, u"1"_s, u"Adresse äöü"_s, u"1-127"_s, u"3"_s, u""_s}));
        QCOMPARE(ImportDaten[2][2], u"Konfiguration ß"_s);
        QVERIFY(boxes.messages().isEmpty());
    }

    // No shows the dialog again with the proposed name, Yes replaces the file, Cancel writes nothing.
    void asksBeforeOverwriting_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<bool>("written");
        // Each No shows the save dialog again, so the dialog must accept the path once per answer.
        QTest::newRow("yes") << QList<int>{Mb::Yes} << 1 << true;
        QTest::newRow("no, then yes") << QList<int>{Mb::No, Mb::Yes} << 2 << true;
        QTest::newRow("cancel") << QList<int>{Mb::Cancel} << 1 << false;
        QTest::newRow("no, then cancel") << QList<int>{Mb::No, Mb::Cancel} << 2 << false;
    }
    void asksBeforeOverwriting()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, dialogs);
        QFETCH(bool, written);
        ScriptedCommonDialog fileDialog;
        ScriptedDialogs boxes;
        const QString path = m_dir.filePath(u"vorhanden.txt"_s);
        writeFile(path, "alt\r\n");
        for (int i = 0; i < dialogs; ++i)
            fileDialog.acceptFile(path);
        boxes.answerMessages(answers);
        QString name = u"Decoder 12"_s;
        QCOMPARE(subTextdateiSpeichern(u"neu"_s, name), written);
        QCOMPARE(fileBytes(path), written ? QByteArray("neu\r\n") : QByteArray("alt\r\n"));
        // Only a written file replaces the name with the path.
        QCOMPARE(name, written ? path : QString(u"Decoder 12"_s));
        QCOMPARE(fileDialog.requests().size(), dialogs);
        for (const CommonDialogRequest &request : fileDialog.requests())
            QCOMPARE(request.fileName, u"Decoder 12.txt"_s);
        QCOMPARE(boxes.messages().size(), dialogs);
        QCOMPARE(boxes.messages().at(0).text, kOverwriteText.arg(path));
        // Yes, No and Cancel buttons with the exclamation icon.
        QCOMPARE(boxes.messages().at(0).flags, Mb::YesNoCancel | Mb::Exclamation);
        QCOMPARE(boxes.messages().at(0).title, u" CV-Stammdaten sichern..."_s);
    }

    void newFileWithoutQuestion()
    {
        ScriptedCommonDialog fileDialog;
        ScriptedDialogs boxes;
        const QString path = m_dir.filePath(u"neu.txt"_s);
        fileDialog.acceptFile(path);
        QString name = u"neu"_s;
        QVERIFY(subTextdateiSpeichern(u"x;y"_s, name));
        QVERIFY(boxes.messages().isEmpty());
        // An absent file is written without a question, and a CR LF follows the text.
        QCOMPARE(fileBytes(path), QByteArray("x;y\r\n"));
    }

    // A cancelled dialog writes, reads and reports nothing; the import holds no rows afterwards.
    void cancelledDialogsChangeNothing()
    {
        ScriptedCommonDialog fileDialog;
        ScriptedDialogs boxes;
        // ImportDaten holds a data row first, so the check after the cancelled read shows it was
        // cleared to a bare header.
        ImportDaten = importTable(u"1;a\r\n"_s);
        fileDialog.cancel();
        QVERIFY(!subTextdateiEinlesen());
        QCOMPARE(ImportDaten.size(), 1);
        QCOMPARE(ImportDaten[0][0].toInt(), 0);

        fileDialog.cancel();
        QString name = u"Decoder"_s;
        QVERIFY(!subTextdateiSpeichern(u"x"_s, name));
        QCOMPARE(name, u"Decoder"_s);
        QVERIFY(boxes.messages().isEmpty());
        // Both cancelled calls still showed their dialog once each.
        QCOMPARE(fileDialog.requests().size(), 2);
    }

    // What is no text file of a sensible size is refused with one message before anything is read
    // into the table; nothing hangs on a pipe or runs out of memory on an endless device.
    void refusesWhatIsNoTextFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("pipe") << "fifo" << "keine gewöhnliche Datei";
        QTest::newRow("link to an endless device") << "zero" << "keine gewöhnliche Datei";
        QTest::newRow("folder") << "folder" << "keine gewöhnliche Datei";
        QTest::newRow("larger than the limit") << "large" << "zu groß zum Einlesen (mehr als 50 MB)";
        QTest::newRow("binary") << "binary" << "keine Textdatei";
    }
    void refusesWhatIsNoTextFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        // Each kind gets its own name, so the data rows do not meet in the shared folder.
        const QString path = m_dir.filePath(kind + u".txt"_s);
        if (kind == u"fifo"_s) {
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"zero"_s) {
            // The link has a .txt name but leads to a device with no end.
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        } else if (kind == u"folder"_s) {
            QVERIFY(QDir(m_dir.path()).mkdir(kind + u".txt"_s));
        } else if (kind == u"large"_s) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("1;a\r\n") > 0);
            QVERIFY(file.resize(kImportLimit + 1)); // sparse: no disk space taken
        } else {
            // The length is given because the text holds a zero byte, where a C string's length
            // would stop; the zero and control bytes make this no text file.
            writeFile(path, QByteArray("1;Adresse\r\n2;\0\x01\x02\r\n", 19));
        }
        ScriptedCommonDialog fileDialog;
        ScriptedDialogs boxes;
        fileDialog.acceptFile(path);
        QVERIFY(!subTextdateiEinlesen());
        QCOMPARE(boxes.messages().size(), 1);
        // Every refusal is reported as error 75, with the reason inside the angle brackets checked
        // next.
        QVERIFY(boxes.messages().at(0).text.startsWith(u"Fehler 75:  <"_s));
        QVERIFY2(boxes.messages().at(0).text.contains(says), qPrintable(boxes.messages().at(0).text));
        QCOMPARE(ImportDaten[0][0].toInt(), 0);
        QCOMPARE(ImportDaten.size(), 1);
    }

    // A CV text file has at most kImportRowLimit data lines: the last one that fits is read, one more
    // refuses the file as soon as that line begins. The refusal reads no further (the bytes behind the first line
    // too many would refuse the file as binary) and takes no memory for the lines it did not read.
    void boundsTheDataLines_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QByteArray>("behind");
        QTest::addColumn<bool>("read");
        // At the limit the file is read; the empty line after it ends the data, so the 9;x behind
        // it is neither counted nor refused.
        QTest::newRow("as many as the limit") << kImportRowLimit << QByteArray() << true;
        QTest::newRow("as many, then an empty line and more") << kImportRowLimit << QByteArray("\r\n\r\n9;x\r\n") << true;
        QTest::newRow("one more") << kImportRowLimit + 1 << QByteArray() << false;
        // Zero bytes behind the extra line would make the file binary if read; the expected
        // line-count message shows the read stopped when that line began.
        QTest::newRow("one more, not read to its end") << kImportRowLimit + 1 << QByteArray("\0\0\0", 3) << false;
        // A million lines run far past the limit; the memory check below shows they were not held.
        QTest::newRow("a million lines, 34 MB") << 1000000 << QByteArray() << false;
    }
    void boundsTheDataLines()
    {
        QFETCH(int, lines);
        QFETCH(QByteArray, behind);
        QFETCH(bool, read);
        const QString path = m_dir.filePath(u"gross.txt"_s);
        // The check on the last row expects column 2 of each written line to read Beschreibung
        // with the line's number.
        writeCvLines(path, lines);
        if (!behind.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(file.size() - 2)); // in place of the last line end
            QCOMPARE(file.write(behind), behind.size());
        }
        // ru_maxrss is the peak resident size, read before and after. The bound of 16 * 1024
        // kilobytes is 16 MB, against the 34 MB of the million-line file.
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        ScriptedCommonDialog fileDialog;
        ScriptedDialogs boxes;
        fileDialog.acceptFile(path);
        const std::optional<QVector<QStringList>> table = subTextdateiEinlesen();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        QCOMPARE(bool(table), read);
        if (read) {
            QCOMPARE(ImportDaten[0][0], QString::number(kImportRowLimit));
            // The last row that fits holds the limit's own number.
            QCOMPARE(ImportDaten[kImportRowLimit][2], u"Beschreibung "_s + QString::number(kImportRowLimit));
            QVERIFY(boxes.messages().isEmpty());
        } else {
            QCOMPARE(ImportDaten.size(), 1);
            QCOMPARE(boxes.messages().size(), 1);
            // The message names 32767 lines as the bound.
            QCOMPARE(boxes.messages().at(0).text,
                     u"Fehler 75:  <Die Datei "_s + path
                         + u" hat mehr als 32767 Zeilen und wird nicht eingelesen.> aufgetreten      "_s);
        }
        // The peak of the process (kilobytes) grows by far less than the file holds. Not so under the
        // address sanitizer, whose quarantine keeps every freed block for a while: there the peak counts
        // what was ever allocated, not what is held (the normal build checks it).
#ifndef __SANITIZE_ADDRESS__
        QVERIFY2(after.ru_maxrss - before.ru_maxrss < 16 * 1024,
                 qPrintable(QString::number(after.ru_maxrss - before.ru_maxrss)));
#endif
    }

    void unreadableFileShowsCentralError()
    {
        ScriptedCommonDialog fileDialog;
        ScriptedDialogs boxes;
        // fehlt.txt is never created, so the read fails on opening.
        fileDialog.acceptFile(m_dir.filePath(u"fehlt.txt"_s));
        QVERIFY(!subTextdateiEinlesen());
        QCOMPARE(boxes.messages().size(), 1);
        // A missing file goes through the central error box as error 53, not the refusal of error
        // 75.
        QCOMPARE(boxes.messages().at(0).title, kCentralErrorCaption);
        QVERIFY(boxes.messages().at(0).text.startsWith(u"Fehler 53:  <"_s));
        QCOMPARE(ImportDaten[0][0].toInt(), 0);
    }
};

QTEST_MAIN(TestTextFiles)
#include "tst_text_files.moc"
