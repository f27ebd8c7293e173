#include "platform/spreadsheet.h"

#include "platform/save_file.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/zip_archive.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <cerrno>
#include <cmath>
#include <map>
#include <pugixml.hpp>

namespace {

const char *const kRelOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const char *const kRelStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
const char *const kRelCalcChain = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";
const char *const kRelationshipsNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char *const kStylesContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
// Excel refuses a cell with more text than this; longer memo texts are cut there.
constexpr int kMaxCellText = 32767;
// Built-in number formats: the locale's short date, and date with time.
constexpr int kDateFormat = 14;
constexpr int kDateTimeFormat = 22;
// Where the rows go in the serialised sheet; checked to occur exactly once.
const char *const kRowsMarkerText = "@@trassenhof-rows-7d1c9e@@";

// Parts only looked into are read with their character references resolved.
constexpr unsigned kReadOptions = pugi::parse_default | pugi::parse_declaration;
// Parts that are written back are read verbatim - references such as "&#13;" and "&amp;", line ends
// and blanks in attributes stay as they are - and written without escaping, so that everything the
// export does not touch comes out as it went in.
constexpr unsigned kRewriteOptions = pugi::parse_cdata | pugi::parse_declaration | pugi::parse_comments
                                     | pugi::parse_pi | pugi::parse_ws_pcdata | pugi::parse_doctype;
constexpr unsigned kWriteFormat = pugi::format_raw | pugi::format_no_escapes;

// Element names compared without their namespace prefix (some writers use "x:worksheet").
QString localName(const pugi::xml_node &node)
{
    const QString name = QString::fromUtf8(node.name());
    const qsizetype colon = name.indexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

QByteArray prefixOf(const pugi::xml_node &node)
{
    const QByteArray name(node.name());
    const qsizetype colon = name.indexOf(':');
    return colon < 0 ? QByteArray() : name.left(colon + 1);
}

pugi::xml_node childNamed(const pugi::xml_node &parent, const QString &name)
{
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && localName(child) == name)
            return child;
    return {};
}

enum class Fallback { First, Last };

// Adds the element `name` (with the parent's prefix) after the last child that the schema puts before
// it; when there is none, first or last in the parent.
pugi::xml_node insertInSchemaOrder(pugi::xml_node parent, const char *name, const QStringList &predecessors,
                                   Fallback fallback)
{
    pugi::xml_node after;
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && predecessors.contains(localName(child)))
            after = child;
    const QByteArray qualified = prefixOf(parent) + name;
    if (after)
        return parent.insert_child_after(qualified.constData(), after);
    return fallback == Fallback::First ? parent.prepend_child(qualified.constData())
                                       : parent.append_child(qualified.constData());
}

// Removes `node` with everything in it. pugixml frees a removed subtree recursively, one stack frame a
// level, so a template nested a million levels deep would run the stack out; taken apart from its
// leaves upwards, no removal ever frees more than one node.
void removeSubtree(pugi::xml_node node)
{
    pugi::xml_node at = node;
    for (;;) {
        while (pugi::xml_node last = at.last_child())
            at = last;
        if (at == node)
            break;
        pugi::xml_node up = at.parent();
        up.remove_child(at);
        at = up;
    }
    node.parent().remove_child(node);
}

QString attr(const pugi::xml_node &node, const char *name)
{
    return QString::fromUtf8(node.attribute(name).value());
}

// The relationship id of a <sheet>: the attribute "id" in the relationships namespace, whatever its prefix.
QString relationshipId(const pugi::xml_node &sheet)
{
    for (pugi::xml_attribute a : sheet.attributes()) {
        const QByteArray name(a.name());
        if (!name.endsWith(":id"))
            continue;
        const QByteArray prefix = name.left(name.size() - 3);
        for (pugi::xml_node n = sheet; n; n = n.parent()) {
            const pugi::xml_attribute ns = n.attribute(("xmlns:" + prefix).constData());
            if (ns)
                return QByteArray(ns.value()) == kRelationshipsNs ? QString::fromUtf8(a.value()) : QString();
        }
    }
    return {};
}

