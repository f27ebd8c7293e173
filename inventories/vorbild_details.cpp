/*
 * Builds and runs the window that edits the cards of table Vorbilder through a DataBinding. The
 * constructor builds the controls, then the menus, then loads from the Uebergabe slots: the key,
 * the picture folder and the key caption. load either shows all cards in Typ order (key
 * "Hauptmenu") or the cards whose Typ contains the key, and offers to create a card when none
 * matches. Each reposition of the binding runs display, which enables the panel, shows the kind
 * panel chosen from Traktion and TriebzugAnzeigen, and reloads the picture. Kind buttons write
 * their word through the binding, and closing lets go of the key view's record set.
 */
#include "inventories/vorbild_details.h"

#include "app/errors.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "kit/key_filter.h"
#include "kit/menus.h"
#include "kit/panel.h"
#include "app/services.h"
#include "app/state.h"
#include "inventories/vorbild_kinds.h"
#include "inventories/vorbild_picture.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/sql_text.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QColor kBackground(128, 128, 255);
const QColor kCaptionColour(0, 0, 192);
// The navigator's colour tells the two all-cards views apart: yellow for stored order, green for
// Typ order.
const QColor kStoredOrderBar(255, 255, 128);
const QColor kKeyOrderBar(128, 255, 128);
// Window title and key caption of either all-cards view; load replaces both with the handed-over
// key and caption.
const QString kAllCardsCaption = u" Vorbilder anzeigen"_s;
const QString kKeyCaptionAll = u"Baureihe / Gattung"_s;

// Rows of the general area and of the kind panels (twips).
constexpr int kRowStep = 390;
// Row step inside a kind panel, smaller than kRowStep, so that eleven steam rows fit into one
// panel.
constexpr int kPanelRowStep = 345;
constexpr int kPanelTop = 600; // a kind panel stands this far below the top of the input panel

// Copies the widget's palette, changes one role and sets it back, so the other roles keep their
// values.
void setColour(QWidget *w, QPalette::ColorRole role, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

} // namespace

// load reads the picture label, the picture box and the combo boxes that buildControls creates, so
// it has to run last.
VorbildDetails::VorbildDetails(QWidget *parent) : QMainWindow(parent)
{
    buildControls();
    buildMenus();
    load();
}

VorbildDetails::~VorbildDetails() = default;

// ---- form -----------------------------------------------------------------------------------------------

QLabel *VorbildDetails::caption(QWidget *parent, const QString &text, int left, int top, int width)
{
    // Each caption takes the next value of m_label for its name; every caption is 255 twips high.
    return placeLabel(parent, arrayName(u"Label"_s, m_label++), text, left, top, width, 255);
}

QLineEdit *VorbildDetails::box(QWidget *parent, const QString &field, int maxLength, int left, int top,
                               int width, bool centred)
{
    // The edit is named "txt" plus its field and is bound to the field of the same name, so one
    // string names both the control and the column.
    auto *b = place<QLineEdit>(parent, u"txt"_s + field, left, top, width, 315);
    b->setMaxLength(maxLength);
    if (centred)
        b->setAlignment(Qt::AlignCenter);
    setColour(b, QPalette::Text, Qt::black);
    m_Data->bind(b, field);
    return b;
}

QComboBox *VorbildDetails::choice(QWidget *parent, const QString &name, const QString &field, int left, int top,
                                  int width)
{
    auto *c = place<QComboBox>(parent, name, left, top, width, 315);
    // Editable with NoInsert: text typed in is written to the bound field but is never added to
    // the suggestion list.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    setColour(c, QPalette::Text, Qt::black);
    m_Data->bind(c, field);
    return c;
}

