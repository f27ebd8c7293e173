/*
 * Prints a CV table in millimetres. Rows come from a grid or a recordset as CvPrintRow; layoutOf
 * picks the column positions for the kind, and CvPage draws the heading and captions, each row,
 * then the rules and the rotated credit. printCvTable starts a new page after every 44 rows;
 * druckeCvTabelle shows the print dialog first and builds the rows only after it is accepted.
 */
#include "decoders/cv_table_print.h"

#include "app/config.h"
#include "app/print_dialog.h"
#include "kit/rotated_text.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/grid_columns.h"
#include "platform/printer.h"
#include "platform/value_text.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

constexpr double kLeft = 15;
constexpr double kTop = 5;
constexpr double kPitch = 6;
// 44 rows at 6 mm from 17.5 put the last row at 17.5 + 43 * 6 = 275.5.
constexpr int kRowsPerPage = 44;
constexpr double kCaptionY = kTop + 6.5;     // 11.5
constexpr double kFirstRowY = kCaptionY + 6; // 17.5

// Where the layouts of the three prints part ways; everything else they share.
struct Layout
{
    double wertebereichCaption;
    double werkseinstellungCaption;
    bool wertebereichLeft; // left-aligned from wertebereichX, else ending there
    double wertebereichX;
    double werkseinstellungEnd;
    bool aktuellPrinted;
    double ruleRight;
    double verticals[4];
    double creditY;
};

// Stammdaten prints Wertebereich left-aligned from 127 and no "aktuell"; the others end
// Wertebereich at 141 and print "aktuell". Decodertabelle differs from Uebersicht only in its
// right rule, 192 instead of 195.
Layout layoutOf(CvTableKind kind)
{
    switch (kind) {
    case CvTableKind::Stammdaten:
        return {125, 151, true, 127, 169, false, 195, {24, 124, 150, 172}, 280};
    case CvTableKind::Uebersicht:
        return {115, 145, false, 141, 171, true, 195, {24, 114, 144, 174}, 281};
    case CvTableKind::Decodertabelle:
        break;
    }
    return {115, 145, false, 141, 171, true, 192, {24, 114, 144, 174}, 281};
}

class CvPage
{
public:
    CvPage(Printer &printer, const Layout &layout, const QString &heading, bool ruled)
        : m_printer(printer), m_layout(layout), m_heading(heading), m_ruled(ruled)
    {
    }

    void head()
    {
        m_printer.setFontBold(true);
        text(kLeft, kTop, m_heading);
        m_printer.setFontBold(false);
        text(16, kCaptionY, u"CV"_s);
        text(25, kCaptionY, u"Beschreibung"_s);
        text(m_layout.wertebereichCaption, kCaptionY, u"Wertebereich"_s);
        text(m_layout.werkseinstellungCaption, kCaptionY, u"Werkseinst."_s);
        text(179, kCaptionY, u"aktuell"_s);
    }

    // Row r of the page, from 0.
    void row(int r, const CvPrintRow &values)
    {
        // Row 3 sits at 17.5 + 6 * 3 = 35.5.
        const double y = kFirstRowY + kPitch * r;
        endingAt(21, y, values.cv);
        text(25, y, values.beschreibung);
        if (m_layout.wertebereichLeft)
            text(m_layout.wertebereichX, y, values.wertebereich);
        else
            endingAt(m_layout.wertebereichX, y, values.wertebereich);
        endingAt(m_layout.werkseinstellungEnd, y, values.werkseinstellung);
        if (m_layout.aktuellPrinted)
            endingAt(190, y, values.aktuell);
    }