struct XmlPart
{
    pugi::xml_document doc;
};

struct ByteWriter final : pugi::xml_writer
{
    QByteArray bytes;
    void write(const void *data, size_t size) override { bytes.append(static_cast<const char *>(data), qsizetype(size)); }
};

QByteArray serialise(const pugi::xml_document &doc)
{
    ByteWriter writer;
    doc.save(writer, "", kWriteFormat, pugi::encoding_utf8);
    return writer.bytes;
}

// A changed part keeps what stood around its root element in the original (the declaration as it
// was written, line breaks, comments); only the root element is written anew.
QByteArray reserialise(const QByteArray &original, const pugi::xml_document &doc)
{
    qsizetype start = -1;
    for (qsizetype i = original.indexOf('<'); i >= 0; i = original.indexOf('<', i + 1)) {
        if (i + 1 < original.size() && original[i + 1] != '?' && original[i + 1] != '!') {
            start = i;
            break;
        }
    }
    const qsizetype end = original.lastIndexOf('>');
    if (start < 0 || end < start)
        return serialise(doc);
    ByteWriter writer;
    doc.document_element().print(writer, "", kWriteFormat, pugi::encoding_utf8);
    return original.left(start) + writer.bytes + original.mid(end + 1);
}

// The folder of a part ("xl/" for "xl/workbook.xml") and the relations part that belongs to it.
QString folderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString relsOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// A relationship target as a part name: absolute targets start at the package root, others at the
// source part's folder; "." and ".." are resolved.
QString resolveTarget(const QString &sourceFolder, const QString &target)
{
    QString joined = target.startsWith(u'/') ? target.mid(1) : sourceFolder + target;
    QStringList out;
    for (const QString &piece : joined.split(u'/')) {
        if (piece.isEmpty() || piece == u".")
            continue;
        if (piece == u"..") {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out << piece;
    }
    return out.join(u'/');
}

void appendEscaped(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    out.reserve(out.size() + utf8.size());
    for (char ch : utf8) {
        switch (ch) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        // A bare carriage return would become a line feed when the file is read back.
        case '\r': out.append("&#13;"); break;
        default:
            // Control characters other than tab and line feed are not allowed in XML at all.
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n')
                break;
            out.append(ch);
        }
    }
}

QByteArray numberText(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QString spreadsheetColumnName(int column)
{
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

double spreadsheetDateSerial(const QDateTime &dateTime)
{
    // The spreadsheet counts a 29 Feb 1900 that never was: from 1 Mar 1900 on the days count from
    // 30 Dec 1899, before it from 31 Dec 1899.
    const QDate date = dateTime.date();
    const QDate origin = date < QDate(1900, 3, 1) ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    const qint64 days = origin.daysTo(date);
    return double(days) + double(dateTime.time().msecsSinceStartOfDay()) / 86400000.0;
}

bool spreadsheetHasDateSerial(const QDateTime &dateTime)
{
    return dateTime.isValid() && dateTime.date() >= QDate(1900, 1, 1);
}

struct SpreadsheetWorkbook::Impl
{
    struct Sheet
    {
        QString name;
        QString part;
    };

    QString path;
    QString workbookPart;
    QString stylesPart;    // empty when the workbook has none
    QString calcChainPart; // empty when the workbook has none
    QList<Sheet> sheets;

    // The sheet being filled.
    int current = -1;
    pugi::xml_document sheetDoc;
    QByteArray sheetOriginal;
    QByteArray prefix;
    QByteArray rows;
    qint64 rowCount = 0;
    int maxColumns = 0;

    // Styles, read when the first date is written.
    bool stylesLoaded = false;
    bool stylesChanged = false;
    bool stylesCreated = false;
    pugi::xml_document stylesDoc;
    QByteArray stylesOriginal;
    std::map<int, int> dateStyle; // number format -> cell style index

    [[noreturn]] void notAWorkbook(const QString &why) const
    {
        throw AppError(NotAWorkbook,
                       QStringLiteral("Die Datei <%1> ist keine lesbare Arbeitsmappe (%2).").arg(path, why));
    }

    QByteArray load(pugi::xml_document &doc, const ZipArchive &zip, const QString &part,
                    unsigned options = kRewriteOptions) const
    {
        if (!zip.contains(part))
            notAWorkbook(QStringLiteral("Teil %1 fehlt").arg(part));
        const QByteArray bytes = zip.read(part);
        if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), options))
            notAWorkbook(QStringLiteral("Teil %1 ist kein XML").arg(part));
        return bytes;
    }

    int styleFor(int numberFormat);
    void loadStyles();
};

