/*
 * Runs the locomotive detail window. One main window is bound to the Lokomotiven table through
 * m_Data, and a second binding, m_Data2, feeds the decoder function grid. The constructor builds
 * controls and menus. connectControls then binds each box to a field and wires the buttons, popup
 * items, palette and search, and load sets the record source, fills the lists and refreshes. Each
 * reposition of the binding calls display, which redraws the banner, pictures, pictograms, decoder
 * state and functions, and records the locomotive in the last-viewed list unless LokDetailsLaden
 * marks loading.
 */
#include "locomotives/lokomotiven_details.h"

#include "app/config.h"
#include "app/decoder_link.h"
#include "kit/detail_record.h"
#include "kit/detail_search_panel.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "kit/panel.h"
#include "app/services.h"
#include "app/state.h"
#include "kit/status_colour.h"
#include "locomotives/head_light_palette.h"
#include "locomotives/last_lok_list.h"
#include "locomotives/lok_links.h"
#include "locomotives/mc_uebertragung.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/numeric.h"
#include "platform/value_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A function-local static, so the hook exists on first use; setScreenFontList replaces it, and
// screenFonts asks it before the system.
ScreenFontList &fontListSource()
{
    static ScreenFontList source;
    return source;
}

const QString kBannerFont = u"DIN 1451 Mittelschrift DB"_s;
const QString kSelectAll = u"SELECT * FROM Lokomotiven ORDER BY LfdNr"_s;
const QString kSelectOne = u"SELECT * FROM Lokomotiven WHERE ID = ?"_s;

// False for an empty or all-blank text; only the plain space counts as blank here, so a tab makes
// the result true.
bool holdsMoreThanBlanks(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c != u' '; });
}

// A picture from a folder, found by name without regard to case; empty when there is none.
QPixmap pictureIn(const QString &folder, const QString &name)
{
    // With no name there is nothing to look for; a file that is found but cannot be loaded as a
    // picture still gives a null QPixmap.
    if (name.isEmpty())
        return {};
    const auto file = findFileNoCase(folder, name);
    return file ? QPixmap(*file) : QPixmap();
}

bool fileIn(const QString &folder, const QString &name)
{
    return !name.isEmpty() && findFileNoCase(folder, name).has_value();
}

} // namespace

void setScreenFontList(ScreenFontList list) { fontListSource() = std::move(list); }

QStringList screenFonts()
{
    // An installed list takes precedence; otherwise the system's font families are asked.
    if (fontListSource())
        return fontListSource()();
    return QFontDatabase::families();
}

LokomotivenDetails::LokomotivenDetails(QWidget *parent) : QMainWindow(parent)
{
    initForm(*this, kLokomotivenDetails, u" Lokomotiven Details"_s, twipsRect(0, 0, 15360, 11100),
             {.face = FormFace::Arial});
    m_Data = new DataBinding(this);
    // The window shows one record of all of them: it holds their places, and reads a record when shown.
    m_Data->setRowValues(RowValues::OnDemand);
    m_Data2 = new DataBinding(this);
    buildControls();
    buildMenus();
    connectControls();
    load();
}