void VorbildDetails::buildControls()
{
    FormOptions options;
    options.windowColour = false; // the card keeps its own colours and icon
    options.mainIcon = false;
    options.face = FormFace::Arial;
    initForm(*this, kVorbildDetails, u"Vorbild"_s, twipsRect(0, 0, 15360, 11100), options);
    setColour(this, QPalette::Window, kBackground);
    setColour(this, QPalette::WindowText, kCaptionColour);
    setAutoFillBackground(true);

    auto *central = new QWidget(this);
    central->setObjectName(u"Arbeitsbereich"_s);
    setCentralWidget(central);

    // The binding has to exist before the areas are built, because box and choice bind each
    // control to it.
    m_Data = new DataBinding(this);
    m_Data->setObjectName(u"Data"_s);

    // The input panel is the parent of the general area, the kind panels and the navigator, so it
    // is placed before them.
    m_pnlPanel = place<Panel>(central, u"pnlPanel"_s, 120, 120, 15000, 5640);
    m_pnlPanel->setBackground(kBackground);
    buildGeneralArea();
    buildKindPanels();

    m_navigator = m_Data->createNavigator(m_pnlPanel, u" Vorbild"_s);
    m_navigator->setObjectName(u"Data"_s);
    m_navigator->setGeometry(twipRect(7560, 5220, 4800, 330));
    m_navigator->setToolTip(u" |< erster   < vorheriger   nächster >   letzter >| "_s);
    m_navigator->setAutoFillBackground(true);

    buildPictureArea();
    m_Data->watchWindow(this);
    // Every reposition of the binding's record set redraws the card through display, wrapped in
    // runGuarded.
    connect(m_Data, &DataBinding::reposition, this, [this] { runGuarded([this] { display(); }); });
}

