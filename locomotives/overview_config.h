#pragma once

#include "kit/filter_menus.h"
#include "kit/list_commands.h"
#include "platform/grid_columns.h"

#include <QVector>

// What makes the shared list logic the locomotive overview: table, record sources, layout table, the
// price format, the spreadsheet sheet, the repairs question, the eight filter submenus and the 45
// designed grid columns.
ListConfig locomotiveListConfig();
QVector<FilterMenuDefinition> locomotiveFilterMenus();
QVector<GridColumn> locomotiveOverviewColumns();
