#pragma once

class Grid;
class Printer;

// The accessories as the window's grid shows them, in millimetres on landscape pages: the head
// "Zubehör" with the seven column captions, 28 rows a page, "Seite n" and the credit line on every
// page, the ruled table only when `ruled`. A page is begun only when a row follows. The document is
// ended; errors abort it and reach the caller.
void printZubehoerList(Printer &printer, const Grid &grid, bool ruled);
