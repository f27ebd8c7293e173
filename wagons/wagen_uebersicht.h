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

// frmWagen_Uebersicht: the wagons in a grid laid out by Feldnamen_Wagen, the current row's picture and
// remarks, count and value of a filter, and the commands on the list. The list logic is the shared
// ListCommands; the window builds the form and wires its menus and the grid's events to it.
class WagenUebersicht final : public QDialog
{
    Q_OBJECT
public:
    explicit WagenUebersicht(QWidget *parent = nullptr);
    ~WagenUebersicht() override;

    ListCommands *list() const { return m_list; }
    FilterMenus *filterMenus() const { return m_filterMenus; }
    QMenu *popupMenu() const { return m_mnuPopUp; }

protected:
    void closeEvent(QCloseEvent *event) override;
    // Closing runs through the menu items and the close box only, so the widths are always written.
    void reject() override {}
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls(QWidget *client);
    void buildMenus();
    void load();

    void DBTabelle_RowColChange();
    void mnuExtras_Details_Click();

    QMenuBar *m_menuBar = nullptr;
    Grid *m_DBTabelle = nullptr;
    DataBinding *m_Data = nullptr;
    QLabel *m_imgAbbildung = nullptr;
    QLabel *m_lblRecords = nullptr;
    QLabel *m_lblBetrag = nullptr;
    QPlainTextEdit *m_txtAnmerkung = nullptr;
    QProgressBar *m_pgbStatus = nullptr;
    QMenu *m_mnuPopUp = nullptr;
    FilterMenus *m_filterMenus = nullptr;
    ListCommands *m_list = nullptr;
};

inline const QString kWagenUebersicht = QStringLiteral("frmWagen_Uebersicht");
