#pragma once

// The values of one row of a record set, held compactly: one small block per row instead of a QVariant
// (32 bytes) per field and a separate allocation per text. A list of tens of thousands of rows then
// takes a fifth of the memory, and opening it touches that much less fresh memory. Values are turned
// back into QVariants when asked for, of the very type and value they were stored with.

#include <QVariant>
#include <QVector>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

// The blocks of the rows of one reading, taken from chunks of some ten kilobytes: one allocation per
// chunk instead of one per row. The rows that hold blocks of an arena must be gone before it is cleared.
class RowArena
{
public:
    RowArena() = default;
    RowArena(const RowArena &) = delete;
    RowArena &operator=(const RowArena &) = delete;
    ~RowArena();
    char *allocate(size_t size);
    void clear();

private:
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::vector<char *> m_largeChunks; // mapped, two megabytes each
    char *m_next = nullptr;
    size_t m_left = 0;
    size_t m_used = 0;
};

class PackedRow
{
public:
    PackedRow() = default;
    PackedRow(const PackedRow &other);
    PackedRow(PackedRow &&other) noexcept : m_bytes(std::exchange(other.m_bytes, nullptr)) {}
    PackedRow &operator=(PackedRow other) noexcept
    {
        std::swap(m_bytes, other.m_bytes);
        return *this;
    }
    ~PackedRow() { release(); }

    // No values held yet (a row whose values are read when first used).
    bool isEmpty() const { return !m_bytes; }
    int size() const;
    QVariant at(int column) const;
    QVector<QVariant> all() const;
    void assign(const QVector<QVariant> &values);
    void set(int column, const QVariant &value);

    // Packs the current row of `stmt`, columns first .. first + count - 1, each as `read(c)` would give
    // it, without a QVariant where the engine's value is enough: `read.realFromInteger(c)` says whether
    // a whole number reads as a double, `read.textAsIs(c)` whether text reads as the text it is.
    // `scratch` is reused from row to row; the block is taken from `arena` when one is given.
    template <typename Read>
    void readFrom(sqlite3_stmt *stmt, int first, int count, const Read &read, std::string &scratch,
                  RowArena *arena = nullptr)
    {
        Packer packer(scratch, count);
        // Through the column's value: one call of the engine per column instead of three (the
        // connections run without mutexes, where a column's value may be read like any other).
        for (int c = 0; c < count; ++c) {
            sqlite3_value *value = sqlite3_column_value(stmt, first + c);
            switch (sqlite3_value_type(value)) {
            case SQLITE_NULL:
                packer.null();
                break;
            case SQLITE_INTEGER:
                if (read.realFromInteger(c))
                    packer.real(sqlite3_value_double(value));
                else
                    packer.integer(sqlite3_value_int64(value));
                break;
            case SQLITE_FLOAT:
                packer.real(sqlite3_value_double(value));
                break;
            case SQLITE_TEXT:
                if (read.textAsIs(c)) {
                    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
                    packer.text(text, size_t(sqlite3_value_bytes(value)));
                    break;
                }
                [[fallthrough]];
            default:
                packer.value(read(c));
                break;
            }
        }
        char *bytes = packer.finish(arena);
        release();
        m_bytes = bytes;
    }

private:
    // Builds the block of one row into a buffer that is reused from row to row.
    class Packer
    {
    public:
        Packer(std::string &buffer, int count);
        void null();
        void text(const char *utf8, size_t size);
        void integer(qint64 value); // an int where it fits, as whole numbers read
        void real(double value);
        void value(const QVariant &value);
        char *finish(RowArena *arena);

    private:
        char *room(size_t bytes);
        template <typename T>
        void put(unsigned char code, const T &value);
        std::string &m_buffer;
        size_t m_size = 0;
        std::unique_ptr<QVector<QVariant>> m_others;
    };

    const char *cell(int column) const;
    static const char *skip(const char *cell);
    QVariant decode(const char *cell) const;
    QVector<QVariant> *others() const;
    void release();

    // One block: [uint32 size of the block][uint32 number of columns, the top bit set when the block is
    // an arena's][the values of types the block does not pack (dates, byte arrays, Null texts ...) in
    // column order: a QVector<QVariant>*, null when none][one cell per column]. A single pointer per
    // row: a set of very many rows holds little more.
    char *m_bytes = nullptr;
};
