/*
 * Lists the repairs of the locomotive in LokID, or of every locomotive when it is 0. Below the
 * grid sit a bound remarks box and a panel with the locomotive's series, name, number and picture.
 * The panel is refreshed through repairLocomotive on each row change. The delete-mark items follow
 * whether a current row exists, and the popup opens on a right-button drag.
 */
#include "inventories/reparaturen.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/list_commands.h"
#include "kit/menus.h"
#include "app/services.h"
#include "app/state.h"
#include "inventories/repair_locomotive.h"
#include "platform/current_database.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/grid.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// With lokId 42 the list shows only rows whose ID is 42; with 0 there is no scope at all.
ListConfig repairListConfig(qint32 lokId)
{
    ListConfig config;
    config.queries.table = u"Reparaturen"_s;
    // All repairs open in locomotive order; one locomotive's in the order they were recorded.
    config.queries.openingOrder = lokId == 0 ? u"ID"_s : QString();
    config.queries.resetOrder = u"ID"_s;
    config.queries.sumExpression = u"0"_s;
    config.queries.remarkField = u"Bemerkungen"_s;
    if (lokId != 0) {
        config.scope = u"ID = ?"_s;
        config.scopeParams = {lokId};
    }
    config.sortKeepsFilter = false;
    return config;
}

// Builds a grid column with its data width as well as its display width.
GridColumn column(const QString &field, const QString &caption, double width, int dataWidth)
{
    GridColumn c = makeGridColumn(field, caption, width);
    c.dataWidth = dataWidth;
    return c;
}

// A boxed label of fixed size for one locomotive value.
QLabel *valueLabel(QWidget *parent, const QString &name, int left, int top)
{
    auto *label = place<QLabel>(parent, name, left, top, 3735, 315);
    label->setFrameShape(QFrame::Box);
    return label;
}

} // namespace

Reparaturen::Reparaturen(QWidget *parent)
    : ListWindow(parent, kReparaturen, u" Reparaturen"_s, twipsRect(0, 0, 15240, 11100), {}, false), m_lokId(LokID)
{
    buildControls();
    createList(repairListConfig(m_lokId), nullptr, nullptr, true);
    // When the list's source changes, the current row can change too, so the mark items are
    // re-checked.
    connect(m_list, &ListCommands::sourceChanged, this, [this] { updateMarkItems(); });
    buildMenus();
    load();
}

Reparaturen::~Reparaturen() = default;

void Reparaturen::buildControls()
{
    QWidget *client = m_client;
    // Rows added in the grid default to the day the window was built.
    QDate today = QDate::currentDate();
    GridColumn id = column(u"ID"_s, u"ID"_s, 600, 0);
    id.visible = false;
    // New grid rows default their ID to this window's locomotive.
    id.defaultValue = m_lokId;
    GridColumn datum = column(u"Datum"_s, u"Datum"_s, 1200, 19);
    datum.numberFormat = u"dd.mm.yyyy"_s;
    datum.defaultValue = today;
    GridColumn mark = column(u"mark"_s, u"mark"_s, 600, 3);
    // The table has no such field: the column stays empty and takes no input.
    mark.locked = true;
    // "Ersatzteil Bestellnummer" needs its width on one heading line; the two long texts give it up.
    placeGrid(120, 120, 14880, 6600, {id, datum, column(u"Fehlerbeschreibung"_s, u"Fehlerbeschreibung"_s, 3900, 40),
                             column(u"Aktion"_s, u"Aktion"_s, 3900, 40),
                             column(u"Et_Bezeichnung"_s, u"Ersatzteil Bezeichnung"_s, 2400, 20),
                             column(u"Et_ArtNr"_s, u"Ersatzteil Bestellnummer"_s, 2400, 10), mark});
    m_DBTabelle->setAllowUpdate(true);
    m_DBTabelle->setAllowAddNew(true);
    m_DBTabelle->setRecordSelectors(false);
    m_DBTabelle->setAlternatingRows(true);
    m_DBTabelle->setFilterBar(false);

    placeLabel(client, arrayName(u"Label"_s, 0), u"Anmerkungen"_s, 120, 6840, 1500, 240);
    m_txtBemerkungen = place<QPlainTextEdit>(client, u"txtBemerkungen"_s, 120, 7080, 6600, 2955);
    m_txtBemerkungen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_Data->bind(m_txtBemerkungen, u"Bemerkungen"_s);
    m_Data->watchWindow(this);

    placeLabel(client, arrayName(u"Label"_s, 1), u"Abbildung"_s, 6960, 6840, 1500, 240);
    m_imgAbbildung = place<QLabel>(client, u"imgAbbildung"_s, 6960, 7080, 4080, 2955);
    // The picture is stretched to fill the label.
    m_imgAbbildung->setScaledContents(true);
    m_imgAbbildung->setFrameShape(QFrame::Box);

    placeLabel(client, arrayName(u"Label"_s, 2), u"Baureihe"_s, 11280, 7080, 1500, 240);
    m_lblBaureihe = valueLabel(client, u"lblBaureihe"_s, 11280, 7320);
    placeLabel(client, arrayName(u"Label"_s, 3), u"Bezeichnung"_s, 11280, 7800, 1500, 240);
    m_lblBezeichnung = valueLabel(client, u"lblBezeichnung"_s, 11280, 8040);
    placeLabel(client, arrayName(u"Label"_s, 4), u"Loknummer"_s, 11280, 8520, 1500, 240);
    m_lblLoknummer = valueLabel(client, u"lblLoknummer"_s, 11280, 8760);

    // A new current row refreshes the mark items first, then the locomotive panel.
    connect(m_DBTabelle, &Grid::rowColChange, this, [this] {
        updateMarkItems();
        runIgnoringErrors("the display of the locomotive is a courtesy: what fails leaves it as it was",
                          [this] { showLocomotive(); });
    });
    // An edit can store a new row, so the marks are re-checked afterwards.
    connect(m_DBTabelle, &Grid::afterColEdit, this, [this] { updateMarkItems(); });
    // The popup follows a drag with the right button held down, not the press alone.
    for (int split = 0; split < 2; ++split)
        if (GridView *view = m_DBTabelle->view(split))
            view->viewport()->installEventFilter(this);
}

