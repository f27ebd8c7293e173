/*
 * Declares the detail window for locomotive records: a QMainWindow that also serves as an
 * ActivatableWindow, plus a global load flag and a replaceable source for the installed screen
 * fonts. Building is split into steps: buildControls creates every widget and places it by twip
 * coordinates, buildMenus fills the menu bar, and the other private methods load and show record
 * data through the two DataBinding members. buildControls asks m_Data for the record navigator, so
 * m_Data must be set before it runs. The three PictogramStepper members sit beside the body, light
 * and coupling pictograms.
 */
#pragma once

#include "app/window_names.h"
#include "app/decoder_link.h"
#include "kit/pictogram_stepper.h"
#include "app/registry.h"

#include <QMainWindow>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>

class DataBinding;
class DetailSearchPanel;
class DottedFrame;
class Grid;
class LightDropTarget;
class LokLinks;
class PaletteImage;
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

// True from the start of the detail window's load to its end: records shown meanwhile are not taken
// into the last-viewed list.
inline bool LokDetailsLaden = false;

// The installed screen fonts the banner font is looked up in; tests give their own list.
using ScreenFontList = std::function<QStringList()>;
void setScreenFontList(ScreenFontList list); // empty: the fonts the system has
QStringList screenFonts();

// frmLokomotiven_Details: one locomotive record at a time, either walking through all of them
// (LokID 0, with the search panel and the navigator) or the one record the overview chose.
class LokomotivenDetails final : public QMainWindow, public ActivatableWindow
{
    Q_OBJECT
public:
    explicit LokomotivenDetails(QWidget *parent = nullptr);
    ~LokomotivenDetails() override;

    void activate() override; // Form_Activate

    // The code of a head-light image assigned as the palette's mode allows (drop or double-click).
    void imlLicht_DoubleClick(int code);
    void imgLicht_DragDrop(int code);

protected:
    void closeEvent(QCloseEvent *event) override;
    // buildControls installs this window as filter on the status combo box and on its line edit,
    // so events for both pass through here.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Creates every control and assigns the widget members; it dereferences m_Data to make the
    // navigator, so the binding has to exist first.
    void buildControls();
    // Fills the Datei menu, the decoder menu held in m_decoderMenu, the help and close commands,
    // and the popup menu with its action members.
    void buildMenus();
    void connectControls();
    void load();
    void fillLists();

    void display(); // Data_Reposition
    void showBanner();
    void showPictures();
    void showDecoderState();
    void showProtocol(double decoder, bool emptyWhenMissing, bool store);
    void subReadFunctions();
    void subCheckStatus(const QString &status);
    void subLastLokMenu();
    void takeIn(); // the current record into the last-viewed list
    QVariant field(const QString &name) const;

    void mnuDatei_neu_Click();
    void mnuDatei_drucken_Click();
    void mnuDatei_LastLok_Click(int index);
    void imgData_Click();
    void scrLicht_Change(int value);
    void txtBaureihe_Change();
    void openPopup(const QPoint &globalPos);
    void mnuMC_Click();

    // Data
    DataBinding *m_Data = nullptr;
    // A second binding beside m_Data; the shown code does not use it.
    DataBinding *m_Data2 = nullptr;
    std::unique_ptr<DetailSearchPanel> m_search;
    bool m_checkLight = true;

    // Left-hand selection panel
    Panel *m_pnlAuswahl = nullptr;
    DottedFrame *m_Shape1 = nullptr;
    QComboBox *m_cmbSuchenNach = nullptr;
    // Made by m_Data inside the selection panel and raised so that it lies over m_imgData at the
    // same place.
    QWidget *m_navigator = nullptr;
    // Framed label under the navigator, with a pointing-hand cursor; its clicks are handled by
    // imgData_Click.
    QLabel *m_imgData = nullptr;
    QListWidget *m_lstSuchenNach = nullptr;
    QLabel *m_lblGefunden = nullptr;
    QComboBox *m_cmbStatus = nullptr;

