/*
 * Builds the configuration window: a menu bar, then a tab control whose six pages are filled by
 * separate tab objects, and loads them in a fixed order. Selecting a tab sets the help anchor and
 * enables or disables the Datei menu's two mark items. Those items act on the list or layout tab
 * that is current. Closing the window runs unload once, which stores both layouts and lets the
 * print and appearance settings take over their boxes. It then writes the configuration.
 */
#include "administration/configuration_window.h"

#include "administration/appearance_settings.h"
#include "administration/folder_tab.h"
#include "administration/layout_tab.h"
#include "administration/print_tab.h"
#include "administration/selection_lists_tab.h"
#include "administration/serial_frame.h"
#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "app/main_window.h"
#include "kit/menus.h"
#include "app/services.h"
#include "app/state.h"
#include "platform/database.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Holds one tab's caption, its anchor in the help page, and whether the Datei menu's mark items
// apply to it.
struct TabDesign
{
    QString caption;
    QString anchor;
    bool markItems;
};

const TabDesign kTabs[] = {
    {u" Ver&zeichnisse"_s, u"#Verzeichnisse"_s, false}, {u"  &Auswahl-Listen"_s, u"#Auswahllisten"_s, true},
    {u"  &Lok-Tabelle"_s, u"#Loktabelle"_s, true},       {u"  &Wagen-Tabelle"_s, u"#Loktabelle"_s, true},
    {u"  &Drucken"_s, u"#Drucken"_s, false},             {u"  &Verschiedenes"_s, u"#Verschiedenes"_s, false},
};

// These indexes must match the order of kTabs and of the pages built from it.
constexpr int kListsTab = 1;
constexpr int kLocoTab = 2;
constexpr int kWagenTab = 3;

// The main window's place for the configuration file when no main window is there: the lines as read.
ConfigurationPlacement storedPlacement()
{
    ConfigurationPlacement placement;
    const Configuration &k = currentConfiguration();
    const std::array<double, 4> main = mainWindowFieldsOf(k.HauptmenuParameter);
    placement.left = main[0];
    placement.top = main[1];
    placement.width = main[2];
    placement.height = main[3];
    // A field that the stored pictogram parameters do not give keeps ConfigurationPlacement's own
    // value.
    for (int i = 0; i < 8; ++i) {
        placement.pictogramLeft[size_t(i)] = pictogramLeftOf(k.PiktogrammParameter, i).value_or(placement.pictogramLeft[size_t(i)]);
        placement.pictogramTop[size_t(i)] = pictogramTopOf(k.PiktogrammParameter, i).value_or(placement.pictogramTop[size_t(i)]);
    }
    return placement;
}

} // namespace

Konfiguration::Konfiguration(QWidget *parent) : QWidget(parent, Qt::Window)
{
    initForm(*this, kKonfiguration, u" Konfiguration"_s, twipsRect(0, 0, 15360, 11100));
    // The tabs add their items to the file menu, and the tab control stands below the bar.
    buildMenus();
    buildControls();
    load();
}

void Konfiguration::buildMenus()
{
    m_menuBar = windowMenuBar(this);
    m_mnuDatei = barMenu(m_menuBar, u"mnuDatei"_s, u"Datei"_s);
    const QString marks[2] = {u"aktuellen Datensatz zum Löschen markieren"_s, u"Löschmarkierung entfernen"_s};
    for (int i = 0; i <= 1; ++i) {
        m_mnuDatei_Delete[size_t(i)] = menuItem(m_mnuDatei, arrayName(u"mnuDatei_Delete"_s, i), marks[i]);
        m_mnuDatei_Delete[size_t(i)]->setEnabled(false);
        connect(m_mnuDatei_Delete[size_t(i)], &QAction::triggered, this,
                guarded([this, i] { mnuDatei_Delete_Click(i); }));
    }
    menuSeparator(m_mnuDatei);
    m_mnuDatei_beenden = closeItem(m_mnuDatei, this, u"mnuDatei_beenden"_s);
    m_mnuHilfe = helpCommand(m_menuBar);
    m_mnuBeenden = closeCommand(m_menuBar, this, u"mnuBeenden"_s);
    connect(m_mnuHilfe, &QAction::triggered, this, guarded([this] { mnuHilfe_Click(); }));
    m_menuBar->setGeometry(0, 0, width(), m_menuBar->sizeHint().height());
}

void Konfiguration::buildControls()
{
    // The tab control starts 60 below the menu bar and ends 60 above the window's bottom.
    const int top = pixelsToTwips(m_menuBar->height()) + 60;
    m_SSTab = place<QTabWidget>(this, u"SSTab"_s, 60, top, 15120, pixelsToTwips(height()) - top - 60);
    QVector<QWidget *> pages;
    for (const TabDesign &tab : kTabs) {
        // Each page is made without a parent; addTab makes the tab control its owner.
        auto *page = new QWidget;
        page->setObjectName(arrayName(u"SSTab"_s, int(pages.size())));
        m_SSTab->addTab(page, tab.caption);
        pages.append(page);
    }
    m_folders = new FolderTab(pages[0], [this](const QString &folder) { return assignDatabaseFolder(folder); });
    m_lists = new SelectionListsTab(pages[kListsTab], m_mnuDatei);
    m_lokLayout = new LayoutTab(pages[kLocoTab], lokLayoutDesign(), m_mnuDatei);
    m_wagenLayout = new LayoutTab(pages[kWagenTab], wagenLayoutDesign(), m_mnuDatei);
    m_print = new PrintTab(pages[4]);
    // AppearanceSettings and SerialFrame share the sixth page.
    m_appearance = new AppearanceSettings(pages[5], [this] { applyWindowColour(); });
    m_serial = new SerialFrame(pages[5], 6360, 120);
    connect(m_SSTab, &QTabWidget::currentChanged, this, [this](int tab) { runGuarded([this, tab] { SSTab_Click(tab); }); });
}