// The controls join the record and their commands once both they and the menus stand: a button and
// its popup item run one command.
void LokomotivenDetails::connectControls()
{
    // The steppers need the built controls, so they are made first. The Licht stepper gets no
    // scroll bar, because m_scrLicht drives the palette through scrLicht_Change instead.
    m_aufbau = std::make_unique<PictogramStepper>(lokAufbauStrip(), m_imgAufbau, m_scrAufbau, m_lblAufbau, m_Data);
    m_licht = std::make_unique<PictogramStepper>(lokLichtStrip(), m_imgLicht, nullptr, m_lblLIcht, m_Data);
    m_kupplung = std::make_unique<PictogramStepper>(lokKupplungStrip(), m_imgKupplung, m_scrKupplung, m_lblKupplung, m_Data);

    // Bound controls
    DataBinding &d = *m_Data;
    d.bind(m_txtLfdNr, u"lfdNr"_s);
    d.bind(m_txtBaureihe, u"Baureihe"_s);
    d.bind(m_cmbAntrieb, u"Antrieb"_s);
    d.bind(m_txtBezeichnung, u"Bezeichnung"_s);
    d.bind(m_txtLoknummer, u"Loknummer"_s);
    d.bind(m_txtEpoche, u"Epoche"_s);
    d.bind(m_cmbHersteller_Lok, u"Hersteller_Lok"_s);
    d.bind(m_txtBestellNr, u"BestellNr"_s);
    d.bind(m_txtBauzeit, u"Bauzeit"_s);
    d.bind(m_txtFertigungsNr, u"FertigungsNr"_s);
    d.bind(m_txtKaufdatum, u"Kaufdatum"_s);
    d.bind(m_txtPreis, u"Preis"_s, u"###,##0.00"_s);
    d.bind(m_txtAbbildung, u"Abbildung"_s);
    d.bind(m_txtExplosionszeichnung, u"Explosionszeichnung"_s);
    d.bind(m_cmbSpurweiten, u"Spurweite"_s);
    d.bind(m_txtAchsfolge, u"Achsfolge"_s);
    d.bind(m_txtLueP, u"LueP"_s);
    d.bind(m_lblAufbau, u"Aufbau"_s);
    d.bind(m_lblLIcht, u"Licht"_s);
    d.bind(m_lblKupplung, u"Kupplung"_s);
    d.bind(m_txtSchleifer, u"Schleifer"_s);
    d.bind(m_txtHaftreifen, u"Haftreifen"_s);
    d.bind(m_txtKohlebuersten, u"Kohlebuersten"_s);
    d.bind(m_txtPantograph, u"Pantograph"_s);
    d.bind(m_txtAnmerkung, u"Anmerkung"_s);
    d.bind(m_cmbTyp_Motor, u"Typ_Motor"_s);
    d.bind(m_cmbSteuerung, u"Steuerung"_s);
    d.bind(m_txtDecoder, u"Decoder"_s);
    d.bind(m_txtDigAdr, u"digAdr"_s);
    d.bind(m_txtProtokoll, u"Protokoll"_s);
    d.bind(m_cmbHersteller_Decoder, u"Hersteller_Decoder"_s);
    d.bind(m_cmbTyp_Decoder, u"Typ_Decoder"_s);
    // Seventeen boxes, F0 to F16, are bound to the fields of the same names; they are what the
    // window shows when the decoder has no function rows.
    for (int i = 0; i <= 16; ++i)
        d.bind(m_txtF[i], u"F"_s + QString::number(i));
    d.bind(m_cmbStatus, u"Status"_s);
    d.watchWindow(this);

    // Reactions
    connect(m_Data, &DataBinding::reposition, this, guarded([this] { display(); }));
    connect(m_scrAufbau, &QScrollBar::valueChanged, this, [this](int v) { m_aufbau->stepped(v); });
    connect(m_scrKupplung, &QScrollBar::valueChanged, this, [this](int v) { m_kupplung->stepped(v); });
    connect(m_scrLicht, &QScrollBar::valueChanged, this, [this](int v) { scrLicht_Change(v); });
    // Each palette image sends its code to the help line on hover and to imlLicht_DoubleClick on
    // double-click; that handler decides whether to assign.
    for (PaletteImage *image : m_imlLicht) {
        connect(image, &PaletteImage::hovered, this, [this](int code) { m_lblLicht_Hilfe->setText(lightHelpText(code)); });
        connect(image, &PaletteImage::doubleClicked, this, [this](int code) { imlLicht_DoubleClick(code); });
    }
    connect(m_imgLicht, &LightDropTarget::dropped, this, [this](int code) { imgLicht_DragDrop(code); });
    connect(m_txtBaureihe, &QLineEdit::textChanged, this, [this] { txtBaureihe_Change(); });
    connect(m_cmbStatus, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { runGuarded([this, text] { subCheckStatus(text); }); });
    m_search = std::make_unique<DetailSearchPanel>(
        DetailSearchControls{m_Data, m_cmbSuchenNach, m_lstSuchenNach, m_lblGefunden, m_navigator}, u"Lokomotiven"_s);
    // The number banner stays hidden while a search finds nothing.
    m_search->connectLists([this](int hits) { m_pnlLoknummer->setVisible(hits > 0); });
    m_imgData->installEventFilter(this);
    m_pnlEingabe->installEventFilter(this);

    // Every menu command connected through this wrapper runs inside guarded.
    const auto onMenu = [this](QAction *item, std::function<void()> f) {
        connect(item, &QAction::triggered, this, guarded(std::move(f)));
    };
    onMenu(m_mnuDatei_neu, [this] { mnuDatei_neu_Click(); });
    onMenu(m_mnuDatei_drucken, [this] { mnuDatei_drucken_Click(); });
    for (int i = 1; i <= 8; ++i)
        onMenu(m_mnuDatei_LastLok[i], [this, i] { mnuDatei_LastLok_Click(i); });
    connect(m_btnDigAdr, &QToolButton::clicked, this,
            guarded([this] { WindowRegistry::instance().open(kAdressen, true, this); }));

    // Texts, pictures, drawings and the windows of the record's related data; each button and its popup
    // item run the same command.
    m_links = std::make_unique<LokLinks>(*m_Data, *this);
    // The button or the popup item may be null, and whichever is present gets the same command;
    // the two picture-editing entries, for example, have only a popup item.
    auto linked = [&](QToolButton *button, QAction *popupItem, std::function<void()> f) {
        if (button)
            connect(button, &QToolButton::clicked, this, guarded(f));
        if (popupItem)
            onMenu(popupItem, f);
    };
    linked(m_btnBeschreibung, m_mnuPopUp_Beschreibung, [this] { m_links->editText(u"Beschreibung"_s); });
    linked(m_btnHistory, m_mnuPopUp_History, [this] { m_links->editText(u"History"_s); });
    linked(m_btnXL, m_mnuPopUp_XL, [this] { m_links->showLargePicture(); });
    linked(m_btnWartung, m_mnuPopUp_Wartung, [this] { m_links->showMaintenanceDrawing(); });
    linked(m_btnExplosionszeichnung, m_mnuPopUp_Explosionszeichnung, [this] { m_links->showExplodedDrawing(); });
    linked(nullptr, m_mnuPopUp_Abbildung, [this] { m_links->editPicture(false); });
    linked(nullptr, m_mnuPopUp_AbbildungFront, [this] { m_links->editPicture(true); });
    linked(m_btnVorbild, m_mnuPopUp_Vorbild, [this] { m_links->showPrototype(); });
    linked(m_btnReparatur, m_mnuPopUp_Reparatur, [this] { m_links->showRepairs(); });
    // Index 0 is a placeholder so that i lines up with m_btnShowErsatzteil[i] for 1 to 4.
    const std::array<QLineEdit *, 5> orderNumbers{nullptr, m_txtSchleifer, m_txtHaftreifen, m_txtKohlebuersten, m_txtPantograph};
    for (int i = 1; i <= 4; ++i)
        linked(m_btnShowErsatzteil[i], nullptr, [this, box = orderNumbers[i]] { m_links->showSparePart(box->text()); });
    m_imgAbbildung->installEventFilter(this);
    m_imgAbbildung_F->installEventFilter(this);
    // "Datensatz duplizieren" stays without a command: nothing calls the copy of a record.

    // The decoder link; a decoder linked here brings its function list.
    m_link = std::make_unique<DecoderLink>(
        DecoderLinkControls{m_Data, m_txtDecoder, m_cmbHersteller_Decoder, m_cmbTyp_Decoder, m_btnShowDecoder,
                            m_btnDecoder, m_decoderMenu, m_txtProtokoll},
        *this);
    m_link->connectCommands();
    // After a decoder is linked, the function list is read again, so the grid follows the new
    // decoder.
    m_link->setAfterLink([this] { subReadFunctions(); });
    // The grid has its own binding, so changing its rows never moves the window's current
    // locomotive.
    m_grdFunktionen->setBinding(m_Data2);
    m_grdFunktionen->setAllowUpdate(true);
    onMenu(m_mnuMC, [this] { mnuMC_Click(); });
}

