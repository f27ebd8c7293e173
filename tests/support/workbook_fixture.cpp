/*
 * Builds a small three-sheet xlsx package from fixed XML parts, writes it to a zip archive or
 * reads one back, and checks what a writer produced: cell values by reference, anything stray in
 * sheetData, the cell formats of a style sheet, and the rows an external converter reads.
 * templateParts supplies the parts keyed by archive path. A test changes them, passes them to
 * writeArchive, runs the code under test and inspects the result with readArchive and the XML
 * helpers, which all hand their input over through addPart. patchRecordedSize and patchHeaderField
 * edit the raw bytes of an archive that is already written, so they run after writeArchive.
 */
#include "support/workbook_fixture.h"

#include "platform/zip_archive.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QStringDecoder>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace workbook_fixture {

// There is a CRLF after the declaration. The calcChain override here is byte-equal to
// calcChainOverride below, so a test can find or cut it out by plain substring search.
const QByteArray kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\r\n"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet3.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>)"
    R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)"
    R"(</Types>)";

// Package relationships pointing at the workbook; unlike kContentTypes, there is no line break
// after the declaration.
static const QByteArray kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

// The r:id values rId1 to rId3 match the worksheet relationships in kWorkbookRels; each sheet's
// sheetId has the same number as its r:id.
static const QByteArray kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Wagen" sheetId="1" r:id="rId1"/><sheet name="Lokomotiven" sheetId="2" r:id="rId2"/><sheet name="Zubehoer" sheetId="3" r:id="rId3"/></sheets>)"
    R"(</workbook>)";

// rId2 uses an absolute target (/xl/worksheets/sheet2.xml) while the others are relative to xl/,
// so a reader must resolve both forms to a part. rId6 is byte-equal to calcChainRelationship.
const QByteArray kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet3.xml"/>)"
    R"(<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(<Relationship Id="rId6" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>)"
    R"(</Relationships>)";

// Wraps the given row XML in the shell all three sheets share: a CRLF after the declaration, a
// dimension of A1:Z40 whatever the rows hold, a widened first column, and a header whose text
// contains a carriage return.
static QByteArray sheetXml(const QByteArray &cells)
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)" "\r\n"
           R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
           R"(<dimension ref="A1:Z40"/><cols><col min="1" max="1" width="30" customWidth="1"/></cols>)"
           R"(<sheetData>)" + cells + R"(</sheetData>)"
           R"(<headerFooter><oddHeader>Sammlung&#13;Stand</oddHeader></headerFooter>)"
           R"(</worksheet>)";
}

// A1 refers to shared string 0 and B1 holds the number 7.
static const QByteArray kSheetWagen = sheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>7</v></c></row>)");
// Row 1 has a custom height and a formula over Wagen with a cached value of 7. Row 40 holds an
// inline string in Z40, the far corner of the dimension.
static const QByteArray kSheetLok = sheetXml(
    R"(<row r="1" ht="30" customHeight="1"><c r="A1" t="s"><v>1</v></c><c r="B1"><f>SUM(Wagen!B1:B3)</f><v>7</v></c></row>)"
    R"(<row r="40"><c r="Z40" t="inlineStr"><is><t>Altlast</t></is></c></row>)");
// A single decimal in C2, with no row 1.
static const QByteArray kSheetZubehoer = sheetXml(R"(<row r="2"><c r="C2"><v>3.5</v></c></row>)");
// cellXfs holds two formats, numFmtId 0 and 4, so cellFormats on this part gives {"0", "4"}.
const QByteArray kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="10"/><name val="Arial"/></font></fonts>)"
    R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="4" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>)"
    R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
    R"(</styleSheet>)";
// Shared strings 0 and 1. The first ends in a carriage return written as a character reference,
// and the second contains a non-ASCII letter.
static const QByteArray kSharedStrings =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">)"
    R"(<si><t>Wagenliste&#13;</t></si><si><t>alte Überschrift</t></si></sst>)";
// One chain entry, for B1 with i="2".
static const QByteArray kCalcChain =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="B1" i="2"/></calcChain>)";

// Returns a fresh copy of the ten parts keyed by their path in the archive; std::map keeps them
// sorted by that path.
std::map<QString, QByteArray> templateParts()
{
    return {{u"[Content_Types].xml"_s, kContentTypes}, {u"_rels/.rels"_s, kRootRels},
            {u"xl/workbook.xml"_s, kWorkbook},         {u"xl/_rels/workbook.xml.rels"_s, kWorkbookRels},
            {u"xl/worksheets/sheet1.xml"_s, kSheetWagen}, {u"xl/worksheets/sheet2.xml"_s, kSheetLok},
            {u"xl/worksheets/sheet3.xml"_s, kSheetZubehoer}, {u"xl/styles.xml"_s, kStyles},
            {u"xl/sharedStrings.xml"_s, kSharedStrings}, {u"xl/calcChain.xml"_s, kCalcChain}};
}

