/*
 * A window that edits decoder master data in three chained grids: makers, the types of the current
 * maker, and the CV master rows of the current type. Each grid has its own DataBinding. A change
 * of the current maker reloads the types and then calls typeChanged, which reloads the CV rows and
 * switches the CV and type commands on or off. While types load, m_loadingTypes holds back the
 * type grid's own change signal. The popup commands first commit the open cell edit and store the
 * current record, then add rows, set delete marks, or print, export and import the CV table.
 */
#include "decoders/decoder_details.h"

#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "kit/hourglass.h"
#include "kit/menus.h"
#include "app/services.h"
#include "app/state.h"
#include "stations/station_commands.h"
#include "app/text_files.h"
#include "decoders/cv_table_print.h"
#include "decoders/cv_text_files.h"
#include "decoders/master_data.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/value_text.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

// Columns of the three grids, by their designed index.
enum MakerColumn { MakerId = 0, MakerName = 1 };
// The indices follow the column order set in buildControls: the hidden maker key and DecID, then
// Name, Imax, Protokoll at 4, F, Fn and the two file columns. If a column moves there, these
// numbers must move with it.
enum TypeColumn { TypeMaker = 0, TypeKey = 1, TypeName = 2, TypeF = 5, TypeFn = 6, TypeFile1 = 7, TypeFile2 = 8 };
// The CV column comes right after the hidden ID column.
enum CvColumn { CvNumber = 1 };

// The column stays bound to its field while hidden, so the key lookups and the DelMark row style
// can still read it; the ID toggles can show it again.
GridColumn hiddenColumn(const QString &field, const QString &caption)
{
    GridColumn column = makeGridColumn(field, caption, 600);
    column.visible = false;
    return column;
}

void markedRowsRed(Grid *grid)
{
    grid->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        // Any non-zero DelMark counts as marked. The commands here store -1 to mark and 0 to
        // clear.
        if (row.value(u"DelMark"_s).toInt() != 0) {
            style.foreground = QColor(0xFF, 0xFF, 0xFF);
            style.background = QColor(0xFF, 0, 0);
        }
    });
}

// Puts the keyboard into one cell of a grid, its editor open, as the user would to type a new row.
void editCell(Grid *grid, int row, int column)
{
    // An empty grid has no row to edit.
    if (row < 0)
        return;
    GridView *view = grid->view();
    view->setFocus();
    // The cell is made current before the editor opens, so the editor opens in that cell and not
    // in the one current before.
    view->setCurrentIndex(grid->model()->index(row, column));
    grid->editCurrentCell();
}

// Sets or clears the delete mark of the rows `walk` visits, all in one transaction: a failure part-way
// leaves every row as it was stored and the record set read again.
template <typename Walk>
void markInOneTransaction(Recordset &rows, bool mark, Walk walk)
{
    // The walk decides which records are touched by moving the current record. The callback it
    // gets edits the record that is current at that moment.
    writeInOneTransaction(currentDatabase(), rows, [&] {
        walk([&] {
            rows.edit();
            rows.setValue(u"DelMark"_s, mark ? -1 : 0);
            rows.update();
        });
    });
}

} // namespace

DecoderDetails::DecoderDetails(QWidget *parent) : QDialog(parent)
{
    // The menu bar is built before the popups, because the CV popup list takes the menu bar's
    // print item. load runs last, because typeChanged sets the enabled state of actions that must
    // already exist.
    const MenuFrame frame = initMenuForm(*this, kDecoderDetails, u" Decoder"_s, twipsRect(0, 0, 15360, 11100),
                                         {.face = FormFace::Arial});
    m_menuBar = frame.menuBar;
    buildControls(frame.client);
    buildMenus();
    buildPopups();
    load();
}

DecoderDetails::~DecoderDetails() = default;

