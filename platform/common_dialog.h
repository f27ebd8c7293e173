#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The one file and colour dialog that every window shares. Like the classic common dialog it keeps
// its properties between uses: a window that shows it without setting a file name or a filter sees
// what the previous user left there. A cancel throws AppError 32755 when CancelError is set, which
// the central error message passes over in silence.
//
// Tests install a handler that records each request and scripts the answer; no dialog is shown then.
class CommonDialog final
{
public:
    enum class Kind { Open, Save, Color, Printer };

    // Flags of the file dialogs (the classic values, so that callers can write them as given).
    static constexpr int OverwritePrompt = 0x2;
    static constexpr int HideReadOnly = 0x4;
    static constexpr int NoChangeDir = 0x8;
    static constexpr int PathMustExist = 0x800;
    static constexpr int FileMustExist = 0x1000;
    // Flags of the colour dialog.
    static constexpr int ColorRgbInit = 0x1;
    static constexpr int ColorFullOpen = 0x2;
    // Flags of the printer dialog.
    static constexpr int PrintNoSelection = 0x4;
    static constexpr int PrintUseDevModeCopies = 0x40000;
    static constexpr int PrintDisablePrintToFile = 0x80000;

    // The dialog all windows share (it belongs to the main window in the classic layout).
    static CommonDialog &shared();

    CommonDialog() = default;

    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    // The file name without its folder, as the dialog last returned it.
    QString fileTitle() const;
    // Pairs of description and pattern separated by "|": "Textdatei (*.txt)|*.txt|Alle|*.*".
    const QString &filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }
    // 1-based index of the filter pair shown first; after a file dialog, the pair the user chose.
    int filterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index) { m_filterIndex = index; }
    int flags() const { return m_flags; }
    void setFlags(int flags) { m_flags = flags; }
    const QString &dialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString &title) { m_dialogTitle = title; }
    const QString &initDir() const { return m_initDir; }
    void setInitDir(const QString &folder) { m_initDir = folder; }
    const QString &defaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString &extension) { m_defaultExt = extension; }
    bool cancelError() const { return m_cancelError; }
    void setCancelError(bool on) { m_cancelError = on; }
    // A colour number 0x00BBGGRR (red in the low byte), as stored in the configuration.
    qint64 color() const { return m_color; }
    void setColor(qint64 colour) { m_color = colour; }

    // Show the dialog. On OK the file name (full path) or the colour is taken over; on cancel nothing
    // changes and, with CancelError, AppError 32755 is thrown. Returns whether the user confirmed.
    bool showOpen();
    bool showSave();
    bool showColor();
    // The system's printer dialog: on OK the chosen printer becomes the application's printer
    // (appPrinter) with the chosen number of copies.
    bool showPrinter();

private:
    bool show(Kind kind);

    QString m_fileName;
    QString m_filter;
    int m_filterIndex = 1;
    int m_flags = 0;
    QString m_dialogTitle;
    QString m_initDir;
    QString m_defaultExt;
    bool m_cancelError = true;
    qint64 m_color = 0;
};

// What a dialog was asked to show: its kind and every property at that moment.
struct CommonDialogRequest
{
    CommonDialog::Kind kind = CommonDialog::Kind::Open;
    QString fileName;
    QString filter;
    int filterIndex = 1;
    int flags = 0;
    QString dialogTitle;
    QString initDir;
    QString defaultExt;
    qint64 color = 0;
    QString printerName; // the printer dialog: the application's printer and its copies
    int copies = 1;
};

// What the user did: confirmed with a file name (and the chosen filter pair) or a colour, or cancelled.
struct CommonDialogAnswer
{
    bool accepted = false;
    QString fileName;
    int filterIndex = 0; // 0 keeps the index that was asked for
    qint64 color = 0;
    QString printerName; // the printer dialog: the printer chosen (empty keeps the current one)
    int copies = 0;      // the printer dialog: 0 keeps the number of copies
};

using CommonDialogHandler = std::function<CommonDialogAnswer(const CommonDialogRequest &)>;
// Installs a handler (tests); an empty function restores the real dialogs.
void setCommonDialogHandler(CommonDialogHandler handler);

// One filter pair in Qt's form ("Textdatei (*.txt)"), from the classic "description|pattern" list.
// Patterns separated by ";" become Qt's blank-separated list; blanks around the "|" are dropped.
QStringList qtNameFilters(const QString &classicFilter);