void writeArchive(const QString &path, const std::map<QString, QByteArray> &parts)
{
    ZipArchive zip(path, ZipArchive::Mode::Create);
    // The content types first, as Office writes them.
    zip.write(u"[Content_Types].xml"_s, parts.at(u"[Content_Types].xml"_s));
    // The other parts follow in the map's key order, and the content types are skipped here so
    // they are not written twice. parts.at above throws std::out_of_range when the map has no
    // content types.
    for (const auto &[name, bytes] : parts)
        if (name != u"[Content_Types].xml"_s)
            zip.write(name, bytes);
    // Called once, after every entry has been written.
    zip.commit();
}

std::map<QString, QByteArray> readArchive(const QString &path)
{
    ZipArchive zip(path, ZipArchive::Mode::Read);
    std::map<QString, QByteArray> parts;
    // Maps every entry name the archive lists to the bytes read for it.
    for (const QString &name : zip.names())
        parts[name] = zip.read(name);
    return parts;
}

// Byte-equal to the calcChain override inside kContentTypes, so a test can check for it or remove
// it with a substring replace.
const QByteArray calcChainOverride =
    R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)";
// Byte-equal to the rId6 relationship inside kWorkbookRels, for the same substring checks and
// removals.
const QByteArray calcChainRelationship =
    R"(<Relationship Id="rId6" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>)";


void addPart(QXmlStreamReader &xml, const QByteArray &part)
{
    // A part that starts with a zero byte followed by '<' is taken as UTF-16BE, since "<" in
    // big-endian is 00 3C. It is decoded to a QString first. Any other part goes in as bytes, and
    // the reader detects their encoding from the declaration or byte-order mark.
    if (part.startsWith(QByteArrayView("\0<", 2)))
        xml.addData(QString(QStringDecoder(QStringConverter::Utf16BE)(part)));
    else
        xml.addData(part);
}

// Reads a sheet part with Qt's own XML reader, independent of the writer's.
std::map<QString, Cell> cellsOf(const QByteArray &sheet)
{
    std::map<QString, Cell> cells;
    QXmlStreamReader xml;
    addPart(xml, sheet);
    // ref holds the reference of the last opened <c>, so a <v> or <t> is credited to the cell it
    // stands in. One that comes before any cell lands under the empty key.
    QString ref;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"c") {
            ref = xml.attributes().value(u"r"_s).toString();
            // Each <c> resets its entry with type t and style s (empty when absent) and no value,
            // so a repeated reference replaces the earlier cell.
            cells[ref] = {xml.attributes().value(u"t"_s).toString(), xml.attributes().value(u"s"_s).toString(), {}};
        } else if (xml.isStartElement() && (xml.name() == u"v" || xml.name() == u"t")) {
            cells[ref].value = xml.readElementText();
        }
    }
    return cells;
}

QString strayInSheetData(const QByteArray &sheet)
{
    QXmlStreamReader xml;
    addPart(xml, sheet);
    // The elements open inside sheetData: 0 outside it, 1 in it, 2 in a row, deeper inside a cell.
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        // Everything before sheetData is skipped. After </sheetData>, depth is back at 0, and a
        // later sheetData would be checked again.
        if (depth == 0) {
            if (xml.isStartElement() && xml.name() == u"sheetData")
                depth = 1;
            continue;
        }
        // Inside a cell any content may stand; only opening and closing tags are counted. Example:
        // <c><v>7</v></c> takes depth to 3 at <c>, 4 at <v>, 3 at </v> and back to 2 at </c>.
        if (depth > 2) {
            depth += xml.isStartElement() ? 1 : xml.isEndElement() ? -1 : 0;
            continue;
        }
        if (xml.isStartElement()) {
            // At depth 1 only <row> may open and at depth 2 only <c>; the first other element ends
            // the scan with a description of it.
            const QStringView expected = depth == 1 ? u"row" : u"c";
            if (xml.name() != expected)
                return u"<"_s + xml.qualifiedName().toString() + u"> where only <"_s + expected.toString()
                       + u"> may stand"_s;
            ++depth;
        } else if (xml.isEndElement()) {
            // </row> brings depth from 2 to 1, and </sheetData> brings it from 1 to 0.
            --depth;
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            return u"the text \""_s + xml.text().toString() + u"\" between the rows"_s;
        } else if (xml.isComment() || xml.isProcessingInstruction()) {
            return u"a comment or instruction between the rows"_s;
        }
    }
    // A part that is not well-formed yields the reader's error text, so it never gives an empty
    // result.
    return xml.hasError() ? xml.errorString() : QString();
}

// The numFmtId of each cell style in a style sheet.
QStringList cellFormats(const QByteArray &styles)
{
    QStringList formats;
    QXmlStreamReader xml;
    addPart(xml, styles);
    // cellStyleXfs also holds xf elements; the flag restricts the list to those inside cellXfs. An
    // xf without numFmtId contributes an empty string.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"cellXfs")
            inCellXfs = true;
        else if (xml.isEndElement() && xml.name() == u"cellXfs")
            inCellXfs = false;
        else if (inCellXfs && xml.isStartElement() && xml.name() == u"xf")
            formats << xml.attributes().value(u"numFmtId"_s).toString();
    }
    return formats;
}

