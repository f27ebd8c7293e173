#pragma once

#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// What the list grid reads its rows from. Reading a row never moves the source's current record, so
// painting and the row styles leave the current record alone; the grid moves the current record only
// through setCurrentRow. Bound mode adapts a data binding's record set, array mode a table of values.
class GridRowSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual int rowCount() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    // Field position by name without regard to case; -1 when absent.
    virtual int fieldIndex(const QString &name) const;
    virtual QVariant value(int row, int field) const = 0;
    // Writes one value of one row (cell editing); throws AppError when the value is refused.
    virtual void setValue(int row, int field, const QVariant &value) = 0;
    virtual bool editable() const { return true; }

    // A key that stays with the row while rows are added (the record set's bookmark; the row in
    // array mode) and the row of a key, -1 when it is gone.
    virtual qint64 rowKey(int row) const { return row; }
    virtual int rowOfKey(qint64 key) const { return key >= 0 && key < rowCount() ? int(key) : -1; }

    // The source's current record: -1 when there is none.
    virtual int currentRow() const = 0;
    virtual void setCurrentRow(int row) = 0;

    // Appends a row holding `value` in `field` (what the user typed into the add-new line), without
    // moving the current record; returns the new row.
    virtual int appendRow(int field, const QVariant &value) = 0;
    // Appends one row holding several values (what the user typed and the columns' defaults for a new
    // row) as one new record. The base appends with the first value and writes the others after it.
    using FieldValues = QVector<QPair<int, QVariant>>;
    virtual int appendRowValues(const FieldValues &values);

signals:
    // Rows were replaced as a whole (requery, new record set, rebind).
    void rowsReset();
    void rowInserted(int row);
    void rowChanged(int row);
    void rowRemoved(int row);
    // The current record moved by other means than the grid (navigator, code).
    void currentRowChanged(int row);
};

// The in-memory table of values a window fills for array mode: rows of values, optionally with
// column names so that designed columns can name their fields.
struct GridArray
{
    QStringList columnNames;
    QVector<QVector<QVariant>> rows;

    int columnCount() const;
    QVariant value(int row, int column) const;     // Null outside the table
    void setValue(int row, int column, const QVariant &value); // grows the row as needed
    void resize(int rowCount, int columnCount);
    // Inserts an empty column before `column` (the later columns move one place to the right) or
    // removes one (they move one place to the left); every row takes part, a short row is filled first.
    void insertColumn(int column);
    void removeColumn(int column);
};

// Array mode: the grid shows a GridArray. The window changes the array and calls rebind() (the
// grid's rebind does this) to have it shown anew.
class ArrayRowSource final : public GridRowSource
{
    Q_OBJECT
public:
    explicit ArrayRowSource(std::shared_ptr<GridArray> array, QObject *parent = nullptr);

    std::shared_ptr<GridArray> array() const { return m_array; }
    void setArray(std::shared_ptr<GridArray> array);
    void rebind();

    int rowCount() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    QVariant value(int row, int field) const override;
    void setValue(int row, int field, const QVariant &value) override;
    int currentRow() const override { return m_current; }
    void setCurrentRow(int row) override;
    int appendRow(int field, const QVariant &value) override;
    int appendRowValues(const FieldValues &values) override;

private:
    std::shared_ptr<GridArray> m_array;
    int m_current = -1;
};
