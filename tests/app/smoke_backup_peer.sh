#!/usr/bin/env bash
# The backup in the real program under a virtual X server while a second instance on the same database
# saves steadily (the database_peer helper: each save one transaction of locomotives and as many
# wagons). "&Datenbank", "Daten&sicherung" (Alt+D, S) copies the database into the program folder, the
# default backup folder, and says so in " Datensicherung...", which Enter closes; five backups a second
# apart, then "b&eenden". Afterwards every copy opens whole through the program's database layer and
# holds each of the peer's saves wholly or not at all.
# Usage: smoke_backup_peer.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

saved='^ Datensicherung...$'

inside() {
  local shot=${1:-} message round input
  mkfifo "$folder/peer.in"
  "$folder/database_peer" "$folder" save < "$folder/peer.in" > "$folder/peer.log" 2>&1 &
  # The peer's input stays open while this holds it (a descriptor of the script's own would pass to the
  # program and keep it open after the script closes it).
  sleep 600 > "$folder/peer.in" &
  input=$!
  smoke_wait_for 20 grep -q '^saving$' "$folder/peer.log" || smoke_fail "the second instance did not save"
  smoke_start
  for round in 1 2 3 4 5; do
    # A backup waits for the peer's save to end, then for the file again at its reopening: on a busy
    # machine its message can take many seconds, and keys sent again meanwhile would start a second one.
    smoke_opened message "Daten&sicherung reported no backup (round $round)" \
      smoke_open_by_keys --pause 0.5 --wait 90 "$main" "$saved" alt+d s
    [ "$round" = 1 ] && [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
    smoke_focus "$message"
    smoke_key "$message" Return
    smoke_wait_for 60 eval '! smoke_window_open "$saved"' || smoke_fail "Enter did not close the message"
    # The identifier counts seconds: the next backup gets a name of its own.
    sleep 1.1
  done
  kill "$input"
  smoke_wait_for 20 grep -q '^saved ' "$folder/peer.log" || smoke_fail "the second instance did not end: $(cat "$folder/peer.log")"
  grep '^saved ' "$folder/peer.log"
  smoke_quit
}

outside() {
  local peer="$bin/../tests/database_peer" rows="$bin/../tests/read_rows" copy copies=0 check counts
  smoke_require "$peer" "$rows"
  smoke_prepare_folder --writable
  cp "$peer" "$folder/"
  smoke_in_xvfb "${3:-}"
  for copy in "$folder"/TrHo*.mdb; do
    [ -f "$copy" ] || break
    copies=$((copies + 1))
    check=$("$rows" "$copy" "PRAGMA integrity_check" 2>&1)
    [ "$check" = ok ] || { echo "$(basename "$copy") is damaged: $check"; exit 1; }
    counts=$("$rows" "$copy" "SELECT (SELECT COUNT(*) FROM Lokomotiven WHERE Bezeichnung = 'Peer'), (SELECT COUNT(*) FROM Wagen WHERE WagenNr = 'Peer')" 2>&1)
    [ "${counts%|*}" = "${counts#*|}" ] && [ $(( ${counts%|*} % 20 )) = 0 ] \
      || { echo "$(basename "$copy") holds half a save: locomotives|wagons $counts"; exit 1; }
    echo "$(basename "$copy"): whole, $counts"
  done
  [ "$copies" = 5 ] || { echo "$copies backup copies, not 5: $(ls "$folder")"; exit 1; }
  echo "ok"
}

smoke_main "$@"
