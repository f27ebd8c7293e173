/*
 * A dialog that keeps four lists (locomotive links, wagon links, decoder types and free decoders)
 * at one place on the left and shows one of them at a time. Beside them a CV grid bound to m_Data
 * and a function grid bound to m_Data2 show the decoder picked in a link list or the free list,
 * together with its protocol and notes. The type list creates decoders. m_attaching silences every
 * row-change handler while a list gets its rows, so only a row the user picks loads a decoder.
 * Uebergabe[2] chooses the opening mode and Uebergabe[1] carries the chosen or newly made decoder
 * number back.
 */
#include "decoders/decoder_uebersicht.h"

#include "app/errors.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "kit/menus.h"
#include "app/openers.h"
#include "app/services.h"
#include "app/state.h"
#include "decoders/cv_table_print.h"
#include "decoders/decoder_creation.h"
#include "decoders/decoder_lists.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/numbering.h"
#include "platform/numeric.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

const QColor kLabelColour(0, 0, 192);
// All four lists share this top-left corner in twips, so showing one list puts it exactly where
// another was.
constexpr int kListLeft = 120;
constexpr int kListTop = 120;
constexpr int kListWidth = 4815;

// Grid columns over an array: each column shows the array column of its own index.
GridColumn arrayColumn(const QString &caption, double width, bool visible = true)
{
    // An empty field name leaves the column unbound, so it shows the array column of its own
    // index.
    GridColumn column = makeGridColumn(QString(), caption, width);
    column.visible = visible;
    return column;
}

GridColumn fieldColumn(const QString &field, const QString &caption, double width, bool visible = true)
{
    GridColumn column = makeGridColumn(field, caption, width);
    column.visible = visible;
    return column;
}

QLabel *caption(QWidget *parent, int index, const QString &text, int left, int top, int width, int height)
{
    // The label is named Label(index), so the two captions below are Label0 and Label1.
    QLabel *label = placeLabel(parent, arrayName(u"Label"_s, index), text, left, top, width, height);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kLabelColour);
    label->setPalette(palette);
    return label;
}

Grid *listGridAt(QWidget *client, const QString &name, const QString &title, const QVector<GridColumn> &columns)
{
    // A new list starts at the height for zero rows; fitHeight resizes it once it holds rows.
    auto *grid = place<Grid>(client, name, kListLeft, kListTop, kListWidth, decoderListHeightTwips(0));
    grid->setCaption(title);
    grid->setColumns(columns);
    // The lists are read-only views of arrays: neither edits nor new rows are allowed.
    grid->setAllowUpdate(false);
    grid->setAllowAddNew(false);
    return grid;
}

// Marked rows of the CV and function grids are drawn white on red; a Null mark is no mark.
void markedRowsWhiteOnRed(Grid *grid)
{
    grid->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        if (row.value(u"DelMark"_s).toInt() != 0) {
            style.foreground = QColor(255, 255, 255);
            style.background = QColor(255, 0, 0);
        }
    });
}

} // namespace

// load must run after buildMenus. In new mode it calls mnuDatei_neu_Click, which uses
// m_mnuDatei_drucken and makes a type row current, and that row change rewrites
// m_mnuPopUpLoks_anlegen.
DecoderUebersicht::DecoderUebersicht(QWidget *parent) : QDialog(parent)
{
    const MenuFrame frame = initMenuForm(*this, kDecoderUebersicht, u" Decoder Übersicht"_s, twipsRect(0, 0, 15360, 11100),
                                         {.face = FormFace::Arial});
    m_menuBar = frame.menuBar;
    buildControls(frame.client);
    buildMenus();
    load();
}

DecoderUebersicht::~DecoderUebersicht() = default;