// The opening sequence; the window's place, icon and colour came with the form.
void Konfiguration::load()
{
    MenueRechtsbuendig(this, 2);
    // Without a database the list and Lok-table tabs are disabled and no tables are read.
    if (DatenbankFehlt) {
        m_SSTab->setTabEnabled(kListsTab, false);
        m_SSTab->setTabEnabled(kLocoTab, false);
    } else {
        subLeseTabellenEin();
    }
    m_folders->fillGrid();
    m_folders->loadPrograms();
    m_appearance->loadOptions();
    m_print->load();
    // The first page is already current, so this raises no currentChanged. The help anchor is
    // therefore set by hand, and the mark items keep the disabled state buildMenus gave them.
    m_SSTab->setCurrentIndex(0);
    m_strHilfeAnker = kTabs[0].anchor;
    m_appearance->loadDefaults();
    m_folders->drawTree();
    if (databaseIsOpen()) {
        runIgnoringErrors("a catalogue table that cannot be read leaves its field list empty", [this] {
            m_lokLayout->fillFieldList(currentDatabase());
            m_wagenLayout->fillFieldList(currentDatabase());
        });
    }
    m_serial->load();
    // Colours load last, and the window is painted afterwards because loadColours paints only its
    // sample.
    m_appearance->loadColours();
    applyWindowColour();
    resetPointer();
}

Konfiguration::~Konfiguration() = default;

void Konfiguration::subLeseTabellenEin()
{
    if (!databaseIsOpen())
        return;
    m_lists->load();
    // Each layout's load returns its print-field list, which is handed to the print tab.
    m_print->setLokFields(m_lokLayout->load(currentDatabase()));
    m_print->setWagenFields(m_wagenLayout->load(currentDatabase()));
}

bool Konfiguration::assignDatabaseFolder(const QString &folder)
{
    // The main window opens the database there (closing the one that was open) or tells the user why
    // not, sets DatenbankPfad and DatenbankFehlt and switches its menu "&Datenbank".
    Hauptmenu *main = Hauptmenu::instance();
    bool opened = false;
    // Without a main window the folder is only recorded. The database then counts as missing, and
    // the tabs that need it are disabled.
    if (main) {
        opened = main->assignDatabaseFolder(folder);
    } else {
        currentConfiguration().DatenbankPfad = folder;
        DatenbankFehlt = true;
    }
    m_SSTab->setTabEnabled(kListsTab, opened);
    m_SSTab->setTabEnabled(kLocoTab, opened);
    if (opened)
        subLeseTabellenEin();
    return opened;
}

void Konfiguration::SSTab_Click(int tab)
{
    // currentChanged reports -1 when no tab is left; such an index changes nothing.
    if (tab < 0 || tab >= int(std::size(kTabs)))
        return;
    m_strHilfeAnker = kTabs[tab].anchor;
    if (tab == kListsTab)
        m_lists->focusFirst();
    for (QAction *item : m_mnuDatei_Delete)
        item->setEnabled(kTabs[tab].markItems);
}

void Konfiguration::mnuDatei_Delete_Click(int index)
{
    const bool marked = index == 0;
    // Index 0 sets the removal mark and 1 removes it; on tabs without marks the command does
    // nothing.
    switch (m_SSTab->currentIndex()) {
    case kListsTab:
        m_lists->mark(marked);
        break;
    case kLocoTab:
        m_lokLayout->mark(marked);
        break;
    case kWagenTab:
        m_wagenLayout->mark(marked);
        break;
    default:
        break;
    }
}

void Konfiguration::mnuHilfe_Click()
{
    HilfeAnzeigen(HilfeDatei, 0, u"Konfiguration.htm"_s + m_strHilfeAnker);
}

void Konfiguration::applyWindowColour()
{
    paintBackground(this, currentConfiguration().FarbeFenster);
    paintBackground(m_SSTab, currentConfiguration().FarbeFenster);
    for (int i = 0; i < m_SSTab->count(); ++i)
        paintBackground(m_SSTab->widget(i), currentConfiguration().FarbeFenster);
}

void Konfiguration::closeEvent(QCloseEvent *event)
{
    unload();
    QWidget::closeEvent(event);
}

void Konfiguration::unload()
{
    // A second close finds m_unloaded set and returns, so the layouts and the configuration are
    // written at most once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Each step runs whatever the one before did. A layout that cannot be stored keeps the stored one
    // and is reported, as is a configuration file that cannot be written (the old file stays).
    for (LayoutTab *tab : {m_lokLayout, m_wagenLayout}) {
        runGuarded([tab] {
            if (databaseIsOpen())
                tab->save(currentDatabase());
        });
    }
    // Print and appearance values are taken over before the configuration is written, so they are
    // in it when it is written.
    runIgnoringErrors("settings that cannot be taken over keep the configured ones", [this] {
        m_print->takeOver();
        m_appearance->takeOver();
    });
    runGuarded([] {
        // With a main window the main window writes the file. Otherwise the main window's
        // placement is rebuilt from the stored parameters by storedPlacement.
        if (Hauptmenu *main = Hauptmenu::instance())
            main->writeConfiguration();
        else
            subKonfigurationSchreiben(storedPlacement());
    });
}