void VorbildDetails::buildGeneralArea()
{
    QWidget *p = m_pnlPanel;
    // Captions start at 120 and boxes at 2400 twips; row r lies at 120 + r × 390, so row 9 is at
    // 3630. Captions sit 30 twips lower than their box, and unit captions start at 2400 + 900 + 60
    // = 3360.
    const int l = 120, x = 2400, wide = 3600, narrow = 900;
    auto y = [](int row) { return 120 + row * kRowStep; };
    auto unit = [&](const QString &text, int row) { caption(p, text, x + narrow + 60, y(row) + 30, 600); };

    // A bold label whose text load and showView replace with the caption of the current key.
    m_lblTyp = place<QLabel>(p, u"lblTyp"_s, l, y(0) + 30, 2160, 255);
    QFont bold = m_lblTyp->font();
    bold.setBold(true);
    m_lblTyp->setFont(bold);
    m_lblTyp->setText(kKeyCaptionAll);
    box(p, u"Typ"_s, 50, x, y(0), wide, true);
    caption(p, u"Hersteller"_s, l, y(1) + 30, 2160);
    box(p, u"Hersteller"_s, 50, x, y(1), wide);
    caption(p, u"Baujahr(e)"_s, l, y(2) + 30, 2160);
    box(p, u"Bauzeit"_s, 50, x, y(2), wide);
    caption(p, u"Anzahl"_s, l, y(3) + 30, 2160);
    box(p, u"Anzahl"_s, 4, x, y(3), narrow, true);
    caption(p, u"Ausserdienststellung"_s, l, y(4) + 30, 2160);
    box(p, u"Ausserdienst"_s, 50, x, y(4), wide);
    caption(p, u"Nummerierung"_s, l, y(5) + 30, 2160);
    box(p, u"Nummerierung"_s, 50, x, y(5), wide);
    caption(p, u"Achsfolge"_s, l, y(6) + 30, 2160);
    box(p, u"Achsfolge"_s, 25, x, y(6), wide);
    caption(p, u"LüP"_s, l, y(7) + 30, 2160);
    box(p, u"LueP"_s, 6, x, y(7), narrow, true);
    unit(u"mm"_s, 7);
    caption(p, u"Geschwindigkeit (max)"_s, l, y(8) + 30, 2160);
    box(p, u"Geschwindigkeit"_s, 3, x, y(8), narrow, true);
    unit(u"km/h"_s, 8);
    caption(p, u"Dienstgewicht"_s, l, y(9) + 30, 2160);
    box(p, u"Dienstgewicht"_s, 3, x, y(9), narrow, true);
    unit(u"t"_s, 9);

    // The locomotive panel begins at row 10 (120 + 10 × 390 = 4020) and is three rows high. Its
    // children are shifted 60 twips left, so its boxes at 60 + 2340 line up with the outer boxes
    // at 2400.
    m_pnlLok = place<Panel>(p, u"pnlLok"_s, 60, y(10), 7200, 3 * kRowStep);
    m_pnlLok->setBackground(kBackground);
    m_pnlLok->setBevel(Panel::None, 0);
    QWidget *lok = m_pnlLok;
    auto lokY = [](int row) { return row * kRowStep; };
    caption(lok, u"Leistung"_s, l - 60, lokY(0) + 30, 2160);
    box(lok, u"Leistung"_s, 5, x - 60, lokY(0), narrow, true);
    caption(lok, u"kW"_s, x - 60 + narrow + 60, lokY(0) + 30, 600);
    caption(lok, u"Anfahrzugkraft"_s, l - 60, lokY(1) + 30, 2160);
    box(lok, u"Anfahrzugkraft"_s, 5, x - 60, lokY(1), narrow, true);
    caption(lok, u"kN"_s, x - 60 + narrow + 60, lokY(1) + 30, 600);
    m_lblTraktion = place<QLabel>(lok, u"lblTraktion"_s, l - 60, lokY(2) + 30, 2160, 255);
    m_lblTraktion->setText(u"Traktion"_s);
    m_txtTraktion = box(lok, u"Traktion"_s, 25, x - 60, lokY(2), wide);
    m_txtTraktion->setReadOnly(true); // only the kind buttons change the kind

    const int rowPicture = 5220;
    auto *pictureCaption = caption(p, u"Abbildung"_s, l, rowPicture + 30, 1000);
    pictureCaption->setFont(bold);
    setColour(pictureCaption, QPalette::WindowText, Qt::black);
    // Shows the picture folder; the 100-twip width is provisional, because placePictureName fits
    // the label to its text and moves the box and the button after it.
    m_lblAbbildung = place<QLabel>(p, u"lblAbbildung"_s, 1200, rowPicture + 30, 100, 255);
    m_lblAbbildung->setToolTip(u" Vorgabe aus Konfiguration > Verzeichnisse > Vorbild "_s);
    m_txtAbbildung = box(p, u"Abbildung"_s, 25, 1400, rowPicture, 2400);
    m_btnAbbildungRefresh = place<QToolButton>(p, u"btnAbbildungRefresh"_s, 3920, rowPicture, 345, 315);
    m_btnAbbildungRefresh->setText(u"↻"_s);
    m_btnAbbildungRefresh->setToolTip(u" lädt die Abbildung neu "_s);
    connect(m_btnAbbildungRefresh, &QToolButton::clicked, this, [this] { runGuarded([this] { subLoadAbbildung(); }); });
    // A typed file name makes the refresh button the default one: Enter then loads the picture.
    connect(m_txtAbbildung, &QLineEdit::textEdited, this, [this] { m_refreshIsDefault = true; });
    // Enter clicks refresh only after the name has been typed into. textEdited does not fire on
    // programmatic changes, and display clears the flag on every card change.
    connect(m_txtAbbildung, &QLineEdit::returnPressed, this, [this] {
        if (m_refreshIsDefault)
            m_btnAbbildungRefresh->click();
    });
}

