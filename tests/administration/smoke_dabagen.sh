#!/usr/bin/env bash
# The user's road to the database generator in the real program under a virtual X server, on a fresh
# program folder beside which lies an older database (alt/Trassenhof.mdb) that lacks the table Vorbilder
# and the field DelMark of Antrieb: "E&xtras", "&Datenbankgenerator" opens " Datenbankgenerator (Trassenhof)" at
# 1024 x 650; "Releasewechsel-Datenbank" takes RefDB.mdb and "anzupassende Datenbank" the older file,
# each typed into the open dialog; "Update starten" saves the configured database (" Datensicherung...",
# closed with OK) and adds the table and the field to the older database; "s&chließen" (Alt+C) closes
# the window and "b&eenden" (Alt+E) ends the program.
# Usage: smoke_dabagen.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Datenbankgenerator \(Trassenhof\)$'
backupCaption='^ Datensicherung...$'

# Clicks a button of the generator that opens the shared open dialog ("Öffnen"), types the path into the
# dialog's file name box (it has the focus) and accepts it; click and typing are repeated while the
# dialog does not show or stays open. Usage: choose <window> <x> <y> <path>
choose() {
  local dialog= attempt
  for attempt in 1 2 3; do
    smoke_focus "$1"
    smoke_click_client "$1" "$2" "$3"
    # The dialog runs its own loop, which answers once it is up; clicked again only when it is not.
    smoke_idle || smoke_fail "the program did not handle the click"
    dialog=$(smoke_wait_window '^(Öffnen|Open)$' 30)
    [ -n "$dialog" ] && break
  done
  [ -n "$dialog" ] || smoke_fail "no open dialog came up"
  for attempt in 1 2 3; do
    smoke_focus "$dialog"
    sleep 0.5
    xdotool key ctrl+a
    xdotool type --delay 10 "$4"
    xdotool key Return
    smoke_idle || smoke_fail "the program did not take the path"
    smoke_wait_for 30 eval '! xdotool getwindowname "$dialog" >/dev/null 2>&1' && return 0
  done
  smoke_fail "the open dialog took no $4"
}

adapted() {
  sqlite3 "$folder/alt/Trassenhof.mdb" "SELECT COUNT(*) FROM Vorbilder; SELECT DelMark FROM Antrieb;" >/dev/null 2>&1
}

inside() {
  local shot=${1:-} window message
  smoke_start
  smoke_opened window "&Datenbankgenerator did not open the generator" \
    smoke_open_by_keys --pause 0.5 --escapes 3 "$main" "$caption" alt+x d
  smoke_check_size "$window" "the generator" 1024x650
  # The three buttons stand at 14, 16 / 14, 112 / 14, 204 of the client area, 180 x 29 pixels.
  choose "$window" 104 30 "$folder/RefDB.mdb"
  choose "$window" 104 126 "$folder/alt/Trassenhof.mdb"
  smoke_focus "$window"
  smoke_click_client "$window" 104 218
  # The backup copies the database first, the adaptation follows the message: both take their time.
  smoke_opened message "Update starten made no backup" smoke_wait_window "$backupCaption" 120
  smoke_focus "$message"
  smoke_key "$message" Return
  smoke_wait_for 120 adapted || smoke_fail "the update did not add Vorbilder and Antrieb.DelMark"
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  smoke_close_by_menu "$window" "$caption" "the generator"
  smoke_quit
}

outside() {
  smoke_require
  command -v sqlite3 >/dev/null || { echo "missing sqlite3"; exit 1; }
  smoke_prepare_folder --writable
  cp "$bin/RefDB.mdb" "$folder/RefDB.mdb"
  mkdir "$folder/alt"
  cp "$bin/RefDB.mdb" "$folder/alt/Trassenhof.mdb"
  chmod u+w "$folder/alt/Trassenhof.mdb"
  sqlite3 "$folder/alt/Trassenhof.mdb" "DROP TABLE Vorbilder; DROP TABLE Antrieb; CREATE TABLE Antrieb (Name TEXT(50));"
  smoke_in_xvfb "${3:-}"
  ls "$folder"/TrHo*.mdb >/dev/null 2>&1 || { echo "no backup of the configured database"; exit 1; }
  echo "ok"
}

smoke_main "$@"