void DecoderDetails::buildControls(QWidget *client)
{
    m_grdHersteller = place<Grid>(client, u"grdHersteller"_s, 120, 150, 11205, 1935);
    m_grdHersteller->setColumns({hiddenColumn(u"ID"_s, u"ID"_s), makeGridColumn(u"Name"_s, u"Hersteller"_s, 3000),
                                 makeGridColumn(u"Internetseite"_s, u"Internetseite"_s, 4500),
                                 makeGridColumn(u"Telefon"_s, u"Telefon"_s, 2400)});

    m_grdDecoder = place<Grid>(client, u"grdDecoder"_s, 120, 2340, 11205, 1935);
    // The drop-down gets its values in load, from Protokolle_Decoder.
    GridColumn protocol = makeGridColumn(u"Protokoll"_s, u"Protokoll"_s, 1400);
    protocol.valueListStyle = GridValueListStyle::DropDownCombo;
    m_grdDecoder->setColumns({hiddenColumn(u"ID"_s, u"ID"_s), hiddenColumn(u"DecID"_s, u"DecID"_s),
                              makeGridColumn(u"Name"_s, u"Typ"_s, 2600), makeGridColumn(u"Imax"_s, u"I max"_s, 900),
                              protocol, makeGridColumn(u"F"_s, u"F"_s, 500), makeGridColumn(u"Fn"_s, u"Fn"_s, 500),
                              makeGridColumn(u"Datei_1"_s, u"Datei 1"_s, 2300),
                              makeGridColumn(u"Datei_2"_s, u"Datei 2"_s, 2300)});

    m_grdCV = place<Grid>(client, u"grdCV"_s, 120, 4530, 9135, 5715);
    m_grdCV->setColumns({hiddenColumn(u"ID"_s, u"ID"_s), makeGridColumn(u"CV"_s, u"CV"_s, 700),
                         makeGridColumn(u"Beschreibung"_s, u"Beschreibung"_s, 4200),
                         makeGridColumn(u"Wertebereich"_s, u"Wertebereich"_s, 1500),
                         makeGridColumn(u"Werkseinstellung"_s, u"Werkseinstellung"_s, 1700),
                         hiddenColumn(u"DelMark"_s, u"DelMark"_s)});

    // Each grid gets its own binding, named Data, Data2 or Data3. Edits are allowed, and marked
    // rows are painted red.
    const auto bindingFor = [this](Grid *grid, const QString &name) {
        auto *binding = new DataBinding(this);
        binding->setObjectName(name);
        grid->setAllowUpdate(true);
        markedRowsRed(grid);
        grid->setBinding(binding);
        binding->watchWindow(this);
        return binding;
    };
    m_Data = bindingFor(m_grdHersteller, u"Data"_s);
    m_Data2 = bindingFor(m_grdDecoder, u"Data2"_s);
    m_Data3 = bindingFor(m_grdCV, u"Data3"_s);

    place<QLabel>(client, u"Label"_s, 9480, 7770, 1500, 255)->setText(u"Anmerkungen"_s);
    m_txtBemerkung = place<QPlainTextEdit>(client, u"txtBemerkung"_s, 9450, 8100, 5655, 2115);
    m_txtBemerkung->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The remark box is bound to the CV binding, so it shows and edits the Bemerkung of the
    // current CV row.
    m_Data3->bind(m_txtBemerkung, u"Bemerkung"_s);

    auto *shape = place<QFrame>(client, arrayName(u"Shape1"_s, 0), 11310, 150, 3795, 4140);
    shape->setFrameShape(QFrame::Box);
    shape->setStyleSheet(u"QFrame { border: 1px dotted black; }"_s);
    placeFutureUseNote(client, arrayName(u"Label1"_s, 0), 11850, 510, 2595, 3285);

    connect(m_grdHersteller, &Grid::rowColChange, this, [this] { runGuarded([this] { makerChanged(); }); });
    // Only a change of the maker grid runs makerChanged; the type grid's change runs typeChanged
    // directly.
    connect(m_grdDecoder, &Grid::rowColChange, this, [this] {
        // While the types of another maker are loaded the grid passes through rows that are not yet its
        // final current one; the maker step loads the CV rows once the types stand.
        if (!m_loadingTypes)
            runGuarded([this] { typeChanged(); });
    });
    // Every cell edit of the type grid passes through checkFunctionCell, which checks only the F
    // and Fn columns.
    m_grdDecoder->setEditCheck([this](int row, int column, const QVariant &, const QString &text) {
        return checkFunctionCell(row, column, text);
    });
    connect(m_grdDecoder, &Grid::doubleClicked, this, [this] {
        const int column = m_grdDecoder->currentColumn();
        // A double-click opens a file only in the two file columns; other cells do nothing.
        if (column == TypeFile1 || column == TypeFile2)
            runGuarded([this, column] { openDocument(column == TypeFile1 ? 1 : 2); });
    });
    connect(m_grdHersteller, &Grid::rightButton, this, [this](const QPoint &pos) { m_mnuPopUpHersteller->popup(pos); });
    connect(m_grdDecoder, &Grid::rightButton, this, [this](const QPoint &pos) { m_mnuPopUpDecoder->popup(pos); });
    connect(m_grdCV, &Grid::rightButton, this, [this](const QPoint &pos) { m_mnuPopUpCV->popup(pos); });
}

