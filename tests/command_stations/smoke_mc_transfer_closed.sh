#!/usr/bin/env bash
# The locomotive detail window closed while "Parameter zur MC übertragen" waits for a MasterControl that
# never answers, in the real program under a virtual X server: COM1 in a fresh program folder is a link to
# a pseudo-terminal that a silent simulated MasterControl serves. Ctrl+L opens " Lokomotiven Details", its
# popup's "Parameter zur MC übertragen" puts the line out, and Alt+D, C closes the window a second later.
# The window goes at once, no message about the transfer shows, the program keeps running and ends
# normally through "b&eenden".
# Usage: smoke_mc_transfer_closed.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

details_caption='^ Lokomotiven Details$'
message_caption='^ Parameter an MC übertragen\.\.\.$'

inside() {
  local shot=${1:-} details seen
  smoke_start
  smoke_opened details "Ctrl+L did not open the locomotive detail window" \
    smoke_open_by_keys --escapes 0 "$main" "$details_caption" ctrl+l
  smoke_mc_transfer "$details" smoke_wait_for 60 grep -q 'XLOCADD' "$folder/station.log" \
    || smoke_fail "Parameter zur MC übertragen put no line out"
  seen=$(smoke_ms)
  sleep 1
  # The transfer waits for the station's answer; the close ends that wait instead of waiting for it.
  smoke_key "$details" alt+d
  # The menu is open once the program has handled Alt+D (the transfer's wait turns the event loop).
  smoke_idle || smoke_fail "the program did not handle Alt+D"
  sleep 0.3
  # The transfer gives the silent station ten seconds: a close that a busy machine delays past them
  # would meet the transfer's message instead, and says nothing of the close.
  [ $(($(smoke_ms) - seen)) -lt 7000 ] || smoke_held_back "the close could not be sent during the transfer's wait"
  xdotool key c
  # "At once" counts from the key: the window goes when the transfer's wait has seen the abort, well
  # inside the ten seconds the station would otherwise be waited for.
  smoke_within 2 "Alt+D, C did not close the window during the transfer" \
    eval '! smoke_window_open "$details_caption"'
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  sleep 1
  smoke_window_open "$message_caption" && smoke_fail "a message about the transfer showed after the window closed"
  kill -0 "$pid" 2>/dev/null || smoke_fail "the program ended after the window closed"
  smoke_quit
}

outside() {
  smoke_mc_transfer_outside "${3:-}" silent
}

smoke_main "$@"
