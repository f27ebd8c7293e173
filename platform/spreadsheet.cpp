#include "platform/spreadsheet.h"

#include "platform/save_file.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/xml_part.h"
#include "platform/zip_archive.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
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
// The root of a part that is written back is read verbatim - references such as "&#13;" and "&amp;",
// line ends and blanks in attributes stay as they are - and written without escaping, so that everything
// the export does not touch comes out as it went in. That holds for a part that is well-formed XML, which
// expat has checked before (pugixml alone reads past much that is not); the one thing the writer changes
// is the quote around attribute values, so a '"' inside single quotes is made a reference.
constexpr unsigned kRewriteOptions = pugi::parse_cdata | pugi::parse_declaration | pugi::parse_comments
                                     | pugi::parse_pi | pugi::parse_ws_pcdata;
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

// An attribute value of a part read verbatim, as an XML reader gives it: references to characters and
// to the predefined entities resolved, each line end and other white space character a blank. (A part
// written back has no document type, so no other entity.)
QString resolvedValue(QStringView raw)
{
    QString value;
    value.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'\r' || c == u'\n' || c == u'\t') {
            value += u' ';
            if (c == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n')
                ++i;
            continue;
        }
        const qsizetype semicolon = c == u'&' ? raw.indexOf(u';', i) : -1;
        if (semicolon < 0) {
            value += c;
            continue;
        }
        const QStringView reference = raw.sliced(i + 1, semicolon - i - 1);
        static const std::pair<QStringView, QChar> predefined[] = {
            {u"lt", u'<'}, {u"gt", u'>'}, {u"amp", u'&'}, {u"apos", u'\''}, {u"quot", u'"'}};
        bool resolved = false;
        for (const auto &[entity, character] : predefined)
            if (reference == entity) {
                value += character;
                resolved = true;
            }
        if (!resolved && reference.startsWith(u'#')) {
            const bool hex = reference.startsWith(u"#x");
            bool ok = false;
            const uint code = reference.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (ok && code <= 0x10FFFF) {
                const char32_t character = code;
                value += QString::fromUcs4(&character, 1);
                resolved = true;
            }
        }
        if (!resolved) {
            value += c;
            continue;
        }
        i = semicolon;
    }
    return value;
}

QString verbatimAttr(const pugi::xml_node &node, const char *name)
{
    return resolvedValue(QString::fromUtf8(node.attribute(name).value()));
}

// A value for an attribute of a part that is written without escaping.
QByteArray escapedAttr(const QString &value)
{
    QByteArray escaped;
    for (char c : value.toUtf8()) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '"': escaped += "&quot;"; break;
        // Written as they are, these would be read back as blanks.
        case '\t': escaped += "&#9;"; break;
        case '\n': escaped += "&#10;"; break;
        case '\r': escaped += "&#13;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

void setVerbatimAttr(pugi::xml_node node, const char *name, const QString &value)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(escapedAttr(value).constData());
}

// The writer puts every attribute value in double quotes; one that stood in single quotes may hold a
// '"', which then becomes the reference that means it. The tree is walked without recursion, as it may
// be nested a million levels deep.
void quoteAttributesForWriting(pugi::xml_node root)
{
    pugi::xml_node node = root;
    while (node) {
        for (pugi::xml_attribute a : node.attributes())
            if (std::strchr(a.value(), '"'))
                a.set_value(QByteArray(a.value()).replace("\"", "&quot;").constData());
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        while (node && node != root && !node.next_sibling())
            node = node.parent();
        node = node == root ? pugi::xml_node() : node.next_sibling();
    }
}

// Namespace prefixes declared in a scope: whether each is bound to the relationships namespace.
using RelationshipPrefixes = QHash<QByteArray, bool>;

// Adds the prefixes `node` declares that the scope does not know yet, so that walked from the inside
// out, the innermost declaration of a prefix holds.
void declarePrefixes(RelationshipPrefixes &scope, const pugi::xml_node &node)
{
    for (pugi::xml_attribute a : node.attributes()) {
        const char *name = a.name();
        if (std::strncmp(name, "xmlns:", 6) != 0)
            continue;
        const QByteArray prefix(name + 6);
        if (!scope.contains(prefix))
            scope.insert(prefix, std::strcmp(a.value(), kRelationshipsNs) == 0);
    }
}

