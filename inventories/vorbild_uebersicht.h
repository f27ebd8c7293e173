#pragma once

#include "app/window_names.h"

#include <QDialog>

class DataBinding;
class Grid;
class ListCommands;
class QMenuBar;
class QPushButton;
class VorbildPicture;

// All prototype cards in one grid, a column per field coloured by the card panel it belongs to: opens a
// card, sorts, marks for deletion, and exports or imports a card as a prototype data file.
class VorbildUebersicht final : public QDialog
{
    Q_OBJECT
public:
    explicit VorbildUebersicht(QWidget *parent = nullptr);
    ~VorbildUebersicht() override;

private:
    void buildControls(QWidget *client);
    void buildMenus();
    void load();
    void DBTabelle_DblClick();
    void Command1_Click();
    void subLoadAbbildung();
    void exportCard();
    void importCard();

    QMenuBar *m_menuBar = nullptr;
    Grid *m_DBTabelle = nullptr;
    DataBinding *m_Data = nullptr;
    ListCommands *m_list = nullptr;
    QPushButton *m_Command1 = nullptr;
    VorbildPicture *m_picture = nullptr;
};
