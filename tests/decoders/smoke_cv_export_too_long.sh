#!/usr/bin/env bash
# A CV master table longer than the CV text import reads, in the real program under a virtual X server: a
# fresh program folder whose database holds the maker "ESU" with the type "LokPilot" and 32768 CV rows,
# every other one marked for deletion (CV numbers 1 to 1024 and round again). Ctrl+D in the main window
# opens the decoder master data " Decoder" on that type. "CV-Tabelle exportieren" of the CV grid's popup
# (right button, then x) shows the central error message " zentrale Fehlerbehandlung..." and no file
# dialog; Return closes the message. Afterwards the database holds its 32768 rows, half of them marked,
# and the program folder holds no text file.
# Usage: smoke_cv_export_too_long.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Decoder$'

# The CV grid stands at 120, 4530 twips in the client area (8, 302 pixels), its header about 22 pixels
# high and its rows 18 pixels; CV takes the first 47 pixels, Beschreibung the next 280.
cv1_wertebereich_y=$((302 + 22 + 9))
cv1_wertebereich_x=380

inside() {
  local shot=${1:-} window
  smoke_start
  smoke_open_decoder_master_data window

  # The popup at another cell than the one edited.
  smoke_cv_export_refused_at "$window" "$cv1_wertebereich_x" "$((cv1_wertebereich_y + 26))" "$shot"

  smoke_close_by_menu "$window" "$caption" "the decoder master data"
  smoke_quit
  echo "ok"
}

outside() {
  local count marked texts
  smoke_require
  command -v sqlite3 >/dev/null || { echo "missing sqlite3"; exit 1; }
  smoke_prepare_folder --writable
  sqlite3 "$folder/Trassenhof.mdb" "
    INSERT INTO Hersteller_Decoder (ID, Name, DelMark) VALUES (1, 'ESU', 0);
    INSERT INTO Typ_Decoder (ID, DecID, Name, DelMark) VALUES (1, 7, 'LokPilot', 0);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32768)
    INSERT INTO CV_Stammdaten (ID, CV, Beschreibung, Wertebereich, Werkseinstellung, DelMark)
      SELECT 7, (i - 1) % 1024 + 1, 'Beschreibung ' || i, '0-255', '3', CASE WHEN i % 2 = 0 THEN -1 ELSE 0 END FROM n;"
  smoke_in_xvfb "${3:-}"
  count=$(sqlite3 "$folder/Trassenhof.mdb" "SELECT COUNT(*) FROM CV_Stammdaten WHERE ID = 7")
  marked=$(sqlite3 "$folder/Trassenhof.mdb" "SELECT COUNT(*) FROM CV_Stammdaten WHERE ID = 7 AND DelMark <> 0")
  [ "$count" = 32768 ] && [ "$marked" = 16384 ] || { echo "the type holds $count rows, $marked marked"; exit 1; }
  texts=$(find "$folder" -name '*.txt' ! -name result.txt)
  [ -z "$texts" ] || { echo "a text file was written: $texts"; exit 1; }
  echo "ok: the type keeps its 32768 rows, no text file was written"
}

smoke_main "$@"