SpreadsheetWorkbook::SpreadsheetWorkbook(const QString &path) : m(std::make_unique<Impl>())
{
    m->path = path;
    std::unique_ptr<ZipArchive> zip;
    try {
        zip = std::make_unique<ZipArchive>(path, ZipArchive::Mode::Read);
    } catch (const AppError &) {
        m->notAWorkbook(QStringLiteral("kein Office-Open-XML-Format"));
    }
    if (!zip->contains(u"[Content_Types].xml"_qs))
        m->notAWorkbook(QStringLiteral("Teil [Content_Types].xml fehlt"));

    pugi::xml_document rootRels;
    m->load(rootRels, *zip, u"_rels/.rels"_qs, kReadOptions);
    for (pugi::xml_node rel : childNamed(rootRels, u"Relationships"_qs).children())
        if (localName(rel) == u"Relationship" && QByteArray(rel.attribute("Type").value()) == kRelOfficeDocument)
            m->workbookPart = resolveTarget(QString(), attr(rel, "Target"));
    if (m->workbookPart.isEmpty())
        m->notAWorkbook(QStringLiteral("kein Hauptdokument"));

    pugi::xml_document workbook;
    m->load(workbook, *zip, m->workbookPart, kReadOptions);
    const pugi::xml_node workbookRoot = workbook.document_element();
    if (localName(workbookRoot) != u"workbook")
        m->notAWorkbook(QStringLiteral("keine Arbeitsmappe"));

    pugi::xml_document rels;
    m->load(rels, *zip, relsOf(m->workbookPart), kReadOptions);
    std::map<QString, QString> targets;
    const QString folder = folderOf(m->workbookPart);
    for (pugi::xml_node rel : childNamed(rels, u"Relationships"_qs).children()) {
        if (localName(rel) != u"Relationship" || attr(rel, "TargetMode") == u"External")
            continue;
        const QString target = resolveTarget(folder, attr(rel, "Target"));
        targets[attr(rel, "Id")] = target;
        const QByteArray type(rel.attribute("Type").value());
        if (type == kRelStyles)
            m->stylesPart = target;
        else if (type == kRelCalcChain)
            m->calcChainPart = target;
    }
    for (pugi::xml_node sheet : childNamed(workbookRoot, u"sheets"_qs).children()) {
        if (localName(sheet) != u"sheet")
            continue;
        const auto target = targets.find(relationshipId(sheet));
        if (target != targets.end())
            m->sheets.append({attr(sheet, "name"), target->second});
    }
    if (m->sheets.isEmpty())
        m->notAWorkbook(QStringLiteral("keine Tabellenblätter"));
    if (!m->stylesPart.isEmpty() && !zip->contains(m->stylesPart))
        m->stylesPart.clear();
}

SpreadsheetWorkbook::~SpreadsheetWorkbook() = default;

QString SpreadsheetWorkbook::path() const
{
    return m->path;
}

QStringList SpreadsheetWorkbook::sheetNames() const
{
    QStringList names;
    for (const auto &sheet : m->sheets)
        names << sheet.name;
    return names;
}

bool SpreadsheetWorkbook::hasSheet(const QString &name) const
{
    return sheetNames().contains(name);
}