// The prefixes in force inside `node`, each declaration looked at once.
RelationshipPrefixes prefixesInside(const pugi::xml_node &node)
{
    RelationshipPrefixes scope;
    for (pugi::xml_node n = node; n; n = n.parent())
        declarePrefixes(scope, n);
    return scope;
}

// The relationship id of a <sheet>: the attribute "id" in the relationships namespace, whatever its
// prefix. `outer` holds the prefixes in force around the sheet; a template may carry any number of
// sheets and attributes, so each attribute is looked at once and no declaration is searched for again.
QString relationshipId(const pugi::xml_node &sheet, const RelationshipPrefixes &outer)
{
    RelationshipPrefixes own;
    declarePrefixes(own, sheet);
    for (pugi::xml_attribute a : sheet.attributes()) {
        const QByteArrayView name(a.name());
        if (!name.endsWith(":id"))
            continue;
        const QByteArray prefix = name.chopped(3).toByteArray();
        auto bound = own.constFind(prefix);
        if (bound == own.cend()) {
            bound = outer.constFind(prefix);
            if (bound == outer.cend())
                continue;
        }
        if (*bound)
            return QString::fromUtf8(a.value());
    }
    return {};
}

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

// The root element of a part written back, in UTF-8; a '"' in an attribute value that stood in single
// quotes is made a reference first.
QByteArray writtenRoot(pugi::xml_document &doc)
{
    quoteAttributesForWriting(doc.document_element());
    ByteWriter writer;
    doc.document_element().print(writer, "", kWriteFormat, pugi::encoding_utf8);
    return writer.bytes;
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
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char ch = utf8[i];
        // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are no characters XML allows either.
        if (ch == '\xEF' && i + 2 < utf8.size() && utf8[i + 1] == '\xBF'
            && (utf8[i + 2] == '\xBE' || utf8[i + 2] == '\xBF')) {
            i += 2;
            continue;
        }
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
    QString stylesPart;    // empty when no relationship names one
    QString calcChainPart; // empty when the workbook has none
    QList<Sheet> sheets;

    // The sheet being filled.
    int current = -1;
    pugi::xml_document sheetDoc;
    XmlPart sheetText;
    QByteArray prefix;
    QByteArray rows;
    qint64 rowCount = 0;
    int maxColumns = 0;

    // Styles, read when the first date is written.
    bool stylesLoaded = false;
    bool stylesChanged = false;
    bool stylesCreated = false;
    bool stylesRelated = false; // a relationship names the styles, perhaps a part that is missing
    bool stylesRelationshipAdded = false;
    pugi::xml_document stylesDoc;
    XmlPart stylesText;
    std::map<int, int> dateStyle; // number format -> cell style index

    [[noreturn]] void notAWorkbook(const QString &why) const
    {
        throw AppError(NotAWorkbook,
                       QStringLiteral("Die Datei <%1> ist keine lesbare Arbeitsmappe (%2).").arg(path, why));
    }

    QByteArray read(const ZipArchive &zip, const QString &part) const
    {
        if (!zip.contains(part))
            notAWorkbook(QStringLiteral("Teil %1 fehlt").arg(part));
        return zip.read(part);
    }

    [[noreturn]] void notXml(const QString &part) const
    {
        notAWorkbook(QStringLiteral("Teil %1 ist kein XML").arg(part));
    }

    // A part only looked into.
    void load(pugi::xml_document &doc, const ZipArchive &zip, const QString &part) const
    {
        const QByteArray bytes = read(zip, part);
        if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), kReadOptions))
            notXml(part);
    }

    XmlPart loadForRewrite(pugi::xml_document &doc, const ZipArchive &zip, const QString &part) const;
    void rewriteTypesAndRelationships(ZipArchive &zip);

    int styleFor(int numberFormat);
    void loadStyles();
};

