#!/usr/bin/env bash
# The user's road to the locomotive overview in the real program under a virtual X server: a fresh
# program folder with a copy of the reference database holding 20,000 generated locomotives; a
# double-click on the first pictogram opens " Lokomotiven Übersicht" at 1024 x 739 pixels; its menu
# item "s&chließen" (Alt+C) closes it and "b&eenden" (Alt+E) ends the program.
# Usage: smoke_lokomotiven_uebersicht.sh <bin dir> <source dir>
set -euo pipefail
bin=$1
fill="$bin/../tests/fill_collection"
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps.sh installs it)"; exit 1; }
done
[ -x "$bin/trassenhof" ] || { echo "no $bin/trassenhof"; exit 1; }
[ -f "$bin/RefDB.mdb" ] || { echo "no $bin/RefDB.mdb"; exit 1; }
[ -x "$fill" ] || { echo "no $fill"; exit 1; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$bin/trassenhof" "$folder/"
cp "$bin/RefDB.mdb" "$folder/Trassenhof.mdb"
chmod u+w "$folder/Trassenhof.mdb"
"$fill" "$folder/Trassenhof.mdb" 20000 0 0

cat > "$folder/run.sh" <<'INNER'
set -u
folder=$1
unset QT_QPA_PLATFORM
"$folder/trassenhof" > "$folder/out.log" 2>&1 &
pid=$!
fail() { echo "$1"; kill "$pid" 2>/dev/null; exit 1; }
main=$(timeout 60 xdotool search --sync --name '^ Trassenhof Verwaltung$' | head -1)
[ -n "$main" ] || fail "main window did not appear"
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
sleep 1
# The first pictogram stands at 16, 22 pixels in the work area below the menu bar, 300 x 60 pixels.
xdotool mousemove --window "$main" 166 80 click --repeat 2 --delay 80 1
overview=$(timeout 60 xdotool search --sync --name '^ Lokomotiven Übersicht$' | head -1)
[ -n "$overview" ] || fail "the overview did not open"
geometry=$(xdotool getwindowgeometry "$overview" | sed -n 's/.*Geometry: //p')
echo "overview $overview $geometry"
[ "$geometry" = "1024x739" ] || fail "the overview is $geometry, not 1024x739"
xdotool windowfocus --sync "$overview" 2>/dev/null || xdotool windowfocus "$overview"
sleep 0.5
for attempt in 1 2 3 4 5; do
  xdotool key --window "$overview" alt+c 2>/dev/null || xdotool key alt+c
  sleep 1
  [ -z "$(xdotool search --name '^ Lokomotiven Übersicht$' 2>/dev/null)" ] && break
done
[ -z "$(xdotool search --name '^ Lokomotiven Übersicht$' 2>/dev/null)" ] || fail "s&chließen did not close the overview"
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

xvfb-run -a -s "-screen 0 1280x1024x24" bash "$folder/run.sh" "$folder" | tee "$folder/result.txt"
cat "$folder/out.log" || true
grep -q '^ok$' "$folder/result.txt" || exit 1