void VorbildDetails::buildKindPanels()
{
    QWidget *p = m_pnlPanel;
    // Both key filters are shared: each field passes one of them or none, and the filter then
    // watches that field's box.
    auto *digits = new KeyFilter(KeyFilter::kDigits, this);
    auto *decimals = new KeyFilter(KeyFilter::kDecimal, this);
    m_kinds = new QButtonGroup(this);
    m_kinds->setExclusive(true);
    for (int kind = 0; kind < VorbildKinds::kCount; ++kind) {
        // Buttons step 660 twips to the right, so kind 6 starts at 7680 + 6 × 660 = 11640.
        auto *b = place<QToolButton>(p, arrayName(u"rbnTyp"_s, kind), 7680 + kind * 660, 120, 615, 450);
        b->setCheckable(true);
        b->setAutoRaise(true);
        // The button shows the first two letters of its kind word, for example "Da" for "Dampf".
        b->setText(VorbildKinds::word(kind).left(2));
        b->setToolTip(VorbildKinds::tooltip(kind));
        m_kinds->addButton(b, kind);
        m_rbnTyp[kind] = b;

        // All seven panels share one position and size; showKind makes exactly one of them
        // visible.
        auto *panel = place<Panel>(p, arrayName(u"pnlTyp"_s, kind), 7560, kPanelTop, 7320, 4560);
        panel->setBackground(kBackground);
        auto *title = place<QLabel>(panel, arrayName(u"lblTitel"_s, kind), 120, 60, 6000, 480);
        QFont black(u"Arial Black"_s);
        black.setPointSize(18);
        title->setFont(black);
        setColour(title, QPalette::WindowText, QColor(224, 224, 224));
        title->setText(VorbildKinds::word(kind));
        // Only the multiple-unit panel is shown before a card has chosen one.
        panel->setVisible(kind == VorbildKinds::kMultipleUnit);
        m_pnlTyp[kind] = panel;
    }
    // The button id is the kind number, so a click hands selectKind the kind directly.
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int kind) { runGuarded([this, kind] { selectKind(kind); }); });

    const int l = 240, x = 2760, narrow = 900, wide = 3600;
    // Rows of a kind panel: 720 + row × 345 twips, for example row 3 at 1755.
    auto y = [](int row) { return 720 + row * kPanelRowStep; };
    QLabel *lastCaption = nullptr;
    // Places a caption and a bound box in the panel of a kind. The caption ends 60 twips before
    // the box (width 2760 − 240 − 60 = 2460 at the default left), and a box is wide when it takes
    // 50 or more characters. lastCaption keeps the caption so that the caller can add to it.
    auto field = [&](int kind, int row, const QString &text, const QString &name, int max, const QString &unitText,
                     KeyFilter *filter, int left = 240) {
        QWidget *panel = m_pnlTyp[kind];
        lastCaption = caption(panel, text, left, y(row) + 30, x - left - 60);
        // Only the steam figures and the number of motors are centred; the other panels align left.
        auto *b = box(panel, name, max, x, y(row), max >= 50 ? wide : narrow, kind <= 1);
        // The unit always stands right of a narrow box, at 2760 + 900 + 60 = 3720, whatever the
        // box width.
        if (!unitText.isEmpty())
            caption(panel, unitText, x + narrow + 60, y(row) + 30, 600);
        if (filter)
            filter->watch(b);
        return b;
    };

    // Steam
    field(0, 0, u"Ø Treibrad"_s, u"DmTreibrad"_s, 5, u"mm"_s, digits);
    field(0, 1, u"Ø Laufrad vorne"_s, u"DmLaufradVorn"_s, 5, u"mm"_s, digits);
    field(0, 2, u"Ø Laufrad hinten"_s, u"DmLaufradHinten"_s, 5, u"mm"_s, digits);
    field(0, 3, u"Zylinder"_s, u"Zylinder"_s, 2, {}, digits);
    field(0, 4, u"Ø Zylinder"_s, u"DmZylinder"_s, 5, u"mm"_s, digits);
    field(0, 5, u"Kolbenhub"_s, u"Kolbenhub"_s, 5, u"mm"_s, digits);
    field(0, 6, u"Kesselüberdruck"_s, u"Kesselueberdruck"_s, 5, u"bar"_s, digits);
    // Areas and volumes take the decimal filter; lengths, counts and pressures take digits only.
    field(0, 7, u"Rostfläche"_s, u"Rostflaeche"_s, 5, u"m²"_s, decimals);
    field(0, 8, u"Überhitzerfläche"_s, u"Ueberhitzerflaeche"_s, 5, u"m²"_s, decimals);
    field(0, 9, u"Wasservorrat"_s, u"Wasservorrat"_s, 5, u"m³"_s, decimals);
    // The last steam row, row 10, lies at 720 + 10 × 345 = 4170; its 315-twip box ends at 4485,
    // inside the panel's 4560.
    field(0, 10, u"Verdampfungsheizfläche"_s, u"Verdampfung"_s, 5, u"m²"_s, decimals);

    // Electric
    caption(m_pnlTyp[1], u"Antrieb"_s, l, y(0) + 30, 2400);
    // The combo boxes start empty; subLadeListen fills them once the card view is open.
    m_cmbAntrieb = choice(m_pnlTyp[1], u"cmbAntrieb"_s, u"Antrieb"_s, x, y(0), wide);
    caption(m_pnlTyp[1], u"Steuerung"_s, l, y(1) + 30, 2400);
    m_cmbSteuerung = choice(m_pnlTyp[1], u"cmbSteuerung"_s, u"Steuerung"_s, x, y(1), wide);
    field(1, 2, u"Fahrmotoren"_s, u"Fahrmotoren"_s, 2, {}, digits);
    // lastCaption is the "Fahrmotoren" caption the field call just made.
    lastCaption->setToolTip(u" Anzahl der Fahrmotoren "_s);

    // Diesel
    caption(m_pnlTyp[2], u"Motorbauart"_s, l, y(0) + 30, 2400);
    m_cmbMotorbauart = choice(m_pnlTyp[2], u"cmbMotorbauart"_s, u"Motorbauart"_s, x, y(0), wide);
    caption(m_pnlTyp[2], u"Leistungsübertragung"_s, l, y(1) + 30, 2400);
    m_cmbLeistungsuebertragung =
        choice(m_pnlTyp[2], u"cmbLeistungsuebertragung"_s, u"Leistungsuebertragung"_s, x, y(1), wide);

    // Battery
    field(3, 0, u"Reichweite"_s, u"Reichweite"_s, 5, u"km"_s, digits);
    field(3, 1, u"Kapazität"_s, u"Kapazitaet"_s, 5, u"kWh"_s, digits);

    // Coaches
    field(4, 0, u"Klasse(n)"_s, u"Klasse"_s, 50, {}, nullptr);
    // One heading for the four class rows; it ends at 240 + 1200 = 1440, so the class captions
    // begin at 1560 to its right.
    caption(m_pnlTyp[4], u"Sitzplätze"_s, l, y(1) + 30, 1200);
    for (int k = 1; k <= 4; ++k)
        field(4, k, QString::number(k) + u". Kl"_s, u"SitzplaetzeKL"_s + QString::number(k), 3, {}, digits, 1560);

    // Goods wagons
    field(5, 0, u"Aufbauten"_s, u"Aufbauten"_s, 50, {}, nullptr);

    // Multiple units
    field(6, 0, u"Triebköpfe"_s, u"Triebkoepfe"_s, 5, {}, digits);
    field(6, 1, u"Mittelwagen"_s, u"Mittelwagen"_s, 5, {}, digits);
    caption(m_pnlTyp[6], u"Sitzplätze"_s, l, y(2) + 30, 1200);
    // Multiple units have seats in two classes only, in their own fields SitzplaetzeTzKL1 and
    // SitzplaetzeTzKL2.
    field(6, 2, u"1. Kl"_s, u"SitzplaetzeTzKL1"_s, 5, {}, digits, 1560);
    field(6, 3, u"2. Kl"_s, u"SitzplaetzeTzKL2"_s, 5, {}, digits, 1560);
    field(6, 4, u"Drehgestellbauart"_s, u"Drehgestellbauart"_s, 50, {}, nullptr);
}

