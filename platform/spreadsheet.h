#pragma once

#include "platform/error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// The export template: an Office Open XML workbook (kept under the name the users know, Trassenhof.xls).
// One sheet is emptied and filled row by row; everything else in the workbook - the other sheets,
// their cells, styles, names and charts - is carried over unchanged, part for part.
//
// A file that is not such a workbook is refused when it is opened, and a workbook that cannot be
// saved keeps its old content; both throw AppError, so nothing half-written is ever left behind.
class SpreadsheetWorkbook final
{
public:
    static constexpr int NotAWorkbook = 1004;
    static constexpr int NotSaved = ErrorNumber::FileAccess;
    // The last row a sheet has; one header row leaves room for this many records.
    static constexpr qint64 MaxRows = 1048576;

    explicit SpreadsheetWorkbook(const QString &path);
    ~SpreadsheetWorkbook();
    SpreadsheetWorkbook(const SpreadsheetWorkbook &) = delete;
    SpreadsheetWorkbook &operator=(const SpreadsheetWorkbook &) = delete;

    QString path() const;
    // Sheet names in the workbook's order.
    QStringList sheetNames() const;
    bool hasSheet(const QString &name) const;

    // Starts filling `name` from row 1: what the sheet held before is dropped. Throws for an unknown sheet.
    void beginSheet(const QString &name);
    // Writes the next row from column A: strings as text, numbers as numbers, bools as TRUE/FALSE,
    // dates and date-times as dates (before 1900 as the text "dd.mm.yyyy", with the time when there is
    // one); a null or invalid value leaves its cell empty.
    void appendRow(const QVariantList &values);
    qint64 rowCount() const;

    // Writes the workbook through a temporary file in its folder, renamed over the old one.
    void save();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

// The column letters of a 0-based column index: 0 is "A", 26 is "AA".
QString spreadsheetColumnName(int column);
// A date as a spreadsheet serial number as the spreadsheet reads it back: 1 Jan 1900 is 1, serial 60
// is the 29 Feb 1900 the spreadsheet believes in, 1 Mar 1900 is 61; the time is the fraction. Only
// dates from 1 Jan 1900 have a serial (see spreadsheetHasDateSerial); earlier ones count on backwards.
double spreadsheetDateSerial(const QDateTime &dateTime);
// Whether a date can be a date cell (1 Jan 1900 and later); earlier dates are written as text.
bool spreadsheetHasDateSerial(const QDateTime &dateTime);