void Reparaturen::buildMenus()
{
    const auto on = [this](QAction *action, std::function<void()> handler) { onTriggered(action, std::move(handler)); };

    QMenu *datei = barMenu(m_menuBar, u"mnuDatei"_s, u"&Datei"_s);
    m_mnuDatei_neuenDatensatz = menuItem(datei, u"mnuDatei_neuenDatensatz"_s, u"&neuen Datensatz anlegen"_s);
    on(m_mnuDatei_neuenDatensatz, [this] { mnuDatei_neuenDatensatz_Click(); });
    const QStringList marks{u"Reparatur zum &Löschen markieren"_s, u"Löschmarkierung entfernen"_s};
    for (int index = 0; index < 2; ++index) {
        // The two items are kept in an array so updateMarkItems can enable them together.
        m_mnuDatei_Delete[index] = menuItem(datei, arrayName(u"mnuDatei_Delete"_s, index), marks[index]);
        on(m_mnuDatei_Delete[index], [this, index] { m_list->markCurrent(index == 0); });
    }
    menuSeparator(datei, u"mnuDatei_L1"_s);
    // Kept as a member so its caption can follow the ID column's visibility.
    m_mnuDatei_ID = menuItem(datei, u"mnuDatei_ID"_s, u"ID anzeigen"_s);
    on(m_mnuDatei_ID, [this] { mnuDatei_ID_Click(); });
    menuSeparator(datei, u"mnuDatei_L2"_s);
    closeItem(datei, this, u"mnuDatei_beenden"_s);

    QMenu *searchMenu = barMenu(m_menuBar, u"mnuSuchen"_s, u"&suchen"_s);
    on(withShortcut(menuItem(searchMenu, u"mnuSuchen_inAnmerkungen"_s, u"in Anmerkungen         "_s), u"Ctrl+A"_s),
       [this] { m_list->searchRemarks(); });
    toggleFilterBar(withShortcut(menuItem(searchMenu, u"mnuSuchen_inSpalten"_s, u"in Spalten"_s), u"Ctrl+S"_s));
    menuSeparator(searchMenu, u"mnuSuchen_L1"_s);
    on(withShortcut(menuItem(searchMenu, u"mnuSuchen_AlleAnzeigen"_s, u"alle Reparaturen anzeigen     "_s), u"Ctrl+Z"_s),
       [this] { m_list->showAll(); });

    on(barCommand(m_menuBar, u"mnuHilfe"_s, u"&?"_s),
       [] { HilfeAnzeigen(HilfeDatei, 0, u"Trassenhof.htm#Reparaturen"_s); });
    closeCommand(m_menuBar, this, u"mnuBeenden"_s);

    // The popup is a menu of the window that never shows in its bar.
    m_mnuPopUp = windowPopupMenu(this, u"mnuPopUp"_s, u"mnuPopUp"_s);
    on(menuItem(m_mnuPopUp, u"mnuPopUp_alleAnzeigen"_s, u"alle Reparaturen anzeigen"_s), [this] { m_list->showAll(); });
}

