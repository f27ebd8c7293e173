#!/usr/bin/env bash
# The user's road from the wagon detail window to the decoder picker in the real program under a virtual
# X server: a fresh program folder with a copy of the reference database; a double-click on the pictogram
# "Wagen Details" opens " Wagen Details"; its menu "Decoder" (reached from "&Datei" with the Right key)
# and "&freien Decoder wählen" open the picker " freien Decoder wählen", whose "s&chließen" (Alt+C) closes
# it; "Datei" / "s&chließen" closes the detail window and "b&eenden" (Alt+E) ends the program.
# Usage: smoke_wagen_decoder.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

details_caption='^ Wagen Details$'
picker_caption='^ freien Decoder wählen$'

inside() {
  local shot=${1:-} details picker
  smoke_start
  # The pictogram "Wagen Details" stands at 420, 210 pixels in the work area below the menu bar, 148 x 64.
  smoke_opened details "the pictogram did not open the wagon detail window" \
    smoke_open_by_double_click "$main" 485 240 "$details_caption"
  echo "details $details $(smoke_geometry "$details")"
  smoke_opened picker "&freien Decoder wählen did not open the picker" \
    smoke_open_by_keys --focus "$details" "$picker_caption" alt+d Right f
  echo "picker $picker $(smoke_geometry "$picker")"
  sleep 1
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  smoke_close_by_menu "$picker" "$picker_caption" "the picker"
  smoke_window_open "$details_caption" || smoke_fail "the detail window closed with the picker"
  smoke_close_by_menu "$details" "$details_caption" "the detail window" alt+d c
  smoke_quit
  echo "ok"
}

smoke_main "$@"
