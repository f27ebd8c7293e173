#pragma once

#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class Grid;
class Printer;
class QWidget;
class Recordset;

// The three CV table printouts share one page layout and differ in a few places.
enum class CvTableKind {
    MasterData,     // the CV master table of a decoder type (frmDecoder_Details)
    DecoderOverview,     // one decoder as the decoder overview shows it (frmDecoder_Uebersicht)
    DecoderTable, // the CV table of one decoder (frmLokomotiven_Decoder)
};

// One printed CV row, every value already in its printed text (Null as the empty text).
struct CvPrintRow
{
    QString cv;
    QString beschreibung;
    QString wertebereich;
    QString werkseinstellung;
    QString aktuell;
    bool operator==(const CvPrintRow &) const = default;
};

// The rows of a CV grid in its order: columns 1 to 5 as their stored values in text (the master
// table's grid has no column 5, which leaves aktuell empty). The current row stays where it is.
QVector<CvPrintRow> cvRowsOfGrid(const Grid &grid);
// The rows of a record set from its first row, the five fields by name, Null as the empty text. The
// caller hands a clone, so the window's own record stays current.
QVector<CvPrintRow> cvRowsOfRecordset(Recordset &rows);

// Draws the table in millimetres on portrait pages: the heading bold (the grid caption the overview
// and the CV table window hand over without its leading and trailing blanks), the captions, 44 rows a page,
// then the ruled grid (only when `ruled`) and the credit line. A longer table goes on on a new page
// with heading, captions, grid and credit line again; an empty one prints heading and captions. The
// document is ended; errors abort it and reach the caller.
void printCvTable(Printer &printer, CvTableKind kind, const QString &heading, const QVector<CvPrintRow> &rows,
                  bool ruled);

// The print command of the three decoder windows: the print dialog preset to portrait and, unless it
// was cancelled, the rows `rows` reads at that moment printed on the application's printer with the
// configured grid flag. True when it printed.
bool printCvTableWithDialog(QWidget *window, CvTableKind kind, const QString &heading,
                     const std::function<QVector<CvPrintRow>()> &rows);
