#pragma once

#include "app/print_settings.h"
#include "app/registry.h"

#include <QColor>
#include <QDialog>
#include <functional>

class Printer;
class PrinterSystem;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;

inline const QString kPrinters = QStringLiteral("frmPrinters");

// frmPrinters: the dialog every print command shows before it prints. "&drucken" puts the chosen
// settings on the printer and clears DruckAbgebrochen; "&abbrechen", Esc or closing the window sets it
// and puts nothing on the printer. A printer chosen in the list becomes the application's printer and
// the system default at once.
class Printers final : public QDialog, public ActivatableWindow
{
    Q_OBJECT
public:
    Printers(Printer &printer, PrinterSystem &system, QWidget *parent = nullptr);

    void activate() override;
    // The settings as the controls hold them now.
    PrintSettings printSettings() const;

    void cmdDrucken_Click();
    void cmdAbbrechen_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildGeneral(QWidget *page);
    void buildLayout(QWidget *page);
    void buildFonts(QWidget *page);
    void buildFontColour(QWidget *page);
    void buildNote(QWidget *page);
    void load();
    void choosePrinter(const QString &name);
    void chooseOrientation(int orientation);
    void updateSample();

    Printer &m_printer;
    PrinterSystem &m_system;
    int m_orientation = 1;
    qint32 m_fontColour = 0;
    bool m_finished = false;
    bool m_activated = false;
    QString m_sampleFontName = QStringLiteral("Arial");
    double m_sampleSize = 10;

    QTabWidget *m_tstTab = nullptr;
    QListWidget *m_lstPrinters = nullptr;
    QLineEdit *m_txtKopien = nullptr;
    QScrollBar *m_scrKopien = nullptr;
    QRadioButton *m_optOrientierung[3] = {};
    QLabel *m_imgVorschau = nullptr;
    QRadioButton *m_optZoom[8] = {};
    QLineEdit *m_txtZoom = nullptr;
    QScrollBar *m_scrZoom = nullptr;
    QListWidget *m_lstFonts = nullptr;
    QLineEdit *m_txtSize = nullptr;
    QScrollBar *m_scrSize = nullptr;
    QCheckBox *m_chkFett = nullptr;
    QCheckBox *m_chkKursiv = nullptr;
    QCheckBox *m_chkUnterstrichen = nullptr;
    QCheckBox *m_chkDurchstrichen = nullptr;
    QLabel *m_lblShow = nullptr;
    QRadioButton *m_optSchriftfarbe[5] = {};
    QLabel *m_lblSchriftfarbe[5] = {};
    QLabel *m_lblHinweis = nullptr;
    QPushButton *m_cmdDrucken = nullptr;
    QPushButton *m_cmdAbbrechen = nullptr;
};

// The nine lines of the note on the "Hinweis" page.
QStringList printNoteLines();

// Registers frmPrinters with the window registry.
void registerPrintWindows();

// The print protocol every print command follows, up to drawing: preset the orientation, show
// frmPrinters modally and wait. Returns false when the user cancelled (DruckAbgebrochen); the document
// is filed under the opener's window name.
bool printDialog(QWidget *opener, int orientation);
