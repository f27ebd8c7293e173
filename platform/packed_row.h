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

class PackedRow
{
public:
    PackedRow() = default;
    PackedRow(const PackedRow &other);
    PackedRow(PackedRow &&) noexcept = default;
    PackedRow &operator=(PackedRow other) noexcept
    {
        m_bytes.swap(other.m_bytes);
        m_others.swap(other.m_others);
        return *this;
    }
    ~PackedRow() = default;

    // No values held yet (a row whose values are read when first used).
    bool isEmpty() const { return !m_bytes; }
    int size() const;
    QVariant at(int column) const;
    QVector<QVariant> all() const;
    void assign(const QVector<QVariant> &values);
    void set(int column, const QVariant &value);

    // Packs the current row of `stmt`, columns first .. first + count - 1; `read` turns a column that
    // is not plain text into its value (text columns are packed as the engine holds them). `scratch`
    // is reused from row to row.
    template <typename Read>
    void readFrom(sqlite3_stmt *stmt, int first, int count, Read read, std::string &scratch)
    {
        m_others.reset();
        Packer packer(scratch, count);
        for (int c = 0; c < count; ++c) {
            if (sqlite3_column_type(stmt, first + c) == SQLITE_TEXT && read.isText(c))
                packer.text(reinterpret_cast<const char *>(sqlite3_column_text(stmt, first + c)),
                            size_t(sqlite3_column_bytes(stmt, first + c)));
            else
                packer.value(read(c), m_others);
        }
        m_bytes = packer.finish();
    }

private:
    // Builds the block of one row into a buffer that is reused from row to row.
    class Packer
    {
    public:
        Packer(std::string &buffer, int count);
        void text(const char *utf8, size_t size);
        void value(const QVariant &value, std::unique_ptr<QVector<QVariant>> &others);
        std::unique_ptr<char[]> finish();

    private:
        template <typename T>
        void put(const T &value);
        std::string &m_buffer;
    };

    const char *cell(int column) const;
    static const char *skip(const char *cell);
    QVariant decode(const char *cell) const;

    // [uint32 size of the block][uint32 number of columns][one cell per column]
    std::unique_ptr<char[]> m_bytes;
    // Values of types the block does not pack (dates, byte arrays, Null texts ...), in column order.
    std::unique_ptr<QVector<QVariant>> m_others;
};