LokomotivenDetails::~LokomotivenDetails() = default;

// ---- load ------------------------------------------------------------------------------------------

void LokomotivenDetails::load()
{
    Configuration &k = currentConfiguration();
    const QColor work = colourFromText(k.FarbeArbeitsflaeche);
    const int bevel = static_cast<int>(numericValue(k.ArbeitsflaecheRandTyp));
    const int bevelWidth = static_cast<int>(numericValue(k.ArbeitsflaecheRandBreite));
    // Both panels take the work-area colour and the configured bevel; the function panel takes
    // only the colour and stays flat.
    for (Panel *panel : {m_pnlEingabe, m_pnlAuswahl}) {
        panel->setBackground(work);
        panel->setBevel(bevel, bevelWidth);
    }
    m_pnlFunktionen->setBackground(work);
    m_pnlFunktionen->setBevel(Panel::None, 0);

    // This flag is set so that display, during the refreshes below, does not record the locomotive
    // in the last-viewed list; it is cleared just before activate.
    LokDetailsLaden = true;
    const QRect nav = m_navigator->geometry();
    // The data picture sits at the navigator's left edge, 15 twips below its top.
    m_imgData->move(nav.left(), nav.top() + twipsToPixels(15));

    MenueRechtsbuendig(this, 3);
    m_mnuPopUp->menuAction()->setVisible(false);
    subLastLokMenu();

    // One record when the overview chose one, all records otherwise; a record that is gone meanwhile
    // opens the window on all records.
    m_Shape1->setVisible(false);
    // When the overview chose a locomotive, only that record is asked for, and the selection panel
    // is hidden only if the record was found.
    if (LokID != 0) {
        m_Data->setRecordSource(kSelectOne, {LokID});
        m_Data->refresh();
        if (m_Data->recordset()->recordCount() > 0) {
            m_pnlAuswahl->setVisible(false);
            m_Shape1->setVisible(true);
        }
    }
    // The window falls back to all records, ordered by LfdNr, when no record was chosen or the
    // chosen one is no longer in the table.
    if (m_pnlAuswahl->isVisible() || LokID == 0 || m_Data->recordset()->recordCount() == 0) {
        if (LokID == 0 || !m_Data->recordset() || m_Data->recordset()->recordCount() == 0) {
            m_Data->setRecordSource(kSelectAll);
            m_Data->refresh();
        }
    }

    // The banner font is applied at 36 point bold, and the label widened, only when that family is
    // installed; otherwise the label keeps its font.
    if (screenFonts().contains(kBannerFont)) {
        QFont din(kBannerFont);
        din.setPointSize(36);
        din.setBold(true);
        m_lblLoknummer->setFont(din);
        m_lblLoknummer->resize(twipsToPixels(6150), m_lblLoknummer->height());
    }

    fillLists();
    m_Data->refresh();

    // Images stay draggable in every mode except double-click, including an unrecognised setting;
    // imgLicht_DragDrop still checks for Drag before it assigns.
    const bool doubleClick = lightAssignment(k.SpitzenlichtZuweisung) == LightAssignment::DoubleClick;
    for (PaletteImage *image : m_imlLicht)
        image->setDraggable(!doubleClick);

    addFirstRecordWhenEmpty(*m_Data, u"Lokomotiven"_s);

    // Pending events are handled while LokDetailsLaden is still set, so whatever they set off
    // still counts as loading.
    resetPointer();
    QCoreApplication::processEvents();
    resetPointer();
    LokDetailsLaden = false;
    activate();
    resetPointer();
}

