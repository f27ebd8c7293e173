#pragma once

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QTest>

// The whole content of a file, empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes `bytes` as the whole content of a file; a file that cannot be written fails the test.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Writes a small plain picture (BMP) at `path`, its folders made first; false when it cannot be written.
inline bool writePicture(const QString &path, const QColor &colour, int size = 4)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "BMP");
}

// Writes a CV text file of `lines` data lines ("<cv>;Beschreibung <line>;0-255;3", CV numbers running
// 1 to 1024 and round again), a megabyte at a time so that a huge file takes no memory.
inline void writeCvLines(const QString &path, int lines)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray block;
    for (int line = 1; line <= lines; ++line) {
        block += QByteArray::number((line - 1) % 1024 + 1) + ";Beschreibung " + QByteArray::number(line) + ";0-255;3\r\n";
        if (block.size() > 1024 * 1024 || line == lines) {
            QCOMPARE(file.write(block), block.size());
            block.clear();
        }
    }
}
