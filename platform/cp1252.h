#pragma once

#include <QByteArray>
#include <QString>

// The application's text files (configuration, CV and prototype files, the hand-controller name file)
// are Windows-1252. Qt's own converters cover this code page only when built with ICU, so the table
// lives here.
namespace cp1252 {

QString decode(const QByteArray &bytes);
// Characters without a Windows-1252 byte become '?'; `lossless` tells whether that happened.
QByteArray encode(const QString &text, bool *lossless = nullptr);
bool canEncode(const QString &text);

// The mark other editors put before a file saved as UTF-8.
inline const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");
// A text file read in: UTF-8 after that mark, which is not part of the text; Windows-1252 otherwise.
QString decodeFile(const QByteArray &bytes);

} // namespace cp1252