    // Input panel
    Panel *m_pnlEingabe = nullptr;
    QLineEdit *m_txtLfdNr = nullptr;
    QToolButton *m_btnXL = nullptr;
    QToolButton *m_btnExplosionszeichnung = nullptr;
    QToolButton *m_btnVorbild = nullptr;
    QToolButton *m_btnWartung = nullptr;
    QToolButton *m_btnReparatur = nullptr;
    QToolButton *m_btnBeschreibung = nullptr;
    QToolButton *m_btnHistory = nullptr;
    QLineEdit *m_txtBaureihe = nullptr;
    QComboBox *m_cmbAntrieb = nullptr;
    QLineEdit *m_txtBezeichnung = nullptr;
    QLineEdit *m_txtLoknummer = nullptr;
    QLineEdit *m_txtEpoche = nullptr;
    QComboBox *m_cmbHersteller_Lok = nullptr;
    QLineEdit *m_txtBestellNr = nullptr;
    QLineEdit *m_txtBauzeit = nullptr;
    QLineEdit *m_txtFertigungsNr = nullptr;
    QLineEdit *m_txtKaufdatum = nullptr;
    QLineEdit *m_txtPreis = nullptr;
    QLineEdit *m_txtAbbildung = nullptr;
    QLineEdit *m_txtExplosionszeichnung = nullptr;
    QComboBox *m_cmbSpurweiten = nullptr;
    QLineEdit *m_txtAchsfolge = nullptr;
    QLineEdit *m_txtLueP = nullptr;
    QLabel *m_imgAufbau = nullptr;
    LightDropTarget *m_imgLicht = nullptr;
    QLabel *m_imgKupplung = nullptr;
    QScrollBar *m_scrAufbau = nullptr;
    // Vertical bars: body and coupling run from 0 to 3, the light bar from 0 to 1.
    QScrollBar *m_scrLicht = nullptr;
    QScrollBar *m_scrKupplung = nullptr;
    QLabel *m_lblAufbau = nullptr;
    QLabel *m_lblLIcht = nullptr;
    // The three labels share one spot beside the pictograms and are hidden from the start.
    QLabel *m_lblKupplung = nullptr;
    QLabel *m_lblErsatzteile = nullptr;
    QLineEdit *m_txtSchleifer = nullptr;
    QLineEdit *m_txtHaftreifen = nullptr;
    QLineEdit *m_txtKohlebuersten = nullptr;
    QLineEdit *m_txtPantograph = nullptr;
    // Slot 0 is never assigned and stays nullptr.
    std::array<QToolButton *, 5> m_btnShowErsatzteil{}; // 1 to 4
    Panel *m_pnlLoknummer = nullptr;
    QLabel *m_lblLoknummer = nullptr;
    QLabel *m_imgAbbildung = nullptr;
    QLabel *m_imgAbbildung_F = nullptr;
    QPlainTextEdit *m_txtAnmerkung = nullptr;
    QComboBox *m_cmbTyp_Motor = nullptr;
    QComboBox *m_cmbSteuerung = nullptr;
    QLineEdit *m_txtDecoder = nullptr;
    QToolButton *m_btnShowDecoder = nullptr;
    QLineEdit *m_txtDigAdr = nullptr;
    QToolButton *m_btnDigAdr = nullptr;
    QLineEdit *m_txtProtokoll = nullptr;
    QComboBox *m_cmbHersteller_Decoder = nullptr;
    QComboBox *m_cmbTyp_Decoder = nullptr;
    QToolButton *m_btnDecoder = nullptr;
    // Created hidden; m_pnlFunktionen covers the same top-left corner and holds the visible
    // function fields.
    Grid *m_grdFunktionen = nullptr;
    Panel *m_pnlFunktionen = nullptr;
    // One field per function F0 to F16; every slot is filled.
    std::array<QLineEdit *, 17> m_txtF{};

    // Head-light palette
    Panel *m_pnlLicht = nullptr;
    // Each image gets its own index 0 to 19 as its code, which is the code passed on when a head
    // light is chosen.
    std::array<PaletteImage *, 20> m_imlLicht{};
    QLabel *m_lblLicht_Hilfe = nullptr;

    std::unique_ptr<PictogramStepper> m_aufbau;
    std::unique_ptr<PictogramStepper> m_licht;
    std::unique_ptr<PictogramStepper> m_kupplung;
    std::unique_ptr<LokLinks> m_links;
    std::unique_ptr<DecoderLink> m_link;

    // Menus
    QMenu *m_mnuDatei = nullptr;
    QAction *m_mnuDatei_neu = nullptr;
    QAction *m_mnuDatei_drucken = nullptr;
    // Slot 0 is never assigned; the slots 1 to 8 match the numbers in the item names.
    std::array<QAction *, 9> m_mnuDatei_LastLok{}; // 1 to 8
    QAction *m_mnuDatei_L3 = nullptr;
    DecoderMenu m_decoderMenu;
    QMenu *m_mnuPopUp = nullptr;
    QAction *m_mnuPopUp_XL = nullptr;
    QAction *m_mnuPopUp_Explosionszeichnung = nullptr;
    QAction *m_mnuPopUp_Vorbild = nullptr;
    QAction *m_mnuPopUp_Wartung = nullptr;
    QAction *m_mnuPopUp_Reparatur = nullptr;
    QAction *m_mnuPopUp_Beschreibung = nullptr;
    QAction *m_mnuPopUp_History = nullptr;
    QAction *m_mnuPopUp_Abbildung = nullptr;
    QAction *m_mnuPopUp_AbbildungFront = nullptr;
    // An item of the popup menu, stored so that mnuMC_Click can be connected to it.
    QAction *m_mnuMC = nullptr;
};
