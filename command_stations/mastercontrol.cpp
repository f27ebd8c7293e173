/*
 * Reads the locomotive list from a MasterControl station over the serial line and shows each entry
 * in an editable grid, coloured by its class and its chosen action. On request it reconciles the
 * list with the locomotive database. Reads and transfers run one at a time through the window's
 * gate, each inside runGuarded. During reconciliation, an entry with several matching database
 * records opens the candidate panel and waits in a nested event loop. The wait ends when a button,
 * a popup item or closing the window sets the action text.
 */
#include "command_stations/mastercontrol.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/menus.h"
#include "stations/station_line.h"
#include "stations/station_commands.h"
#include "app/services.h"
#include "app/state.h"
#include "command_stations/zentrale_common.h"
#include "platform/binding.h"
#include "platform/cp1252.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/grid_model.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Cell indices of a row in m_xaMC; the order matches the columns given to grdMC and the values
// listFromEntries writes.
enum Column { Address, SpeedSteps, Protokoll, Name, Aktion, Klasse };

const QString kNoReply = u"Die MasterControl antwortet nicht !        "_s;
const QString kReadCaption = u" Lokdaten aus der MasterControl einlesen...                     "_s;

// A column without a bound field, for the array-backed grid.
GridColumn column(const QString &caption, double width)
{
    return makeGridColumn({}, caption, width);
}

} // namespace

MasterControl::MasterControl(QWidget *parent) : QDialog(parent)
{
    // Top left, 15360 by 11100 twips, in the window colour; the window keeps its own icon.
    const MenuFrame frame = initMenuForm(*this, kMasterControl, u" MasterControl auslesen"_s,
                                         twipsRect(0, 0, 15360, 11100), {.mainIcon = false});
    buildMenus(frame.menuBar);
    buildControls(frame.client);
    load();
}

void MasterControl::buildMenus(QMenuBar *bar)
{
    closeItem(barMenu(bar, u"mnuDatei"_s, u"&Datei"_s), this);
    helpAndCloseCommands(bar, this, u"MasterControl.htm#vonMC"_s);

    // Menus of their own that the bar does not show.
    m_mnuPopUpMC = windowPopupMenu(this, u"mnuPopUpMC"_s, u"PopUpMC"_s);
    QAction *popupRead = menuItem(m_mnuPopUpMC, u"mnuPopUpMC_auslesen"_s, u"MasterControl auslesen"_s);
    m_mnuPopUpMC_uebertragen = menuItem(m_mnuPopUpMC, u"mnuPopUpMC_uebertragen"_s, u"in die Lok-Details übertragen"_s);
    m_mnuPopUpMC_uebertragen->setEnabled(false);
    m_mnuPopUpTrassenhof = windowPopupMenu(this, u"mnuPopUpTrassenhof"_s, u"PopUpTrassenhof"_s);
    QAction *popReconcile =
        menuItem(m_mnuPopUpTrassenhof, u"mnuPopUpTrassenhof_abgleichen"_s, u"markierte Lokomotive abgleichen"_s);
    QAction *popSkip =
        menuItem(m_mnuPopUpTrassenhof, u"mnuPopUpTrassenhof_ueberspringen"_s, u"Datensatz überspringen"_s);
    QAction *popCancel =
        menuItem(m_mnuPopUpTrassenhof, u"mnuPopUpTrassenhof_abbrechen"_s, u"Datenabgleich abbrechen"_s);
    // The three candidate items do what the panel's button does: they store an action text, which
    // ends the wait in chooseAmongSeveral.
    connect(popReconcile, &QAction::triggered, this, [this] { setAction(u"abgleichen"_s); });
    connect(popSkip, &QAction::triggered, this, [this] { setAction(u"ueberspringen"_s); });
    connect(popCancel, &QAction::triggered, this, [this] { setAction(u"abbrechen"_s); });
    connect(popupRead, &QAction::triggered, this, [this] { btnMCAuslesen_Click(); });
    connect(m_mnuPopUpMC_uebertragen, &QAction::triggered, this, [this] { btnUebertragen_Click(); });
    // One read or reconciliation at a time: a second one could not wait for its turn inside the first.
    m_gate.holdWhileBusy(popupRead);
    m_gate.holdWhileBusy(m_mnuPopUpMC_uebertragen);
}

