#pragma once

#include "app/window_names.h"

#include <QMainWindow>
#include <memory>

class Grid;
class QMenu;
class QMenuBar;
struct GridArray;

// frmStatistik: the collection summarised by section and group (the figures come from statistics.h),
// shown in pieces, in percent, or both with the section columns kept in a left pane.
class Statistik final : public QMainWindow
{
    Q_OBJECT
public:
    enum class ShowMode { Stueck, Percent, PiecesAndPercent };

    explicit Statistik(QWidget *parent = nullptr);
    // Without an open database the window says so and is not opened.
    static bool canOpen();

    void showFigures(ShowMode mode);
    ShowMode mode() const { return m_mode; }

private:
    void buildControls(QWidget *client);
    void buildMenus(QMenuBar *bar);
    void load();
    void grdStatistik_MouseDown(const QPoint &globalPos);

    Grid *m_grdStatistik = nullptr;
    QMenu *m_mnuExtras = nullptr;
    std::shared_ptr<GridArray> m_xaStatistik;
    ShowMode m_mode = ShowMode::Stueck;
};
