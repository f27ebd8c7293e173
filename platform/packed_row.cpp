/*
 * Packs a row of QVariant values into one byte block. The header holds the block's size, the
 * column count (its top bit marks a block inside a RowArena) and a pointer to a heap vector of
 * values that have no inline encoding. The cells follow, each a code byte and its payload. Packer
 * builds the block in a reusable scratch buffer and finish copies it onto the heap or into an
 * arena. Reading walks cells from the start, so column n costs n skips, set rebuilds the whole
 * row, and RowArena frees its memory only all at once in clear.
 */
#include "platform/packed_row.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

// The first byte of a cell says what follows.
enum Code : unsigned char {
    Null = 0x00,
    Int = 0x01,      // 4 bytes
    LongLong = 0x02, // 8 bytes
    Double = 0x03,   // 8 bytes
    False = 0x04,
    True = 0x05,
    Other = 0x06,    // 4 bytes: index among the row's other values
    LongText = 0x07, // 4 bytes of length, then UTF-8
    ShortText = 0x80 // | length (0..127), then UTF-8
};
// ShortText is tested as a bit before the switch; every other code is below 0x80, so the low seven
// bits can carry the length: "abc" is 0x83 followed by three bytes.
constexpr size_t kShortTextMax = 0x7F;
// Header layout: offset 0 holds the total byte count, offset 4 the column count, offset kOthers
// the others pointer; cells start at kHeader.
constexpr size_t kOthers = 2 * sizeof(quint32);
constexpr size_t kHeader = kOthers + sizeof(void *);
// Set in the column-count word of arena rows, so release leaves their bytes to the arena and size
// masks the bit off.
constexpr quint32 kInArena = 0x80000000u;

