#!/usr/bin/env bash
# The user's road to the IntelliBox CV window in the real program under a virtual X server: COM1 in a
# fresh program folder is a link to a pseudo-terminal that the simulated IntelliBox serves. "E&xtras",
# "&CVs / Register lesen und schreiben ...", "DCC-Format" opens the window; CV 29 typed and read with
# Enter puts "XPTRD29\r" and "XPT0\r" on the line; "s&chließen" (Alt+C) closes the window and
# "b&eenden" (Alt+E) ends the program.
# Usage: smoke_zentrale_ib.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ DCC - CVs & IntelliBox$'

inside() {
  smoke_start
  # "E&xtras", then "&CVs / Register ...", where "DCC-Format" is the first item.
  local window
  smoke_opened window "DCC-Format did not open the window" \
    smoke_open_by_keys --pause 0.5 --escapes 3 "$main" "$caption" alt+x c Return
  echo "CV window $window $(smoke_geometry "$window")"
  smoke_focus "$window"
  sleep 0.5
  # The CV box has the focus: CV 29, read with Enter.
  xdotool key ctrl+a 2 9 Return
  # The read ends with XPT0; a close before it would abort the read. The station's log has the last say.
  smoke_wait_for 120 grep -q '^XPT0\\r$' "$folder/station.log"
  smoke_close "$window" "$caption" "s&chließen did not close the window" alt+c
  smoke_quit
}

outside() {
  smoke_prepare_station --writable --catalogue
  smoke_in_xvfb
  smoke_station_got $'XPTRD29\\r\nXPT0\\r' "XPTRD29 and XPT0"
  echo "ok"
}

smoke_main "$@"
