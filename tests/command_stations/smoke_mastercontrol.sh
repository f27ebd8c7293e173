#!/usr/bin/env bash
# The user's roads to the MasterControl list and the digital address tool in the real program under a
# virtual X server. COM1 in a fresh program folder is a link to a pseudo-terminal that a simulated
# MasterControl serves. "E&xtras", "&MasterControl auslesen" opens " MasterControl auslesen" at
# 1024 x 740; its button "MasterControl auslesen" puts "XLOCDUMP\r" on the line; "s&chließen" (Alt+C)
# closes it. "E&xtras", "digitale &Adressen" opens " Tools" at 430 x 584; "OK" lists the used addresses
# and enables "erweitert ...", which widens the window to 712 pixels; "s&chließen" closes it and
# "b&eenden" (Alt+E) ends the program.
# Usage: smoke_mastercontrol.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

mcCaption='^ MasterControl auslesen$'
toolCaption='^ Tools$'

# "E&xtras", then the item with the given access key; retried until the window shows.
openFromExtras() {
  smoke_open_by_keys --focus --pause 0.5 "$main" "$2" alt+x "$1"
}

inside() {
  local shot=${1:-} window geometry i
  smoke_start
  window=$(openFromExtras m "$mcCaption")
  [ -n "$window" ] || smoke_fail "&MasterControl auslesen did not open the window"
  smoke_check_size "$window" "the MasterControl window" 1024x740
  smoke_focus "$window"
  sleep 0.5
  # btnMCAuslesen stands at 8, 8 of the client area, 201 x 33 pixels.
  smoke_click_client "$window" 108 24
  for i in $(seq 1 40); do
    grep -q '^XLOCDUMP\\r$' "$folder/station.log" && break
    sleep 0.25
  done
  grep -q '^XLOCDUMP\\r$' "$folder/station.log" || smoke_fail "the read sent no XLOCDUMP"
  sleep 1
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  smoke_close "$window" "$mcCaption" "s&chließen did not close the MasterControl window" alt+c

  window=$(openFromExtras a "$toolCaption")
  [ -n "$window" ] || smoke_fail "digitale &Adressen did not open the address tool"
  smoke_check_size "$window" "the address tool" 430x584
  smoke_focus "$window"
  sleep 0.5
  # btnOK stands at 260, 28 of the client area and "erweitert ..." at 260, 493, both 150 x 27 pixels.
  smoke_click_client "$window" 335 41
  sleep 1
  smoke_click_client "$window" 335 506
  for i in $(seq 1 20); do
    geometry=$(smoke_geometry "$window")
    [ "${geometry%%x*}" = 712 ] && break
    sleep 0.25
  done
  echo "address tool widened $geometry"
  [ "${geometry%%x*}" = 712 ] || smoke_fail "erweitert ... did not widen the tool to 712 pixels ($geometry)"
  smoke_close "$window" "$toolCaption" "s&chließen did not close the address tool" alt+c
  smoke_quit
  echo "ok"
}

outside() {
  local server="$bin/../tests/pty_station_server"
  smoke_require "$server"
  smoke_prepare_folder --writable
  smoke_start_station "$server" MasterControl
  smoke_in_xvfb "${3:-}"
}

smoke_main "$@"
