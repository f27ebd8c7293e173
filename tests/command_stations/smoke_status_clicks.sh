#!/usr/bin/env bash
# Clicks on "Power on", "Power off" and "Reset / Kaltstart" of " IB-Status abfragen" in the real program
# under a virtual X server, against the simulated IntelliBox on a pseudo-terminal that answers every
# command half a second late and logs its clock, the commands and the reply pieces it sent:
#   1. The IntelliBox picture starts the query; "Power off" 0.3 s later. Its byte 97 goes out between the
#      query's commands (which ones depends on how fast the click arrives), never between a command and
#      its answer, and the query still reads every special option.
#   2. The station falls silent; the query says once that it does not answer. Then "Power off",
#      "Power on" and "Reset / Kaltstart", half a second apart: 97, 96 and "X@@" all go out, in that
#      order, once the unanswered version request has been waited out.
# Usage: smoke_status_clicks.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"
source "$(dirname "$0")/status_window.sh"

inside() {
  local shot=${1:-} window message
  smoke_start
  openStatusWindow

  smoke_click_client "$window" "${start[@]}"
  sleep 0.3
  smoke_click_client "$window" "${power_off[@]}"
  smoke_wait_for 120 lastOptionRead || smoke_fail "the query did not read the special options to the last"
  sleep 1.5
  smoke_window_open "$messageCaption" && smoke_fail "the query took the station for a silent one"
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null

  touch "$folder/silent"
  sleep 0.5
  smoke_focus "$window"
  smoke_click_client "$window" "${start[@]}"
  # The version is awaited ten seconds.
  smoke_opened message "a silent station gave no message" smoke_wait_window "$messageCaption" 120
  smoke_focus "$message"
  smoke_key "$message" Return
  sleep 0.5
  smoke_focus "$window"
  smoke_click_client "$window" "${power_off[@]}"
  sleep 0.5
  smoke_click_client "$window" "${power_on[@]}"
  sleep 0.5
  smoke_click_client "$window" "${reset[@]}"
  # The version request is waited out first: ten seconds from when the query gave it up.
  smoke_wait_for 120 resetSent || smoke_fail "the reset did not go out"
  sleep 0.5
  smoke_window_open "$messageCaption" && smoke_fail "a message came for the clicks"
  smoke_close_by_menu "$window" "$caption" "the status window"
  smoke_quit
}

outside() {
  local server="$bin/../tests/pty_station_server"
  smoke_require "$server"
  # The station's behaviour names a file in the program folder, so the folder comes first.
  smoke_prepare_folder --writable
  smoke_start_station "$server" IntelliBox delay=500 timed "silent-if=$folder/silent"
  smoke_in_xvfb "${3:-}"
  echo "station log:"
  LC_ALL=C cat -v "$folder/station.log"
  command -v python3 >/dev/null || { echo "missing python3"; exit 1; }
  python3 - "$folder/station.log" <<'PY'
import re, sys
# Each entry: the station's millisecond, then a command's bytes, or "<" and a reply piece's bytes; a
# carriage return stands as "\r", and a byte 10 inside an entry (option 10) breaks its line.
data = open(sys.argv[1], 'rb').read()
entries = re.split(rb'\n(?=\d+ )', data.rstrip(b'\n'))
commands, owed, bad = [], None, False
for entry in entries:
    at, _, rest = entry.partition(b' ')
    if rest.startswith(b'< '):
        # A reply piece: a text answer ends with its prompt, a special option's answer comes whole.
        if owed == 'option' or b']' in rest:
            owed = None
        continue
    word = {b'`': 'on', b'a': 'off'}.get(rest)
    if word is None:
        word = 'option' if rest.startswith(b'X\xa4') else rest.replace(b'\\r', b'').decode('latin-1')
    # Until the station falls silent (the second query), no command while an answer was still coming.
    if owed and commands.count('XV') < 2:
        print('%s went out at %s ms while the answer to %s was still coming' % (word, at.decode(), owed))
        bad = True
    owed = word if word in ('XV', 'XY', 'XB', 'option') else None
    commands.append(word)
second = [i for i, c in enumerate(commands) if c == 'XV'][1:2]
first, silent = (commands[:second[0]], commands[second[0]:]) if second else (commands, [])
query = ['XV', 'XY', 'XB'] + ['option'] * 7
if [c for c in first if c != 'off'] != query or first.count('off') != 1 or first[0] != 'XV':
    print('the first query and "Power off" gave: ' + ' '.join(first))
    bad = True
if silent != ['XV', 'off', 'on', 'X@@']:
    print('the silent query and the three clicks gave: ' + ' '.join(silent))
    bad = True
sys.exit(1 if bad else 0)
PY
  echo "ok"
}

smoke_main "$@"