void LokomotivenDetails::fillLists()
{
    Database &db = currentDatabase();
    fillNameList(m_cmbHersteller_Lok, db, u"SELECT Name FROM Hersteller_Lok ORDER BY Name"_s, true);
    fillNameList(m_cmbTyp_Motor, db, u"SELECT Name FROM Typ_Motor ORDER BY Name"_s, false);
    fillNameList(m_cmbHersteller_Decoder, db, u"SELECT Name FROM Hersteller_Decoder ORDER BY Name"_s, true);
    fillNameList(m_cmbSpurweiten, db, u"SELECT Name FROM Spurweiten"_s, true);
    fillNameList(m_cmbAntrieb, db, u"SELECT Name FROM Antrieb"_s, true);

    m_search->offerFields();

    // The description column of the function list offers the known descriptions and takes others too.
    GridColumn beschreibung = makeGridColumn(u"Beschreibung"_s, u"Beschreibung"_s, 4050);
    // The description column offers every known name from Beschreibung_Funktionen in a drop-down,
    // yet still takes typed text of up to 50 characters.
    beschreibung.valueListStyle = GridValueListStyle::DropDownCombo;
    beschreibung.dataWidth = 50;
    auto rs = db.openRecordset(u"SELECT Name FROM Beschreibung_Funktionen ORDER BY Name"_s);
    for (; !rs->eof(); rs->moveNext()) {
        beschreibung.valueItems.append({rs->value(0), rs->value(0).toString(), {}});
        // Events are processed after each row, so the window stays responsive while a long name
        // list loads.
        QCoreApplication::processEvents();
    }
    // The ID and DelMark columns get zero width and are hidden; they are kept in the column set
    // but not shown.
    GridColumn id = makeGridColumn(u"ID"_s, u"ID"_s, 0);
    id.visible = false;
    GridColumn delMark = makeGridColumn(u"DelMark"_s, u"DelMark"_s, 0);
    delMark.visible = false;
    // This order puts Beschreibung at column 2, the index whose width subReadFunctions adjusts.
    m_grdFunktionen->setColumns({id, makeGridColumn(u"Nr"_s, u"Nr."_s, 450), beschreibung, delMark});

    fillNameList(m_cmbStatus, db, u"SELECT Name FROM Lokstatus"_s, false);
}

