#!/usr/bin/env bash
# The user's road to the decoder master data in the real program under a virtual X server: a fresh
# program folder with a copy of the reference database; Ctrl+D in the main window (the item
# "&Details       " of the menu "&Decoder") opens " Decoder" at 1024 x 740 pixels; its menu item
# "s&chließen" (Alt+C) closes it and "b&eenden" (Alt+E) ends the program.
# Usage: smoke_decoder_details.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Decoder$'

inside() {
  local details
  smoke_start
  smoke_opened details "the decoder master data did not open" \
    smoke_open_by_keys --focus "$main" "$caption" ctrl+d
  smoke_check_size "$details" "the decoder master data" 1024x740
  smoke_focus "$details"
  # A click on the empty area right of the CV grid makes the window the active one for the keys.
  xdotool mousemove --window "$details" 800 400 click 1
  smoke_close_by_menu "$details" "$caption" "the decoder master data"
  smoke_quit
  echo "ok"
}

smoke_main "$@"
