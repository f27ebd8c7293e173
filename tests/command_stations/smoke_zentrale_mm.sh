#!/usr/bin/env bash
# The user's road to the Motorola register programming in the real program under a virtual X server:
# COM1 in a fresh program folder is a link to a pseudo-terminal that a simulated station serves.
# "E&xtras", "&CVs / Register lesen und schreiben ...", "Motorola-Format" opens " fx- und mfx-Decoder
# programmieren" at 1024 x 740; "S T O P" of its driving panel sends the drive byte 0 to address 1;
# choosing the ControlUnit 6021 and "schreiben" starts the sequence, whose
# first byte is the power-off 97; "s&chließen" (Alt+C) in the middle of it ends the sequence and closes
# the window at once, so the power-on of its fifth step never goes out; "b&eenden" (Alt+E) ends the
# program.
# Usage: smoke_zentrale_mm.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ fx- und mfx-Decoder programmieren$'

stopSent() {
  LC_ALL=C grep -qaP '^\x00\x01$' "$folder/station.log"
}

powerOffSent() {
  grep -qax a "$folder/station.log"
}

inside() {
  local shot=${1:-} window
  smoke_start
  # "Motorola-Format" is the second entry of the submenu and has no access key.
  smoke_opened window "Motorola-Format did not open the window" \
    smoke_open_by_keys --pause 0.5 --escapes 3 "$main" "$caption" alt+x c Down Return
  smoke_check_size "$window" "the register window" 1024x740
  smoke_focus "$window"
  sleep 0.5
  # btnStop of the driving panel stands at 769, 208 of the client area, 113 x 41 pixels.
  smoke_click_client "$window" 825 228
  smoke_wait_for 60 stopSent || smoke_fail "S T O P sent no drive command"
  # btnUnit(0), the 6021, stands at 16, 16 of the client area, 121 x 81 pixels; btnSchreiben at 72, 249,
  # 81 x 23 pixels.
  smoke_click_client "$window" 76 56
  sleep 0.3
  smoke_click_client "$window" 112 260
  smoke_wait_for 60 powerOffSent || smoke_fail "schreiben sent no power-off"
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  smoke_close_by_menu "$window" "$caption" "the register window"
  smoke_quit
}

outside() {
  smoke_prepare_station --writable
  smoke_in_xvfb "${3:-}"
  grep -qax '`' "$folder/station.log" && { echo "the sequence went on after the window closed"; exit 1; }
  echo "ok"
}

smoke_main "$@"
