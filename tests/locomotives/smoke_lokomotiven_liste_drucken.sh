#!/usr/bin/env bash
# The user's road from the locomotive overview to the PDF printer in the real program under a virtual X
# server: a fresh program folder without printers, the reference database holding 30 generated
# locomotives; the first pictogram opens " Lokomotiven Übersicht", Ctrl+D shows the print dialog
# " Drucken", a click on "&drucken" prints; the list lands in Ausdrucke/ as one PDF whose text, read back
# with pdftotext, holds both page numbers and the first locomotive's name.
# Usage: smoke_lokomotiven_liste_drucken.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Lokomotiven Übersicht$'

inside() {
  local overview
  smoke_start
  # The first pictogram stands at 16, 22 pixels in the work area below the menu bar, 300 x 60 pixels.
  smoke_opened overview "the overview did not open" smoke_open_by_double_click "$main" 166 80 "$caption"
  smoke_focus "$overview"
  sleep 1
  smoke_print "$overview" 1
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
  smoke_pdf_printer_only
  smoke_in_xvfb
  smoke_printed_pdf frmLokomotiven_Uebersicht
  text=$(pdftotext -layout "$pdf" -)
  for expected in "Seite 1" "Seite 2" "$name"; do
    grep -qF -- "$expected" <<<"$text" || { echo "the PDF lacks \"$expected\""; exit 1; }
  done
  echo "PDF ok: $(basename "$pdf")"
}

smoke_main "$@"
