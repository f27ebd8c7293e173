#pragma once

#include <QString>
#include <functional>

class Grid;
class Printer;
class QWidget;

// What a list print takes from its window's configuration: the title of the page head and the grid
// flag (a ruled page only when the configured value is exactly "ja").
struct ListPrintSettings
{
    QString title;
    bool ruled = false;
};

// Draws the list as the grid shows it on landscape pages in twips: the visible columns in their order
// and widths, 28 rows a page, each page headed by the title, five blanks and the grid's caption, the
// column captions, the page number and the credit line. A page is begun only when a row follows, so
// the printout never ends with an empty page. The document is ended; errors reach the caller.
void printGridList(Printer &printer, const Grid &grid, const ListPrintSettings &settings);

// The overviews' "Tabelle &drucken": the print dialog in landscape, then the list on the application's
// printer under the busy pointer. A failure abandons the document and reaches the caller (runGuarded
// shows it); afterwards the first row is current, as the print leaves it when it walks the list.
void druckeListe(QWidget *window, Grid &grid, const ListPrintSettings &settings);

// The same command around another landscape layout of a grid's rows: `print` draws on the printer it
// is handed and ends the document.
void druckeListe(QWidget *window, Grid &grid, const std::function<void(Printer &)> &print);
