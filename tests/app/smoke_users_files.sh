#!/usr/bin/env bash
# Starts the real program under a virtual X server in a program folder that holds the user's own copies
# of the configuration file, what a killed save left and a configuration file of 3 GB without a line end
# (a hole, so it takes no disk); ends it through "b&eenden" (Alt+E) and checks that the user's files are
# kept unchanged, the killed save's leftover is gone and the configuration was written anew.
# Usage: smoke_users_files.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

users_files=(Trassenhof.cfg.backup Trassenhof.cfg.sicher .Trassenhof.cfg.kopie1 Trassenhof.cfg.bak Trassenhof.cfg.Kopie2)

inside() {
  smoke_start
  echo "main window $main"
  smoke_quit
}

outside() {
  local name leftover
  smoke_require
  smoke_prepare_folder --writable
  for name in "${users_files[@]}"; do
    printf 'des Benutzers %s\r\n' "$name" > "$folder/$name"
  done
  leftover="$folder/.Trassenhof.cfg.trassenhof-saving-Ab12Cd"
  printf 'halb' > "$leftover"
  truncate -s 3G "$folder/Trassenhof.cfg"
  smoke_in_xvfb
  for name in "${users_files[@]}"; do
    [ -f "$folder/$name" ] || { echo "the user's $name was removed"; exit 1; }
    [ "$(cat "$folder/$name")" = "$(printf 'des Benutzers %s\r\n' "$name")" ] || { echo "the user's $name was changed"; exit 1; }
  done
  [ ! -e "$leftover" ] || { echo "the killed save's leftover was left"; exit 1; }
  smoke_check_cfg "$folder/Trassenhof.cfg" "Trassenhof.cfg was not written"
  echo "ok"
}

smoke_main "$@"
