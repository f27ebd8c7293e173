#include "platform/packed_row.h"

#include <cstdint>
#include <cstring>
#include <limits>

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
constexpr size_t kShortTextMax = 0x7F;
constexpr size_t kOthers = 2 * sizeof(quint32);
constexpr size_t kHeader = kOthers + sizeof(void *);

template <typename T>
T load(const char *at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

PackedRow::Packer::Packer(std::string &buffer, int count) : m_buffer(buffer)
{
    m_buffer.clear();
    m_buffer.resize(kHeader, '\0');
    const quint32 columns = quint32(count);
    std::memcpy(m_buffer.data() + sizeof(quint32), &columns, sizeof columns);
}

template <typename T>
void PackedRow::Packer::put(const T &value)
{
    m_buffer.append(reinterpret_cast<const char *>(&value), sizeof value);
}

void PackedRow::Packer::text(const char *utf8, size_t size)
{
    if (size <= kShortTextMax) {
        m_buffer.push_back(char(ShortText | size));
    } else {
        m_buffer.push_back(char(LongText));
        put(quint32(size));
    }
    m_buffer.append(utf8, size);
}

void PackedRow::Packer::integer(qint64 value)
{
    if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        m_buffer.push_back(char(Int));
        put(qint32(value));
    } else {
        m_buffer.push_back(char(LongLong));
        put(value);
    }
}

void PackedRow::Packer::real(double value)
{
    m_buffer.push_back(char(Double));
    put(value);
}

void PackedRow::Packer::value(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        m_buffer.push_back(char(Null));
        return;
    case QMetaType::Int:
        m_buffer.push_back(char(Int));
        put(qint32(value.toInt()));
        return;
    case QMetaType::LongLong:
        m_buffer.push_back(char(LongLong));
        put(qint64(value.toLongLong()));
        return;
    case QMetaType::Double:
        real(value.toDouble());
        return;
    case QMetaType::Bool:
        m_buffer.push_back(char(value.toBool() ? True : False));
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
    m_buffer.push_back(char(Other));
    put(quint32(m_others->size()));
    m_others->append(value);
}

char *PackedRow::Packer::finish()
{
    const quint32 size = quint32(m_buffer.size());
    std::memcpy(m_buffer.data(), &size, sizeof size);
    char *bytes = new char[m_buffer.size()];
    QVector<QVariant> *others = m_others.release();
    std::memcpy(m_buffer.data() + kOthers, &others, sizeof others);
    std::memcpy(bytes, m_buffer.data(), m_buffer.size());
    return bytes;
}

PackedRow::PackedRow(const PackedRow &other)
{
    if (!other.m_bytes)
        return;
    const auto size = load<quint32>(other.m_bytes);
    std::unique_ptr<char[]> bytes(new char[size]);
    std::memcpy(bytes.get(), other.m_bytes, size);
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
    delete others();
    delete[] std::exchange(m_bytes, nullptr);
}

int PackedRow::size() const { return m_bytes ? int(load<quint32>(m_bytes + sizeof(quint32))) : 0; }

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
    thread_local std::string scratch;
    Packer packer(scratch, int(values.size()));
    for (const QVariant &v : values)
        packer.value(v);
    char *bytes = packer.finish();
    release();
    m_bytes = bytes;
}

void PackedRow::set(int column, const QVariant &value)
{
    QVector<QVariant> values = all();
    if (column >= 0 && column < values.size()) {
        values[column] = value;
        assign(values);
    }
}
