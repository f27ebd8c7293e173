#pragma once

#include "app/window_names.h"
#include "kit/transfer_gate.h"

#include <QDialog>
#include <QString>

#include <memory>

class CvTransfer;

class DataBinding;
class Grid;
class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

// frmLokomotiven_Decoder: the CV table of one decoder (its rows in `Decoder`, a remark per row) and the
// decoder's protocol text. Opened modally by the detail windows with the decoder number in hand-over
// slot 1 and, for a decoder set up by hand, the type key in slot 2; it writes nothing into the slots.
class LokomotivenDecoder final : public QDialog
{
    Q_OBJECT
public:
    explicit LokomotivenDecoder(QWidget *parent = nullptr);
    ~LokomotivenDecoder() override;

    // The decoder whose table this is (hand-over slot 1 at load).
    qint64 decoderNumber() const { return m_decoderNr; }
    Grid *grdCV() const { return m_grdCV; }
    DataBinding *data() const { return m_Data; }
    // Fits the grid's height to the number of rows: after the load, after adding rows, after an import.
    void subTabelleFormatieren();
    // Runs the decoder's query again, ordered by CV (the sort command, and after an import).
    void reload();
    // True while a transfer on the programming track runs; the commands that change the rows wait.
    bool transferRunning() const { return m_gate.running(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls(QWidget *client);
    // The menus, in a file of their own (lokomotiven_decoder_menu.cpp).
    void buildMenus();
    void load();

    void mnuDatei_neu_Click();
    void mnuDatei_drucken_Click(); // lokomotiven_decoder_print.cpp
    void mnuDatei_Delete_Click(int index);
    void mnuIB_Opened();
    // Runs one transfer on the programming track; meanwhile the other transfers (held by the gate) and
    // the commands that change the rows or replace the record set being walked wait. A close asked for
    // meanwhile follows.
    void runTransfer(void (CvTransfer::*transfer)());
    // The commands that change the rows, and the grid's editing: off while the table's own transfer
    // walks or fills the rows.
    void enableCommands(bool enabled);

    qint64 m_decoderNr = 0;
    bool m_blnAbbruch = false;
    TransferGate m_gate{*this, m_blnAbbruch};
    std::unique_ptr<CvTransfer> m_transfer;

    QMenuBar *m_menuBar = nullptr;
    QMenu *m_mnuDatei = nullptr;
    QMenu *m_mnuIB = nullptr;
    QAction *m_mnuDatei_Export = nullptr;
    QAction *m_mnuDatei_Import = nullptr;
    // The commands that change the rows; a transfer of the table switches them off while it runs.
    QList<QAction *> m_rowCommands;
    Grid *m_grdCV = nullptr;
    QPlainTextEdit *m_txtBemerkung = nullptr;
    QComboBox *m_cmbProtokolle = nullptr;
    DataBinding *m_Data = nullptr;
};
