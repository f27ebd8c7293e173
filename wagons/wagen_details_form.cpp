// The controls and menus of the wagon detail window at their places (twips).

#include "wagons/wagen_details.h"

#include "kit/forms.h"
#include "kit/menus.h"
#include "kit/panel.h"
#include "platform/binding.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Places every control in twips on the two panels. m_Data must already exist, because the
// navigator comes from it.
void WagenDetails::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(u"Arbeitsbereich"_s);
    setCentralWidget(central);
    // Each caption takes the next index in call order, so inserting a caption shifts the names of
    // all later ones.
    int label = 0;
    auto caption = [&](QWidget *parent, const QString &text, int l, int t, int w, bool bold = false) {
        return placeLabel(parent, arrayName(u"Label"_s, label++), text, l, t, w, 255,
                          bold ? LabelWeight::Bold : LabelWeight::Normal);
    };
    // Text boxes are 315 twips high and take at most the given number of characters.
    auto line = [](QWidget *parent, QLineEdit *&member, const QString &name, int l, int t, int w, int length) {
        member = place<QLineEdit>(parent, name, l, t, w, 315);
        member->setMaxLength(length);
        return member;
    };
    // Selection lists take typed text that is not in them.
    auto combo = [](QWidget *parent, QComboBox *&member, const QString &name, int l, int t, int w) {
        member = place<QComboBox>(parent, name, l, t, w, 315);
        member->setEditable(true);
        member->setInsertPolicy(QComboBox::NoInsert);
        return member;
    };
    // Buttons are 345 by 315 twips, and each shows its tip on hover.
    auto button = [](QWidget *parent, QToolButton *&member, const QString &name, int l, int t, const QString &tip) {
        member = place<QToolButton>(parent, name, l, t, 345, 315);
        member->setToolTip(tip);
        return member;
    };

    // ---- selection panel
    m_pnlAuswahl = place<Panel>(central, u"pnlAuswahl"_s, 60, 60, 2655, 10020);
    caption(m_pnlAuswahl, u"suchen"_s, 120, 120, 2400, true);
    // This is the reason the constructor creates the binding before buildControls.
    m_navigator = m_Data->createNavigator(m_pnlAuswahl, u"Data"_s);
    m_navigator->setObjectName(u"Data"_s);
    m_navigator->setGeometry(twipRect(120, 420, 2400, 330));
    // Sits almost on the navigator's place and stays hidden.
    m_imgData = place<QLabel>(m_pnlAuswahl, u"imgData"_s, 120, 435, 2400, 300);
    m_imgData->setToolTip(u" zeigt das Positionierwerkzeug an "_s);
    m_imgData->setVisible(false);
    m_cmbSuchenNach = place<QComboBox>(m_pnlAuswahl, u"cmbSuchenNach"_s, 120, 840, 2400, 315);
    m_lstSuchenNach = place<QListWidget>(m_pnlAuswahl, u"lstSuchenNach"_s, 120, 1260, 2400, 6540);
    caption(m_pnlAuswahl, u"gefunden"_s, 120, 7920, 1000);
    m_lblGefunden = place<QLabel>(m_pnlAuswahl, u"lblGefunden"_s, 1140, 7920, 900, 255);
    m_lblGefunden->setText(u"0"_s);
    auto *rule = place<QFrame>(m_pnlAuswahl, u"Line1"_s, 120, 8340, 2400, 15);
    rule->setFrameShape(QFrame::HLine);
    caption(m_pnlAuswahl, u"Status"_s, 120, 8460, 2400, true);
    // Editable like the input combos, so a status not in the list can still be typed and its
    // colours looked up.
    m_cmbStatus = place<QComboBox>(m_pnlAuswahl, u"cmbStatus"_s, 120, 8760, 2400, 315);
    m_cmbStatus->setEditable(true);
    m_cmbStatus->setInsertPolicy(QComboBox::NoInsert);

    // ---- input panel
    QWidget *p = m_pnlEingabe = place<Panel>(central, u"pnlEingabe"_s, 2775, 60, 12405, 10020);
    // The caption column takes the longest row caption ("Hersteller | Bestell Nr.") whole.
    const int L = 120, LW = 2010, F = 2160, W = 1800, F2 = F + W + 60, WW = 2 * W + 60;
    // Rows are 390 twips apart from 120, so row 13 lies at 5190. Fields sit 30 twips higher, which
    // centres a 315-high box on a 255-high caption.
    auto y = [](int row) { return 120 + row * 390; };

    caption(p, u"Waggon"_s, L, y(0), LW, true);
    caption(p, u"lfd. Nr. | Stück"_s, L, y(1), LW);
    // Running number and piece count share the first field column at 825 twips each, with 150
    // between them.
    line(p, m_txtLfdNr, u"txtLfdNr"_s, F, y(1) - 30, 825, 5)->setAlignment(Qt::AlignCenter);
    line(p, m_txtStueck, u"txtStueck"_s, F + 975, y(1) - 30, 825, 5)->setAlignment(Qt::AlignCenter);
    // The frame is 375 high at y − 60, centred on the row like the taller Epoche box. The buttons
    // inside it sit 405 twips apart.
    auto *buttons = place<QFrame>(p, u"fraButtons"_s, F2, y(1) - 60, 1275, 375);
    buttons->setFrameShape(QFrame::Box);
    button(buttons, m_btnXL, u"btnXL"_s, 45, 30, u" großes Bild (XL) anzeigen "_s)->setText(u"XL"_s);
    button(buttons, m_btnVorbild, u"btnVorbild"_s, 450, 30, u" Vorbild anzeigen "_s)->setText(u"V"_s);
    button(buttons, m_btnBeschreibung, u"btnBeschreibung"_s, 855, 30, u" Beschreibung ansehen / eintragen "_s)
        ->setText(u"B"_s);

    caption(p, u"Gattung | Wagen Nr."_s, L, y(2), LW);
    combo(p, m_cmbGattungen, u"cmbGattungen"_s, F, y(2) - 30, W);
    line(p, m_txtWagenNr, u"txtWagenNr"_s, F2, y(2) - 30, W, 25);
    caption(p, u"Kategorie"_s, L, y(3), LW);
    combo(p, m_cmbKategorien, u"cmbKategorien"_s, F, y(3) - 30, WW);
    caption(p, u"Unterkategorie"_s, L, y(4), LW);
    combo(p, m_cmbUnterkategorien, u"cmbUnterkategorien"_s, F, y(4) - 30, WW);
    caption(p, u"Beschriftung"_s, L, y(5), LW);
    line(p, m_txtBeschriftung, u"txtBeschriftung"_s, F, y(5) - 30, WW, 25);
    caption(p, u"Beladung"_s, L, y(6), LW);
    line(p, m_txtBeladung, u"txtBeladung"_s, F, y(6) - 30, WW, 25);
    caption(p, u"LüP | Spurweite"_s, L, y(7), LW);
    line(p, m_txtLueP, u"txtLueP"_s, F, y(7) - 30, 1350, 25)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption(p, u"cm"_s, F + 1410, y(7), 330);
    combo(p, m_cmbSpurweiten, u"cmbSpurweiten"_s, F2, y(7) - 30, W);
    caption(p, u"Hersteller | Bestell Nr."_s, L, y(8), LW);
    combo(p, m_cmbHersteller, u"cmbHersteller"_s, F, y(8) - 30, W);
    line(p, m_txtBestellNr, u"txtBestellNr"_s, F2, y(8) - 30, W, 25);
    caption(p, u"Epoche"_s, L, y(9), LW);
    // Epoche sits 60 twips higher and is resized to 375 twips after the serif font is set, so it
    // stays centred: (375 − 255) / 2 = 60.
    line(p, m_txtEpoche, u"txtEpoche"_s, F, y(9) - 60, 900, 4)->setAlignment(Qt::AlignCenter);
    QFont serif(u"MS Serif"_s);
    serif.setPointSize(12);
    serif.setBold(true);
    m_txtEpoche->setFont(serif);
    m_txtEpoche->resize(m_txtEpoche->width(), twipsToPixels(375));
    caption(p, u"Bahnverwaltung"_s, L, y(10), LW);
    combo(p, m_cmbBahnverwaltungen, u"cmbBahnverwaltungen"_s, F, y(10) - 30, WW);
    caption(p, u"Datum | Preis"_s, L, y(11), LW);
    line(p, m_txtKaufdatum, u"txtKaufdatum"_s, F, y(11) - 30, W, 25);
    line(p, m_txtPreis, u"txtPreis"_s, F2, y(11) - 30, 1500, 25)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption(p, u"€"_s, F2 + 1560, y(11), 240);
    caption(p, u"Abbildung"_s, L, y(12), LW);
    line(p, m_txtAbbildung, u"txtAbbildung"_s, F, y(12) - 30, WW, 25);
    caption(p, u"Aufbau | Kupplung"_s, L, y(13), LW);
    m_imgAufbau = place<QLabel>(p, u"imgAufbau"_s, F, y(13) - 30, 660, 495);
    m_scrAufbau = place<QScrollBar>(p, u"scrAufbau"_s, F + 690, y(13) - 30, 255, 495);
    m_imgKupplung = place<QLabel>(p, u"imgKupplung"_s, F2, y(13) - 30, 660, 495);
    m_scrKupplung = place<QScrollBar>(p, u"scrKupplung"_s, F2 + 690, y(13) - 30, 255, 495);
    for (QLabel *image : {m_imgAufbau, m_imgKupplung})
        image->setFrameShape(QFrame::Box);
    // Seven and five positions; each value change goes to the matching stepper.
    m_scrAufbau->setRange(0, 6);
    m_scrKupplung->setRange(0, 4);
    m_lblAufbau = place<QLabel>(p, u"lblAufbau"_s, F + 1000, y(13), 300, 255);
    m_lblKupplung = place<QLabel>(p, u"lblKupplung"_s, F2 + 1000, y(13), 300, 255);
    // The code labels stay hidden and are bound to the Aufbau and Kupplung fields in
    // connectControls.
    m_lblAufbau->setVisible(false);
    m_lblKupplung->setVisible(false);

    // Right column: the function decoder.
    const int R = 6300, RF = 7800;
    caption(p, u"Funktionsdecoder"_s, R, y(0), 2400, true);
    caption(p, u"Decoder"_s, R, y(1), 1400);
    line(p, m_txtDecoder, u"txtDecoder"_s, RF, y(1) - 30, 1500, 25)->setAlignment(Qt::AlignCenter);
    // Read-only: the decoder is not typed in here.
    m_txtDecoder->setReadOnly(true);
    button(p, m_btnShowDecoder, u"btnShowDecoder"_s, RF + 1560, y(1) - 30, u" CV-Tabelle anzeigen "_s)->setText(u"CV"_s);
    caption(p, u"dig. Adr."_s, R, y(2), 1400);
    line(p, m_txtDigAdr, u"txtDigAdr"_s, RF, y(2) - 30, 1500, 25)->setAlignment(Qt::AlignCenter);
    button(p, m_btnDigAdr, u"btnDigAdr"_s, RF + 1560, y(2) - 30, u" freie digitale Adressen ermitteln "_s)
        ->setText(u"?"_s);
    caption(p, u"Hersteller"_s, R, y(3), 1400);
    combo(p, m_cmbHersteller_Decoder, u"cmbHersteller_Decoder"_s, RF, y(3) - 30, 3000);
    caption(p, u"Typ"_s, R, y(4), 1400);
    combo(p, m_cmbTyp_Decoder, u"cmbTyp_Decoder"_s, RF, y(4) - 30, 2600);
    button(p, m_btnDecoder, u"btnDecoder"_s, RF + 2660, y(4) - 30, u" Decoder-Hersteller und -Typen anzeigen "_s)
        ->setText(u"D"_s);
    // Nine rows of 300 twips plus 60 make 2760. The rule under row i lies at 300 + i × 300, so the
    // last one, at 2700, stays inside the frame.
    auto *functions = place<QFrame>(p, u"fraFunktionen"_s, R, y(5), 4500, 9 * 300 + 60);
    functions->setFrameShape(QFrame::Box);
    for (int i = 0; i <= 8; ++i) {
        auto *fl = place<QLabel>(functions, arrayName(u"lblF"_s, i), 60, 45 + i * 300, 420, 240);
        fl->setText(u"F"_s + QString::number(i));
        // Function text boxes have no frame; the rules between the rows separate them.
        line(functions, m_txtF[i], arrayName(u"txtF"_s, i), 480, 30 + i * 300, 3960, 25)->setFrame(false);
        auto *ruleF = place<QFrame>(functions, arrayName(u"linF"_s, i), 0, 300 + i * 300, 4500, 15);
        ruleF->setFrameShape(QFrame::HLine);
    }

    // Bottom: picture and remarks.
    caption(p, u"Abbildung"_s, L, 6840, 1700);
    m_imgAbbildung = place<QLabel>(p, u"imgAbbildung"_s, L, 7140, 4500, 1500);
    // The picture is stretched to the 4500 by 1500 label, whatever its own size.
    m_imgAbbildung->setScaledContents(true);
    m_imgAbbildung->setFrameShape(QFrame::Box);
    caption(p, u"Anmerkungen"_s, 4800, 6840, 1700);
    // The remarks box ends at 4800 + 7440 = 12240 across and 7140 + 2700 = 9840 down, inside the
    // 12405 by 10020 input panel.
    m_txtAnmerkung = place<QPlainTextEdit>(p, u"txtAnmerkung"_s, 4800, 7140, 7440, 2700);
    m_txtAnmerkung->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// Builds the bar and popup menus only. Their actions are connected in connectControls, which the
