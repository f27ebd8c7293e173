#pragma once

#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVariant>
#include <functional>

class DataBinding;
class QLabel;
class QPainter;
class QRectF;
class QScrollBar;

// A picture strip: one picture cut into rows x columns cells, numbered from 0 row by row, left to
// right. The pictures are drawn by the program itself (no picture file ships with it).
class PictureStrip final
{
public:
    using CellPainter = std::function<void(QPainter &painter, const QRectF &cell, int index)>;
    PictureStrip(int rows, int columns, CellPainter painter);

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    int cellCount() const { return m_rows * m_columns; }
    // Row and column of a cell (x = column, y = row).
    QPoint cellPosition(int index) const;
    // The picture of one cell at `size`; an empty picture for a number outside the strip.
    QPixmap cell(int index, const QSize &size) const;

private:
    int m_rows;
    int m_columns;
    CellPainter m_painter;
};

// The strips of the locomotive detail window: body shapes (1 x 4), couplings (1 x 4) and head lights
// (5 x 4). Cell 0 of each is "not known".
const PictureStrip &lokAufbauStrip();
const PictureStrip &lokKupplungStrip();
const PictureStrip &lokLichtStrip();

// One pictogram of a detail window: an image showing a cell of a strip, optionally a scroll bar that
// steps the code and a hidden label, bound to `data`, that carries it into the record.
//
// Showing a record sets the scroll bar to the record's code (a missing code is 0), whose change
// reaction puts it into the label, then gives the image the tool tip " Kennzeichen n "; the record is
// not written for it. A step of the scroll bar by the user shows the cell, the tool tip
// " Kennzeichen: n " and stores the code through the label, as does a pick from a palette (assign). A
// stored code outside the strip shows an empty picture and leaves the scroll bar and the label alone.
class PictogramStepper final
{
public:
    PictogramStepper(const PictureStrip &strip, QLabel *image, QScrollBar *scroll = nullptr, QLabel *code = nullptr,
                     DataBinding *data = nullptr);

    // The code of a field value: its whole number, 0 when missing or no number.
    static int codeOf(const QVariant &value);
    static QString displayTip(int code);
    static QString stepTip(int code);

    // Display of a record's code.
    void showCode(const QVariant &value);
    // Shows `code` as chosen (a step, or a pick from a palette): cell, `tip`, and the label's caption,
    // stored with the record.
    void assign(int code, const QString &tip);
    // The scroll bar's change reaction: a choice, unless the record's display moved the scroll bar.
    void stepped(int value);

    const PictureStrip &strip() const { return m_strip; }
    QPixmap cellPicture(int code) const;

private:
    const PictureStrip &m_strip;
    QLabel *m_image;
    QScrollBar *m_scroll;
    QLabel *m_code;
    DataBinding *m_data;
    bool m_showing = false;

    void showCell(int code, const QString &tip);
};