void DecoderDetails::buildMenus()
{
    QMenu *datei = barMenu(m_menuBar, u"mnuDatei"_s, u"Datei"_s);
    // The print item is also put into the CV row commands, so it is enabled only while the CV grid
    // has rows.
    m_mnuDatei_drucken =
        withShortcut(menuItem(datei, u"mnuDatei_drucken"_s, u"Decoder-Parameter drucken       "_s), u"Ctrl+D"_s);
    connect(m_mnuDatei_drucken, &QAction::triggered, this, guarded([this] { mnuDatei_drucken_Click(); }));
    menuSeparator(datei, u"mnuDatei_L1"_s);
    closeItem(datei, this, u"mnuDatei_beenden"_s);
    helpAndCloseCommands(m_menuBar, this, u"Decoder.htm#Details"_s, u"mnuBeenden"_s);
}

void DecoderDetails::buildPopups()
{
    const auto popup = [this](const QString &name, const QString &title) { return windowPopupMenu(this, name, title); };
    const auto item = [this](QMenu *menu, const QString &name, const QString &caption, auto handler) {
        QAction *action = menuItem(menu, name, caption);
        connect(action, &QAction::triggered, this, guarded(handler));
        return action;
    };
    // Index 0 is the caption that sets the mark, index 1 the one that clears it.
    const QString marks[2] = {u"zum Löschen markieren"_s, u"Löschmarkierung entfernen"_s};

    m_mnuPopUpHersteller = popup(u"mnuPopUpHersteller"_s, u"PopUpHersteller"_s);
    item(m_mnuPopUpHersteller, u"mnuDatei_neu"_s, u"neuen Hersteller eintragen"_s, [this] { newMaker(); });
    menuSeparator(m_mnuPopUpHersteller, u"mnuPopUpHersteller_L1"_s);
    m_mnuPopUpHersteller_Internetseite = item(m_mnuPopUpHersteller, u"mnuPopUpHersteller_Internetseite"_s,
                                              u"&Internetseite aufrufen"_s, [this] { openWebPage(); });
    menuSeparator(m_mnuPopUpHersteller, u"mnuPopUpHersteller_L2"_s);
    item(m_mnuPopUpHersteller, arrayName(u"mnuPopUpHersteller_Delete"_s, 0), u"Hersteller "_s + marks[0],
         [this] { markMaker(true); });
    item(m_mnuPopUpHersteller, arrayName(u"mnuPopUpHersteller_Delete"_s, 1), marks[1], [this] { markMaker(false); });
    menuSeparator(m_mnuPopUpHersteller, u"mnuPopUpHersteller_L3"_s);
    m_mnuPopUpHersteller_ID =
        item(m_mnuPopUpHersteller, u"mnuPopUpHersteller_ID"_s, u"ID anzeigen"_s, [this] { toggleMakerId(); });

    m_mnuPopUpDecoder = popup(u"mnuPopUpDecoder"_s, u"PopUpDecoder"_s);
    item(m_mnuPopUpDecoder, u"mnuPopUpDecoder_neu"_s, u"neuen Decoder eintragen"_s, [this] { newType(); });
    menuSeparator(m_mnuPopUpDecoder, u"mnuPopUpDecoder_L1"_s);
    m_mnuPopUpDecoder_CV =
        item(m_mnuPopUpDecoder, u"mnuPopUpDecoder_CV"_s, u"&CV-Tabelle erstellen"_s, [this] { createCvTable(); });
    menuSeparator(m_mnuPopUpDecoder, u"mnuPopUpDecoder_L2"_s);
    m_mnuPopUpDecoder_oeffnen1 =
        item(m_mnuPopUpDecoder, u"mnuPopUpDecoder_oeffnen1"_s, u"Datei &1 öffnen"_s, [this] { openDocument(1); });
    m_mnuPopUpDecoder_oeffnen2 =
        item(m_mnuPopUpDecoder, u"mnuPopUpDecoder_oeffnen2"_s, u"Datei &2 öffnen"_s, [this] { openDocument(2); });
    menuSeparator(m_mnuPopUpDecoder, u"mnuPopUp_L3"_s);
    item(m_mnuPopUpDecoder, arrayName(u"mnuPopUpDecoder_Delete"_s, 0), u"Decoder "_s + marks[0],
         [this] { markType(true); });
    item(m_mnuPopUpDecoder, arrayName(u"mnuPopUpDecoder_Delete"_s, 1), marks[1], [this] { markType(false); });
    m_mnuPopUpDecoder_ID =
        item(m_mnuPopUpDecoder, u"mnuPopUpDecoder_ID"_s, u"IDs anzeigen"_s, [this] { toggleTypeIds(); });

    m_mnuPopUpCV = popup(u"mnuPopUpCV"_s, u"mnuPopUpCV"_s);
    item(m_mnuPopUpCV, u"mnuPopUpCV_neu"_s, u"neue CV einfügen"_s, [this] { newCv(); });
    menuSeparator(m_mnuPopUpCV, u"mnuPopUpCV_L1"_s);
    // typeChanged enables these actions only when the current type has CV rows. New CV, export,
    // import and the popup's own print item stay enabled.
    m_cvRowCommands = {
        item(m_mnuPopUpCV, arrayName(u"mnuPopUpCV_Delete"_s, 0), u"einzelne CV "_s + marks[0],
             [this] { markCurrentCv(true); }),
        item(m_mnuPopUpCV, arrayName(u"mnuPopUpCV_Delete"_s, 1), u"einzelne Löschmarkierung entfernen"_s,
             [this] { markCurrentCv(false); }),
        item(m_mnuPopUpCV, arrayName(u"mnuPopUpCV_DeleteAuswahl"_s, 0), u"ausgewählte CVs "_s + marks[0],
             [this] { markSelectedCvs(true); }),
        item(m_mnuPopUpCV, arrayName(u"mnuPopUpCV_DeleteAuswahl"_s, 1), u"ausgewählte CVs Löschmarkierung entfernen"_s,
             [this] { markSelectedCvs(false); }),
        item(m_mnuPopUpCV, arrayName(u"mnuPopUpCV_DeleteAlle"_s, 0), u"alle CVs "_s + marks[0],
             [this] { markCvsToEnd(true); }),
        item(m_mnuPopUpCV, arrayName(u"mnuPopUpCV_DeleteAlle"_s, 1), u"alle Löschmarkierungen entfernen"_s,
             [this] { markCvsToEnd(false); }),
    };
    menuSeparator(m_mnuPopUpCV, u"mnuPopUpCV_L2"_s);
    m_cvRowCommands.append(
        item(m_mnuPopUpCV, u"mnuPopUpCV_kopieren"_s, u"Text abwärts kopieren"_s, [this] { copyTextDown(); }));
    m_cvRowCommands.append(m_mnuDatei_drucken);
    menuSeparator(m_mnuPopUpCV, u"mnuPopUpCV_L3"_s);
    item(m_mnuPopUpCV, u"mnuPopUpCV_Export"_s, u"CV-Tabelle  e&xportieren"_s, [this] { exportCvTable(); });
    item(m_mnuPopUpCV, u"mnuPopUpCV_Import"_s, u"CV-Tabelle &importieren"_s, [this] { importCvTable(); });
    menuSeparator(m_mnuPopUpCV, u"mnuPopUpCV_L4"_s);
    // The same command as the menu bar's print item, whatever the enabled state of that item.
    item(m_mnuPopUpCV, u"mnuPopUpCV_drucken"_s, u"Decoder-Parameter drucken"_s, [this] { mnuDatei_drucken_Click(); });
}

