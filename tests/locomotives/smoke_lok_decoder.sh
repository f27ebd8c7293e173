#!/usr/bin/env bash
# The locomotive's decoder road in the real program under a virtual X server, on a generated collection
# (30 locomotives using decoders 1 to 30, decoders 31 to 80 free, 4 decoder makers with 12 types of 20 CV
# master rows each; locomotive 1 keeps decoder 1's protocol "DCC 28", decoder 31 has "MM2 14"). Ctrl+L opens
# " Lokomotiven Details" on locomotive 1; the menu "De&coder" (reached from "&Datei" with the Right key)
# then runs, in turn: "Verbindung zum Decoder &löschen" (the record holds no decoder and no protocol),
# "&freien Decoder wählen" (a click on decoder 31 in " freien Decoder wählen", closed with s&chließen,
# links 31 and stores "MM2 14"), the button "CV" (" CV-Tabelle" of decoder 31), the link cleared again and
# "Decoder mit &Stammdaten einrichten" (the popup of the first type in " neuen Decoder einrichten" creates
# decoder 81, which the record takes with the protocol its type gave it), and the button "D" (" Decoder",
# the master data). "s&chließen" of the menu "&Datei" closes the window and "b&eenden" (Alt+E) ends the
# program.
# Usage: smoke_lok_decoder.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

details_caption='^ Lokomotiven Details$'
free_caption='^ freien Decoder wählen$'
new_caption='^ neuen Decoder einrichten$'
cv_caption='^ CV-Tabelle$'
master_caption='^ Decoder$'

# The decoder field of locomotive 1 as the database holds it.
linked() {
  python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT Decoder FROM Lokomotiven WHERE lfdNr = 1").fetchone()[0] or "")' "$folder/Trassenhof.mdb"
}

# The protocol field of locomotive 1 as the database holds it.
protocol() {
  python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT Protokoll FROM Lokomotiven WHERE lfdNr = 1").fetchone()[0] or "")' "$folder/Trassenhof.mdb"
}

# Opens the window an item of the menu "De&coder" leads to, by the item's access key.
decoder_item() {
  smoke_open_by_keys --focus "$details" "$2" alt+d Right "$1"
}

# "Verbindung zum Decoder &löschen", until the record holds no decoder.
clear_link() {
  local attempt
  for attempt in 1 2 3 4 5; do
    smoke_focus "$details"
    sleep 0.5
    smoke_key "$details" alt+d
    sleep 0.3
    xdotool key Right
    sleep 0.3
    xdotool key l
    # The record is written in the item's own turn.
    smoke_idle || smoke_fail "the program did not come back from Verbindung zum Decoder löschen"
    [ -z "$(linked)" ] && return 0
    xdotool key Escape Escape
  done
  smoke_fail "Verbindung zum Decoder löschen left '$(linked)'"
}

# Clicks a button of the detail window and waits for the window it opens.
click_for() {
  local x=$1 y=$2 caption=$3 attempt window
  for attempt in 1 2 3; do
    smoke_focus "$details"
    sleep 0.3
    xdotool mousemove --window "$details" "$x" "$y" click 1
    # Clicked again only when the program has handled the click and no window followed.
    smoke_idle || return 1
    window=$(smoke_wait_window "$caption" 30)
    [ -n "$window" ] && { echo "$window"; return 0; }
  done
  return 1
}

