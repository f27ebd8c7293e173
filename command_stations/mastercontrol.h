#pragma once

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
class QPushButton;
class Recordset;
struct GridArray;

// frmMasterControl: reads the MasterControl's locomotive list, shows each entry against `Lokomotiven`
// and applies the chosen actions; entries with several matching locomotives are decided in the panel
// on the right.
class FrmMasterControl final : public QDialog
{
    Q_OBJECT
public:
    explicit FrmMasterControl(QWidget *parent = nullptr);
    ~FrmMasterControl() override;

    QString aktion() const { return m_strAktion; }
    bool laeuft() const { return m_gate.running(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void btnMCAuslesen_Click();
    void btnUebertragen_Click();
    void auslesen();
    void uebertragen();
    MehrfachWahl mehrfachWaehlen(const std::shared_ptr<Recordset> &kandidaten);
    void setzeAktion(const QString &aktion);
    void kandidatenBild();
    QList<MasterControlZeile> zeilenAusListe() const;
    void listeAusZeilen(const QList<MasterControlZeile> &zeilen);
    // Runs one transfer at a time; a close asked for meanwhile follows when it has ended.
    void exklusiv(void (FrmMasterControl::*arbeit)());

    std::shared_ptr<GridArray> m_xaMC;
    QString m_strAktion;
    bool m_blnAbbruch = false;
    TransferGate m_gate{*this, m_blnAbbruch};
    QEventLoop *m_warten = nullptr;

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
