#!/usr/bin/env bash
# The locomotive detail window's last-viewed list in the real program under a virtual X server, on a
# copy of the reference database holding twelve generated locomotives (keys 1 to 12):
# - Ctrl+L opens the window on all locomotives; Ctrl+N there stores locomotive 13 and takes it in;
#   "Datei" / "s&chließen" closes it;
# - the overview (first pictogram) opens it with "E&xtras" / "&Details" on its first row, locomotive 1,
#   which is taken in when the window closes at once;
# - at shut-down the configuration file holds the list newest first: 1, 13 and six empty entries.
# Usage: smoke_lokomotiven_details_zuletzt.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Lokomotiven Details$'
overviewCaption='^ Lokomotiven Übersicht$'

inside() {
  local shot=${1:-} details overview
  smoke_start
  smoke_opened details "Ctrl+L did not open the detail window" smoke_open_by_keys "$main" "$caption" ctrl+l
  smoke_focus "$details"
  sleep 1
  smoke_key "$details" ctrl+n
  sleep 1
  smoke_close_by_menu "$details" "$caption" "the detail window" alt+d c

  # The first pictogram stands at 16, 22 pixels in the work area below the menu bar, 300 x 60 pixels.
  smoke_opened overview "the pictogram did not open the overview" \
    smoke_open_by_double_click "$main" 166 80 "$overviewCaption"
  smoke_opened details "E&xtras / &Details did not open the detail window" \
    smoke_open_by_keys --focus "$overview" "$caption" alt+x d
  sleep 1
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  smoke_close_by_menu "$details" "$caption" "the detail window" alt+d c
  smoke_close_by_menu "$overview" "$overviewCaption" "the overview"
  smoke_quit
  echo "ok"
}

outside() {
  local cfg entries
  smoke_require
  smoke_prepare_folder --writable --fill 12 0 0
  smoke_in_xvfb "${3:-}"
  cfg="$folder/Trassenhof.cfg"
  smoke_check_cfg "$cfg" "no Trassenhof.cfg written at shut-down"
  entries=$(grep -a -A8 '^\[LastLok IDs\]' "$cfg" | tail -n 8 | tr -d '\r' | paste -sd ',')
  [ "$entries" = "1,13,,,,,," ] || { echo "last-viewed entries are '$entries', not '1,13,,,,,,'"; exit 1; }
  echo "last-viewed entries $entries"
}

smoke_main "$@"
