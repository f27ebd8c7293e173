#!/usr/bin/env bash
# Starts the real program under a virtual X server in a fresh program folder, opens the configuration
# window through the main window's menu "&Konfiguration" (Alt+K), closes it through its menu item
# "s&chließen" (Alt+C) and checks that closing it wrote the configuration file while the program still
# runs; then ends the program through "b&eenden".
# Usage: smoke_configuration.sh <bin dir> <source dir>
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
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 1
if [ -e "$folder/Trassenhof.cfg" ]; then
  echo "Trassenhof.cfg is there before the configuration window closed"; kill "$pid"; exit 1
fi
config=""
for attempt in 1 2 3 4 5; do
  xdotool key --window "$window" alt+k 2>/dev/null || xdotool key alt+k
  config=$(timeout 10 xdotool search --sync --name '^ Konfiguration$' | head -1)
  [ -n "$config" ] && break
done
if [ -z "$config" ]; then
  echo "the configuration window did not open"; kill "$pid"; exit 1
fi
echo "configuration window $config"
xdotool windowfocus --sync "$config" 2>/dev/null || xdotool windowfocus "$config"
sleep 1
for attempt in 1 2 3 4 5; do
  xdotool key --window "$config" alt+c 2>/dev/null || xdotool key alt+c
  sleep 1
  [ -e "$folder/Trassenhof.cfg" ] && break
done
if [ ! -e "$folder/Trassenhof.cfg" ]; then
  echo "closing the configuration window wrote no Trassenhof.cfg"; kill "$pid"; exit 1
fi
cp "$folder/Trassenhof.cfg" "$folder/written.cfg"
kill -0 "$pid" 2>/dev/null || { echo "the program ended with the configuration window"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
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

cfg="$folder/written.cfg"
[ -f "$cfg" ] || { echo "Trassenhof.cfg was not written by the configuration window"; exit 1; }
lines=$(wc -l < "$cfg")
[ "$lines" -eq 120 ] || { echo "Trassenhof.cfg has $lines lines, not 120"; exit 1; }
head -c 18 "$cfg" | grep -q '^\[Datenbank-Pfad\]' || { echo "Trassenhof.cfg does not start with its first section"; exit 1; }
echo "ok"