void MasterControl::buildControls(QWidget *client)
{
    m_btnMCAuslesen = place<QPushButton>(client, u"btnMCAuslesen"_s, 120, 120, 3015, 495);
    m_btnMCAuslesen->setText(u"MasterControl auslesen"_s);
    m_btnMCAuslesen->setToolTip(u" liest die Lokomotiv-Daten aus der MC-Datenbank "_s);
    m_btnUebertragen = place<QPushButton>(client, u"btnUebertragen"_s, 3255, 120, 3015, 495);
    m_btnUebertragen->setText(u"in die Lok-Details übertragen"_s);
    m_btnUebertragen->setToolTip(u" überträgt die Daten in die Lokomotiv-Datenbank "_s);
    m_btnUebertragen->setEnabled(false);
    connect(m_btnMCAuslesen, &QPushButton::clicked, this, [this] { btnMCAuslesen_Click(); });
    connect(m_btnUebertragen, &QPushButton::clicked, this, [this] { btnUebertragen_Click(); });
    m_gate.holdWhileBusy(m_btnMCAuslesen);
    m_gate.holdWhileBusy(m_btnUebertragen);

    m_grdMC = place<Grid>(client, u"grdMC"_s, 120, 735, 7335, 9600);
    // The columns fit the grid beside its vertical scroll bar: a click into "Aktion" must not scroll the
    // address out of sight.
    GridColumn aktion = column(u"Aktion"_s, 2600);
    // The Aktion cell stores 0, 1 or 2 and shows the matching text; the drop-down list offers no
    // other value.
    aktion.valueItems = {{0, u"keine"_s}, {1, u"Lokomotive neu anlegen"_s}, {2, u"Daten abgleichen"_s}};
    aktion.translateValues = true;
    aktion.valueListStyle = GridValueListStyle::DropDownList;
    // A hidden column of width 0 carries the entry's class for the row colours.
    GridColumn klasse = column(QString(), 0);
    klasse.visible = false;
    m_xaMC = std::make_shared<GridArray>();
    m_grdMC->setArray(m_xaMC);
    m_grdMC->setColumns({column(u"Adresse"_s, 700), column(u"Fahr- stufen"_s, 700), column(u"Protokoll"_s, 900),
                         column(u"Name"_s, 1900), aktion, klasse});
    m_grdMC->setHeadLines(2);
    m_grdMC->setAllowUpdate(true);
    m_grdMC->setAllowAddNew(false);
    m_grdMC->setRecordSelectors(false);
    m_grdMC->setAlternatingRows(true);
    // The class sets a background first and the action then overrides it: an entry of class New
    // marked Create shows red with white text, not pale red.
    m_grdMC->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        switch (row.value(Klasse).toInt()) {
        case MasterControlEntry::New: style.background = QColor(255, 208, 208); break;
        case MasterControlEntry::OtherName: style.background = QColor(255, 255, 160); break;
        default: break;
        }
        switch (row.value(Aktion).toInt()) {
        case MasterControlEntry::Create:
            style.background = QColor(255, 64, 64);
            style.foreground = Qt::white;
            break;
        case MasterControlEntry::Reconcile: style.background = QColor(255, 255, 64); break;
        default: break;
        }
    });
    // Repaints after an edit so a changed action recolours its row at once.
    connect(m_grdMC, &Grid::afterColEdit, this, [this] { m_grdMC->refreshRowStyles(); });

    // The candidate panel stays hidden until chooseAmongSeveral shows it.
    m_pnlMehrfach = place<QFrame>(client, u"pnlMehrfach"_s, 7575, 120, 7575, 10215);
    fillBackground(m_pnlMehrfach, windowColour());
    m_btnAbgleich = place<QPushButton>(m_pnlMehrfach, u"btnAbgleich"_s, 120, 0, 3015, 495);
    m_btnAbgleich->setText(u"markierte Lokomotive abgleichen"_s);
    m_btnAbgleich->setToolTip(u" überträgt die Daten in die Lokomotiv-Datenbank "_s);
    m_btnAbgleich->setEnabled(false);
    connect(m_btnAbgleich, &QPushButton::clicked, this, [this] { setAction(u"abgleichen"_s); });
    m_grdTrassenhof = place<Grid>(m_pnlMehrfach, u"grdTrassenhof"_s, 120, 615, 7335, 7800);
    m_Data = new DataBinding(this);
    m_Data->setObjectName(u"Data"_s);
    m_grdTrassenhof->setColumns({makeGridColumn(u"lfdNr"_s, u"lfd. Nr."_s, 800),
                                 makeGridColumn(u"Decoder"_s, u"Decoder"_s, 900),
                                 makeGridColumn(u"digAdr"_s, u"Adresse"_s, 900),
                                 makeGridColumn(u"Protokoll"_s, u"Protokoll"_s, 1200),
                                 makeGridColumn(u"Bezeichnung"_s, u"Bezeichnung / Name"_s, 3200)});
    m_grdTrassenhof->setBinding(m_Data);
    m_grdTrassenhof->setAllowUpdate(true);
    m_grdTrassenhof->setAllowAddNew(false);
    m_grdTrassenhof->setRecordSelectors(false);
    m_grdTrassenhof->setAlternatingRows(true);
    connect(m_grdTrassenhof, &Grid::rightButton, this,
            [this](const QPoint &globalPos) { m_mnuPopUpTrassenhof->popup(globalPos); });
    // Each move within the candidates shows the picture of the record that is now current.
    connect(m_Data, &DataBinding::reposition, this, [this] { runGuarded([this] { showCandidatePicture(); }); });
    m_imgAbbildung = place<QLabel>(m_pnlMehrfach, u"imgAbbildung"_s, 120, 8535, 4500, 1500);
    m_imgAbbildung->setFrameShape(QFrame::Box);
    m_imgAbbildung->setScaledContents(true);
    m_pnlMehrfach->hide();
}

