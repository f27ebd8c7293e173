#pragma once

#include "app/window_names.h"
#include "kit/list_window.h"

// frmLokomotiven_Uebersicht: every locomotive in a grid laid out by Feldnamen, the current row's picture
// and remarks, the count and value of a filter, and the commands on the list. The list logic is the
// shared ListCommands, the form the shared overview; the window adds its menus.
class LokomotivenUebersicht final : public OverviewWindow
{
    Q_OBJECT
public:
    explicit LokomotivenUebersicht(QWidget *parent = nullptr);
    ~LokomotivenUebersicht() override;

private:
    void buildMenus();
    void openDetails() override;
    void currentRowChanged() override;

    void mnuExtras_Reparaturen_Click();
    void mnuDatei_drucken_Click();

    QAction *m_mnuExtras_XL = nullptr;
    QMenu *m_mnuFilter = nullptr;
};
