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

} // namespace cp1252