void VorbildDetails::buildPictureArea()
{
    // Placed in the central widget below the input panel, which ends at 120 + 5640 = 5760 twips.
    m_picture = new VorbildPicture(centralWidget(), 120, 5880);
}

void VorbildDetails::buildMenus()
{
    QMenuBar *bar = menuBar();
    QMenu *datei = barMenu(bar, u"mnuDatei"_s, u"&Datei"_s);
    connect(menuItem(datei, u"mnuDatei_chronologisch"_s, u"alle Vorbilder chronologisch"_s), &QAction::triggered,
            this, guarded([this] { showView(View::StoredOrder); }));
    connect(menuItem(datei, u"mnuDatei_Baureihe"_s, u"alle Vorbilder nach Baureihe / Gattung        "_s),
            &QAction::triggered, this, guarded([this] { showView(View::KeyOrder); }));
    menuSeparator(datei, u"mnuDatei_L1"_s);
    closeItem(datei, this);
    helpAndCloseCommands(bar, this, u"Vorbilder.htm"_s);
}

// ---- opening --------------------------------------------------------------------------------------------

void VorbildDetails::load()
{
    // Uebergabe slots 1 to 3 hold the key, the picture folder and the key caption; openKeyView
    // also reads slot 4 for a new card's Traktion.
    const QString key = Uebergabe[1].toString();
    const QString folder = Uebergabe[2].toString();
    const QString keyCaption = Uebergabe[3].toString();
    setWindowTitle(u" Vorbild "_s + keyCaption + u' ' + key);

    // The label holds the folder that subLoadAbbildung puts in front of the file name, so it is
    // set before any card is shown.
    m_lblAbbildung->setText(folder);
    placePictureName();
    m_lblTyp->setText(keyCaption);

    MenueRechtsbuendig(this, 2);
    resetPointer();

    // The key "Hauptmenu" opens all cards in Typ order instead of a key view.
    if (key == u"Hauptmenu"_s)
        showView(View::KeyOrder);
    else
        openKeyView(key);
    subLadeListen();
}