// Reads a part that is written back, its root element into `doc`. The part goes back as its pieces
// stood, so it must be one the package format allows and well-formed throughout, or it is refused now,
// before anything is written.
XmlPart SpreadsheetWorkbook::Impl::loadForRewrite(pugi::xml_document &doc, const ZipArchive &zip,
                                                 const QString &part) const
{
    QString why;
    std::optional<XmlPart> text = XmlPart::read(read(zip, part), why);
    if (!text)
        notAWorkbook(u"Teil "_qs + part + u' ' + why);
    const QByteArray root = text->root();
    if (!doc.load_buffer(root.constData(), size_t(root.size()), kRewriteOptions, pugi::encoding_utf8))
        notXml(part);
    return *std::move(text);
}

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
    m->load(rootRels, *zip, u"_rels/.rels"_qs);
    for (pugi::xml_node rel : childNamed(rootRels, u"Relationships"_qs).children())
        if (localName(rel) == u"Relationship" && QByteArray(rel.attribute("Type").value()) == kRelOfficeDocument)
            m->workbookPart = resolveTarget(QString(), attr(rel, "Target"));
    if (m->workbookPart.isEmpty())
        m->notAWorkbook(QStringLiteral("kein Hauptdokument"));

    pugi::xml_document workbook;
    m->load(workbook, *zip, m->workbookPart);
    const pugi::xml_node workbookRoot = workbook.document_element();
    if (localName(workbookRoot) != u"workbook")
        m->notAWorkbook(QStringLiteral("keine Arbeitsmappe"));

    pugi::xml_document rels;
    m->load(rels, *zip, relsOf(m->workbookPart));
    std::map<QString, QString> targets;
    const QString folder = folderOf(m->workbookPart);
    for (pugi::xml_node rel : childNamed(rels, u"Relationships"_qs).children()) {
        if (localName(rel) != u"Relationship" || attr(rel, "TargetMode") == u"External")
            continue;
        const QString target = resolveTarget(folder, attr(rel, "Target"));
        targets[attr(rel, "Id")] = target;
        const QByteArray type(rel.attribute("Type").value());
        if (type == kRelStyles) {
            m->stylesPart = target;
            m->stylesRelated = true;
        }
        else if (type == kRelCalcChain)
            m->calcChainPart = target;
    }
    const pugi::xml_node sheets = childNamed(workbookRoot, u"sheets"_qs);
    const RelationshipPrefixes prefixes = prefixesInside(sheets);
    for (pugi::xml_node sheet : sheets.children()) {
        if (localName(sheet) != u"sheet")
            continue;
        const auto target = targets.find(relationshipId(sheet, prefixes));
        if (target != targets.end())
            m->sheets.append({attr(sheet, "name"), target->second});
    }
    if (m->sheets.isEmpty())
        m->notAWorkbook(QStringLiteral("keine Tabellenblätter"));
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
    m->sheetText = m->loadForRewrite(m->sheetDoc, zip, m->sheets[index].part);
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
    ZipArchive zip(path, ZipArchive::Mode::Read);
    const QStringList names = zip.names();
    // Part names differ only in more than case.
    if (!stylesPart.isEmpty() && !zip.contains(stylesPart))
        for (const QString &name : names)
            if (name.compare(stylesPart, Qt::CaseInsensitive) == 0)
                stylesPart = name;
    if (stylesPart.isEmpty() || !zip.contains(stylesPart)) {
        // Whether a part has the name or lies in a folder of that name; looked up in the sorted names,
        // as a template may hold any number of parts.
        QStringList sorted;
        for (const QString &name : names)
            sorted << name.toLower();
        sorted.sort();
        const auto taken = [&sorted](const QString &name) {
            const QString lower = name.toLower();
            const auto same = std::lower_bound(sorted.cbegin(), sorted.cend(), lower);
            if (same != sorted.cend() && *same == lower)
                return true;
            const auto inside = std::lower_bound(sorted.cbegin(), sorted.cend(), lower + u'/');
            return inside != sorted.cend() && inside->startsWith(lower + u'/');
        };
        if (stylesRelated && (stylesPart.isEmpty() || taken(stylesPart))) {
            // The relationship points to the package or a folder of other parts, where no part can be made.
            notAWorkbook(QStringLiteral("Teil /%1 für die Formate ist ein Ordner").arg(stylesPart));
        }
        if (stylesPart.isEmpty()) {
            // A part of a name the workbook has not given to another, and a relationship to it.
            const QString folder = folderOf(workbookPart);
            stylesPart = folder + u"styles.xml"_qs;
            for (int n = 1; taken(stylesPart); ++n)
                stylesPart = folder + QStringLiteral("styles%1.xml").arg(n);
            stylesRelationshipAdded = true;
        }
        // A relationship to a part that is missing keeps pointing to the part made for it.
        stylesCreated = true;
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
    stylesText = loadForRewrite(stylesDoc, zip, stylesPart);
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
            bool isNumber = false;
            if (verbatimAttr(xf, "numFmtId").trimmed().toInt(&isNumber) == numberFormat && isNumber) {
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

// The content types and the workbook's relationships after the save drops the calculation chain (the
// formula cells it listed may be gone; Excel rebuilds it when it is missing) or makes a style sheet.
void SpreadsheetWorkbook::Impl::rewriteTypesAndRelationships(ZipArchive &zip)
{
    pugi::xml_document types;
    const XmlPart typesText = loadForRewrite(types, zip, u"[Content_Types].xml"_qs);
    pugi::xml_node typesRoot = types.document_element();
    pugi::xml_document rels;
    const QString relsPart = relsOf(workbookPart);
    const XmlPart relsText = loadForRewrite(rels, zip, relsPart);
    pugi::xml_node relsRoot = rels.document_element();
    // Part names are compared as the package format does, without regard to case.
    const auto isOverrideOf = [](const pugi::xml_node &o, const QString &part) {
        return localName(o) == u"Override" && verbatimAttr(o, "PartName").compare(u'/' + part, Qt::CaseInsensitive) == 0;
    };
    if (!calcChainPart.isEmpty()) {
        zip.remove(calcChainPart);
        for (pugi::xml_node o = typesRoot.first_child(); o;) {
            const pugi::xml_node next = o.next_sibling();
            if (isOverrideOf(o, calcChainPart))
                removeSubtree(o);
            o = next;
        }
        for (pugi::xml_node r = relsRoot.first_child(); r;) {
            const pugi::xml_node next = r.next_sibling();
            if (localName(r) == u"Relationship" && verbatimAttr(r, "Type") == QLatin1StringView(kRelCalcChain))
                removeSubtree(r);
            r = next;
        }
    }
    if (stylesCreated) {
        // The content type of the part made: an Override the template holds for its name already is made
        // to say it, for a part name may stand in one Override only.
        pugi::xml_node o;
        for (pugi::xml_node child : typesRoot.children())
            if (isOverrideOf(child, stylesPart))
                o = child;
        if (!o) {
            o = typesRoot.append_child((prefixOf(typesRoot) + "Override").constData());
            setVerbatimAttr(o, "PartName", u'/' + stylesPart);
        }
        setVerbatimAttr(o, "ContentType", QLatin1StringView(kStylesContentType));
        if (stylesRelationshipAdded) {
            // An Id the part holds for no other relationship.
            QSet<QString> ids;
            for (pugi::xml_node r : relsRoot.children())
                if (localName(r) == u"Relationship")
                    ids.insert(verbatimAttr(r, "Id"));
            QString id = u"rIdStyles"_qs;
            for (int n = 1; ids.contains(id); ++n)
                id = QStringLiteral("rIdStyles%1").arg(n);
            pugi::xml_node r = relsRoot.append_child((prefixOf(relsRoot) + "Relationship").constData());
            setVerbatimAttr(r, "Id", id);
            setVerbatimAttr(r, "Type", QLatin1StringView(kRelStyles));
            setVerbatimAttr(r, "Target", stylesPart.mid(folderOf(workbookPart).size()));
        }
    }
    zip.write(u"[Content_Types].xml"_qs, typesText.withRoot(writtenRoot(types)));
    zip.write(relsPart, relsText.withRoot(writtenRoot(rels)));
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
        setVerbatimAttr(dimension, "ref", u"A1"_qs + last);
    }
    // The rows go straight into the part: the whole sheet is held once beside them, not once more as a
    // root of its own.
    const QByteArray written = writtenRoot(m->sheetDoc);
    const QByteArrayView marker(kRowsMarkerText);
    const qsizetype at = written.indexOf(marker);
    if (at < 0 || written.indexOf(marker, at + marker.size()) >= 0)
        throw failed(QStringLiteral("Tabellenblatt nicht zusammensetzbar"));
    const QByteArrayView around(written);
    const QByteArray sheet = m->sheetText.withRoot({around.first(at), m->rows, around.sliced(at + marker.size())});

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
        if (m->stylesChanged || m->stylesCreated)
            zip.write(m->stylesPart, m->stylesCreated ? serialise(m->stylesDoc)
                                                      : m->stylesText.withRoot(writtenRoot(m->stylesDoc)));
        if (!m->calcChainPart.isEmpty() || m->stylesCreated)
            m->rewriteTypesAndRelationships(zip);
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
    m->stylesRelationshipAdded = false;
    m->stylesChanged = false;
    m->calcChainPart.clear();
}
