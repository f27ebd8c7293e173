#!/usr/bin/env bash
# Starts the real program under a virtual X server in a fresh program folder, opens the configuration
# window through the main window's menu "&Konfiguration" (Alt+K), closes it through its menu item
# "s&chließen" (Alt+C) and checks that closing it wrote the configuration file while the program still
# runs; then ends the program through "b&eenden".
# Usage: smoke_configuration.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

inside() {
  smoke_start
  [ -e "$folder/Trassenhof.cfg" ] && smoke_fail "Trassenhof.cfg is there before the configuration window closed"
  local config attempt
  smoke_opened config "the configuration window did not open" \
    smoke_open_by_keys --escapes 0 "$main" '^ Konfiguration$' alt+k
  echo "configuration window $config"
  smoke_focus "$config"
  sleep 1
  # Alt+C is sent again only when the program has handled it and the window is still there; a window that
  # went writes the file in its close.
  for attempt in 1 2 3 4 5; do
    smoke_key "$config" alt+c
    smoke_idle || smoke_fail "the program did not handle Alt+C"
    smoke_shown "$config" '^ Konfiguration$' || break
  done
  smoke_wait_for 60 test -e "$folder/Trassenhof.cfg"
  [ -e "$folder/Trassenhof.cfg" ] || smoke_fail "closing the configuration window wrote no Trassenhof.cfg"
  cp "$folder/Trassenhof.cfg" "$folder/written.cfg"
  kill -0 "$pid" 2>/dev/null || { echo "the program ended with the configuration window"; exit 1; }
  smoke_quit
}

outside() {
  smoke_require
  smoke_prepare_folder --catalogue
  smoke_in_xvfb
  smoke_check_cfg "$folder/written.cfg" "Trassenhof.cfg was not written by the configuration window"
  echo "ok"
}

smoke_main "$@"