void VorbildDetails::openKeyView(const QString &key)
{
    // Without an open database the window opening fails with error 3420 before any query is made.
    if (!databaseIsOpen())
        throw AppError(3420, u"Objekt ungültig oder nicht mehr festgelegt."_s);
    Database &db = currentDatabase();
    // The key is matched as it stands: pattern characters and apostrophes in a class name are text.
    const QString pattern = u'*' + likeLiteral(key) + u'*';
    // The count uses the same pattern as the key view below, so a key "E 10" also counts a card
    // with Typ "E 103".
    const int count = db.scalar(u"SELECT COUNT(*) FROM Vorbilder WHERE Typ LIKE ?"_s, {pattern}).toInt();
    if (count < 1) {
        const int answer = messageBox(u"Ein Vorbild für <"_s + key + u"> wurde noch nicht angelegt !        "_s
                                          + u"\r\r"_s + u"Datensatz jetzt anlegen ?"_s,
                                      Mb::YesNo | Mb::Question, u" Vorbild anzeigen..."_s);
        // Declining the new card falls back to all cards in Typ order, not to an empty view.
        if (answer != Mb::Yes) {
            showView(View::KeyOrder);
            return;
        }
        // The new card takes the key as Typ, so the LIKE query below finds it. Abbildung is set to
        // an empty text.
        auto table = db.openTable(u"Vorbilder"_s);
        table->addNew();
        table->setValue(u"Typ"_s, key);
        table->setValue(u"Traktion"_s, Uebergabe[4].toString());
        table->setValue(u"Abbildung"_s, QString());
        table->update();
    }
    // The window keeps m_rs until closeEvent; the binding works on a clone of it.
    m_rs = db.openRecordset(u"SELECT * FROM Vorbilder WHERE Typ LIKE ?"_s, {pattern});
    m_Data->setRecordset(m_rs->clone());
}

void VorbildDetails::subLadeListen()
{
    // Fixed suggestions only; because the boxes are editable, a card can hold other text as well.
    m_cmbAntrieb->addItems({u"Buchli-Antrieb"_s, u"Federtopfantrieb"_s, u"Gummiringfeder"_s,
                            u"Hohlwellenantrieb"_s, u"Kuppelstangen"_s, u"Tatzlager"_s,
                            u"Siemens Vertikalmotor"_s});
    m_cmbSteuerung->addItems({u"Lastschalter"_s, u"Nockenschaltwerk"_s, u"Schuetzsteuerung"_s});
    m_cmbMotorbauart->addItems(
        {u"16V2"_s, u"116V1D"_s, u"6-Zylinder-Reihenmotor"_s, u"12-Zylinder-Dieselmotor"_s,
         u"2 x 12-Zylinder-Dieselmotor"_s, u"12-Zylinder-Dieselmotor mit Abgasturbolader"_s,
         u"12-Zylinder-Dieselmotor + zuschaltbare Gasturbine"_s, u"2VD14,5/12 1SRI"_s, u"301"_s, u"A2L514"_s,
         u"A3L514"_s, u"A6M517"_s, u"F2L712"_s, u"Gasturbine"_s, u"KD12Z"_s, u"SE 110"_s, u"MAH 711"_s,
         u"MAH  914"_s, u"MaK MA 301 FAK"_s, u"MLH 714"_s, u"MWM TRHS 518A"_s, u"VD 8"_s});
    m_cmbLeistungsuebertragung->addItems({u"elektrisch"_s, u"hydraulisch"_s, u"mechanisch"_s, u"Pressluft"_s});
}

