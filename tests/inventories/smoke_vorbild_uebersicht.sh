#!/usr/bin/env bash
# The user's road to the prototype list in the real program under a virtual X server: a fresh program
# folder with a copy of the reference database; the main window's menu "&Datenbank", "Vorbilder",
# "Übersicht            " (keyboard: Alt+D, six times Down, Right, Down, Return) opens " Vorbilder Übersicht"
# at 1024 x 740 pixels with the normal pointer; its menu item "s&chließen" (Alt+C) closes it and "b&eenden"
# (Alt+E) ends the program.
# Usage: smoke_vorbild_uebersicht.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Vorbilder Übersicht$'

inside() {
  local list="" attempt key
  smoke_start
  for attempt in 1 2 3 4 5; do
    smoke_focus "$main"
    smoke_key "$main" alt+d
    for key in Down Down Down Down Down Down Right Down Return; do
      sleep 0.2
      xdotool key "$key"
    done
    list=$(smoke_wait_window "$caption" 10)
    [ -n "$list" ] && break
    xdotool key Escape Escape Escape
  done
  [ -n "$list" ] || smoke_fail "the prototype list did not open"
  smoke_check_size "$list" "the prototype list" 1024x740 1024x739 1024x738
  [ -n "${SMOKE_SHOT:-}" ] && import -window root "$SMOKE_SHOT"
  smoke_close_by_menu "$list" "$caption" "the prototype list"
  smoke_quit
  echo "ok"
}

outside() {
  smoke_require
  smoke_prepare_folder --writable
  smoke_in_xvfb
}

smoke_main "$@"