void MasterControl::load()
{
    runGuarded([this] { MenueRechtsbuendig(this, 2); });
}

MasterControl::~MasterControl() = default;

void MasterControl::closeEvent(QCloseEvent *event)
{
    // The cancel action comes first so a wait in chooseAmongSeveral ends; the gate then decides
    // whether the window may close.
    setAction(u"abbrechen"_s);
    if (m_gate.mayClose(event))
        QDialog::closeEvent(event);
}

void MasterControl::setAction(const QString &aktion)
{
    // Stored even when nothing waits; chooseAmongSeveral clears it before each wait, so a leftover
    // text does not choose for the next entry.
    m_strAktion = aktion;
    if (m_wait)
        m_wait->quit();
}

// Runs a member function as a transfer of the gate, with runGuarded around it.
void MasterControl::exclusive(void (MasterControl::*work)())
{
    m_gate.run([this, work] {
        runGuarded([this, work] { (this->*work)(); });
    });
}

void MasterControl::btnMCAuslesen_Click()
{
    exclusive(&MasterControl::readOut);
}

void MasterControl::btnUebertragen_Click()
{
    exclusive(&MasterControl::transferAll);
}

void MasterControl::readOut()
{
    BusyPointer busy(this);
    const Configuration &k = currentConfiguration();
    const StationLine line(&m_blnAbbruch);
    line.open({k.ComPort, k.ComSettings, k.ComHandshake});
    // Input left from earlier traffic is dropped so it cannot be read as part of this reply.
    line.discardInput();
    if (!line.send(MasterControlReply::kCommand)) {
        line.close();
        return;
    }
    // Waits for the list's end marker with a timeout of 3000; the line is closed before the reply
    // is parsed.
    const StationReply reply = line.waitFor(MasterControlReply::kEnd, 3000);
    line.close();
    // An abort returns without any message; the line was given m_blnAbbruch when it was built.
    if (reply.end == ReplyEnd::Aborted)
        return;
    if (reply.end == ReplyEnd::NoReply) {
        // A station that answered a word instead of its list ("Fehler") has not gone silent: its own
        // words say what it did. A list cut short holds its entries' commas.
        const QString said = stationText(reply.text);
        if (said.isEmpty() || said.contains(u','))
            messageBox(kNoReply, Mb::Exclamation, kReadCaption);
        else
            messageBox(said, Mb::Critical, kReadCaption);
        return;
    }

    const QString text = MasterControlReply::cutAfterEnd(cp1252::decode(reply.text));
    QList<MasterControlEntry> entries;
    // Whatever was parsed and classified stays in the list when a line or a statement fails.
    struct ShowOnExit
    {
        MasterControl *window;
        QList<MasterControlEntry> &entries;
        ~ShowOnExit() { window->listFromEntries(entries); }
    } showOnExit{this, entries};
    // Called during parsing. It keeps the window responsive and, once the abort flag is set,
    // throws DialogCancelled, which unwinds through showOnExit.
    MasterControlReply::parseLines(text, entries, [this] {
        QCoreApplication::processEvents();
        if (m_blnAbbruch)
            throw AppError(ErrorNumber::DialogCancelled, QString());
    });
    // Each entry is classified against the current database before the list is shown.
    for (MasterControlEntry &entry : entries)
        classifyEntry(currentDatabase(), entry);
    // An exception from parsing or classifying skips this, so transfer stays disabled after a
    // failed or cancelled read; an empty list leaves it disabled too. The enabling goes through
    // the gate, which also holds these controls while busy.
    if (!entries.isEmpty()) {
        m_gate.setEnabled(m_btnUebertragen, true);
        m_gate.setEnabled(m_mnuPopUpMC_uebertragen, true);
    }
}