// Splits converter output with double-quote quoting. Inside quotes, a doubled quote stands for one
// quote, and commas and line feeds are kept. Outside quotes, a comma ends a field, a line feed
// ends a row and carriage returns are dropped.
static QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            // Example: the text a,"b""c" followed by CRLF yields one row with the fields a and
            // b"c.
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            row << field;
            field.clear();
        } else if (ch == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else if (ch != u'\r') {
            field += ch;
        }
    }
    // Output ending in a line feed leaves field and row empty, so no extra row is added. Otherwise
    // the last line is kept without a terminator.
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

QList<QStringList> readBack(const QString &path, const QString &sheet)
{
    // The converter is looked up on PATH; when it is missing, the result is a one-field row
    // instead of a failure.
    const QString program = QStandardPaths::findExecutable(u"xlsx2csv"_s);
    if (program.isEmpty())
        return {{u"xlsx2csv fehlt"_s}};
    QProcess p;
    // -n picks the sheet by its name and -f sets the format dates are written in.
    p.start(program, {u"-n"_s, sheet, u"-f"_s, u"%d.%m.%Y"_s, path});
    // Waits up to two minutes. The exit code and output are read afterwards whether or not the
    // process has finished.
    p.waitForFinished(120000);
    if (p.exitCode() != 0)
        return {{u"xlsx2csv: "_s + QString::fromUtf8(p.readAllStandardError())}};
    return parseCsv(QString::fromUtf8(p.readAllStandardOutput()));
}

// Calls `patch` with the offset of the entry's local header and then of its central one; both must exist.
template<typename Patch>
static void patchHeaders(const QString &path, const QByteArray &entry, Patch patch)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Reads a little-endian 16-bit value, as zip headers store them: the bytes 1E 00 give 30.
    const auto le16 = [&](qsizetype at) { return quint8(bytes[at]) | quint8(bytes[at + 1]) << 8; };
    int patched = 0;
    // In a local header the name starts at offset 30, with its length at 26 and the extra field's
    // length at 28, so the entry's data begins 30 + name + extra bytes after the signature.
    // Example: xl/styles.xml (13 bytes) with no extra field has its data at at + 43.
    for (qsizetype at = bytes.indexOf("PK\x03\x04"); at >= 0; at = bytes.indexOf("PK\x03\x04", at + 4)) {
        if (bytes.mid(at + 30, le16(at + 26)) == entry) {
            patch(bytes, at, true, at + 30 + le16(at + 26) + le16(at + 28));
            ++patched;
        }
    }
    // In a central header the name is at offset 46 with its length at 28. Central headers carry no
    // data, so -1 is passed.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
        if (bytes.mid(at + 46, le16(at + 28)) == entry) {
            patch(bytes, at, false, qsizetype(-1));
            ++patched;
        }
    }
    // Exactly one local and one central header must match; an entry that is missing or appears
    // twice fails the test.
    QCOMPARE(patched, 2);
    // The whole buffer is written back over the file. Patches only overwrite bytes and never
    // change the length, so no truncation is needed.
    file.seek(0);
    file.write(bytes);
}

// Writes value little-endian over width bytes starting at at. For example, 0x12345678 with width 4
// becomes 78 56 34 12; bits beyond width are dropped.
static void put(QByteArray &bytes, qsizetype at, quint32 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

void patchRecordedSize(const QString &path, const QByteArray &entry, quint32 size)
{
    patchHeaders(path, entry, [size](QByteArray &bytes, qsizetype at, bool local, qsizetype data) {
        // Size 0 leaves both headers as they are. Through the local call only, it flips bits in
        // the 13th byte of the entry's data; the central call changes nothing.
        if (size == 0) {
            if (local)
                bytes[data + 12] ^= char(0x55);
        } else {
            // The uncompressed size sits at offset 22 in a local header and at 24 in a central
            // one.
            put(bytes, at + (local ? 22 : 24), size, 4);
        }
    });
}

void patchHeaderField(const QString &path, const QByteArray &entry, HeaderField field, quint32 value)
{
    patchHeaders(path, entry, [field, value](QByteArray &bytes, qsizetype at, bool local, qsizetype) {
        // The flags are at offset 6 (local) or 8 (central), the method at 8 or 10, and the CRC-32
        // at 14 or 16. Flags and method take 2 bytes each and the checksum 4.
        switch (field) {
        case HeaderField::Flags: put(bytes, at + (local ? 6 : 8), value, 2); break;
        case HeaderField::Method: put(bytes, at + (local ? 8 : 10), value, 2); break;
        case HeaderField::Checksum: put(bytes, at + (local ? 14 : 16), value, 4); break;
        }
    });
}

} // namespace workbook_fixture
