#!/usr/bin/env bash
# The user's road from the locomotive detail window to the PDF printer in the real program under a virtual
# X server: a fresh program folder without printers, the reference database holding 30 generated
# locomotives, the first of them with a price and a three-line remark; Ctrl+L opens " Lokomotiven Details"
# on the first locomotive, Ctrl+D shows the print dialog " Drucken", a click on "&drucken" prints; the sheet
# lands in Ausdrucke/ as one one-page PDF whose text, read back with pdftotext, holds the row labels, the
# locomotive's name, its price in the money format and the remark's lines.
# Usage: smoke_lok_detail_drucken.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Lokomotiven Details$'

inside() {
  local details
  smoke_start
  smoke_opened details "Ctrl+L did not open the detail window" \
    smoke_open_by_keys --focus "$main" "$caption" ctrl+l
  smoke_focus "$details"
  sleep 1
  smoke_print "$details" 1
  smoke_close_by_menu "$details" "$caption" "the detail window" alt+d c
  smoke_quit
  echo "ok"
}

outside() {
  local text name expected tool
  smoke_require
  for tool in pdftotext pdfinfo sqlite3; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
  done
  smoke_prepare_folder --writable --fill 30 0 0
  sqlite3 "$folder/Trassenhof.mdb" "UPDATE Lokomotiven SET Preis = 1234.5,
    Anmerkung = 'erste Zeile' || char(13, 10) || 'zweite Zeile' || char(10) || 'dritte Zeile'
    WHERE lfdNr = (SELECT MIN(lfdNr) FROM Lokomotiven)"
  name=$(sqlite3 "$folder/Trassenhof.mdb" "SELECT Bezeichnung FROM Lokomotiven ORDER BY lfdNr LIMIT 1")
  smoke_pdf_printer_only
  smoke_in_xvfb
  smoke_printed_pdf frmLokomotiven_Details
  pdfinfo "$pdf" | grep -q '^Pages: *1$' || { echo "the sheet is not one page: $(pdfinfo "$pdf" | grep Pages)"; exit 1; }
  text=$(pdftotext -layout "$pdf" -)
  for expected in "Baureihe | Antrieb" "Kohlebürsten | Pantograph" "Hersteller | Typ" "Funktion" "$name" \
    "1.234,50" "erste Zeile" "zweite Zeile" "dritte Zeile"; do
    grep -qF -- "$expected" <<<"$text" || { echo "the PDF lacks \"$expected\""; exit 1; }
  done
  echo "PDF ok: $(basename "$pdf")"
}

smoke_main "$@"