// The current type's master table, headed by maker and type as their grids show them.
void DecoderDetails::mnuDatei_drucken_Click()
{
    // Column 1 of the maker grid and column 2 of the type grid are the Name columns. The heading
    // joins the two with three blanks.
    const QString maker = gridValueText(m_grdHersteller->value(m_grdHersteller->currentRow(), 1));
    const QString type = gridValueText(m_grdDecoder->value(m_grdDecoder->currentRow(), 2));
    // The rows are read by the lambda at print time, after the dialog, so they are taken as the
    // grid holds them then.
    druckeCvTabelle(this, CvTableKind::Stammdaten, maker + u"   "_s + type, [this] { return cvRowsOfGrid(*m_grdCV); });
}

void DecoderDetails::load()
{
    MenueRechtsbuendig(this, 2);
    runGuarded([this] {
        // Each protocol name is both the stored value and the shown text of its drop-down item.
        QVector<GridValueItem> protocols;
        const auto rows = currentDatabase().openRecordset(u"SELECT Name FROM Protokolle_Decoder"_s);
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            protocols.append({rows->value(0), textOf(rows->value(0))});
        // Column 4 is the Protokoll column; the column is read, changed and set back as a whole.
        GridColumn protocol = m_grdDecoder->column(4);
        protocol.valueItems = protocols;
        m_grdDecoder->setColumn(4, protocol);
    });
    runGuarded([this] {
        // Makers are listed by name. The refresh sets the first current row, which starts the
        // makerChanged and typeChanged chain.
        m_Data->setRecordSource(u"SELECT * FROM Hersteller_Decoder ORDER BY Name"_s);
        m_Data->refresh();
    });
    // The maker grid reports its first current cell as its rows arrive, which loads the types and their
    // CV rows; without any maker it reports none, and the enabled states are set here.
    if (m_grdHersteller->rowCount() == 0)
        runGuarded([this] { typeChanged(); });
    // The cursor goes to the type's Name cell and the CV number cell, so that typing starts in a
    // data column and not in a hidden key.
    if (m_grdDecoder->currentRow() >= 0)
        m_grdDecoder->view()->setCurrentIndex(m_grdDecoder->model()->index(m_grdDecoder->currentRow(), TypeName));
    if (m_grdCV->currentRow() >= 0)
        m_grdCV->view()->setCurrentIndex(m_grdCV->model()->index(m_grdCV->currentRow(), CvNumber));
}

