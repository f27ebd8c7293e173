#!/usr/bin/env bash
# A register sequence the station refuses, in the real program under a virtual X server: the simulated
# IntelliBox on the pseudo-terminal holds special option 663 at 0, so it answers the reset with an error.
# "E&xtras", "&CVs / Register lesen und schreiben ...", "Motorola-Format" opens " fx- und mfx-Decoder
# programmieren"; choosing the IntelliBox and "schreiben" starts the sequence, which must end at the
# reset with the station's refusal under " zentrale Fehlerbehandlung..." (Enter closes it): nothing goes
# out after "X@@". "s&chließen" (Alt+C) closes the window and "b&eenden" (Alt+E) ends the program.
# Usage: smoke_refused_reset.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ fx- und mfx-Decoder programmieren$'
refusal_caption='^ zentrale Fehlerbehandlung\.\.\.$'

inside() {
  local shot=${1:-} window message
  smoke_start
  # "Motorola-Format" is the second entry of the submenu and has no access key.
  smoke_opened window "Motorola-Format did not open the window" \
    smoke_open_by_keys --pause 0.5 --escapes 3 "$main" "$caption" alt+x c Down Return
  smoke_focus "$window"
  sleep 0.5
  # btnUnit(2), the IntelliBox, stands at 272, 16 of the client area, 121 x 81 pixels; btnSchreiben at
  # 72, 249, 81 x 23 pixels.
  smoke_click_client "$window" 332 56
  sleep 0.3
  smoke_click_client "$window" 112 260
  # The sequence's commands before the reset each wait for the station's answer.
  smoke_opened message "the refused reset was not reported" smoke_wait_window "$refusal_caption" 120
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  smoke_close "$message" "$refusal_caption" "Enter did not close the refusal" Return
  smoke_close_by_menu "$window" "$caption" "the register window"
  smoke_quit
}

outside() {
  smoke_prepare_station --writable -- IntelliBox option=663=0
  smoke_in_xvfb "${3:-}"
  smoke_station_got 'X@@\r' "the reset"
  echo "ok"
}

smoke_main "$@"
