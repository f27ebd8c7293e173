#pragma once

#include <QString>
#include <QVariantList>

class Recordset;

// Copies the rows that a list window shows (ExportRecordset, a clone of its binding's record set)
// into the sheet `sheetName` ("Lokomotiven", "Wagen" or "Zubehoer") of the template Trassenhof.xls in
// the database folder and saves the workbook there: row 1 the field names, then one row per record.
// The calling window - found by the sheet name - shows the progress in its pgbStatus. A missing
// template or sheet is reported with its own message; a template that is no workbook or cannot be
// saved is reported centrally and left as it was.
void subExcelExport(const QString &sheetName);

// The values of the current record as the sheet takes them: Yes/No fields as booleans.
QVariantList exportRowValues(const Recordset &records);
