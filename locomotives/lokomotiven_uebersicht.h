#pragma once

#include <QDialog>

class DataBinding;
class FilterMenus;
class Grid;
class ListCommands;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;

// frmLokomotiven_Uebersicht: every locomotive in a grid laid out by Feldnamen, the current row's picture
// and remarks, the count and value of a filter, and the commands on the list. The list logic is the
// shared ListCommands; the window builds the form and wires the menus and the grid's events to it.
class LokomotivenUebersicht final : public QDialog
{
    Q_OBJECT
public:
    explicit LokomotivenUebersicht(QWidget *parent = nullptr);
    ~LokomotivenUebersicht() override;

    ListCommands *list() const { return m_list; }
    QMenu *popupMenu() const { return m_mnuPopUp; }

protected:
    void closeEvent(QCloseEvent *event) override;
    // The window closes through its menu items and the close box only, so its closing steps always run;
    // the Escape key of a dialog does nothing here.
    void reject() override {}
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls(QWidget *client);
    void buildMenus();
    void load();

    void DBTabelle_RowColChange();
    void DBTabelle_HeadClick(int column);
    void DBTabelle_MouseDown(const QPoint &globalPos);
    void mnuExtras_Details_Click();
    void mnuExtras_Reparaturen_Click();
    void mnuExtras_XL_Click();
    void mnuExtras_TrHoSbS_Click();
    void mnuDatei_drucken_Click();
    void mnuDatei_Excel_Click();
    void mnuDatei_suchen_Click();
    void mnuDatei_EinzelnLoeschen_Click();
    void mnuDatei_loeschenZurueck_Click();
    void mnuDatei_SelektierteLoeschen_Click(int index);
    void mnuExtras_Loeschen_Click();
    void mnuExtras_alle_Click();
    void mnuHilfe_Click();
    void imgAbbildung_DblClick();

    QMenuBar *m_menuBar = nullptr;
    Grid *m_DBTabelle = nullptr;
    DataBinding *m_Data = nullptr;
    QLabel *m_imgAbbildung = nullptr;
    QLabel *m_lblRecords = nullptr;
    QLabel *m_lblBetrag = nullptr;
    QPlainTextEdit *m_txtAnmerkung = nullptr;
    QProgressBar *m_pgbStatus = nullptr;
    QAction *m_mnuExtras_XL = nullptr;
    QMenu *m_mnuFilter = nullptr;
    QMenu *m_mnuPopUp = nullptr;
    FilterMenus *m_filterMenus = nullptr;
    ListCommands *m_list = nullptr;
};

inline const QString kLokomotivenUebersicht = QStringLiteral("frmLokomotiven_Uebersicht");
