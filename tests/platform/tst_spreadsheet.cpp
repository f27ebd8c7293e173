#include "platform/error.h"
#include "platform/spreadsheet.h"
#include "platform/xml_part.h"
#include "platform/zip_archive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <malloc.h>
#include <map>

#include "platform/save_file.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/long_name.h"
#include "support/process_memory.h"
#include "support/workbook_fixture.h"

using namespace Qt::StringLiterals;

using namespace workbook_fixture;

namespace {

// The file a save writes through, which stops its process at its first write until the test lets it
// go on.
class StoppingFile final : public QFile
{
public:
    StoppingFile(const QString &name, const ChildStop &stop) : QFile(name), m_stop(stop) { }

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        if (!m_stopped) {
            m_stopped = true;
            m_stop.reach();
        }
        return QFile::writeData(data, size);
    }

private:
    const ChildStop &m_stop;
    bool m_stopped = false;
};

// Fills the sheet "Wagen" of the workbook at `path` with one row and saves it.
void exportOneRow(const QString &path, const QString &text)
{
    SpreadsheetWorkbook book(path);
    book.beginSheet(u"Wagen"_s);
    book.appendRow({text});
    book.save();
}

// Fills the sheet "Lokomotiven" of the workbook at `path` with a heading and one date (which brings a
// date style into the style sheet) and saves it.
void exportPurchaseDate(const QString &path)
{
    SpreadsheetWorkbook book(path);
    book.beginSheet(u"Lokomotiven"_s);
    book.appendRow({u"Kaufdatum"_s});
    book.appendRow({QDate(2001, 2, 3)});
    book.save();
}

// Reads a part with Qt's own XML reader, which takes the encoding from the part's byte-order mark or
// declaration: the error, empty for a part that is XML throughout.
QString xmlError(const QByteArray &part)
{
    QXmlStreamReader xml;
    addPart(xml, part);
    while (!xml.atEnd())
        xml.readNext();
    return xml.hasError() ? xml.errorString() : QString();
}

// The encoding a part's declaration names, as Qt's reader reads it.
QString declaredEncoding(const QByteArray &part)
{
    QXmlStreamReader xml;
    addPart(xml, part);
    while (!xml.atEnd() && !xml.isStartDocument())
        xml.readNext();
    return xml.documentEncoding().toString();
}

// What a part says, as Qt's reader reads it: elements with their attributes in order, text (CDATA and
// entities resolved, adjacent pieces joined), comments and processing instructions; the elements the
// export fills or drops (the rows and the sheet's dimension, the cell styles, the content type and the
// relationship of the styles and of the calculation chain) are left out with everything in them.
QStringList meaning(const QByteArray &part)
{
    QStringList said;
    QString text;
    const auto endText = [&] {
        if (!text.isEmpty())
            said << u"text "_s + text;
        text.clear();
    };
    QXmlStreamReader xml;
    addPart(xml, part);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString name = xml.name().toString();
            bool filled = name == u"sheetData" || name == u"dimension" || name == u"cellXfs";
            QString element = u"<"_s + xml.qualifiedName().toString();
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                element += u' ' + a.qualifiedName().toString() + u"=["_s + a.value().toString() + u']';
                filled = filled || a.value().contains(u"calcChain"_s) || a.value().endsWith(u"/styles"_s)
                         || a.value().endsWith(u"styles+xml"_s);
            }
            endText();
            if (filled)
                xml.skipCurrentElement();
            else
                said << element;
            break;
        }
        case QXmlStreamReader::EndElement: endText(); said << u"</"_s + xml.qualifiedName().toString(); break;
        case QXmlStreamReader::Characters: text += xml.text(); break;
        case QXmlStreamReader::Comment: endText(); said << u"comment "_s + xml.text().toString(); break;
        case QXmlStreamReader::ProcessingInstruction:
            endText();
            said << u"instruction "_s + xml.processingInstructionTarget().toString() + u' ' + xml.processingInstructionData().toString();
            break;
        default: break;
        }
    }
    if (xml.hasError())
        said << u"error "_s + xml.errorString();
    return said;
}

QString firstCell(const QString &path)
{
    const auto parts = readArchive(path);
    const auto sheet = parts.find(u"xl/worksheets/sheet1.xml"_s);
    if (sheet == parts.end())
        return u"(no sheet)"_s;
    const auto cells = cellsOf(sheet->second);
    const auto a1 = cells.find(u"A1"_s);
    return a1 == cells.end() ? u"(no cell)"_s : a1->second.value;
}

} // namespace

