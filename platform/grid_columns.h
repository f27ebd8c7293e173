#pragma once

#include "platform/twips.h"

#include <QImage>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>
#include <Qt>
#include <QPair>
#include <functional>
#include <optional>

// Column model of the list grid, free of widgets: designed columns, the column layout read from a
// layout table (`Feldnamen`, `Feldnamen_Wagen`), the widths written back on close, and the text a
// value shows in a cell or on a list print.

// Widths are kept in twips because that is how they are stored; they may hold fractions of a twip, so
// the grid converts doubles, with the forms' rounding (nearest pixel, halves away from zero).
inline constexpr double kGridTwipsPerPixel = kTwipsPerPixel;
int gridTwipsToPixels(double twips);
double gridPixelsToTwips(int pixels);
// The height of a grid row: the windows that size a grid to its rows count this much a row.
inline constexpr int kGridRowTwips = 270;

// One entry of a column's value list: the stored value and the text shown for it ("0" -> "keine"), or
// a picture shown in place of the text.
struct GridValueItem
{
    QVariant value;
    QString display;
    QImage picture{};
};

// How a column's right edge is drawn: the grid's own cell line, a plain dark grey divider, the
// divider that ends a group of columns and stands out from the plain one, or no line at all.
enum class GridDividerStyle { Standard, Plain, GroupEnd, None };

enum class GridValueListStyle {
    None,         // plain cell editor
    DropDownList, // the user picks one of the items
    DropDownCombo // the items are offered, free text is accepted too
};

struct GridColumn
{
    QString field;             // field of the row source; empty in array mode = the column's own index
    QString caption;           // heading; a "\n" or word wrap uses the second heading line
    double widthTwips = 1000;  // kept as given so an untouched width is written back unchanged
    bool visible = true;
    bool resizable = true;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The heading's alignment; none given leaves the heading row's own.
    Qt::Alignment headingAlignment{};
    QString numberFormat;      // "###,##0.00", "Standard", "Fixed", "0.00", "dd.mm.yyyy" or empty
    int dataWidth = 0;         // maximum input length; 0 = no limit
    bool locked = false;       // no editing in this column even when the grid allows updates
    QString footerText;
    QVector<GridValueItem> valueItems;
    bool translateValues = false; // show an item's display text instead of the stored value
    GridValueListStyle valueListStyle = GridValueListStyle::None;
    // The cells' background where the row style sets none (an invalid colour: the grid's own).
    QColor backColor;
    // The cells' text colour where the row style sets none (an invalid colour: the grid's own).
    QColor foreColor;
    // A picture at the top of the heading, the caption under it on the heading's last line (the
    // pictogram of a vehicle position).
    QImage headingPicture;
    // What a row added through the add-new line holds in this column when the user typed elsewhere
    // (an invalid value: nothing).
    QVariant defaultValue;
    GridDividerStyle divider = GridDividerStyle::Standard;
    // Neighbouring cells of this column that show the same text are drawn as one cell, its content
    // centred both ways.
    bool mergeCells = false;

    // Set when the user resized the column; only then does the width take the screen's pixels
    // (times 15), so an untouched width is written back exactly as it was read.
    bool userResized = false;
};

// A designed column bound to `field`, headed `caption`.
GridColumn makeGridColumn(const QString &field, const QString &caption = {}, double widthTwips = 1000);

// A run of neighbouring rows whose cells show the same text: `first` and the number of rows (2 or more).
struct GridMergeRun
{
    int first;
    int rows;
    bool operator==(const GridMergeRun &) const = default;
};
// The runs of equal neighbouring texts among `rowCount` rows (`text` gives the text of a row).
QVector<GridMergeRun> gridMergeRuns(int rowCount, const std::function<QString(int row)> &text);

// One row of a column-layout table, in table order.
struct ColumnLayoutRow
{
    QString name;    // `Name`: the field shown
    QVariant title;  // `Titel`: the heading (Null gives an empty heading)
    QVariant width;  // `Breite`: width in twips
    QVariant x;      // `X`: the grid column that shows the field
};

// Display settings that go with a field wherever the layout puts it (the price column's format). A
// setting left empty leaves what the column had, so a field that sets only its alignment keeps the
// number format an earlier field of the same column gave it.
struct GridFieldFormat
{
    std::optional<QString> numberFormat;
    std::optional<Qt::Alignment> alignment = Qt::AlignRight | Qt::AlignVCenter;
    std::optional<Qt::Alignment> headingAlignment{};
};

// The column a layout row names: its `X` read as a number and rounded to the nearest whole number
// (ties to even, as the classic conversion does); an empty or Null `X` is 0; a text that is no
// number gives no column.
std::optional<int> layoutSlot(const QVariant &x);

// Builds the column layout: every column hidden and fixed; then for each row in table order whose
// slot is 1..columns.size()-1, that column takes the row's field, heading and width and becomes
// visible and resizable, and picks up the format of its field when `fieldFormats` has one (a format
// once given is never reset). A later row with the same slot replaces an earlier one; slot 0, negative
// slots and slots beyond the last column show nothing. A width that is not a number leaves the column's
// width as it was.
void applyColumnLayout(QVector<GridColumn> &columns, const QVector<ColumnLayoutRow> &rows,
                       const QList<QPair<QString, GridFieldFormat>> &fieldFormats = {});

// Width write-back on close: for each visible column in column order, every layout row whose `Name`
// equals the column's field exactly (letter case included) takes the column's width in twips, so the
// highest-numbered column showing a field decides. Returns the indexes of the rows written, ascending.
QList<int> writeBackColumnWidths(QVector<ColumnLayoutRow> &rows, const QVector<GridColumn> &columns);

// The stored value as text, as a list print and an unformatted cell show it: valueText (value_text.h).
QString gridValueText(const QVariant &value);
// The value in a column's number or date format; without a format the same as gridValueText.
// "Standard" and "###,##0.00" group thousands with two decimals ("1.234,50"), "Fixed" has two
// decimals without grouping ("1234,50"). A value that is not a number is shown unformatted.
QString gridFormatValue(const QVariant &value, const QString &format);
