#pragma once

#include "administration/column_layout.h"

#include <QObject>
#include <QStringList>

class Database;
class Grid;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QWidget;

// What distinguishes the locomotive tab from the wagon tab.
struct LayoutTabDesign
{
    QString prefix;          // "Lok" or "Wagen": names the controls (grdLoktabelle, btnWagentabelleAdd, ...)
    QString layoutTable;     // Feldnamen, Feldnamen_Wagen
    QString catalogueTable;  // Lokomotiven, Wagen
    QString gridCaption;
    QString listHeading;
    QString helpLabel;       // lblLokTabelle, lblWagenTabelle
    QStringList help;        // the help text, line by line
    bool emptyNameAsText;    // the wagon layout reads a missing name as empty text
};

const LayoutTabDesign &lokLayoutDesign();
const LayoutTabDesign &wagenLayoutDesign();

// One of the tabs "Lok-Tabelle" and "Wagen-Tabelle": the overview's column layout in a grid over the
// in-memory rows, the catalogue's fields to add from, and the buttons that add and move rows.
class LayoutTab final : public QObject
{
    Q_OBJECT
public:
    // `popup` is the window's menu "Datei", shown on the right mouse button in the grid.
    LayoutTab(QWidget *page, const LayoutTabDesign &design, QMenu *popup);

    // Loads the layout table of `db` (an empty layout when it cannot be read); returns the entries of
    // the print-field list that goes with it.
    QStringList load(Database &db);
    // The field list: every field of the catalogue table, sorted, the first one selected.
    void fillFieldList(Database &db);
    // The removal mark on the current row (menu "Datei" on this tab).
    void mark(bool marked);
    // Writes the layout back when it was loaded; throws when the save failed (the table is unchanged).
    void save(Database &db);

    const ColumnLayout &layout() const { return m_layout; }
    Grid *grid() const { return m_grid; }

private:
    void add();
    void moveUp();
    void moveDown();
    void afterColEdit(int row, int column);
    void showRows(int current);

    const LayoutTabDesign &m_design;
    ColumnLayout m_layout;
    Grid *m_grid = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_btnAdd = nullptr;
    QPushButton *m_btnUp = nullptr;
    QPushButton *m_btnDn = nullptr;
    QLabel *m_help = nullptr;
};
