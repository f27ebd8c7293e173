#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class Database;
class Grid;
class QWidget;

// Whether each bound control of a window shows its own field of the record and stores what its user
// puts into it there and nowhere else. A window test lists its controls with the field the window's
// design binds each one to; a control bound to a neighbour's field then fails by its name.

// One bound control, the value its record holds and what the user puts into it.
struct BoundControl
{
    // The control's designed name; or "panel|caption" for a box the design names only by the caption
    // that stands to its left on that panel (the caption may also be a label's designed name).
    QString control;
    // The field the design binds it to.
    QString field;
    // The record's value of that field, different from every other control's, so that a swap shows.
    QVariant stored;
    // What the control shows for it.
    QString shown;
    // What the user types, picks from the control's list, or steps a scroll bar to.
    QString entered;
    // What the field holds after the record is left.
    QVariant expected;
    // The control the user works when it is not the bound one (the scroll bar beside a hidden code label).
    QString via = {};
    // For a control its user cannot type into (a locked box, a palette): the user's command that
    // changes it, run instead of typing.
    std::function<void(QWidget *window)> command = {};
};
Q_DECLARE_METATYPE(BoundControl)

// Where the record lies: the database file, read through a connection of its own, the table and the row.
struct StoredRecord
{
    QString databasePath;
    QString table;
    qint64 rowid = 0;
};

// The function text boxes txtF_0 to txtF_<last>, each bound to its F field, appended to `controls`.
void appendFunctionTexts(QList<BoundControl> &controls, int last);

// One row per control for the test's `_data` function, a column "bound", named after the control.
void addBoundControlRows(const QList<BoundControl> &controls);

// The record the controls share: each control's stored value in its field, over `others` (the fields
// no control shows). Fails the test when two controls share a value or a control's entered value is its
// stored one: neither could show a wrong binding.
QVariantMap boundRecord(const QList<BoundControl> &controls, const QVariantMap &others = {});

// Adds a row of `values` to `table`; its rowid.
qint64 insertRow(Database &db, const QString &table, const QVariantMap &values);

// The record left as the detail windows and the card write back: the window closed, which it allows.
void leaveByClosing(QWidget *window);
// The record left as a list's user leaves it: the arrow key down to the grid's next row.
void leaveToNextRow(Grid *grid);

// Finds the control, checks that it shows the stored value, puts the entered value into it as its user
// does, leaves the record with `leave`, and reads the row back through a connection of its own: the field
// holds the expected value and every other field its earlier one. The first difference fails the test,
// naming the control and the fields.
void checkBoundControl(QWidget *window, const BoundControl &bound, const StoredRecord &record,
                       const std::function<void(QWidget *window)> &leave);
