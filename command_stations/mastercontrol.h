#pragma once

#include "app/window_names.h"
#include "kit/transfer_gate.h"
#include "command_stations/mastercontrol_liste.h"

#include <QDialog>

#include <memory>

class DataBinding;
class Grid;
class QAction;
class QEventLoop;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class Recordset;
struct GridArray;

// frmMasterControl: reads the MasterControl's locomotive list, shows each entry against `Lokomotiven`
// and applies the chosen actions; entries with several matching locomotives are decided in the panel
// on the right.
class MasterControl final : public QDialog
{
    Q_OBJECT
public:
    explicit MasterControl(QWidget *parent = nullptr);
    ~MasterControl() override;

    QString aktion() const { return m_strAktion; }
    bool transferRunning() const { return m_gate.running(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus(QMenuBar *bar);
    void buildControls(QWidget *client);
    void load();
    void btnMCAuslesen_Click();
    void btnUebertragen_Click();
    void readOut();
    void transferAll();
    MultipleChoice chooseAmongSeveral(const std::shared_ptr<Recordset> &candidates);
    void setAction(const QString &aktion);
    void showCandidatePicture();
    QList<MasterControlEntry> entriesFromList() const;
    void listFromEntries(const QList<MasterControlEntry> &entries);
    // Runs one transfer at a time; a close asked for meanwhile follows when it has ended.
    void exclusive(void (MasterControl::*work)());

    std::shared_ptr<GridArray> m_xaMC;
    QString m_strAktion;
    bool m_blnAbbruch = false;
    TransferGate m_gate{*this, m_blnAbbruch};
    QEventLoop *m_wait = nullptr;

    QPushButton *m_btnMCAuslesen = nullptr;
    QPushButton *m_btnUebertragen = nullptr;
    Grid *m_grdMC = nullptr;
    QFrame *m_pnlMehrfach = nullptr;
    QPushButton *m_btnAbgleich = nullptr;
    Grid *m_grdTrassenhof = nullptr;
    QLabel *m_imgAbbildung = nullptr;
    DataBinding *m_Data = nullptr;
    QMenu *m_mnuPopUpMC = nullptr;
    QAction *m_mnuPopUpMC_uebertragen = nullptr;
    QMenu *m_mnuPopUpTrassenhof = nullptr;
};
