#!/usr/bin/env bash
# The user's road to the locomotive detail window in the real program under a virtual X server: a fresh
# program folder with a copy of the reference database; Ctrl+L in the main window opens
# " Lokomotiven Details" at 1024 x 740 pixels, "Datei" / "s&chließen" (Alt+D, C) closes it; a
# double-click on the second pictogram opens it again; "b&eenden" (Alt+E) ends the program.
# Usage: smoke_lokomotiven_details.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
bin=$1
shot=${3:-}
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps.sh installs it)"; exit 1; }
done
[ -x "$bin/trassenhof" ] || { echo "no $bin/trassenhof"; exit 1; }
[ -f "$bin/RefDB.mdb" ] || { echo "no $bin/RefDB.mdb"; exit 1; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$bin/trassenhof" "$folder/"
cp "$bin/RefDB.mdb" "$folder/Trassenhof.mdb"
chmod u+w "$folder/Trassenhof.mdb"

cat > "$folder/run.sh" <<'INNER'
set -u
folder=$1
shot=$2
unset QT_QPA_PLATFORM
"$folder/trassenhof" > "$folder/out.log" 2>&1 &
pid=$!
fail() { echo "$1"; kill "$pid" 2>/dev/null; exit 1; }
title='^ Lokomotiven Details$'
closeDetails() {
  local details=$1
  xdotool windowfocus --sync "$details" 2>/dev/null || xdotool windowfocus "$details"
  sleep 0.5
  for attempt in 1 2 3 4 5; do
    xdotool key --window "$details" alt+d 2>/dev/null || xdotool key alt+d
    sleep 0.3
    xdotool key c
    sleep 1
    [ -z "$(xdotool search --name "$title" 2>/dev/null)" ] && return 0
  done
  fail "s&chließen did not close the detail window"
}
main=$(timeout 60 xdotool search --sync --name '^ Trassenhof Verwaltung$' | head -1)
[ -n "$main" ] || fail "main window did not appear"
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
sleep 1
xdotool key --window "$main" ctrl+l 2>/dev/null || xdotool key ctrl+l
details=$(timeout 60 xdotool search --sync --name "$title" | head -1)
[ -n "$details" ] || fail "Ctrl+L did not open the detail window"
geometry=$(xdotool getwindowgeometry "$details" | sed -n 's/.*Geometry: //p')
echo "details $details $geometry"
[ "$geometry" = "1024x740" ] || fail "the detail window is $geometry, not 1024x740"
sleep 1
[ -n "$shot" ] && import -window root "$shot" 2>/dev/null
closeDetails "$details"
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
sleep 0.5
# The second pictogram stands at 420, 22 pixels in the work area below the menu bar, 75 x 100 pixels.
xdotool mousemove --window "$main" 457 100 click --repeat 2 --delay 80 1
details=$(timeout 60 xdotool search --sync --name "$title" | head -1)
[ -n "$details" ] || fail "the pictogram did not open the detail window"
closeDetails "$details"
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
for attempt in 1 2 3 4 5; do
  xdotool key --window "$main" alt+e 2>/dev/null || xdotool key alt+e
  for i in $(seq 1 20); do
    kill -0 "$pid" 2>/dev/null || break 2
    sleep 0.25
  done
done
kill -0 "$pid" 2>/dev/null && fail "program did not end through b&eenden"
wait "$pid"
echo "ok"
INNER

xvfb-run -a -s "-screen 0 1280x1024x24" bash "$folder/run.sh" "$folder" "$shot" | tee "$folder/result.txt"
cat "$folder/out.log" || true
grep -q '^ok$' "$folder/result.txt" || exit 1
