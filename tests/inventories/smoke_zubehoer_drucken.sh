#!/usr/bin/env bash
# The user's road from the accessories to the PDF printer in the real program under a virtual X server:
# a fresh program folder without printers, its database holding 30 accessories. The pictogram "Zubehör"
# opens " Trassenhof Zubehör"; Ctrl+D ("Tabelle &drucken") shows the print dialog " Drucken" and its
# "&drucken" prints the table into Ausdrucke/ as a PDF of two pages, read back with pdftotext: the
# heading, the column captions, both page numbers and the first and the last accessory.
# Usage: smoke_zubehoer_drucken.sh <bin dir> <source dir> [folder to keep the PDF in]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Trassenhof Zubehör$'

inside() {
  local window
  smoke_start
  # Pictogram "Zubehör" stands at 594, 24 pixels of the work area below the menu bar, 60 x 100.
  smoke_opened window "the pictogram did not open the accessories" \
    smoke_open_by_double_click "$main" 624 102 "$caption" 30
  smoke_print "$window" 1
  smoke_close_by_menu "$window" "$caption" "the accessories"
  smoke_quit
  echo "ok"
}

outside() {
  local keep=${3:-}
  smoke_require
  command -v pdftotext >/dev/null || { echo "missing pdftotext"; exit 1; }
  command -v sqlite3 >/dev/null || { echo "missing sqlite3"; exit 1; }
  smoke_prepare_folder --writable
  sqlite3 "$folder/Trassenhof.mdb" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30)
    INSERT INTO Zubehoer (Gegenstand, Kategorie, Stueck, Hersteller, BestellNr, Kaufdatum, Preis, DelMark)
    SELECT printf('Teil %02d', i), 'Gleis', i, 'Fleischmann', printf('%d', 6000 + i), '2001-03-12', i + 0.5, 0 FROM n"
  smoke_pdf_printer_only
  smoke_in_xvfb
  smoke_printed_pdf frmZubehoer
  [ -n "$keep" ] && cp "$pdf" "$keep"/
  smoke_pdf_has "$pdf" "Zubehör" "Gegenstand / Objekt" "BestellNr." "Seite 1" "Seite 2" "Teil 01" "Teil 30"
  echo "PDF ok: $(basename "$pdf")"
}

smoke_main "$@"
