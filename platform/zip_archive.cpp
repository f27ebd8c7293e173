#include "platform/zip_archive.h"

#include "platform/error.h"
#include "platform/files.h"
#include "platform/zip_memory_source.h"

#include <QFile>
#include <zip.h>

namespace {

// Parts are deflated at the fastest level: a filled sheet is mostly repeated markup, which the fastest
// level still shrinks to a few percent, while the default level spends most of an export on it.
constexpr zip_uint32_t kFastestDeflate = 1;

} // namespace

ZipArchive::ZipArchive(const QString &path, Mode mode) : m_path(path)
{
    int flags = ZIP_RDONLY;
    if (mode == Mode::Modify)
        flags = 0;
    else if (mode == Mode::Create)
        flags = ZIP_CREATE | ZIP_TRUNCATE;
    int error = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), flags, &error);
    if (!m_zip) {
        zip_error_t z;
        zip_error_init_with_code(&z, error);
        const QString reason = zipReason(&z);
        zip_error_fini(&z);
        throw AppError(ErrorNumber::FileAccess,
                       QStringLiteral("Die Datei <%1> ist kein lesbares Archiv (%2).").arg(path, reason));
    }
}

ZipArchive::ZipArchive(const QByteArray &bytes, const QString &shownAs)
    : m_memory(std::make_unique<ZipMemorySource>(bytes)), m_path(shownAs)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_function_create(&ZipMemorySource::callback, m_memory.get(), &error);
    if (source) {
        // On success the archive owns the source; on failure it is still ours, and freed once.
        m_zip = zip_open_from_source(source, 0, &error);
        if (!m_zip)
            zip_source_free(source);
    }
    if (!m_zip) {
        const QString reason = zipReason(&error);
        zip_error_fini(&error);
        throw AppError(ErrorNumber::FileAccess,
                       QStringLiteral("Die Datei <%1> ist kein lesbares Archiv (%2).").arg(shownAs, reason));
    }
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

QByteArray ZipArchive::bytes() const
{
    return m_memory ? m_memory->archive() : QByteArray(); // an archive on the disk is read from its file
}

void ZipArchive::fail(const QString &what) const
{
    const QString reason = m_zip ? zipReason(zip_get_error(m_zip)) : QString();
    throw AppError(ErrorNumber::FileAccess, QStringLiteral("%1 <%2>: %3").arg(what, m_path, reason));
}

QStringList ZipArchive::names() const
{
    QStringList out;
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char *name = zip_get_name(m_zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            out << QString::fromUtf8(name);
    return out;
}

qint64 ZipArchive::indexOf(const QString &name) const
{
    return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
}

bool ZipArchive::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}

QByteArray ZipArchive::read(const QString &name) const
{
    const qint64 index = indexOf(name);
    if (index < 0)
        fail(QStringLiteral("Der Teil %1 fehlt im Archiv").arg(name));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        fail(QStringLiteral("Der Teil %1 ist nicht lesbar").arg(name));
    if (stat.size > zip_uint64_t(kPartLimit))
        throw AppError(ErrorNumber::FileAccess,
                       QStringLiteral("Der Teil %1 in <%2> ist entpackt größer als %3 MB und wird nicht gelesen.")
                           .arg(name, m_path)
                           .arg(kPartLimit / (1024 * 1024)));
    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        fail(QStringLiteral("Der Teil %1 ist nicht lesbar").arg(name));
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
    // One more read reaches the entry's end, where the checksum is checked; it must bring nothing more.
    char beyond = 0;
    const zip_int64_t more = got >= 0 && zip_uint64_t(got) == stat.size ? zip_fread(file, &beyond, 1) : 0;
    if (got < 0 || zip_uint64_t(got) != stat.size || more != 0) {
        // The error belongs to the entry, not to the archive (whose own error would say "No error").
        QString reason = got < 0 || more < 0 ? zipReason(zip_file_get_error(file)) : QString();
        if (reason.isEmpty() || (got >= 0 && more >= 0))
            reason = QStringLiteral("die gespeicherte Größe %1 stimmt nicht mit dem Inhalt überein").arg(stat.size);
        zip_fclose(file);
        throw AppError(ErrorNumber::FileAccess,
                       QStringLiteral("Der Teil %1 ist nicht lesbar <%2>: %3").arg(name, m_path, reason));
    }
    zip_fclose(file);
    return bytes;
}

void ZipArchive::write(const QString &name, const QByteArray &bytes)
{
    m_pending.push_back(bytes);
    const QByteArray &kept = m_pending.back();
    zip_source_t *source = zip_source_buffer(m_zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source)
        fail(QStringLiteral("Der Teil %1 kann nicht geschrieben werden").arg(name));
    // A replaced entry is removed and added anew rather than overwritten: libzip drops the compression
    // level of an overwritten entry whose method stays the same, and the default level takes seconds
    // on a large sheet where the fastest one takes a fraction of that.
    const qint64 old = indexOf(name);
    if (old >= 0 && zip_delete(m_zip, zip_uint64_t(old)) != 0) {
        zip_source_free(source);
        fail(QStringLiteral("Der Teil %1 kann nicht geschrieben werden").arg(name));
    }
    const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        if (old >= 0)
            zip_unchange(m_zip, zip_uint64_t(old));
        fail(QStringLiteral("Der Teil %1 kann nicht geschrieben werden").arg(name));
    }
    zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, kFastestDeflate);
}

void ZipArchive::remove(const QString &name)
{
    const qint64 index = indexOf(name);
    if (index >= 0 && zip_delete(m_zip, zip_uint64_t(index)) != 0)
        fail(QStringLiteral("Der Teil %1 kann nicht entfernt werden").arg(name));
}

void ZipArchive::commit()
{
    if (zip_close(m_zip) != 0) {
        if (isDiskFull(zip_error_code_system(zip_get_error(m_zip))))
            throw diskFullError(m_path);
        fail(QStringLiteral("Das Archiv kann nicht geschrieben werden"));
    }
    m_zip = nullptr;
    m_pending.clear();
}
