#!/usr/bin/env bash
# The user's road to the reorganisation in the real program under a virtual X server, on a scratch
# program folder whose database holds two drive kinds, one of them marked for deletion:
# "&Datenbank", "&Reorganisation" (R twice, then Enter) opens " Datenbank reorganisieren" at 895 x 695; " Datenbank
# reorganisieren" purges and compacts the database and reports it in " Datenbank reorganisiert...",
# which OK closes; "s&chließen" (Alt+C) closes the window and "b&eenden" (Alt+E) ends the program.
# Afterwards the marked row is gone and the other kept; TrassenhofOrg.mdb keeps the database from before
# the run and TrassenhofTemp.mdb is the compacted database.
# Usage: smoke_reorganisation.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Datenbank reorganisieren$'
doneCaption='^ Datenbank reorganisiert...$'

inside() {
  local shot=${1:-} window message
  smoke_start
  # "&Reparaturen" above shares the access key: the first R stops on it, the second on "&Reorganisation".
  smoke_opened window "&Reorganisation did not open the window" \
    smoke_open_by_keys --pause 0.5 --escapes 3 "$main" "$caption" alt+d r r Return
  smoke_check_size "$window" "the reorganisation" 895x695
  smoke_focus "$window"
  sleep 0.5
  # btnReo stands at 600, 568 of the client area, 281 x 41 pixels.
  smoke_click_client "$window" 740 588
  # Purging and compacting the database take long on a busy machine.
  smoke_opened message "the reorganisation reported no end" smoke_wait_window "$doneCaption" 120
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  smoke_focus "$message"
  smoke_key "$message" Return
  smoke_wait_for 60 eval '! smoke_window_open "$doneCaption"' || smoke_fail "OK did not close the message"
  smoke_close_by_menu "$window" "$caption" "the reorganisation"
  smoke_quit
}

outside() {
  smoke_require
  command -v sqlite3 >/dev/null || { echo "missing sqlite3"; exit 1; }
  smoke_prepare_folder --writable
  local before after
  sqlite3 "$folder/Trassenhof.mdb" "INSERT INTO Antrieb (Name, DelMark) VALUES ('Dampf', -1), ('Elektro', 0);"
  before=$(sqlite3 "$folder/Trassenhof.mdb" "SELECT COUNT(*) FROM Antrieb")
  smoke_in_xvfb "${3:-}"
  after=$(sqlite3 "$folder/Trassenhof.mdb" "SELECT COUNT(*) FROM Antrieb; SELECT COUNT(*) FROM Antrieb WHERE DelMark <> 0;")
  [ "$after" = "$((before - 1))"$'\n0' ] \
    || { echo "drive kinds: $before before the run, after it (all, marked): $after"; exit 1; }
  # The safety copy keeps the database as it was, the marked row included; the compacted copy is the
  # database itself.
  [ "$(sqlite3 "$folder/TrassenhofOrg.mdb" "SELECT COUNT(*) FROM Antrieb WHERE DelMark <> 0" 2>&1)" = 1 ] \
    || { echo "TrassenhofOrg.mdb is missing or lost the marked row"; exit 1; }
  cmp -s "$folder/TrassenhofTemp.mdb" "$folder/Trassenhof.mdb" \
    || { echo "TrassenhofTemp.mdb is missing or differs from the reorganised database"; exit 1; }
  echo "ok"
}

smoke_main "$@"