void DecoderUebersicht::buildControls(QWidget *client)
{
    // Empty placeholders; load replaces each array with one read from the database.
    m_arrTypen = std::make_shared<GridArray>();
    m_arrLoks = std::make_shared<GridArray>();
    m_arrWagen = std::make_shared<GridArray>();
    m_arrFreieDecoder = std::make_shared<GridArray>();

    m_grdLoks = listGridAt(client, u"grdLoks"_s, u" in Lokomotiven eingesetzte Decoder"_s,
                           {arrayColumn(u"Decoder"_s, 825), arrayColumn(u"Baureihe"_s, 1155),
                            arrayColumn(u"Bezeichnung"_s, 2520)});
    m_grdWagen = listGridAt(client, u"grdWagen"_s, u" in Wagen eingesetzte Decoder"_s,
                            {arrayColumn(u"Decoder"_s, 825), arrayColumn(u"Gattung"_s, 1155),
                             arrayColumn(u"Kategorie"_s, 2520)});
    m_grdTypen = listGridAt(client, u"grdTypen"_s, u" zur Verfügung stehende Decoder"_s,
                            {arrayColumn(u"DecID"_s, 705, false), arrayColumn(u"Hersteller"_s, 2010),
                             arrayColumn(u"Typ"_s, 2490)});
    m_grdFrei = listGridAt(client, u"grdFrei"_s, u" freie Decoder"_s,
                           {arrayColumn(u"Decoder"_s, 825), arrayColumn(u"Hersteller"_s, 1710),
                            arrayColumn(u"Typ"_s, 1965), arrayColumn(QString(), 510, false)});
    // Only the locomotive list is visible at first.
    m_grdWagen->hide();
    m_grdTypen->hide();
    m_grdFrei->hide();

    // Types without CV master rows cannot make a decoder: grey. Retired free decoders: red.
    m_grdTypen->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        // Column 3 holds hasMasterRows as 1 or 0, so a 0 reads below 1 and turns the row grey.
        if (leadingWholeNumber(row.value(3).toString()) < 1)
            style.foreground = QColor(160, 160, 160);
    });
    m_grdFrei->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        // Column 3 of the free array holds the DelMark of the decoder's first row as a bool.
        if (row.value(3).toBool())
            style.background = QColor(255, 0, 0);
    });

    m_Data = new DataBinding(this);
    m_Data->setObjectName(u"Data"_s);
    m_Data2 = new DataBinding(this);
    m_Data2->setObjectName(u"Data2"_s);

    m_grdCV = place<Grid>(client, u"grdCV"_s, 5130, 120, 9975, 6270);
    m_grdCV->setColumns({fieldColumn(u"ID"_s, u"ID"_s, 480, false), fieldColumn(u"CV"_s, u"CV"_s, 615),
                         fieldColumn(u"Beschreibung"_s, u"Beschreibung"_s, 5235),
                         fieldColumn(u"Wertebereich"_s, u"Wertebereich"_s, 1290),
                         fieldColumn(u"Werkseinstellung"_s, u"Werkseinstellung"_s, 1680),
                         fieldColumn(u"aktuell"_s, u"aktuell"_s, 870),
                         fieldColumn(u"DelMark"_s, u"DelMark"_s, 1050, false)});
    m_grdCV->setCaption(QString());
    // A decoder just made is filled in here, so the CV grid takes edits; the number and mark stay.
    m_grdCV->setAllowUpdate(true);
    m_grdCV->setAllowAddNew(false);
    markedRowsWhiteOnRed(m_grdCV);
    m_grdCV->setBinding(m_Data);

    m_grdFunktionen = place<Grid>(client, u"grdFunktionen"_s, 5130, 6930, 4155, 3300);
    m_grdFunktionen->setColumns({fieldColumn(u"ID"_s, u"ID"_s, 480, false), fieldColumn(u"Nr"_s, u"Nr."_s, 615),
                                 fieldColumn(u"Beschreibung"_s, u"Beschreibung"_s, 3225),
                                 fieldColumn(u"DelMark"_s, u"DelMark"_s, 1050, false)});
    m_grdFunktionen->setCaption(u"Funktionen"_s);
    m_grdFunktionen->setAllowUpdate(true);
    m_grdFunktionen->setAllowAddNew(false);
    markedRowsWhiteOnRed(m_grdFunktionen);
    m_grdFunktionen->setBinding(m_Data2);
    // The columns are found by field name rather than index, and locking ID and DelMark in both
    // grids keeps a user's edit from moving a row to another decoder or changing its mark.
    for (Grid *grid : {m_grdCV, m_grdFunktionen}) {
        for (const QString &locked : {u"ID"_s, u"DelMark"_s}) {
            for (int c = 0; c < grid->columnCount(); ++c) {
                if (grid->column(c).field == locked) {
                    GridColumn column = grid->column(c);
                    column.locked = true;
                    grid->setColumn(c, column);
                }
            }
        }
    }

    caption(client, 1, u"Protokoll"_s, 2880, 6630, 885, 285);
    m_txtProtokoll = place<QLineEdit>(client, u"txtProtokoll"_s, 2850, 6945, 2100, 360);
    m_txtProtokoll->setReadOnly(true);
    QPalette palette = m_txtProtokoll->palette();
    palette.setColor(QPalette::Base, colourFromNumber(0x8000000A));
    m_txtProtokoll->setPalette(palette);

    caption(client, 0, u"Anmerkungen"_s, 9480, 6600, 1275, 285);
    m_txtBemerkung = place<QPlainTextEdit>(client, u"txtBemerkung"_s, 9450, 6900, 5655, 3315);
    m_txtBemerkung->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The notes box shows the Bemerkung field of the CV grid's current record.
    m_Data->bind(m_txtBemerkung, u"Bemerkung"_s);
    m_Data->watchWindow(this);
    m_Data2->watchWindow(this);

    connect(m_grdLoks, &Grid::rowColChange, this,
            [this](int row) { runGuarded([this, row] { grdLinks_RowColChange(List::Locos, row); }); });
    connect(m_grdWagen, &Grid::rowColChange, this,
            [this](int row) { runGuarded([this, row] { grdLinks_RowColChange(List::Wagen, row); }); });
    connect(m_grdLoks, &Grid::headClick, this,
            [this](int column) { runGuarded([this, column] { grdLinks_HeadClick(List::Locos, column); }); });
    connect(m_grdWagen, &Grid::headClick, this,
            [this](int column) { runGuarded([this, column] { grdLinks_HeadClick(List::Wagen, column); }); });
    connect(m_grdFrei, &Grid::rowColChange, this,
            [this](int row) { runGuarded([this, row] { grdFrei_RowColChange(row); }); });
    connect(m_grdTypen, &Grid::rowColChange, this,
            [this](int row) { runGuarded([this, row] { grdTypen_RowColChange(row); }); });
    // A double-click on a type does the same as the popup's "Decoder anlegen".
    connect(m_grdTypen, &Grid::doubleClicked, this, guarded([this] { mnuPopUpLoks_anlegen_Click(); }));
    connect(m_grdFrei, &Grid::rightButton, this, [this](const QPoint &pos) { m_mnuPopUpFrei->popup(pos); });
    // The type list's context menu is m_mnuPopUpLoks, which holds the creation command and the
    // toggle for the DecID column.
    connect(m_grdTypen, &Grid::rightButton, this, [this](const QPoint &pos) { m_mnuPopUpLoks->popup(pos); });
}

