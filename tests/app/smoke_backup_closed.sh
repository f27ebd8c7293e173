#!/usr/bin/env bash
# The backup in the real program under a virtual X server while a second instance holds one long save on
# the same database (the database_peer helper in "hold": it keeps its write until this script sends it a
# line). "Daten&sicherung" (Alt+D, S): the copy is refused after the engine's wait, " zentrale
# Fehlerbehandlung..." (3260), Enter; the reopening waits for the save as long as the backup allows and
# is refused in its turn (3260 again), Enter; "&Konfiguration" (Alt+K), typed while the reopening waits,
# opens nothing before then: the reopening's pauses take no input. Then the save ends. A double-click on
# the pictograms "Lokomotiven Übersicht" and "Wagen Übersicht", and the menu's "Über&sicht" of
# "&Lokomotiven" (Alt+D, L, S), each show the central error message that the database is not open, and
# open no window; the program runs on. A second backup opens the database again, and the overview opens.
# "b&eenden" ends the program normally, and its lock file is gone.
# Usage: smoke_backup_closed.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

central='^ zentrale Fehlerbehandlung...$'
saved='^ Datensicherung...$'
lokCaption='^ Lokomotiven Übersicht$'
configCaption='^ Konfiguration$'
wagenCaption='^ Wagen Übersicht$'

# Waits for the central error message (up to the seconds given), shows its text from the program's log
# of it when there is one, and closes it with Enter.
acknowledge() {
  local seconds=$1 what=$2 message
  message=$(smoke_wait_window "$central" "$seconds")
  [ -n "$message" ] || smoke_fail "no central error message: $what"
  kill -0 "$pid" 2>/dev/null || smoke_fail "the program ended: $what"
  [ -n "${3:-}" ] && import -window root "$3" 2>/dev/null
  smoke_focus "$message"
  smoke_key "$message" Return
  # The message goes once the program gets to the key, which can be after the reopening's next pause.
  smoke_wait_for 60 eval '! smoke_window_open "$central"' || smoke_fail "Enter did not close the message ($what)"
}

# A road to an overview with no database open: the message, no overview, the program alive.
refused() {
  local what=$1 caption=$2 shot=${3:-}
  shift 3
  "$@"
  acknowledge 60 "$what" "$shot"
  smoke_idle || smoke_fail "the program did not come back after $what"
  smoke_window_open "$caption" && smoke_fail "$what opened the overview without a database"
  kill -0 "$pid" 2>/dev/null || smoke_fail "the program ended after $what"
  echo "$what: the message, no window"
}

inside() {
  local shot=${1:-} input overview message
  # The program opens the database first: at its start the other instance does not hold it yet.
  smoke_start
  mkfifo "$folder/peer.in"
  "$folder/database_peer" "$folder" hold < "$folder/peer.in" > "$folder/peer.log" 2>&1 &
  # The peer's input stays open while this holds it (see smoke_backup_peer.sh).
  sleep 600 > "$folder/peer.in" &
  input=$!
  smoke_wait_for 20 grep -q '^stopped$' "$folder/peer.log" || smoke_fail "the second instance did not hold its save"
  smoke_focus "$main"
  smoke_key "$main" alt+d
  sleep 0.5
  xdotool key s
  acknowledge 120 "the copy under the other instance's lock"
  # The reopening runs until it gives up, with the central message: a window opened by a key typed
  # meanwhile would have been opened during one of its pauses.
  smoke_focus "$main"
  smoke_key "$main" alt+k
  smoke_wait_for 120 eval 'smoke_window_open "$central" || smoke_window_open "$configCaption"'
  if smoke_window_open "$configCaption"; then
    # The peer's input is let go, so that nothing of this run outlives it.
    kill "$input"
    smoke_fail "Alt+K opened the configuration while the reopening paused"
  fi
  # The reopening waits up to a minute for the save, then gives up.
  acknowledge 120 "the reopening under the other instance's lock"
  echo "backup refused twice; the save ends now"
  echo >> "$folder/peer.in"
  smoke_wait_for 20 grep -q '^done$' "$folder/peer.log" || smoke_fail "the second instance did not end its save: $(cat "$folder/peer.log")"
  kill "$input"

  refused "Lokomotiven Übersicht (pictogram)" "$lokCaption" "$shot" \
    eval 'smoke_focus "$main"; sleep 0.5; xdotool mousemove --window "$main" 166 80 click --repeat 2 --delay 80 1'
  refused "Wagen Übersicht (pictogram)" "$wagenCaption" "" \
    eval 'smoke_focus "$main"; sleep 0.5; xdotool mousemove --window "$main" 172 325 click --repeat 2 --delay 80 1'
  refused "Lokomotiven Übersicht (menu)" "$lokCaption" "" \
    eval 'smoke_focus "$main"; smoke_key "$main" alt+d; sleep 0.5; xdotool key l; sleep 0.5; xdotool key s'

  # The backup opens the database again; the overview then opens.
  smoke_opened message "Daten&sicherung reported no backup" \
    smoke_open_by_keys --pause 0.5 --wait 60 "$main" "$saved" alt+d s
  smoke_focus "$message"
  smoke_key "$message" Return
  smoke_wait_for 60 eval '! smoke_window_open "$saved"' || smoke_fail "Enter did not close the backup's message"
  smoke_opened overview "the overview did not open after the backup" \
    smoke_open_by_double_click "$main" 166 80 "$lokCaption" 30
  smoke_close_by_menu "$overview" "$lokCaption" "the overview"
  smoke_quit
}

outside() {
  local peer="$bin/../tests/database_peer"
  smoke_require "$peer"
  smoke_prepare_folder --writable
  cp "$peer" "$folder/"
  smoke_in_xvfb "${3:-}"
  [ -e "$folder/Trassenhof.lock" ] && { echo "the lock file stayed behind: $(ls -A "$folder")"; exit 1; }
  echo "ok"
}

smoke_main "$@"