void VorbildDetails::placePictureName()
{
    // The label grows or shrinks to its text at a fixed 255-twip height. The box then moves 60
    // twips to its right and the button 120 twips after the box, both keeping their width and
    // height.
    m_lblAbbildung->adjustSize();
    m_lblAbbildung->resize(m_lblAbbildung->width(), twipsToPixels(255));
    const int right = m_lblAbbildung->geometry().right() + 1;
    m_txtAbbildung->move(right + twipsToPixels(60), m_txtAbbildung->y());
    m_btnAbbildungRefresh->move(m_txtAbbildung->geometry().right() + 1 + twipsToPixels(120),
                                m_btnAbbildungRefresh->y());
}

// ---- views and cards ------------------------------------------------------------------------------------

void VorbildDetails::showView(View view)
{
    // setRecordSource + refresh writes a pending edit back before the view changes.
    const bool stored = view == View::StoredOrder;
    // Stored order opens the table as it stands; key order sorts by Typ.
    m_Data->setRecordSource(stored ? u"Vorbilder"_s : u"SELECT * FROM Vorbilder ORDER BY Typ"_s);
    setColour(m_navigator, QPalette::Window, stored ? kStoredOrderBar : kKeyOrderBar);
    m_lblTyp->setText(kKeyCaptionAll);
    setWindowTitle(kAllCardsCaption);
    m_Data->refresh();
}

void VorbildDetails::display()
{
    // A view without a current card disables the whole input panel.
    const auto rs = m_Data->recordset();
    if (!rs || !rs->hasCurrent()) {
        m_pnlPanel->setEnabled(false);
        return;
    }
    // A view with a card is editable again, also after an empty one.
    m_pnlPanel->setEnabled(true);
    // A Traktion word that is none of the kinds leaves the panels and the caption as the previous
    // card showed them.
    if (const auto kind = VorbildKinds::kindOfCard(rs->value(u"Traktion"_s), rs->value(u"TriebzugAnzeigen"_s))) {
        showKind(*kind);
        m_lblTraktion->setText(VorbildKinds::kindCaption(*kind));
    }
    // A new card starts with Enter not reloading the picture until its name has been typed into
    // again.
    m_refreshIsDefault = false;
    subLoadAbbildung();
}

void VorbildDetails::showKind(int kind)
{
    for (Panel *panel : m_pnlTyp)
        panel->setVisible(false);
    // The panel is put back at kPanelTop, keeping its x.
    m_pnlTyp[kind]->move(m_pnlTyp[kind]->x(), twipsToPixels(kPanelTop));
    m_pnlTyp[kind]->setVisible(true);
    // setChecked does not emit idClicked, so showing a kind never writes the card through
    // selectKind.
    m_rbnTyp[kind]->setChecked(true);
    // Wagon kinds hide the power, tractive-force and kind rows.
    m_pnlLok->setVisible(VorbildKinds::showsLocomotivePanel(kind));
    // Only the box text changes here; the read-only box lets nothing else change it.
    m_txtTraktion->setText(VorbildKinds::word(kind));
}

void VorbildDetails::selectKind(int kind)
{
    showKind(kind);
    // Unlike showKind, this writes the kind word into the bound field through the binding.
    m_Data->storeText(m_txtTraktion, VorbildKinds::word(kind));
}

void VorbildDetails::subLoadAbbildung()
{
    // The folder comes from the label and the file name from the box, as they stand at this
    // moment.
    m_picture->load({m_lblAbbildung->text(), m_txtAbbildung->text()});
}

// ---- closing --------------------------------------------------------------------------------------------

void VorbildDetails::closeEvent(QCloseEvent *event)
{
    // The binding has written the card back before this runs (a failed write keeps the window open and
    // was reported); only then is the key view's own record set let go.
    if (m_rs)
        m_rs->close();
    // The pointer is cleared after closing, so the record set is not used again.
    m_rs.reset();
    QMainWindow::closeEvent(event);
}
