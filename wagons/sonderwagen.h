#pragma once

#include "app/window_names.h"

#include <QDialog>

class DataBinding;
class Grid;
class QLabel;

// Sonderwagen: the special-edition wagons in the table's own order, edited in the grid, with the
// picture of the current row. Rows chosen in the grid are deleted with the Delete key after a question.
// Opened without waiting.
class Sonderwagen final : public QDialog
{
    Q_OBJECT
public:
    explicit Sonderwagen(QWidget *parent = nullptr);

private:
    // The window has no menu bar: its controls stand on it directly.
    void buildControls();
    void load();
    void DBTabelle_RowColChange();

    DataBinding *m_Data = nullptr;
    Grid *m_DBTabelle = nullptr;
    QLabel *m_Bild_Abbildung = nullptr;
};