void DecoderUebersicht::buildMenus()
{
    // Every menu handler is wrapped by guarded, the same wrapper the grid double-click uses.
    const auto on = [this](QAction *action, std::function<void()> handler) {
        connect(action, &QAction::triggered, this, guarded(std::move(handler)));
    };

    QMenu *datei = barMenu(m_menuBar, u"mnuDatei"_s, u"&Datei"_s);
    on(menuItem(datei, u"mnuDatei_neu"_s, u"&neuen Decoder anlegen"_s), [this] { mnuDatei_neu_Click(); });
    on(menuItem(datei, u"mnuDatei_LokDec"_s, u"&Lokomotiven && Decoder "_s), [this] { mnuDatei_LokDec_Click(); });
    on(menuItem(datei, u"mnuDatei_WagenDec"_s, u"&Wagen && Decoder"_s), [this] { mnuDatei_WagenDec_Click(); });
    on(menuItem(datei, u"mnuDatei_Frei"_s, u"&freie Decoder anzeigen"_s), [this] { mnuDatei_Frei_Click(); });
    menuSeparator(datei, u"mnuDatei_L1"_s);
    m_mnuDatei_drucken =
        withShortcut(menuItem(datei, u"mnuDatei_drucken"_s, u"Decoder-Parameter dr&ucken         "_s), u"Ctrl+D"_s);
    on(m_mnuDatei_drucken, [this] { mnuDatei_drucken_Click(); });
    menuSeparator(datei, u"mnuDatei_L2"_s);
    closeItem(datei, this);
    helpAndCloseCommands(m_menuBar, this, u"Decoder.htm#Uebersicht"_s);

    // The two popups are menus of the window that never show in its bar.
    m_mnuPopUpLoks = windowPopupMenu(this, u"mnuPopUpLoks"_s, u"PopUpLoks"_s);
    m_mnuPopUpLoks_anlegen = menuItem(m_mnuPopUpLoks, u"mnuPopUpLoks_anlegen"_s, u"Decoder anlegen"_s);
    on(m_mnuPopUpLoks_anlegen, [this] { mnuPopUpLoks_anlegen_Click(); });
    menuSeparator(m_mnuPopUpLoks, u"mnuPopUpLoks_L1"_s);
    m_mnuPopUpLoks_ID = menuItem(m_mnuPopUpLoks, u"mnuPopUpLoks_ID"_s, u"ID anzeigen"_s);
    on(m_mnuPopUpLoks_ID, [this] { mnuPopUpLoks_ID_Click(); });

    m_mnuPopUpFrei = windowPopupMenu(this, u"mnuPopUpFrei"_s, u"PopUpFrei"_s);
    // Index 0 marks the free decoder for deletion and index 1 removes the mark; see
    // mnuPopUpFrei_Delete_Click.
    on(menuItem(m_mnuPopUpFrei, arrayName(u"mnuPopUpFrei_Delete"_s, 0), u"Decoder zum Löschen markieren"_s),
       [this] { mnuPopUpFrei_Delete_Click(0); });
    on(menuItem(m_mnuPopUpFrei, arrayName(u"mnuPopUpFrei_Delete"_s, 1), u"Löschmarkierung entfernen"_s),
       [this] { mnuPopUpFrei_Delete_Click(1); });
}

