#!/usr/bin/env bash
# The driving panel beside a programming-track read in the IntelliBox CV window of the real program under
# a virtual X server: the simulated IntelliBox on the pseudo-terminal answers every command 3 s late and
# logs its clock, the commands and the reply pieces it sent. Three roads, one after another:
#   1. CV 1 read (Enter); 2.5 s later a click on the forward arrow (the panel is disabled while the read
#      runs: nothing goes out); then CV 8 read.
#   2. CV 1 read; "&abbrechen" (Alt+A) half a second later; the forward arrow ("XL", which waits for the
#      late answer of the aborted read); CV 8 read at once.
#   3. The forward arrow; CV 8 read at once; a second later a click on F1 (the panel is disabled while the
#      read waits out the answer to "XL": nothing goes out).
# The station must never get a command while it still owes the reply of another, "XPT0" only after the
# answer of its read, each read of CV 8 must be answered "97", and no message may show.
# Usage: smoke_panel_turns.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ DCC - CVs & IntelliBox$'

# The pixels of the window's controls in its client area, from their places in twips.
cv_box=(88 52)      # txtEinzelnCV
forwards=(855 304)  # btnFahrtrichtung(1)
f1=(905 53)         # chkFunctions(1), its box

count() {
  grep -c "$1" "$folder/station.log" || true
}

no_message() {
  ! smoke_window_open 'zentrale Fehlerbehandlung' || smoke_fail "$1: a message showed"
}

read_cv() {
  smoke_click_client "$window" "${cv_box[@]}"
  sleep 0.3
  xdotool key ctrl+a $1 Return
}

at_least_xpt0s() {
  [ "$(count ' XPT0')" -ge "$1" ]
}

# Whether the station has ended a reply (its prompt) after the given number of "XPT0".
xpt0_answered() {
  awk -v n="$1" '$2 != "<" && index($0, " XPT0") { seen++ }
                 seen >= n && $2 == "<" && index($0, "]") { found = 1 }
                 END { exit !found }' "$folder/station.log"
}

# Waits until the station has logged the given number of "XPT0", and its answer to the last of them, so
# that nothing is owed when the next road begins.
xpt0s() {
  smoke_wait_for 120 at_least_xpt0s "$1" || smoke_fail "$2: the read did not end with XPT0"
  smoke_wait_for 60 xpt0_answered "$1" || smoke_fail "$2: the station did not answer XPT0"
  # The read's wait looks at the line between the passes of its event loop: two answers later it has
  # taken the answer in.
  smoke_idle || smoke_fail "$2: the program did not come back from the read"
}

inside() {
  local shot=${1:-}
  smoke_start
  smoke_opened window "DCC-Format did not open the window" \
    smoke_open_by_keys --pause 0.5 --escapes 3 "$main" "$caption" alt+x c Return
  smoke_focus "$window"
  sleep 0.5

  read_cv 1
  sleep 2.5
  smoke_click_client "$window" "${forwards[@]}"
  xpt0s 1 "road 1, CV 1"
  read_cv 8
  xpt0s 2 "road 1, CV 8"
  no_message "road 1"

  read_cv 1
  sleep 0.5
  xdotool key alt+a
  sleep 0.3
  smoke_click_client "$window" "${forwards[@]}"
  # "XL" waits for the answer to the aborted read; meanwhile the window starts no transfer.
  smoke_wait_for 60 grep -q ' XL ' "$folder/station.log" || smoke_fail "road 2: XL did not go out"
  read_cv 8
  xpt0s 3 "road 2"
  no_message "road 2"

  smoke_click_client "$window" "${forwards[@]}"
  sleep 0.3
  read_cv 8
  sleep 1
  smoke_click_client "$window" "${f1[@]}"
  xpt0s 4 "road 3"
  no_message "road 3"

  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  smoke_close "$window" "$caption" "s&chließen did not close the window" alt+c
  smoke_quit
}

outside() {
  smoke_prepare_station --writable --catalogue -- IntelliBox delay=3000 timed
  smoke_in_xvfb "${3:-}"
  echo "station log:"
  cat "$folder/station.log"
  # One reply at a time: a command only once the reply of the text command before it has ended with its
  # prompt; "XPT0" only right after the answer of a read.
  awk '
    { command = substr($0, index($0, " ") + 1) }
    $2 == "<" { if (index($0, "]")) owed = ""; if ($3 ~ /^[0-9]+$/) value = $3; next }
    {
      if (owed != "") { print command " went out while the reply to " owed " was owed"; bad = 1 }
      if (command == "XPT0\\r" && last !~ /^XPTRD/) { print "XPT0 after " last ", not after a read"; bad = 1 }
      if (command == "XPT0\\r" && lastcv == 8 && value != 97) { print "CV 8 was answered " value; bad = 1 }
      if (command ~ /\\r$/) owed = command
      if (command ~ /^XPTRD/) lastcv = substr(command, 6) + 0
      last = command
    }
    END { exit bad }' "$folder/station.log" || exit 1
  [ "$(count ' XPTRD8')" = 3 ] || { echo "not three reads of CV 8"; exit 1; }
  [ "$(count ' XL ')" = 2 ] || { echo "not two XL (road 2 and 3)"; exit 1; }
  [ "$(count ' XF ')" = 0 ] || { echo "F1 went out while the read waited"; exit 1; }
  echo "ok"
}

smoke_main "$@"
