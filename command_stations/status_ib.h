#pragma once

#include "app/window_names.h"
#include "kit/transfer_gate.h"

#include <QDialog>
#include <QList>

#include <memory>

class Grid;
class QFrame;
class QLabel;
class QMenuBar;
class QPushButton;
struct GridArray;

// frmStatus_IB: asks an IntelliBox for its version, status, baud rate and seven special options and
// shows them decoded in eleven rows; power on, power off and the cold start go out directly.
class StatusIB final : public QDialog
{
    Q_OBJECT
public:
    explicit StatusIB(QWidget *parent = nullptr);
    ~StatusIB() override;

    bool transferRunning() const { return m_gate.running(); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus(QMenuBar *bar);
    void buildControls(QWidget *client);
    void load();
    void btnStart_Click();
    void btnPower_Click(int index);
    void btnReset_Click();

    bool m_abort = false;
    TransferGate m_gate{*this, m_abort};
    std::shared_ptr<GridArray> m_xaStatus;

    QFrame *m_pnlIB = nullptr;
    QLabel *m_imgIB = nullptr;
    QPushButton *m_btnStart = nullptr;
    QPushButton *m_btnReset = nullptr;
    QList<QPushButton *> m_btnPower;
    Grid *m_grdIB = nullptr;
};
