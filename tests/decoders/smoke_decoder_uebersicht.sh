#!/usr/bin/env bash
# The user's road to the decoder overview in the real program under a virtual X server: a fresh program
# folder with a copy of the reference database; a double-click on the pictogram "Decoder" opens
# " Decoder Übersicht" at 1024 x 740 pixels; its menu item "s&chließen" (Alt+C) closes it and
# "b&eenden" (Alt+E) ends the program.
# Usage: smoke_decoder_uebersicht.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Decoder Übersicht$'

inside() {
  local overview
  smoke_start
  # The pictogram "Decoder" stands at 32, 116 pixels in the work area below the menu bar, 88 x 66 pixels.
  smoke_opened overview "the decoder overview did not open" \
    smoke_open_by_double_click "$main" 76 177 "$caption"
  smoke_check_size "$overview" "the decoder overview" 1024x740
  smoke_close_by_menu "$overview" "$caption" "the decoder overview"
  smoke_quit
  echo "ok"
}

smoke_main "$@"
