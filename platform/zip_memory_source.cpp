/*
 * Serves an archive held in a QByteArray to the zip library through its source callback, and lets
 * the library rebuild that archive into a second buffer. handle() answers each command. Reads and
 * seeks move m_readAt over m_archive. A rebuild starts with BEGIN_WRITE, writes and seeks
 * m_writeAt within m_rebuilt, and ends either with COMMIT_WRITE, which makes the rebuilt bytes the
 * archive, or with ROLLBACK_WRITE, which drops them. A failure is stored in m_error and handed
 * back on ZIP_SOURCE_ERROR; zipReason turns a library error into the message a user sees.
 */
#include "platform/zip_memory_source.h"

#include "platform/files.h"

#include <QString>
#include <cstring>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

ZipMemorySource::ZipMemorySource(const QByteArray &bytes) : m_archive(bytes)
{
    zip_error_init(&m_error);
}

ZipMemorySource::~ZipMemorySource()
{
    zip_error_fini(&m_error);
}

zip_int64_t ZipMemorySource::failed(int code)
{
    // System code 0 means no system error is attached; -1 is how every command reports failure to
    // the library.
    zip_error_set(&m_error, code, 0);
    return -1;
}

zip_int64_t ZipMemorySource::seek(qsizetype &at, qsizetype size, void *data, zip_uint64_t length)
{
    // The library's seek arguments are resolved against the current position and the buffer size;
    // a bad offset sets m_error and leaves `at` unchanged.
    const zip_int64_t to = zip_source_seek_compute_offset(zip_uint64_t(at), zip_uint64_t(size), data, length, &m_error);
    if (to < 0)
        return -1;
    at = qsizetype(to);
    return 0;
}

zip_int64_t ZipMemorySource::handle(void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_OPEN:
        m_readAt = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Never copies past the buffer's end. For example, with 100 bytes, m_readAt 90 and length
        // 64, count is 10; the next read then returns 0, which the library takes as end of data.
        const qsizetype count = qsizetype(qMin<zip_uint64_t>(length, zip_uint64_t(m_archive.size() - m_readAt)));
        if (count > 0)
            memcpy(data, m_archive.constData() + m_readAt, size_t(count));
        m_readAt += count;
        return count;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        // Yields null, and sets m_error, when `length` is too small for a zip_stat_t.
        zip_stat_t *stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        // The whole buffer is reported as one stored, unencrypted stream of its own size.
        stat->size = zip_uint64_t(m_archive.size());
        stat->comp_size = stat->size;
        stat->comp_method = ZIP_CM_STORE;
        stat->encryption_method = ZIP_EM_NONE;
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&m_error, data, length);
    case ZIP_SOURCE_FREE:
        return 0; // the buffers go with the archive object, not with the library's handle
    case ZIP_SOURCE_SEEK:
        return seek(m_readAt, m_archive.size(), data, length);
    case ZIP_SOURCE_TELL:
        return m_readAt;
    case ZIP_SOURCE_BEGIN_WRITE:
        m_rebuilt.clear();
        // The rebuilt archive is usually about as large as the old one, so reserving that size
        // avoids repeated growth.
        m_rebuilt.reserve(m_archive.size());
        m_writeAt = 0;
        return 0;
    case ZIP_SOURCE_WRITE: {
        // Bounds `length` so that m_writeAt + length cannot overflow qsizetype.
        if (length > zip_uint64_t(std::numeric_limits<qsizetype>::max() / 2 - m_writeAt))
            return failed(ZIP_ER_MEMORY);
        const qsizetype end = m_writeAt + qsizetype(length);
        // The buffer grows only when a write reaches past its current end, so a write after a seek
        // back overwrites bytes in place.
        if (end > m_rebuilt.size())
            m_rebuilt.resize(end);
        if (length > 0)
            memcpy(m_rebuilt.data() + m_writeAt, data, size_t(length));
        m_writeAt = end;
        return zip_int64_t(length);
    }
    case ZIP_SOURCE_SEEK_WRITE:
        return seek(m_writeAt, m_rebuilt.size(), data, length);
    case ZIP_SOURCE_TELL_WRITE:
        return m_writeAt;
    case ZIP_SOURCE_COMMIT_WRITE:
        // m_rebuilt is left empty, and reading starts again from the beginning of the new archive.
        m_archive = std::exchange(m_rebuilt, QByteArray());
        m_readAt = 0;
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        // m_archive stays as it was, so a failed rebuild leaves the archive unchanged.
        m_rebuilt = QByteArray();
        return 0;
    case ZIP_SOURCE_REMOVE: // every entry deleted: no archive is left
        m_archive = QByteArray();
        m_readAt = 0;
        return 0;
    case ZIP_SOURCE_ACCEPT_EMPTY: // no bytes are no workbook, not a new empty archive
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_ACCEPT_EMPTY);
    default:
        // Any command not handled above is refused; the code stays in m_error for
        // ZIP_SOURCE_ERROR.
        return failed(ZIP_ER_OPNOTSUPP);
    }
}