// ---- display ---------------------------------------------------------------------------------------

QVariant LokomotivenDetails::field(const QString &name) const { return currentField(*m_Data, name); }

void LokomotivenDetails::display()
{
    // Everything below reads the current record, so it runs after each reposition in this order.
    showBanner();
    showPictures();
    m_btnVorbild->setEnabled(holdsMoreThanBlanks(m_txtBaureihe->text()));
    m_aufbau->showCode(field(u"Aufbau"_s));
    m_licht->showCode(field(u"Licht"_s));
    m_kupplung->showCode(field(u"Kupplung"_s));
    // This is skipped while loading, so merely opening the window does not push its record into
    // the last-viewed list; the menu is rebuilt either way.
    if (!LokDetailsLaden)
        takeIn();
    subLastLokMenu();
    showDecoderState();
    // (true, false): an unknown decoder empties the box, and nothing is written to the record.
    showProtocol(numericValue(field(u"Decoder"_s).toString()), true, false);
    subReadFunctions();
    subCheckStatus(m_cmbStatus->currentText());
}

void LokomotivenDetails::showBanner()
{
    const QString number = field(u"Loknummer"_s).toString();
    if (!number.isEmpty()) {
        // The number gets a blank on each side. The label, then the panel, take the text's width,
        // so a longer number widens the black panel.
        m_lblLoknummer->setText(u' ' + number + u' ');
        m_lblLoknummer->resize(m_lblLoknummer->sizeHint().width(), m_pnlLoknummer->height());
        m_lblLoknummer->setVisible(true);
        m_pnlLoknummer->resize(m_lblLoknummer->width(), m_pnlLoknummer->height());
        m_pnlLoknummer->setBackground(Qt::black);
        m_pnlLoknummer->setBevel(Panel::Raised, 1);
        m_pnlLoknummer->setCaption(QString());
    } else {
        m_lblLoknummer->setVisible(false);
        // Without a number, the panel returns to a fixed 4890-twip inset field in the menu bar's
        // colour, captioned Loknummer.
        m_pnlLoknummer->resize(twipsToPixels(4890), m_pnlLoknummer->height());
        m_pnlLoknummer->setBackground(QApplication::palette("QMenuBar").color(QPalette::Window));
        m_pnlLoknummer->setBevel(Panel::Inset, 1);
        m_pnlLoknummer->setCaption(u"Loknummer"_s);
    }
}

