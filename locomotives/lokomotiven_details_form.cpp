// The controls and menus of the locomotive detail window, at their designed places (twips).

#include "locomotives/lokomotiven_details.h"

#include "kit/forms.h"
#include "kit/menus.h"
#include "kit/panel.h"
#include "locomotives/head_light_palette.h"
#include "platform/binding.h"
#include "platform/grid.h"
#include "platform/numeric.h"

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

namespace {

// Characters that are no digit are dropped as they are typed or pasted; what the record holds is
// shown as it is.
void keepDigitsOnly(QLineEdit *edit)
{
    // textEdited fires only for user edits, not for setText, so loading a record leaves the text
    // alone and the setText below does not call this handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        QString digits;
        // Every non-digit that lies before the cursor moves it one place left. Example: "12a3"
        // with the cursor at 3 after the 'a'; the 'a' at index 2 is before it, so the cursor
        // becomes 2 and "123" gets it after "12".
        int cursor = edit->cursorPosition();
        for (int i = 0; i < text.size(); ++i) {
            if (text.at(i) >= u'0' && text.at(i) <= u'9')
                digits.append(text.at(i));
            else if (i < edit->cursorPosition())
                --cursor;
        }
        // The text is only rewritten when a character was dropped, so typing digits leaves the
        // text and the cursor as they are.
        if (digits != text) {
            edit->setText(digits);
            edit->setCursorPosition(std::max(0, cursor));
        }
    });
}

} // namespace

