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
  local list
  smoke_start
  list=$(smoke_open_by_keys --focus --pause 0.2 --escapes 3 "$main" "$caption" \
    alt+d Down Down Down Down Down Down Right Down Return)
  [ -n "$list" ] || smoke_fail "the prototype list did not open"
  smoke_check_size "$list" "the prototype list" 1024x740 1024x739 1024x738
  [ -n "${SMOKE_SHOT:-}" ] && import -window root "$SMOKE_SHOT"
  smoke_close_by_menu "$list" "$caption" "the prototype list"
  smoke_quit
  echo "ok"
}

smoke_main "$@"
