#!/usr/bin/env bash
# The user's road from the locomotive detail window to the PDF printer in the real program under a virtual
# X server: a fresh program folder without printers, the reference database holding 30 generated
# locomotives, the first of them with a price and a three-line remark; Ctrl+L opens " Lokomotiven Details"
# on the first locomotive, Ctrl+D shows the print dialog " Drucken", Enter ("&drucken") prints; the sheet
# lands in Ausdrucke/ as one one-page PDF whose text, read back with pdftotext, holds the row labels, the
# locomotive's name, its price in the money format and the remark's lines.
# Usage: smoke_lok_detail_drucken.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Lokomotiven Details$'

inside() {
  local details dialog attempt
  smoke_start
  smoke_key "$main" ctrl+l
  details=$(smoke_wait_window "$caption")
  [ -n "$details" ] || smoke_fail "Ctrl+L did not open the detail window"
  smoke_focus "$details"
  sleep 1
  for attempt in 1 2 3 4 5; do
    smoke_key "$details" ctrl+d
    dialog=$(smoke_wait_window '^ Drucken$' 5)
    [ -n "$dialog" ] && break
  done
  [ -n "$dialog" ] || smoke_fail "Ctrl+D did not show the print dialog"
  smoke_focus "$dialog"
  sleep 0.5
  smoke_key "$dialog" Return
  for attempt in $(seq 1 60); do
    ls "$folder"/Ausdrucke/*.pdf >/dev/null 2>&1 && break
    sleep 0.5
  done
  sleep 1
  smoke_window_open '^ Drucken$' && smoke_fail "the print dialog is still open"
  smoke_focus "$details"
  sleep 0.5
  smoke_close "$details" "$caption" "s&chließen did not close the detail window" alt+d c
  smoke_quit
  echo "ok"
}

outside() {
  local fill="$bin/../tests/fill_collection" pdf text name expected
  smoke_require "$fill"
  for tool in pdftotext pdfinfo sqlite3; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
  done
  smoke_prepare_folder --writable
  "$fill" "$folder/Trassenhof.mdb" 30 0 0
  sqlite3 "$folder/Trassenhof.mdb" "UPDATE Lokomotiven SET Preis = 1234.5,
    Anmerkung = 'erste Zeile' || char(13, 10) || 'zweite Zeile' || char(10) || 'dritte Zeile'
    WHERE lfdNr = (SELECT MIN(lfdNr) FROM Lokomotiven)"
  name=$(sqlite3 "$folder/Trassenhof.mdb" "SELECT Bezeichnung FROM Lokomotiven ORDER BY lfdNr LIMIT 1")
  # Without an installed printer the print dialog offers the PDF printer alone; no viewer is started.
  export CUPS_SERVER=/nonexistent
  export BROWSER=true
  smoke_in_xvfb
  pdf=$(ls "$folder"/Ausdrucke/frmLokomotiven_Details_*.pdf 2>/dev/null | head -1)
  [ -n "$pdf" ] || { echo "no PDF in Ausdrucke/: $(ls -A "$folder"/Ausdrucke 2>&1)"; exit 1; }
  [ "$(ls "$folder"/Ausdrucke | wc -l)" -eq 1 ] || { echo "more than one printout: $(ls "$folder"/Ausdrucke)"; exit 1; }
  pdfinfo "$pdf" | grep -q '^Pages: *1$' || { echo "the sheet is not one page: $(pdfinfo "$pdf" | grep Pages)"; exit 1; }
  text=$(pdftotext -layout "$pdf" -)
  for expected in "Baureihe | Antrieb" "Kohlebürsten | Pantograph" "Hersteller | Typ" "Funktion" "$name" \
    "1.234,50" "erste Zeile" "zweite Zeile" "dritte Zeile"; do
    grep -qF -- "$expected" <<<"$text" || { echo "the PDF lacks \"$expected\""; exit 1; }
  done
  echo "PDF ok: $(basename "$pdf")"
}

smoke_main "$@"
