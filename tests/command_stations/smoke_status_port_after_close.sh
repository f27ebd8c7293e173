#!/usr/bin/env bash
# " IB-Status abfragen" closed while "Power on" waits for its turn, in the real program under a virtual X
# server, against the simulated IntelliBox on a pseudo-terminal that logs its clock and the commands:
#   1. The station is silent: the IntelliBox picture starts the query, which says that the station does
#      not answer; OK. "Power on", and at once the window is closed through its menu. The window goes;
#      the power byte 96 still goes out, once the unanswered version request has been waited out (ten
#      seconds from when the query gave it up), and within a few seconds of it the program no longer
#      holds the port: no file of the program is the pseudo-terminal any more.
#   2. The station answers again: the window opened anew reads every special option, without a message.
# Usage: smoke_status_port_after_close.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"
source "$(dirname "$0")/status_window.sh"

powerOnSent() {
  LC_ALL=C grep -qaE '^[0-9]+ `$' "$folder/station.log"
}

# Whether one of the program's open files is the station's terminal. It starts no process: polled
# while a step is timed, it must not load the machine itself.
portHeld() {
  local link
  for link in /proc/"$pid"/fd/*; do
    [ "$link" -ef "$folder/COM1" ] && return 0
  done
  return 1
}

portFree() {
  ! portHeld
}

inside() {
  local shot=${1:-} window message
  smoke_start
  openStatusWindow

  touch "$folder/silent"
  sleep 0.5
  smoke_click_client "$window" "${start[@]}"
  # The version is awaited ten seconds.
  smoke_opened message "a silent station gave no message" smoke_wait_window "$messageCaption" 120
  smoke_focus "$message"
  smoke_key "$message" Return
  sleep 0.5
  smoke_focus "$window"
  smoke_click_client "$window" "${power_on[@]}"
  sleep 0.3
  smoke_close_by_menu "$window" "$caption" "the status window"
  echo "closed at $(date +%s.%N); the port held then: $(portHeld && echo yes || echo no)"
  # Whether Power on waited out the version request the station's clock tells, after the run: on a busy
  # machine the close itself can take longer than that wait.
  smoke_await 120 "Power on did not go out after the close" powerOnSent
  echo "Power on at the station at $(date +%s.%N)"
  # The seconds count from the power byte at the station.
  smoke_within 5 "the program did not let go of the port after Power on went out" portFree
  echo "the port free at $(date +%s.%N)"
  kill -0 "$pid" 2>/dev/null || smoke_fail "the program ended"

  rm -f "$folder/silent"
  sleep 0.5
  smoke_focus "$main"
  sleep 0.5
  openStatusWindow
  smoke_click_client "$window" "${start[@]}"
  smoke_wait_for 120 lastOptionRead || smoke_fail "the query in the window opened anew did not read every special option"
  sleep 1
  smoke_window_open "$messageCaption" && smoke_fail "the query in the window opened anew gave a message"
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  smoke_close_by_menu "$window" "$caption" "the status window"
  smoke_wait_for 60 portFree || smoke_fail "the program still holds the port after the second window closed"
  smoke_quit
}

outside() {
  local server="$bin/../tests/pty_station_server"
  smoke_require "$server"
  # The station's behaviour names a file in the program folder, so the folder comes first.
  smoke_prepare_folder --writable
  smoke_start_station "$server" IntelliBox timed "silent-if=$folder/silent"
  smoke_in_xvfb "${3:-}"
  echo "station log:"
  LC_ALL=C cat -v "$folder/station.log"
  command -v python3 >/dev/null || { echo "missing python3"; exit 1; }
  python3 - "$folder/station.log" <<'PY'
import re, sys
data = open(sys.argv[1], 'rb').read()
entries = re.split(rb'\n(?=\d+ )', data.rstrip(b'\n'))
commands = []
for entry in entries:
    at, _, rest = entry.partition(b' ')
    if rest.startswith(b'< '):
        continue
    word = {b'`': 'on', b'a': 'off'}.get(rest)
    if word is None:
        word = 'option' if rest.startswith(b'X\xa4') else rest.replace(b'\\r', b'').decode('latin-1')
    commands.append((int(at), word))
words = [w for _, w in commands]
query = ['XV', 'XY', 'XB'] + ['option'] * 7
if words != ['XV', 'on'] + query:
    print('the silent query, "Power on" and the query in the window opened anew gave: ' + ' '.join(words))
    sys.exit(1)
# The power byte waited for the unanswered version request: ten seconds and the line's quiet after it.
waited = commands[1][0] - commands[0][0]
if waited < 10000:
    print('Power on went out %d ms after the version request, inside its wait' % waited)
    sys.exit(1)
PY
  echo "ok"
}

smoke_main "$@"