QVariant DecoderDetails::currentValue(DataBinding *binding, const QString &field) const
{
    // Gives an invalid QVariant, which isNull reports as null, when there is no record set or no
    // current record. Callers treat that as "none".
    const auto rows = binding->recordset();
    if (!rows || !rows->hasCurrent())
        return {};
    return rows->value(field);
}

qint64 DecoderDetails::currentTypeKey() const
{
    const QVariant key = currentValue(m_Data2, u"DecID"_s);
    // -1 means that no type is current; every command that needs a type returns when the key is
    // below zero.
    return key.isNull() ? -1 : key.toLongLong();
}

// --- The chain

void DecoderDetails::makerChanged()
{
    const QVariant id = currentValue(m_Data, u"ID"_s);
    // 0 when no maker is current. New types are stored under this key.
    m_lngAktID = id.isNull() ? 0 : id.toLongLong();
    {
        // The rollback clears the flag when the block ends, even when the refresh throws, so later
        // row changes of the type grid are not ignored.
        const QScopedValueRollback<bool> loading(m_loadingTypes, true);
        m_Data2->setRecordSource(u"SELECT * FROM Typ_Decoder WHERE ID = ?"_s, {m_lngAktID});
        m_Data2->refresh();
    }
    // The web page item is enabled only when the address is not blank.
    m_mnuPopUpHersteller_Internetseite->setEnabled(!textOf(currentValue(m_Data, u"Internetseite"_s)).trimmed().isEmpty());
    // The CV grid and the commands on it must belong to the type now current, not to one of the maker
    // chosen before: else a print, an export or a new CV table would go to the wrong type.
    typeChanged();
}