void LokomotivenDetails::showPictures()
{
    const Configuration &k = currentConfiguration();
    const QString abbildung = field(u"Abbildung"_s).toString();
    const QString explosion = field(u"Explosionszeichnung"_s).toString();
    // The side and front pictures share the Abbildung name but are looked up in different folders.
    m_imgAbbildung->setPixmap(pictureIn(k.PfadAbbildungen, abbildung));
    m_imgAbbildung_F->setPixmap(pictureIn(k.PfadAbbildungenFront, abbildung));

    // Each button and its popup item are enabled only when their file exists. The large picture
    // and the maintenance drawing go by Abbildung; the exploded drawing goes by
    // Explosionszeichnung.
    const bool xl = fileIn(k.PfadAbbildungenXL, abbildung);
    const bool ex = fileIn(k.PfadExplosionszeichnungen, explosion);
    const bool maintenance = fileIn(k.PfadWartungszeichnungen, abbildung);
    m_btnXL->setEnabled(xl);
    m_mnuPopUp_XL->setEnabled(xl);
    m_btnExplosionszeichnung->setEnabled(ex);
    m_mnuPopUp_Explosionszeichnung->setEnabled(ex);
    m_btnWartung->setEnabled(maintenance);
    m_mnuPopUp_Wartung->setEnabled(maintenance);
}

void LokomotivenDetails::showDecoderState()
{
    m_link->showState();
}

// The box shows the protocol row of the record's decoder. Showing the record writes nothing; a protocol
// that another window changed meanwhile (`store`: on returning from it) is the record's from now on.
void LokomotivenDetails::showProtocol(double decoder, bool emptyWhenMissing, bool store)
{
    QString text = m_txtProtokoll->text();
    // When the decoder has no protocol and emptyWhenMissing is false, the box keeps its current
    // text.
    if (const std::optional<QString> protocol = DecoderCatalogue::protocolOf(currentDatabase(), decoder))
        text = *protocol;
    else if (emptyWhenMissing)
        text.clear();
    // The record is written only when storing and the text differs; otherwise only the box
    // changes. For example, activate passes (false, true), so a protocol changed elsewhere is
    // taken into the record.
    if (store && text != m_txtProtokoll->text())
        m_Data->storeText(m_txtProtokoll, text);
    else
        m_txtProtokoll->setText(text);
}

// The function list of the linked decoder; a record without one (no decoder, or one set up by hand)
// shows its own seventeen function boxes.
void LokomotivenDetails::subReadFunctions()
{
    // The Decoder text is read as a number, and whether this query finds rows decides which view
    // shows.
    const double decoder = numericValue(field(u"Decoder"_s).toString());
    auto rs = currentDatabase().openRecordset(u"SELECT * FROM Funktionen WHERE DecID = ?"_s, {decoder});
    const int rows = rs->recordCount();
    // With no rows, the grid is hidden and the panel of seventeen bound boxes is shown instead.
    if (rows == 0) {
        m_grdFunktionen->setVisible(false);
        m_pnlFunktionen->setVisible(true);
        return;
    }
    m_pnlFunktionen->setVisible(false);
    // The heading and up to 15 rows are shown whole (the heading counts as a row of the list); from 16
    // rows on the grid scrolls, and its scroll bar takes from the description column.
    const bool scrolls = rows >= 16;
    // The height covers at most 15 rows, so 20 rows get a 15-row grid with a scroll bar and 8 rows
    // an 8-row grid. The description column then gives up 240 twips (4050 to 3810) for the bar.
    m_grdFunktionen->resize(m_grdFunktionen->width(), m_grdFunktionen->heightForRows(std::min(rows, 15)));
    m_grdFunktionen->setColumnWidthTwips(2, scrolls ? 3810 : 4050);
    m_Data2->setRecordset(rs->clone());
    m_grdFunktionen->setVisible(true);
}