void SpreadsheetWorkbook::beginSheet(const QString &name)
{
    const int index = int(sheetNames().indexOf(name));
    if (index < 0)
        throw AppError(NotAWorkbook, QStringLiteral("Die Tabelle <%1> wurde nicht gefunden.").arg(name));
    ZipArchive zip(m->path, ZipArchive::Mode::Read);
    m->sheetOriginal = m->load(m->sheetDoc, zip, m->sheets[index].part);
    pugi::xml_node root = m->sheetDoc.document_element();
    if (localName(root) != u"worksheet")
        m->notAWorkbook(QStringLiteral("%1 ist kein Tabellenblatt").arg(name));
    pugi::xml_node data = childNamed(root, u"sheetData"_qs);
    if (!data) {
        // The schema puts sheetData after these; a sheet without one is rare but valid to fill.
        data = insertInSchemaOrder(root, "sheetData",
                                   {u"sheetPr"_qs, u"dimension"_qs, u"sheetViews"_qs, u"sheetFormatPr"_qs, u"cols"_qs},
                                   Fallback::First);
    }
    while (pugi::xml_node child = data.first_child())
        removeSubtree(child);
    data.append_child(pugi::node_pcdata).set_value(kRowsMarkerText);
    m->prefix = prefixOf(data);
    m->current = index;
    m->rows.clear();
    m->rowCount = 0;
    m->maxColumns = 0;
}

void SpreadsheetWorkbook::Impl::loadStyles()
{
    stylesLoaded = true;
    if (stylesPart.isEmpty()) {
        stylesCreated = true;
        stylesPart = resolveTarget(folderOf(workbookPart), u"styles.xml"_qs);
        const char *minimal =
            R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
            R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
            R"(<fonts count="1"><font><sz val="10"/><name val="Arial"/></font></fonts>)"
            R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
            R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
            R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
            R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
            R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
            R"(</styleSheet>)";
        stylesDoc.load_string(minimal, kRewriteOptions);
        return;
    }
    ZipArchive zip(path, ZipArchive::Mode::Read);
    stylesOriginal = load(stylesDoc, zip, stylesPart);
}

int SpreadsheetWorkbook::Impl::styleFor(int numberFormat)
{
    if (const auto found = dateStyle.find(numberFormat); found != dateStyle.end())
        return found->second;
    if (!stylesLoaded)
        loadStyles();
    pugi::xml_node root = stylesDoc.document_element();
    pugi::xml_node xfs = childNamed(root, u"cellXfs"_qs);
    int index = 0;
    if (xfs) {
        for (pugi::xml_node xf : xfs.children()) {
            if (localName(xf) != u"xf")
                continue;
            if (xf.attribute("numFmtId").as_int(-1) == numberFormat) {
                dateStyle[numberFormat] = index;
                return index;
            }
            ++index;
        }
    } else {
        // cellXfs follows the parts that describe fonts and borders; at worst it goes last.
        xfs = insertInSchemaOrder(root, "cellXfs",
                                  {u"numFmts"_qs, u"fonts"_qs, u"fills"_qs, u"borders"_qs, u"cellStyleXfs"_qs},
                                  Fallback::Last);
        // Cell style 0 must stay the plain one.
        pugi::xml_node plain = xfs.append_child((prefixOf(root) + "xf").constData());
        plain.append_attribute("numFmtId") = 0;
        plain.append_attribute("fontId") = 0;
        plain.append_attribute("fillId") = 0;
        plain.append_attribute("borderId") = 0;
        index = 1;
    }
    pugi::xml_node xf = xfs.append_child((prefixOf(root) + "xf").constData());
    xf.append_attribute("numFmtId") = numberFormat;
    xf.append_attribute("fontId") = 0;
    xf.append_attribute("fillId") = 0;
    xf.append_attribute("borderId") = 0;
    xf.append_attribute("xfId") = 0;
    xf.append_attribute("applyNumberFormat") = 1;
    if (pugi::xml_attribute count = xfs.attribute("count"))
        count = index + 1;
    stylesChanged = true;
    dateStyle[numberFormat] = index;
    return index;
}

