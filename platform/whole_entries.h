#pragma once

class QComboBox;
class QTreeView;

// Lists that show their entries whole. A drop-down list opens at least as wide as its widest entry,
// however narrow its box (a list as wide as the box cuts long names in the middle); a tree view
// without headings makes its one column as wide as its deepest node, and scrolls sideways instead of
// cutting node names; an editable combo box shows the start of a text too long for it while the
// keyboard is elsewhere, as a text box does (its line edit would keep the end of every text put in in
// view). One filter on the application does it for every combo box, grid drop-down and tree view; the
// form start and the grid ask for it, so a control made anywhere is covered.
void showEntriesWhole();

// The width a combo box's list needs to show its widest entry whole (what the filter widens it to),
// frame and scroll bar included.
int wholeEntriesWidth(const QComboBox &combo);
