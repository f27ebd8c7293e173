/*
 * Builds a dialog that lists every record of the Vorbilder table in a bound grid, one column per
 * prototype field, with the current record's picture below it. The constructor places the grid,
 * binding, picture area and button. It then hands grid and binding to a ListCommands object that
 * does the opening view, sorting and marking, and only after that builds the menus whose handlers
 * call it. Every move of the binding's current record reloads the picture. Rows with a nonzero
 * DelMark draw white on red, so each change of source or refresh restyles the rows.
 */
#include "inventories/vorbild_uebersicht.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "kit/list_commands.h"
#include "kit/menus.h"
#include "app/openers.h"
#include "app/services.h"
#include "app/state.h"
#include "app/text_files.h"
#include "inventories/vorbild_datei.h"
#include "inventories/vorbild_kinds.h"
#include "inventories/vorbild_picture.h"
#include "platform/binding.h"
#include "platform/common_dialog.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/save_file.h"
#include "platform/value_text.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QColor kBackground(128, 128, 255);
const QString kKvdFilter = u"Trassenhof-Vorbilddaten (*.kvd|*.kvd|alle Dateien (*.*)|*.*"_s;

// The columns in their order, each coloured like the card panel its field stands on.
struct ListColumn
{
    const char16_t *caption;
    const char16_t *field;
};
// Positions in this array are the column indices kGroups refers to. Index 14 is DmTreibrad and 42
// is Drehgestellbauart, so inserting or moving an entry shifts which columns get which colour.
constexpr ListColumn kColumns[] = {
    {u"Baureihe / Wagenart", u"Typ"},
    {u"Hersteller", u"Hersteller"},
    {u"Bauzeit", u"Bauzeit"},
    {u"Anzahl", u"Anzahl"},
    {u"Nummerierung", u"Nummerierung"},
    {u"Traktion", u"Traktion"},
    {u"Achsfolge", u"Achsfolge"},
    {u"Anfahrzugkraft (kN)", u"Anfahrzugkraft"},
    {u"Leistung (kW)", u"Leistung"},
    {u"Dienstgewicht (t)", u"Dienstgewicht"},
    {u"Geschwindigkeit (km/h)", u"Geschwindigkeit"},
    {u"LüP (mm)", u"LueP"},
    {u"Abbildung", u"Abbildung"},
    {u"Ausserdienst", u"Ausserdienst"},
    {u"Treibrad Ø", u"DmTreibrad"},
    {u"Laufrad vorn Ø", u"DmLaufradVorn"},
    {u"Laufrad hinten Ø", u"DmLaufradHinten"},
    {u"Zylinder", u"Zylinder"},
    {u"Zylinder Ø", u"DmZylinder"},
    {u"Kolbenhub (mm)", u"Kolbenhub"},
    {u"Kesselüberdruck (bar)", u"Kesselueberdruck"},
    {u"Rostfläche (m²)", u"Rostflaeche"},
    {u"Überhitzerfläche (m²)", u"Ueberhitzerflaeche"},
    {u"Wasservorrat (m³)", u"Wasservorrat"},
    {u"Verdampferheizfläche (m²)", u"Verdampfung"},
    {u"Antrieb", u"Antrieb"},
    {u"Steuerung", u"Steuerung"},
    {u"Fahrmotoren", u"Fahrmotoren"},
    {u"Motorbauart", u"Motorbauart"},
    {u"Leistungsübertragung", u"Leistungsuebertragung"},
    {u"Reichweite (km)", u"Reichweite"},
    {u"Kapazität", u"Kapazitaet"},
    {u"Klassen", u"Klasse"},
    {u"Sitzplätze (1. Klasse)", u"SitzplaetzeKL1"},
    {u"Sitzplätze (2. Klasse)", u"SitzplaetzeKL2"},
    {u"Sitzplätze (3. Klasse)", u"SitzplaetzeKL3"},
    {u"Sitzplätze (4. Klasse)", u"SitzplaetzeKL4"},
    {u"Aufbauten", u"Aufbauten"},
    {u"Triebköpfe", u"Triebkoepfe"},
    {u"Mittelwagen", u"Mittelwagen"},
    {u"Sitzplätze (1. Klasse)", u"SitzplaetzeTzKL1"},
    {u"Sitzplätze (2. Klasse)", u"SitzplaetzeTzKL2"},
    {u"Drehgestellbauart", u"Drehgestellbauart"},
};

