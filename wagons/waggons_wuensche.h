#pragma once

#include "app/window_names.h"
#include "app/registry.h"

#include <QDialog>

class DataBinding;
class Grid;
class Panel;
class QLabel;
class QPushButton;

// Waggons_Wünsche: the wished-for wagons with their expected prices, the rows coloured by price class
// beside a colour legend, count and total in the footers (computed at every activation), the picture
// of the current row; a double-click deletes a row after a question. Opened without waiting.
class WaggonsWuensche final : public QDialog, public ActivatableWindow
{
    Q_OBJECT
public:
    explicit WaggonsWuensche(QWidget *parent = nullptr);

    // Each activation: placed at (480, 1050) again, then count and total.
    void activate() override;
    void subSummeBerechnen();

protected:
    bool event(QEvent *event) override;

private:
    void buildControls();
    void load();
    void DBTabelle_RowColChange();
    void DBTabelle_DblClick(int row);
    void Taste_sortieren_Click();

    Panel *m_SSPanel1 = nullptr;
    DataBinding *m_Data = nullptr;
    QPushButton *m_Taste_sortieren = nullptr;
    Grid *m_DBTabelle = nullptr;
    QLabel *m_Bild_Abbildung = nullptr;
    // The window lost the activation to one of the application's own message boxes: getting it back
    // is not an activation of the window.
    bool m_lostToBox = false;
};
