#!/usr/bin/env bash
# The fixed-size windows under a window manager (twm, title bar and border of its own) in the real program
# under a virtual X server, on a generated collection (30 locomotives using decoders 1 to 30). "E&xtras",
# "digitale &Adressen" opens " Tools", which is placed at the screen's top left with its frame: its client
# stands below the title bar. Ctrl+L opens " Lokomotiven Details" on locomotive 1, whose button "CV" opens
# " CV-Tabelle" of decoder 1: the window its controls grow taller than designed stands the same way, its
# frame's top on the screen and its client where the Tools' client stood, and its client no taller than
# the controls and the margin above the grid below them.
# Usage: smoke_cv_tabelle_framed.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

details_caption='^ Lokomotiven Details$'
cv_caption='^ CV-Tabelle$'
tool_caption='^ Tools$'

# "<x> <y> <width> <height>" of a window's client on the screen.
client_place() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                           /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}'
}

# The window the manager put the client into (its frame); the root window while it has none.
frame_of() {
  xwininfo -tree -id "$1" | awk '/Parent window id:/ {print $4}'
}

framed() {
  local parent
  parent=$(frame_of "$1")
  [ -n "$parent" ] && [ "$parent" != "$(xwininfo -root | awk '/Window id:/ {print $4}')" ]
}

# The frame's top on the screen.
frame_top() {
  xwininfo -id "$(frame_of "$1")" | awk '/Absolute upper-left Y/ {print $4}'
}

# Clicks the detail window's button "CV" and waits for the CV table.
open_cv_table() {
  local attempt window
  for attempt in 1 2 3; do
    smoke_focus "$details"
    sleep 0.3
    # The button "CV" beside the decoder number.
    xdotool mousemove --window "$details" 464 512 click 1
    # Clicked again only when the program has handled the click and no table followed (its thousands
    # of CV rows load first).
    smoke_idle || return 1
    window=$(smoke_wait_window "$cv_caption" 30)
    [ -n "$window" ] && { echo "$window"; return 0; }
  done
  return 1
}

inside() {
  local shot=${1:-} wm tool details cv tool_place cv_place
  # Windows are placed where they ask, dialogs framed as well; the server's own font, since twm ends
  # when a font of its default set is missing.
  cat > "$folder/twmrc" <<'EOF'
RandomPlacement
UsePPosition "on"
DecorateTransients
NoGrabServer
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
EOF
  twm -f "$folder/twmrc" > "$folder/twm.log" 2>&1 &
  wm=$!
  smoke_start
  smoke_wait_for 20 framed "$main" || smoke_fail "the window manager did not frame the main window"

  smoke_opened tool "digitale &Adressen did not open the address tool" \
    smoke_open_by_keys --focus --pause 0.5 "$main" "$tool_caption" alt+x a
  smoke_wait_for 20 framed "$tool" || smoke_fail "the window manager did not frame the address tool"
  tool_place=$(client_place "$tool")
  echo "Tools: client at $tool_place, frame top $(frame_top "$tool")"
  [ "$(frame_top "$tool")" -ge 0 ] || smoke_fail "the frame of the address tool stands above the screen"
  smoke_close "$tool" "$tool_caption" "s&chließen did not close the address tool" alt+c

  smoke_opened details "Ctrl+L did not open the locomotive detail window" \
    smoke_open_by_keys --focus --escapes 0 "$main" "$details_caption" ctrl+l
  smoke_wait_for 20 framed "$details" || smoke_fail "the window manager did not frame the detail window"
  smoke_opened cv "the button CV did not open the CV table" open_cv_table
  smoke_wait_for 20 framed "$cv" || smoke_fail "the window manager did not frame the CV table"
  # The placement settles once the frame is known.
  sleep 1
  cv_place=$(client_place "$cv")
  echo "CV table: client at $cv_place, frame top $(frame_top "$cv")"
  [ -n "$shot" ] && import -window root "$shot" 2>/dev/null
  [ "$(frame_top "$cv")" -ge 0 ] || smoke_fail "the frame of the CV table stands above the screen"
  # Grown by what the controls need: the remark box's bottom (10305 twips) and the grid's margin of 8 pixels
  # below the bar.
  smoke_check_size "$cv" "the CV table" 719x715
  read -r tx ty _ <<<"$tool_place"
  read -r cx cy cw ch <<<"$cv_place"
  [ "$cx $cy" = "$tx $ty" ] || smoke_fail "the CV table's client stands at $cx $cy, the Tools' at $tx $ty"
  smoke_close_by_menu "$cv" "$cv_caption" "the CV table"
  smoke_close_by_menu "$details" "$details_caption" "the detail window" alt+d c
  smoke_quit
  kill "$wm" 2>/dev/null
  echo "ok"
}

outside() {
  local fill="$bin/../tests/fill_collection"
  smoke_require "$fill"
  command -v twm >/dev/null || { echo "missing twm (scripts/deps.sh installs it)"; exit 1; }
  command -v xwininfo >/dev/null || { echo "missing xwininfo (scripts/deps.sh installs it)"; exit 1; }
  smoke_prepare_folder --writable
  "$fill" "$folder/Trassenhof.mdb" 30 0 2000 4 12 20
  smoke_in_xvfb "${3:-}"
}

smoke_main "$@"
