#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <list>
#include <memory>

struct zip;
class ZipMemorySource;

// A zip archive (an Office Open XML workbook is one). Entries read come out decompressed; entries
// written are deflated. Changes reach the file only through commit(): an archive dropped without it
// leaves the file as it was. Every failure throws AppError.
class ZipArchive final
{
public:
    enum class Mode { Read, Modify, Create };

    ZipArchive(const QString &path, Mode mode);
    // The archive in `bytes`, changed in memory: commit() leaves the rewritten archive in bytes(), and
    // no file is made. `shownAs` is the name the messages give. The bytes stay the program's: the zip
    // library reads them and rebuilds the archive through calls of ours, never in memory of its choosing.
    ZipArchive(const QByteArray &bytes, const QString &shownAs);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // The most an entry may inflate to: a workbook part this large is no template anyone keeps, and it
    // would take the memory of the whole program.
    static constexpr qint64 kPartLimit = qint64(512) * 1024 * 1024;

    // Entry names in the archive's order.
    QStringList names() const;
    bool contains(const QString &name) const;
    // The entry's bytes; an entry larger than kPartLimit, or whose bytes do not match its recorded
    // size and checksum, is refused.
    QByteArray read(const QString &name) const;

    // Adds the entry or replaces the one of that name; the bytes are kept until commit.
    void write(const QString &name, const QByteArray &bytes);
    void remove(const QString &name);
    // Writes every change to the file and closes the archive.
    void commit();
    // The archive in memory as it stands (after commit(), with every change).
    QByteArray bytes() const;

private:
    qint64 indexOf(const QString &name) const;
    [[noreturn]] void fail(const QString &what) const;

    zip *m_zip = nullptr;
    // The archive in memory, read from and rebuilt in buffers that only this class allocates and frees.
    std::unique_ptr<ZipMemorySource> m_memory;
    QString m_path;
    std::list<QByteArray> m_pending;
};