void DecoderUebersicht::load()
{
    MenueRechtsbuendig(this, 2);
    // The lists object must exist before the fills below, which all read through it.
    m_lists = std::make_unique<DecoderLists>(currentDatabase());
    fillTypes();
    fillLinks(List::Locos);
    fillLinks(List::Wagen);
    subFreieDecoderEinlesen();

    // Mode words are compared exactly: "Frei" or "NEU" open the plain overview.
    const QString mode = Uebergabe[2].toString();
    if (mode == kDecoderModeNew) {
        mnuDatei_neu_Click();
        setWindowTitle(u" neuen Decoder einrichten"_s);
    } else if (mode == kDecoderModeFree) {
        mnuDatei_Frei_Click();
        setWindowTitle(u" freien Decoder wählen"_s);
    }
    // Opening puts no row of a list in place for the user: a list that took the focus now would make
    // its first row current, and a free decoder would be handed back that nobody chose.
    if (mode != kDecoderModeNew)
        m_grdCV->view()->setFocus();
    resetPointer();
}

// --- Lists

Grid *DecoderUebersicht::listGrid(List list) const
{
    // The switch names each enumerator; the return after it only covers a value outside the enum.
    switch (list) {
    case List::Locos: return m_grdLoks;
    case List::Wagen: return m_grdWagen;
    case List::Types: return m_grdTypen;
    case List::Free: return m_grdFrei;
    }
    return m_grdLoks;
}

