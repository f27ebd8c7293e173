#!/usr/bin/env bash
# Starts the real program under a virtual X server in a fresh program folder that holds a copy of the
# reference database, waits for the main window, closes it through its menu item "b&eenden" (Alt+E)
# and checks that the configuration file was written next to the executable.
# Usage: smoke_mainwindow.sh <bin dir> <source dir>
set -euo pipefail
bin=$1
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps.sh installs it)"; exit 1; }
done
[ -x "$bin/trassenhof" ] || { echo "no $bin/trassenhof"; exit 1; }
[ -f "$bin/RefDB.mdb" ] || { echo "no $bin/RefDB.mdb"; exit 1; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$bin/trassenhof" "$folder/"
cp "$bin/RefDB.mdb" "$folder/Trassenhof.mdb"
[ -f "$bin/maerklin.mdb" ] && cp "$bin/maerklin.mdb" "$folder/"

cat > "$folder/run.sh" <<'INNER'
set -u
folder=$1
unset QT_QPA_PLATFORM
"$folder/trassenhof" > "$folder/out.log" 2>&1 &
pid=$!
window=$(timeout 60 xdotool search --sync --name '^ Trassenhof Verwaltung$' | head -1)
if [ -z "$window" ]; then
  echo "main window did not appear"; kill "$pid" 2>/dev/null; exit 1
fi
echo "main window $window"
# Without a window manager nobody gives the window the keyboard focus; do it, then choose "b&eenden".
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 1
for attempt in 1 2 3 4 5; do
  xdotool key --window "$window" alt+e 2>/dev/null || xdotool key alt+e
  for i in $(seq 1 20); do
    kill -0 "$pid" 2>/dev/null || break 2
    sleep 0.25
  done
done
if kill -0 "$pid" 2>/dev/null; then
  echo "program did not end through b&eenden"; kill "$pid"; exit 1
fi
wait "$pid"
INNER

xvfb-run -a -s "-screen 0 1280x1024x24" bash "$folder/run.sh" "$folder"
cat "$folder/out.log" || true

cfg="$folder/Trassenhof.cfg"
[ -f "$cfg" ] || { echo "Trassenhof.cfg was not written"; exit 1; }
lines=$(wc -l < "$cfg")
[ "$lines" -eq 120 ] || { echo "Trassenhof.cfg has $lines lines, not 120"; exit 1; }
head -c 18 "$cfg" | grep -q '^\[Datenbank-Pfad\]' || { echo "Trassenhof.cfg does not start with its first section"; exit 1; }
[ ! -e "$folder/Trassenhof.lock" ] || { echo "the instance lock was left behind"; exit 1; }
echo "ok"
