#!/usr/bin/env bash
# The special wagon lists have no road a user can take: their main-window items are hidden, and hidden
# items stay out of reach of the keyboard too. In the real program under a virtual X server: Alt+B (the
# hidden "&Bestellungen") followed by Return, Down/Return or Up/Return opens neither of its windows; in
# "&Datenbank" > "&Wagen" the Up key wraps from the first item to "Übersicht", the last item shown, not
# to the hidden "Sonderwagen" behind it, so Return opens " Wagen Übersicht" (which also shows that the
# keys arrive).
# Usage: smoke_hidden_lists.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

hiddenLists='^ (Waggons \(Wünsche\)|Lokomotiven \(bestellt\)|Sonderwagen|märklin-Magazin)$'
overviewCaption='^ Wagen Übersicht$'

inside() {
  local keys overview
  smoke_start
  for keys in "Return" "Down Return" "Up Return"; do
    smoke_focus "$main"
    sleep 0.5
    smoke_key "$main" alt+b
    sleep 0.5
    # shellcheck disable=SC2086
    xdotool key $keys
    sleep 1.5
    smoke_window_open "$hiddenLists" && smoke_fail "Alt+B, $keys opened a hidden list"
    xdotool key Escape
  done

  overview=$(smoke_open_by_keys --focus --pause 0.5 "$main" "$overviewCaption" alt+d w Up Return)
  smoke_window_open "$hiddenLists" && smoke_fail "Up in the wagon submenu reached a hidden item"
  [ -n "$overview" ] || smoke_fail "Alt+D, W, Up, Return did not open the wagon overview"
  smoke_focus "$overview"
  sleep 0.5
  smoke_close "$overview" "$overviewCaption" "s&chließen did not close the wagon overview" alt+c
  smoke_quit
  echo "ok"
}

smoke_main "$@"
