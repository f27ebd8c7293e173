#pragma once

#include "app/registry.h"
#include "wagons/list_picture.h"

#include <QDialog>
#include <QRect>

class DataBinding;
class Grid;
class QLabel;

// What tells the two yearly wagon lists apart; the window is one class configured with one of them.
struct YearlyList
{
    QString name;     // window and table: "Waggons_Insider", "Waggons_mMagazin"
    QString caption;
    int width;        // outer size and top in twips; the left edge centres the window
    int height;
    int top;
    QRect grid;       // twips
    QRect picture;    // twips
    ListPictureFolder pictures;
};

const YearlyList &insiderList();
const YearlyList &magazineList();

// Waggons_Insider and Waggons_mMagazin: the wagons of one yearly series, edited in the grid, ordered by
// year at every activation, with the picture of the current row. Opened without waiting.
class YearlyWagons final : public QDialog, public ActivatableWindow
{
    Q_OBJECT
public:
    YearlyWagons(const YearlyList &list, QWidget *parent = nullptr);

    // Each activation: the table in the order of its index "Jahr", the grid with the focus.
    void activate() override;
    // Not bound to any command: the table in the order of its index "Bezeichnung".
    void subSortiereNachBezeichnung();

protected:
    bool event(QEvent *event) override;

private:
    void buildMenus(class QMenuBar *bar);
    void buildControls(QWidget *client);
    void load();
    void setOrder(const QString &index);
    void DBTabelle_RowColChange();

    const YearlyList &m_list;
    DataBinding *m_Data = nullptr;
    Grid *m_DBTabelle = nullptr;
    QLabel *m_Bild_Abbildung = nullptr;
};
