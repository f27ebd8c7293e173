#!/usr/bin/env bash
# A reply that comes after its read was aborted, in the IntelliBox CV window of the real program under a
# virtual X server: the simulated IntelliBox on the pseudo-terminal answers every command 5 s late and
# logs its clock and the replies it sent. CV 5 is read (Enter) and the read aborted with "&abbrechen"
# (Alt+A); CV 1 is typed and read at once. The read of CV 1 must go out only after the late answer for
# CV 5 has come ("255 Ok"), and "XPT0" only after the answer for CV 1 ("3 Ok"); "s&chließen" (Alt+C)
# closes the window and "b&eenden" (Alt+E) ends the program.
# Usage: smoke_late_reply.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ DCC - CVs & IntelliBox$'

# The station's clock at the first log line matching the pattern (empty when there is none).
at() {
  awk -v pattern="$1" '$0 ~ pattern { print $1; exit }' "$folder/station.log"
}

inside() {
  local shot=${1:-} window
  smoke_start
  smoke_opened window "DCC-Format did not open the window" \
    smoke_open_by_keys --pause 0.5 --escapes 3 "$main" "$caption" alt+x c Return
  smoke_focus "$window"
  sleep 0.5
  # The CV box has the focus: CV 5, read with Enter.
  xdotool key ctrl+a 5 Return
  smoke_wait_for 60 grep -q 'XPTRD5' "$folder/station.log" || smoke_fail "the read of CV 5 did not go out"
  sleep 0.5
  xdotool key alt+a
  # The read's wait turns the event loop: the answer says the abort has been handled.
  smoke_idle || smoke_fail "the program did not handle the abort"
  [ -z "$(at '< 255 Ok')" ] || smoke_fail "the answer for CV 5 came before the abort; the station is not slow enough"
  # txtEinzelnCV stands at 56, 42 of the client area, 65 x 21 pixels: CV 1, read with Enter.
  smoke_click_client "$window" 88 52
  sleep 0.3
  xdotool key ctrl+a 1 Return
  # Two late answers (the aborted read's, then CV 1's) come before it.
  smoke_wait_for 120 grep -q 'XPT0' "$folder/station.log" || smoke_fail "the read of CV 1 did not end with XPT0"
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  smoke_close "$window" "$caption" "s&chließen did not close the window" alt+c
  smoke_quit
}

outside() {
  local server="$bin/../tests/pty_station_server" late read own end
  smoke_require "$server"
  smoke_prepare_folder --writable --catalogue
  smoke_start_station "$server" IntelliBox delay=5000 timed
  smoke_in_xvfb "${3:-}"
  echo "station log:"
  cat "$folder/station.log"
  late=$(at '< 255 Ok') read=$(at ' XPTRD1') own=$(at '< 3 Ok') end=$(at ' XPT0')
  [ -n "$late" ] && [ -n "$read" ] && [ -n "$own" ] && [ -n "$end" ] || { echo "a command or reply is missing"; exit 1; }
  [ "$read" -gt "$late" ] || { echo "the read of CV 1 went out before the late answer for CV 5 had come"; exit 1; }
  [ "$end" -ge "$own" ] || { echo "XPT0 went out before the answer for CV 1"; exit 1; }
  [ "$(grep -c ' XPTRD' "$folder/station.log")" = 2 ] || { echo "not exactly two reads"; exit 1; }
  echo "ok"
}

smoke_main "$@"
