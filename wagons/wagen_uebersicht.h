#pragma once

#include "app/window_names.h"
#include "kit/list_window.h"

// frmWagen_Uebersicht: the wagons in a grid laid out by Feldnamen_Wagen, the current row's picture and
// remarks, count and value of a filter, and the commands on the list. The list logic is the shared
// ListCommands, the form the shared overview; the window adds its menus.
class WagenUebersicht final : public OverviewWindow
{
    Q_OBJECT
public:
    explicit WagenUebersicht(QWidget *parent = nullptr);
    ~WagenUebersicht() override;

private:
    void buildMenus();
    void openDetails() override;
};
