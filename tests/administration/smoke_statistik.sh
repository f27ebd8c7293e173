#!/usr/bin/env bash
# The user's road to the statistics in the real program under a virtual X server, on a fresh program
# folder with a few locomotives and wagons (a maker's name with an apostrophe, an epoch left empty):
# "&Statistik" (Alt+S) opens " Trassenhof Statistik" at 1024 x 740 with its figures computed while it
# loads, and no error box comes first; "E&xtras", "Anzeige in &Prozent" and "Anzeige Stück und Prozent" switch the display
# (the window must survive both, the latter splitting the grid in two panes); "s&chließen" (Alt+C)
# closes it and "b&eenden" (Alt+E) ends the program.
# Usage: smoke_statistik.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Trassenhof Statistik$'

inside() {
  local shot=${1:-} window
  smoke_start
  smoke_opened window "&Statistik did not open the statistics" \
    smoke_open_by_keys --escapes 0 "$main" "$caption" alt+s
  smoke_check_size "$window" "the statistics" 1024x740
  smoke_focus "$window"
  sleep 0.5
  # Each switch computes the figures anew: the next keys and the checks wait until it is done.
  smoke_key "$window" alt+x p
  smoke_idle || smoke_fail "the program did not come back from Anzeige in Prozent"
  # The third entry has no access key: down twice from the first.
  smoke_key "$window" alt+x Down Down Return
  smoke_idle || smoke_fail "the program did not come back from Anzeige Stück und Prozent"
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  kill -0 "$pid" 2>/dev/null || smoke_fail "the program ended while the display mode changed"
  smoke_close_by_menu "$window" "$caption" "the statistics"
  smoke_quit
  echo "ok"
}

outside() {
  smoke_require
  command -v sqlite3 >/dev/null || { echo "missing sqlite3"; exit 1; }
  smoke_prepare_folder --writable
  sqlite3 "$folder/Trassenhof.mdb" \
    "INSERT INTO Lokomotiven (Baureihe, Antrieb, Hersteller_Lok, Epoche, Preis) VALUES
       ('BR 01', 'Dampf', 'O''Brien', 'III', 120), ('E 94', 'Elektro', 'Roco', NULL, 99.5);
     INSERT INTO Wagen (Kategorie, Hersteller, Epoche, Bahnverwaltung, Stueck, Preis) VALUES
       ('Güterwagen', 'O''Brien', 'III', 'DB', 3, 12.5);"
  smoke_in_xvfb "${3:-}"
}

smoke_main "$@"
