/*
 * Declares the wagon detail window, a main window that is also an ActivatableWindow whose activate
 * reformats the price text. It owns the binding, the search panel, two pictogram steppers and the
 * decoder link. It keeps raw pointers to the controls that buildControls places and the menu items
 * buildMenus adds. The binding and the controls are Qt children of the window, while the helper
 * objects are held by unique_ptr. The print command's body lives in its own source file.
 */
#pragma once

#include "app/window_names.h"
#include "app/decoder_link.h"
#include "kit/pictogram_stepper.h"
#include "app/registry.h"

#include <QMainWindow>
#include <array>
#include <memory>

class DataBinding;
class DetailSearchPanel;
class Panel;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QScrollBar;
class QToolButton;

// frmWagen_Details: one wagon record at a time, either walking through all wagons (WagenID 0, with the
// search panel and the navigator) or the one wagon the overview chose.
class WagenDetails final : public QMainWindow, public ActivatableWindow
{
    Q_OBJECT
public:
    explicit WagenDetails(QWidget *parent = nullptr);
    ~WagenDetails() override;

    void activate() override; // the price text formatted again
    // Non-owning: the binding is a child of the window.
    DataBinding *data() const { return m_Data; }
    // The input panel's popup, which eventFilter opens on a right press.
    QMenu *popupMenu() const { return m_mnuPopUp; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    void connectControls();
    void load();
    QVariant field(const QString &name) const;

    void display(); // the record-change steps
    void showDecoderState();
    void subCheckStatus(const QString &status);
    void mnuDatei_neu_Click();
    void mnuPopUp_duplizieren_Click();
    void mnuDatei_drucken_Click(); // wagen_details_print.cpp
    void btnBeschreibung_Click();
    void btnVorbild_Click();
    void btnXL_Click();

    // Created in the constructor before the controls, which need it for the navigator and the
    // bindings.
    DataBinding *m_Data = nullptr;
    // Shares the binding, the navigator and the selection panel's list controls; built in
    // connectControls.
    std::unique_ptr<DetailSearchPanel> m_search;

    // Hidden when load finds a single wagon.
    Panel *m_pnlAuswahl = nullptr;
    QWidget *m_navigator = nullptr;
    QComboBox *m_cmbSuchenNach = nullptr;
    QListWidget *m_lstSuchenNach = nullptr;
    QLabel *m_lblGefunden = nullptr;
    QComboBox *m_cmbStatus = nullptr;
    // Placed almost over the navigator and kept hidden.
    QLabel *m_imgData = nullptr;

    Panel *m_pnlEingabe = nullptr;
    QLineEdit *m_txtLfdNr = nullptr;
    QLineEdit *m_txtStueck = nullptr;
    QToolButton *m_btnXL = nullptr;
    QToolButton *m_btnVorbild = nullptr;
    QToolButton *m_btnBeschreibung = nullptr;
    QComboBox *m_cmbGattungen = nullptr;
    QLineEdit *m_txtWagenNr = nullptr;
    QComboBox *m_cmbKategorien = nullptr;
    QComboBox *m_cmbUnterkategorien = nullptr;
    QLineEdit *m_txtBeschriftung = nullptr;
    QLineEdit *m_txtBeladung = nullptr;
    QLineEdit *m_txtLueP = nullptr;
    QComboBox *m_cmbSpurweiten = nullptr;
    QComboBox *m_cmbHersteller = nullptr;
    QLineEdit *m_txtBestellNr = nullptr;
    QLineEdit *m_txtEpoche = nullptr;
    QComboBox *m_cmbBahnverwaltungen = nullptr;
    QLineEdit *m_txtKaufdatum = nullptr;
    QLineEdit *m_txtPreis = nullptr;
    QLineEdit *m_txtAbbildung = nullptr;
    QLabel *m_imgAufbau = nullptr;
    QLabel *m_imgKupplung = nullptr;
    QScrollBar *m_scrAufbau = nullptr;
    QScrollBar *m_scrKupplung = nullptr;
    // Hidden labels bound to the Aufbau and Kupplung fields; each is also handed to its stepper.
    QLabel *m_lblAufbau = nullptr;
    QLabel *m_lblKupplung = nullptr;
    QLineEdit *m_txtDecoder = nullptr;
    QToolButton *m_btnShowDecoder = nullptr;
    QLineEdit *m_txtDigAdr = nullptr;
    QToolButton *m_btnDigAdr = nullptr;
    QComboBox *m_cmbHersteller_Decoder = nullptr;
    QComboBox *m_cmbTyp_Decoder = nullptr;
    QToolButton *m_btnDecoder = nullptr;
    // Nine entries for F0 to F8, placed and bound in loops over 0 to 8.
    std::array<QLineEdit *, 9> m_txtF{};
    QLabel *m_imgAbbildung = nullptr;
    QPlainTextEdit *m_txtAnmerkung = nullptr;

    // Built in connectControls. display calls showCode on both, so they must exist before the
    // first record change.
    std::unique_ptr<PictogramStepper> m_aufbau;
    std::unique_ptr<PictogramStepper> m_kupplung;
    std::unique_ptr<DecoderLink> m_link;

    QAction *m_mnuDatei_neu = nullptr;
    QAction *m_mnuDatei_drucken = nullptr;
    // Filled by buildMenus and passed to the decoder link in connectControls.
    DecoderMenu m_decoderMenu;
    QMenu *m_mnuPopUp = nullptr;
    QAction *m_mnuPopUp_XL = nullptr;
    QAction *m_mnuPopUp_Vorbild = nullptr;
    QAction *m_mnuPopUp_duplizieren = nullptr;
};