void DecoderUebersicht::fitHeight(Grid *grid)
{
    const QRect r = grid->geometry();
    // The height follows the row count: a list of 30 rows gets the capped 6270 twips and scrolls.
    grid->setGeometry(r.x(), r.y(), r.width(), twipRect(0, 0, 0, decoderListHeightTwips(grid->array()->rows.size())).height());
}

void DecoderUebersicht::attach(Grid *grid, const std::shared_ptr<GridArray> &array)
{
    // A list put in place has no current row: the grid would make its first row current, and only the
    // user's choice of a row shows a decoder or hands one back.
    const QScopedValueRollback quiet(m_attaching, true);
    grid->setArray(array);
    grid->setCurrentRow(-1);
    grid->clearSelection();
    fitHeight(grid);
}

void DecoderUebersicht::fillTypes()
{
    m_arrTypen = std::make_shared<GridArray>();
    for (const DecoderTypeRow &row : m_lists->types())
        m_arrTypen->rows.append({row.decId, row.maker, row.type, row.hasMasterRows ? 1 : 0});
    attach(m_grdTypen, m_arrTypen);
}

void DecoderUebersicht::fillLinks(List list)
{
    auto array = std::make_shared<GridArray>();
    const auto vehicles = list == List::Locos ? DecoderVehicles::Locomotives : DecoderVehicles::Wagons;
    for (const DecoderLinkRow &row : m_lists->links(vehicles))
        array->rows.append({row.decoder, row.first, row.second});
    (list == List::Locos ? m_arrLoks : m_arrWagen) = array;
    attach(listGrid(list), array);
}

void DecoderUebersicht::subFreieDecoderEinlesen()
{
    m_arrFreieDecoder = std::make_shared<GridArray>();
    for (const FreeDecoderRow &row : m_lists->freeDecoders())
        m_arrFreieDecoder->rows.append({row.number, row.maker, row.type, row.marked});
    attach(m_grdFrei, m_arrFreieDecoder);
}

void DecoderUebersicht::subTabellenAusblenden()
{
    for (Grid *grid : {m_grdTypen, m_grdFrei, m_grdLoks, m_grdWagen})
        grid->hide();
}

void DecoderUebersicht::showList(List list)
{
    Grid *grid = listGrid(list);
    // Attaching the grid's own array again clears any current row and selection left from an
    // earlier showing, so showing a list never hands back a decoder.
    attach(grid, grid->array());
    subTabellenAusblenden();
    grid->move(twipRect(kListLeft, kListTop, 0, 0).topLeft());
    grid->show();
    // Printing is turned off only by mnuDatei_neu_Click; showing any list turns it on again.
    m_mnuDatei_drucken->setEnabled(true);
}

void DecoderUebersicht::mnuDatei_LokDec_Click()
{
    showList(List::Locos);
    if (m_arrLoks->rows.size() > 23)
        m_grdLoks->setColumnWidthTwips(2, 2520);
}

void DecoderUebersicht::mnuDatei_WagenDec_Click()
{
    showList(List::Wagen);
}

void DecoderUebersicht::mnuDatei_Frei_Click()
{
    showList(List::Free);
}

void DecoderUebersicht::grdLinks_HeadClick(List list, int column)
{
    // The rows are read again in the clicked column's order and replace the list; the clamp in
    // linksSortedBy handles any column number.
    auto array = std::make_shared<GridArray>();
    const auto vehicles = list == List::Locos ? DecoderVehicles::Locomotives : DecoderVehicles::Wagons;
    for (const DecoderLinkRow &row : m_lists->linksSortedBy(vehicles, column))
        array->rows.append({row.decoder, row.first, row.second});
    (list == List::Locos ? m_arrLoks : m_arrWagen) = array;
    attach(listGrid(list), array);
}

