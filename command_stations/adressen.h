#pragma once

#include "app/window_names.h"
#include "command_stations/digitale_adressen.h"

#include <QDialog>
#include <QList>

#include <memory>

class Grid;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QMenuBar;
class QPushButton;
struct GridArray;

// frmAdressen: the digital addresses the collection's locomotives and wagons use, the check of one
// address, and (once widened) the free addresses of a range. It only reads the database.
class Adressen final : public QDialog
{
    Q_OBJECT
public:
    explicit Adressen(QWidget *parent = nullptr);
    ~Adressen() override;

private:
    void buildControls(QWidget *client);
    void buildMenus(QMenuBar *bar);
    void load();
    void btnOK_Click();
    void btnPruefen_Click();
    void btnPlusMinus_Click(int index);
    void btnErweitert_Click();
    void btnFrei_Click();
    void showUsed(const QList<AddressRow> &rows);

    std::shared_ptr<GridArray> m_arrVerwendet;
    std::shared_ptr<GridArray> m_arrFrei;
    QList<AddressRow> m_used;

    QFrame *m_pnlVerwendet = nullptr;
    Grid *m_grdAdressen = nullptr;
    QPushButton *m_btnOK = nullptr;
    QList<QCheckBox *> m_chkMark;
    QGroupBox *m_fraEinzeln = nullptr;
    QLineEdit *m_txtDigAdr = nullptr;
    QList<QPushButton *> m_btnPlusMinus;
    QPushButton *m_btnPruefen = nullptr;
    QPushButton *m_btnErweitert = nullptr;
    QFrame *m_pnlFrei = nullptr;
    Grid *m_grdFrei = nullptr;
    QLineEdit *m_txtvon = nullptr;
    QLineEdit *m_txtBis = nullptr;
    QPushButton *m_btnFrei = nullptr;
};
