/*
 * Builds the accessories window on the ListWindow base: a grid bound to the Zubehoer table with
 * columns ordered as the Column enum, a framed picture of the current row, and the Anmerkungen
 * text bound to the same record. Editing a cell recomputes that row's total price and the footer
 * sums over the whole table. Changing row reloads the picture from the configured accessories
 * folder and renames the pop-up copy item. Filter, search, mark and export commands go to the
 * ListCommands object from createList, so the constructor builds controls, then the list, then the
 * menus, then loads.
 */
#include "inventories/zubehoer.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/filter_menus.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "kit/list_commands.h"
#include "kit/list_print.h"
#include "kit/menus.h"
#include "app/services.h"
#include "app/state.h"
#include "inventories/zubehoer_print.h"
#include "platform/current_database.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/value_text.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// These are grid column indices. Their order must match the column vector built in buildControls,
// because values, footers and model cells are addressed by these numbers.
enum Column { Gegenstand, Kategorie, Stueck, Hersteller, BestellNr, Kaufdatum, Preis, Gesamtpreis, Abbildung };

ListConfig accessoryListConfig()
{
    ListConfig config;
    config.queries.table = u"Zubehoer"_s;
    // The sum expression multiplies price and quantity per row, the same product
    // DBTabelle_AfterColUpdate stores in Gesamtpreis.
    config.queries.sumExpression = u"Preis * Stueck"_s;
    config.queries.remarkField = u"Anmerkungen"_s;
    config.exportSheet = u"Zubehoer"_s;
    config.sortKeepsFilter = false;
    return config;
}

QVector<FilterMenuDefinition> accessoryFilterMenus()
{
    return {{u"mnuFilter_Kategorie"_s, u"&Kategorie"_s, u"Kategorie"_s, u"Kategorie 0"_s, u"Filter: Kategorie = "_s},
            {u"mnuFilter_Hersteller"_s, u"&Hersteller"_s, u"Hersteller"_s, u"Hersteller 0"_s,
             u"Filter: Hersteller = "_s}};
}

} // namespace

Zubehoer::Zubehoer(QWidget *parent)
    : ListWindow(parent, kZubehoer, u" Trassenhof Zubehör"_s, twipsRect(0, 0, 15360, 11100), {.mainIcon = false})
{
    buildControls();
    createList(accessoryListConfig(), nullptr, nullptr, true);
    buildMenus();
    load();
}

Zubehoer::~Zubehoer() = default;

