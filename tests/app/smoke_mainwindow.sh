#!/usr/bin/env bash
# Starts the real program under a virtual X server in a fresh program folder that holds a copy of the
# reference database, waits for the main window, closes it through its menu item "b&eenden" (Alt+E)
# and checks that the configuration file was written next to the executable.
# Usage: smoke_mainwindow.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

inside() {
  smoke_start
  echo "main window $main"
  smoke_quit
}

outside() {
  smoke_require
  smoke_prepare_folder --catalogue
  smoke_in_xvfb
  smoke_check_cfg "$folder/Trassenhof.cfg" "Trassenhof.cfg was not written"
  [ ! -e "$folder/Trassenhof.lock" ] || { echo "the instance lock was left behind"; exit 1; }
  echo "ok"
}

smoke_main "$@"
