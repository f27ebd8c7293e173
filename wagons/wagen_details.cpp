/*
 * Runs the wagon detail window, which shows one wagon record at a time through a DataBinding,
 * alongside selection lists, two pictogram strips, a picture, decoder commands and a popup menu.
 * The constructor builds the controls and menus. connectControls then binds each control to a
 * field by name and wires the commands. load chooses the record source, fills the lists and shows
 * the first state. Every record move on the binding calls display, which refreshes the picture,
 * the XL command, both strips and the decoder state. Button and menu commands run through guarded
 * or runGuarded.
 */
#include "wagons/wagen_details.h"

#include "app/config.h"
#include "app/decoder_link.h"
#include "kit/detail_record.h"
#include "kit/detail_search_panel.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "app/openers.h"
#include "kit/panel.h"
#include "app/registry.h"
#include "app/services.h"
#include "app/state.h"
#include "kit/status_colour.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numeric.h"
#include "platform/shell.h"
#include "platform/value_text.h"
#include "wagons/wagon_strips.h"

#include <QApplication>
#include <QComboBox>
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

// Used when no single wagon is chosen or the chosen one is not found; rows come in LfdNr order.
const QString kSelectAll = u"SELECT * FROM Wagen ORDER BY LfdNr"_s;
// Its one placeholder takes WagenID in load.
const QString kSelectOne = u"SELECT * FROM Wagen WHERE ID = ?"_s;

} // namespace

// The order of steps is fixed. buildControls asks the binding for its navigator, so m_Data must
// exist first. connectControls needs both the controls and the menus, the decoder menu among them.
// load uses the search panel and the decoder link that connectControls creates.
WagenDetails::WagenDetails(QWidget *parent) : QMainWindow(parent)
{
    initForm(*this, kWagenDetails, u" Wagen Details"_s, twipsRect(0, 0, 15360, 11100), {.face = FormFace::Arial});
    m_Data = new DataBinding(this);
    m_Data->setObjectName(u"Data"_s);
    // The window shows one record of all of them: it holds their places, and reads a record when shown.
    m_Data->setRowValues(RowValues::OnDemand);
    buildControls();
    buildMenus();
    connectControls();
    load();
}

