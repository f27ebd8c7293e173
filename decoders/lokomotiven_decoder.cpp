/*
 * Builds the CV table window of one decoder and runs its row commands. The constructor lays out
 * the grid, the remark box and the protocol box, and binds them to one DataBinding on the Decoder
 * rows of the number read from hand-over slot 1. It then creates the transfer object and the
 * export/import helper, both of which call back into reload. The row commands commit a pending
 * grid edit and update the record before they touch the record set. Transfers run through the gate
 * with the row commands and grid editing switched off, and a close waits for the gate and then
 * stores the protocol.
 */
#include "decoders/lokomotiven_decoder.h"

#include "app/errors.h"
#include "kit/forms.h"
#include "app/services.h"
#include "app/state.h"
#include "stations/station_commands.h"
#include "decoders/cv_table_files.h"
#include "decoders/cv_tabelle.h"
#include "decoders/cv_uebertragung.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/grid.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// The single parameter is the decoder number, bound the same way by load and reload.
const QString kQuery = u"SELECT * FROM Decoder WHERE ID = ? ORDER BY CV"_s;

// The header is the field name, and characters becomes dataWidth; hidden columns such as ID and
// DelMark stay readable by code.
GridColumn column(const QString &field, double width, int characters, bool visible = true)
{
    GridColumn column = makeGridColumn(field, field, width);
    column.visible = visible;
    column.resizable = false;
    column.dataWidth = characters;
    return column;
}

} // namespace

LokomotivenDecoder::LokomotivenDecoder(QWidget *parent) : QDialog(parent)
{
    const MenuFrame frame = initMenuForm(*this, kLokomotivenDecoder, u" CV-Tabelle"_s, twipsRect(0, 0, 10845, 10485),
                                         {.face = FormFace::Arial, .fixedSize = true});
    m_menuBar = frame.menuBar;
    buildControls(frame.client);
    // Must follow buildControls, which creates m_grdCV and m_Data; the transfer is also handed
    // m_blnAbbruch, the flag the abort command sets.
    m_transfer = std::make_unique<CvTransfer>(this, m_grdCV, m_Data, m_blnAbbruch, [this] { reload(); });
    buildMenus();
    load();
    // Comes after buildMenus because it wires the export and import items that buildMenus creates.
    new CvTableFiles(*this, {m_grdCV, m_Data, m_decoderNr, [this] { reload(); }, [this] { subTabelleFormatieren(); },
                             m_mnuDatei_Export, m_mnuDatei_Import});
}

LokomotivenDecoder::~LokomotivenDecoder() = default;

void LokomotivenDecoder::buildControls(QWidget *client)
{
    // Starts at the height for zero rows, and subTabelleFormatieren resizes it once rows are
    // loaded.
    m_grdCV = place<Grid>(client, u"grdCV"_s, 120, 120, 10575, CvTable::gridHeight(0));
    m_grdCV->setColumns({column(u"ID"_s, 480, 11, false), column(u"CV"_s, 615, 5),
                         column(u"Beschreibung"_s, 5805, 50), column(u"Wertebereich"_s, 1290, 12),
                         column(u"Werkseinstellung"_s, 1680, 10), column(u"aktuell"_s, 870, 3),
                         column(u"DelMark"_s, 1050, 0, false)});
    m_grdCV->setAllowUpdate(true);
    m_grdCV->setAllowAddNew(false);
    m_grdCV->setRecordSelectors(false);
    m_grdCV->setHeadLines(2);
    m_grdCV->setAlternatingRows(true);
    m_grdCV->setMarqueeStyle(GridMarqueeStyle::HighlightRowRaiseCell);
    // Rows are read from the grid's own rows, so drawing never moves the binding's current record.
    m_grdCV->setRowStyleCallback([](const GridRowRef &row, GridRowStyle &style) {
        // Rows marked by mnuDatei_Delete_Click show white on red.
        if (row.value(u"DelMark"_s).toInt() != 0) {
            style.foreground = QColor(255, 255, 255);
            style.background = QColor(255, 0, 0);
        }
    });

    auto *label0 = place<QLabel>(client, arrayName(u"Label"_s, 0), 180, 7320, 1500, 255);
    label0->setText(u"Anmerkungen"_s);
    m_txtBemerkung = place<QPlainTextEdit>(client, u"txtBemerkung"_s, 120, 7620, 5655, 2685);
    m_txtBemerkung->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *label1 = place<QLabel>(client, arrayName(u"Label"_s, 1), 6510, 7320, 1500, 255);
    label1->setText(u"Protokoll"_s);
    m_cmbProtokolle = place<QComboBox>(client, u"cmbProtokolle"_s, 6480, 7620, 2100, 360);
    m_cmbProtokolle->setEditable(true);
    m_cmbProtokolle->setInsertPolicy(QComboBox::NoInsert);

    m_Data = new DataBinding(this);
    m_Data->setObjectName(u"Data"_s);
    m_grdCV->setBinding(m_Data);
    m_Data->bind(m_txtBemerkung, u"Bemerkung"_s);
    m_Data->watchWindow(this);
}