void DecoderDetails::typeChanged()
{
    // The CV rows are sorted by CV number. When no type is current, the key -1 goes into the
    // query.
    m_Data3->setRecordSource(u"SELECT * FROM CV_Stammdaten WHERE ID = ? ORDER BY CV"_s, {currentTypeKey()});
    m_Data3->refresh();
    const bool hasRows = m_grdCV->rowCount() > 0;
    for (QAction *action : std::as_const(m_cvRowCommands))
        action->setEnabled(hasRows);
    // Creating a CV table is offered only for a type with no rows yet, so it cannot add a second
    // numbered set.
    m_mnuPopUpDecoder_CV->setEnabled(!hasRows);
    m_mnuPopUpDecoder_oeffnen1->setEnabled(!textOf(currentValue(m_Data2, u"Datei_1"_s)).trimmed().isEmpty());
    m_mnuPopUpDecoder_oeffnen2->setEnabled(!textOf(currentValue(m_Data2, u"Datei_2"_s)).trimmed().isEmpty());
}

// --- The rule on F and Fn

GridEditVerdict DecoderDetails::checkFunctionCell(int row, int column, const QString &text)
{
    if (column != TypeF && column != TypeFn)
        return GridEditVerdict::Accept;
    const qint64 key = m_grdDecoder->value(row, TypeKey).toLongLong();
    // The typed text replaces only the column being edited; the other bound comes from the stored
    // row. For example, typing Fn 3 while F holds 5 checks the range 5 to 3.
    const QString f = column == TypeF ? text : gridValueText(m_grdDecoder->value(row, TypeF));
    const QString fn = column == TypeFn ? text : gridValueText(m_grdDecoder->value(row, TypeFn));
    // The count of decoders already made from this type decides whether a range change is refused.
    const int decoders = masterdata::decodersOfType(currentDatabase(), key);
    const QString title = masterdata::functionsTitle(m_grdDecoder->displayText(row, TypeName));
    switch (masterdata::checkFunctionRange(f, fn, decoders)) {
    case masterdata::FunctionRangeCheck::Accept:
        return GridEditVerdict::Accept;
    case masterdata::FunctionRangeCheck::FnBelowF:
    case masterdata::FunctionRangeCheck::OutOfRange:
        // A range that is invalid shows the message and answers KeepTyped. A type that already has
        // decoders shows a message built from their count and answers RestoreOld.
        messageBox(masterdata::kUngueltigeEingabe, Mb::OkOnly | Mb::Information, title);
        return GridEditVerdict::KeepTyped;
    case masterdata::FunctionRangeCheck::DecodersExist:
        messageBox(masterdata::decodersExistText(decoders), Mb::OkOnly | Mb::Critical, title);
        return GridEditVerdict::RestoreOld;
    }
    return GridEditVerdict::Accept;
}

// --- New rows: each stored at once, so a row stays even when the user types nothing into it

void DecoderDetails::newMaker()
{
    // The open edit is committed and the current record stored first, so that a typed value is not
    // lost when the new row is added.
    m_grdHersteller->commitEdit();
    m_Data->updateRecord();
    const auto rows = m_Data->recordset();
    rows->addNew();
    // The empty row is stored at once, then made current at the end, where the editor opens on its
    // name.
    rows->update();
    rows->moveLast();
    editCell(m_grdHersteller, m_grdHersteller->rowCount() - 1, MakerName);
}

void DecoderDetails::newType()
{
    m_grdDecoder->commitEdit();
    m_Data2->updateRecord();
    const auto rows = m_Data2->recordset();
    rows->addNew();
    // The new type belongs to the maker that is current, through its ID field.
    rows->setValue(u"ID"_s, m_lngAktID);
    rows->update();
    rows->moveLast();
    editCell(m_grdDecoder, m_grdDecoder->rowCount() - 1, TypeName);
}