// constructor calls afterwards.
void WagenDetails::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(u"menuBar"_s);
    QMenu *datei = barMenu(bar, u"mnuDatei"_s, u"&Datei"_s);
    m_mnuDatei_neu =
        withShortcut(menuItem(datei, u"mnuDatei_neu"_s, u"&neuen Wagen eintragen             "_s), u"Ctrl+N"_s);
    menuSeparator(datei, u"mnuDatei_L1"_s);
    m_mnuDatei_drucken = withShortcut(menuItem(datei, u"mnuDatei_drucken"_s, u"Wagen-Details &drucken"_s), u"Ctrl+D"_s);
    menuSeparator(datei, u"mnuDatei_L2"_s);
    closeItem(datei, this);

    // Kept in m_decoderMenu for the decoder link that connectControls creates.
    m_decoderMenu = DecoderLink::buildMenu(bar, u"Decoder"_s, u"mnuDecoder_frei"_s);

    helpAndCloseCommands(bar, this, u"Wagen.htm#Details"_s);

    // The input panel's popup never shows in the bar.
    m_mnuPopUp = windowPopupMenu(this, u"mnuPopUp"_s, u"mnuPopUp"_s);
    // The XL item is enabled and disabled together with the XL button in display.
    m_mnuPopUp_XL = menuItem(m_mnuPopUp, u"mnuPopUp_XL"_s, u"XL-Ansicht"_s);
    m_mnuPopUp_Vorbild = menuItem(m_mnuPopUp, u"mnuPopUp_Vorbild"_s, u"Vorbild"_s);
    menuSeparator(m_mnuPopUp, u"mnuPopUp_L1"_s);
    m_mnuPopUp_duplizieren = menuItem(m_mnuPopUp, u"mnuPopUp_duplizieren"_s, u"Datensatz duplizieren"_s);
}