void LokomotivenDecoder::load()
{
    Database &db = currentDatabase();
    m_decoderNr = CvTable::decoderNumber(Uebergabe[1]);
    MenueRechtsbuendig(this, 3);
    // Counted before the query is bound, so an empty decoder is recognised and seeded below.
    const int rows = CvTable::cvRowCount(db, m_decoderNr);
    m_Data->setRecordSource(kQuery, {m_decoderNr});
    m_Data->refresh();
    if (rows <= 0) {
        // A decoder set up by hand has no rows yet: it starts with the address CVs 1 to 3.
        const QVariant typ = CvTable::seedTypKey(db, Uebergabe[2]);
        const auto rs = m_Data->recordset();
        // The three address rows are inserted inside one transaction and committed together.
        Transaction transaction(db);
        for (int cv = 1; cv <= 3; ++cv) {
            rs->addNew();
            rs->setValue(u"ID"_s, m_decoderNr);
            rs->setValue(u"DecID"_s, typ);
            rs->setValue(u"CV"_s, cv);
            rs->update();
        }
        transaction.commit();
        m_Data->moveFirst();
    }
    const QString protokoll = CvTable::protokoll(db, m_decoderNr);
    m_cmbProtokolle->addItems(CvTable::protocolNames(db));
    // Set after the list is filled and shown as edit text, so a stored protocol that is missing
    // from the list still appears; NoInsert keeps typed text out of the list.
    m_cmbProtokolle->setEditText(protokoll);
    m_grdCV->setCaption(u" Decoder "_s + QString::number(m_decoderNr));
    subTabelleFormatieren();
}

void LokomotivenDecoder::subTabelleFormatieren()
{
    const int height = CvTable::gridHeight(m_grdCV->rowCount());
    m_grdCV->setGeometry(twipRect(120, 120, 10575, height));
    // At the maximum height the Beschreibung column (index 2) is set to 5805 twips again.
    if (height >= CvTable::kMaxGridHeight)
        m_grdCV->setColumnWidthTwips(2, 5805);
}

void LokomotivenDecoder::reload()
{
    m_Data->setRecordSource(kQuery, {m_decoderNr});
    m_Data->refresh();
}

void LokomotivenDecoder::closeEvent(QCloseEvent *event)
{
    // A transfer still waiting for the station ends as aborted; the window goes once it has returned.
    if (!m_gate.mayClose(event))
        return;
    // The protocol is stored on every close, changed or not.
    if (!runGuarded([this] { CvTable::storeProtocol(currentDatabase(), m_decoderNr, m_cmbProtokolle->currentText()); })) {
        event->ignore();
        return;
    }
    event->accept();
}

void LokomotivenDecoder::mnuDatei_neu_Click()
{
    // A pending edit is stored first, so addNew does not leave it behind.
    m_grdCV->commitEdit();
    m_Data->updateRecord();
    const auto rs = m_Data->recordset();
    rs->addNew();
    rs->setValue(u"ID"_s, m_decoderNr);
    rs->update();
    // The new row stands last until the next sort; its CV cell opens for typing.
    m_Data->moveLast();
    // Column 1 is CV, because column 0 holds the hidden ID; the new row is the last grid row, as
    // moveLast above made it current.
    const int row = m_grdCV->rowCount() - 1;
    m_grdCV->view()->setCurrentIndex(m_grdCV->model()->index(row, 1));
    m_grdCV->setFocus();
    m_grdCV->editCurrentCell();
    subTabelleFormatieren();
}

void LokomotivenDecoder::mnuDatei_Delete_Click(int index)
{
    m_grdCV->commitEdit();
    m_Data->updateRecord();
    const auto rs = m_Data->recordset();
    // With no current row there is nothing to mark.
    if (!rs || !rs->hasCurrent())
        return;
    rs->edit();
    // Index 0 (mark) stores true, and index 1 (remove mark) stores false; the row styles are then
    // redrawn so the red colouring follows.
    rs->setValue(u"DelMark"_s, index == 0);
    rs->update();
    m_grdCV->refreshRowStyles();
}

void LokomotivenDecoder::mnuIB_Opened()
{
    // The transfers send and overwrite stored values: a value just typed is stored first, whatever
    // becomes of it.
    m_grdCV->setErrorHandler([](const AppError &) {});
    m_Data->setErrorHandler([](const AppError &) {});
    runIgnoringErrors("the menu opens whatever becomes of a value just typed", [this] {
        m_grdCV->commitEdit();
        m_Data->updateRecord();
    });
    m_grdCV->setErrorHandler({});
    m_Data->setErrorHandler({});
}

void LokomotivenDecoder::runTransfer(void (CvTransfer::*transfer)())
{
    // The row commands come back on only after stationCommand returns, so they stay off for the
    // whole transfer.
    m_gate.run([this, transfer] {
        enableCommands(false);
        stationCommand([this, transfer] { (m_transfer.get()->*transfer)(); });
        enableCommands(true);
    });
}

void LokomotivenDecoder::enableCommands(bool enabled)
{
    // Abort, close, help, print and export stay: they leave the rows as they are.
    for (QAction *action : std::as_const(m_rowCommands))
        action->setEnabled(enabled);
    // Grid editing follows the commands, so the rows cannot be typed into while a transfer walks
    // them.
    m_grdCV->setAllowUpdate(enabled);
}