class TestSpreadsheet final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString templatePath() const { return m_dir.filePath(u"Trassenhof.xls"_s); }

    // Writes `parts` as the template, exports a heading and a date into "Lokomotiven" and reads the saved
    // parts into `saved`, checking what every such export gives: each part reads as XML, the sheet holds
    // the heading and the date, the date has the date style of `stylesPart`, the calculation chain is
    // gone. The caller goes on only when nothing failed.
    void exportDateFrom(const std::map<QString, QByteArray> &parts, std::map<QString, QByteArray> &saved,
                        const QString &stylesPart = u"xl/styles.xml"_s)
    {
        QFile::remove(templatePath());
        writeArchive(templatePath(), parts);
        exportPurchaseDate(templatePath());
        saved = readArchive(templatePath());
        for (const auto &[name, content] : saved)
            QVERIFY2(xmlError(content).isEmpty(), qPrintable(name + u": "_s + xmlError(content)));
        const auto cells = cellsOf(saved.at(u"xl/worksheets/sheet2.xml"_s));
        QCOMPARE(cells.at(u"A1"_s).value, u"Kaufdatum"_s);
        QCOMPARE(cells.at(u"A2"_s).value, u"36925"_s);
        QCOMPARE(strayInSheetData(saved.at(u"xl/worksheets/sheet2.xml"_s)), QString());
        QCOMPARE(cellFormats(saved.at(stylesPart)).value(cells.at(u"A2"_s).style.toInt()), u"14"_s);
        QVERIFY(!saved.count(u"xl/calcChain.xml"_s));
        QVERIFY(!saved.at(u"[Content_Types].xml"_s).contains("calcChain"));
    }

    // Writes `parts` as the template and exports into it: the export is refused with a message holding
    // `reason` and not `never` (when given), the template stays byte for byte and nothing is left beside it.
    void exportRefusedFrom(const std::map<QString, QByteArray> &parts, const QString &reason, const QString &never = {})
    {
        QFile::remove(templatePath());
        writeArchive(templatePath(), parts);
        const QByteArray before = fileBytes(templatePath());
        try {
            exportPurchaseDate(templatePath());
            QFAIL("saved");
        } catch (const AppError &error) {
            QVERIFY2(error.description().contains(reason), qPrintable(error.description()));
            QVERIFY2(never.isEmpty() || !error.description().contains(never), qPrintable(error.description()));
        }
        QCOMPARE(fileBytes(templatePath()), before);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Trassenhof.xls"_s});
    }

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
            book.beginSheet(u"Lokomotiven"_s);
            book.appendRow({QDate(1899, 12, 31), QDateTime(QDate(1835, 12, 7), QTime(9, 30)), QDate(1900, 2, 28),
                            QDate(1900, 1, 1)});
            book.save();
        }
        const auto parts = readArchive(templatePath());
        const auto cells = cellsOf(parts.at(u"xl/worksheets/sheet2.xml"_s));
        const QStringList formats = cellFormats(parts.at(u"xl/styles.xml"_s));
        QCOMPARE(cells.at(u"A1"_s).type, u"inlineStr"_s);
        QCOMPARE(cells.at(u"A1"_s).value, u"31.12.1899"_s);
        QCOMPARE(cells.at(u"B1"_s).type, u"inlineStr"_s);
        QCOMPARE(cells.at(u"B1"_s).value, u"07.12.1835 09:30:00"_s);
        QCOMPARE(cells.at(u"C1"_s).value, u"59"_s);
        QCOMPARE(formats.value(cells.at(u"C1"_s).style.toInt()), u"14"_s);
        QCOMPARE(cells.at(u"D1"_s).value, u"1"_s);
    }

    void listsSheetsInWorkbookOrder()
    {
        SpreadsheetWorkbook book(templatePath());
        QCOMPARE(book.sheetNames(), (QStringList{u"Wagen"_s, u"Lokomotiven"_s, u"Zubehoer"_s}));
        QVERIFY(book.hasSheet(u"Zubehoer"_s));
        QVERIFY(!book.hasSheet(u"lokomotiven"_s));
    }

    // Every kind of value lands in its cell as that kind; the old content of the sheet is gone.
    void fillsNamedSheet()
    {
        {
            SpreadsheetWorkbook book(templatePath());
            book.beginSheet(u"Lokomotiven"_s);
            book.appendRow({u"ID"_s, u"Baureihe"_s, u"Preis"_s, u"Kaufdatum"_s, u"Digital"_s, u"Bemerkung"_s});
            book.appendRow({42, u"BR 01 <Dampf> & \"Tender\""_s, 1234.5, QDateTime(QDate(2003, 5, 17), QTime(0, 0)),
                            true, QVariant()});
            book.appendRow({43, QString(u" Zeile 1\r\nZeile 2 "_s), 0.1, QDate(1999, 12, 31), false, u"x"_s});
            book.appendRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
            book.appendRow({qint64(5000000000), QString(), -2.25, QDateTime(QDate(2010, 1, 2), QTime(6, 0)),
                            QVariant(), u"Ende"_s});
            book.save();
        }
        const auto parts = readArchive(templatePath());
        const auto cells = cellsOf(parts.at(u"xl/worksheets/sheet2.xml"_s));
        const QStringList formats = cellFormats(parts.at(u"xl/styles.xml"_s));

        QCOMPARE(cells.at(u"A1"_s).type, u"inlineStr"_s);
        QCOMPARE(cells.at(u"A1"_s).value, u"ID"_s);
        QCOMPARE(cells.at(u"F1"_s).value, u"Bemerkung"_s);
        QCOMPARE(cells.at(u"A2"_s).type, u""_s);
        QCOMPARE(cells.at(u"A2"_s).value, u"42"_s);
        QCOMPARE(cells.at(u"B2"_s).value, u"BR 01 <Dampf> & \"Tender\""_s);
        QCOMPARE(cells.at(u"C2"_s).value, u"1234.5"_s);
        QCOMPARE(cells.at(u"D2"_s).value, u"37758"_s);
        QCOMPARE(formats.value(cells.at(u"D2"_s).style.toInt()), u"14"_s);
        QCOMPARE(cells.at(u"E2"_s).type, u"b"_s);
        QCOMPARE(cells.at(u"E2"_s).value, u"1"_s);
        QCOMPARE(cells.count(u"F2"_s), 0u);
        QCOMPARE(cells.at(u"B3"_s).value, u" Zeile 1\r\nZeile 2 "_s);
        QCOMPARE(cells.at(u"C3"_s).value, u"0.1"_s);
        QCOMPARE(cells.at(u"D3"_s).value, u"36525"_s);
        QCOMPARE(cells.at(u"E3"_s).value, u"0"_s);
        for (const QString &ref : {u"A4"_s, u"B4"_s, u"C4"_s, u"D4"_s, u"E4"_s, u"F4"_s, u"B5"_s, u"E5"_s})
            QVERIFY2(cells.count(ref) == 0, qPrintable(ref));
        QCOMPARE(cells.at(u"A5"_s).value, u"5000000000"_s);
        QCOMPARE(cells.at(u"D5"_s).value, u"40180.25"_s);
        QCOMPARE(formats.value(cells.at(u"D5"_s).style.toInt()), u"22"_s);
        // The old header, formula and far cell are gone.
        QVERIFY(cells.count(u"Z40"_s) == 0);
        QVERIFY(!parts.at(u"xl/worksheets/sheet2.xml"_s).contains("<f>"));
        QVERIFY(parts.at(u"xl/worksheets/sheet2.xml"_s).contains("<dimension ref=\"A1:F5\""));
        // Nothing but the rows stands in sheetData, nor after the last of them.
        QCOMPARE(strayInSheetData(parts.at(u"xl/worksheets/sheet2.xml"_s)), QString());
    }

    // Only the filled sheet changes, the style sheet gains date styles after its own, the calculation
    // chain goes with its two references, and the rest keeps every byte.
    void keepsTheRestOfTheWorkbook()
    {
        exportPurchaseDate(templatePath());
        const auto before = templateParts();
        const auto after = readArchive(templatePath());
        QVERIFY(!after.count(u"xl/calcChain.xml"_s));
        for (const auto &[name, bytes] : before) {
            if (name == u"xl/calcChain.xml"_s || name == u"xl/worksheets/sheet2.xml"_s || name == u"xl/styles.xml"_s
                || name == u"[Content_Types].xml"_s || name == u"xl/_rels/workbook.xml.rels"_s)
                continue;
            QVERIFY2(after.at(name) == bytes, qPrintable(name));
        }
        QByteArray types = kContentTypes;
        types.replace(calcChainOverride, "");
        QCOMPARE(after.at(u"[Content_Types].xml"_s), types);
        QByteArray rels = kWorkbookRels;
        rels.replace(calcChainRelationship, "");
        QCOMPARE(after.at(u"xl/_rels/workbook.xml.rels"_s), rels);

        QCOMPARE(cellFormats(after.at(u"xl/styles.xml"_s)), (QStringList{u"0"_s, u"4"_s, u"14"_s}));
        QVERIFY(after.at(u"xl/styles.xml"_s).contains("<cellXfs count=\"3\">"));

        const QByteArray sheet = after.at(u"xl/worksheets/sheet2.xml"_s);
        QVERIFY(sheet.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
        QVERIFY(sheet.contains("<oddHeader>Sammlung&#13;Stand</oddHeader>"));
        QVERIFY(sheet.contains("<col min=\"1\" max=\"1\" width=\"30\" customWidth=\"1\""));
    }

    // Texts of nothing but blanks that the export does not fill keep their blanks: the header and footer
    // of the filled sheet, and a cell of another sheet.
    void blankTextsOfTheTemplateSurvive()
    {
        auto parts = templateParts();
        QByteArray lok = parts.at(u"xl/worksheets/sheet2.xml"_s);
        lok.replace("<oddHeader>Sammlung&#13;Stand</oddHeader>", "<oddHeader>   </oddHeader><oddFooter> </oddFooter>");
        parts[u"xl/worksheets/sheet2.xml"_s] = lok;
        QByteArray wagen = parts.at(u"xl/worksheets/sheet1.xml"_s);
        wagen.replace("</row>", R"(<c r="C1" t="inlineStr"><is><t xml:space="preserve">   </t></is></c></row>)");
        parts[u"xl/worksheets/sheet1.xml"_s] = wagen;
        QFile::remove(templatePath());
        writeArchive(templatePath(), parts);
        exportPurchaseDate(templatePath());
        const auto after = readArchive(templatePath());
        QVERIFY(after.at(u"xl/worksheets/sheet2.xml"_s).contains("<oddHeader>   </oddHeader><oddFooter> </oddFooter>"));
        QCOMPARE(after.at(u"xl/worksheets/sheet1.xml"_s), wagen);
        QCOMPARE(cellsOf(after.at(u"xl/worksheets/sheet1.xml"_s)).at(u"C1"_s).value, u"   "_s);
    }

    // A style sheet that has a date style keeps every byte; the cells use that style.
    void usesExistingDateStyle()
    {
        auto parts = templateParts();
        QByteArray styles = kStyles;
        styles.replace("<cellXfs count=\"2\">", "<cellXfs count=\"3\">");
        styles.replace("</cellXfs>", "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>");
        parts[u"xl/styles.xml"_s] = styles;
        QFile::remove(templatePath());
        writeArchive(templatePath(), parts);
        {
            SpreadsheetWorkbook book(templatePath());
            book.beginSheet(u"Wagen"_s);
            book.appendRow({QDate(2001, 2, 3)});
            book.save();
        }
        const auto after = readArchive(templatePath());
        QCOMPARE(after.at(u"xl/styles.xml"_s), styles);
        QCOMPARE(cellsOf(after.at(u"xl/worksheets/sheet1.xml"_s)).at(u"A1"_s).style, u"2"_s);
    }

    // A template nested a million levels deep wherever the export reads, empties or writes back: the
    // export fills the sheet as from any other template, what it carries over keeps its nesting, and
    // what it drops (the sheet's old rows, the calculation chain's references) goes without a crash.
    void deeplyNestedTemplateTakesTheExport_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("kept");
        const auto deep = [](const char *outer) { return QByteArray("<") + outer + ">@@</" + outer + ">"; };
        QTest::newRow("old rows of the filled sheet")
            << u"xl/worksheets/sheet2.xml"_s << QByteArray("</sheetData>")
            << QByteArray("<row r=\"41\">@@</row></sheetData>") << false;
        QTest::newRow("after the rows of the filled sheet")
            << u"xl/worksheets/sheet2.xml"_s << QByteArray("</worksheet>") << deep("extLst") + "</worksheet>" << true;
        QTest::newRow("the calculation chain's content type")
            << u"[Content_Types].xml"_s << calcChainOverride
            << QByteArray(calcChainOverride).replace("/>", ">@@</Override>") << false;
        QTest::newRow("the calculation chain's relationship")
            << u"xl/_rels/workbook.xml.rels"_s << calcChainRelationship
            << QByteArray(calcChainRelationship).replace("/>", ">@@</Relationship>") << false;
        QTest::newRow("the style sheet the date style goes into")
            << u"xl/styles.xml"_s << QByteArray("</styleSheet>") << deep("extLst") + "</styleSheet>" << true;
        QTest::newRow("the workbook")
            << u"xl/workbook.xml"_s << QByteArray("</workbook>") << deep("extLst") + "</workbook>" << true;
    }
    void deeplyNestedTemplateTakesTheExport()
    {
        QFETCH(QString, part);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(bool, kept);
        constexpr int depth = 1000000;
        const QByteArray nested = QByteArray("<x>").repeated(depth) + "t" + QByteArray("</x>").repeated(depth);
        const QByteArray placed = QByteArray(after).replace("@@", nested);
        auto parts = templateParts();
        QVERIFY(parts.at(part).contains(before));
        parts[part].replace(before, placed);
        QFile::remove(templatePath());
        writeArchive(templatePath(), parts);
        exportPurchaseDate(templatePath());
        const auto saved = readArchive(templatePath());
        const QByteArray sheet = saved.at(u"xl/worksheets/sheet2.xml"_s);
        QVERIFY(!sheet.contains("r=\"41\"") && !sheet.contains("Altlast"));
        const QByteArray rows = sheet.mid(sheet.indexOf("<sheetData>"), sheet.indexOf("</sheetData>") - sheet.indexOf("<sheetData>"));
        const auto cells = cellsOf(rows + "</sheetData>");
        QCOMPARE(cells.at(u"A1"_s).value, u"Kaufdatum"_s);
        QCOMPARE(cells.at(u"A2"_s).value, u"36925"_s);
        QVERIFY(!saved.count(u"xl/calcChain.xml"_s));
        // Carried over whole, every level and the text at its bottom, or dropped whole.
        QCOMPARE(saved.at(part).count("<x>"), kept ? depth : 0);
        QCOMPARE(saved.at(part).count("</x>"), kept ? depth : 0);
        QCOMPARE(saved.at(part).contains("<x>t</x>"), kept);
        QVERIFY(!saved.at(u"[Content_Types].xml"_s).contains("calcChain"));
        QVERIFY(!saved.at(u"xl/_rels/workbook.xml.rels"_s).contains("calcChain"));
    }

    // A million attributes on one element of the sheet filled and of the style sheet the date style goes
    // into: checked and carried over, every one, in a time that grows with their number alone.
    void elementWithAMillionAttributesTakesTheExport()
    {
        QByteArray attributes;
        for (int i = 0; i < 1000000; ++i)
            attributes += " v" + QByteArray::number(i) + "=\"" + QByteArray::number(i % 7) + "\"";
        auto parts = templateParts();
        QByteArray &sheet = parts[u"xl/worksheets/sheet2.xml"_s];
        QByteArray &styles = parts[u"xl/styles.xml"_s];
        QVERIFY(sheet.contains("<dimension") && styles.contains("<fonts"));
        sheet.replace("<dimension", "<sheetPr" + attributes + "/><dimension");
        styles.replace("<fonts", "<extLst" + attributes + "/><fonts");
        QFile::remove(templatePath());
        writeArchive(templatePath(), parts);
        exportPurchaseDate(templatePath());
        // Qt's reader takes a time that grows with the square of an element's attributes: the parts are
        // read back by expat, and the rows by the fixture's reader.
        const auto saved = readArchive(templatePath());
        for (const QString name : {u"xl/worksheets/sheet2.xml"_s, u"xl/styles.xml"_s}) {
            QString why;
            QVERIFY2(XmlPart::read(saved.at(name), why), qPrintable(name + u' ' + why));
        }
        const QByteArray written = saved.at(u"xl/worksheets/sheet2.xml"_s);
        QVERIFY(written.contains("<sheetPr" + attributes + "/>"));
        QVERIFY(saved.at(u"xl/styles.xml"_s).contains("<extLst" + attributes + "/>"));
        const qsizetype data = written.indexOf("<sheetData>");
        const auto cells = cellsOf(written.mid(data, written.indexOf("</sheetData>") - data) + "</sheetData>");
        QCOMPARE(cells.at(u"A1"_s).value, u"Kaufdatum"_s);
        QCOMPARE(cells.at(u"A2"_s).value, u"36925"_s);
    }

    // What stands around the root element of a part the export writes back - comments and processing
    // instructions that hold "<", ">" or "?>", a comment after the root - goes back as it stood,
    // and every part of the saved workbook reads as XML, the filled sheet with its rows.
    void keepsWhatStandsAroundTheRoots_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QByteArray>("root"); // the name of the part's root element
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QString sheet = u"xl/worksheets/sheet2.xml"_s;
        const QString types = u"[Content_Types].xml"_s;
        const QString styles = u"xl/styles.xml"_s;
        QTest::newRow("sheet: comment holding <")
            << sheet << QByteArray("worksheet") << QByteArray("<!-- Vorlage für <Lokomotiven> -->") << QByteArray();
        QTest::newRow("sheet: processing instruction holding <")
            << sheet << QByteArray("worksheet") << QByteArray("<?vorlage a<b?>\r\n") << QByteArray();
        QTest::newRow("sheet: instruction holding > and comment holding ?>")
            << sheet << QByteArray("worksheet") << QByteArray("<?vorlage a>b?><!-- ?> -->") << QByteArray("<?ende >?>");
        QTest::newRow("sheet: comment after the root")
            << sheet << QByteArray("worksheet") << QByteArray() << QByteArray("\r\n<!-- Ende <Lokomotiven> -->\r\n");
        QTest::newRow("content types: comment holding <")
            << types << QByteArray("Types") << QByteArray("<!-- Vorlage für <Lokomotiven> -->") << QByteArray();
        QTest::newRow("content types: processing instructions holding < around the root")
            << types << QByteArray("Types") << QByteArray("<?vorlage a<b?>") << QByteArray("<?ende x<y?>");
        QTest::newRow("style sheet: comments holding < around the root")
            << styles << QByteArray("styleSheet") << QByteArray("<!-- <Formate> -->") << QByteArray("<!-- Ende -->");
        QTest::newRow("style sheet: processing instruction holding <")
            << styles << QByteArray("styleSheet") << QByteArray("<?vorlage a<b?>") << QByteArray();
    }
    void keepsWhatStandsAroundTheRoots()
    {
        QFETCH(QString, part);
        QFETCH(QByteArray, root);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        auto parts = templateParts();
        QByteArray &bytes = parts[part];
        QVERIFY(bytes.contains("<" + root));
        bytes.insert(bytes.indexOf("<" + root), before);
        bytes.append(after);
        const QByteArray prolog = bytes.left(bytes.indexOf("<" + root));
        std::map<QString, QByteArray> saved;
        exportDateFrom(parts, saved);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(saved.at(part).startsWith(prolog + "<" + root));
        QVERIFY(saved.at(part).endsWith("</" + root + ">" + after));
        // The independent reader takes the first node of the content types and the style sheet for
        // their root, and so cannot read these templates at all.
        if (part == u"xl/worksheets/sheet2.xml"_s)
            QCOMPARE(readBack(templatePath(), u"Lokomotiven"_s),
                     (QList<QStringList>{{u"Kaufdatum"_s}, {u"03.02.2001"_s}}));
    }

    // Every attribute and text a part the export writes back holds means afterwards what it meant in the
    // template, however it was written: in single quotes holding a '"' (on the root, and after two
    // elements close at once), in double quotes holding a "'", with references to characters and
    // predefined entities, line ends and tabs in attribute
    // values, CDATA holding markup, comments and instructions inside the root. Each part of the saved
    // workbook reads as XML and the filled sheet holds its rows.
    void keepsWhatEveryPartMeans_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        const QString sheet = u"xl/worksheets/sheet2.xml"_s;
        QTest::newRow("sheet: '\"' in single quotes")
            << sheet << QByteArray("<dimension") << QByteArray("<sheetPr codeName='0\" St\xC3\xBC" "ck\"'/><dimension");
        QTest::newRow("sheet: '\"' in single quotes on the root")
            << sheet << QByteArray("<worksheet ") << QByteArray("<worksheet v='0\" St\xC3\xBC" "ck\"' ");
        QTest::newRow("sheet: '\"' in single quotes where two elements close before")
            << sheet << QByteArray("</headerFooter>") << QByteArray("</headerFooter><extLst v='0\"'/>");
        QTest::newRow("style sheet: number format in single quotes")
            << u"xl/styles.xml"_s << QByteArray("<fonts")
            << QByteArray("<numFmts count='1'><numFmt numFmtId='164' formatCode='0\" St\xC3\xBC" "ck\"'/></numFmts><fonts");
        QTest::newRow("content types: '\"' in single quotes")
            << u"[Content_Types].xml"_s << QByteArray("<Default Extension=\"xml\" ContentType=\"application/xml\"/>")
            << QByteArray("<Default Extension='xml' ContentType='application/xml; charset=\"utf-8\"'/>");
        QTest::newRow("relationships: '\"' in single quotes")
            << u"xl/_rels/workbook.xml.rels"_s << QByteArray("</Relationships>")
            << QByteArray("<Relationship Id='rId9' TargetMode='External' Target='http://example.org/?q=\"Lok\"' "
                          "Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink'/>"
                          "</Relationships>");
        QTest::newRow("sheet: every way of writing")
            << sheet << QByteArray("<oddHeader>Sammlung&#13;Stand</oddHeader>")
            << QByteArray("<oddHeader a=\"it's\" b='&quot;&#x22;&apos;' c=\"1\r\n2\t3\n4&#10;5&#9;6&#13;\" "
                          "d='&lt;&amp;&gt;'>Sammlung&#13;\r\nStand &amp; &lt;"
                          "<![CDATA[<&\"'>]]>\t<!-- Kommentar --><?vorlage  a=\"1\"  ?></oddHeader>"
                          "<oddFooter></oddFooter>");
        QTest::newRow("content types: references and line ends in attributes")
            << u"[Content_Types].xml"_s << QByteArray("<Default Extension=\"rels\"")
            << QByteArray("<Default\r\n\tExtension = \"r&#101;ls\"");
    }
    void keepsWhatEveryPartMeans()
    {
        QFETCH(QString, part);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        auto parts = templateParts();
        QByteArray &bytes = parts[part];
        QVERIFY(bytes.contains(from));
        bytes.replace(from, to);
        const QStringList meant = meaning(bytes);
        QVERIFY2(!meant.last().startsWith(u"error"_s), qPrintable(meant.last()));
        std::map<QString, QByteArray> saved;
        exportDateFrom(parts, saved);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(meaning(saved.at(part)), meant);
        QCOMPARE(readBack(templatePath(), u"Lokomotiven"_s), (QList<QStringList>{{u"Kaufdatum"_s}, {u"03.02.2001"_s}}));
    }

    // A part goes back in the form it came in, UTF-8 or UTF-16 of either byte order, with or without a
    // byte-order mark, its declaration as it stood. The characters inside the root and what stands around
    // it (a comment with an umlaut at each end) keep their characters, read once, not twice.
    void writesPartsBackInTheirEncoding_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QByteArray>("root");
        QTest::addColumn<QByteArray>("encoding");    // how the template's part is encoded
        QTest::addColumn<bool>("byteOrderMark");
        QTest::addColumn<QByteArray>("declaration"); // in place of encoding="UTF-8" in the declaration
        QTest::addColumn<QByteArray>("start");       // the first bytes of the part written back
        QTest::addColumn<QString>("declaredAfter");
        const QString sheet = u"xl/worksheets/sheet2.xml"_s;
        const QByteArray utf16Le("\xFF\xFE<\0?\0", 6);
        const QByteArray utf16Be("\xFE\xFF\0<\0?", 6);
        QTest::newRow("sheet in UTF-16, little-endian")
            << sheet << QByteArray("worksheet") << QByteArray("UTF-16LE") << true << QByteArray("encoding=\"UTF-16\"")
            << utf16Le << u"UTF-16"_s;
        QTest::newRow("sheet in UTF-16, big-endian")
            << sheet << QByteArray("worksheet") << QByteArray("UTF-16BE") << true << QByteArray("encoding=\"UTF-16\"")
            << utf16Be << u"UTF-16"_s;
        QTest::newRow("sheet in UTF-16LE without a byte-order mark")
            << sheet << QByteArray("worksheet") << QByteArray("UTF-16LE") << false
            << QByteArray("encoding=\"UTF-16\"") << QByteArray("<\0?\0x\0", 6) << u"UTF-16"_s;
        QTest::newRow("sheet in UTF-16BE without a byte-order mark, named in single quotes")
            << sheet << QByteArray("worksheet") << QByteArray("UTF-16BE") << false
            << QByteArray("encoding='utf-16'") << QByteArray("\0<\0?\0x", 6) << u"utf-16"_s;
        QTest::newRow("content types in UTF-16")
            << u"[Content_Types].xml"_s << QByteArray("Types") << QByteArray("UTF-16LE") << true
            << QByteArray("encoding=\"UTF-16\"") << utf16Le << u"UTF-16"_s;
        QTest::newRow("style sheet in UTF-16")
            << u"xl/styles.xml"_s << QByteArray("styleSheet") << QByteArray("UTF-16BE") << true
            << QByteArray("encoding=\"UTF-16\"") << utf16Be << u"UTF-16"_s;
        QTest::newRow("relationships in UTF-16")
            << u"xl/_rels/workbook.xml.rels"_s << QByteArray("Relationships") << QByteArray("UTF-16LE") << true
            << QByteArray("encoding=\"UTF-16\"") << utf16Le << u"UTF-16"_s;
        QTest::newRow("sheet in UTF-8 with a byte-order mark")
            << sheet << QByteArray("worksheet") << QByteArray("UTF-8") << true << QByteArray("encoding=\"UTF-8\"")
            << QByteArray("\xEF\xBB\xBF<?xml") << u"UTF-8"_s;
        QTest::newRow("sheet in UTF-8, its declaration naming none")
            << sheet << QByteArray("worksheet") << QByteArray("UTF-8") << false << QByteArray()
            << QByteArray("<?xml version=\"1.0\"  standalone") << QString();
        QTest::newRow("style sheet in UTF-8 without a declaration")
            << u"xl/styles.xml"_s << QByteArray("styleSheet") << QByteArray("UTF-8") << false
            << QByteArray("no declaration") << QByteArray("<styleSheet") << QString();
    }
    void writesPartsBackInTheirEncoding()
    {
        QFETCH(QString, part);
        QFETCH(QByteArray, root);
        QFETCH(QByteArray, encoding);
        QFETCH(bool, byteOrderMark);
        QFETCH(QByteArray, declaration);
        QFETCH(QByteArray, start);
        QFETCH(QString, declaredAfter);
        const QString inside = u"<!--Größe-->"_s;
        const QString comment = u"<!-- Vorlage für <Lokomotiven> -->"_s;
        auto parts = templateParts();
        QString text = QString::fromUtf8(parts.at(part));
        QVERIFY(text.contains(u"encoding=\"UTF-8\""_s));
        if (declaration == "no declaration")
            text.remove(0, text.indexOf(u"?>"_s) + 2);
        else
            text.replace(u"encoding=\"UTF-8\""_s, QString::fromLatin1(declaration));
        const qsizetype rootStart = text.indexOf(u"<"_s + QString::fromLatin1(root));
        text.insert(text.indexOf(u'>', rootStart) + 1, inside);
        text.append(comment);
        QStringEncoder encoder(encoding.constData(),
                               byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        QVERIFY(encoder.isValid());
        parts[part] = encoder(text);
        QFile::remove(templatePath());
        writeArchive(templatePath(), parts);

        {
            SpreadsheetWorkbook book(templatePath());
            book.beginSheet(u"Lokomotiven"_s);
            book.appendRow({u"Kaufdatum"_s, u"Größe „Ω“"_s});
            book.appendRow({QDate(2001, 2, 3)});
            book.save();
        }
        const auto saved = readArchive(templatePath());
        const QByteArray written = saved.at(part);
        QVERIFY2(written.startsWith(start), written.left(8).toHex().constData());
        QByteArray readAs = declaredAfter.isEmpty() ? QByteArray("UTF-8") : declaredAfter.toLatin1();
        if (readAs.toUpper() == "UTF-16")
            readAs = encoding;
        QStringDecoder decoder(readAs.constData());
        const QString decoded = decoder(written);
        QVERIFY(!decoder.hasError());
        for (const auto &[name, content] : saved)
            QVERIFY2(xmlError(content).isEmpty(), qPrintable(name + u": "_s + xmlError(content)));
        QCOMPARE(declaredEncoding(written), declaredAfter);
        QVERIFY(decoded.contains(inside));
        QVERIFY(decoded.endsWith(u"</"_s + QString::fromLatin1(root) + u">"_s + comment));
        const auto cells = cellsOf(saved.at(u"xl/worksheets/sheet2.xml"_s));
        QCOMPARE(cells.at(u"A1"_s).value, u"Kaufdatum"_s);
        QCOMPARE(cells.at(u"B1"_s).value, u"Größe „Ω“"_s);
        QCOMPARE(cells.at(u"A2"_s).value, u"36925"_s);
        QCOMPARE(strayInSheetData(saved.at(u"xl/worksheets/sheet2.xml"_s)), QString());
        QCOMPARE(cellFormats(saved.at(u"xl/styles.xml"_s)).value(cells.at(u"A2"_s).style.toInt()), u"14"_s);
        // What stands before the root goes back byte for byte.
        const QByteArray template_ = parts.at(part);
        const qsizetype rootBytes = template_.indexOf(QByteArray(encoder(u"<"_s + QString::fromLatin1(root))));
        QVERIFY(rootBytes > 0 || declaration == "no declaration");
        QCOMPARE(written.left(rootBytes), template_.left(rootBytes));
        QCOMPARE(readBack(templatePath(), u"Lokomotiven"_s),
                 (QList<QStringList>{{u"Kaufdatum"_s, u"Größe „Ω“"_s}, {u"03.02.2001"_s, QString()}}));
    }

    // A part the package format does not allow - a document type of any kind, another encoding than
    // UTF-8 and UTF-16 - or that is no well-formed XML, though a lenient reader reads past it, cannot go
    // back: the export is refused with the part named and the reason, and the workbook keeps every byte.
    void refusesPartsItCannotWriteBackWhole_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QByteArray>("documentType"); // put after the part's declaration
        QTest::addColumn<QByteArray>("encoding");     // the part's encoding, UTF-8 when empty
        QTest::addColumn<QString>("reason");
        const QString sheet = u"xl/worksheets/sheet2.xml"_s;
        const QString styles = u"xl/styles.xml"_s;
        const QString types = u"[Content_Types].xml"_s;
        const QString rels = u"xl/_rels/workbook.xml.rels"_s;
        const QString forbiddenType = u"hat eine Dokumenttypdeklaration, die eine Arbeitsmappe nicht enthalten darf"_s;
        const QString onlyUnicode = u"; eine Arbeitsmappe darf nur UTF-8 und UTF-16 enthalten"_s;
        // Each of the four parts the export writes back, with a document type or in an encoding the
        // package format does not allow; an attribute in each that the entity stands for.
        const struct
        {
            QString part;
            QByteArray root;
            QByteArray attribute;
        } written[] = {{sheet, "worksheet", "ref=\"A1:Z40\""},
                       {styles, "styleSheet", "val=\"Arial\""},
                       {types, "Types", "Extension=\"xml\""},
                       {rels, "Relationships", "Target=\"sharedStrings.xml\""}};
        for (const auto &w : written) {
            const QByteArray value = w.attribute.mid(w.attribute.indexOf('"'));
            QTest::addRow("%s: a document type with an entity used in the root", qPrintable(w.part))
                << w.part << w.attribute << w.attribute.left(w.attribute.indexOf('=') + 1) + "\"&e;\""
                << "<!DOCTYPE " + w.root + " [<!ENTITY e " + value + ">]>" << QByteArray()
                << u"Teil "_s + w.part + u' ' + forbiddenType;
            QTest::addRow("%s: an external document type", qPrintable(w.part))
                << w.part << QByteArray("standalone=\"yes\"") << QByteArray("standalone=\"no\"")
                << "<!DOCTYPE " + w.root + " SYSTEM \"vorlage.dtd\">" << QByteArray()
                << u"Teil "_s + w.part + u' ' + forbiddenType;
            QTest::addRow("%s: ISO-8859-1", qPrintable(w.part))
                << w.part << QByteArray("encoding=\"UTF-8\"") << QByteArray("encoding=\"ISO-8859-1\"") << QByteArray()
                << QByteArray("ISO-8859-1")
                << u"Teil "_s + w.part + u" nennt die Zeichenkodierung ISO-8859-1"_s + onlyUnicode;
            QTest::addRow("%s: windows-1252", qPrintable(w.part))
                << w.part << QByteArray("encoding=\"UTF-8\"") << QByteArray("encoding='windows-1252'") << QByteArray()
                << QByteArray("windows-1252")
                << u"Teil "_s + w.part + u" nennt die Zeichenkodierung windows-1252"_s + onlyUnicode;
            QTest::addRow("%s: UTF-32", qPrintable(w.part))
                << w.part << QByteArray("encoding=\"UTF-8\"") << QByteArray("encoding=\"UTF-32\"") << QByteArray()
                << QByteArray("UTF-32LE") << u"Teil "_s + w.part + u" ist in UTF-32 geschrieben"_s + onlyUnicode;
        }
        QTest::newRow("sheet in UTF-7")
            << sheet << QByteArray("encoding=\"UTF-8\"") << QByteArray("encoding=\"UTF-7\"") << QByteArray()
            << QByteArray() << u"Teil xl/worksheets/sheet2.xml nennt die Zeichenkodierung UTF-7"_s + onlyUnicode;
        QTest::newRow("sheet in an unknown encoding")
            << sheet << QByteArray("encoding=\"UTF-8\"") << QByteArray("encoding=\"x-vorlage\"") << QByteArray()
            << QByteArray() << u"Teil xl/worksheets/sheet2.xml nennt die Zeichenkodierung x-vorlage"_s + onlyUnicode;
        // Templates of well-formed look that a lenient reader took.
        const QByteArray notStandalone = "standalone=\"no\"";
        const struct
        {
            const char *name;
            QByteArray from;
            QByteArray to;
            QByteArray documentType;
        } withDocumentTypes[] = {
            {"an external entity referred to in an attribute", "<dimension",
             "<sheetPr codeName=\"&e;\"/><dimension", "<!DOCTYPE worksheet SYSTEM \"v.dtd\" [<!ENTITY e SYSTEM \"e.xml\">]>"},
            {"an entity declared twice, the first external", "<dimension", "<sheetPr codeName=\"&e;\"/><dimension",
             "<!DOCTYPE worksheet [<!ENTITY e SYSTEM \"e.xml\"><!ENTITY e \"Lok\">]>"},
            {"an entity declared twice, the first holding markup", "<dimension", "<sheetPr codeName=\"&e;\"/><dimension",
             "<!DOCTYPE worksheet [<!ENTITY e \"<b/>\"><!ENTITY e \"Lok\">]>"},
            {"an entity holding markup, with an external subset", "<dimension", "<sheetPr codeName=\"&e;\"/><dimension",
             "<!DOCTYPE worksheet SYSTEM \"v.dtd\" [<!ENTITY e \"<b/>\">]>"},
            {"a document type of more than 64 KB", "Sammlung", "Sammlung",
             "<!DOCTYPE worksheet [<!-- " + QByteArray(70000, 'x') + " -->]>"},
        };
        for (const auto &row : withDocumentTypes)
            QTest::newRow(row.name) << sheet << row.from << row.to << row.documentType << QByteArray()
                                    << u"Teil xl/worksheets/sheet2.xml "_s + forbiddenType;
        // What no XML reader may take, and a lenient one did.
        const struct
        {
            const char *name;
            QString part;
            QByteArray from;
            QByteArray to;
            QByteArray documentType = {};
            QByteArray encoding = {};
        } illFormed[] = {
            {"text after the sheet's root", sheet, "</worksheet>", "</worksheet>Ende"},
            {"comment with two hyphens before the content types", types, "<Types", "<!-- a -- b --><Types"},
            {"second root after the style sheet", styles, "</styleSheet>", "</styleSheet><styleSheet/>"},
            {"document type after the relationships", rels, "</Relationships>", "</Relationships><!DOCTYPE Relationships>"},
            {"text with > after the sheet's root", sheet, "</worksheet>", "</worksheet>Nach><!-- c -->"},
            {"NUL after the sheet's root", sheet, "</worksheet>", QByteArray("</worksheet>\0<!-- Ende -->", 26)},
            {"text with > after the content types' root", types, "</Types>", "</Types>Nach><!-- c -->"},
            {"NUL after the content types' root", types, "</Types>", QByteArray("</Types>\0<!-- Ende -->", 22)},
            {"< in an attribute of the sheet", sheet, "<dimension", "<sheetPr codeName=\"a<b\"/><dimension"},
            {"bare & in the style sheet", styles, "val=\"Arial\"", "val=\"Arial & Co\""},
            {"undeclared entity in the relationships", rels, "Target=\"sharedStrings.xml\"", "Target=\"&shared;.xml\""},
            {"attribute twice in the content types", types, "<Default Extension=\"xml\"",
             "<Default Extension=\"xml\" Extension=\"xml\""},
            {"-- in a comment inside the sheet", sheet, "<cols>", "<!-- a -- b --><cols>"},
            {"]]> in a text of the sheet", sheet, "Sammlung", "Samm]]>lung"},
            {"reference to NUL in the sheet", sheet, "&#13;", "&#0;"},
            {"control character in the style sheet", styles, "val=\"Arial\"", "val=\"Ari\x01" "al\""},
            {"no UTF-8 inside the sheet's root", sheet, "Sammlung", "Samml\xC3(ung"},
            {"no UTF-8 before the sheet's root", sheet, "<worksheet", "<!-- \xC3( --><worksheet"},
            {"U+FFFF before the content types' root", types, "<Types", "<!-- \xEF\xBF\xBF --><Types"},
            {"a second byte-order mark before the sheet", sheet, "<?xml", "\xEF\xBB\xBF\xEF\xBB\xBF<?xml"},
            {"a byte-order mark after the content types' root", types, "</Types>", "</Types>\xEF\xBB\xBF"},
            {"an instruction whose target holds a sign, before the sheet's root", sheet, "<worksheet",
             "<?vorlage\xC3\x97 a?><worksheet"},
            {"an instruction whose target holds a sign, after the sheet's root", sheet, "</worksheet>",
             "</worksheet><?vorlage\xC3\x97?>"},
            {"a sign in the document type's name", sheet, "Sammlung", "Sammlung", "<!DOCTYPE work\xC3\x97sheet>"},
            {"control character in the document type's name", sheet, "Sammlung", "Sammlung", "<!DOCTYPE work\x01sheet>"},
            {"standalone given twice", sheet, "standalone=\"yes\"", "standalone=\"yes\" standalone=\"yes\""},
            {"the encoding given twice", styles, "encoding=\"UTF-8\"", "encoding=\"UTF-8\" encoding=\"UTF-8\""},
            {"UTF-8 labelled UTF-16", sheet, "encoding=\"UTF-8\"", "encoding=\"UTF-16\""},
            {"UTF-16 labelled UTF-8", types, "Types", "Types", {}, "UTF-16LE"},
            {"a lone surrogate in UTF-16", sheet, "encoding=\"UTF-8\"", "encoding=\"UTF-16\"", {}, "UTF-16BE"},
            {"a second byte-order mark in UTF-16", rels, "encoding=\"UTF-8\"", "encoding=\"UTF-16\"", {}, "UTF-16LE"},
        };
        for (const auto &row : illFormed)
            QTest::newRow(row.name) << row.part << row.from << row.to << row.documentType << row.encoding
                                    << u"Teil "_s + row.part + u" ist kein XML"_s;
        // The style sheet the dates need has no place where its relationship points.
        QTest::newRow("style sheet missing, its relationship pointing to a folder")
            << rels << QByteArray("Target=\"styles.xml\"") << QByteArray("Target=\"worksheets\"") << QByteArray()
            << QByteArray() << u"Teil /xl/worksheets für die Formate ist ein Ordner"_s;
    }
    void refusesPartsItCannotWriteBackWhole()
    {
        QFETCH(QString, part);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QByteArray, documentType);
        QFETCH(QByteArray, encoding);
        QFETCH(QString, reason);
        auto parts = templateParts();
        QVERIFY(parts.at(part).contains(from));
        parts[part].replace(from, to);
        QVERIFY(parts.at(part).contains("?>"));
        parts[part].insert(parts.at(part).indexOf("?>") + 2, documentType);
        if (!encoding.isEmpty()) {
            QString text = QString::fromUtf8(parts.at(part));
            // What no UTF-8 can carry into the part: a lone surrogate in the sheet's text, a second
            // byte-order mark at the start of the relationships.
            const QString tag = QString::fromUtf8(QTest::currentDataTag());
            if (tag.contains(u"lone surrogate"_s))
                text.replace(u"Sammlung"_s, u"Samm"_s + QChar(0xD800) + u"lung"_s);
            if (tag.contains(u"second byte-order mark"_s))
                text.prepend(QChar(QChar::ByteOrderMark));
            QStringEncoder encoder(encoding.constData(), QStringConverter::Flag::WriteBom);
            QVERIFY(encoder.isValid());
            parts[part] = encoder(text);
            if (tag.contains(u"lone surrogate"_s))
                QVERIFY(parts.at(part).contains(QByteArray("\xD8\x00\0l", 4)));
            if (tag.contains(u"second byte-order mark"_s))
                QVERIFY(parts.at(part).startsWith("\xFF\xFE\xFF\xFE"));
        }
        // The style sheet that a relationship to a folder stands for is missing.
        if (to == "Target=\"worksheets\"")
            parts.erase(u"xl/styles.xml"_s);
        exportRefusedFrom(parts, reason);
    }

    // The save puts the rows into the sheet's part without a second whole copy of the sheet beside it:
    // what it holds at its peak beyond the filled rows stays well under two sheets, in UTF-8 and in
    // UTF-16. Not under the address sanitizer, whose quarantine keeps freed blocks (the normal build
    // checks it).
    void saveHoldsTheSheetOnce_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::newRow("UTF-8") << QByteArray("UTF-8");
        QTest::newRow("UTF-16") << QByteArray("UTF-16LE");
    }
    void saveHoldsTheSheetOnce()
    {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("the address sanitizer's quarantine keeps freed blocks");
#endif
        QFETCH(QByteArray, encoding);
        const QString sheet = u"xl/worksheets/sheet2.xml"_s;
        auto parts = templateParts();
        if (encoding != "UTF-8") {
            QString text = QString::fromUtf8(parts.at(sheet));
            text.replace(u"encoding=\"UTF-8\""_s, u"encoding=\"UTF-16\""_s);
            QStringEncoder encoder(encoding.constData(), QStringConverter::Flag::WriteBom);
            parts[sheet] = encoder(text);
        }
        QFile::remove(templatePath());
        writeArchive(templatePath(), parts);
        qint64 peak = 0;
        {
            SpreadsheetWorkbook book(templatePath());
            book.beginSheet(u"Lokomotiven"_s);
            for (int row = 0; row < 20000; ++row) {
                QVariantList values;
                for (int field = 0; field < 10; ++field)
                    values << u"Baureihe %1 Variante %2 \u00c4"_s.arg(row).arg(field);
                book.appendRow(values);
            }
            malloc_trim(0);
            const qint64 before = process_memory::residentKiB();
            if (!process_memory::resetPeak())
                QSKIP("the peak of the resident memory cannot be reset here");
            book.save();
            peak = process_memory::peakKiB() - before;
        }
        const QByteArray part = readArchive(templatePath()).at(sheet);
        const qint64 written = part.size() / 1024;
        QVERIFY(written > 10 * 1024);
        // Every character came through whole, also where the conversion's slices cut one in two.
        QStringDecoder decoder(encoding.constData());
        const QString text = decoder(part);
        QVERIFY(!decoder.hasError());
        QCOMPARE(text.count(u'\u00c4'), 200000);
        QVERIFY(text.contains(u"Baureihe 19999 Variante 9 \u00c4"_s));
        const QString figures = u"peak %1 KiB, sheet %2 KiB"_s.arg(peak).arg(written);
        qInfo("%s", qPrintable(figures));
        QVERIFY2(peak < written * 3 / 2, qPrintable(figures));
    }

    // A part in UTF-16 is taken in the form expat reads it in, or refused saying what it is: one without a
    // byte-order mark that begins with a blank (expat reads UTF-16 by its zero bytes, a reader guessing
    // from a first "<" would not), and one of an odd number of bytes, which holds no surrogate.
    void refusesUtf16ReadApart_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<bool>("byteOrderMark");
        QTest::addColumn<QByteArray>("before"); // in place of the declaration
        QTest::addColumn<QByteArray>("after");  // bytes appended to the encoded part
        QTest::addColumn<QString>("reason");
        const QString noMark = u"Teil xl/worksheets/sheet2.xml ist in UTF-16 ohne Byte-Order-Mark geschrieben"_s;
        const QString odd = u"Teil xl/worksheets/sheet2.xml ist kein XML: UTF-16 mit einer ungeraden Zahl von Bytes"_s;
        for (const QByteArray &encoding : {QByteArray("UTF-16LE"), QByteArray("UTF-16BE")}) {
            QTest::addRow("%s without a mark, a blank before the root", encoding.constData())
                << encoding << false << QByteArray(" ") << QByteArray() << noMark;
            QTest::addRow("%s without a mark, a line end before the root", encoding.constData())
                << encoding << false << QByteArray("\r\n") << QByteArray() << noMark;
            QTest::addRow("%s with a mark, one byte more", encoding.constData())
                << encoding << true << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") << QByteArray(" ")
                << odd;
            QTest::addRow("%s without a mark, one byte more", encoding.constData())
                << encoding << false << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?>")
                << QByteArray(1, '\0') << odd;
        }
    }
    void refusesUtf16ReadApart()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(bool, byteOrderMark);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, reason);
        const QString sheet = u"xl/worksheets/sheet2.xml"_s;
        auto parts = templateParts();
        QString text = QString::fromUtf8(parts.at(sheet));
        text.replace(0, text.indexOf(u"?>"_s) + 2, QString::fromLatin1(before));
        QStringEncoder encoder(encoding.constData(),
                               byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        parts[sheet] = encoder(text) + after;
        exportRefusedFrom(parts, reason, u"Surrogat"_s);
    }

    // The sheet's relationship id is the id in the relationships namespace, however many other ids stand
    // before it on the <sheet>: a million of undeclared prefixes (a template of some megabytes, read
    // in a moment as one of as many plain attributes), or one of another namespace.
    void findsTheSheetAmongOtherIds_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QByteArray many;
        for (int i = 0; i < 1000000; ++i)
            many += " p" + QByteArray::number(i) + ":id=\"rId2\"";
        QTest::newRow("a million ids of undeclared prefixes") << many;
        QTest::newRow("an id of another namespace") << QByteArray(" xmlns:o=\"urn:vorlage\" o:id=\"rId1\"");
    }
    void findsTheSheetAmongOtherIds()
    {
        QFETCH(QByteArray, attributes);
        auto parts = templateParts();
        QByteArray &workbook = parts[u"xl/workbook.xml"_s];
        const QByteArray sheet = "<sheet name=\"Lokomotiven\" sheetId=\"2\"";
        QVERIFY(workbook.contains(sheet));
        workbook.replace(sheet, sheet + attributes);
        QFile::remove(templatePath());
        writeArchive(templatePath(), parts);
        {
            SpreadsheetWorkbook book(templatePath());
            QCOMPARE(book.sheetNames(), (QStringList{u"Wagen"_s, u"Lokomotiven"_s, u"Zubehoer"_s}));
        }
        exportPurchaseDate(templatePath());
        const auto cells = cellsOf(readArchive(templatePath()).at(u"xl/worksheets/sheet2.xml"_s));
        QCOMPARE(cells.at(u"A1"_s).value, u"Kaufdatum"_s);
        QCOMPARE(cells.at(u"A2"_s).value, u"36925"_s);
    }

    // The prefix of the sheet's relationship id means what its innermost declaration binds it to: an
    // outer one bound to another namespace or to the relationships does not hold inside.
    void findsTheSheetByItsInnermostPrefix_data()
    {
        QTest::addColumn<QByteArray>("workbookAttributes");
        QTest::addColumn<QByteArray>("sheetsAttributes");
        QTest::addColumn<QByteArray>("sheetAttributes"); // in place of r:id="rId2" on the sheet filled
        const QByteArray relationships = "\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
        QTest::newRow("bound to the relationships inside")
            << QByteArray(" xmlns:o=\"urn:vorlage\"") << " xmlns:o=" + relationships << QByteArray("o:id=\"rId2\"");
        QTest::newRow("bound to another namespace inside")
            << " xmlns:o=" + relationships << QByteArray(" xmlns:o=\"urn:vorlage\"")
            << QByteArray("o:id=\"rId1\" r:id=\"rId2\"");
    }
    void findsTheSheetByItsInnermostPrefix()
    {
        QFETCH(QByteArray, workbookAttributes);
        QFETCH(QByteArray, sheetsAttributes);
        QFETCH(QByteArray, sheetAttributes);
        auto parts = templateParts();
        QByteArray &workbook = parts[u"xl/workbook.xml"_s];
        QVERIFY(workbook.contains("<sheets>") && workbook.contains("sheetId=\"2\" r:id=\"rId2\""));
        workbook.replace("<workbook ", "<workbook" + workbookAttributes + " ");
        workbook.replace("<sheets>", "<sheets" + sheetsAttributes + ">");
        workbook.replace("sheetId=\"2\" r:id=\"rId2\"", "sheetId=\"2\" " + sheetAttributes);
        QFile::remove(templatePath());
        writeArchive(templatePath(), parts);
        exportPurchaseDate(templatePath());
        const auto saved = readArchive(templatePath());
        QCOMPARE(cellsOf(saved.at(u"xl/worksheets/sheet2.xml"_s)).at(u"A1"_s).value, u"Kaufdatum"_s);
        QCOMPARE(saved.at(u"xl/worksheets/sheet1.xml"_s), templateParts().at(u"xl/worksheets/sheet1.xml"_s));
    }

    // A template without a style sheet gains one for the dates, with a relationship and a content type
    // that repeat no Id and no part name the template holds: Ids "rIdStyles" and "rIdStyles1" it uses
    // already (also written with references to characters), a relationship to a style sheet that is
    // missing (which is reused, with its content type), parts under the names the style sheet would take,
    // an Override for the missing part (also in other case or with references). Every part reads as XML,
    // the parts of those names keep their content, and the dates read back as dates.
    void addsNoIdOrPartNameTwice_data()
    {
        QTest::addColumn<QByteArray>("relationships"); // added to the workbook's relationships
        QTest::addColumn<bool>("stylesRelated");       // the template's relationship to its styles stays
        QTest::addColumn<QByteArray>("stylesOverride"); // in place of the template's Override for them
        QTest::addColumn<QStringList>("takenNames");   // other parts under names a style sheet might take
        QTest::addColumn<QString>("createdPart");
        const auto hyperlink = [](const QByteArray &id) {
            return "<Relationship Id=\"" + id + "\" TargetMode=\"External\" Target=\"http://example.org/\" "
                   "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\"/>";
        };
        const QByteArray ownOverride =
            R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)";
        const QString styles = u"xl/styles.xml"_s;
        QTest::newRow("an Id rIdStyles in use")
            << hyperlink("rIdStyles") << false << QByteArray() << QStringList() << styles;
        QTest::newRow("Ids rIdStyles and rIdStyles1 in use")
            << hyperlink("rIdStyles1") + hyperlink("rIdStyles") << false << QByteArray() << QStringList() << styles;
        QTest::newRow("an Id rIdStyles in use, written with a decimal reference")
            << hyperlink("&#114;IdStyles") << false << QByteArray() << QStringList() << styles;
        QTest::newRow("an Id rIdStyles in use, written with a hexadecimal reference")
            << hyperlink("rId&#x53;tyles") << false << QByteArray() << QStringList() << styles;
        QTest::newRow("a relationship to a missing style sheet, with its Override")
            << QByteArray() << true << ownOverride << QStringList() << styles;
        QTest::newRow("a relationship to a missing style sheet, without an Override")
            << QByteArray() << true << QByteArray() << QStringList() << styles;
        QTest::newRow("a relationship to a missing style sheet whose name holds a tab")
            << QByteArray("<Relationship Id=\"rId9\" Target=\"sty&#9;les.xml\" "
                          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\"/>")
            << false << QByteArray() << QStringList() << u"xl/sty\tles.xml"_s;
        QTest::newRow("an Override for a missing part of the style sheet's name")
            << hyperlink("rIdStyles") << false << ownOverride << QStringList() << styles;
        QTest::newRow("that Override in other case")
            << hyperlink("rIdStyles") << false << QByteArray(R"(<Override PartName="/XL/Styles.xml" ContentType="application/xml"/>)")
            << QStringList() << styles;
        QTest::newRow("that Override written with references")
            << hyperlink("rIdStyles") << false
            << QByteArray("<Override PartName=\"&#47;xl/&#x73;tyles.xml\" ContentType=\"application/xml\"/>")
            << QStringList() << styles;
        QTest::newRow("another part under the style sheet's name")
            << QByteArray() << false << QByteArray() << QStringList{styles} << u"xl/styles1.xml"_s;
        QTest::newRow("other parts under the style sheet's first two names")
            << QByteArray() << false << QByteArray() << QStringList{u"xl/styles1.xml"_s, u"xl/Styles.xml"_s}
            << u"xl/styles2.xml"_s;
    }
    void addsNoIdOrPartNameTwice()
    {
        QFETCH(QByteArray, relationships);
        QFETCH(bool, stylesRelated);
        QFETCH(QByteArray, stylesOverride);
        QFETCH(QStringList, takenNames);
        QFETCH(QString, createdPart);
        const QByteArray stylesType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
        auto parts = templateParts();
        parts.erase(u"xl/styles.xml"_s);
        for (const QString &name : takenNames)
            parts[name] = "<?xml version=\"1.0\"?><notizen>" + name.toUtf8() + "</notizen>";
        QByteArray &rels = parts[u"xl/_rels/workbook.xml.rels"_s];
        if (!stylesRelated)
            QVERIFY(rels.replace(R"(<Relationship Id="rId4" Type=")" + stylesType + R"(" Target="styles.xml"/>)", "")
                        .count(stylesType) == 0);
        rels.replace("</Relationships>", relationships + "</Relationships>");
        QByteArray &types = parts[u"[Content_Types].xml"_s];
        QVERIFY(types.contains("<Override PartName=\"/xl/styles.xml\""));
        types.replace(R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)",
                      stylesOverride);
        std::map<QString, QByteArray> saved;
        exportDateFrom(parts, saved, createdPart);
        if (QTest::currentTestFailed())
            return;
        // Each Id once, one relationship to the style sheet, pointing to the part made.
        QSet<QString> ids;
        QStringList stylesTargets;
        QXmlStreamReader relsXml(saved.at(u"xl/_rels/workbook.xml.rels"_s));
        while (!relsXml.atEnd()) {
            if (relsXml.readNext() != QXmlStreamReader::StartElement || relsXml.name() != u"Relationship")
                continue;
            const QString id = relsXml.attributes().value(u"Id"_s).toString();
            QVERIFY2(!ids.contains(id), qPrintable(id));
            ids.insert(id);
            if (relsXml.attributes().value(u"Type"_s) == QLatin1StringView(stylesType))
                stylesTargets << relsXml.attributes().value(u"Target"_s).toString();
        }
        QCOMPARE(stylesTargets, QStringList{createdPart.mid(3)});
        // Each part name once among the Overrides, the part made among them with the styles' type.
        QSet<QString> names;
        QString createdType;
        QXmlStreamReader typesXml(saved.at(u"[Content_Types].xml"_s));
        while (!typesXml.atEnd()) {
            if (typesXml.readNext() != QXmlStreamReader::StartElement || typesXml.name() != u"Override")
                continue;
            const QString name = typesXml.attributes().value(u"PartName"_s).toString().toLower();
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
            if (name == u'/' + createdPart)
                createdType = typesXml.attributes().value(u"ContentType"_s).toString();
        }
        QCOMPARE(createdType, u"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"_s);
        for (const QString &name : takenNames)
            QCOMPARE(saved.at(name), parts.at(name));
        QCOMPARE(readBack(templatePath(), u"Lokomotiven"_s), (QList<QStringList>{{u"Kaufdatum"_s}, {u"03.02.2001"_s}}));
    }

    // A relationship names the style sheet in other case than the part has: the part is the style sheet
    // (part names differ only in more than case), the date style goes into it, and no part is made.
    void takesTheStyleSheetItsRelationshipNamesInOtherCase()
    {
        auto parts = templateParts();
        QByteArray &rels = parts[u"xl/_rels/workbook.xml.rels"_s];
        QVERIFY(rels.contains("Target=\"styles.xml\""));
        rels.replace("Target=\"styles.xml\"", "Target=\"Styles.XML\"");
        std::map<QString, QByteArray> saved;
        exportDateFrom(parts, saved);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(saved.size(), parts.size() - 1); // less the calculation chain
        QCOMPARE(saved.at(u"xl/_rels/workbook.xml.rels"_s).count("relationships/styles\""), 1);
    }

    // A cell holds only characters XML allows: U+FFFE, U+FFFF and control characters go, everything else
    // stays, a lone surrogate (which has no UTF-8) as "?", and the sheet reads as XML.
    void cellTextsHoldWhatXmlAllows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("U+FFFF") << u"Lok\uFFFF 1"_s << u"Lok 1"_s;
        QTest::newRow("U+FFFE") << u"\uFFFELok"_s << u"Lok"_s;
        QTest::newRow("control characters")
            << u"a"_s + QChar(0x01) + u"b"_s + QChar(0x1F) + u"c"_s + QChar(0x7F) << u"abc"_s + QChar(0x7F);
        QTest::newRow("beside them what XML allows")
            << u"\uFFFD\uFFFC\U0001F682\U0010FFFF\t\n"_s << u"\uFFFD\uFFFC\U0001F682\U0010FFFF\t\n"_s;
        QTest::newRow("a lone surrogate") << QString(u"a"_s + QChar(0xD800) + u"b"_s) << u"a?b"_s;
    }
    void cellTextsHoldWhatXmlAllows()
    {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        {
            SpreadsheetWorkbook book(templatePath());
            book.beginSheet(u"Lokomotiven"_s);
            book.appendRow({text, u"Ende"_s});
            book.save();
        }
        const QByteArray sheet = readArchive(templatePath()).at(u"xl/worksheets/sheet2.xml"_s);
        QVERIFY2(xmlError(sheet).isEmpty(), qPrintable(xmlError(sheet)));
        const auto cells = cellsOf(sheet);
        QCOMPARE(cells.at(u"A1"_s).value, cell);
        QCOMPARE(cells.at(u"B1"_s).value, u"Ende"_s);
    }

    // An independent reader sees the filled sheet as written and the other sheets as they were.
    void readsBackWithAnotherProgram()
    {
        {
            SpreadsheetWorkbook book(templatePath());
            book.beginSheet(u"Lokomotiven"_s);
            book.appendRow({u"ID"_s, u"Baureihe"_s, u"Preis"_s, u"Kaufdatum"_s, u"Digital"_s, u"Bemerkung"_s});
            book.appendRow({1, u"E 94 „Krokodil“"_s, 349.95, QDate(2004, 6, 1), true, QVariant()});
            book.appendRow({2, u"V 200"_s, 12, QVariant(), false, u"zwei"_s});
            book.save();
        }
        const QList<QStringList> lok = readBack(templatePath(), u"Lokomotiven"_s);
        QCOMPARE(lok.size(), 3);
        QCOMPARE(lok[0], (QStringList{u"ID"_s, u"Baureihe"_s, u"Preis"_s, u"Kaufdatum"_s, u"Digital"_s, u"Bemerkung"_s}));
        QCOMPARE(lok[1], (QStringList{u"1"_s, u"E 94 „Krokodil“"_s, u"349.95"_s, u"01.06.2004"_s, u"TRUE"_s, u""_s}));
        QCOMPARE(lok[2], (QStringList{u"2"_s, u"V 200"_s, u"12"_s, u""_s, u"FALSE"_s, u"zwei"_s}));
        const QList<QStringList> wagen = readBack(templatePath(), u"Wagen"_s);
        QCOMPARE(wagen.size(), 1);
        QCOMPARE(wagen[0].mid(0, 2), (QStringList{u"Wagenliste"_s, u"7"_s}));
    }

    // Workbooks as office programs save them: the sheet that is filled stands first, in the middle or
    // last among their members, and others may be large. Each export is read back by another program,
    // twice in a row, and the other sheets keep their rows.
    void officeWorkbooksTakeTheExport_data()
    {
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<int>("wagonRows");
        QTest::newRow("LibreOffice, filled sheet first") << u"libreoffice_lok_first.xlsx"_s << 4;
        QTest::newRow("LibreOffice, filled sheet in the middle") << u"libreoffice_lok_middle.xlsx"_s << 4;
        QTest::newRow("LibreOffice, filled sheet last") << u"libreoffice_lok_last.xlsx"_s << 4;
        QTest::newRow("Excel, filled sheet first") << u"excel_lok_first.xlsx"_s << 4;
        QTest::newRow("Excel, filled sheet in the middle") << u"excel_lok_middle.xlsx"_s << 4;
        QTest::newRow("Excel, filled sheet last") << u"excel_lok_last.xlsx"_s << 4;
        QTest::newRow("LibreOffice, 3 MB of wagons beside it") << u"libreoffice_large.xlsx"_s << 60001;
    }

    void officeWorkbooksTakeTheExport()
    {
        QFETCH(QString, workbook);
        QFETCH(int, wagonRows);
        const QString source =
            QDir(qEnvironmentVariable("TRASSENHOF_SOURCE_DIR")).filePath(u"tests/platform/data/"_s + workbook);
        QFile::remove(templatePath());
        QVERIFY(QFile::copy(source, templatePath()));
        QFile::setPermissions(templatePath(), QFile::ReadOwner | QFile::WriteOwner);
        const QList<QStringList> wagen = readBack(templatePath(), u"Wagen"_s);
        const QList<QStringList> zubehoer = readBack(templatePath(), u"Zubehoer"_s);
        QCOMPARE(wagen.size(), wagonRows);
        for (int run = 1; run <= 2; ++run) {
            {
                SpreadsheetWorkbook book(templatePath());
                book.beginSheet(u"Lokomotiven"_s);
                book.appendRow({u"ID"_s, u"Baureihe"_s, u"Kaufdatum"_s});
                for (int i = 1; i <= 50 * run; ++i)
                    book.appendRow({i, QStringLiteral("BR %1").arg(i), QDate(2004, 6, 1).addDays(i)});
                book.save();
            }
            const QList<QStringList> lok = readBack(templatePath(), u"Lokomotiven"_s);
            QCOMPARE(lok.size(), 50 * run + 1);
            QCOMPARE(lok[0], (QStringList{u"ID"_s, u"Baureihe"_s, u"Kaufdatum"_s}));
            QCOMPARE(lok.last(), (QStringList{QString::number(50 * run), QStringLiteral("BR %1").arg(50 * run),
                                              QDate(2004, 6, 1).addDays(50 * run).toString(u"dd.MM.yyyy"_s)}));
            QCOMPARE(readBack(templatePath(), u"Wagen"_s), wagen);
            QCOMPARE(readBack(templatePath(), u"Zubehoer"_s), zubehoer);
            for (const auto &[name, content] : readArchive(templatePath()))
                if (name.startsWith(u"xl/worksheets/"_s) && name.endsWith(u".xml"_s))
                    QVERIFY2(strayInSheetData(content).isEmpty(), qPrintable(name + u": "_s + strayInSheetData(content)));
        }
        const QStringList left = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList{u"Trassenhof.xls"_s});
    }

    // More rows than a 16-bit row counter holds are all written.
    void writesManyRows()
    {
        constexpr int records = 40000;
        {
            SpreadsheetWorkbook book(templatePath());
            book.beginSheet(u"Zubehoer"_s);
            book.appendRow({u"Nr"_s, u"Text"_s});
            for (int i = 1; i <= records; ++i)
                book.appendRow({i, QStringLiteral("Teil %1").arg(i)});
            QCOMPARE(book.rowCount(), records + 1);
            book.save();
        }
        const QList<QStringList> rows = readBack(templatePath(), u"Zubehoer"_s);
        QCOMPARE(rows.size(), records + 1);
        QCOMPARE(rows[32767], (QStringList{u"32767"_s, u"Teil 32767"_s}));
        QCOMPARE(rows.last(), (QStringList{u"40000"_s, u"Teil 40000"_s}));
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
            if (missingPart == u"[Content_Types].xml"_s) {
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

    // A sheet that would inflate beyond the limit is refused by its recorded size, before any memory
    // goes to it, with a message that says so.
    void refusesSheetTooLargeToInflate()
    {
        patchRecordedSize(templatePath(), "xl/worksheets/sheet1.xml", 600u * 1024 * 1024);
        const QByteArray before = fileBytes(templatePath());
        try {
            SpreadsheetWorkbook book(templatePath());
            book.beginSheet(u"Wagen"_s);
            book.save();
            QFAIL("read");
        } catch (const AppError &error) {
            QVERIFY2(error.description().contains(u"größer als 512 MB"_s), qPrintable(error.description()));
        }
        QCOMPARE(fileBytes(templatePath()), before);
    }

    void refusesUnknownSheet()
    {
        SpreadsheetWorkbook book(templatePath());
        QVERIFY_THROWS_EXCEPTION(AppError, book.beginSheet(u"Decoder"_s));
    }

    // A workbook that cannot be saved is reported and leaves no file and no temporary file behind.
    void failedSaveWritesNothing()
    {
        SpreadsheetWorkbook book(templatePath());
        book.beginSheet(u"Wagen"_s);
        book.appendRow({u"neu"_s});
        QVERIFY(QFile::remove(templatePath()));
        try {
            book.save();
            QFAIL("saved");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), SpreadsheetWorkbook::NotSaved);
        }
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The workbook is damaged between its opening and its save (another program wrote it meanwhile):
    // the save is refused with the reason, the damaged file stays as it is, nothing is left beside it.
    void workbookDamagedBeforeItsSave_data()
    {
        QTest::addColumn<int>("keep"); // bytes of the archive left, -1 for text instead
        QTest::newRow("text instead") << -1;
        QTest::newRow("empty") << 0;
        QTest::newRow("cut in its members") << 600;
        QTest::newRow("cut in its directory") << -22;
    }
    void workbookDamagedBeforeItsSave()
    {
        QFETCH(int, keep);
        SpreadsheetWorkbook book(templatePath());
        book.beginSheet(u"Wagen"_s);
        book.appendRow({u"neu"_s});
        const QByteArray whole = fileBytes(templatePath());
        const QByteArray damaged = keep == -1 ? QByteArray("ID;Baureihe\r\n1;BR 01\r\n")
                                              : keep < 0 ? whole.chopped(-keep) : whole.left(keep);
        writeFile(templatePath(), damaged);
        try {
            book.save();
            QFAIL("saved");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), SpreadsheetWorkbook::NotSaved);
            QVERIFY2(error.description().contains(u"lesbare"_s), qPrintable(error.description()));
        }
        QCOMPARE(fileBytes(templatePath()), damaged);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Trassenhof.xls"_s});
    }

    // A disk that fills while the workbook is saved: the workbook stays as it was, nothing is left beside
    // it, and the full disk is said as every write of the program says it.
    void fullDiskKeepsTheWorkbook_data()
    {
        QTest::addColumn<bool>("beforeTheCopy");
        QTest::newRow("no room for the copy of the workbook") << true;
        QTest::newRow("no room for the filled sheet") << false;
    }
    void fullDiskKeepsTheWorkbook()
    {
        QFETCH(bool, beforeTheCopy);
        const QByteArray before = fileBytes(templatePath());
        const qint64 limit = beforeTheCopy ? before.size() / 2 : before.size() + 4096;
        const int child = runInChild(
            [&] {
                SpreadsheetWorkbook book(templatePath());
                book.beginSheet(u"Wagen"_s);
                for (int row = 0; row < 5000; ++row)
                    book.appendRow({u"Wagen %1 mit einer längeren Bezeichnung"_s.arg(row), row, 12.5 * row});
                try {
                    book.save();
                    QFAIL("saved");
                } catch (const AppError &error) {
                    QCOMPARE(error.number(), int(ErrorNumber::DiskFull));
                    QCOMPARE(error.description(), u"Datenträger voll: "_s + QDir::toNativeSeparators(templatePath()));
                }
            },
            {.fileSizeLimit = limit});
        QCOMPARE(child, 0);
        QCOMPARE(fileBytes(templatePath()), before);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(templatePath()).fileName()});
    }

    // A write-protected workbook stays as it is, also for the superuser whose rename would go through.
    void writeProtectedWorkbookIsRefused()
    {
        const QByteArray before = fileBytes(templatePath());
        QVERIFY(QFile::setPermissions(templatePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        SpreadsheetWorkbook book(templatePath());
        book.beginSheet(u"Wagen"_s);
        book.appendRow({u"neu"_s});
        try {
            book.save();
            QFAIL("saved");
        } catch (const AppError &error) {
            QCOMPARE(error.number(), int(ErrorNumber::PermissionDenied));
            QVERIFY(error.description().contains(u"schreibgeschützt"_s));
        }
        QFile::setPermissions(templatePath(), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(fileBytes(templatePath()), before);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Trassenhof.xls"_s});
    }

    // A workbook kept elsewhere behind a link is saved where it lies; the link stays. Temporaries that a
    // killed save left beside it go.
    void linkedWorkbookIsWrittenThrough()
    {
        QVERIFY(QDir(m_dir.path()).mkdir(u"vorlagen"_s));
        const QString real = m_dir.filePath(u"vorlagen/Trassenhof.xls"_s);
        QVERIFY(QFile::rename(templatePath(), real));
        QVERIFY(QFile::link(u"vorlagen/Trassenhof.xls"_s, templatePath()));
        writeFile(m_dir.filePath(u"vorlagen/.Trassenhof.xls.trassenhof-saving-Ab12Cd"_s), "rest");
        SpreadsheetWorkbook book(templatePath());
        book.beginSheet(u"Wagen"_s);
        book.appendRow({u"neu"_s});
        book.save();
        QVERIFY(QFileInfo(templatePath()).isSymLink());
        QCOMPARE(cellsOf(readArchive(real).at(u"xl/worksheets/sheet1.xml"_s)).at(u"A1"_s).value, QString(u"neu"_s));
        QCOMPARE(QDir(m_dir.filePath(u"vorlagen"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"Trassenhof.xls"_s});
        QFile::remove(templatePath());
        QVERIFY(QFile::rename(real, templatePath()));
        QDir(m_dir.path()).rmdir(u"vorlagen"_s);
    }

    // Two instances save the workbook at once: the first stops at a point of its save, the second saves
    // meanwhile, the first goes on. Both saves go through, the later one is what the workbook holds, and
    // nothing is left beside it.
    void twoInstancesSaveAtOnce_data()
    {
        QTest::addColumn<bool>("atTheWaitForTheDisk");
        QTest::newRow("the first stopped in its write") << false;
        QTest::newRow("the first stopped before its file is on the disk") << true;
    }
    void twoInstancesSaveAtOnce()
    {
        QFETCH(bool, atTheWaitForTheDisk);
        const ChildStop stop;
        ChildLimits limits;
        if (atTheWaitForTheDisk)
            limits.stopAtFirstSync = &stop;
        StoppingChild first(
            stop,
            [&] {
                if (!atTheWaitForTheDisk)
                    setSaveFileFactory([&](const QString &temporary) { return std::make_unique<StoppingFile>(temporary, stop); });
                exportOneRow(templatePath(), u"erste"_s);
            },
            limits);
        QVERIFY(first.stopped());
        QCOMPARE(runInChild([&] { exportOneRow(templatePath(), u"zweite"_s); }), 0);
        QCOMPARE(firstCell(templatePath()), u"zweite"_s);
        QCOMPARE(first.goOnToItsEnd(), 0);
        QCOMPARE(firstCell(templatePath()), u"erste"_s);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Trassenhof.xls"_s});
    }

    // A workbook under a name as long as the file system allows is saved.
    void longNameIsSaved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("230 bytes") << nameOfBytes(230, u".xlsx"_s);
        QTest::newRow("255 bytes") << nameOfBytes(255, u".xlsx"_s);
        QTest::newRow("255 bytes of umlauts") << nameOfBytes(255, u".xlsx"_s, u"ä"_s);
    }
    void longNameIsSaved()
    {
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        QVERIFY(QFile::rename(templatePath(), path));
        exportOneRow(path, u"neu"_s);
        QCOMPARE(firstCell(path), u"neu"_s);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        QVERIFY(QFile::remove(path));
    }

    void savedWorkbookLeavesNoTemporaryFile()
    {
        SpreadsheetWorkbook book(templatePath());
        book.beginSheet(u"Wagen"_s);
        book.save();
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Trassenhof.xls"_s});
    }
};

QTEST_MAIN(TestSpreadsheet)
#include "tst_spreadsheet.moc"
