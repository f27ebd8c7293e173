#!/usr/bin/env bash
# The user's road to the locomotive overview in the real program under a virtual X server: a fresh
# program folder with a copy of the reference database holding 20,000 generated locomotives; a
# double-click on the first pictogram opens " Lokomotiven Übersicht" at 1024 x 739 pixels; its menu
# item "s&chließen" (Alt+C) closes it and "b&eenden" (Alt+E) ends the program.
# Usage: smoke_lokomotiven_uebersicht.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Lokomotiven Übersicht$'

inside() {
  local overview
  smoke_start
  # The first pictogram stands at 16, 22 pixels in the work area below the menu bar, 300 x 60 pixels.
  smoke_opened overview "the overview did not open" smoke_open_by_double_click "$main" 166 80 "$caption"
  smoke_check_size "$overview" "the overview" 1024x739
  smoke_close_by_menu "$overview" "$caption" "the overview"
  smoke_quit
  echo "ok"
}

outside() {
  smoke_require
  smoke_prepare_folder --writable --fill 20000 0 0
  smoke_in_xvfb
}

smoke_main "$@"
