#pragma once

#include <QString>

class QMenuBar;
class QWidget;

// Puts the n-th visible top-level menu of `window`'s menu bar (counted from 1; -1 means the last)
// and every menu after it at the right end of the bar. The bar stays one bar, so the keyboard
// still walks through all its menus. Calling it again moves the split; a window without a menu bar,
// or an n beyond the visible menus, is left alone.
void MenueRechtsbuendig(QWidget *window, int n);

// The menu bar of a window: a main window's own bar or a bar placed directly on the window.
QMenuBar *menuBarOf(QWidget *window);