// Cells are packed without padding, so values are read through memcpy rather than through a cast
// pointer to a possibly unaligned address.
template <typename T>
T load(const char *at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

namespace {

constexpr size_t kChunk = 60 * 1024;
constexpr size_t kLargeChunk = 2 * 1024 * 1024;
// Past this many bytes of rows the arena takes whole large pages where the system gives them.
constexpr size_t kLargeFrom = 1024 * 1024;

// A chunk of memory on a boundary of its size, marked for large pages; nullptr when there is none.
char *mapLargeChunk()
{
#ifdef __linux__
    // Maps twice the chunk size so that an aligned 2 MiB window lies inside, then unmaps the head
    // before and the tail after it. A start 4 KiB past a boundary cuts 2 MiB minus 4 KiB from the
    // front and 4 KiB from the back; an aligned start cuts only the 2 MiB tail.
    void *mapped = mmap(nullptr, 2 * kLargeChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto *start = static_cast<char *>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    char *aligned = start + ((kLargeChunk - address % kLargeChunk) % kLargeChunk);
    if (aligned > start)
        munmap(start, size_t(aligned - start));
    if (char *end = aligned + kLargeChunk; end < start + 2 * kLargeChunk)
        munmap(end, size_t(start + 2 * kLargeChunk - end));
    // The huge-page request is advice; the chunk is usable whether or not the kernel honours it.
    madvise(aligned, kLargeChunk, MADV_HUGEPAGE);
    return aligned;
#else
    return nullptr;
#endif
}

} // namespace

RowArena::~RowArena() { clear(); }

char *RowArena::allocate(size_t size)
{
    // The first chunks below glibc's threshold for mapping memory of its own: what a closed list frees
    // serves the next one, and malloc_trim can still hand it back. The rows of a large list fill fresh
    // memory whatever is done; in large pages that is one fault per two megabytes instead of one per
    // four kilobytes, and closing the list hands them back at once.
    if (size > kChunk / 4) {
        // Large requests get a chunk of exactly their size and leave the current chunk and m_used
        // untouched.
        m_chunks.push_back(std::make_unique_for_overwrite<char[]>(size));
        return m_chunks.back().get();
    }
    if (size > m_left) {
        // Whatever is left in the current chunk is abandoned. m_used counts only bump-allocated
        // bytes, so large pages are tried once those pass kLargeFrom.
        char *large = m_used >= kLargeFrom ? mapLargeChunk() : nullptr;
        if (large) {
            m_largeChunks.push_back(large);
            m_next = large;
            m_left = kLargeChunk;
        } else {
            m_chunks.push_back(std::make_unique_for_overwrite<char[]>(kChunk));
            m_next = m_chunks.back().get();
            m_left = kChunk;
        }
    }
    char *block = m_next;
    m_next += size;
    m_left -= size;
    m_used += size;
    return block;
}

void RowArena::clear()
{
    // Swapping with an empty vector releases the vector's capacity as well as the chunks.
    std::vector<std::unique_ptr<char[]>>().swap(m_chunks);
#ifdef __linux__
    for (char *chunk : m_largeChunks)
        munmap(chunk, kLargeChunk);
#endif
    std::vector<char *>().swap(m_largeChunks);
    m_next = nullptr;
    m_left = 0;
    m_used = 0;
}

PackedRow::Packer::Packer(std::string &buffer, int count) : m_buffer(buffer)
{
    // At least 256 bytes means a typical row never grows the buffer; the header is zeroed so the
    // others pointer starts as null.
    if (m_buffer.size() < 256)
        m_buffer.resize(256);
    std::memset(m_buffer.data(), 0, kHeader);
    const quint32 columns = quint32(count);
    std::memcpy(m_buffer.data() + sizeof(quint32), &columns, sizeof columns);
    m_size = kHeader;
}

// May reallocate the buffer, so a pointer from an earlier call is stale afterwards; each writer
// fills its space before asking for more.
char *PackedRow::Packer::room(size_t bytes)
{
    if (m_size + bytes > m_buffer.size())
        m_buffer.resize(std::max(m_buffer.size() * 2, m_size + bytes));
    char *at = m_buffer.data() + m_size;
    m_size += bytes;
    return at;
}

template <typename T>
void PackedRow::Packer::put(unsigned char code, const T &value)
{
    char *at = room(1 + sizeof value);
    *at = char(code);
    std::memcpy(at + 1, &value, sizeof value);
}

void PackedRow::Packer::null() { *room(1) = char(Null); }

void PackedRow::Packer::text(const char *utf8, size_t size)
{
    char *at;
    if (size <= kShortTextMax) {
        at = room(1 + size);
        *at++ = char(ShortText | size);
    } else {
        at = room(1 + sizeof(quint32) + size);
        *at++ = char(LongText);
        const quint32 length = quint32(size);
        std::memcpy(at, &length, sizeof length);
        at += sizeof length;
    }
    std::memcpy(at, utf8, size);
}

void PackedRow::Packer::integer(qint64 value)
{
    // Values in 32-bit range take four bytes and read back as an int QVariant, e.g. 70000;
    // 3000000000 needs LongLong.
    if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
        put(Int, qint32(value));
    else
        put(LongLong, value);
}

void PackedRow::Packer::real(double value) { put(Double, value); }

void PackedRow::Packer::value(const QVariant &value)
{
    // Int, LongLong, Double, Bool and valid non-null strings are encoded inline and an invalid
    // QVariant becomes Null; anything else, such as a date, is appended to the others vector and
    // its cell stores the index.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        null();
        return;
    case QMetaType::Int:
        put(Int, qint32(value.toInt()));
        return;
    case QMetaType::LongLong:
        put(LongLong, qint64(value.toLongLong()));
        return;
    case QMetaType::Double:
        real(value.toDouble());
        return;
    case QMetaType::Bool:
        *room(1) = char(value.toBool() ? True : False);
        return;
    case QMetaType::QString: {
        // A Null text and text that UTF-8 cannot carry unchanged (a lone surrogate) are kept as they are.
        const QString &s = *static_cast<const QString *>(value.constData());
        if (!s.isNull() && s.isValidUtf16()) {
            const QByteArray utf8 = s.toUtf8();
            text(utf8.constData(), size_t(utf8.size()));
            return;
        }
        break;
    }
    default:
        break;
    }
    if (!m_others)
        m_others = std::make_unique<QVector<QVariant>>();
    put(Other, quint32(m_others->size()));
    m_others->append(value);
}

char *PackedRow::Packer::finish(RowArena *arena)
{
    // Allocation comes before m_others is released, so if it throws the packer still owns and
    // frees the vector.
    char *bytes = arena ? arena->allocate(m_size) : new char[m_size];
    const quint32 size = quint32(m_size);
    std::memcpy(m_buffer.data(), &size, sizeof size);
    if (arena) {
        const quint32 columns = load<quint32>(m_buffer.data() + sizeof(quint32)) | kInArena;
        std::memcpy(m_buffer.data() + sizeof(quint32), &columns, sizeof columns);
    }
    // Ownership of the vector passes to the block; PackedRow::release deletes it.
    QVector<QVariant> *others = m_others.release();
    std::memcpy(m_buffer.data() + kOthers, &others, sizeof others);
    std::memcpy(bytes, m_buffer.data(), m_size);
    return bytes;
}

// A copy is always a heap block: the column count is rewritten without the arena bit, and the
// others vector is copied so each row deletes its own. A row without others keeps the null pointer
// copied with the bytes.
PackedRow::PackedRow(const PackedRow &other)
{
    if (!other.m_bytes)
        return;
    const auto size = load<quint32>(other.m_bytes);
    std::unique_ptr<char[]> bytes(new char[size]);
    std::memcpy(bytes.get(), other.m_bytes, size);
    const quint32 columns = quint32(other.size());
    std::memcpy(bytes.get() + sizeof(quint32), &columns, sizeof columns);
    if (const QVector<QVariant> *held = other.others()) {
        QVector<QVariant> *copied = new QVector<QVariant>(*held);
        std::memcpy(bytes.get() + kOthers, &copied, sizeof copied);
    }
    m_bytes = bytes.release();
}

QVector<QVariant> *PackedRow::others() const { return load<QVector<QVariant> *>(m_bytes + kOthers); }

void PackedRow::release()
{
    if (!m_bytes)
        return;
    // The others vector is deleted for arena rows too; arena bytes stay until the arena is
    // cleared.
    delete others();
    const bool inArena = load<quint32>(m_bytes + sizeof(quint32)) & kInArena;
    char *bytes = std::exchange(m_bytes, nullptr);
    if (!inArena)
        delete[] bytes;
}

int PackedRow::size() const { return m_bytes ? int(load<quint32>(m_bytes + sizeof(quint32)) & ~kInArena) : 0; }

const char *PackedRow::skip(const char *cell)
{
    const auto code = static_cast<unsigned char>(*cell);
    if (code & ShortText)
        return cell + 1 + (code & kShortTextMax);
    switch (code) {
    case Int:
    case Other: return cell + 1 + 4;
    case LongLong:
    case Double: return cell + 1 + 8;
    case LongText: return cell + 1 + 4 + load<quint32>(cell + 1);
    default: return cell + 1;
    }
}

// No bounds check here; callers pass a column below size().
const char *PackedRow::cell(int column) const
{
    const char *at = m_bytes + kHeader;
    for (int c = 0; c < column; ++c)
        at = skip(at);
    return at;
}

QVariant PackedRow::decode(const char *cell) const
{
    const auto code = static_cast<unsigned char>(*cell);
    if (code & ShortText)
        return QString::fromUtf8(cell + 1, qsizetype(code & kShortTextMax));
    switch (code) {
    case Int: return load<qint32>(cell + 1);
    case LongLong: return load<qint64>(cell + 1);
    case Double: return load<double>(cell + 1);
    case False: return false;
    case True: return true;
    case Other: return others()->at(load<quint32>(cell + 1));
    case LongText: return QString::fromUtf8(cell + 1 + 4, qsizetype(load<quint32>(cell + 1)));
    default: return {};
    }
}

QVariant PackedRow::at(int column) const
{
    if (column < 0 || column >= size())
        return {};
    return decode(cell(column));
}

QVector<QVariant> PackedRow::all() const
{
    const int count = size();
    QVector<QVariant> values;
    values.reserve(count);
    const char *at = m_bytes ? m_bytes + kHeader : nullptr;
    for (int c = 0; c < count; ++c) {
        values.append(decode(at));
        at = skip(at);
    }
    return values;
}

void PackedRow::assign(const QVector<QVariant> &values)
{
    // The scratch buffer is reused across calls on one thread, so packing does not allocate a
    // fresh build buffer per row.
    thread_local std::string scratch;
    Packer packer(scratch, int(values.size()));
    for (const QVariant &v : values)
        packer.value(v);
    // assign always yields a heap block, and the old block is released only after the new one is
    // built, so if packing throws the row keeps its old contents.
    char *bytes = packer.finish(nullptr);
    release();
    m_bytes = bytes;
}

void PackedRow::set(int column, const QVariant &value)
{
    // Out-of-range columns are ignored; otherwise every cell is decoded and the whole row
    // repacked, so a row that was in an arena moves to the heap.
    QVector<QVariant> values = all();
    if (column >= 0 && column < values.size()) {
        values[column] = value;
        assign(values);
    }
}
