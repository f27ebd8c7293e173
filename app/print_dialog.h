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

// frmPrinters: the dialog every print command shows before it prints. "&drucken" puts the chosen
// settings on the printer and clears DruckAbgebrochen; "&abbrechen", Esc or closing the window sets it
// and puts nothing on the printer. A printer chosen in the list becomes the application's printer and
// the system default at once.
class PrintDialog final : public QDialog, public ActivatableWindow
{
    Q_OBJECT
public:
    // `windowColour` gives the configured window colour each time the dialog becomes active (none:
    // the palette stays).
    PrintDialog(Printer &printer, PrinterSystem &system, std::function<QColor()> windowColour,
                QWidget *parent = nullptr);

    void activate() override;
    // The settings as the controls hold them now.
    DruckEinstellungen einstellungen() const;

    void drucken();
    void abbrechen();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildAllgemein(QWidget *page);
    void buildLayout(QWidget *page);
    void buildFonts(QWidget *page);
    void buildSchriftfarbe(QWidget *page);
    void buildHinweis(QWidget *page);
    void load();
    void choosePrinter(const QString &name);
    void chooseOrientation(int orientation);
    void updateSample();

    Printer &m_printer;
    PrinterSystem &m_system;
    std::function<QColor()> m_windowColour;
    int m_orientation = 1;
    qint32 m_schriftfarbe = 0;
    bool m_finished = false;
    bool m_activated = false;
    QString m_sampleFontName = QStringLiteral("Arial");
    double m_sampleSize = 10;

    QTabWidget *m_tab = nullptr;
    QListWidget *m_printers = nullptr;
    QLineEdit *m_kopien = nullptr;
    QScrollBar *m_scrKopien = nullptr;
    QRadioButton *m_orientierung[3] = {};
    QLabel *m_vorschau = nullptr;
    QRadioButton *m_zoomOptions[8] = {};
    QLineEdit *m_zoom = nullptr;
    QScrollBar *m_scrZoom = nullptr;
    QListWidget *m_fonts = nullptr;
    QLineEdit *m_size = nullptr;
    QScrollBar *m_scrSize = nullptr;
    QCheckBox *m_fett = nullptr;
    QCheckBox *m_kursiv = nullptr;
    QCheckBox *m_unterstrichen = nullptr;
    QCheckBox *m_durchstrichen = nullptr;
    QLabel *m_show = nullptr;
    QRadioButton *m_farbOptionen[5] = {};
    QLabel *m_farbProben[5] = {};
    QLabel *m_hinweis = nullptr;
};

// The nine lines of the note on the "Hinweis" page.
QStringList druckHinweisZeilen();

// Registers frmPrinters with the window registry. `farbeFenster` gives the configured window colour
// as its configuration text ("&H00FF8080&").
void registerPrintWindows(std::function<QString()> farbeFenster = {});

// The print protocol every print command follows, up to drawing: preset the orientation, show
// frmPrinters modally and wait. Returns false when the user cancelled (DruckAbgebrochen); the document
// is filed under the opener's window name.
bool druckDialog(QWidget *opener, int orientation);
