#include "platform/error.h"
#include "platform/spreadsheet.h"
#include "platform/zip_archive.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <map>

#include "support/file_bytes.h"
#include "support/workbook_fixture.h"

using namespace workbook_fixture;

namespace {

} // namespace

class TestSpreadsheet final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString templatePath() const { return m_dir.filePath("Trassenhof.xls"); }

private slots:
    void init()
    {
        QFile::remove(templatePath());
        writeArchive(templatePath(), templateParts());
    }

    void columnNames_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 0 << "A";
        QTest::newRow("last single") << 25 << "Z";
        QTest::newRow("first double") << 26 << "AA";
        QTest::newRow("AZ") << 51 << "AZ";
        QTest::newRow("last double") << 701 << "ZZ";
        QTest::newRow("first triple") << 702 << "AAA";
    }
    void columnNames()
    {
        QFETCH(int, column);
        QFETCH(QString, name);
        QCOMPARE(spreadsheetColumnName(column), name);
    }

    // The serials the spreadsheet shows as these dates, with its 29 Feb 1900 at serial 60.
    void dateSerials_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<double>("serial");
        QTest::newRow("first day") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << 1.0;
        QTest::newRow("first day, noon") << QDateTime(QDate(1900, 1, 1), QTime(12, 0)) << 1.5;
        QTest::newRow("end of January") << QDateTime(QDate(1900, 1, 31), QTime(0, 0)) << 31.0;
        QTest::newRow("last day before the quirk") << QDateTime(QDate(1900, 2, 28), QTime(0, 0)) << 59.0;
        QTest::newRow("first day after it") << QDateTime(QDate(1900, 3, 1), QTime(0, 0)) << 61.0;
        QTest::newRow("2000") << QDateTime(QDate(2000, 1, 1), QTime(0, 0)) << 36526.0;
        QTest::newRow("2000, evening") << QDateTime(QDate(2000, 1, 1), QTime(18, 0)) << 36526.75;
    }
    void dateSerials()
    {
        QFETCH(QDateTime, when);
        QFETCH(double, serial);
        QVERIFY(spreadsheetHasDateSerial(when));
        QCOMPARE(spreadsheetDateSerial(when), serial);
    }

    // Dates before 1900 have no serial: they are written as text, early 1900 as the right serial.
    void earlyDates()
    {
        QVERIFY(!spreadsheetHasDateSerial(QDateTime(QDate(1899, 12, 31), QTime(0, 0))));
        {
            SpreadsheetWorkbook book(templatePath());
            book.beginSheet("Lokomotiven");
            book.appendRow({QDate(1899, 12, 31), QDateTime(QDate(1835, 12, 7), QTime(9, 30)), QDate(1900, 2, 28),
                            QDate(1900, 1, 1)});
            book.save();
        }
        const auto parts = readArchive(templatePath());
        const auto cells = cellsOf(parts.at("xl/worksheets/sheet2.xml"));
        const QStringList formats = cellFormats(parts.at("xl/styles.xml"));
        QCOMPARE(cells.at("A1").type, "inlineStr");
        QCOMPARE(cells.at("A1").value, "31.12.1899");
        QCOMPARE(cells.at("B1").type, "inlineStr");
        QCOMPARE(cells.at("B1").value, "07.12.1835 09:30:00");
        QCOMPARE(cells.at("C1").value, "59");
        QCOMPARE(formats.value(cells.at("C1").style.toInt()), "14");
        QCOMPARE(cells.at("D1").value, "1");
    }

    void listsSheetsInWorkbookOrder()
    {
        SpreadsheetWorkbook book(templatePath());
        QCOMPARE(book.sheetNames(), (QStringList{"Wagen", "Lokomotiven", "Zubehoer"}));
        QVERIFY(book.hasSheet("Zubehoer"));
        QVERIFY(!book.hasSheet("lokomotiven"));
    }

    // Every kind of value lands in its cell as that kind; the old content of the sheet is gone.
    void fillsNamedSheet()
    {
        {
            SpreadsheetWorkbook book(templatePath());
            book.beginSheet("Lokomotiven");
            book.appendRow({"ID", "Baureihe", "Preis", "Kaufdatum", "Digital", "Bemerkung"});
            book.appendRow({42, "BR 01 <Dampf> & \"Tender\"", 1234.5, QDateTime(QDate(2003, 5, 17), QTime(0, 0)),
                            true, QVariant()});
            book.appendRow({43, QString(" Zeile 1\r\nZeile 2 "), 0.1, QDate(1999, 12, 31), false, "x"});
            book.appendRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
            book.appendRow({qint64(5000000000), QString(), -2.25, QDateTime(QDate(2010, 1, 2), QTime(6, 0)),
                            QVariant(), "Ende"});
            book.save();
        }
        const auto parts = readArchive(templatePath());
        const auto cells = cellsOf(parts.at("xl/worksheets/sheet2.xml"));
        const QStringList formats = cellFormats(parts.at("xl/styles.xml"));

        QCOMPARE(cells.at("A1").type, "inlineStr");
        QCOMPARE(cells.at("A1").value, "ID");
        QCOMPARE(cells.at("F1").value, "Bemerkung");
        QCOMPARE(cells.at("A2").type, "");
        QCOMPARE(cells.at("A2").value, "42");
        QCOMPARE(cells.at("B2").value, "BR 01 <Dampf> & \"Tender\"");
        QCOMPARE(cells.at("C2").value, "1234.5");
        QCOMPARE(cells.at("D2").value, "37758");
        QCOMPARE(formats.value(cells.at("D2").style.toInt()), "14");
        QCOMPARE(cells.at("E2").type, "b");
        QCOMPARE(cells.at("E2").value, "1");
        QCOMPARE(cells.count("F2"), 0u);
        QCOMPARE(cells.at("B3").value, " Zeile 1\r\nZeile 2 ");
        QCOMPARE(cells.at("C3").value, "0.1");
        QCOMPARE(cells.at("D3").value, "36525");
        QCOMPARE(cells.at("E3").value, "0");
        for (const QString &ref : {"A4", "B4", "C4", "D4", "E4", "F4", "B5", "E5"})
            QVERIFY2(cells.count(ref) == 0, qPrintable(ref));
        QCOMPARE(cells.at("A5").value, "5000000000");
        QCOMPARE(cells.at("D5").value, "40180.25");
        QCOMPARE(formats.value(cells.at("D5").style.toInt()), "22");
        // The old header, formula and far cell are gone.
        QVERIFY(cells.count("Z40") == 0);
        QVERIFY(!parts.at("xl/worksheets/sheet2.xml").contains("<f>"));
        QVERIFY(parts.at("xl/worksheets/sheet2.xml").contains("<dimension ref=\"A1:F5\""));
    }

    // Only the filled sheet changes, the style sheet gains date styles after its own, the calculation
    // chain goes with its two references, and the rest keeps every byte.
    void keepsTheRestOfTheWorkbook()
    {
        {
            SpreadsheetWorkbook book(templatePath());
            book.beginSheet("Lokomotiven");
            book.appendRow({"Kaufdatum"});
            book.appendRow({QDate(2001, 2, 3)});
            book.save();
        }
        const auto before = templateParts();
        const auto after = readArchive(templatePath());
        QVERIFY(!after.count("xl/calcChain.xml"));
        for (const auto &[name, bytes] : before) {
            if (name == "xl/calcChain.xml" || name == "xl/worksheets/sheet2.xml" || name == "xl/styles.xml"
                || name == "[Content_Types].xml" || name == "xl/_rels/workbook.xml.rels")
                continue;
            QVERIFY2(after.at(name) == bytes, qPrintable(name));
        }
        QByteArray types = kContentTypes;
        types.replace(calcChainOverride, "");
        QCOMPARE(after.at("[Content_Types].xml"), types);
        QByteArray rels = kWorkbookRels;
        rels.replace(calcChainRelationship, "");
        QCOMPARE(after.at("xl/_rels/workbook.xml.rels"), rels);

        QCOMPARE(cellFormats(after.at("xl/styles.xml")), (QStringList{"0", "4", "14"}));
        QVERIFY(after.at("xl/styles.xml").contains("<cellXfs count=\"3\">"));

        const QByteArray sheet = after.at("xl/worksheets/sheet2.xml");
        QVERIFY(sheet.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
        QVERIFY(sheet.contains("<oddHeader>Sammlung&#13;Stand</oddHeader>"));
        QVERIFY(sheet.contains("<col min=\"1\" max=\"1\" width=\"30\" customWidth=\"1\""));
    }

    // A style sheet that has a date style keeps every byte; the cells use that style.
    void usesExistingDateStyle()
    {
        auto parts = templateParts();
        QByteArray styles = kStyles;
        styles.replace("<cellXfs count=\"2\">", "<cellXfs count=\"3\">");
        styles.replace("</cellXfs>", "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>");
        parts["xl/styles.xml"] = styles;
        QFile::remove(templatePath());
        writeArchive(templatePath(), parts);
        {
            SpreadsheetWorkbook book(templatePath());
            book.beginSheet("Wagen");
            book.appendRow({QDate(2001, 2, 3)});
            book.save();
        }
        const auto after = readArchive(templatePath());
        QCOMPARE(after.at("xl/styles.xml"), styles);
        QCOMPARE(cellsOf(after.at("xl/worksheets/sheet1.xml")).at("A1").style, "2");
    }

    // An independent reader sees the filled sheet as written and the other sheets as they were.
    void readsBackWithAnotherProgram()
    {
        {
            SpreadsheetWorkbook book(templatePath());
            book.beginSheet("Lokomotiven");
            book.appendRow({"ID", "Baureihe", "Preis", "Kaufdatum", "Digital", "Bemerkung"});
            book.appendRow({1, "E 94 „Krokodil“", 349.95, QDate(2004, 6, 1), true, QVariant()});
            book.appendRow({2, "V 200", 12, QVariant(), false, "zwei"});
            book.save();
        }
        const QList<QStringList> lok = readBack(templatePath(), "Lokomotiven");
        QCOMPARE(lok.size(), 3);
        QCOMPARE(lok[0], (QStringList{"ID", "Baureihe", "Preis", "Kaufdatum", "Digital", "Bemerkung"}));
        QCOMPARE(lok[1], (QStringList{"1", "E 94 „Krokodil“", "349.95", "01.06.2004", "TRUE", ""}));
        QCOMPARE(lok[2], (QStringList{"2", "V 200", "12", "", "FALSE", "zwei"}));
        const QList<QStringList> wagen = readBack(templatePath(), "Wagen");
        QCOMPARE(wagen.size(), 1);
        QCOMPARE(wagen[0].mid(0, 2), (QStringList{"Wagenliste", "7"}));
    }

    // More rows than a 16-bit row counter holds are all written.
    void writesManyRows()
    {
        constexpr int records = 40000;
        {
            SpreadsheetWorkbook book(templatePath());
            book.beginSheet("Zubehoer");
            book.appendRow({"Nr", "Text"});
            for (int i = 1; i <= records; ++i)
                book.appendRow({i, QStringLiteral("Teil %1").arg(i)});
            QCOMPARE(book.rowCount(), records + 1);
            book.save();
        }
        const QList<QStringList> rows = readBack(templatePath(), "Zubehoer");
        QCOMPARE(rows.size(), records + 1);
        QCOMPARE(rows[32767], (QStringList{"32767", "Teil 32767"}));
        QCOMPARE(rows.last(), (QStringList{"40000", "Teil 40000"}));
    }

    // Anything but a workbook is refused when opened, and the file keeps every byte.
    void refusesWhatIsNoWorkbook_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("missingPart");
        QTest::newRow("old binary format") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 binary", 16) << QString();
        QTest::newRow("text") << QByteArray("ID;Baureihe\r\n1;BR 01\r\n") << QString();
        QTest::newRow("empty file") << QByteArray() << QString();
        QTest::newRow("zip without workbook") << QByteArray() << "xl/workbook.xml";
        QTest::newRow("zip without content types") << QByteArray() << "[Content_Types].xml";
    }
    void refusesWhatIsNoWorkbook()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, missingPart);
        QFile::remove(templatePath());
        if (missingPart.isEmpty()) {
            QFile f(templatePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        } else {
            auto parts = templateParts();
            parts.erase(missingPart);
            if (missingPart == "[Content_Types].xml") {
                ZipArchive zip(templatePath(), ZipArchive::Mode::Create);
                for (const auto &[name, bytes] : parts)
                    zip.write(name, bytes);
                zip.commit();
            } else {
                writeArchive(templatePath(), parts);
            }
        }
        const QByteArray before = fileBytes(templatePath());
        try {
            SpreadsheetWorkbook book(templatePath());
            QFAIL("opened");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), SpreadsheetWorkbook::NotAWorkbook);
            QVERIFY(error.description().contains(templatePath()));
        }
        QCOMPARE(fileBytes(templatePath()), before);
    }

    void refusesUnknownSheet()
    {
        SpreadsheetWorkbook book(templatePath());
        QVERIFY_THROWS_EXCEPTION(AppError, book.beginSheet("Decoder"));
    }

    // A workbook that cannot be saved is reported and leaves no file and no temporary file behind.
    void failedSaveWritesNothing()
    {
        SpreadsheetWorkbook book(templatePath());
        book.beginSheet("Wagen");
        book.appendRow({"neu"});
        QVERIFY(QFile::remove(templatePath()));
        try {
            book.save();
            QFAIL("saved");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), SpreadsheetWorkbook::NotSaved);
        }
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A write-protected workbook stays as it is, also for the superuser whose rename would go through.
    void writeProtectedWorkbookIsRefused()
    {
        const QByteArray before = fileBytes(templatePath());
        QVERIFY(QFile::setPermissions(templatePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        SpreadsheetWorkbook book(templatePath());
        book.beginSheet("Wagen");
        book.appendRow({"neu"});
        try {
            book.save();
            QFAIL("saved");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), int(ErrorNumber::PermissionDenied));
            QVERIFY(error.description().contains("schreibgeschützt"));
        }
        QFile::setPermissions(templatePath(), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(fileBytes(templatePath()), before);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Trassenhof.xls"});
    }

    // A workbook kept elsewhere behind a link is saved where it lies; the link stays. Temporaries that a
    // killed save left beside it go.
    void linkedWorkbookIsWrittenThrough()
    {
        QVERIFY(QDir(m_dir.path()).mkdir("vorlagen"));
        const QString real = m_dir.filePath("vorlagen/Trassenhof.xls");
        QVERIFY(QFile::rename(templatePath(), real));
        QVERIFY(QFile::link("vorlagen/Trassenhof.xls", templatePath()));
        writeFile(m_dir.filePath("vorlagen/.Trassenhof.xls.Ab12Cd"), "rest");
        SpreadsheetWorkbook book(templatePath());
        book.beginSheet("Wagen");
        book.appendRow({"neu"});
        book.save();
        QVERIFY(QFileInfo(templatePath()).isSymLink());
        QCOMPARE(cellsOf(readArchive(real).at("xl/worksheets/sheet1.xml")).at("A1").value, QString("neu"));
        QCOMPARE(QDir(m_dir.filePath("vorlagen")).entryList(QDir::Files | QDir::Hidden), QStringList{"Trassenhof.xls"});
        QFile::remove(templatePath());
        QVERIFY(QFile::rename(real, templatePath()));
        QDir(m_dir.path()).rmdir("vorlagen");
    }

    void savedWorkbookLeavesNoTemporaryFile()
    {
        SpreadsheetWorkbook book(templatePath());
        book.beginSheet("Wagen");
        book.save();
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Trassenhof.xls"});
    }
};

QTEST_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
