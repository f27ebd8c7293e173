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
    // `scratch` is reused from row to row.
    template <typename Read>
    void readFrom(sqlite3_stmt *stmt, int first, int count, const Read &read, std::string &scratch)
    {
        Packer packer(scratch, count);
        for (int c = 0; c < count; ++c) {
            const int column = first + c;
            switch (sqlite3_column_type(stmt, column)) {
            case SQLITE_NULL:
                packer.value(QVariant());
                break;
            case SQLITE_INTEGER:
                if (read.realFromInteger(c))
                    packer.real(sqlite3_column_double(stmt, column));
                else
                    packer.integer(sqlite3_column_int64(stmt, column));
                break;
            case SQLITE_FLOAT:
                packer.real(sqlite3_column_double(stmt, column));
                break;
            case SQLITE_TEXT:
                if (read.textAsIs(c)) {
                    packer.text(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                size_t(sqlite3_column_bytes(stmt, column)));
                    break;
                }
                [[fallthrough]];
            default:
                packer.value(read(c));
                break;
            }
        }
        release();
        m_bytes = packer.finish();
    }

private:
    // Builds the block of one row into a buffer that is reused from row to row.
    class Packer
    {
    public:
        Packer(std::string &buffer, int count);
        void text(const char *utf8, size_t size);
        void integer(qint64 value); // an int where it fits, as whole numbers read
        void real(double value);
        void value(const QVariant &value);
        char *finish();

    private:
        template <typename T>
        void put(const T &value);
        std::string &m_buffer;
        std::unique_ptr<QVector<QVariant>> m_others;
    };

    const char *cell(int column) const;
    static const char *skip(const char *cell);
    QVariant decode(const char *cell) const;
    QVector<QVariant> *others() const;
    void release();

    // One block: [uint32 size of the block][uint32 number of columns][the values of types the block does
    // not pack (dates, byte arrays, Null texts ...) in column order: a QVector<QVariant>*, null when
    // none][one cell per column]. A single pointer per row: a set of very many rows holds little more.
    char *m_bytes = nullptr;
};
