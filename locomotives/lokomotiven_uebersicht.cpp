/*
 * Builds the locomotive overview on the shared OverviewWindow. The constructor passes the window
 * name, caption, size, the hidden grid columns and the places of the lower panel. It then sets the
 * grid's look, adds a hidden navigator, creates the list logic, builds the menus and loads the
 * list. Each menu command goes either to the shared list object m_list or to the window's own
 * handlers, which open details or repairs for the current key or print the grid. currentRowChanged
 * enables the XL item only while the current row has a large picture.
 */
#include "locomotives/lokomotiven_uebersicht.h"

#include "app/config.h"
#include "kit/list_commands.h"
#include "kit/list_print.h"
#include "kit/menus.h"
#include "app/openers.h"
#include "app/services.h"
#include "app/state.h"
#include "locomotives/hdc_names.h"
#include "locomotives/overview_config.h"
#include "platform/binding.h"
#include "platform/grid.h"

#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace {

const QColor kDeadArea(128, 128, 255); // &H00FF8080&

OverviewPlaces locomotivePlaces()
{
    OverviewPlaces places;
    places.progress = {150, 7980, 14955, 315};
    places.pictureCaption = {150, 8400};
    places.picture = {150, 8640, 4500, 1530};
    places.panel = {4950, 8640, 3915, 1530};
    places.remarksCaptionIndex = 39;
    places.remarksCaption = {9180, 8400};
    places.remarks = {9180, 8640, 5925, 1530};
    places.remarksField = u"Anmerkung"_s;
    return places;
}

} // namespace

LokomotivenUebersicht::LokomotivenUebersicht(QWidget *parent)
    : OverviewWindow(parent, kLokomotivenUebersicht, u" Lokomotiven Übersicht"_s, twipsRect(0, 0, 15360, 11080),
                     locomotiveOverviewColumns(), locomotivePlaces())
{
    m_DBTabelle->setRecordSelectors(false);
    m_DBTabelle->setHeadLines(2);
    m_DBTabelle->setAlternatingRows(true);
    m_DBTabelle->setDeadAreaColor(kDeadArea);
    // The data control lies within the grid's area, covered by it.
    QWidget *navigator = m_Data->createNavigator(m_client, u"Data"_s);
    navigator->setObjectName(u"Data"_s);
    navigator->setGeometry(twipRect(330, 1170, 1245, 345));
    navigator->hide();

    // buildMenus sets m_mnuExtras_XL, which currentRowChanged dereferences without a null check,
    // so the menus are built before the list is loaded.
    createList(locomotiveListConfig(), m_lblRecords, m_lblBetrag);
    buildMenus();
    load(true);
}

LokomotivenUebersicht::~LokomotivenUebersicht() = default;