zip_int64_t ZipMemorySource::callback(void *self, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    // `self` must be the ZipMemorySource that was registered as the callback's user data.
    return static_cast<ZipMemorySource *>(self)->handle(data, length, command);
}

QString zipReason(zip_error_t *e)
{
    QString reason;
    // Only the library's own error code picks the German text; any code not listed returns the
    // library's wording, with no system reason added.
    switch (zip_error_code_zip(e)) {
    case ZIP_ER_NOPASSWD: reason = u"der Teil ist verschlüsselt und kein Kennwort angegeben"_s; break;
    case ZIP_ER_WRONGPASSWD: reason = u"der Teil ist verschlüsselt, das Kennwort ist falsch"_s; break;
    case ZIP_ER_ENCRNOTSUPP: reason = u"das Verschlüsselungsverfahren wird nicht unterstützt"_s; break;
    case ZIP_ER_COMPNOTSUPP: reason = u"das Komprimierungsverfahren wird nicht unterstützt"_s; break;
    case ZIP_ER_CRC: reason = u"die Prüfsumme stimmt nicht, die Daten sind beschädigt"_s; break;
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: reason = u"die gepackten Daten sind beschädigt"_s; break;
    case ZIP_ER_INCONS: reason = u"das Archiv ist beschädigt (widersprüchliche Angaben)"_s; break;
    case ZIP_ER_NOZIP: reason = u"kein Zip-Archiv"_s; break;
    case ZIP_ER_EOF: reason = u"die Datei endet vorzeitig"_s; break;
    case ZIP_ER_MULTIDISK: reason = u"mehrteilige Archive werden nicht unterstützt"_s; break;
    case ZIP_ER_MEMORY: reason = u"nicht genügend Arbeitsspeicher"_s; break;
    case ZIP_ER_NOENT: reason = u"Datei nicht gefunden"_s; break;
    case ZIP_ER_EXISTS: reason = u"Datei existiert bereits"_s; break;
    case ZIP_ER_RDONLY: reason = u"das Archiv ist schreibgeschützt"_s; break;
    case ZIP_ER_OPEN: reason = u"Datei kann nicht geöffnet werden"_s; break;
    case ZIP_ER_READ: reason = u"Lesefehler"_s; break;
    case ZIP_ER_WRITE: reason = u"Schreibfehler"_s; break;
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL: reason = u"Positionierfehler"_s; break;
    case ZIP_ER_CLOSE: reason = u"das Archiv kann nicht geschlossen werden"_s; break;
    case ZIP_ER_TMPOPEN: reason = u"die temporäre Datei kann nicht angelegt werden"_s; break;
    case ZIP_ER_RENAME: reason = u"die temporäre Datei kann nicht umbenannt werden"_s; break;
    case ZIP_ER_REMOVE: reason = u"die Datei kann nicht entfernt werden"_s; break;
    default: return QString::fromUtf8(zip_error_strerror(e));
    }
    // The system's own reason follows where the library names one (a read or write that failed).
    if (zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0)
        reason += u": "_s + systemReason(zip_error_code_system(e));
    return reason;
}
