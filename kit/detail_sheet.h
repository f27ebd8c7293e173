#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class Printer;
class QLabel;

// Cuts a remark into at most `count` print lines at CR LF, LF or CR. Lines are neither cut nor wrapped
// to the page; an empty line keeps its place; lines the text does not reach are empty, so a sheet
// never prints lines of an earlier one.
QStringList subSeparateLines(int count, const QString &text);

// The size of a picture in millimetres as it prints at its own size: from the resolution stored in it,
// 96 dots per inch when it has none.
QSizeF pictureSizeMm(const QImage &picture);

// A pictogram as a detail window shows it; drawn by the program, it has no resolution of its own and
// prints at 96 dpi. Nothing when the label shows no picture.
QImage shownPictogram(const QLabel *label);
// The picture file behind a detail window's picture box, read again so that its own resolution counts;
// nothing when the box shows no picture or the file is gone.
QImage shownPicture(const QLabel *label, const QString &folder, const QString &name);

// The columns of the one-page detail sheets, in millimetres: labels, first and second value; rows are
// a fixed step apart.
inline constexpr double kSheetLabel = 15;
inline constexpr double kSheetValue1 = 70;
inline constexpr double kSheetValue2 = 110;
inline constexpr double kSheetRowStep = 6;

// One labelled row of a detail sheet: the fields of its two values (an empty name prints no value).
// The second value may have a format of its own or stand out in a font of its own, bold.
struct SheetRow
{
    QString label;
    QString first;
    QString second;
    QString secondFormat = {};
    QString secondFont = {};
    bool bold = false;
};

// The record's fields by name, as a sheet's window hands them over.
using SheetFields = std::function<QVariant(const QString &field)>;

// The drawing steps the one-page detail sheets share, in millimetres on the printer: texts at fixed
// places with bold switched per text, values in their stored text form, pictures at their own size,
// boxes and ruled lines in black, the remark lines and the credit line. The font the print dialog put
// on the printer stays the sheet's font; only bold, the name for one value and the remark size change.
class DetailSheet final
{
public:
    // Sets the millimetre scale and remembers the dialog's font name.
    explicit DetailSheet(Printer &printer);

    Printer &printer() const { return m_printer; }

    // The title and, directly after it (no separator), the heading value when it has one; bold.
    void heading(double x, double y, const QString &title, const QVariant &value);
    // A text at (x, y); nothing for an empty text. Bold as asked, off again afterwards.
    void text(double x, double y, const QString &text, bool bold = false);
    // A stored value in its text form (or in `format`); nothing for Null or an empty text.
    void value(double x, double y, const QVariant &value, const QString &format = {});
    // A value in another font, bold; the remembered font name is set again and bold is off afterwards.
    void valueInFont(double x, double y, const QVariant &value, const QString &fontName);
    // A labelled row at y in the sheet's columns: the label, then the values of the row's fields.
    void row(double y, const SheetRow &row, const SheetFields &field);
    // A picture at its own size with its top left corner at (x, y); a missing picture is skipped and a
    // failure while drawing it is ignored, so the sheet goes on.
    void picture(double x, double y, const QImage &picture);
    void box(double x1, double y1, double x2, double y2);
    void line(double x1, double y1, double x2, double y2);
    // The remark's lines at x from y on, `step` apart, in `points` (the dialog's size without).
    void lines(double x, double y, double step, const QStringList &lines, std::optional<double> points = {});
    // The credit line up the left margin, 6 points.
    void creditLine(double x, double y);
    // Ends the document: the one page goes to the printer.
    void finish();

private:
    Printer &m_printer;
    QString m_fontName;
};
