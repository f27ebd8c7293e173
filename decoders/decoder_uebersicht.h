#pragma once

#include "app/decoder_link.h" // the registered window names

#include <QDialog>
#include <memory>

class DataBinding;
class DecoderLists;
class Grid;
class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
struct GridArray;

// frmDecoder_Uebersicht: the decoders of the collection in four lists (in locomotives, in wagons,
// free, and the types a decoder is made from), the CV rows, functions and protocol of the decoder
// chosen in a list, and the commands that make a decoder from a type and retire a free one. It is also
// the decoder picker of the detail windows (pickDecoder in app/openers.h): slot 2 of Uebergabe names
// the mode, and slot 1 is written only when the user goes to a row of the free list or a decoder is
// made, the last of these winning.
class DecoderUebersicht final : public QDialog
{
    Q_OBJECT
public:
    explicit DecoderUebersicht(QWidget *parent = nullptr);
    ~DecoderUebersicht() override;

    // The menu commands, also reached from the window's menus and grids.
    void mnuDatei_neu_Click();
    void mnuDatei_LokDec_Click();
    void mnuDatei_WagenDec_Click();
    void mnuDatei_Frei_Click();
    void mnuPopUpLoks_anlegen_Click();
    void mnuPopUpLoks_ID_Click();
    void mnuPopUpFrei_Delete_Click(int index);

    QMenu *popupLocos() const { return m_mnuPopUpLoks; }
    QMenu *popupFree() const { return m_mnuPopUpFrei; }

private:
    enum class List { Locos, Wagen, Types, Free };

    void buildControls(QWidget *client);
    void buildMenus();
    void load();

    Grid *listGrid(List list) const;
    void showList(List list);
    void subTabellenAusblenden();
    void fillTypes();
    void fillLinks(List list);
    void subFreieDecoderEinlesen();
    void fitHeight(Grid *grid);
    void attach(Grid *grid, const std::shared_ptr<GridArray> &array);

    void grdLinks_RowColChange(List list, int row);
    void grdLinks_HeadClick(List list, int column);
    void grdFrei_RowColChange(int row);
    void grdTypen_RowColChange(int row);
    void showDecoderRows(qint32 number, bool sortedByCv);
    void showFunctions(qint32 number);
    // The print of the shown CV table comes with the CV table prints.
    void mnuDatei_drucken_Click();

    QMenuBar *m_menuBar = nullptr;
    Grid *m_grdLoks = nullptr;
    Grid *m_grdWagen = nullptr;
    Grid *m_grdTypen = nullptr;
    Grid *m_grdFrei = nullptr;
    Grid *m_grdCV = nullptr;
    Grid *m_grdFunktionen = nullptr;
    QLineEdit *m_txtProtokoll = nullptr;
    QPlainTextEdit *m_txtBemerkung = nullptr;
    DataBinding *m_Data = nullptr;
    DataBinding *m_Data2 = nullptr;
    QAction *m_mnuDatei_drucken = nullptr;
    QMenu *m_mnuPopUpLoks = nullptr;
    QMenu *m_mnuPopUpFrei = nullptr;
    QAction *m_mnuPopUpLoks_anlegen = nullptr;
    QAction *m_mnuPopUpLoks_ID = nullptr;

    std::shared_ptr<GridArray> m_arrTypen;
    std::shared_ptr<GridArray> m_arrLoks;
    std::shared_ptr<GridArray> m_arrWagen;
    std::shared_ptr<GridArray> m_arrFreieDecoder;
    std::unique_ptr<DecoderLists> m_lists;
    // The decoder whose rows the right side shows; -1 while none is shown.
    qint32 m_shown = -1;
    bool m_attaching = false;
};

