/*
 * Builds the wagon overview: an OverviewWindow configured with the wagon columns, list settings,
 * filter menus and the places below, whose menu commands hand off to the list object. The
 * constructor creates the list, then the menus, and loads last. Details in the Extras menu or the
 * popup opens the detail window on the list's current key.
 */
#include "wagons/wagen_uebersicht.h"

#include "app/config.h"
#include "kit/list_commands.h"
#include "kit/list_print.h"
#include "kit/menus.h"
#include "app/openers.h"
#include "app/services.h"
#include "app/state.h"
#include "wagons/overview_config.h"

#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace {

// Places in twips below the table. The progress bar runs across, then picture, panel and remarks
// sit side by side: the picture ends at 5055, the panel runs from 5190 to 9105, and the remarks
// start at 9210.
OverviewPlaces wagonPlaces()
{
    OverviewPlaces places;
    places.progress = {180, 7950, 14955, 345};
    places.pictureCaption = {210, 8340};
    places.picture = {150, 8610, 4905, 1635};
    places.panel = {5190, 8610, 3915, 1635};
    places.remarksCaptionIndex = 13;
    places.remarksCaption = {9270, 8340};
    places.remarks = {9210, 8610, 5925, 1635};
    places.remarksField = u"Anmerkungen"_s;
    return places;
}

} // namespace

WagenUebersicht::WagenUebersicht(QWidget *parent)
    : OverviewWindow(parent, kWagenUebersicht, u" Wagen Übersicht"_s, twipsRect(0, 0, 15360, 11100),
                     wagonOverviewColumns(), wagonPlaces())
{
    createList(wagonListConfig(), m_lblRecords, m_lblBetrag);
    buildMenus();
    load(false);
}

WagenUebersicht::~WagenUebersicht() = default;

void WagenUebersicht::buildMenus()
{
    // All commands go through onTriggered. The shared lambdas let a bar item and a popup item run
    // the same code.
    const auto on = [this](QAction *action, std::function<void()> handler) { onTriggered(action, std::move(handler)); };
    const auto details = [this] { openDetails(); };
    const auto large = [this] { m_list->showLargePicture(this); };
    const auto markCurrent = [this] { m_list->markCurrent(true); };

    QMenu *datei = barMenu(m_menuBar, u"mnuDatei"_s, u"&Datei"_s);
    QAction *print = menuItem(datei, u"mnuDatei_drucken"_s, u"Tabelle &drucken"_s);
    print->setShortcut(QKeySequence(u"Ctrl+D"_s));
    // Prints the table with the configured title and the ruled flag read from its yes/no text.
    on(print, [this] {
        const Configuration &k = currentConfiguration();
        printList(this, *m_DBTabelle, {k.DruckWagenUeTitel, isYes(k.DruckWagenUeGitternetz)});
    });
    on(menuItem(datei, u"mnuDatei_Excel"_s, u"Tabelle nach E&xcel exportieren"_s), [this] { m_list->exportList(); });
    on(menuItem(datei, u"mnuDatei_suchen"_s, u"in Anmerkungen s&uchen"_s), [this] { m_list->searchRemarks(); });
    menuSeparator(datei);
    on(menuItem(datei, arrayName(u"mnuDatei_EinzelnLoeschen"_s, 0), u"Wagen zum Löschen markieren"_s), markCurrent);
    on(menuItem(datei, arrayName(u"mnuDatei_EinzelnLoeschen"_s, 1), u"Löschmarkierung entfernen"_s),
       [this] { m_list->markCurrent(false); });
    menuSeparator(datei);
    on(menuItem(datei, arrayName(u"mnuDatei_SelektierteLoeschen"_s, 0), u"ausgewählte Wagen zum Löschen markieren"_s),
       [this] { m_list->markSelected(true); });
    on(menuItem(datei, arrayName(u"mnuDatei_SelektierteLoeschen"_s, 1), u"ausgewählte Löschmarkierungen entfernen"_s),
       [this] { m_list->markSelected(false); });
    menuSeparator(datei);
    closeItem(datei, this, u"mnuDatei_schliessen"_s);

    QMenu *extras = barMenu(m_menuBar, u"mnuExtras"_s, u"E&xtras"_s);
    on(menuItem(extras, u"mnuExtras_Details"_s, u"Details"_s), details);
    on(menuItem(extras, u"mnuExtras_XL"_s, u"XL-Ansicht"_s), large);

    QMenu *filter = barMenu(m_menuBar, u"mnuFilter"_s, u"&Filter"_s);
    addFilterMenus(filter, wagonFilterMenus());
    menuSeparator(filter);
    on(menuItem(filter, u"mnuFilter_Loeschen"_s, u"zum Löschen vorgesehen"_s),
       [this] { m_list->showMarked(u"Filter: zum Löschen vorgesehen"_s); });
    menuSeparator(filter);
    // Lifts any filter and shows all wagons again.
    on(menuItem(filter, u"mnuExtras_Filter"_s, u"Filter aufheben"_s), [this] { m_list->showAll(); });

    on(barCommand(m_menuBar, u"mnuHilfe"_s, u"&?"_s), [] { HilfeAnzeigen(HilfeDatei, 0, u"Lokomotiven.htm#Uebersicht"_s); });
    closeCommand(m_menuBar, this, u"mnuSchliessen"_s);

    on(menuItem(m_mnuPopUp, u"mnuPopUp_Details"_s, u"Details"_s), details);
    on(menuItem(m_mnuPopUp, u"mnuPopUp_XL"_s, u"XL-Ansicht"_s), large);
    menuSeparator(m_mnuPopUp);
    on(menuItem(m_mnuPopUp, u"mnuPopUp_Delete"_s, u"Wagen zum Löschen markieren"_s), markCurrent);
}

void WagenUebersicht::openDetails()
{
    // Without a current row nothing opens.
    if (const std::optional<qint32> id = m_list->currentKey())
        openWagenDetails(*id, this);
}
