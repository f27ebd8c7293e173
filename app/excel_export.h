#pragma once

#include <QString>
#include <QVariantList>
#include <memory>

class Recordset;

// Copies the rows that a list window shows (`records`, a clone of its binding's record set, held in
// ExportRecordset meanwhile and closed afterwards) into the sheet `sheetName` ("Lokomotiven", "Wagen"
// or "Zubehoer") of the template Trassenhof.xls in the database folder and saves the workbook there:
// row 1 the field names, then one row per record. The calling window - found by the sheet name - shows
// the progress in its pgbStatus. A missing template or sheet is reported with its own message; a
// template that is no workbook or cannot be saved is reported centrally and left as it was.
void subExcelExport(std::shared_ptr<Recordset> records, const QString &sheetName);
// The same for the rows a caller left in ExportRecordset.
void subExcelExport(const QString &sheetName);

// The values of the current record as the sheet takes them: Yes/No fields as booleans.
QVariantList exportRowValues(const Recordset &records);
