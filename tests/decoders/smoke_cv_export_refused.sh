#!/usr/bin/env bash
# A CV master table the text file could not give back, in the real program under a virtual X server: a
# fresh program folder whose database holds the maker "ESU" with the type "LokPilot" and its CVs 1 to 3.
# Ctrl+D in the main window opens the decoder master data " Decoder" on that type; "Bit 0: Richtung;
# Bit 1: Licht" is typed into the Beschreibung of CV 2 and Return ends the edit. "CV-Tabelle
# exportieren" of the CV grid's popup (right button, then x) shows the central error message
# " zentrale Fehlerbehandlung..." and no file dialog; Return closes the message. Afterwards the database
# holds the typed text (the export stored the edit before it looked at the rows) and the program folder
# holds no text file.
# Usage: smoke_cv_export_refused.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Decoder$'

# The CV grid stands at 120, 4530 twips in the client area (8, 302 pixels), its header about 22 pixels
# high and its rows 18 pixels; CV takes the first 47 pixels, Beschreibung the next 280.
cv2_beschreibung_x=160
cv2_beschreibung_y=$((302 + 22 + 18 + 9))
cv1_wertebereich_y=$((302 + 22 + 9))
cv1_wertebereich_x=380

inside() {
  local shot=${1:-} window
  smoke_start
  smoke_open_decoder_master_data window

  # A click makes the cell current; the first key typed opens its editor in place of the text.
  smoke_click_client "$window" "$cv2_beschreibung_x" "$cv2_beschreibung_y"
  sleep 0.5
  xdotool type --delay 40 'Bit 0: Richtung; Bit 1: Licht'
  sleep 0.3
  xdotool key Return
  sleep 0.5

  # The popup at another cell than the one edited.
  smoke_cv_export_refused_at "$window" "$cv1_wertebereich_x" "$((cv1_wertebereich_y + 26))" "$shot"

  smoke_close_by_menu "$window" "$caption" "the decoder master data"
  smoke_quit
  echo "ok"
}

outside() {
  local stored texts
  smoke_require
  command -v sqlite3 >/dev/null || { echo "missing sqlite3"; exit 1; }
  smoke_prepare_folder --writable
  sqlite3 "$folder/Trassenhof.mdb" "
    INSERT INTO Hersteller_Decoder (ID, Name, DelMark) VALUES (1, 'ESU', 0);
    INSERT INTO Typ_Decoder (ID, DecID, Name, DelMark) VALUES (1, 7, 'LokPilot', 0);
    INSERT INTO CV_Stammdaten (ID, CV, Beschreibung, Wertebereich, Werkseinstellung, DelMark) VALUES
      (7, 1, 'Adresse', '1-127', '3', 0), (7, 2, 'Konfiguration', '0-255', '0', 0), (7, 3, 'Anfahrverzögerung', '0-255', '2', 0);"
  smoke_in_xvfb "${3:-}"
  stored=$(sqlite3 "$folder/Trassenhof.mdb" "SELECT Beschreibung FROM CV_Stammdaten WHERE ID = 7 AND CV = 2")
  [ "$stored" = 'Bit 0: Richtung; Bit 1: Licht' ] || { echo "CV 2 holds \"$stored\", not the typed text"; exit 1; }
  texts=$(find "$folder" -name '*.txt' ! -name result.txt)
  [ -z "$texts" ] || { echo "a text file was written: $texts"; exit 1; }
  echo "ok: CV 2 holds the typed text, no text file was written"
}

smoke_main "$@"