// The colour groups by first and last column; the four dark ones write white.
struct ColourGroup
{
    int first;
    int last;
    QColor background;
    bool whiteText;
};
// Ranges are inclusive and cover indices 14 to 42 without overlap; columns 0 to 13 keep the grid's
// default colours. A last index beyond 42 would run past the 43 columns.
const ColourGroup kGroups[] = {
    {14, 24, QColor(192, 192, 192), false}, // steam
    {25, 27, QColor(0, 128, 0), true},      // electric
    {28, 29, QColor(192, 0, 0), true},      // diesel
    {30, 31, QColor(0, 0, 128), true},      // battery
    {32, 36, QColor(224, 224, 224), false}, // coaches
    {37, 37, QColor(128, 64, 0), true},     // goods wagons
    {38, 42, QColor(240, 240, 240), false}, // multiple units
};

// Every column starts 1500 twips wide. The colour pass then sets the back colour, and the fore
// colour only for groups marked whiteText, so light groups keep the default text colour.
QVector<GridColumn> listColumns()
{
    QVector<GridColumn> columns;
    for (const ListColumn &c : kColumns)
        columns.append(makeGridColumn(QString::fromUtf16(c.field), QString::fromUtf16(c.caption), 1500));
    for (const ColourGroup &group : kGroups) {
        for (int c = group.first; c <= group.last; ++c) {
            columns[c].backColor = group.background;
            if (group.whiteText)
                columns[c].foreColor = Qt::white;
        }
    }
    return columns;
}

ListConfig prototypeListConfig()
{
    ListConfig config;
    config.queries.table = u"Vorbilder"_s;
    config.sortKeepsFilter = false;
    return config;
}

} // namespace

VorbildUebersicht::VorbildUebersicht(QWidget *parent) : QDialog(parent)
{
    initForm(*this, kVorbildUebersicht, u" Vorbilder Übersicht"_s, twipsRect(0, 0, 15360, 11100),
             {.windowColour = false, .mainIcon = false, .face = FormFace::Arial});
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBackground);
    setPalette(colours);
    setAutoFillBackground(true);

    const MenuFrame frame = addMenuFrame(*this);
    m_menuBar = frame.menuBar;
    buildControls(frame.client);
    // ListCommands takes the grid and binding that buildControls created, so it must come after
    // that call. buildMenus follows it because its handlers call m_list.
    m_list = new ListCommands(prototypeListConfig(), m_DBTabelle, m_Data, nullptr, nullptr, this);
    // The row style depends on DelMark, so a new data source is restyled at once.
    connect(m_list, &ListCommands::sourceChanged, this, [this] { m_DBTabelle->refreshRowStyles(); });
    buildMenus();
    load();
}

VorbildUebersicht::~VorbildUebersicht() = default;

void VorbildUebersicht::buildControls(QWidget *client)
{
    m_DBTabelle = place<Grid>(client, u"DBTabelle"_s, 120, 120, 15000, 5400);
    m_DBTabelle->setColumns(listColumns());
    m_DBTabelle->setHeadLines(2);
    // A DelMark that is null or not a number converts to 0, so such rows are drawn as unmarked.
    m_DBTabelle->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        if (row.value(u"DelMark"_s).toInt() != 0) {
            style.foreground = QColor(255, 255, 255);
            style.background = QColor(255, 0, 0);
        }
    });
    m_Data = new DataBinding(this);
    m_Data->setObjectName(u"Data"_s);
    m_DBTabelle->setBinding(m_Data);

    // The grid ends at 120 + 5400 = 5520 twips, so the picture area starts 120 twips below it.
    m_picture = new VorbildPicture(client, 120, 5640);
    m_Command1 = place<QPushButton>(client, u"Command1"_s, 13560, 5640, 1560, 375);
    m_Command1->setText(u"Command1"_s);

    // Header clicks, double clicks and the button run through runGuarded. Reposition calls
    // subLoadAbbildung directly, because that method catches its own errors.
    connect(m_DBTabelle, &Grid::headClick, this, [this](int c) { runGuarded([this, c] { m_list->sortByColumn(c); }); });
    connect(m_DBTabelle, &Grid::doubleClicked, this, [this] { runGuarded([this] { DBTabelle_DblClick(); }); });
    connect(m_Data, &DataBinding::reposition, this, [this] { subLoadAbbildung(); });
    connect(m_Command1, &QPushButton::clicked, this, [this] { runGuarded([this] { Command1_Click(); }); });
}

