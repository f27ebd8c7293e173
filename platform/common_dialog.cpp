/*
 * Turns the shared dialog's kept properties into a request, answers it through the installed
 * handler or a real Qt dialog, and copies the answer back into the properties or the application's
 * printer. show builds the request from every property, adding the printer's name and copies for
 * the printer kind. runRealDialog then picks a colour, printer or file dialog by kind.
 * qtNameFilters converts the classic "description|pattern" filter into Qt's name filters; the file
 * dialog shows them, and the chosen one is mapped back to a 1-based index. One handler serves
 * every CommonDialog instance, the shared one included.
 */
#include "platform/common_dialog.h"

#include "platform/error.h"
#include "platform/numeric.h"
#include "platform/printer.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Empty until setCommonDialogHandler installs one; while it is set, no instance shows a real
// dialog.
CommonDialogHandler g_handler;

// Builds Qt's "description (patterns)" label: "Alle" with "*.*" gives "Alle (*.*)", and an empty
// or blank description gives just the patterns.
QString describe(QString description, const QString &patterns)
{
    description = description.trimmed();
    if (description.isEmpty())
        return patterns;
    // "Textdatei (*.txt)" already names its pattern; Qt reads the last parenthesis as the pattern list.
    if (description.endsWith(u'(' + patterns + u')'))
        return description;
    return description + u" ("_s + patterns + u')';
}

// The folder the dialog opens in: the set initial folder, else the folder of the last name.
QString startFolder(const CommonDialogRequest &request)
{
    if (!request.initDir.isEmpty())
        return request.initDir;
    const QFileInfo last(request.fileName);
    // Only an absolute name yields a folder; a bare or relative name leaves the start folder to
    // Qt.
    if (!request.fileName.isEmpty() && last.isAbsolute())
        return last.absolutePath();
    return {};
}

// The system's printer dialog over Qt's printer of the same name; the installed printers are Qt's.
CommonDialogAnswer runPrinterDialog(const CommonDialogRequest &request, QWidget *parent)
{
    CommonDialogAnswer answer;
    QPrinter printer;
    // The virtual PDF printer is not handed to QPrinter, so the dialog then opens on Qt's default
    // printer.
    if (!request.printerName.isEmpty() && request.printerName != kVirtualPdfPrinter)
        printer.setPrinterName(request.printerName);
    // A copy count of 0 or below is raised to 1.
    printer.setCopyCount(std::max(1, request.copies));
    QPrintDialog dialog(&printer, parent);
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    // The classic flags switch features off while Qt's options switch them on, hence the negation.
    options.setFlag(QAbstractPrintDialog::PrintSelection, !(request.flags & CommonDialog::PrintNoSelection));
    options.setFlag(QAbstractPrintDialog::PrintToFile, !(request.flags & CommonDialog::PrintDisablePrintToFile));
    dialog.setOptions(options);
    if (!request.dialogTitle.isEmpty())
        dialog.setWindowTitle(request.dialogTitle);
    if (dialog.exec() != QDialog::Accepted)
        return answer;
    answer.accepted = true;
    answer.printerName = printer.printerName();
    answer.copies = printer.copyCount();
    return answer;
}

