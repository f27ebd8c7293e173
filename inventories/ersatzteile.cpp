/*
 * Shows the spare-parts table in a grid, with a drawing of the current part and its remarks box.
 * The constructor runs buildControls, createList, buildMenus and then load, because load uses the
 * list and the filter submenus that the earlier steps create. load picks between the full,
 * editable catalogue and a look-up of one order number passed in Uebergabe[1]. Every row or column
 * change redraws the picture, and a click on the picture hands the drawing to the external picture
 * program.
 */
#include "inventories/ersatzteile.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/filter_menus.h"
#include "kit/forms.h"
#include "kit/list_commands.h"
#include "kit/menus.h"
#include "app/services.h"
#include "app/state.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/shell.h"
#include "platform/value_text.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A look-up slot such as "ET12345" searches for order number "12345".
const QString kLookupPrefix = u"ET"_s;

// The list reads table Ersatzteile, and its remarks search works on Bemerkung.
ListConfig sparePartListConfig()
{
    ListConfig config;
    config.queries.table = u"Ersatzteile"_s;
    config.queries.sumExpression = u"0"_s;
    config.queries.remarkField = u"Bemerkung"_s;
    config.sortKeepsFilter = false;
    return config;
}

// This is the only filter submenu, so it sits at index 0 of m_filterMenus, the index load disables
// in a look-up.
FilterMenuDefinition makerMenu()
{
    return {u"mnuFilter_Hersteller"_s, u"&Hersteller"_s, u"Hersteller"_s, u"Hersteller_0"_s,
            u"Filter: Hersteller = "_s};
}

} // namespace

Ersatzteile::Ersatzteile(QWidget *parent)
    : ListWindow(parent, kErsatzteile, u" Ersatzteile"_s, twipsRect(0, 0, 15360, 11100))
{
    buildControls();
    // The grid from placeGrid must exist before the list is created, and m_list must exist before
    // the menus, whose handlers use it.
    createList(sparePartListConfig(), nullptr, nullptr, true);
    buildMenus();
    load();
}

Ersatzteile::~Ersatzteile() = default;

void Ersatzteile::buildControls()
{
    QWidget *client = m_client;
    // Column 0 is the maker; load fills its drop-down list through fillValueList(0, …).
    GridColumn maker = makeGridColumn(u"Hersteller"_s, u"Hersteller"_s, 2400);
    maker.valueListStyle = GridValueListStyle::DropDownCombo;
    placeGrid(120, 180, 10095, 5175,
              {maker, makeGridColumn(u"Bezeichnung"_s, u"Bezeichnung"_s, 3600), makeGridColumn(u"BestNr"_s, u"BestNr"_s, 1800),
               makeGridColumn(u"Abbildung"_s, u"Abbildung"_s, 1900)});
    m_DBTabelle->setAllowUpdate(true);
    m_DBTabelle->setAllowAddNew(true);
    m_DBTabelle->setRecordSelectors(false);
    m_DBTabelle->setFilterBar(false);
    m_DBTabelle->setMarqueeStyle(GridMarqueeStyle::HighlightRowRaiseCell);

    auto *shape = place<QFrame>(client, u"Shape1"_s, 10080, 180, 4995, 5175);
    shape->setFrameShape(QFrame::Box);
    placeFutureUseNote(client, u"Label1"_s, 10710, 810, 4245, 4035);

    m_picAbbildung = place<QLabel>(client, u"picAbbildung"_s, 120, 5520, 7260, 4110);
    m_picAbbildung->setFrameShape(QFrame::Box);
    // The filter routes presses on the picture to picAbbildung_Click.
    m_picAbbildung->installEventFilter(this);

    place<QLabel>(client, u"Label"_s, 8220, 5880, 1500, 240)->setText(u"Anmerkungen"_s);
    m_txtAnmerkungen = place<QLineEdit>(client, u"txtAnmerkungen"_s, 8190, 6210, 6885, 1125);
    m_Data->bind(m_txtAnmerkungen, u"Bemerkung"_s);
    m_Data->watchWindow(this);

    connect(m_DBTabelle, &Grid::rowColChange, this, [this] {
        runIgnoringErrors("a drawing that cannot be shown leaves the box empty; nothing to report",
                          [this] { showDrawing(); });
    });
    // The right button opens the table popup at the reported position.
    connect(m_DBTabelle, &Grid::rightButton, this, [this](const QPoint &pos) { m_mnuPopUpTabelle->popup(pos); });
}