void LokomotivenUebersicht::buildMenus()
{
    // on connects an action to a handler through onTriggered. The named lambdas are shared by the
    // menu bar and the pop-up menu, so both run the same command.
    const auto on = [this](QAction *action, std::function<void()> handler) { onTriggered(action, std::move(handler)); };
    const auto details = [this] { openDetails(); };
    const auto repairs = [this] { mnuExtras_Reparaturen_Click(); };
    const auto large = [this] { m_list->showLargePicture(this); };
    const auto markCurrent = [this] { m_list->markCurrent(true); };

    QMenu *datei = barMenu(m_menuBar, u"mnuDatei"_s, u"Datei"_s);
    on(withShortcut(menuItem(datei, u"mnuDatei_drucken"_s, u"Tabelle &drucken"_s), u"Ctrl+D"_s),
       [this] { mnuDatei_drucken_Click(); });
    on(menuItem(datei, u"mnuDatei_Excel"_s, u"Tabelle nach Excel e&xportieren"_s), [this] { m_list->exportList(); });
    on(menuItem(datei, u"mnuDatei_suchen"_s, u"in Anmerkungen s&uchen"_s), [this] { m_list->searchRemarks(); });
    menuSeparator(datei, u"mnuDatei_L1"_s);
    on(menuItem(datei, u"mnuDatei_EinzelnLoeschen"_s, u"aktuelle Lokomotive zum Löschen markieren"_s), markCurrent);
    on(menuItem(datei, u"mnuDatei_loeschenZurueck"_s, u"aktuelle Löschmarkierung entfernen"_s),
       [this] { m_list->markCurrent(false); });
    menuSeparator(datei, u"mnuDatei_L2"_s);
    // The two entries form an indexed item array: index 0 marks the selected rows and index 1
    // removes their marks, because markSelected receives index == 0.
    const QStringList selected{u"ausgewählte Lokomotiven zum Löschen markieren"_s, u"ausgewählte Löschmarkierungen entfernen"_s};
    for (int index = 0; index < selected.size(); ++index)
        on(menuItem(datei, arrayName(u"mnuDatei_SelektierteLöschen"_s, index), selected[index]),
           [this, index] { m_list->markSelected(index == 0); });
    menuSeparator(datei, u"mnuDatei_L3"_s);
    closeItem(datei, this, u"mnuDatei_beenden"_s);

    QMenu *extras = barMenu(m_menuBar, u"mnuExtras"_s, u"E&xtras"_s);
    on(menuItem(extras, u"mnuExtras_Reparaturen"_s, u"&Reparaturen"_s), repairs);
    on(menuItem(extras, u"mnuExtras_Details"_s, u"&Details"_s), details);
    // The XL item is kept in a member so that currentRowChanged can enable or disable it.
    m_mnuExtras_XL = menuItem(extras, u"mnuExtras_XL"_s, u"&XL-Ansicht"_s);
    on(m_mnuExtras_XL, large);
    menuSeparator(extras, u"mnuExtras_L2"_s);
    on(menuItem(extras, u"mnuExtras_TrHoSbS"_s, u"ASM-Datei für die TrHoSbS erzeugen"_s), [] { writeHdcNamesFile(); });

    // The filter menu starts with the eight submenus from locomotiveFilterMenus. It then has the
    // filter for rows marked for deletion and, last, the item that lifts any filter.
    m_mnuFilter = barMenu(m_menuBar, u"mnuFilter"_s, u"&Filter"_s);
    addFilterMenus(m_mnuFilter, locomotiveFilterMenus());
    menuSeparator(m_mnuFilter);
    on(menuItem(m_mnuFilter, u"mnuExtras_Loeschen"_s, u"zum& Löschen vorgesehen"_s),
       [this] { m_list->showMarked(u"Filter: zum Löschen vorgesehen"_s); });
    menuSeparator(m_mnuFilter);
    on(menuItem(m_mnuFilter, u"mnuExtras_alle"_s, u"Filter aufheben"_s), [this] { m_list->showAll(); });

    on(barCommand(m_menuBar, u"mnuHilfe"_s, u"&?"_s), [] { HilfeAnzeigen(HilfeDatei, 0, u"Lokomotiven.htm#Uebersicht"_s); });
    closeCommand(m_menuBar, this, u"mnuBeenden"_s);

    // The pop-up menu repeats the repairs, details, XL and mark-current commands with the same
    // handlers as the menu bar.
    on(menuItem(m_mnuPopUp, u"mnuPopUp_Reparaturen"_s, u"Reparaturen"_s), repairs);
    on(menuItem(m_mnuPopUp, u"mnuPopUp_Details"_s, u"Details"_s), details);
    on(menuItem(m_mnuPopUp, u"mnuPopUp_XL"_s, u"XL-Ansicht"_s), large);
    menuSeparator(m_mnuPopUp, u"mnuPopUp_L1"_s);
    on(menuItem(m_mnuPopUp, u"mnuPopUp_Delete"_s, u"aktuelle Lokomotive zum Löschen markieren"_s), markCurrent);
}

// The XL item is enabled only when the list finds a large picture path for the current row.
void LokomotivenUebersicht::currentRowChanged() { m_mnuExtras_XL->setEnabled(m_list->largePicturePath().has_value()); }

void LokomotivenUebersicht::openDetails()
{
    // When the list has no current key, nothing opens. The same holds for the repairs command.
    if (const std::optional<qint32> id = m_list->currentKey())
        openLokomotivenDetails(*id, this);
}

void LokomotivenUebersicht::mnuExtras_Reparaturen_Click()
{
    if (const std::optional<qint32> id = m_list->currentKey())
        openReparaturen(*id, this);
}

void LokomotivenUebersicht::mnuDatei_drucken_Click()
{
    // The grid is printed with the configured title, and with ruled lines only when the grid
    // setting reads yes.
    printList(this, *m_DBTabelle, {currentConfiguration().DruckLokUeTitel, isYes(currentConfiguration().DruckLokUeGitternetz)});
}
