/*
 * Writes a record set into a named sheet of the workbook template Trassenhof.xls, found in the
 * configured database folder: a header row of field names, then one row per record. The calling
 * window's hourglass and progress bar show the work meanwhile. The shared ExportRecordset carries
 * the rows between the two subExcelExport overloads; the first stores its argument there and calls
 * the second. ExportProgress acts as a scope guard, so the bar is hidden on every exit path.
 */
#include "app/excel_export.h"


#include "app/config.h"
#include "app/window_names.h"
#include "app/errors.h"
#include "app/registry.h"
#include "app/state.h"
#include "kit/hourglass.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/error_sink.h"
#include "platform/files.h"
#include "platform/spreadsheet.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u" Tabelle nach Excel exportieren..."_s;

// Maps a sheet name to the window whose progress bar shows the export; any other name gives an
// empty string.
QString callerOf(const QString &sheetName)
{
    if (sheetName == u"Lokomotiven")
        return kLokomotivenUebersicht;
    if (sheetName == u"Wagen")
        return kWagenUebersicht;
    if (sheetName == u"Zubehoer")
        return kZubehoer;
    return {};
}

// Hourglass and progress bar of the calling window while the export runs; put back however it ends.
class ExportProgress final
{
public:
    // With a null window or no child named pgbStatus, m_bar stays null and every method does
    // nothing.
    explicit ExportProgress(QWidget *window)
        : m_busy(window), m_bar(window ? window->findChild<QProgressBar *>(u"pgbStatus"_s) : nullptr)
    {
        if (m_bar)
            m_bar->setVisible(true);
    }
    // The bar is reset to 0 so the next export starts from an empty bar.
    ~ExportProgress()
    {
        if (m_bar) {
            m_bar->setVisible(false);
            m_bar->setValue(0);
        }
    }
    ExportProgress(const ExportProgress &) = delete;
    ExportProgress &operator=(const ExportProgress &) = delete;

    void setMaximum(int maximum)
    {
        if (m_bar)
            m_bar->setMaximum(maximum);
    }
    // A value beyond the maximum is not shown; the bar stays where it was.
    void setValue(qint64 value)
    {
        if (m_bar && value <= m_bar->maximum())
            m_bar->setValue(int(value));
    }

private:
    const BusyPointer m_busy;
    // A QPointer becomes null if the bar is destroyed during the export, so the destructor never
    // touches a deleted widget.
    QPointer<QProgressBar> m_bar;
};

} // namespace

QVariantList exportRowValues(const Recordset &records)
{
    QVariantList values;
    const int count = records.fieldCount();
    values.reserve(count);
    for (int i = 0; i < count; ++i) {
        QVariant value = records.value(i);
        // Yes/No fields become true or false whatever number they store, so -1 gives true. Invalid
        // and null values pass through unchanged.
        if (records.fieldDef(i).type == JetType::Boolean && value.isValid() && !value.isNull())
            value = value.toInt() != 0;
        values.append(value);
    }
    return values;
}

void subExcelExport(std::shared_ptr<Recordset> records, const QString &sheetName)
{
    ExportRecordset = std::move(records);
    subExcelExport(sheetName);
}

void subExcelExport(const QString &sheetName)
{
    QWidget *caller = WindowRegistry::instance().openWindow(callerOf(sheetName));

    // Without the template, only this message is shown and no workbook is opened.
    const std::optional<QString> path = findFileNoCase(currentConfiguration().DatenbankPfad, u"Trassenhof.xls"_s);
    if (!path) {
        messageBox(u"Die Datei <Trassenhof.xls> wurde nicht im Datenbankverzeichnis gefunden !         "_s,
                   Mb::OkOnly | Mb::Critical, kTitle);
        return;
    }
    // Failures while opening, writing or saving the workbook are caught here and reported through
    // reportError. A missing sheet returns before save, so the file is not written.
    try {
        SpreadsheetWorkbook book(*path);
        if (!book.hasSheet(sheetName)) {
            messageBox(u"Die Tabelle <"_s + sheetName + u"> wurde nicht gefunden !         "_s,
                       Mb::OkOnly | Mb::Critical, kTitle);
            return;
        }
        // The local copy keeps the record set alive while the loop runs.
        const std::shared_ptr<Recordset> records = ExportRecordset;
        ExportProgress progress(caller);
        book.beginSheet(sheetName);
        if (records && records->isOpen()) {
            const QStringList names = records->fieldNames();
            book.appendRow(QVariantList(names.cbegin(), names.cend()));
            // Maximum is the record count plus 2 and row starts at 2, so five records set the
            // maximum to 7 and step the bar through 2 to 6.
            progress.setMaximum(records->recordCount() + 2);
            qint64 row = 2;
            // An empty set is not moved, and the loop's count test stops it at once, so only the
            // header row is written.
            if (records->recordCount() > 0)
                records->moveFirst();
            while (records->recordCount() > 0 && !records->eof()) {
                book.appendRow(exportRowValues(*records));
                records->moveNext();
                ++row;
                progress.setValue(row - 1);
                // Lets the bar repaint and the window answer during a long export.
                QCoreApplication::processEvents();
            }
        } else {
            // Without an open record set the sheet is saved with no rows appended.
            progress.setMaximum(2);
        }
        book.save();
        if (records)
            records->close();
    } catch (const std::exception &error) {
        reportError(asAppError(error));
    }
}