void VorbildUebersicht::buildMenus()
{
    // Each menu handler is wrapped by guarded(), so errors thrown by importCard and exportCard,
    // including the AppError for no current record, go to that wrapper.
    const auto on = [this](QAction *action, auto handler) {
        connect(action, &QAction::triggered, this, guarded(handler));
    };
    QMenu *datei = barMenu(m_menuBar, u"mnuDatei"_s, u"&Datei"_s);
    on(menuItem(datei, u"mnuDatei_importieren"_s, u"Vorbilddaten &importieren"_s), [this] { importCard(); });
    on(menuItem(datei, u"mnuDatei_exportieren"_s, u"Vorbilddaten e&xportieren"_s), [this] { exportCard(); });
    menuSeparator(datei);
    on(menuItem(datei, u"mnuDatei_Loeschen"_s, u"Vorbild zum &Löschen markieren   "_s),
       [this] { m_list->markCurrent(true); });
    on(menuItem(datei, u"mnuDatei_Loeschmarkierung"_s, u"Löschmarkierung &entfernen"_s),
       [this] { m_list->markCurrent(false); });
    menuSeparator(datei);
    closeItem(datei, this, u"mnuDatei_schliessen"_s);

    on(barCommand(m_menuBar, u"mnuHilfe"_s, u"&?"_s), [] { HilfeAnzeigen(HilfeDatei, 0, u"Vorbilder.htm"_s); });
    closeCommand(m_menuBar, this, u"mnuSchliessen"_s);
}

void VorbildUebersicht::load()
{
    MenueRechtsbuendig(this, 2);
    // The picture is loaded after the opening view, so it matches the row that view makes current.
    runGuarded([this] { m_list->showOpening(); });
    subLoadAbbildung();
    resetPointer();
}

void VorbildUebersicht::Command1_Click()
{
    // The table is re-read to show changes made elsewhere, then restyled because the re-read may
    // change which rows carry DelMark.
    m_Data->refresh();
    m_DBTabelle->refreshRowStyles();
}

void VorbildUebersicht::DBTabelle_DblClick()
{
    // With no current row, for example in an empty list, a double click does nothing.
    if (!m_list->hasCurrent())
        return;
    // The row the card was opened on shows the card's edits when it closes (the bindings re-read it).
    openVorbildDetails(textOf(m_list->currentValue(u"Typ"_s)), currentConfiguration().PfadVorbildzeichnung + u"\\"_s,
                       QString(), QString(), this);
}

void VorbildUebersicht::subLoadAbbildung()
{
    // When the row's Abbildung is empty, the path names only the folder, which
    // VorbildPicture::load treats as its empty case. Any error thrown while building the path or
    // loading is swallowed.
    runIgnoringErrors("a missing or unreadable picture raises no message", [this] {
        m_picture->load({currentConfiguration().PfadVorbildzeichnung + u"\\"_s, textOf(m_list->currentValue(u"Abbildung"_s))});
    });
}

void VorbildUebersicht::exportCard()
{
    // Without a current row there is nothing to export, so the error is raised before the dialog
    // opens.
    if (!m_list->hasCurrent())
        throw AppError(DbErrorNumber::NoCurrentRecord, u"Kein aktueller Datensatz."_s);
    const QVariant typ = m_list->currentValue(u"Typ"_s);
    CommonDialog &dialog = CommonDialog::shared();
    dialog.setFileName(Vorbilddatei::defaultFileName(typ));
    // An existing file is replaced only after the dialog's overwrite prompt. Cancelling is asked
    // to be reported as an error, and nothing after showSave checks the path itself.
    dialog.setFlags(CommonDialog::OverwritePrompt);
    dialog.setFilter(kKvdFilter);
    dialog.setCancelError(true);
    dialog.showSave();
    const QString path = dialog.fileName();
    // The current record of the binding's recordset is written as bytes, replacing any file
    // already at that path.
    saveFileReplacing(path, Vorbilddatei::exportBytes(*m_Data->recordset()));
    messageBox(u"<"_s + textOf(typ) + u"> nach '"_s + path + u"' exportiert !         "_s, Mb::Information,
               u" Vorbilddaten exportieren..."_s);
}

void VorbildUebersicht::importCard()
{
    CommonDialog &dialog = CommonDialog::shared();
    dialog.setFilter(kKvdFilter);
    dialog.setCancelError(true);
    dialog.showOpen();
    Database &db = openDatabase(m_Data->database());
    const QString path = dialog.fileName();
    // importCard returns false when the file's text holds no prototype data, and the list is then
    // left as it was.
    if (!Vorbilddatei::importCard(db, readTextFile(path))) {
        messageBox(u"Die Datei '"_s + path + u"' enthält keine Vorbilddaten !         "_s, Mb::Exclamation,
                   u" Vorbilddaten importieren..."_s);
        return;
    }
    m_Data->refresh();
    // After the re-read, the binding moves to its last record, and rows are restyled for their
    // DelMark values.
    m_Data->moveLast();
    m_DBTabelle->refreshRowStyles();
}