QList<MasterControlEntry> MasterControl::entriesFromList() const
{
    QList<MasterControlEntry> entries;
    // Reads the grid rows back by Column index; a missing cell gives an empty text or 0.
    for (const QVector<QVariant> &row : std::as_const(m_xaMC->rows)) {
        MasterControlEntry entry;
        entry.address = row.value(Address).toString();
        entry.speedSteps = row.value(SpeedSteps).toString();
        entry.protokoll = row.value(Protokoll).toString();
        entry.name = row.value(Name).toString();
        entry.aktion = row.value(Aktion).toInt();
        entry.klasse = row.value(Klasse).toInt();
        entries.append(entry);
    }
    return entries;
}

void MasterControl::listFromEntries(const QList<MasterControlEntry> &entries)
{
    // Replaces every row, so a new read drops the previous list together with any actions edited
    // into it.
    m_xaMC->rows.clear();
    for (const MasterControlEntry &entry : entries)
        m_xaMC->rows.append({entry.address, entry.speedSteps, entry.protokoll, entry.name, entry.aktion, entry.klasse});
    m_grdMC->rebind();
    if (!entries.isEmpty())
        m_grdMC->setCurrentRow(0);
}

void MasterControl::transferAll()
{
    // Commits a cell still being edited so its action counts.
    m_grdMC->commitEdit();
    QList<MasterControlEntry> entries = entriesFromList();
    MasterControlReconciliation reconciliation(
        currentDatabase(), [this](const std::shared_ptr<Recordset> &candidates) { return chooseAmongSeveral(candidates); },
        [this](int entry) {
            m_xaMC->setValue(entry, Aktion, int(MasterControlEntry::Nothing));
            m_grdMC->rebind();
            QCoreApplication::processEvents();
        });
    const ReconcileResult result = reconciliation.run(entries);
    // An aborted reconciliation ends without the summary message.
    if (result.aborted)
        return;
    messageBox(MasterControlReconciliation::resultText(result), Mb::Information, kReconcileCaption);
}

MultipleChoice MasterControl::chooseAmongSeveral(const std::shared_ptr<Recordset> &candidates)
{
    // With the abort flag set, no panel opens and the default choice is returned.
    if (m_blnAbbruch)
        return {};
    m_Data->setRecordset(candidates);
    m_pnlMehrfach->show();
    m_strAktion.clear();
    m_btnAbgleich->setEnabled(true);
    m_grdTrassenhof->setFocus();
    // A nested event loop keeps the window working while the panel waits. setAction quits it
    // through m_wait, which is reset afterwards so no later call quits a finished loop.
    QEventLoop wait;
    m_wait = &wait;
    if (m_strAktion.isEmpty())
        wait.exec();
    m_wait = nullptr;
    m_pnlMehrfach->hide();
    // Reconcile commits edits in the candidate grid, saves the current record and returns its
    // absolute position in the candidate recordset.
    if (m_strAktion == u"abgleichen"_s) {
        m_btnAbgleich->setEnabled(false);
        m_grdTrassenhof->commitEdit();
        m_Data->updateRecord();
        return {MultipleChoice::Reconcile, candidates->absolutePosition()};
    }
    if (m_strAktion == u"ueberspringen"_s)
        return {MultipleChoice::Skip, -1};
    // "abbrechen", from the popup or from a close, and any other text give the default-constructed
    // choice.
    return {};
}

void MasterControl::showCandidatePicture()
{
    const auto rs = m_Data->recordset();
    // Without a current record, or with a blank Abbildung, the picture shown before stays.
    if (!rs || !rs->hasCurrent())
        return;
    const QString abbildung = rs->value(u"Abbildung"_s).toString();
    if (abbildung.trimmed().isEmpty())
        return;
    // The file is looked up by name, ignoring case, in the configured picture folder; a name that
    // is not found clears the picture.
    const auto path = findFileNoCase(currentConfiguration().PfadAbbildungen, abbildung);
    m_imgAbbildung->setPixmap(path ? QPixmap(*path) : QPixmap());
}
