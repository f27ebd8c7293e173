#!/usr/bin/env bash
# The user's road from the locomotive overview to the PDF printer in the real program under a virtual X
# server: a fresh program folder without printers, the reference database holding 30 generated
# locomotives; the first pictogram opens " Lokomotiven Übersicht", Ctrl+D shows the print dialog
# " Drucken", Enter ("&drucken") prints; the list lands in Ausdrucke/ as one PDF whose text, read back
# with pdftotext, holds both page numbers and the first locomotive's name.
# Usage: smoke_lokomotiven_liste_drucken.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Lokomotiven Übersicht$'

inside() {
  local overview dialog attempt
  smoke_start
  # The first pictogram stands at 16, 22 pixels in the work area below the menu bar, 300 x 60 pixels.
  overview=$(smoke_open_by_double_click "$main" 166 80 "$caption")
  [ -n "$overview" ] || smoke_fail "the overview did not open"
  smoke_focus "$overview"
  sleep 1
  dialog=$(smoke_open_by_keys --escapes 0 "$overview" '^ Drucken$' ctrl+d)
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
  smoke_close_by_menu "$overview" "$caption" "the overview"
  smoke_quit
  echo "ok"
}

outside() {
  local pdf text name
  smoke_require
  command -v pdftotext >/dev/null || { echo "missing pdftotext"; exit 1; }
  command -v sqlite3 >/dev/null || { echo "missing sqlite3"; exit 1; }
  smoke_prepare_folder --writable --fill 30 0 0
  name=$(sqlite3 "$folder/Trassenhof.mdb" "SELECT Bezeichnung FROM Lokomotiven ORDER BY lfdNr LIMIT 1")
  # Without an installed printer the print dialog offers the PDF printer alone; no viewer is started.
  export CUPS_SERVER=/nonexistent
  export BROWSER=true
  smoke_in_xvfb
  pdf=$(ls "$folder"/Ausdrucke/frmLokomotiven_Uebersicht_*.pdf 2>/dev/null | head -1)
  [ -n "$pdf" ] || { echo "no PDF in Ausdrucke/: $(ls -A "$folder"/Ausdrucke 2>&1)"; exit 1; }
  [ "$(ls "$folder"/Ausdrucke | wc -l)" -eq 1 ] || { echo "more than one printout: $(ls "$folder"/Ausdrucke)"; exit 1; }
  text=$(pdftotext -layout "$pdf" -)
  for expected in "Seite 1" "Seite 2" "$name"; do
    grep -qF -- "$expected" <<<"$text" || { echo "the PDF lacks \"$expected\""; exit 1; }
  done
  echo "PDF ok: $(basename "$pdf")"
}

smoke_main "$@"
