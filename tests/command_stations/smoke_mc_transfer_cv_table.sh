#!/usr/bin/env bash
# The CV table opened over the locomotive detail window while "Parameter zur MC übertragen" waits for a
# MasterControl that never answers, in the real program under a virtual X server: COM1 in a fresh program
# folder is a link to a pseudo-terminal that a silent simulated MasterControl serves. Ctrl+L opens
# " Lokomotiven Details", its popup's "Parameter zur MC übertragen" puts the line out, and the button "CV"
# opens " CV-Tabelle" during the wait. There the first item the keyboard reaches in the menu "IntelliBox"
# is "Übertragung abbrechen": the transfers are off while the other window's transfer waits, so no
# "XPTRD" goes out and no abort is reported. Closed again with "s&chließen", the table leaves the port to
# the waiting transfer: no central error message shows, and the transfer ends with its own message
# (" Parameter an MC übertragen..."). The program ends normally through "b&eenden".
# Usage: smoke_mc_transfer_cv_table.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

details_caption='^ Lokomotiven Details$'
cv_caption='^ CV-Tabelle$'
read_caption='^ CVs einlesen\.\.\.\.$'
message_caption='^ Parameter an MC übertragen\.\.\.$'
error_caption='^ zentrale Fehlerbehandlung\.\.\.$'

inside() {
  local shot=${1:-} details table message attempt
  smoke_start
  smoke_opened details "Ctrl+L did not open the locomotive detail window" \
    smoke_open_by_keys --escapes 0 "$main" "$details_caption" ctrl+l
  smoke_mc_transfer "$details" smoke_wait_for 60 grep -q 'XLOCADD' "$folder/station.log" \
    || smoke_fail "Parameter zur MC übertragen put no line out"

  # The button "CV" beside the decoder number, while the transfer waits for the station.
  for attempt in 1 2 3; do
    smoke_focus "$details"
    sleep 0.3
    xdotool mousemove --window "$details" 464 512 click 1
    # Clicked again only when the program has handled the click and no table followed.
    smoke_idle || smoke_fail "the program did not handle the click on CV"
    table=$(smoke_wait_window "$cv_caption" 30)
    [ -n "$table" ] && break
  done
  [ -n "$table" ] || smoke_fail "the button CV did not open the CV table during the transfer"

  # "IntelliBox" is the menu right of "&Datei"; Down reaches its first item that is on.
  smoke_focus "$table"
  sleep 0.5
  smoke_key "$table" alt+d
  sleep 0.3
  xdotool key Right
  sleep 0.3
  xdotool key Down Return
  # A read that began would show its window in the item's own turn.
  smoke_idle || smoke_fail "the program did not handle the menu item"
  sleep 1.5
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  smoke_window_open "$read_caption" && smoke_fail "a CV read began during the other window's transfer"
  grep -q 'XPTRD' "$folder/station.log" && smoke_fail "XPTRD went out during the other window's transfer"

  smoke_close_by_menu "$table" "$cv_caption" "the CV table"
  # The transfer waits for the silent station up to ten seconds from its line.
  message=$(smoke_wait_window "$message_caption" 120)
  smoke_window_open "$error_caption" && smoke_fail "a central error message showed after the CV table closed"
  [ -n "$message" ] || smoke_fail "the transfer's own message did not show"
  smoke_key "$message" Return
  sleep 1
  smoke_window_open "$error_caption" && smoke_fail "a central error message followed the transfer's message"
  smoke_close_by_menu "$details" "$details_caption" "the detail window" alt+d c
  kill -0 "$pid" 2>/dev/null || smoke_fail "the program ended"
  smoke_quit
  echo "ok"
}

outside() {
  smoke_mc_transfer_outside "${3:-}" silent
}

smoke_main "$@"
