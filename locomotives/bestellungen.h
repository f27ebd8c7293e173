#pragma once

#include "app/window_names.h"

#include <QDialog>

class DataBinding;
class Grid;
class Panel;

// frmBestellungen: the ordered locomotives, one row per order, the delivered ones on pale green. The
// grid is the one writer of Bestellungen: it edits cells and adds rows, and deletes none.
class Bestellungen final : public QDialog
{
    Q_OBJECT
public:
    explicit Bestellungen(QWidget *parent = nullptr);

private:
    void buildControls();
    void load();

    Panel *m_SSPanel1 = nullptr;
    DataBinding *m_Data = nullptr;
    Grid *m_DBTabelle = nullptr;
};

// The pale green of a delivered order.
inline const QColor &deliveredColour()
{
    static const QColor colour(0xDD, 0xFF, 0xDD);
    return colour;
}
