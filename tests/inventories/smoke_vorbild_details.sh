#!/usr/bin/env bash
# The user's road to the prototype card in the real program under a virtual X server: a fresh program
# folder with a copy of the reference database; Ctrl+V in the main window ("Vorbilder" / "Details")
# opens the card on all cards (" Vorbilder anzeigen", 1024 x 740 pixels), its "Datei" / "s&chließen"
# (Alt+D, C) closes it; "b&eenden" (Alt+E) ends the program.
# Usage: smoke_vorbild_details.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

card='^ Vorbilder anzeigen$'

# Opens a window by the given action, checks its size, optionally takes a screenshot and closes it through
# the given keys. Usage: walk <caption pattern> <size> <what opened it> <screenshot or ""> <close keys>
# <action...>
walk() {
  local caption=$1 size=$2 road=$3 shot=$4 keys=$5 window="" geometry attempt
  shift 5
  # Right after a modal window closed, the main window may not have the focus back yet: try again.
  for attempt in 1 2 3; do
    smoke_focus "$main"
    sleep 0.5
    "$@"
    window=$(smoke_wait_window "$caption" 20)
    [ -n "$window" ] && break
  done
  [ -n "$window" ] || smoke_fail "$road did not open $caption"
  geometry=$(smoke_geometry "$window")
  echo "$road: $window $geometry"
  [ "$geometry" = "$size" ] || smoke_fail "$caption is $geometry, not $size"
  sleep 1
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  # The first key goes to the window (focused again on each try), the second to its open menu.
  for attempt in 1 2 3 4 5; do
    smoke_focus "$window"
    sleep 0.5
    smoke_key "$window" "${keys%% *}"
    if [ "${keys#* }" != "$keys" ]; then
      sleep 0.3
      xdotool key "${keys#* }"
    fi
    sleep 1
    smoke_window_open "$caption" || return 0
  done
  smoke_fail "s&chließen did not close $caption"
}

inside() {
  local shot=${1:-}
  smoke_start
  walk "$card" 1024x740 "Ctrl+V" "$shot" "alt+d c" smoke_key "$main" ctrl+v
  smoke_quit
  echo "ok"
}

outside() {
  smoke_require
  smoke_prepare_folder --writable
  smoke_in_xvfb "${3:-}"
}

smoke_main "$@"
