#pragma once

#include "kit/filter_menus.h"
#include "kit/list_commands.h"
#include "platform/grid_columns.h"

#include <QVector>

// What makes the shared list logic the wagon overview: table, record sources, the value of a row
// (price times pieces), the layout table Feldnamen_Wagen with its field formats, the spreadsheet
// sheet, the six filter submenus and the 32 designed grid slots.
ListConfig wagonListConfig();
QVector<FilterMenuDefinition> wagonFilterMenus();
QVector<GridColumn> wagonOverviewColumns();