// --- The shown decoder

void DecoderUebersicht::showDecoderRows(qint32 number, bool sortedByCv)
{
    // With sortedByCv false the rows keep the order the database returns them in, which for a
    // freshly made decoder is the order they were made.
    m_Data->setRecordSource(sortedByCv ? u"SELECT * FROM Decoder WHERE ID = ? ORDER BY CV"_s
                                       : u"SELECT * FROM Decoder WHERE ID = ?"_s,
                            {number});
    m_Data->refresh();
    // m_shown records which decoder the bound grids show, so a later mark can tell whether they
    // need re-reading.
    m_shown = number;
}

void DecoderUebersicht::showFunctions(qint32 number)
{
    m_Data2->setRecordSource(u"SELECT * FROM Funktionen WHERE DecID = ?"_s, {number});
    m_Data2->refresh();
}

void DecoderUebersicht::grdFrei_RowColChange(int row)
{
    if (m_attaching)
        return;
    if (row < 0 || row >= m_arrFreieDecoder->rows.size())
        return;
    // The number is read both as text, for Uebergabe[1] and the heading, and as an integer for the
    // queries.
    const QString decoder = m_arrFreieDecoder->value(row, 0).toString();
    const qint32 number = m_arrFreieDecoder->value(row, 0).toInt();
    // Picking a free decoder is the choice handed back through Uebergabe[1].
    Uebergabe[1] = decoder;
    showDecoderRows(number, true);
    m_grdCV->setCaption(shownDecoderCaption(decoder, m_arrFreieDecoder->value(row, 1).toString(),
                                            m_arrFreieDecoder->value(row, 2).toString()));
    showFunctions(number);
    m_txtProtokoll->setText(m_lists->protocol(number));
}

void DecoderUebersicht::grdLinks_RowColChange(List list, int row)
{
    if (m_attaching)
        return;
    const std::shared_ptr<GridArray> &array = list == List::Locos ? m_arrLoks : m_arrWagen;
    if (row < 0 || row >= array->rows.size())
        return;
    // The link text goes through decoderNumberOfLink, so a text without a leading number shows
    // decoder 0, which has no rows.
    const qint32 number = decoderNumberOfLink(array->value(row, 0).toString());
    showDecoderRows(number, true);
    const DecoderLists::Description description = m_lists->describe(number);
    m_grdCV->setCaption(shownDecoderCaption(QString::number(number), description.maker, description.type));
    m_txtProtokoll->setText(m_lists->protocol(number));
    // The function grid shows the functions of the decoder chosen, as for a free decoder.
    showFunctions(number);
}

void DecoderUebersicht::grdTypen_RowColChange(int row)
{
    if (m_attaching)
        return;
    if (row < 0 || row >= m_arrTypen->rows.size())
        return;
    // The creation command names the maker and type of the current row, so the popup says which
    // type it will make.
    m_mnuPopUpLoks_anlegen->setText(u"Decoder  <"_s + m_arrTypen->value(row, 1).toString() + u"   "_s
                                    + m_arrTypen->value(row, 2).toString() + u">  einrichten"_s);
}

void DecoderUebersicht::mnuPopUpLoks_ID_Click()
{
    // Column 0 is the hidden DecID column; the toggle flips it and the menu text says what the
    // next click will do.
    const bool shown = m_grdTypen->column(0).visible;
    m_grdTypen->setColumnVisible(0, !shown);
    m_mnuPopUpLoks_ID->setText(shown ? u"ID anzeigen"_s : u"ID ausblenden"_s);
}

void DecoderUebersicht::mnuDatei_drucken_Click()
{
    // The rows are taken from the CV grid only when the printing runs, not when the dialog opens.
    printCvTableWithDialog(this, CvTableKind::DecoderOverview, m_grdCV->caption(), [this] { return cvRowsOfGrid(*m_grdCV); });
}

