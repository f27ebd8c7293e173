#pragma once

#include <QByteArray>
#include <QString>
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

} // namespace workbook_fixture