void SpreadsheetWorkbook::appendRow(const QVariantList &values)
{
    if (m->current < 0)
        throw AppError(NotAWorkbook, QStringLiteral("Es ist kein Tabellenblatt zum Füllen gewählt."));
    if (m->rowCount >= MaxRows)
        throw AppError(NotSaved, QStringLiteral("Das Tabellenblatt fasst nicht mehr als %1 Zeilen.")
                                     .arg(QLocale().toString(MaxRows)));
    const QByteArray row = QByteArray::number(++m->rowCount);
    const QByteArray &p = m->prefix;
    QByteArray &out = m->rows;
    out += '<' + p + "row r=\"" + row + "\">";
    for (int column = 0; column < values.size(); ++column) {
        const QVariant &value = values[column];
        if (!value.isValid() || value.isNull())
            continue;
        const QByteArray ref = spreadsheetColumnName(column).toLatin1() + row;
        const auto writeText = [&](const QString &text) {
            out += '<' + p + "c r=\"" + ref + "\" t=\"inlineStr\"><" + p + "is><" + p + "t xml:space=\"preserve\">";
            appendEscaped(out, text);
            out += "</" + p + "t></" + p + "is></" + p + "c>";
        };
        switch (value.typeId()) {
        case QMetaType::Bool:
            out += '<' + p + "c r=\"" + ref + "\" t=\"b\"><" + p + "v>" + (value.toBool() ? "1" : "0") + "</" + p
                   + "v></" + p + "c>";
            break;
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
            out += '<' + p + "c r=\"" + ref + "\"><" + p + "v>" + value.toString().toLatin1() + "</" + p + "v></" + p
                   + "c>";
            break;
        case QMetaType::Double: case QMetaType::Float: {
            const double number = value.toDouble();
            if (!std::isfinite(number))
                continue;
            out += '<' + p + "c r=\"" + ref + "\"><" + p + "v>" + numberText(number) + "</" + p + "v></" + p + "c>";
            break;
        }
        case QMetaType::QDate: case QMetaType::QDateTime: {
            const QDateTime when = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
            if (!when.isValid())
                continue;
            if (!spreadsheetHasDateSerial(when)) {
                // No date cell can hold it; the text keeps the date readable.
                writeText(when.time() == QTime(0, 0) ? when.toString(u"dd.MM.yyyy"_qs)
                                                     : when.toString(u"dd.MM.yyyy hh:mm:ss"_qs));
                continue;
            }
            const int format = when.time() == QTime(0, 0) ? kDateFormat : kDateTimeFormat;
            out += '<' + p + "c r=\"" + ref + "\" s=\"" + QByteArray::number(m->styleFor(format)) + "\"><" + p + "v>"
                   + numberText(spreadsheetDateSerial(when)) + "</" + p + "v></" + p + "c>";
            break;
        }
        default: {
            const QString text = value.toString().left(kMaxCellText);
            if (text.isEmpty())
                continue;
            writeText(text);
        }
        }
    }
    out += "</" + p + "row>";
    m->maxColumns = std::max(m->maxColumns, int(values.size()));
}

qint64 SpreadsheetWorkbook::rowCount() const
{
    return m->rowCount;
}

