#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <map>

// A workbook template as users keep it: three sheets ("Wagen", "Lokomotiven", "Zubehoer", the second
// with old content and a formula), shared strings, a calculation chain, a style sheet without a date
// style, and line breaks written as character references.
namespace workbook_fixture {

extern const QByteArray kContentTypes;
extern const QByteArray kWorkbookRels;
extern const QByteArray kStyles;
extern const QByteArray calcChainOverride;
extern const QByteArray calcChainRelationship;

std::map<QString, QByteArray> templateParts();
// Writes the parts as a zip archive, the content types first.
void writeArchive(const QString &path, const std::map<QString, QByteArray> &parts);
std::map<QString, QByteArray> readArchive(const QString &path);
// Rewrites the uncompressed size an archive records for one entry, in its local and its central header,
// as a crafted archive would; size 0 instead damages the entry's compressed bytes.
void patchRecordedSize(const QString &path, const QByteArray &entry, quint32 size);
// Rewrites one field of an entry's local and central header, as a crafted or damaged archive has it:
// the general purpose flags (bit 0: encrypted), the compression method, the checksum.
enum class HeaderField { Flags, Method, Checksum };
void patchHeaderField(const QString &path, const QByteArray &entry, HeaderField field, quint32 value);

struct Cell
{
    QString type;
    QString style;
    QString value; // <v> or the inline text
};
// The cells of a sheet part by reference ("B2"), read with Qt's own XML reader.
// Gives Qt's XML reader a part: as it is, but UTF-16BE without a byte-order mark decoded, which the
// reader would take for little-endian.
void addPart(QXmlStreamReader &xml, const QByteArray &part);
std::map<QString, Cell> cellsOf(const QByteArray &sheet);
// What a sheet's sheetData holds besides rows of cells, which the schema allows alone there (text, other
// elements, comments; a reader that reads only the cells passes them by): the first such thing
// described, empty when there is none.
QString strayInSheetData(const QByteArray &sheet);
// The numFmtId of each cell style in a style sheet.
QStringList cellFormats(const QByteArray &styles);
// The rows of one sheet as an independent program reads them (xlsx2csv, dates as dd.mm.yyyy); a
// single row with the reason when the program is missing or fails.
QList<QStringList> readBack(const QString &path, const QString &sheet);

} // namespace workbook_fixture