void Zubehoer::buildControls()
{
    QWidget *client = m_client;
    QVector<GridColumn> columns{
        makeGridColumn(u"Gegenstand"_s, u"Gegenstand"_s, 3200), makeGridColumn(u"Kategorie"_s, u"Kategorie"_s, 1800),
        makeGridColumn(u"Stueck"_s, u"Stück"_s, 700),           makeGridColumn(u"Hersteller"_s, u"Hersteller"_s, 1800),
        makeGridColumn(u"BestellNr"_s, u"BestellNr"_s, 1300),   makeGridColumn(u"Kaufdatum"_s, u"Kaufdatum"_s, 1200),
        makeGridColumn(u"Preis"_s, u"Preis"_s, 1200),           makeGridColumn(u"Gesamtpreis"_s, u"Gesamtpreis"_s, 1300),
        makeGridColumn(u"Abbildung"_s, u"Abbildung"_s, 2000)};
    // Only the first column has a fixed footer; the Stück and Gesamtpreis footers are written in
    // DBTabelle_AfterColUpdate.
    columns[Gegenstand].footerText = u"Summen"_s;
    // The drop-down lists of these two columns are filled in load() from Hersteller_Lok and
    // Zubehoerkategorien.
    for (int c : {Kategorie, Hersteller})
        columns[c].valueListStyle = GridValueListStyle::DropDownCombo;
    for (int c : {Preis, Gesamtpreis}) {
        columns[c].numberFormat = u"Standard"_s;
        columns[c].alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    placeGrid(180, 180, 14895, 5175, columns);
    m_DBTabelle->setColumnFooters(true);
    m_DBTabelle->setHeadLines(2);
    m_DBTabelle->setAllowUpdate(true);
    m_DBTabelle->setAllowAddNew(true);
    m_DBTabelle->setFilterBar(false);
    m_DBTabelle->setMarqueeStyle(GridMarqueeStyle::HighlightRowRaiseCell);

    // The progress bar starts hidden. It lies over the grid's bottom strip, from 5010 to 5355
    // twips, since the grid ends at 180 + 5175 = 5355.
    m_pgbStatus = place<QProgressBar>(client, u"pgbStatus"_s, 180, 5010, 14895, 345);
    m_pgbStatus->hide();
    place<QLabel>(client, arrayName(u"Label"_s, 0), 210, 5550, 1500, 240)->setText(u"Abbildung"_s);
    m_imgAbbildung = place<QLabel>(client, u"imgAbbildung"_s, 180, 5850, 4965, 4485);
    m_imgAbbildung->setFrameShape(QFrame::Box);
    m_imgAbbildung->setScaledContents(true);
    place<QLabel>(client, arrayName(u"Label"_s, 1), 9450, 5550, 1500, 240)->setText(u"Anmerkungen"_s);
    m_txtAnmerkungen = place<QPlainTextEdit>(client, u"txtAnmerkungen"_s, 9420, 5850, 5655, 4485);
    m_txtAnmerkungen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_Data->bind(m_txtAnmerkungen, u"Anmerkungen"_s);
    m_Data->watchWindow(this);

    // Only the row is passed on and the edited column is dropped, so an edit in any column
    // recomputes that row's total.
    connect(m_DBTabelle, &Grid::afterColEdit, this, [this](int row, int) { DBTabelle_AfterColUpdate(row); });
    connect(m_DBTabelle, &Grid::rowColChange, this, [this] { runGuarded([this] { DBTabelle_RowColChange(); }); });
    connect(m_DBTabelle, &Grid::rightButton, this, [this](const QPoint &pos) { m_mnuPopUp->popup(pos); });
}

void Zubehoer::buildMenus()
{
    const auto on = [this](QAction *action, std::function<void()> handler) { onTriggered(action, std::move(handler)); };
    // Every filter and show-all command here first turns off adding rows. Nothing in this file
    // turns it on again, so the new-row line exists only until the first such command.
    const auto showAll = [this] {
        switchOffNewRows();
        m_list->showAll();
    };

    QMenu *datei = barMenu(m_menuBar, u"mnuDatei"_s, u"&Datei"_s);
    on(withShortcut(menuItem(datei, u"mnuDatei_drucken"_s, u"Tabelle &drucken"_s), u"Ctrl+D"_s), [this] {
        // The ruled setting is read from the configuration each time the command runs, so a change
        // takes effect on the next print.
        const bool ruled = isYes(currentConfiguration().DruckZubehoerGitternetz);
        printList(this, *m_DBTabelle, [this, ruled](Printer &printer) { printZubehoerList(printer, *m_DBTabelle, ruled); });
    });
    on(menuItem(datei, u"mnuDatei_Excel"_s, u"Tabelle nach Excel e&xportieren"_s), [this] { m_list->exportList(); });
    const QStringList marks{u"Zubehör zum Löschen markieren       "_s, u"Löschmarkierung zurücknehmen"_s};
    // Index 0 marks the current row for deletion and index 1 takes the mark back, in the order of
    // marks.
    for (int index = 0; index < 2; ++index)
        on(menuItem(datei, arrayName(u"mnuPopUp_Del"_s, index), marks[index]),
           [this, index] { m_list->markCurrent(index == 0); });
    closeItem(datei, this, u"mnuDatei_schliessen"_s);

    QMenu *filter = barMenu(m_menuBar, u"mnuFilter"_s, u"&Filter"_s);
    addFilterMenus(filter, accessoryFilterMenus());
    on(menuItem(filter, u"mnuFilter_DelMark"_s, u"zum Löschen vorgesehen"_s), [this] {
        switchOffNewRows();
        m_list->showMarked(u"Filter: zum Löschen vorgesehen"_s);
    });
    on(menuItem(filter, u"mnuFilter_AlleAnzeigen"_s, u"&alle Objekte anzeigen"_s), showAll);

    QMenu *searchMenu = barMenu(m_menuBar, u"mnuSuchen"_s, u"&suchen"_s);
    on(withShortcut(menuItem(searchMenu, u"mnuSuchen_inAnmerkungen"_s, u"in &Anmerkungen           "_s), u"Ctrl+A"_s),
       [this] { m_list->searchRemarks(); });
    toggleFilterBar(withShortcut(menuItem(searchMenu, u"mnuSuchen_inSpalten"_s, u"in &Spalten"_s), u"Ctrl+S"_s));
    on(menuItem(searchMenu, u"mnuSuchen_AlleAnzeigen"_s, u"&alle Objekte anzeigen"_s), showAll);

    on(barCommand(m_menuBar, u"mnuHilfe"_s, u"&?"_s), [] { HilfeAnzeigen(HilfeDatei, 0, u"Zubehoer.htm"_s); });
    closeCommand(m_menuBar, this, u"mnuSchliessen"_s);

    m_mnuPopUp = windowPopupMenu(this, u"mnuPopUp"_s, u"PopUp"_s);
    // The caption shows empty quotes until DBTabelle_RowColChange writes the current order number
    // into it.
    m_mnuPopUp_Copy = menuItem(m_mnuPopUp, u"mnuPopUp_Copy"_s, u"Abbildung --> \"\""_s);
    on(m_mnuPopUp_Copy, [this] { mnuPopUp_Copy_Click(); });
    on(menuItem(m_mnuPopUp, u"mnuPopUp_alle"_s, u"alle Objekte anzeigen"_s), showAll);
    on(menuItem(m_mnuPopUp, u"mnuPopUp_Delete"_s, u"Zubehör zum Löschen markieren"_s),
       [this] { m_list->markCurrent(true); });
}

void Zubehoer::load()
{
    MenueRechtsbuendig(this, 4);
    // Rows load first, then the combo lists, then the filter menus, which are the only step whose
    // errors are ignored. The row-change handler runs last, so the picture and pop-up caption
    // match the first current row.
    runGuarded([this] { m_list->showAll(); });
    runGuarded([this] {
        fillValueList(Hersteller, u"Hersteller_Lok"_s);
        fillValueList(Kategorie, u"Zubehoerkategorien"_s);
    });
    runIgnoringErrors("filter menus that cannot be read stay empty", [this] { fillFilterMenus(); });
    runGuarded([this] { DBTabelle_RowColChange(); });
    resetPointer();
}

void Zubehoer::switchOffNewRows() { m_DBTabelle->setAllowAddNew(false); }

void Zubehoer::DBTabelle_AfterColUpdate(int row)
{
    // If writing the total raises afterColEdit again, the flag makes the nested call return at
    // once, and that call also skips the footer update.
    if (m_writingTotal)
        return;
    // The total follows price and quantity; a product that cannot be formed leaves it as it was.
    m_writingTotal = true;
    runIgnoringErrors("a product that cannot be formed leaves the total as it was", [&] {
        bool priceOk = false;
        bool countOk = false;
        const double price = m_DBTabelle->value(row, Preis).toDouble(&priceOk);
        const double count = m_DBTabelle->value(row, Stueck).toDouble(&countOk);
        // A missing or non-numeric price or quantity leaves the total untouched. For example,
        // price 2.50 and Stück 4 write 10 into Gesamtpreis.
        if (!priceOk || !countOk || m_DBTabelle->value(row, Preis).isNull() || m_DBTabelle->value(row, Stueck).isNull())
            return;
        const double total = price * count;
        // A negative product is not written; for example, price -1.00 and Stück 3 give -3 and the
        // total stays as it was.
        if (total < 0)
            return;
        m_DBTabelle->model()->setData(m_DBTabelle->model()->index(row, Gesamtpreis), total);
    });
    m_writingTotal = false;
    // The sums run over the whole Zubehoer table with no filter, so the footers count all
    // accessories, whatever the grid shows. They are recomputed after every edit, even when no
    // total was written.
    runIgnoringErrors("sums that cannot be read keep their last figures", [&] {
        Database &db = openDatabase(m_Data->database());
        m_DBTabelle->setFooterText(Stueck, textOf(db.scalar(u"SELECT SUM(Stueck) FROM Zubehoer"_s)));
        m_DBTabelle->setFooterText(
            Gesamtpreis, DataBinding::formatValue(db.scalar(u"SELECT SUM(Gesamtpreis) FROM Zubehoer"_s), u"###,##0.00"_s));
    });
}

void Zubehoer::DBTabelle_RowColChange()
{
    // Without a current row, the picture is left as it was.
    if (m_list->hasCurrent()) {
        const QString name = textOf(m_list->currentValue(u"Abbildung"_s));
        // An empty Abbildung gives no path. Otherwise the name is looked up in PfadZubehoer
        // without regard to case, and the result may also be no file.
        const std::optional<QString> path = name.isEmpty() ? std::nullopt : findFileNoCase(currentConfiguration().PfadZubehoer, name);
        showPicture(m_imgAbbildung, path);
    }
    // For order number 4711 the item reads: Abbildung --> "4711.jpg".
    m_mnuPopUp_Copy->setText(u"Abbildung --> \""_s + textOf(m_list->currentValue(u"BestellNr"_s)) + u".jpg\""_s);
}

void Zubehoer::mnuPopUp_Copy_Click()
{
    if (!m_list->hasCurrent())
        return;
    const int row = m_DBTabelle->currentRow();
    // The current row's Abbildung cell gets the order number with .jpg appended, the same name the
    // pop-up caption showed.
    m_DBTabelle->model()->setData(m_DBTabelle->model()->index(row, Abbildung),
                                  textOf(m_list->currentValue(u"BestellNr"_s)) + u".jpg"_s);
}