    // The grid and the credit line close every page.
    void foot()
    {
        if (m_ruled) {
            // One frame and 45 horizontal lines, from 11 to 11 + 6 * 44 = 275, with four verticals
            // from 11 to 281.
            m_printer.box(13, 3, m_layout.ruleRight, 281);
            for (int k = 0; k <= kRowsPerPage; ++k) {
                const double y = 11 + kPitch * k;
                m_printer.line(13, y, m_layout.ruleRight, y);
            }
            for (const double x : m_layout.verticals)
                m_printer.line(x, 11, x, 281);
        }
        // The credit is turned 90 degrees near the left edge, at x 3 and the layout's y.
        subDruckeTextGedreht(m_printer, 3, qint32(m_layout.creditY), kDruckvermerk, 90, 6);
    }

private:
    // Every text is printed without a line end, so the row's y stays where the routine put it.
    void text(double x, double y, const QString &value)
    {
        // An empty value moves no cursor and prints nothing.
        if (value.isEmpty())
            return;
        m_printer.setCurrentX(x);
        m_printer.setCurrentY(y);
        m_printer.print(value, false);
    }

    void endingAt(double x, double y, const QString &value)
    {
        // Right-aligned: the text starts its own width before x.
        if (!value.isEmpty())
            text(x - m_printer.textWidth(value), y, value);
    }

    Printer &m_printer;
    // Layout and heading are held by reference, so both must outlive the page; printCvTable keeps
    // them as locals for the whole print.
    const Layout &m_layout;
    const QString &m_heading;
    bool m_ruled;
};

// The grid captions the overview and the CV table print stand without their leading and trailing
// blanks; only blanks go, as the caption's own text may hold anything else.
QString withoutBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // "  Decoder  " becomes "Decoder"; a heading of blanks only becomes empty.
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

} // namespace

QVector<CvPrintRow> cvRowsOfGrid(const Grid &grid)
{
    // Grid columns 1 to 5 give the five printed fields; column 0 is not printed.
    const auto cell = [&grid](int row, int column) { return gridValueText(grid.value(row, column)); };
    QVector<CvPrintRow> rows;
    rows.reserve(grid.rowCount());
    for (int r = 0; r < grid.rowCount(); ++r)
        rows.append({cell(r, 1), cell(r, 2), cell(r, 3), cell(r, 4), cell(r, 5)});
    return rows;
}

QVector<CvPrintRow> cvRowsOfRecordset(Recordset &rows)
{
    const auto field = [&rows](const QString &name) { return valueText(rows.value(name)); };
    QVector<CvPrintRow> result;
    // An empty recordset gives no rows without calling moveFirst.
    if (rows.bof() && rows.eof())
        return result;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        result.append({field(u"CV"_s), field(u"Beschreibung"_s), field(u"Wertebereich"_s),
                       field(u"Werkseinstellung"_s), field(u"aktuell"_s)});
    return result;
}

void printCvTable(Printer &printer, CvTableKind kind, const QString &heading, const QVector<CvPrintRow> &rows,
                  bool ruled)
{
    PrintAbortGuard guard(printer);
    const Layout layout = layoutOf(kind);
    // Only the Stammdaten heading is printed as given; the others lose their outer blanks.
    const QString shown = kind == CvTableKind::Stammdaten ? heading : withoutBlanks(heading);
    CvPage page(printer, layout, shown, ruled);
    printer.setScaleMode(ScaleMode::Millimeters);
    page.head();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Row 44 gives onPage 0: the page is closed, a new one begun, and the row goes to its top.
        const int onPage = int(i % kRowsPerPage);
        if (i > 0 && onPage == 0) {
            page.foot();
            printer.newPage();
            page.head();
        }
        page.row(onPage, rows[i]);
        // The window repaints while a long table prints, but takes no command until it has ended:
        // a second print would draw into the open document.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The last page is always closed; with no rows one page with heading, captions and foot is
    // printed.
    page.foot();
    printer.endDoc();
}

bool druckeCvTabelle(QWidget *window, CvTableKind kind, const QString &heading,
                     const std::function<QVector<CvPrintRow>()> &rows)
{
    // A cancelled dialog returns false and the rows are never built.
    if (!druckDialog(window, Orientation::Hochformat))
        return false;
    // The grid lines follow the configuration's DruckDecoderGitternetz setting.
    printCvTable(appPrinter(), kind, heading, rows(), isJa(konfiguration().DruckDecoderGitternetz));
    return true;
}
