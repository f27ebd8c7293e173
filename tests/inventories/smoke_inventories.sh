#!/usr/bin/env bash
# The user's roads to the three inventory windows in the real program under a virtual X server, on a
# fresh program folder with a copy of the reference database: a double-click on the pictograms
# "Zubehör", "Ersatzteile" and "Reparaturen" opens " Trassenhof Zubehör" (1024 x 740), " Ersatzteile"
# (1024 x 740) and " Reparaturen" (1016 x 740); each closes through its "s&chließen" (Alt+C); then
# "b&eenden" (Alt+E) ends the program.
# Usage: smoke_inventories.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

# Opens a window by a double-click at x, y of the main window, checks its size, closes it by its menu.
walk() {
  local x=$1 y=$2 caption=$3 size=$4 shot=${5:-} window
  smoke_opened window "the pictogram at $x,$y did not open $caption" \
    smoke_open_by_double_click "$main" "$x" "$y" "$caption" 30
  smoke_check_size "$window" "$caption" "$size"
  sleep 1
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  smoke_close_by_menu "$window" "$caption" "$caption"
}

inside() {
  smoke_start
  # Pictogram places in pixels of the work area below the menu bar (about 28 pixels high), at their
  # designed sizes: Zubehör 594, 24 (60 x 100); Ersatzteile 144, 184 (120 x 50); Reparaturen 282, 106 (70 x 60).
  walk 624 102 '^ Trassenhof Zubehör$' 1024x740 "${1:-}"
  walk 204 237 '^ Ersatzteile$' 1024x740
  walk 317 164 '^ Reparaturen$' 1016x740
  smoke_quit
  echo "ok"
}

smoke_main "$@"
