#pragma once

#include "app/window_names.h"

#include <QMainWindow>
#include <memory>

class Grid;
class QLabel;
class QMenuBar;
class QPushButton;
struct GridArray;

// frmReorganisation: lists the records marked for deletion and, on request, purges them and compacts
// the database (the work itself is in reorganisation.h).
class Reorganisation final : public QMainWindow
{
    Q_OBJECT
public:
    explicit Reorganisation(QWidget *parent = nullptr);

private:
    void buildMenus(QMenuBar *bar);
    void buildControls(QWidget *client);
    void load();
    void btnReo_Click();

    Grid *m_grdReo = nullptr;
    QPushButton *m_btnReo = nullptr;
    QLabel *m_lblHinweis = nullptr;
    std::shared_ptr<GridArray> m_arrReo;
};
