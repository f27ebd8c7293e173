#pragma once

#include "stations/programming_track.h"
#include "kit/transfer_gate.h"

#include <QDialog>

#include <memory>

class Fahrpult;
class Grid;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
struct GridArray;

// frmZentrale_IB: reads and writes the CVs of a DCC decoder on the IntelliBox programming track, one
// CV or a list of up to 14, and logs every completed transfer; the driving panel sits on its right.
class FrmZentraleIB final : public QDialog
{
    Q_OBJECT
public:
    explicit FrmZentraleIB(QWidget *parent = nullptr);
    ~FrmZentraleIB() override;

    bool laeuft() const { return m_gate.running(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void btnEinzelnLesen_Click();
    void btnEinzelnSchreiben_Click();
    void btnMehrereLesen_Click();
    void btnMehrereSchreiben_Click();
    void btnAbbrechen_Click() { m_blnAbbruch = true; }
    // Runs one transfer with its start commands disabled; a close asked for meanwhile follows it.
    void uebertragung(const std::function<void()> &transfer);
    void protokolliere(const QString &act, const QString &cv, const QString &wert, const QString &antwort);
    bool wertZuGross(const QString &wert);
    QString cvZelle(int row) const;

    bool m_blnAbbruch = false;
    TransferGate m_gate{*this, m_blnAbbruch};
    Programmiergleis m_gleis{m_blnAbbruch};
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
    Fahrpult *m_pnlFahrpult = nullptr;
};