// All positions and sizes are twips that the place helpers turn into widget geometry; the order of
// creation also sets the stacking, because in Qt a later sibling lies over an earlier one.
void LokomotivenDetails::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(u"Arbeitsbereich"_s);
    setCentralWidget(central);
    // Captions are numbered in the order they are created, so inserting a caption between others
    // gives every later one a new name.
    int label = 0;
    // Every caption is 255 twips high; only the width and the weight vary.
    auto caption = [&](QWidget *parent, const QString &text, int l, int t, int w, bool bold = false) {
        return placeLabel(parent, arrayName(u"Label"_s, label++), text, l, t, w, 255,
                          bold ? LabelWeight::Bold : LabelWeight::Normal);
    };
    // A one-line field 315 twips high whose typed length is capped at maxLength.
    auto line = [&](QWidget *parent, QLineEdit *&member, const QString &name, int l, int t, int w, int maxLength) {
        member = place<QLineEdit>(parent, name, l, t, w, 315);
        member->setMaxLength(maxLength);
        return member;
    };
    // Editable, but NoInsert keeps typed text from being added to the item list.
    auto combo = [&](QWidget *parent, QComboBox *&member, const QString &name, int l, int t, int w) {
        member = place<QComboBox>(parent, name, l, t, w, 315);
        member->setEditable(true);
        member->setInsertPolicy(QComboBox::NoInsert);
        return member;
    };
    // Every tool button is 345 by 315 twips and shows a short face with a tooltip.
    auto button = [&](QWidget *parent, const QString &name, int l, int t, const QString &face, const QString &tip) {
        auto *b = place<QToolButton>(parent, name, l, t, 345, 315);
        b->setText(face);
        b->setToolTip(tip);
        return b;
    };

    // ---- left-hand selection panel ------------------------------------------------------------------
    m_Shape1 = place<DottedFrame>(central, u"Shape1"_s, 60, 60, 2655, 10020);
    // Frame and panel share one rectangle; the panel is created second, so it lies over the dotted
    // frame.
    m_pnlAuswahl = place<Panel>(central, u"pnlAuswahl"_s, 60, 60, 2655, 10020);
    caption(m_pnlAuswahl, u"suchen"_s, 120, 120, 2400, true);
    m_cmbSuchenNach = place<QComboBox>(m_pnlAuswahl, u"cmbSuchenNach"_s, 120, 420, 2400, 315);
    // m_Data must already be set here.
    m_navigator = m_Data->createNavigator(m_pnlAuswahl, u"Data"_s);
    m_navigator->setObjectName(u"Data"_s);
    m_navigator->setGeometry(twipRect(120, 840, 2400, 330));
    // Sits 15 twips below the navigator's top and is 300 high, so it stays inside the 330-twip
    // navigator area that covers it.
    m_imgData = place<QLabel>(m_pnlAuswahl, u"imgData"_s, 120, 840 + 15, 2400, 300);
    m_imgData->setToolTip(u" zeigt das Positionierwerkzeug an "_s);
    m_imgData->setFrameShape(QFrame::Box);
    m_imgData->setAlignment(Qt::AlignCenter);
    m_imgData->setText(u"◀  alle  ▶"_s);
    m_imgData->setCursor(Qt::PointingHandCursor);
    m_navigator->setAutoFillBackground(true);
    m_navigator->raise(); // the navigator covers the image while it is shown
    m_lstSuchenNach = place<QListWidget>(m_pnlAuswahl, u"lstSuchenNach"_s, 120, 1260, 2400, 6540);
    caption(m_pnlAuswahl, u"gefunden"_s, 120, 7920, 1000);
    // The count label starts at 1140, just right of the 1000-wide "gefunden" caption at 120.
    m_lblGefunden = place<QLabel>(m_pnlAuswahl, u"lblGefunden"_s, 1140, 7920, 900, 255);
    m_lblGefunden->setText(u"0"_s);
    caption(m_pnlAuswahl, u"Status"_s, 120, 8460, 2400, true);
    m_cmbStatus = place<QComboBox>(m_pnlAuswahl, u"cmbStatus"_s, 120, 8760, 2400, 315);
    m_cmbStatus->setEditable(true);
    m_cmbStatus->setInsertPolicy(QComboBox::NoInsert);
    m_cmbStatus->lineEdit()->setReadOnly(true); // every typed key is dropped: the status is picked
    m_cmbStatus->installEventFilter(this);
    // The filter goes on the line edit as well, because key presses reach the line edit and not
    // the combo box itself.
    m_cmbStatus->lineEdit()->installEventFilter(this);

    // ---- input panel --------------------------------------------------------------------------------
    QWidget *p = m_pnlEingabe = place<Panel>(central, u"pnlEingabe"_s, 2775, 60, 12405, 10020);
    // The caption column takes the longest row caption ("Bauzeit | Fertigungs-Nr.") whole.
    const int L = 120, LW = 2130, F = 2280, W = 1800, F2 = F + W + 60, WW = 2 * W + 60;
    // Rows are 390 twips apart, e.g. y(10) = 120 + 3900 = 4020.
    auto y = [](int row) { return 120 + row * 390; };

    caption(p, u"Lokomotive"_s, L, y(0), LW, true);
    // Fields are placed 30 twips above their row's caption top; the running number takes at most
    // five characters.
    line(p, m_txtLfdNr, u"txtLfdNr"_s, F, y(0) - 30, 900, 5)->setAlignment(Qt::AlignCenter);
    m_txtLfdNr->setToolTip(u" lfd. Nummer "_s);
    keepDigitsOnly(m_txtLfdNr);
    // The button bar starts at 3240; the seventh button, at 3240 + 6 × 375 = 5490, ends at 5835,
    // left of the right column at 6060.
    const int bar = F + 960, step = 375;
    m_btnXL = button(p, u"btnXL"_s, bar, y(0) - 30, u"XL"_s, u" großes Bild (XL) anzeigen "_s);
    m_btnExplosionszeichnung = button(p, u"btnExplosionszeichnung"_s, bar + step, y(0) - 30, u"Ex"_s,
                                      u" Explosionszeichnung anzeigen "_s);
    m_btnVorbild = button(p, u"btnVorbild"_s, bar + 2 * step, y(0) - 30, u"V"_s, u" Vorbild anzeigen "_s);
    m_btnWartung = button(p, u"btnWartung"_s, bar + 3 * step, y(0) - 30, u"W"_s, u" Wartungszeichnung anzeigen "_s);
    m_btnReparatur = button(p, u"btnReparatur"_s, bar + 4 * step, y(0) - 30, u"R"_s, u" Reparatur ansehen / eintragen "_s);
    m_btnBeschreibung = button(p, u"btnBeschreibung"_s, bar + 5 * step, y(0) - 30, u"B"_s,
                               u" Beschreibung ansehen / eintragen "_s);
    m_btnHistory = button(p, u"btnHistory"_s, bar + 6 * step, y(0) - 30, u"H"_s, u" Historie ansehen / eintragen "_s);

    caption(p, u"Baureihe | Traktion"_s, L, y(1), LW);
    line(p, m_txtBaureihe, u"txtBaureihe"_s, F, y(1) - 30, W, 25);
    combo(p, m_cmbAntrieb, u"cmbAntrieb"_s, F2, y(1) - 30, W);
    caption(p, u"Bezeichnung / Name"_s, L, y(2), LW);
    line(p, m_txtBezeichnung, u"txtBezeichnung"_s, F, y(2) - 30, WW, 25);
    caption(p, u"Loknummer | Epoche"_s, L, y(3), LW);
    line(p, m_txtLoknummer, u"txtLoknummer"_s, F, y(3) - 30, W, 25);
    // The epoch takes at most four characters, centred in a bold 12-point face.
    line(p, m_txtEpoche, u"txtEpoche"_s, F2, y(3) - 30, W, 4)->setAlignment(Qt::AlignCenter);
    QFont epoche(u"MS Serif"_s);
    epoche.setPointSize(12);
    epoche.setBold(true);
    m_txtEpoche->setFont(epoche);
    caption(p, u"Hersteller | Best.Nr."_s, L, y(4), LW);
    combo(p, m_cmbHersteller_Lok, u"cmbHersteller_Lok"_s, F, y(4) - 30, W);
    QPalette white = m_cmbHersteller_Lok->palette();
    white.setColor(QPalette::Base, Qt::white);
    m_cmbHersteller_Lok->setPalette(white);
    line(p, m_txtBestellNr, u"txtBestellNr"_s, F2, y(4) - 30, W, 25);
    caption(p, u"Bauzeit | Fertigungs-Nr."_s, L, y(5), LW);
    line(p, m_txtBauzeit, u"txtBauzeit"_s, F, y(5) - 30, W, 25);
    line(p, m_txtFertigungsNr, u"txtFertigungsNr"_s, F2, y(5) - 30, W, 25);
    caption(p, u"Datum / Preis"_s, L, y(6), LW);
    line(p, m_txtKaufdatum, u"txtKaufdatum"_s, F, y(6) - 30, W, 25);
    // The price field is 300 twips narrower than the column, which leaves room for the € caption
    // at F2 + W − 255 = 5685.
    line(p, m_txtPreis, u"txtPreis"_s, F2, y(6) - 30, W - 300, 25)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption(p, u"€"_s, F2 + W - 255, y(6), 240);
    caption(p, u"Abb.| Expl. Zeichnung"_s, L, y(7), LW);
    line(p, m_txtAbbildung, u"txtAbbildung"_s, F, y(7) - 30, W, 25);
    line(p, m_txtExplosionszeichnung, u"txtExplosionszeichnung"_s, F2, y(7) - 30, W, 25);
    caption(p, u"Spurweite | Achsfolge"_s, L, y(8), LW);
    combo(p, m_cmbSpurweiten, u"cmbSpurweiten"_s, F, y(8) - 30, W);
    line(p, m_txtAchsfolge, u"txtAchsfolge"_s, F2, y(8) - 30, W, 25);
    caption(p, u"LüP"_s, L, y(9), LW);
    line(p, m_txtLueP, u"txtLueP"_s, F, y(9) - 30, 1200, 25)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption(p, u"cm"_s, F + 1260, y(9), 400);

    // This caption row starts 30 twips above the others, level with the pictograms.
    QLabel *codes = caption(p, u"Aufbau | Licht | Kupplung"_s, L, y(10) - 30, LW);
    codes->setWordWrap(true); // the caption takes two lines beside the pictograms
    // The caption is made as high as the 495-twip pictograms so that its wrapped second line
    // shows.
    codes->resize(codes->width(), twipsToPixels(495));
    auto pictogram = [&](QLabel *image) {
        image->setFrameShape(QFrame::Box);
        image->setScaledContents(true);
    };
    // py = 4020 − 30 = 3990, the common top of the three pictograms and their scroll bars.
    const int py = y(10) - 30;
    // Each group is a 660-wide image with a 240-wide bar 675 twips to its right; the groups start
    // 1140 apart at F, F + 1140 and F + 2280.
    pictogram(m_imgAufbau = place<QLabel>(p, u"imgAufbau"_s, F, py, 660, 495));
    m_scrAufbau = place<QScrollBar>(p, u"scrAufbau"_s, F + 675, py, 240, 495);
    pictogram(m_imgLicht = place<LightDropTarget>(p, u"imgLicht"_s, F + 1140, py, 660, 495));
    m_scrLicht = place<QScrollBar>(p, u"scrLicht"_s, F + 1140 + 675, py, 240, 495);
    pictogram(m_imgKupplung = place<QLabel>(p, u"imgKupplung"_s, F + 2280, py, 660, 495));
    m_scrKupplung = place<QScrollBar>(p, u"scrKupplung"_s, F + 2280 + 675, py, 240, 495);
    // Body and coupling step through four positions (0 to 3), the light through two (0 and 1).
    m_scrAufbau->setRange(0, 3);
    m_scrKupplung->setRange(0, 3);
    m_scrLicht->setRange(0, 1);
    for (QScrollBar *s : {m_scrAufbau, m_scrLicht, m_scrKupplung})
        s->setOrientation(Qt::Vertical);
    m_lblAufbau = place<QLabel>(p, u"lblAufbau"_s, F + 3300, y(10), 300, 255);
    m_lblLIcht = place<QLabel>(p, u"lblLIcht"_s, F + 3300, y(10), 300, 255);
    m_lblKupplung = place<QLabel>(p, u"lblKupplung"_s, F + 3300, y(10), 300, 255);
    for (QLabel *hidden : {m_lblAufbau, m_lblLIcht, m_lblKupplung})
        hidden->setVisible(false);

    // The spare-part block starts 150 twips lower than the row grid, which opens a gap above it.
    m_lblErsatzteile = caption(p, u"Ersatzteile"_s, L, y(11) + 150, LW, true);
    caption(p, u"Schleifer | Haftreifen"_s, L, y(12) + 150, LW);
    // Spare-part fields are W − 390 = 1410 wide, so the ET button at W − 360 from the column start
    // sits just after each field.
    line(p, m_txtSchleifer, u"txtSchleifer"_s, F, y(12) + 120, W - 390, 10);
    line(p, m_txtHaftreifen, u"txtHaftreifen"_s, F2, y(12) + 120, W - 390, 10);
    caption(p, u"Kohlebürsten | Pantogr."_s, L, y(13) + 150, LW);
    line(p, m_txtKohlebuersten, u"txtKohlebuersten"_s, F, y(13) + 120, W - 390, 15);
    line(p, m_txtPantograph, u"txtPantograph"_s, F2, y(13) + 120, W - 390, 15);
    // Odd i goes to the left column, even i to the right; (i − 1) / 2 picks the row, e.g. i = 3
    // gives row 13 at F, and i = 4 gives row 13 at F2.
    for (int i = 1; i <= 4; ++i)
        m_btnShowErsatzteil[i] = button(p, arrayName(u"btnShowErsatzteil"_s, i), (i % 2 ? F : F2) + W - 360,
                                        y(12 + (i - 1) / 2) + 120, u"ET"_s, u" Ersatzteil anzeigen "_s);

    caption(p, u"Motor"_s, L, y(14) + 300, LW, true);
    caption(p, u"Typ"_s, L, y(15) + 300, LW);
    combo(p, m_cmbTyp_Motor, u"cmbTyp_Motor"_s, F, y(15) + 270, WW);
    caption(p, u"Steuerung"_s, L, y(16) + 300, LW);
    combo(p, m_cmbSteuerung, u"cmbSteuerung"_s, F, y(16) + 270, WW);
    // Four fixed choices; the box stays editable with NoInsert like the other combos.
    m_cmbSteuerung->addItems({u"mechanisch (FRU)"_s, u"Umschaltelektronik"_s, u"Delta"_s, u"digital"_s});

    caption(p, u"Decoder"_s, L, y(17) + 450, LW, true);
    line(p, m_txtDecoder, u"txtDecoder"_s, F, y(17) + 420, W, 25)->setAlignment(Qt::AlignCenter);
    // The decoder name can only be read here; the field is never edited by hand.
    m_txtDecoder->setReadOnly(true);
    m_btnShowDecoder = button(p, u"btnShowDecoder"_s, F2, y(17) + 420, u"CV"_s, u" CV-Tabelle anzeigen "_s);
    caption(p, u"dig. Adr."_s, L, y(18) + 450, LW);
    line(p, m_txtDigAdr, u"txtDigAdr"_s, F, y(18) + 420, W, 25)->setAlignment(Qt::AlignCenter);
    // Only digits can be typed into the digital address.
    keepDigitsOnly(m_txtDigAdr);
    m_btnDigAdr = button(p, u"btnDigAdr"_s, F2, y(18) + 420, u"?"_s, u" freie digitale Adressen ermitteln "_s);
    caption(p, u"Protokoll"_s, L, y(19) + 450, LW);
    // The protocol line spans both columns and cannot be edited.
    line(p, m_txtProtokoll, u"txtProtokoll"_s, F, y(19) + 420, WW, 25)->setReadOnly(true);
    QPalette border = m_txtProtokoll->palette();
    border.setColor(QPalette::Base, colourFromNumber(0x8000000A)); // the active window border's colour
    m_txtProtokoll->setPalette(border);
    caption(p, u"Hersteller | Typ"_s, L, y(20) + 450, LW);
    // Maker runs 1620 wide from 2280; type starts at F + W − 120 = 3960 and ends at 5520; the D
    // button follows at F + 2W − 300 = 5580.
    combo(p, m_cmbHersteller_Decoder, u"cmbHersteller_Decoder"_s, F, y(20) + 420, W - 180);
    combo(p, m_cmbTyp_Decoder, u"cmbTyp_Decoder"_s, F + W - 120, y(20) + 420, W - 240);
    m_btnDecoder = button(p, u"btnDecoder"_s, F + 2 * W - 300, y(20) + 420, u"D"_s, u" Decoder-Hersteller und -Typen anzeigen "_s);

    // Right-hand column: banner, pictures, remarks, functions.
    const int R = 6060;
    caption(p, u"Loknummer / Betriebsnummer"_s, R, 120, 4890);
    m_pnlLoknummer = place<Panel>(p, u"pnlLoknummer"_s, R, 420, 4890, 840);
    // The label fills the whole banner panel.
    m_lblLoknummer = place<QLabel>(m_pnlLoknummer, u"lblLoknummer"_s, 0, 0, 4890, 840);
    m_lblLoknummer->setText(u"Loknr."_s);
    m_lblLoknummer->setToolTip(u" Loknummer "_s);
    m_lblLoknummer->setAlignment(Qt::AlignCenter);
    QPalette banner = m_lblLoknummer->palette();
    banner.setColor(QPalette::WindowText, Qt::white);
    banner.setColor(QPalette::Window, Qt::black);
    m_lblLoknummer->setPalette(banner);
    // Without autoFillBackground a QLabel does not paint its Window colour, and the black banner
    // background would not show.
    m_lblLoknummer->setAutoFillBackground(true);
    QFont arial(u"Arial"_s);
    arial.setPointSize(24);
    arial.setBold(true);
    m_lblLoknummer->setFont(arial);
    caption(p, u"Abbildung"_s, R, 1380, 1700);
    m_imgAbbildung = place<QLabel>(p, u"imgAbbildung"_s, R, 1680, 4500, 1500);
    m_imgAbbildung_F = place<QLabel>(p, u"imgAbbildung_F"_s, R + 4560, 1680, 1500, 1500);
    for (QLabel *picture : {m_imgAbbildung, m_imgAbbildung_F}) {
        picture->setScaledContents(true);
        picture->setFrameShape(QFrame::Box);
    }
    caption(p, u"Anmerkungen"_s, R, 3300, 1700);
    m_txtAnmerkung = place<QPlainTextEdit>(p, u"txtAnmerkung"_s, R, 3600, 6060, 1200);
    m_txtAnmerkung->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtAnmerkung->setToolTip(u" Bemerkungen "_s);

    caption(p, u"Funktion"_s, R, 5010, 1700);
    // The grid is built hidden; the panel created next takes the same top-left corner and holds
    // the visible F0 to F16 fields.
    m_grdFunktionen = place<Grid>(p, u"grdFunktionen"_s, R, 5310, 4725, 4395);
    m_grdFunktionen->setVisible(false);
    m_pnlFunktionen = place<Panel>(p, u"pnlFunktionen"_s, R, 5310, 4560, 4650);
    // Rows are 270 twips apart, so F16 sits at 45 + 16 × 270 = 4365, inside the 4650-high panel.
    for (int i = 0; i <= 16; ++i) {
        auto *fl = place<QLabel>(m_pnlFunktionen, arrayName(u"lblF"_s, i), 60, 45 + i * 270, 420, 240);
        fl->setText(u"F"_s + QString::number(i));
        m_txtF[i] = place<QLineEdit>(m_pnlFunktionen, arrayName(u"txtF"_s, i), 480, 30 + i * 270, 3960, 255);
        m_txtF[i]->setMaxLength(35);
    }

    // The head-light palette lies across the lower part of the window, over the spare-part rows.
    m_pnlLicht = place<Panel>(central, u"pnlLicht"_s, 60, 60 + y(11) + 90, 15120, 1140);
    for (int i = 0; i < 20; ++i) {
        // Images step 690 apart, so the last one starts at 120 + 19 × 690 = 13230 and ends at
        // 13890.
        m_imlLicht[i] = place<PaletteImage>(m_pnlLicht, arrayName(u"imlLicht"_s, i), 120 + i * 690, 90, 660, 495);
        m_imlLicht[i]->setCode(i);
        m_imlLicht[i]->setFrameShape(QFrame::Box);
        m_imlLicht[i]->setScaledContents(true);
    }
    m_lblLicht_Hilfe = place<QLabel>(m_pnlLicht, u"lblLicht_Hilfe"_s, 120, 690, 14880, 315);
    QPalette help = m_lblLicht_Hilfe->palette();
    help.setColor(QPalette::WindowText, QColor(0, 0, 128));
    // The help line takes the palette's Base colour as its background, and autoFillBackground
    // makes that colour paint.
    help.setColor(QPalette::Window, help.color(QPalette::Base));
    m_lblLicht_Hilfe->setPalette(help);
    m_lblLicht_Hilfe->setAutoFillBackground(true);
    // The palette starts hidden; raise keeps it above the input panel for when it is shown.
    m_pnlLicht->setVisible(false);
    m_pnlLicht->raise();
}