inside() {
  local shot=${1:-} details picker window attempt
  smoke_start
  smoke_opened details "Ctrl+L did not open the locomotive detail window" \
    smoke_open_by_keys --escapes 0 "$main" "$details_caption" ctrl+l
  [ "$(linked)" = 1 ] || smoke_fail "locomotive 1 does not start with decoder 1 but '$(linked)'"

  clear_link
  [ -z "$(protocol)" ] || smoke_fail "clearing the link left the protocol '$(protocol)'"

  # A picker closed before the click reached its list hands the empty text back: the record stays
  # without decoder and the item may be chosen again.
  for attempt in 1 2 3; do
    picker=$(decoder_item f "$free_caption")
    [ -n "$picker" ] || smoke_fail "&freien Decoder wählen did not open the picker"
    smoke_check_size "$picker" picker 1024x740
    sleep 1
    # The second row of the free list: decoder 31, after decoder 1 that the record has just given up.
    xdotool mousemove --window "$picker" 30 100 click 1
    sleep 1
    smoke_close_by_menu "$picker" "$free_caption" "the picker"
    [ -n "$(linked)" ] && break
  done
  [ "$(linked)" = 31 ] || smoke_fail "the picked decoder is '$(linked)', not 31"
  [ "$(protocol)" = "MM2 14" ] || smoke_fail "the protocol after the pick is '$(protocol)', not MM2 14"

  # The button "CV" beside the decoder number.
  window=$(click_for 464 512 "$cv_caption") || smoke_fail "the button CV did not open the CV table"
  smoke_close_by_menu "$window" "$cv_caption" "the CV table"

  clear_link
  picker=$(decoder_item s "$new_caption")
  [ -n "$picker" ] || smoke_fail "Decoder mit Stammdaten einrichten did not open the picker"
  smoke_check_size "$picker" "creation picker" 1024x740
  sleep 1
  for attempt in 1 2 3; do
    smoke_focus "$picker"
    sleep 0.3
    # The popup of the first type offers "Decoder  <maker   type>  einrichten" as its first item.
    xdotool mousemove --window "$picker" 80 79 click 3
    # The popup is up once the program has handled the click; the creation writes in the item's turn.
    smoke_idle || smoke_fail "the program did not handle the right button"
    sleep 0.5
    xdotool key Down Return
    smoke_idle || smoke_fail "the program did not come back from the creation"
    [ "$(python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM Decoder WHERE ID = 81").fetchone()[0])' "$folder/Trassenhof.mdb")" != 0 ] && break
    xdotool key Escape
  done
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  # The cell editor the creation opened first, then the window.
  xdotool key Escape
  smoke_close_by_menu "$picker" "$new_caption" "the creation picker"
  [ "$(linked)" = 81 ] || smoke_fail "the created decoder is '$(linked)', not 81"

  # The button "D" beside maker and type.
  window=$(click_for 560 590 "$master_caption") || smoke_fail "the button D did not open the decoder master data"
  smoke_check_size "$window" "master data" 1024x740
  smoke_close_by_menu "$window" "$master_caption" "the decoder master data"
  smoke_close_by_menu "$details" "$details_caption" "the detail window" alt+d c
  smoke_quit
  echo "ok"
}

outside() {
  local fill="$bin/../tests/fill_collection"
  smoke_require "$fill"
  command -v python3 >/dev/null || { echo "missing python3"; exit 1; }
  smoke_prepare_folder --writable
  "$fill" "$folder/Trassenhof.mdb" 30 0 2000 4 12 20
  # Locomotive 1 starts with decoder 1's protocol; free decoder 31 has one of its own.
  python3 - "$folder/Trassenhof.mdb" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("DELETE FROM Protokolle WHERE ID IN (1, 31)")
db.execute("INSERT INTO Protokolle (ID, Name, DelMark) VALUES (1, 'DCC 28', 0), (31, 'MM2 14', 0)")
db.execute("UPDATE Lokomotiven SET Protokoll = 'DCC 28' WHERE lfdNr = 1")
db.commit()
EOF
  smoke_in_xvfb "${3:-}"
  # The created decoder carries its type's 20 CV master rows and F0 to F12 (the first type, "Typ 4").
  python3 - "$folder/Trassenhof.mdb" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
cvs = db.execute("SELECT COUNT(*) FROM Decoder WHERE ID = 81").fetchone()[0]
functions = db.execute("SELECT COUNT(*) FROM Funktionen WHERE DecID = 81").fetchone()[0]
created = db.execute("SELECT Name FROM Protokolle WHERE ID = 81").fetchone()
kept = db.execute("SELECT Protokoll FROM Lokomotiven WHERE lfdNr = 1").fetchone()[0]
print("decoder 81:", cvs, "CV rows,", functions, "functions, protocol", created, "- locomotive 1:", kept)
sys.exit(0 if (cvs, functions) == (20, 13) and created and kept == created[0] else 1)
EOF
}

smoke_main "$@"
