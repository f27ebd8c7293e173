#!/usr/bin/env bash
# The user's road to the prototype card in the real program under a virtual X server: a program folder
# whose database holds 14 generated prototype cards (each with the choices "Tatzlager",
# "Nockenschaltwerk", "Eigenbau-Motor" and "hydraulisch", none of them the first entry of its list); the
# main window's menu "&Datenbank", "Vorbilder", "Details" (keyboard: Alt+D, six times Down, Right,
# Return) opens " Vorbilder anzeigen" on all cards; its "s&chließen" (Alt+C) closes it without a key
# typed, "b&eenden" (Alt+E) ends the program. Every card is read back from the database afterwards and
# must be as it was.
# Usage: smoke_vorbild_details.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Vorbilder anzeigen$'

inside() {
  local card
  smoke_start
  card=$(smoke_open_by_keys --focus --pause 0.2 --escapes 3 "$main" "$caption" \
    alt+d Down Down Down Down Down Down Right Return)
  [ -n "$card" ] || smoke_fail "the prototype card did not open"
  smoke_check_size "$card" "the prototype card" 1024x740 1024x739 1024x738
  [ -n "${SMOKE_SHOT:-}" ] && import -window root "$SMOKE_SHOT"
  smoke_close_by_menu "$card" "$caption" "the prototype card"
  smoke_quit
  echo "ok"
}

cards() {
  "$reader" "$folder/Trassenhof.mdb" \
    "SELECT Typ, Traktion, Antrieb, Steuerung, Motorbauart, Leistungsuebertragung FROM Vorbilder ORDER BY Typ"
}

outside() {
  local fill="$bin/../tests/fill_collection" before after
  reader="$bin/../tests/read_rows"
  smoke_require "$fill" "$reader"
  smoke_prepare_folder --writable
  "$fill" "$folder/Trassenhof.mdb" 20 0 0 0 0 0 14 0
  before=$(cards)
  [ "$(grep -c '|Tatzlager|Nockenschaltwerk|Eigenbau-Motor|hydraulisch$' <<<"$before")" -eq 14 ] \
    || { echo "the generated cards are not as expected:"; echo "$before"; exit 1; }
  smoke_in_xvfb "${3:-}"
  grep -q '^ok$' "$folder/result.txt" || exit 1
  after=$(cards)
  if [ "$after" != "$before" ]; then
    echo "the cards changed without a key typed:"
    diff <(echo "$before") <(echo "$after") || true
    exit 1
  fi
  echo "all 14 cards read back unchanged"
}

smoke_main "$@"
