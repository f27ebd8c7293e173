#!/usr/bin/env bash
# The user's roads from the wagon windows to the PDF printer in the real program under a virtual X server:
# a fresh program folder without printers, its database holding 40 generated wagons. The pictogram
# "Wagen Details" opens the detail window on the first wagon; Ctrl+D shows the print dialog " Drucken"
# and its "&drucken" prints the sheet. In a second run the pictogram "Wagen Übersicht" opens the
# overview, where Ctrl+D and "&drucken" print the list. Both land in Ausdrucke/ as PDFs, read back with
# pdftotext: the list with its two page numbers and the first wagon, the sheet with its labels and the
# first wagon's order number.
# Usage: smoke_wagen_drucken.sh <bin dir> <source dir> [folder to keep the PDFs in]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

overviewCaption='^ Wagen Übersicht$'
detailsCaption='^ Wagen Details$'

inside() {
  local overview details
  # Each road starts the program afresh, so neither depends on what the other window left behind.
  smoke_start
  # Pictogram "Wagen Details" stands at 412, 182 pixels of the work area, 148 x 64; it shows the first wagon.
  details=$(smoke_open_by_double_click "$main" 486 242 "$detailsCaption" 30)
  [ -n "$details" ] || smoke_fail "the pictogram \"Wagen Details\" did not open the detail window"
  smoke_print "$details" 1
  smoke_close_by_menu "$details" "$detailsCaption" "the detail window"
  smoke_quit
  # The PDF file names carry the second they were printed in; the next one gets a name of its own.
  sleep 1
  smoke_start
  # Pictogram "Wagen Übersicht" stands at 16, 270 pixels of the work area below the menu bar, 312 x 55.
  overview=$(smoke_open_by_double_click "$main" 172 325 "$overviewCaption" 30)
  [ -n "$overview" ] || smoke_fail "the pictogram \"Wagen Übersicht\" did not open the overview"
  smoke_print "$overview" 2
  smoke_close_by_menu "$overview" "$overviewCaption" "the overview"
  smoke_quit
  echo "ok"
}

outside() {
  local keep=${3:-} list sheet first
  smoke_require
  command -v pdftotext >/dev/null || { echo "missing pdftotext"; exit 1; }
  command -v sqlite3 >/dev/null || { echo "missing sqlite3"; exit 1; }
  smoke_prepare_folder --writable --fill 0 40 0
  first=$(sqlite3 "$folder/Trassenhof.mdb" "SELECT BestellNr FROM Wagen ORDER BY lfdNr LIMIT 1")
  smoke_pdf_printer_only
  smoke_in_xvfb
  [ "$(ls "$folder"/Ausdrucke | wc -l)" -eq 2 ] || { echo "not two printouts: $(ls -A "$folder"/Ausdrucke 2>&1)"; exit 1; }
  list=$(ls "$folder"/Ausdrucke/frmWagen_Uebersicht_*.pdf 2>/dev/null | head -1)
  sheet=$(ls "$folder"/Ausdrucke/frmWagen_Details_*.pdf 2>/dev/null | head -1)
  [ -n "$list" ] || { echo "no list PDF: $(ls -A "$folder"/Ausdrucke)"; exit 1; }
  [ -n "$sheet" ] || { echo "no sheet PDF: $(ls -A "$folder"/Ausdrucke)"; exit 1; }
  smoke_handed_over "$list" "$sheet"
  [ -n "$keep" ] && cp "$list" "$sheet" "$keep"/
  smoke_pdf_has "$list" "Seite 1" "Seite 2" "$first"
  smoke_pdf_has "$sheet" "lfdNr | Stück" "Aufbau | Kupplung" "Funktionen" "F8" "$first"
  echo "PDFs ok: $(basename "$list") $(basename "$sheet")"
}

smoke_main "$@"