void DecoderDetails::newCv()
{
    const qint64 key = currentTypeKey();
    // Without a current type a CV row would have no owner, so nothing is added.
    if (key < 0)
        return;
    m_grdCV->commitEdit();
    m_Data3->updateRecord();
    const auto rows = m_Data3->recordset();
    rows->addNew();
    rows->setValue(u"ID"_s, key);
    rows->update();
    rows->moveLast();
    editCell(m_grdCV, m_grdCV->rowCount() - 1, CvNumber);
}

void DecoderDetails::createCvTable()
{
    const qint64 key = currentTypeKey();
    if (key < 0)
        return;
    // The \r characters break the prompt into lines.
    const QString answer = inputBox(u"Geben Sie bitte die Anzahl der Zeilen der Tabelle ein\roder\r"
                                    u"wieviele CVs wollen Sie erfassen ?"_s,
                                    u" CV-Tabelle erzeugen..."_s);
    const masterdata::CvTableSize size = masterdata::cvTableSize(answer);
    // An answer the size check refuses shows the refusal. An answer of zero or less rows adds
    // nothing.
    if (size.refused) {
        zeigeVerweigerung(DeviceRefusal(Verweigerung::kCvNummer));
        return;
    }
    if (size.rows < 1)
        return;
    m_grdCV->commitEdit();
    m_Data3->updateRecord();
    const auto rows = m_Data3->recordset();
    writeInOneTransaction(currentDatabase(), *rows, [&] {
        // With an answer of 3, three rows are stored with CV 1, 2 and 3 under the type key. A
        // failure stores none of them.
        for (int cv = 1; cv <= size.rows; ++cv) {
            rows->addNew();
            rows->setValue(u"ID"_s, key);
            rows->setValue(u"CV"_s, cv);
            rows->update();
        }
    });
}

void DecoderDetails::copyTextDown()
{
    m_grdCV->commitEdit();
    const int row = m_grdCV->currentRow();
    const int column = m_grdCV->currentColumn();
    // The last row has nothing below it, and without a current cell there is nothing to copy.
    if (row < 0 || column < 0 || row + 1 >= m_grdCV->rowCount())
        return;
    const QString text = gridValueText(m_grdCV->value(row, column));
    // The current row moves down one, so repeating the command copies the same text further down.
    // For example, row 2's Beschreibung goes to row 3, and the next call copies it to row 4.
    m_grdCV->setCurrentRow(row + 1);
    GridRowSource *source = m_grdCV->source();
    // The text is written through the grid's row source into the field bound to the current
    // column.
    source->setValue(row + 1, source->fieldIndex(m_grdCV->column(column).field), text);
}

// --- Delete marks

void DecoderDetails::markCurrentCv(bool mark)
{
    m_grdCV->commitEdit();
    m_Data3->updateRecord();
    const auto rows = m_Data3->recordset();
    // With no current record there is nothing to mark.
    if (!rows || !rows->hasCurrent())
        return;
    rows->edit();
    rows->setValue(u"DelMark"_s, mark ? -1 : 0);
    rows->update();
}

void DecoderDetails::markSelectedCvs(bool mark)
{
    m_grdCV->commitEdit();
    m_Data3->updateRecord();
    const auto rows = m_Data3->recordset();
    markInOneTransaction(*rows, mark, [&](const auto &markRow) {
        for (const int row : m_grdCV->selectedRows()) {
            // Each selected row is made current in the grid, so the callback marks that row's
            // record.
            m_grdCV->setCurrentRow(row);
            markRow();
        }
    });
}

void DecoderDetails::markCvsToEnd(bool mark)
{
    m_grdCV->commitEdit();
    m_Data3->updateRecord();
    const auto rows = m_Data3->recordset();
    // The walk starts at the current record and runs to the end of the set. Records above the
    // current one keep their mark.
    if (!rows || !rows->hasCurrent())
        return;
    markInOneTransaction(*rows, mark, [&](const auto &markRow) {
        for (; !rows->eof(); rows->moveNext())
            markRow();
    });
}

void DecoderDetails::markType(bool mark)
{
    const qint64 key = currentTypeKey();
    if (key < 0)
        return;
    m_grdDecoder->commitEdit();
    m_grdCV->commitEdit();
    m_Data2->updateRecord();
    m_Data3->updateRecord();
    // The type's mark is set in the database together with the two record sets. Then the row
    // styles are painted again, so the red rows match the new marks.
    masterdata::markType(currentDatabase(), key, mark, m_Data2->recordset().get(), m_Data3->recordset().get());
    m_grdDecoder->refreshRowStyles();
    m_grdCV->refreshRowStyles();
}