// The controls join the record and their commands once both they and the menus stand: a button and
// its popup item run one command.
void WagenDetails::connectControls()
{
    // The steppers take the binding as well as the picture, scroll bar and hidden code label. They
    // must exist before load calls display, which calls showCode on both.
    m_aufbau = std::make_unique<PictogramStepper>(wagonAufbauStrip(), m_imgAufbau, m_scrAufbau, m_lblAufbau, m_Data);
    m_kupplung = std::make_unique<PictogramStepper>(wagonKupplungStrip(), m_imgKupplung, m_scrKupplung, m_lblKupplung, m_Data);

    // Each control is tied to a column by name. The hidden labels lblAufbau and lblKupplung are
    // bound too, so the strip codes travel with the record without being visible.
    DataBinding &d = *m_Data;
    d.bind(m_txtLfdNr, u"lfdNr"_s);
    d.bind(m_txtStueck, u"Stueck"_s);
    d.bind(m_cmbGattungen, u"Gattung"_s);
    d.bind(m_txtWagenNr, u"WagenNr"_s);
    d.bind(m_cmbKategorien, u"Kategorie"_s);
    d.bind(m_cmbUnterkategorien, u"Unterkategorie"_s);
    d.bind(m_txtBeschriftung, u"Beschriftung"_s);
    d.bind(m_txtBeladung, u"Beladung"_s);
    d.bind(m_txtLueP, u"LueP"_s);
    d.bind(m_cmbSpurweiten, u"Spurweite"_s);
    d.bind(m_cmbHersteller, u"Hersteller"_s);
    d.bind(m_txtBestellNr, u"BestellNr"_s);
    d.bind(m_txtEpoche, u"Epoche"_s);
    d.bind(m_cmbBahnverwaltungen, u"Bahnverwaltung"_s);
    d.bind(m_txtKaufdatum, u"Kaufdatum"_s);
    // The price shows with thousands grouping and two decimals, the same pattern activate applies
    // again.
    d.bind(m_txtPreis, u"Preis"_s, u"###,##0.00"_s);
    d.bind(m_txtAbbildung, u"Abbildung"_s);
    d.bind(m_lblAufbau, u"Aufbau"_s);
    d.bind(m_lblKupplung, u"Kupplung"_s);
    d.bind(m_txtAnmerkung, u"Anmerkungen"_s);
    d.bind(m_txtDecoder, u"Decoder"_s);
    d.bind(m_txtDigAdr, u"digAdr"_s);
    d.bind(m_cmbHersteller_Decoder, u"Hersteller_Decoder"_s);
    d.bind(m_cmbTyp_Decoder, u"Typ_Decoder"_s);
    // F0 to F8: nine function fields, one per entry of m_txtF.
    for (int i = 0; i <= 8; ++i)
        d.bind(m_txtF[i], u"F"_s + QString::number(i));
    d.bind(m_cmbStatus, u"Status"_s);
    d.watchWindow(this);

    // Every record move runs display again, so the picture, the XL command, the strips and the
    // decoder commands follow the current record.
    connect(m_Data, &DataBinding::reposition, this, [this] { display(); });
    // A scroll bar value is handed to its stepper.
    connect(m_scrAufbau, &QScrollBar::valueChanged, this, [this](int v) { m_aufbau->stepped(v); });
    connect(m_scrKupplung, &QScrollBar::valueChanged, this, [this](int v) { m_kupplung->stepped(v); });
    // A status chosen or typed recolours the box through subCheckStatus.
    connect(m_cmbStatus, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { runGuarded([this, text] { subCheckStatus(text); }); });
    m_search = std::make_unique<DetailSearchPanel>(
        DetailSearchControls{m_Data, m_cmbSuchenNach, m_lstSuchenNach, m_lblGefunden, m_navigator}, u"Wagen"_s);
    m_search->connectLists();
    connect(m_btnXL, &QToolButton::clicked, this, guarded([this] { btnXL_Click(); }));
    connect(m_btnVorbild, &QToolButton::clicked, this, guarded([this] { btnVorbild_Click(); }));
    connect(m_btnBeschreibung, &QToolButton::clicked, this, guarded([this] { btnBeschreibung_Click(); }));
    // Both filters are handled in eventFilter: a right press on the input panel and a double click
    // on the picture.
    m_pnlEingabe->installEventFilter(this);
    m_imgAbbildung->installEventFilter(this);

    // Every menu item runs its handler through guarded, the same wrapper the buttons use.
    const auto onMenu = [this](QAction *item, std::function<void()> f) {
        connect(item, &QAction::triggered, this, guarded(std::move(f)));
    };
    onMenu(m_mnuDatei_neu, [this] { mnuDatei_neu_Click(); });
    onMenu(m_mnuPopUp_duplizieren, [this] { mnuPopUp_duplizieren_Click(); });
    onMenu(m_mnuDatei_drucken, [this] { mnuDatei_drucken_Click(); });
    // The decoder link takes m_decoderMenu, which buildMenus filled, so this must come after
    // buildMenus.
    m_link = std::make_unique<DecoderLink>(
        DecoderLinkControls{m_Data, m_txtDecoder, m_cmbHersteller_Decoder, m_cmbTyp_Decoder, m_btnShowDecoder,
                            m_btnDecoder, m_decoderMenu},
        *this);
    m_link->connectCommands();
    // The popup's "XL-Ansicht" and "Vorbild" do what their buttons do, and the address button opens the
    // free-address tool, as in the locomotive window: a user expects the same command behind the same text.
    onMenu(m_mnuPopUp_XL, [this] { btnXL_Click(); });
    onMenu(m_mnuPopUp_Vorbild, [this] { btnVorbild_Click(); });
    connect(m_btnDigAdr, &QToolButton::clicked, this,
            guarded([this] { WindowRegistry::instance().open(kAdressen, true, this); }));
}

WagenDetails::~WagenDetails() = default;

