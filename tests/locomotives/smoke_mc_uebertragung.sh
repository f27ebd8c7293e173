#!/usr/bin/env bash
# The locomotive's parameters sent to a MasterControl from the real program under a virtual X server:
# COM1 in a fresh program folder is a link to a pseudo-terminal that a simulated MasterControl serves; the
# database holds one locomotive (address 3, name "V 200") whose decoder's protocol reads "DCC 28". Ctrl+L
# opens " Lokomotiven Details"; a right click on the input panel opens its popup, whose item "Parameter
# zur MC übertragen" puts "XLOCADD 3, 28, DCC, 'V 200'\r" on the line and reports it with
# " Parameter an MC übertragen..."; Enter closes that message, "s&chließen" the window and "b&eenden"
# (Alt+E) ends the program.
# Usage: smoke_mc_uebertragung.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

details_caption='^ Lokomotiven Details$'
message_caption='^ Parameter an MC übertragen\.\.\.$'

inside() {
  local shot=${1:-} details message
  smoke_start
  smoke_opened details "Ctrl+L did not open the locomotive detail window" \
    smoke_open_by_keys --escapes 0 "$main" "$details_caption" ctrl+l
  echo "details $details $(smoke_geometry "$details")"
  smoke_mc_transfer "$details" smoke_wait_for 60 smoke_window_open "$message_caption" \
    || smoke_fail "Parameter zur MC übertragen did not report a transfer"
  message=$(smoke_wait_window "$message_caption" 60)
  sleep 0.5
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  smoke_wait_for 60 grep -q 'XLOCADD' "$folder/station.log"
  smoke_close "$message" "$message_caption" "Enter did not close the message" Return
  smoke_close_by_menu "$details" "$details_caption" "the detail window"
  smoke_quit
}

outside() {
  smoke_mc_transfer_outside "${3:-}"
}

smoke_main "$@"