// --- Creating and retiring

void DecoderUebersicht::mnuDatei_neu_Click()
{
    subTabellenAusblenden();
    m_txtProtokoll->clear();
    m_grdTypen->move(twipRect(kListLeft, kListTop, 0, 0).topLeft());
    m_grdTypen->show();
    // Decoder 0 has no rows, so this empties the CV grid. m_shown is then set to -1 so that no
    // later mark of a free decoder matches it.
    showDecoderRows(0, false);
    m_shown = -1;
    // The heading shows in brackets the number the next decoder would get.
    m_grdCV->setCaption(u" Decoder: ("_s + QString::number(nextDecoderNumber(currentDatabase())) + u")"_s);
    m_mnuDatei_drucken->setEnabled(false);
    m_grdTypen->setEnabled(true);
    // Making row 0 current fires grdTypen_RowColChange, which puts that type's name into the
    // creation command. With no types at all the handler's bounds check stops it.
    m_grdTypen->setCurrentRow(0);
}

void DecoderUebersicht::mnuPopUpLoks_anlegen_Click()
{
    // One showing of the type list makes at most one decoder.
    if (!m_grdTypen->isEnabledTo(this))
        return;
    const int row = m_grdTypen->currentRow();
    if (row < 0 || row >= m_arrTypen->rows.size())
        return;
    const qint32 typeKey = m_arrTypen->value(row, 0).toInt();
    // The database is asked again instead of reading column 3, so the answer holds at the moment
    // of the click, not when the list was read.
    if (!typeHasMasterRows(currentDatabase(), typeKey)) {
        messageBox(u"Für diesen Decoder existieren keine Stammdaten !"_s + QString(12, u' '), Mb::OkOnly | Mb::Critical,
                   u" Decoder anlegen..."_s);
        // After the refusal no decoder is handed back.
        Uebergabe[1] = QString();
        return;
    }
    const CreatedDecoder created = createDecoder(currentDatabase(), typeKey);
    m_grdCV->setCaption(u" Decoder: "_s + QString::number(created.number));
    Uebergabe[1] = created.number;
    // Right after the creation the rows stand in the order they were made, the master table's.
    showDecoderRows(created.number, false);
    if (created.protocol)
        m_txtProtokoll->setText(*created.protocol);
    showFunctions(created.number);

    // The new decoder is filled in at once: its first row's current value is ready for typing.
    m_grdCV->setFocus();
    if (m_grdCV->rowCount() > 0) {
        m_grdCV->setCurrentRow(0);
        if (QAbstractItemView *view = m_grdCV->view())
            view->setCurrentIndex(view->model()->index(0, 5));
        m_grdCV->editCurrentCell();
    }

    // The new decoder is not yet linked to any vehicle, so it now belongs in the free list, which
    // is read again.
    subFreieDecoderEinlesen();
    m_grdTypen->setEnabled(false);
}

void DecoderUebersicht::mnuPopUpFrei_Delete_Click(int index)
{
    const bool marked = index == 0;
    // The decoder of the free list's current row, never the one the CV grid happens to show.
    const int row = m_grdFrei->currentRow();
    // Without a current free row nothing is marked.
    if (row < 0 || row >= m_arrFreieDecoder->rows.size())
        return;
    const qint32 number = m_arrFreieDecoder->value(row, 0).toInt();
    markDecoder(currentDatabase(), number, marked);
    // Writing the mark into the array and restyling keeps the list and its current row as they
    // are, without reading the list again.
    m_arrFreieDecoder->setValue(row, 3, marked);
    m_grdFrei->refreshRowStyles();
    // Only when the marked decoder is the one shown are the two bound grids read again, so their
    // white-on-red rows follow what markDecoder wrote.
    if (m_shown == number) {
        m_Data->refresh();
        m_Data2->refresh();
    }
}
