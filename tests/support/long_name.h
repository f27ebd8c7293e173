#pragma once

#include <QFile>
#include <QString>

// A file name `bytes` long as the file system counts it (encoded), ending in `ending`, made of `letter`
// (an "ä" takes two bytes) and one "x" where the letters leave one byte over.
inline QString nameOfBytes(qsizetype bytes, const QString &ending, const QString &letter = QStringLiteral("x"))
{
    QString name;
    while (QFile::encodeName(name + letter + ending).size() <= bytes)
        name += letter;
    while (QFile::encodeName(name + ending).size() < bytes)
        name += u'x';
    return name + ending;
}
