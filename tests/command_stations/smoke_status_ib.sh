#!/usr/bin/env bash
# The user's road to the IntelliBox status in the real program under a virtual X server: COM1 in a fresh
# program folder is a link to a pseudo-terminal that the simulated IntelliBox serves, answering every
# command 1.3 s late and in two pieces 0.4 s apart (later than a second, the pause the query once read
# after). "E&xtras", "Zentralen-&Status", "IntelliBox" opens " IB-Status abfragen" at 624 x 380; its
# start button puts "XV", "XY", "XB" and the seven special-option reads on the line, each once the answer
# before it is whole, the last one option 663, and no message comes. Then the station falls silent: the
# next start asks "XV" alone and says once, under " zentrale Fehlerbehandlung...", that the IntelliBox
# does not answer. "s&chließen" (Alt+C) closes the window and "b&eenden" (Alt+E) ends the program. A
# screenshot path given shows the rows read; beside it, "-silent" before ".png", the emptied rows.
# Usage: smoke_status_ib.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"
source "$(dirname "$0")/status_window.sh"

inside() {
  local shot=${1:-} window message
  smoke_start
  openStatusWindow
  smoke_check_size "$window" "the status window" 624x380
  smoke_click_client "$window" "${start[@]}"
  smoke_wait_for 120 lastOptionRead || smoke_fail "the query did not read the special options to the last"
  # The last answer is whole 1.7 s after its request.
  sleep 2.5
  smoke_window_open "$messageCaption" && smoke_fail "the query took a slow station for a silent one"
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null

  touch "$folder/silent"
  sleep 0.5
  smoke_focus "$window"
  smoke_click_client "$window" "${start[@]}"
  # The version is awaited ten seconds.
  smoke_opened message "a silent station gave no message" smoke_wait_window "$messageCaption" 120
  [ -n "$shot" ] && import -window root "${shot%.png}-silent.png" 2>/dev/null
  smoke_focus "$message"
  smoke_key "$message" Return
  sleep 1.5
  smoke_window_open "$messageCaption" && smoke_fail "the message about the silent station came more than once"
  smoke_close_by_menu "$window" "$caption" "the status window"
  smoke_quit
}

outside() {
  local server="$bin/../tests/pty_station_server"
  smoke_require "$server"
  # The station's behaviour names a file in the program folder, so the folder comes first.
  smoke_prepare_folder --writable
  smoke_start_station "$server" IntelliBox delay=1300 pieces=2 interval=400 "silent-if=$folder/silent"
  smoke_in_xvfb "${3:-}"
  local text
  text=$(LC_ALL=C grep -a '^X[VYB]\\r$' "$folder/station.log" | tr '\n' ' ')
  [ "$text" = 'XV\r XY\r XB\r XV\r ' ] || { echo "the queries sent the text commands: $text"; exit 1; }
  echo "ok"
}

smoke_main "$@"
