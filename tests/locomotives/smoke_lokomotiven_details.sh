#!/usr/bin/env bash
# The user's road to the locomotive detail window in the real program under a virtual X server: a fresh
# program folder with a copy of the reference database; Ctrl+L in the main window opens
# " Lokomotiven Details" at 1024 x 740 pixels, "Datei" / "s&chließen" (Alt+D, C) closes it; a
# double-click on the second pictogram opens it again; "b&eenden" (Alt+E) ends the program.
# Usage: smoke_lokomotiven_details.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Lokomotiven Details$'

inside() {
  local shot=${1:-} details
  smoke_start
  smoke_opened details "Ctrl+L did not open the detail window" \
    smoke_open_by_keys --focus "$main" "$caption" ctrl+l
  smoke_check_size "$details" "the detail window" 1024x740
  sleep 1
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  smoke_close_by_menu "$details" "$caption" "the detail window" alt+d c
  # The second pictogram stands at 420, 22 pixels in the work area below the menu bar, 75 x 100 pixels.
  smoke_opened details "the pictogram did not open the detail window" \
    smoke_open_by_double_click "$main" 457 100 "$caption"
  smoke_close_by_menu "$details" "$caption" "the detail window" alt+d c
  smoke_quit
  echo "ok"
}

smoke_main "$@"
