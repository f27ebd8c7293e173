#!/usr/bin/env bash
# The user's road to the train compositions in the real program under a virtual X server: a fresh program
# folder with a copy of the reference database; the main window's menu "E&xtras", "&Zugbildung(en)"
# (keyboard: Alt+X, Z) opens " Zugbildungen" modally at 1024 x 740 pixels. "Zug neu &anlegen" (Alt+D, A)
# asks for the name, the typed name becomes the list's entry; the right button on the first locomotive of
# the picker opens its popup, whose first item couples it as position 1; the save button stores the train,
# confirmed by " Zugzusammenstellung speichern..."; "s&chließen" (Alt+C) then closes the window without
# a question, and "b&eenden" (Alt+E) ends the program. The stored row is checked in the database afterwards.
# Usage: smoke_zugzusammenstellungen.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Zugbildungen$'
train='Smoke Zug'

# The first window with the caption that is not the given one (the message or input box over a window).
box_over() {
  local attempt w
  for attempt in $(seq 1 40); do
    for w in $(xdotool search --name "$1" 2>/dev/null); do
      [ "$w" != "$2" ] && { echo "$w"; return 0; }
    done
    sleep 0.25
  done
}

inside() {
  local window attempt input saved
  smoke_start
  smoke_opened window "the train window did not open" \
    smoke_open_by_keys --focus "$main" "$caption" alt+x z
  smoke_check_size "$window" "the train window" 1024x740 1024x739 1024x738
  [ -n "${SMOKE_SHOT:-}" ] && import -window root "$SMOKE_SHOT"

  # A new train: the input box carries the application's title.
  for attempt in 1 2 3; do
    smoke_focus "$window"
    smoke_key "$window" alt+d
    sleep 0.3
    xdotool key a
    # The input box runs its own loop, which answers once it is up; asked again only when it is not.
    smoke_idle || smoke_fail "the program did not handle Zug neu anlegen"
    input=$(box_over '^Trassenhof' "$main")
    [ -n "$input" ] && break
    xdotool key Escape
  done
  [ -n "$input" ] || smoke_fail "Zug neu anlegen asked for no name"
  smoke_focus "$input"
  xdotool type --delay 50 "$train"
  xdotool key Return
  smoke_idle || smoke_fail "the program did not take the train's name"

  # The first locomotive of grdLoks (120,4770 twips, under the menu bar and the grid's heading).
  smoke_focus "$window"
  xdotool mousemove --window "$window" 60 372 click 1
  sleep 0.3
  xdotool click 3
  sleep 0.5
  xdotool key Down Return
  sleep 0.5
  [ -n "${SMOKE_SHOT2:-}" ] && import -window root "$SMOKE_SHOT2"

  smoke_focus "$window"
  # btnSpeichern at 12330,210 twips (2700 x 360) below the menu bar: its middle in pixels.
  xdotool mousemove --window "$window" 912 40 click 1
  smoke_opened saved "saving showed no confirmation" \
    smoke_wait_window '^ Zugzusammenstellung speichern\.\.\.$' 60
  [ -n "${SMOKE_SHOT3:-}" ] && import -window root "$SMOKE_SHOT3"
  smoke_focus "$saved"
  xdotool key Return
  sleep 0.5

  smoke_close_by_menu "$window" "$caption" "the train window"
  smoke_quit
  echo "ok"
}

outside() {
  smoke_require
  smoke_prepare_folder --writable --fill 3 3 0
  smoke_in_xvfb
  grep -q '^ok$' "$folder/result.txt" || exit 1
  local rows
  command -v sqlite3 >/dev/null || { echo "stored row not checked: no sqlite3"; return 0; }
  # The names carry the program's own collation, which sqlite3 lacks: compare them here, not in SQL.
  rows=$(sqlite3 -separator '|' "$folder/Trassenhof.mdb" \
    "SELECT Zug, Position, Name FROM Zugzusammenstellungen" | grep -c "^$train|1|." || true)
  if [ "$rows" != 1 ]; then
    echo "the saved train has $rows rows with a vehicle at position 1, not 1"
    exit 1
  fi
  echo "stored"
}

smoke_main "$@"
