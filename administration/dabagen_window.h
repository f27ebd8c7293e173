#pragma once

#include "app/window_names.h"

#include <QMainWindow>
#include <array>

class QFrame;
class QLabel;
class QListWidget;
class QMenuBar;
class QPushButton;

// frmDaBaGen: brings an older database up to the tables and fields of a release's reference database
// (the work itself is in database_generator.h). The user walks through six steps, the current one
// shown in cyan.
class DaBaGen final : public QMainWindow
{
    Q_OBJECT
public:
    explicit DaBaGen(QWidget *parent = nullptr);

    // The help text's lines, as the label shows them one per line.
    static const QStringList &helpTextLines();

private:
    void buildControls(QWidget *client);
    void buildMenus(QMenuBar *bar);
    void load();
    void Hilfetext();
    void btnDBneu_Click();
    void btnDBorg_Click();
    void btnStart_Click();
    enum class Step { Pending, Current, Done };
    void showStep(int index, Step state);

    QFrame *m_pnlDBG = nullptr;
    QPushButton *m_btnDBneu = nullptr;
    QLabel *m_lblDBneu = nullptr;
    QPushButton *m_btnDBorg = nullptr;
    QLabel *m_lblDBorg = nullptr;
    QPushButton *m_btnStart = nullptr;
    QLabel *m_Label2 = nullptr;
    QListWidget *m_lstTabneu = nullptr;
    QLabel *m_Label3 = nullptr;
    QListWidget *m_lstFeldneu = nullptr;
    QLabel *m_lblHilfe = nullptr;
    std::array<QLabel *, 6> m_lblUpdate{};
};