void LokomotivenDetails::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(u"menuBar"_s);

    m_mnuDatei = barMenu(bar, u"mnuDatei"_s, u"&Datei"_s);
    m_mnuDatei_neu =
        withShortcut(menuItem(m_mnuDatei, u"mnuDatei_neu"_s, u"&neue Lokomotive eintragen        "_s), u"Ctrl+N"_s);
    menuSeparator(m_mnuDatei, u"mnuDatei_L1"_s);
    m_mnuDatei_drucken =
        withShortcut(menuItem(m_mnuDatei, u"mnuDatei_drucken"_s, u"Lok-Details &drucken"_s), u"Ctrl+D"_s);
    menuSeparator(m_mnuDatei, u"mnuDatei_L2"_s);
    // Items 1 to 8 fill slots 1 to 8 of the array; the first four are captioned "LastLok", the
    // rest "Lastlok".
    for (int i = 1; i <= 8; ++i)
        m_mnuDatei_LastLok[i] = menuItem(m_mnuDatei, arrayName(u"mnuDatei_LastLok"_s, i),
                                         (i <= 4 ? u"LastLok "_s : u"Lastlok "_s) + QString::number(i));
    // The only separator kept in a member.
    m_mnuDatei_L3 = menuSeparator(m_mnuDatei, u"mnuDatei_L3"_s);
    closeItem(m_mnuDatei, this);

    // The decoder menu is built by DecoderLink, and its handles are kept in m_decoderMenu.
    m_decoderMenu = DecoderLink::buildMenu(bar, u"De&coder"_s, u"mnuDecoder_Frei"_s);

    helpAndCloseCommands(bar, this, u"Lokomotiven.htm#Details"_s);

    // The popup menu of the input panel is a top-level menu that is never shown in the bar.
    m_mnuPopUp = barMenu(bar, u"mnuPopUp"_s, u"PopUp"_s);
    m_mnuPopUp_XL = menuItem(m_mnuPopUp, u"mnuPopUp_XL"_s, u"XL-Abbildung"_s);
    m_mnuPopUp_Explosionszeichnung = menuItem(m_mnuPopUp, u"mnuPopUp_Explosionszeichnung"_s, u"E&xplosionszeichnung"_s);
    m_mnuPopUp_Vorbild = menuItem(m_mnuPopUp, u"mnuPopUp_Vorbild"_s, u"Vorbild"_s);
    m_mnuPopUp_Wartung = menuItem(m_mnuPopUp, u"mnuPopUp_Wartung"_s, u"&Wartungszeichnung"_s);
    menuSeparator(m_mnuPopUp, u"mnuPopUp_L1"_s);
    m_mnuPopUp_Reparatur = menuItem(m_mnuPopUp, u"mnuPopUp_Reparatur"_s, u"&Reparaturen"_s);
    m_mnuPopUp_Beschreibung = menuItem(m_mnuPopUp, u"mnuPopUp_Beschreibung"_s, u"&Beschreibung"_s);
    m_mnuPopUp_History = menuItem(m_mnuPopUp, u"mnuPopUp_History"_s, u"&History"_s);
    // This separator and the CV table item are created hidden and kept in no member.
    menuSeparator(m_mnuPopUp, u"mnuPopUp_L2"_s)->setVisible(false);
    menuItem(m_mnuPopUp, u"mnuPopUp_CVTabelle"_s, u"CV - Tabelle anlegen"_s)->setVisible(false);
    menuSeparator(m_mnuPopUp, u"mnuPopUp_L3"_s);
    m_mnuPopUp_Abbildung = menuItem(m_mnuPopUp, u"mnuPopUp_Abbildung"_s, u"Abbildung (seitl.) bearbeiten"_s);
    m_mnuPopUp_AbbildungFront =
        menuItem(m_mnuPopUp, u"mnuPopUp_AbbildungFront"_s, u"Abbildung (Front) bearbeiten          "_s);
    menuSeparator(m_mnuPopUp, u"mnuPopUp_L4"_s);
    m_mnuMC = menuItem(m_mnuPopUp, u"mnuMC"_s, u"Parameter zur MC übertragen"_s);
    menuSeparator(m_mnuPopUp, u"mnuPopUp_L5"_s);
    // The duplicate item is kept in no member, so buildMenus connects nothing to it.
    menuItem(m_mnuPopUp, u"mnuPopUp_Duplizieren"_s, u"Datensatz duplizieren"_s);
}
