#!/usr/bin/env bash
# The user's roads to the MasterControl list and the digital address tool in the real program under a
# virtual X server. COM1 in a fresh program folder is a link to a pseudo-terminal that a simulated
# MasterControl serves; its list holds, after two named locomotives, one without a name ("5, 28, DCC")
# and one more after it. "E&xtras", "&MasterControl auslesen" opens " MasterControl auslesen" at
# 1024 x 740; its button "MasterControl auslesen" puts "XLOCDUMP\r" on the line and lists all four;
# "Lokomotive neu anlegen" chosen for the last two in "Aktion" (F2, Down, Return) and "in die
# Lok-Details übertragen" store them, which " Datenbanken vergleichen..." reports; "s&chließen" (Alt+C)
# closes it. "E&xtras", "digitale &Adressen" opens " Tools" at 430 x 584; "OK" lists the used addresses
# and enables "erweitert ...", which widens the window to 712 pixels; "s&chließen" closes it and
# "b&eenden" (Alt+E) ends the program.
# Usage: smoke_mastercontrol.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

mcCaption='^ MasterControl auslesen$'
toolCaption='^ Tools$'

# "E&xtras", then the item with the given access key; retried until the window shows.
openFromExtras() {
  smoke_open_by_keys --focus --pause 0.5 "$main" "$2" alt+x "$1"
}

# A click on "erweitert ..." of the address tool; true when the tool is 712 pixels wide after it.
widen() {
  smoke_click_client "$window" 335 506
  smoke_idle || smoke_fail "the program did not come back from erweitert ..."
  [ "$(smoke_geometry "$window" | cut -dx -f1)" = 712 ]
}

inside() {
  local shot=${1:-} window geometry row message
  smoke_start
  window=$(openFromExtras m "$mcCaption")
  [ -n "$window" ] || smoke_fail "&MasterControl auslesen did not open the window"
  smoke_check_size "$window" "the MasterControl window" 1024x740
  smoke_focus "$window"
  sleep 0.5
  # btnMCAuslesen stands at 8, 8 of the client area, 201 x 33 pixels.
  smoke_click_client "$window" 108 24
  smoke_wait_for 60 grep -q '^XLOCDUMP\\r$' "$folder/station.log" || smoke_fail "the read sent no XLOCDUMP"
  # The station answers at once, and the read's wait takes the answer in between the passes of its event
  # loop: two answers later the read fills the list, a matter of a few rows (nothing outside the window
  # shows when it is done).
  smoke_idle || smoke_fail "the program did not come back from the read"
  sleep 1
  # "Aktion" of the third and the fourth row: the grid's rows begin 100 pixels below the window's top,
  # 18 pixels each; the column begins 290 pixels from its left edge.
  for row in 2 3; do
    smoke_focus "$window"
    smoke_click_client "$window" 380 $((100 - 26 + row * 18 + 9))
    sleep 0.3
    xdotool key F2
    sleep 0.3
    xdotool key Down
    sleep 0.3
    xdotool key Return
    sleep 0.3
  done
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  # btnUebertragen stands at 217, 8 of the client area, 201 x 33 pixels.
  smoke_click_client "$window" 317 24
  # The reconciliation looks every entry up in the database before it reports.
  smoke_opened message "in die Lok-Details übertragen reported nothing" \
    smoke_wait_window '^ Datenbanken vergleichen\.\.\.$' 60
  smoke_focus "$message"
  smoke_key "$message" Return
  sleep 1
  [ -n "$shot" ] && import -window root "${shot%.png}-stored.png" 2>/dev/null
  smoke_close_by_menu "$window" "$mcCaption" "the MasterControl window"

  window=$(openFromExtras a "$toolCaption")
  [ -n "$window" ] || smoke_fail "digitale &Adressen did not open the address tool"
  smoke_check_size "$window" "the address tool" 430x584
  smoke_focus "$window"
  sleep 0.5
  # btnOK stands at 260, 28 of the client area and "erweitert ..." at 260, 493, both 150 x 27 pixels.
  smoke_click_client "$window" 335 41
  smoke_idle || smoke_fail "the program did not come back from OK"
  # "erweitert ..." is enabled once the addresses are listed, and the listing turns the event loop: a
  # click it takes meanwhile is lost. The widening is asked of the X server in the click's own turn, so
  # the width tells, once the program is idle, whether the click counted.
  smoke_wait_for 60 widen
  geometry=$(smoke_geometry "$window")
  echo "address tool widened $geometry"
  [ "${geometry%%x*}" = 712 ] || smoke_fail "erweitert ... did not widen the tool to 712 pixels ($geometry)"
  smoke_close "$window" "$toolCaption" "s&chließen did not close the address tool" alt+c
  smoke_quit
  echo "ok"
}

outside() {
  smoke_prepare_station --writable -- MasterControl "loco=5, 28, DCC" "loco=7, 14, MM2, 'Koef'"
  smoke_in_xvfb "${3:-}"
  command -v sqlite3 >/dev/null || { echo "missing sqlite3"; exit 1; }
  local stored
  # The copy held no locomotive before the walk, so the two stored are all of them (in number order: the
  # text fields carry the program's own collation, which sqlite3 does not know).
  stored=$(sqlite3 "$folder/Trassenhof.mdb" \
    "SELECT digAdr || '|' || Bezeichnung || '|' FROM Lokomotiven ORDER BY lfdNr")
  [ "$stored" = $'5||\n7|\'Koef\'|' ] || { echo "stored from the list: $stored"; exit 1; }
}

smoke_main "$@"