void LokomotivenDetails::subCheckStatus(const QString &status)
{
    // With no database open, nothing happens; a status without colours leaves the box's colours as
    // they are.
    if (!databaseIsOpen())
        return;
    if (const auto colours = statusColours(currentDatabase(), status))
        applyStatusColours(m_cmbStatus, *colours);
}

// ---- activation and closing ------------------------------------------------------------------------

void LokomotivenDetails::activate()
{
    const QString price = m_txtPreis->text();
    // A price the locale can parse is reformatted with grouping and two decimals; anything
    // unparsable stays as typed.
    if (parseLocaleNumber(price))
        m_txtPreis->setText(valueText(price, u"###,##0.00"_s));
    // (false, true): a decoder without a protocol keeps the box's text, and a protocol that
    // differs from the box is written into the record.
    showProtocol(numericValue(m_txtDecoder->text()), false, true);
}

void LokomotivenDetails::closeEvent(QCloseEvent *event)
{
    // The binding has written the record's edits before this runs (or kept the window open).
    runIgnoringErrors("without a current record there is no locomotive to remember; the window closes all the same",
                      [this] { takeIn(); });
    // The close is accepted even when takeIn fails.
    event->accept();
}

// ---- last-viewed locomotives ----------------------------------------------------------------------

void LokomotivenDetails::takeIn()
{
    const QVariant id = field(u"ID"_s);
    // With no current record (an invalid value) or a null ID, nothing is recorded; otherwise the
    // configuration's list is changed in place.
    if (id.isValid() && !id.isNull())
        takeInLastLok(currentConfiguration().LastLokIDs, id.toLongLong());
}

void LokomotivenDetails::subLastLokMenu()
{
    const QVector<LastLokItem> items = lastLokItems(currentDatabase(), currentConfiguration().LastLokIDs);
    bool any = false;
    for (int i = 1; i <= 8; ++i) {
        m_mnuDatei_LastLok[i]->setVisible(items[i].visible);
        if (items[i].visible)
            m_mnuDatei_LastLok[i]->setText(items[i].caption);
        any = any || items[i].visible;
    }
    // The separator shows only when at least one of the eight items does.
    m_mnuDatei_L3->setVisible(any);
}

void LokomotivenDetails::mnuDatei_LastLok_Click(int index)
{
    // The list is read again at click time, so an entry whose record has gone since the menu was
    // built does nothing.
    const QVector<LastLokItem> items = lastLokItems(currentDatabase(), currentConfiguration().LastLokIDs);
    if (!items[index].visible)
        return;
    // Pending edits are written and the search's place is kept before the source switches to the
    // single record; imgData_Click later returns to that place.
    m_Data->updateRecord();
    m_search->keepPlace();
    m_Data->setRecordSource(kSelectOne, {items[index].id});
    m_Data->refresh();
    // The navigator is hidden, since the source now holds one record.
    m_navigator->setVisible(false);
}

// ---- new record --------------------------------------------------------------------------------------

void LokomotivenDetails::mnuDatei_neu_Click()
{
    appendNumberedRecord(*m_Data, u"Lokomotiven"_s);
    const Configuration &k = currentConfiguration();
    // The defaults go through the binding, so they count as edits of the new record and are saved
    // with it.
    m_Data->storeText(m_cmbSpurweiten, k.VorgabeSpurweite);
    m_Data->storeText(m_cmbHersteller_Lok, k.VorgabeHersteller);
    m_Data->storeText(m_txtEpoche, k.VorgabeEpoche);
    m_txtBaureihe->setFocus();
}