void WagenDetails::load()
{
    const Configuration &k = currentConfiguration();
    const QColor work = colourFromText(k.FarbeArbeitsflaeche);
    // Both panels take the work-area colour and the bevel type and width from the configuration.
    // The numeric texts are cut to int.
    for (Panel *panel : {m_pnlEingabe, m_pnlAuswahl}) {
        panel->setBackground(work);
        panel->setBevel(static_cast<int>(numericValue(k.ArbeitsflaecheRandTyp)),
                        static_cast<int>(numericValue(k.ArbeitsflaecheRandBreite)));
    }
    MenueRechtsbuendig(this, 3);

    // One wagon when the overview chose one; all wagons otherwise, and also when that one is gone.
    bool single = false;
    if (WagenID != 0) {
        m_Data->setRecordSource(kSelectOne, {WagenID});
        m_Data->refresh();
        // A WagenID whose row was deleted gives zero records, so single stays false and the query
        // below replaces it. With WagenID 0 this block is skipped.
        single = m_Data->recordset() && m_Data->recordset()->recordCount() > 0;
    }
    if (!single) {
        m_Data->setRecordSource(kSelectAll);
        m_Data->refresh();
    }
    // The selection panel, with search and navigator, shows only when the window walks through all
    // wagons.
    m_pnlAuswahl->setVisible(!single);

    Database &db = currentDatabase();
    fillNameList(m_cmbStatus, db, u"SELECT Name FROM Lokstatus"_s, false);
    fillNameList(m_cmbGattungen, db, u"SELECT Name FROM Wagengattungen ORDER BY Name"_s, true);
    fillNameList(m_cmbKategorien, db, u"SELECT Name FROM Wagenkategorien ORDER BY Name"_s, true);
    fillNameList(m_cmbHersteller, db, u"SELECT Name FROM Hersteller_Lok ORDER BY Name"_s, true);
    fillNameList(m_cmbHersteller_Decoder, db, u"SELECT Name FROM Hersteller_Decoder ORDER BY Name"_s, true);
    fillNameList(m_cmbSpurweiten, db, u"SELECT Name FROM Spurweiten"_s, true);
    fillNameList(m_cmbBahnverwaltungen, db, u"SELECT Name FROM Bahnverwaltungen"_s, true);
    fillNameList(m_cmbUnterkategorien, db, u"SELECT Name FROM Unterkategorien"_s, true);
    m_search->offerFields();

    // An empty table gets a first record before display reads fields from it.
    addFirstRecordWhenEmpty(*m_Data, u"Wagen"_s);
    display();
    // Called directly so the status colours match the text shown after loading, whether or not
    // filling the list emitted a text change.
    subCheckStatus(m_cmbStatus->currentText());

    resetPointer();
    // Pending events are handled between the two pointer resets, so the pointer is reset once more
    // after them. activate then formats the price shown.
    QCoreApplication::processEvents();
    resetPointer();
    activate();
}

// Reads the named field of the binding's current record. display, the commands and the print
// command all go through it.
QVariant WagenDetails::field(const QString &name) const { return currentField(*m_Data, name); }

// ---- record change

void WagenDetails::display()
{
    const Configuration &k = currentConfiguration();
    // The picture name is read once and used for both the normal and the XL lookup. An empty name
    // skips both lookups.
    const QString picture = textOf(field(u"Abbildung"_s));
    runIgnoringErrors("a picture folder that cannot be read leaves the picture as it was", [&] {
        const auto file = picture.isEmpty() ? std::nullopt : findFileNoCase(k.PfadAbbildungen, picture);
        // A file that is found but cannot be loaded gives a null pixmap and clears the label, like
        // a missing file.
        const QPixmap pixmap = file ? QPixmap(*file) : QPixmap();
        if (pixmap.isNull())
            m_imgAbbildung->clear();
        else
            m_imgAbbildung->setPixmap(pixmap);
    });
    runIgnoringErrors("a folder that cannot be read leaves the button as it was", [&] {
        // XL counts as available only when a file of that name is found in the XL folder. The
        // button and the popup item are switched together.
        const bool large = !picture.isEmpty() && findFileNoCase(k.PfadAbbildungenXL, picture).has_value();
        m_btnXL->setEnabled(large);
        m_mnuPopUp_XL->setEnabled(large);
    });
    runIgnoringErrors("without a current record the strip stays as it was",
                      [&] { m_aufbau->showCode(field(u"Aufbau"_s)); });
    runIgnoringErrors("without a current record the strip stays as it was",
                      [&] { m_kupplung->showCode(field(u"Kupplung"_s)); });
    runIgnoringErrors("without a current record the decoder commands stay as they were", [&] { showDecoderState(); });
}

void WagenDetails::showDecoderState()
{
    m_link->showState();
}

void WagenDetails::subCheckStatus(const QString &status)
{
    // A status without colours in the database leaves the box's colours as they are.
    if (const auto colours = statusColours(currentDatabase(), status))
        applyStatusColours(m_cmbStatus, *colours);
}

