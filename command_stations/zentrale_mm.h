#pragma once

#include "app/window_names.h"
#include "kit/transfer_gate.h"

#include <QDialog>
#include <QList>

#include <memory>

class DrivingPanel;
class Grid;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QToolButton;
struct GridArray;

// frmZentrale_MM: writes one register of an fx or mfx decoder through a ControlUnit 6021 or an
// IntelliBox by a timed series of drive commands, with a status line for each step and a log of the
// registers written; the driving panel sits on its right.
class ZentraleMM final : public QDialog
{
    Q_OBJECT
public:
    explicit ZentraleMM(QWidget *parent = nullptr);
    ~ZentraleMM() override;

    QString station() const { return m_strZentrale; }
    QString helpTopic() const { return m_strHilfeThema; }
    int registerNumber() const { return m_intRegister; }
    bool transferRunning() const { return m_gate.running(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus(QMenuBar *bar);
    void buildControls(QWidget *client);
    void load();
    void btnUnit_Click(int index);
    void optTyp_Click(int index);
    void lstRegister_Click();
    void btnSchreiben_Click();
    void programRegister(bool intelliBox);

    QString m_strZentrale;
    QString m_strDecoderTyp;
    int m_intRegister = 0;
    QString m_strHilfeThema;
    bool m_blnAbbruch = false;
    TransferGate m_gate{*this, m_blnAbbruch};
    std::shared_ptr<GridArray> m_xaProtokoll;

    QList<QToolButton *> m_btnUnit;
    QList<QLabel *> m_lblUnit;
    QList<QRadioButton *> m_optTyp;
    QListWidget *m_lstRegister = nullptr;
    QLineEdit *m_txtWert = nullptr;
    QPushButton *m_btnSchreiben = nullptr;
    QLabel *m_lblStatus = nullptr;
    Grid *m_grdKP = nullptr;
    DrivingPanel *m_pnlFahrpult = nullptr;
};