void SpreadsheetWorkbook::save()
{
    if (m->current < 0)
        return;
    const QString &path = m->path;
    auto failed = [&](const QString &why) {
        return AppError(NotSaved,
                        QStringLiteral("Die Arbeitsmappe <%1> konnte nicht gespeichert werden (%2).").arg(path, why));
    };

    // The sheet, with the rows in place of the emptied sheetData.
    pugi::xml_node root = m->sheetDoc.document_element();
    if (pugi::xml_node dimension = childNamed(root, u"dimension"_qs)) {
        const QString last = m->rowCount == 0 || m->maxColumns == 0
                                 ? QString()
                                 : u":"_qs + spreadsheetColumnName(m->maxColumns - 1) + QString::number(m->rowCount);
        dimension.attribute("ref") ? dimension.attribute("ref").set_value((QStringLiteral("A1") + last).toUtf8().constData())
                                   : dimension.append_attribute("ref").set_value((QStringLiteral("A1") + last).toUtf8().constData());
    }
    QByteArray sheet = reserialise(m->sheetOriginal, m->sheetDoc);
    if (sheet.count(kRowsMarkerText) != 1)
        throw failed(QStringLiteral("Tabellenblatt nicht zusammensetzbar"));
    sheet.replace(kRowsMarkerText, m->rows);

    // Written into a file beside the workbook, which replaces it only when complete. A link is written
    // through to the workbook it stands for and stays a link. The archive is rebuilt in memory: rebuilt
    // on the disk, the zip library would rename a file of its own over the temporary one, which would
    // lose the lock that keeps another instance's clean-up away from it.
    FileReplacement replacement(path);
    QFile original(replacement.target());
    errno = 0;
    if (!openRegularFile(original)) {
        const int why = errno;
        throw failed(why ? systemReason(why) : original.errorString());
    }
    const QByteArray before = original.readAll();
    original.close();
    QByteArray rebuilt;
    try {
        ZipArchive zip(before, path);
        zip.write(m->sheets[m->current].part, sheet);
        const bool dropCalcChain = !m->calcChainPart.isEmpty();
        if (m->stylesChanged || m->stylesCreated)
            zip.write(m->stylesPart, m->stylesCreated ? serialise(m->stylesDoc) : reserialise(m->stylesOriginal, m->stylesDoc));
        if (dropCalcChain || m->stylesCreated) {
            // The formula cells that the chain listed may be gone; Excel rebuilds it when it is missing.
            pugi::xml_document types;
            const QByteArray typesOriginal = m->load(types, zip, u"[Content_Types].xml"_qs);
            pugi::xml_node typesRoot = types.document_element();
            pugi::xml_document rels;
            const QString relsPart = relsOf(m->workbookPart);
            const QByteArray relsOriginal = m->load(rels, zip, relsPart);
            pugi::xml_node relsRoot = rels.document_element();
            if (dropCalcChain) {
                zip.remove(m->calcChainPart);
                for (pugi::xml_node o = typesRoot.first_child(); o;) {
                    const pugi::xml_node next = o.next_sibling();
                    if (localName(o) == u"Override" && attr(o, "PartName") == QStringLiteral("/") + m->calcChainPart)
                        removeSubtree(o);
                    o = next;
                }
                for (pugi::xml_node r = relsRoot.first_child(); r;) {
                    const pugi::xml_node next = r.next_sibling();
                    if (localName(r) == u"Relationship" && QByteArray(r.attribute("Type").value()) == kRelCalcChain)
                        removeSubtree(r);
                    r = next;
                }
            }
            if (m->stylesCreated) {
                pugi::xml_node o = typesRoot.append_child((prefixOf(typesRoot) + "Override").constData());
                o.append_attribute("PartName") = (QStringLiteral("/") + m->stylesPart).toUtf8().constData();
                o.append_attribute("ContentType") = kStylesContentType;
                QString id = u"rIdStyles"_qs;
                pugi::xml_node r = relsRoot.append_child((prefixOf(relsRoot) + "Relationship").constData());
                r.append_attribute("Id") = id.toUtf8().constData();
                r.append_attribute("Type") = kRelStyles;
                r.append_attribute("Target") =
                    m->stylesPart.mid(folderOf(m->workbookPart).size()).toUtf8().constData();
            }
            zip.write(u"[Content_Types].xml"_qs, reserialise(typesOriginal, types));
            zip.write(relsPart, reserialise(relsOriginal, rels));
        }
        zip.commit();
        rebuilt = zip.bytes();
    } catch (const AppError &error) {
        if (error.number() == ErrorNumber::DiskFull)
            throw diskFullError(path);
        throw failed(error.description());
    }
    QFile &file = replacement.file();
    errno = 0;
    if (file.write(rebuilt) != rebuilt.size()) {
        const int why = errno;
        if (isDiskFull(why) || file.error() == QFileDevice::ResourceError)
            throw diskFullError(path);
        throw failed(why ? systemReason(why) : file.errorString());
    }
    replacement.commit();
    m->stylesCreated = false;
    m->stylesChanged = false;
    m->calcChainPart.clear();
}