void DecoderDetails::markMaker(bool mark)
{
    const QVariant id = currentValue(m_Data, u"ID"_s);
    if (id.isNull())
        return;
    // All three grids commit their edits and all three bindings store their records before the
    // maker mark reaches its types and CV rows.
    for (Grid *grid : {m_grdHersteller, m_grdDecoder, m_grdCV})
        grid->commitEdit();
    for (DataBinding *binding : {m_Data, m_Data2, m_Data3})
        binding->updateRecord();
    masterdata::markMaker(currentDatabase(), id.toLongLong(), mark, m_Data->recordset().get(), m_Data2->recordset().get(),
                          m_Data3->recordset().get());
    for (Grid *grid : {m_grdHersteller, m_grdDecoder, m_grdCV})
        grid->refreshRowStyles();
}

// --- ID columns

void DecoderDetails::toggleMakerId()
{
    // The new state is the opposite of what is shown now, and the caption follows it.
    const bool shown = !m_grdHersteller->column(MakerId).visible;
    m_grdHersteller->setColumnVisible(MakerId, shown);
    m_mnuPopUpHersteller_ID->setText(shown ? u"ID ausblenden"_s : u"ID anzeigen"_s);
}

void DecoderDetails::toggleTypeIds()
{
    // The maker key and the type key are shown or hidden together; the maker column's visibility
    // decides which.
    const bool shown = !m_grdDecoder->column(TypeMaker).visible;
    m_grdDecoder->setColumnVisible(TypeMaker, shown);
    m_grdDecoder->setColumnVisible(TypeKey, shown);
    m_mnuPopUpDecoder_ID->setText(shown ? u"IDs ausblenden"_s : u"IDs anzeigen"_s);
}

// --- Documents and web page: only what lies inside the information folder, never a program

void DecoderDetails::openDocument(int number)
{
    if (currentTypeKey() < 0)
        return;
    const QString folder = konfiguration().PfadInformationen;
    const QString name = textOf(currentValue(m_Data2, number == 1 ? u"Datei_1"_s : u"Datei_2"_s));
    // An empty file field opens the information folder itself. A name is resolved by documentPath
    // against that folder.
    if (name.isEmpty())
        shell::openFolder(folder);
    else
        shell::openDocument(masterdata::documentPath(folder, name), folder);
}

void DecoderDetails::openWebPage()
{
    shell::openWebAddress(textOf(currentValue(m_Data, u"Internetseite"_s)));
}

// --- CV text files

void DecoderDetails::exportCvTable()
{
    m_grdCV->commitEdit();
    m_Data3->updateRecord();
    QString name = cvtext::defaultFileName(m_grdHersteller->displayText(m_grdHersteller->currentRow(), MakerName),
                                           m_grdDecoder->displayText(m_grdDecoder->currentRow(), TypeName));
    const auto rows = m_Data3->recordset();
    // fileText throws AppError before the save dialog when a value could not be read back. Without
    // a record set, empty text goes to the dialog.
    const QString text = rows ? cvtext::fileText(*rows, cvtext::Kind::Master) : QString();
    subTextdateiSpeichern(text, name);
}

void DecoderDetails::importCvTable()
{
    // Without a type there is nothing the rows could belong to: no file is asked for.
    const qint64 key = currentTypeKey();
    if (key < 0)
        return;
    const std::optional<QVector<QStringList>> table = subTextdateiEinlesen(this);
    // No table means that the file dialog was cancelled or nothing was read, so nothing is added.
    if (!table)
        return;
    m_grdCV->commitEdit();
    m_Data3->updateRecord();
    BusyPointer busy(this);
    // Each imported row gets the type key in ID. The Master kind leaves aktuell out, and either
    // all rows are added or none.
    cvtext::addRows(currentDatabase(), *m_Data3->recordset(), cvtext::importRows(*table), cvtext::Kind::Master,
                    {{u"ID"_s, key}});
}
