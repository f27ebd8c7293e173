#pragma once

#include "app/window_names.h"
#include "stations/programming_track.h"
#include "kit/transfer_gate.h"

#include <QDialog>

#include <memory>

class DrivingPanel;
class Grid;
class QFrame;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
struct GridArray;

// frmZentrale_IB: reads and writes the CVs of a DCC decoder on the IntelliBox programming track, one
// CV or a list of up to 14, and logs every completed transfer; the driving panel sits on its right.
class ZentraleIB final : public QDialog
{
    Q_OBJECT
public:
    explicit ZentraleIB(QWidget *parent = nullptr);
    ~ZentraleIB() override;

    bool transferRunning() const { return m_gate.running(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus(QMenuBar *bar);
    void buildControls(QWidget *client);
    void load();
    void btnEinzelnLesen_Click();
    void btnEinzelnSchreiben_Click();
    void btnMehrereLesen_Click();
    void btnMehrereSchreiben_Click();
    void btnAbbrechen_Click() { m_blnAbbruch = true; }
    // Runs one transfer with its start commands and the driving panel held off; a close asked for
    // meanwhile follows it.
    void runTransfer(const std::function<void()> &transfer);
    void logTransfer(const QString &act, const QString &cv, const QString &value, const QString &reply);
    bool valueTooLarge(const QString &value);
    QString cvCell(int row) const;

    bool m_blnAbbruch = false;
    TransferGate m_gate{*this, m_blnAbbruch};
    Programmiergleis m_track{m_blnAbbruch};
    std::shared_ptr<GridArray> m_xaCVs;
    std::shared_ptr<GridArray> m_xaProtokoll;

    QFrame *m_pnlEinzeln = nullptr;
    QLineEdit *m_txtEinzelnCV = nullptr;
    QPushButton *m_btnEinzelnLesen = nullptr;
    QLabel *m_lblEinzelnWert = nullptr;
    QLineEdit *m_txtEinzelnSchreiben = nullptr;
    QPushButton *m_btnEinzelnSchreiben = nullptr;
    QPushButton *m_btnAbbrechen = nullptr;
    QLabel *m_lblEmpfangstext = nullptr;
    Grid *m_grdCVs = nullptr;
    QPushButton *m_btnMehrereLesen = nullptr;
    QPushButton *m_btnMehrereSchreiben = nullptr; // btnMehrereSchreiben(1)
    Grid *m_grdKP = nullptr;
    DrivingPanel *m_pnlFahrpult = nullptr;
};