void Ersatzteile::buildMenus()
{
    const auto on = [this](QAction *action, std::function<void()> handler) { onTriggered(action, std::move(handler)); };

    QMenu *datei = barMenu(m_menuBar, u"mnuDatei"_s, u"&Datei"_s);
    const QStringList marks{u"Ersatzteil zum Löschen markieren"_s, u"Löschmarkierung entfernen"_s};
    // Index 0 sets the delete mark and index 1 clears it; each lambda captures its own index.
    for (int index = 0; index < 2; ++index)
        on(menuItem(datei, arrayName(u"mnuDatei_Delete"_s, index), marks[index]),
           [this, index] { m_list->markCurrent(index == 0); });
    closeItem(datei, this, u"mnuDatei_beenden"_s);

    QMenu *filter = barMenu(m_menuBar, u"mnuFilter"_s, u"&Filter"_s);
    addFilterMenus(filter, {makerMenu()});
    on(menuItem(filter, u"mnuFilter_alleAnzeigen"_s, u"alle Ersatzteile anzeigen"_s), [this] { m_list->showAll(); });

    QMenu *searchMenu = barMenu(m_menuBar, u"mnuSuchen"_s, u"&suchen"_s);
    on(withShortcut(menuItem(searchMenu, u"mnuSuchen_inAnmerkungen"_s, u"in Anmerkungen"_s), u"Ctrl+A"_s),
       [this] { m_list->searchRemarks(); });
    toggleFilterBar(withShortcut(menuItem(searchMenu, u"mnuSuchen_inSpalten"_s, u"in Spalten"_s), u"Ctrl+S"_s));
    on(withShortcut(menuItem(searchMenu, u"mnuSuchen_AlleAnzeigen"_s, u"alle Ersatzteile anzeigen     "_s), u"Ctrl+Z"_s),
       [this] { m_list->showAll(); });

    on(barCommand(m_menuBar, u"mnuHilfe"_s, u"&?"_s),
       [] { HilfeAnzeigen(HilfeDatei, 0, u"Trassenhof.htm#Ersatzteile"_s); });
    closeCommand(m_menuBar, this, u"mnuBeenden"_s);

    m_mnuPopUpTabelle = windowPopupMenu(this, u"mnuPopUpTabelle"_s, u"mnuPopUpTabelle"_s);
    on(menuItem(m_mnuPopUpTabelle, u"mnuPopUpTabelle_alleAnzeigen"_s, u"alle Ersatzteile anzeigen"_s),
       [this] { m_list->showAll(); });
}

void Ersatzteile::load()
{
    MenueRechtsbuendig(this, 4);
    // Uebergabe[1] selects the mode: anything without the prefix opens the full catalogue.
    const QString slot = Uebergabe[1].toString();
    if (slot.startsWith(kLookupPrefix)) {
        const QString number = slot.mid(kLookupPrefix.size());
        // The maker submenu stays unfilled in a look-up; its placeholder would filter on a maker that
        // does not exist, so the whole submenu is out of reach.
        m_filterMenus->submenu(0)->setEnabled(false);
        // Disabling the submenu's own action greys its entry in the Filter menu as well.
        m_filterMenus->submenu(0)->menuAction()->setEnabled(false);
        runGuarded([&] {
            // The filter matches BestNr exactly against the text after the prefix.
            m_list->showFiltered({u"BestNr = ?"_s, {number}, {}});
            // With no match, the user is told and the full list comes back. The maker value list
            // and the filter menus stay unfilled in this branch.
            if (m_DBTabelle->rowCount() == 0) {
                messageBox(u"das Ersatzteil mit der Best. Nr. <"_s + number + u"> wurde nicht gefunden !       "_s,
                           Mb::OkOnly | Mb::Critical, u" suchen in Ersatzteil-Tabelle..."_s);
                m_list->showAll();
            } else {
                // With a match, the grid becomes read-only: no edits, no new rows, no marquee.
                m_DBTabelle->setAllowUpdate(false);
                m_DBTabelle->setAllowAddNew(false);
                m_DBTabelle->setMarqueeStyle(GridMarqueeStyle::NoMarquee);
            }
        });
    } else {
        runGuarded([this] { m_list->showAll(); });
        // The maker column's choices come from the value list named "Hersteller_Lok".
        runGuarded([this] { fillValueList(0, u"Hersteller_Lok"_s); });
        runGuarded([this] { fillFilterMenus(); });
    }
    // Both branches show the drawing of whatever row is current after loading.
    runIgnoringErrors("a drawing that cannot be shown leaves the box empty; nothing to report",
                      [this] { showDrawing(); });
}

bool Ersatzteile::event(QEvent *event)
{
    // On activation, keyboard focus goes to the grid's view, if it has one.
    if (event->type() == QEvent::WindowActivate)
        if (GridView *view = m_DBTabelle->view())
            view->setFocus();
    return ListWindow::event(event);
}

bool Ersatzteile::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the picture is consumed, so the label gets no other handling.
    if (watched == m_picAbbildung && event->type() == QEvent::MouseButtonPress) {
        picAbbildung_Click();
        return true;
    }
    return ListWindow::eventFilter(watched, event);
}

void Ersatzteile::showDrawing()
{
    // An empty file name skips the search, and the box is cleared through showPicture with no
    // path.
    const QString name = textOf(m_list->currentValue(u"Abbildung"_s));
    const std::optional<QString> path =
        name.isEmpty() ? std::nullopt : findFileNoCase(currentConfiguration().PfadErsatzteilzeichnungen, name);
    showPicture(m_picAbbildung, path);
}

void Ersatzteile::picAbbildung_Click()
{
    // Without a current row no program is started.
    if (!m_list->hasCurrent())
        return;
    const Configuration &config = currentConfiguration();
    // The drawing goes to the program as one argument.
    runIgnoringErrors("a picture program that does not start stays silent", [&] {
        // The program path is built from the picture-program folder and name; the drawing path
        // comes from the drawings folder and the current row's file name.
        shell::startProgram(joinPath(config.PfadBildbearbeitung, config.Bildbearbeitungsprogramm),
                            {joinPath(config.PfadErsatzteilzeichnungen, textOf(m_list->currentValue(u"Abbildung"_s)))});
    });
}
