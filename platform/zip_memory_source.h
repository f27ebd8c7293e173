#pragma once

#include <QByteArray>
#include <QString>
#include <zip.h>

// The source an archive in memory is read from and rebuilt into. The library's own buffer source would
// free the caller's buffer once it has rebuilt the archive in it (and, when an unchanged beginning is
// kept, pieces of it twice); this one keeps both buffers in the program's hands, so the library only
// ever copies bytes in and out.
class ZipMemorySource final
{
public:
    explicit ZipMemorySource(const QByteArray &bytes);
    ~ZipMemorySource();
    ZipMemorySource(const ZipMemorySource &) = delete;
    ZipMemorySource &operator=(const ZipMemorySource &) = delete;

    // The archive as it stands: the bytes given, after a committed rebuild the rebuilt ones, after the
    // library removed every entry none.
    const QByteArray &archive() const { return m_archive; }

    // Answers one of the library's commands, as zip_source_function_create asks.
    zip_int64_t handle(void *data, zip_uint64_t length, zip_source_cmd_t command);
    static zip_int64_t callback(void *self, void *data, zip_uint64_t length, zip_source_cmd_t command);

private:
    zip_int64_t failed(int code);
    // Moves `at` within `size` bytes as the library's seek arguments say.
    zip_int64_t seek(qsizetype &at, qsizetype size, void *data, zip_uint64_t length);

    QByteArray m_archive; // what is read; after a commit, the rebuilt archive
    QByteArray m_rebuilt; // written while the library rebuilds the archive
    qsizetype m_readAt = 0;
    qsizetype m_writeAt = 0;
    zip_error_t m_error;
};

// The zip library's reason for a failure, in German where it is one a user meets (an encrypted or
// damaged member, a wrong checksum, an unsupported method); a rare one keeps the library's own words.
QString zipReason(zip_error_t *error);