CommonDialogAnswer runRealDialog(const CommonDialogRequest &request)
{
    CommonDialogAnswer answer;
    // May be null when none of the application's windows is active; the dialog then has no parent.
    QWidget *parent = QApplication::activeWindow();
    if (request.kind == CommonDialog::Kind::Printer)
        return runPrinterDialog(request, parent);
    if (request.kind == CommonDialog::Kind::Color) {
        QColorDialog dialog(colourFromNumber(request.color), parent);
        if (!request.dialogTitle.isEmpty())
            dialog.setWindowTitle(request.dialogTitle);
        if (dialog.exec() == QDialog::Accepted) {
            answer.accepted = true;
            answer.color = colourToNumber(dialog.selectedColor());
        }
        return answer;
    }

    QFileDialog dialog(parent, request.dialogTitle);
    const bool save = request.kind == CommonDialog::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open demands an existing file only with FileMustExist; Save always accepts a new name.
    dialog.setFileMode(save ? QFileDialog::AnyFile
                            : (request.flags & CommonDialog::FileMustExist) ? QFileDialog::ExistingFile
                                                                           : QFileDialog::AnyFile);
    // Qt asks before overwriting by default, so without OverwritePrompt that question is turned
    // off.
    if (save && !(request.flags & CommonDialog::OverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = qtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = request.filterIndex;
        // An index of 0 or past the last pair selects nothing, so Qt shows its first filter.
        if (index >= 1 && index <= filters.size())
            dialog.selectNameFilter(filters.at(index - 1));
    }
    if (!request.defaultExt.isEmpty())
        dialog.setDefaultSuffix(request.defaultExt);
    const QString folder = startFolder(request);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    // Only the name part is preselected; the folder came from startFolder.
    if (!request.fileName.isEmpty())
        dialog.selectFile(QFileInfo(request.fileName).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.accepted = true;
    answer.fileName = dialog.selectedFiles().constFirst();
    // With filters "Text (*.txt)" and "Alle (*.*)", choosing the second gives 2; a filter not in
    // the list gives -1 + 1 = 0, which show reads as keeping the asked index.
    answer.filterIndex = filters.indexOf(dialog.selectedNameFilter()) + 1;
    return answer;
}

} // namespace

CommonDialog &CommonDialog::shared()
{
    static CommonDialog dialog;
    return dialog;
}

QString CommonDialog::fileTitle() const { return QFileInfo(m_fileName).fileName(); }

bool CommonDialog::showOpen() { return show(Kind::Open); }
bool CommonDialog::showSave() { return show(Kind::Save); }
bool CommonDialog::showColor() { return show(Kind::Color); }
bool CommonDialog::showPrinter() { return show(Kind::Printer); }

bool CommonDialog::show(Kind kind)
{
    CommonDialogRequest request;
    request.kind = kind;
    request.fileName = m_fileName;
    request.filter = m_filter;
    request.filterIndex = m_filterIndex;
    request.flags = m_flags;
    request.dialogTitle = m_dialogTitle;
    request.initDir = m_initDir;
    request.defaultExt = m_defaultExt;
    request.color = m_color;
    if (kind == Kind::Printer) {
        request.printerName = appPrinter().deviceName();
        request.copies = appPrinter().copies();
    }
    const CommonDialogAnswer answer = g_handler ? g_handler(request) : runRealDialog(request);
    // A cancel changes no property; with CancelError, which is on by default, it throws instead of
    // returning false.
    if (!answer.accepted) {
        if (m_cancelError)
            throw AppError(ErrorNumber::DialogCancelled, u"Abbrechen ausgewählt."_s);
        return false;
    }
    if (kind == Kind::Color) {
        m_color = answer.color;
    } else if (kind == Kind::Printer) {
        Printer &printer = appPrinter();
        // A printer the system does not list (Qt's own file output) leaves the current one.
        if (!answer.printerName.isEmpty() && answer.printerName != printer.deviceName()
            && printerSystem().printerNames().contains(answer.printerName))
            printer.setDevice(printerSystem().createDevice(answer.printerName));
        if (answer.copies > 0)
            printer.setCopies(answer.copies);
    } else {
        // The full path replaces the kept name, so the next window using the shared dialog starts
        // from it.
        m_fileName = answer.fileName;
        if (answer.filterIndex > 0)
            m_filterIndex = answer.filterIndex;
    }
    return true;
}

void setCommonDialogHandler(CommonDialogHandler handler) { g_handler = std::move(handler); }

QStringList qtNameFilters(const QString &classicFilter)
{
    QStringList result;
    if (classicFilter.trimmed().isEmpty())
        return result;
    const QStringList parts = classicFilter.split(u'|');
    // Parts come in pairs; a trailing description without a pattern gets "*". "Text|*.txt;
    // *.log|Alle" gives "Text (*.txt *.log)" and "Alle (*)".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i);
        QString patterns = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : QString();
        if (patterns.isEmpty())
            patterns = u"*"_s;
        QStringList list = patterns.split(u';', Qt::SkipEmptyParts);
        for (QString &p : list)
            p = p.trimmed();
        // A pattern of only blanks trims to empty and is dropped here.
        list.removeAll(QString());
        result.append(describe(description, list.join(u' ')));
    }
    return result;
}
