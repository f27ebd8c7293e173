#!/usr/bin/env bash
# The user's roads to the wagon windows in the real program under a virtual X server, on a fresh program
# folder whose database holds 2,000 generated wagons: a double-click on the pictogram "Wagen Übersicht"
# opens " Wagen Übersicht" at 1024 x 740 pixels; a double-click on its first row opens " Wagen Details";
# both close through their "s&chließen" (Alt+C). Ctrl+W in the main window and a double-click on the
# pictogram "Wagen Details" open the detail window at 1024 x 740; "b&eenden" (Alt+E) ends the program.
# Usage: smoke_wagons.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

overviewCaption='^ Wagen Übersicht$'
detailsCaption='^ Wagen Details$'

# Opens a window by a double-click at x, y of the main window and checks its size.
openByPictogram() {
  local x=$1 y=$2 caption=$3 window
  smoke_opened window "the pictogram at $x,$y did not open $caption" \
    smoke_open_by_double_click "$main" "$x" "$y" "$caption"
  smoke_check_size "$window" "$caption" 1024x740
  echo "$window"
}

inside() {
  local shot=${1:-} overview details
  smoke_start
  # Pictogram "Wagen Übersicht" stands at 16, 270 pixels of the work area below the menu bar, 312 x 55.
  overview=$(openByPictogram 172 325 "$overviewCaption" | tail -1)
  echo "overview $overview $(smoke_geometry "$overview")"
  sleep 1
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  # The first row of the grid lies below the two-line heading at the grid's top left.
  smoke_opened details "a double-click on a row did not open the detail window" \
    smoke_open_by_double_click "$overview" 120 88 "$detailsCaption" 30
  smoke_check_size "$details" "the detail window" 1024x740
  smoke_close_by_menu "$details" "$detailsCaption" "$detailsCaption"
  smoke_window_open "$overviewCaption" || smoke_fail "the overview closed with the detail window"
  smoke_close_by_menu "$overview" "$overviewCaption" "$overviewCaption"

  smoke_focus "$main"
  sleep 0.5
  smoke_opened details "Ctrl+W did not open the detail window" \
    smoke_open_by_keys --focus --wait 30 "$main" "$detailsCaption" ctrl+w
  smoke_check_size "$details" "the detail window" 1024x740
  smoke_close_by_menu "$details" "$detailsCaption" "$detailsCaption"

  # Pictogram "Wagen Details" stands at 412, 182 pixels of the work area, 148 x 64.
  details=$(openByPictogram 486 242 "$detailsCaption" | tail -1)
  smoke_close_by_menu "$details" "$detailsCaption" "$detailsCaption"
  smoke_quit
  echo "ok"
}

outside() {
  smoke_require
  smoke_prepare_folder --writable --fill 0 2000 0
  smoke_in_xvfb "${3:-}"
}

smoke_main "$@"