void WagenDetails::activate()
{
    const QString price = m_txtPreis->text();
    // The price text is reformatted only when it parses as a locale number. Any other text, such
    // as an empty field or letters, stays as typed.
    if (parseLocaleNumber(price))
        m_txtPreis->setText(valueText(price, u"###,##0.00"_s));
}

// ---- commands

void WagenDetails::mnuDatei_neu_Click()
{
    appendNumberedRecord(*m_Data, u"Wagen"_s);
    const Configuration &k = currentConfiguration();
    // After the record is appended, gauge and manufacturer are stored from the configured defaults
    // through the binding, and focus goes to the piece count.
    m_Data->storeText(m_cmbSpurweiten, k.VorgabeSpurweite);
    m_Data->storeText(m_cmbHersteller, k.VorgabeHersteller);
    m_txtStueck->setFocus();
}

void WagenDetails::mnuPopUp_duplizieren_Click()
{
    // Pending edits are written first so that the copy holds what the window shows.
    m_Data->updateRecord();
    Recordset &rs = *m_Data->recordset();
    if (!rs.hasCurrent())
        return;
    // Everything from the third field on is copied, except the decoder link: one decoder sits in one
    // wagon, so the copy starts without one.
    QVariantList values;
    // Example: with ten fields, values holds fields 2 to 9 as values[0] to values[7], and the loop
    // below writes values[i - 2] back into field i.
    for (int i = 2; i < rs.fieldCount(); ++i)
        values << rs.value(i);
    rs.addNew();
    // The new record's second field gets 9999. Its first field is not set here.
    rs.setValue(1, 9999);
    for (int i = 2; i < rs.fieldCount(); ++i)
        rs.setValue(i, rs.fieldName(i) == u"Decoder"_s ? QVariant() : values[i - 2]);
    rs.update();
    // The copy becomes the current record, so the window shows it next.
    rs.moveLast();
}

void WagenDetails::btnBeschreibung_Click()
{
    // Pending edits are stored before the recordset is edited directly, so the edit and update
    // below start from the saved record.
    m_Data->updateRecord();
    const QString text = textOf(field(u"Beschreibung"_s));
    // The editor gets the Gattung text shown in the window along with the stored description.
    const std::optional<QString> edited = openTextEditor(m_cmbGattungen->currentText(), text, this);
    // Stored only when the editor gave back a changed text.
    if (!edited)
        return;
    Recordset &rs = *m_Data->recordset();
    rs.edit();
    rs.setValue(u"Beschreibung"_s, *edited);
    rs.update();
}

void WagenDetails::btnVorbild_Click()
{
    // The drawing folder gets a backslash appended. The Gattung text is passed with the field name
    // Gattung and the shown Kategorie text.
    openVorbildDetails(m_cmbGattungen->currentText(), currentConfiguration().PfadVorbildzeichnung + u"\\"_s,
                       u"Gattung"_s, m_cmbKategorien->currentText(), this);
}

void WagenDetails::btnXL_Click()
{
    const QString picture = textOf(field(u"Abbildung"_s));
    // Same lookup as in display, repeated because the file may have gone since the record was
    // shown. In that case the command does nothing.
    const auto file = picture.isEmpty() ? std::nullopt : findFileNoCase(currentConfiguration().PfadAbbildungenXL, picture);
    if (!file)
        return;
    setHourglass();
    openAbbildung(*file, QString(), this);
}

bool WagenDetails::eventFilter(QObject *watched, QEvent *event)
{
    // A right press on the input panel opens the popup at the pointer's screen position. The event
    // is consumed, so the panel itself does not see the press.
    if (watched == m_pnlEingabe && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            m_mnuPopUp->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    // A double click on the picture starts the configured image program with the picture's full
    // path. Nothing starts when no picture is named or no program is configured.
    if (watched == m_imgAbbildung && event->type() == QEvent::MouseButtonDblClick) {
        runGuarded([this] {
            const Configuration &k = currentConfiguration();
            const QString picture = textOf(field(u"Abbildung"_s));
            if (picture.isEmpty() || k.Bildbearbeitungsprogramm.trimmed().isEmpty())
                return;
            // The picture goes to the program as one argument, whatever blanks its path holds.
            shell::startProgram(joinPath(k.PfadBildbearbeitung, k.Bildbearbeitungsprogramm),
                                {joinPath(k.PfadAbbildungen, picture)});
        });
        // The double click is consumed whether or not a program was started.
        return true;
    }
    // Every other event goes on to the normal handling.
    return QMainWindow::eventFilter(watched, event);
}
