#pragma once

#include "platform/grid_source.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>

class Database;
class Recordset;

// One overview's column layout as the configuration window edits it: the rows of its layout table
// (`Feldnamen`, `Feldnamen_Wagen`) in table order, held in memory while the window is open and written
// back as a whole when it closes. Each row holds the field name, the caption, the width in twips and
// the overview column `X` (0 or less: offered, not shown; -1: marked for removal).
class ColumnLayout final
{
public:
    enum Column { Name = 0, Titel = 1, Breite = 2, X = 3 };
    enum class Look { Normal, Shown, Marked };

    // The default width of a field added here or given a column while narrower than kMinimumWidth.
    static constexpr int kDefaultWidth = 1800;
    static constexpr int kMinimumWidth = 300;

    ColumnLayout();

    // The rows the layout grid shows.
    std::shared_ptr<GridArray> array() const { return m_array; }
    int rowCount() const { return int(m_array->rows.size()); }
    QVariant value(int row, Column column) const { return m_array->value(row, column); }
    // True once rows were loaded from a layout table: only then is the table written back.
    bool loaded() const { return m_loaded; }

    // Reads the layout table in its order: an empty caption becomes the field name, a missing `X` 0;
    // `emptyNameAsText` turns a missing name into empty text. Returns the entries of the print-field
    // list that goes with the layout: every name, a missing one as an empty entry when
    // `emptyNameAsText`, left out otherwise.
    QStringList load(Recordset &layoutTable, bool emptyNameAsText);

    // No rows, nothing loaded (a layout table that could not be read is not written back either).
    void clear();

    // Appends the field with its name as caption, the default width and no column.
    void add(const QString &field);
    // Swaps the row with the one above (below); returns the row that is current afterwards. On the
    // first (last) row nothing happens.
    int moveUp(int row);
    int moveDown(int row);
    // After the user finished editing a cell: an `X` above 0 widens a width below kMinimumWidth
    // (read as its leading number) to the default width. Other columns change nothing. True when the
    // width changed.
    bool afterEdit(int row, int column);
    // The removal mark: -1 when set, 0 when taken away (the former column is not remembered).
    void mark(int row, bool marked);
    Look look(int row) const;

    // Replaces the table's rows by the layout's unmarked rows, in one transaction: on any failure the
    // stored layout stays as it was and the error is thrown. A width is stored as its leading number
    // (missing stays missing); an `X` that is empty or no number is stored empty.
    void save(Database &db, const QString &layoutTable) const;

private:
    std::shared_ptr<GridArray> m_array;
    bool m_loaded = false;
};

// The colours of the layout grid's rows: shown fields pink, marked rows white on red.
inline const QColor kLayoutShownBack = QColor(0xFF, 0xC0, 0xC0);
inline const QColor kMarkedBack = QColor(0xFF, 0x00, 0x00);
inline const QColor kMarkedFore = QColor(0xFF, 0xFF, 0xFF);

// The field names of a catalogue table as the field lists show them: sorted as text, ignoring case.
QStringList sortedFieldNames(QStringList names);