void Reparaturen::load()
{
    MenueRechtsbuendig(this, 3);
    // The command writes m_lokId into the new row's ID, so it is hidden when the window shows all
    // repairs.
    if (m_lokId == 0)
        m_mnuDatei_neuenDatensatz->setVisible(false);
    runGuarded([this] { m_list->showOpening(); });
    updateMarkItems();
    runIgnoringErrors("the display of the locomotive is a courtesy: what fails leaves it as it was",
                      [this] { showLocomotive(); });
}

void Reparaturen::updateMarkItems()
{
    // Marks need a stored repair to act on: enabled whenever there is one, also once an empty list got
    // its first row.
    const bool current = m_list->hasCurrent();
    // Both items are always enabled or disabled together.
    for (QAction *item : m_mnuDatei_Delete)
        item->setEnabled(current);
}

void Reparaturen::showLocomotive()
{
    const std::shared_ptr<Recordset> rows = m_Data->recordset();
    // When there is no current row, or a new row is being added, the panel keeps what it showed;
    // only a stored current row leads to a look-up.
    if (!rows || !rows->isOpen() || (!rows->hasCurrent() && rows->editMode() != Recordset::EditAdd))
        return;
    if (rows->editMode() == Recordset::EditAdd)
        return;
    const auto clear = [this] {
        m_imgAbbildung->clear();
        m_lblBaureihe->clear();
        m_lblBezeichnung->clear();
        m_lblLoknummer->clear();
    };
    // The repair's ID field is what selects the locomotive.
    const std::optional<RepairLocomotive> locomotive =
        repairLocomotive(openDatabase(m_Data->database()), rows->value(u"ID"_s), currentConfiguration().PfadAbbildungen);
    // If no locomotive is found, all four fields are cleared together.
    if (!locomotive) {
        clear();
        return;
    }
    m_lblBaureihe->setText(locomotive->baureihe);
    m_lblBezeichnung->setText(locomotive->bezeichnung);
    m_lblLoknummer->setText(locomotive->loknummer);
    // An empty path becomes nullopt, so the picture box is cleared.
    showPicture(m_imgAbbildung, locomotive->picturePath.isEmpty() ? std::nullopt : std::optional(locomotive->picturePath));
}

bool Reparaturen::eventFilter(QObject *watched, QEvent *event)
{
    // Each press or release re-arms the popup.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        m_popupShown = false;
    if (event->type() == QEvent::MouseMove) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Trace: press the right button (flag cleared), move (popup shown, flag set), move again
        // (passed on to the base), release (flag cleared). Only the move that opens the popup is
        // consumed.
        if ((mouse->buttons() & Qt::RightButton) && !m_popupShown) {
            m_popupShown = true;
            m_mnuPopUp->popup(mouse->globalPosition().toPoint());
            return true;
        }
    }
    return ListWindow::eventFilter(watched, event);
}

// --- Commands

void Reparaturen::mnuDatei_neuenDatensatz_Click()
{
    // Pending edits of the current row are stored first, so adding a row does not drop them.
    m_Data->updateRecord();
    const std::shared_ptr<Recordset> rows = m_Data->recordset();
    if (!rows)
        return;
    // The new row gets this locomotive's key and today's date and is stored at once. On failure,
    // an unfinished edit is cancelled and the exception is rethrown to the caller.
    rows->addNew();
    try {
        rows->setValue(u"ID"_s, m_lokId);
        rows->setValue(u"Datum"_s, QDate::currentDate());
        rows->update();
    } catch (...) {
        if (rows->editMode() != Recordset::EditNone)
            rows->cancelUpdate();
        throw;
    }
    // The new row is taken to be the last one. Column 2, Fehlerbeschreibung, is selected and
    // opened for editing.
    m_Data->moveLast();
    const int last = m_DBTabelle->rowCount() - 1;
    m_DBTabelle->setCurrentRow(last);
    if (GridView *view = m_DBTabelle->view()) {
        view->selectionModel()->setCurrentIndex(m_DBTabelle->model()->index(last, 2),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->setFocus();
    }
    m_DBTabelle->editCurrentCell();
    // A stored row now exists, so the mark items become enabled.
    updateMarkItems();
}

void Reparaturen::mnuDatei_ID_Click()
{
    // Column 0 is the ID column. It starts hidden, so the first click shows it and changes the
    // caption to "ID ausblenden".
    const bool show = !m_DBTabelle->column(0).visible;
    m_DBTabelle->setColumnVisible(0, show);
    m_mnuDatei_ID->setText(show ? u"ID ausblenden"_s : u"ID anzeigen"_s);
}
