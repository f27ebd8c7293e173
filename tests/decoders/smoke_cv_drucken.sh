#!/usr/bin/env bash
# The user's road to the printout of a CV master table in the real program under a virtual X server: a
# fresh program folder without printers, its database holding the maker "ESU" with the type "LokPilot"
# and 50 CV master rows. Ctrl+D in the main window opens the decoder master data " Decoder" on that
# type; Ctrl+D there ("Decoder-Parameter drucken       ") shows the print dialog " Drucken" and its
# "&drucken" prints the table into Ausdrucke/ as a PDF of two pages (44 rows a page), read back with
# pdftotext: the heading (maker and type), the captions and the first and the last CV row.
# Usage: smoke_cv_drucken.sh <bin dir> <source dir> [folder to keep the PDF in]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Decoder$'

inside() {
  local window
  smoke_start
  smoke_key "$main" ctrl+d
  smoke_opened window "Ctrl+D did not open the decoder master data" smoke_wait_window "$caption" 30
  # A click on the empty area right of the CV grid makes the window the active one for the keys.
  xdotool mousemove --window "$window" 800 400 click 1
  sleep 0.5
  smoke_print "$window" 1
  smoke_focus "$window"
  xdotool mousemove --window "$window" 800 400 click 1
  sleep 0.5
  smoke_close "$window" "$caption" "s&chließen did not close the decoder master data" alt+c
  smoke_quit
  echo "ok"
}

outside() {
  local keep=${3:-}
  smoke_require
  command -v pdftotext >/dev/null || { echo "missing pdftotext"; exit 1; }
  command -v sqlite3 >/dev/null || { echo "missing sqlite3"; exit 1; }
  smoke_prepare_folder --writable
  sqlite3 "$folder/Trassenhof.mdb" "
    INSERT INTO Hersteller_Decoder (ID, Name, DelMark) VALUES (1, 'ESU', 0);
    INSERT INTO Typ_Decoder (ID, DecID, Name, DelMark) VALUES (1, 7, 'LokPilot', 0);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50)
    INSERT INTO CV_Stammdaten (ID, CV, Beschreibung, Wertebereich, Werkseinstellung, DelMark)
    SELECT 7, i, printf('Parameter %02d', i), '0-255', printf('%d', i % 7), 0 FROM n;"
  smoke_pdf_printer_only
  smoke_in_xvfb
  smoke_printed_pdf frmDecoder_Details
  [ "$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')" = 2 ] || { echo "$(basename "$pdf") has not two pages"; exit 1; }
  [ -n "$keep" ] && cp "$pdf" "$keep"/
  smoke_pdf_has "$pdf" "ESU" "LokPilot" "Beschreibung" "Wertebereich" "Werkseinst." "aktuell" "Parameter 01" "Parameter 50"
  echo "PDF ok: $(basename "$pdf")"
}

smoke_main "$@"