// ---- search ------------------------------------------------------------------------------------------

void LokomotivenDetails::imgData_Click()
{
    m_search->showAll();
    m_navigator->setVisible(true);
    // Pending events run between showing all records and returning to the kept place.
    QCoreApplication::processEvents();
    m_search->returnToKept();
}

// ---- pictograms and palette ---------------------------------------------------------------------------

void LokomotivenDetails::scrLicht_Change(int value)
{
    // All twenty palette images are redrawn at their current size on every change. The value only
    // chooses the view: 0 shows the spare-parts label, and any other value shows the palette.
    for (int i = 0; i < 20; ++i)
        m_imlLicht[i]->setPixmap(lokLichtStrip().cell(i, m_imlLicht[i]->contentsRect().size()));
    m_pnlLicht->setVisible(value != 0);
    m_lblErsatzteile->setVisible(value == 0);
}

void LokomotivenDetails::imlLicht_DoubleClick(int code)
{
    // The setting is read at each event, so a changed configuration applies at once; with drag
    // configured, a double-click assigns nothing.
    if (lightAssignment(currentConfiguration().SpitzenlichtZuweisung) == LightAssignment::DoubleClick)
        m_licht->assign(code, PictogramStepper::displayTip(code));
}

void LokomotivenDetails::imgLicht_DragDrop(int code)
{
    // Only in drag mode does a drop assign; with double-click or an unrecognised setting, the
    // dropped code is ignored.
    if (lightAssignment(currentConfiguration().SpitzenlichtZuweisung) == LightAssignment::Drag)
        m_licht->assign(code, PictogramStepper::displayTip(code));
}

void LokomotivenDetails::txtBaureihe_Change()
{
    // This follows the Baureihe box as it is typed, using the same test as display.
    m_btnVorbild->setEnabled(holdsMoreThanBlanks(m_txtBaureihe->text()));
}

// ---- mouse ---------------------------------------------------------------------------------------------

void LokomotivenDetails::openPopup(const QPoint &globalPos) { m_mnuPopUp->popup(globalPos); }

// The boxes as they stand go to the station; the record is not written for it.
void LokomotivenDetails::mnuMC_Click()
{
    const Configuration &k = currentConfiguration();
    const MasterControlTransfer::Result result = MasterControlTransfer::run(
        *this, m_mnuMC, {m_txtDigAdr->text(), m_txtProtokoll->text(), m_txtBezeichnung->text()},
        {k.ComPort, k.ComSettings, k.ComHandshake});
    // With an invalid address, focus goes back to the address box and its first 25 characters are
    // selected for retyping.
    if (result == MasterControlTransfer::Result::AddressInvalid) {
        m_txtDigAdr->setFocus();
        m_txtDigAdr->setSelection(0, 25);
    }
}

bool LokomotivenDetails::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on either picture opens the side or front picture in the editing program, and
    // the event goes no further.
    if (event->type() == QEvent::MouseButtonDblClick && (watched == m_imgAbbildung || watched == m_imgAbbildung_F)) {
        const bool front = watched == m_imgAbbildung_F;
        runGuarded([this, front] { m_links->editPicture(front); });
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A right-click on the input panel opens the popup menu at the pointer.
        if (watched == m_pnlEingabe && mouse->button() == Qt::RightButton) {
            openPopup(mouse->globalPosition().toPoint());
            return true;
        }
        // The data picture acts as a button that leads back to all records and the kept search
        // place.
        if (watched == m_imgData && mouse->button() == Qt::LeftButton) {
            runGuarded([this] { imgData_Click(); });
            return true;
        }
    }
    // Every other event goes on to the window's normal handling.
    return QMainWindow::eventFilter(watched, event);
}
