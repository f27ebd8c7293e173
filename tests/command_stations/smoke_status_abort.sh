#!/usr/bin/env bash
# "Reset / Kaltstart" and the close of " IB-Status abfragen" in the middle of a query, in the real program
# under a virtual X server, against the simulated IntelliBox on a pseudo-terminal that answers every
# command 4 s late and logs its clock, the commands and the reply pieces it sent:
#   1. The IntelliBox picture starts the query; once special option 8 has been asked for, "Reset /
#      Kaltstart". "X@@" goes out, and nothing of the query after it: the reset ends the query, wherever
#      in the wait for the answer the click lands.
#   2. The query again; a second into the wait for the version the window is closed through its menu.
#      It goes, and nothing after "XV" reaches the station.
# Usage: smoke_status_abort.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"
source "$(dirname "$0")/status_window.sh"

# The log from the byte where the second part began (0 before it).
logSince() {
  tail -c +$(($(cat "$folder/second.offset" 2>/dev/null || echo 0) + 1)) "$folder/station.log"
}

# The special-option read of option 8: "X", 0xA4, then the option low byte first.
option8Read() {
  LC_ALL=C grep -qaP 'X\xa4\x08' "$folder/station.log"
}

versionAsked() {
  logSince | LC_ALL=C grep -qa ' XV'
}

inside() {
  local shot=${1:-} window
  smoke_start
  openStatusWindow

  smoke_click_client "$window" "${start[@]}"
  # Every command of the query waits four seconds for its answer, the reset for the answer owed.
  smoke_wait_for 120 option8Read || smoke_fail "the query did not ask for special option 8"
  smoke_click_client "$window" "${reset[@]}"
  smoke_wait_for 60 resetSent || smoke_fail "the reset did not go out"
  # Longer than an answer takes: a command of the query that still went out would be in the log by now.
  sleep 5
  smoke_window_open "$messageCaption" && smoke_fail "the reset that ended the query gave a message"
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null

  stat -c %s "$folder/station.log" > "$folder/second.offset"
  smoke_focus "$window"
  smoke_click_client "$window" "${start[@]}"
  smoke_wait_for 60 versionAsked || smoke_fail "the second query did not ask for the version"
  sleep 0.5
  smoke_close_by_menu "$window" "$caption" "the status window"
  sleep 5
  smoke_window_open "$messageCaption" && smoke_fail "closing the window during the query gave a message"
  smoke_quit
}

outside() {
  smoke_prepare_station --writable -- IntelliBox delay=4000 timed
  smoke_in_xvfb "${3:-}"
  echo "station log:"
  LC_ALL=C cat -v "$folder/station.log"
  command -v python3 >/dev/null || { echo "missing python3"; exit 1; }
  python3 - "$folder/station.log" "$folder/second.offset" <<'PY'
import re, sys
# Each entry: the station's millisecond, then a command's bytes, or "<" and a reply piece's bytes; a
# carriage return stands as "\r", and a byte 10 inside an entry (option 10) breaks its line.
data = open(sys.argv[1], 'rb').read()
offset = int(open(sys.argv[2]).read())

# Only the status window's commands count: once the program has closed the terminal, what the station
# still sends comes back to it character by character, and that is logged too.
known = {'XV', 'XY', 'XB', 'X@@', 'option', 'on', 'off'}

def commands(part):
    out = []
    for entry in re.split(rb'\n(?=\d+ )', part.rstrip(b'\n')):
        at, _, rest = entry.partition(b' ')
        if not rest or rest.startswith(b'< '):
            continue
        word = {b'`': 'on', b'a': 'off'}.get(rest)
        if word is None:
            word = 'option' if rest.startswith(b'X\xa4') else rest.replace(b'\\r', b'').decode('latin-1')
        if word in known:
            out.append(word)
    return out

first, second = commands(data[:offset]), commands(data[offset:])
bad = False
query = {'XV', 'XY', 'XB', 'option'}
if 'X@@' not in first or first.count('option') < 2:
    print('the first query and the reset gave: ' + ' '.join(first))
    bad = True
else:
    after = first[first.index('X@@') + 1:]
    if any(c in query for c in after):
        print('the query went on after the reset: ' + ' '.join(first))
        bad = True
if second != ['XV']:
    print('the query closed in its wait for the version gave: ' + ' '.join(second))
    bad = True
sys.exit(1 if bad else 0)
PY
  echo "ok"
}

smoke_main "$@"
