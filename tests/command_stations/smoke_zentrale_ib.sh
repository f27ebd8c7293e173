#!/usr/bin/env bash
# The user's road to the IntelliBox CV window in the real program under a virtual X server: COM1 in a
# fresh program folder is a link to a pseudo-terminal that the simulated IntelliBox serves. "E&xtras",
# "&CVs / Register lesen und schreiben ...", "DCC-Format" opens the window; CV 29 typed and read with
# Enter puts "XPTRD29\r" and "XPT0\r" on the line; "s&chließen" (Alt+C) closes the window and
# "b&eenden" (Alt+E) ends the program.
# Usage: smoke_zentrale_ib.sh <bin dir> <source dir>
set -euo pipefail
bin=$1
server="$bin/../tests/pty_station_server"
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps.sh installs it)"; exit 1; }
done
[ -x "$bin/trassenhof" ] || { echo "no $bin/trassenhof"; exit 1; }
[ -f "$bin/RefDB.mdb" ] || { echo "no $bin/RefDB.mdb"; exit 1; }
[ -x "$server" ] || { echo "no $server"; exit 1; }

folder=$(mktemp -d)
server_pid=
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$folder"; }
trap cleanup EXIT
cp "$bin/trassenhof" "$folder/"
cp "$bin/RefDB.mdb" "$folder/Trassenhof.mdb"
chmod u+w "$folder/Trassenhof.mdb"
[ -f "$bin/maerklin.mdb" ] && cp "$bin/maerklin.mdb" "$folder/"

QT_QPA_PLATFORM=offscreen "$server" "$folder/COM1" "$folder/station.log" 120 &
server_pid=$!
for i in $(seq 1 50); do [ -L "$folder/COM1" ] && break; sleep 0.1; done
[ -L "$folder/COM1" ] || { echo "the station did not come up"; exit 1; }

cat > "$folder/run.sh" <<'INNER'
set -u
folder=$1
unset QT_QPA_PLATFORM
"$folder/trassenhof" > "$folder/out.log" 2>&1 &
pid=$!
fail() { echo "$1"; cat "$folder/out.log"; kill "$pid" 2>/dev/null; exit 1; }
main=$(timeout 60 xdotool search --sync --name '^ Trassenhof Verwaltung$' | head -1)
[ -n "$main" ] || fail "main window did not appear"
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
sleep 1
# "E&xtras", then "&CVs / Register ...", where "DCC-Format" is the first item.
window=
for attempt in 1 2 3 4 5; do
  xdotool key --window "$main" alt+x 2>/dev/null || xdotool key alt+x
  sleep 0.5
  xdotool key c
  sleep 0.5
  xdotool key Return
  window=$(timeout 5 xdotool search --sync --name '^ DCC - CVs & IntelliBox$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  xdotool key Escape Escape Escape
done
[ -n "$window" ] || fail "DCC-Format did not open the window"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
echo "CV window $window $geometry"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.5
# The CV box has the focus: CV 29, read with Enter.
xdotool key ctrl+a 2 9 Return
for i in $(seq 1 40); do
  grep -q '^XPT0\\r$' "$folder/station.log" && break
  sleep 0.25
done
for attempt in 1 2 3 4 5; do
  xdotool key --window "$window" alt+c 2>/dev/null || xdotool key alt+c
  sleep 1
  [ -z "$(xdotool search --name '^ DCC - CVs & IntelliBox$' 2>/dev/null)" ] && break
done
[ -z "$(xdotool search --name '^ DCC - CVs & IntelliBox$' 2>/dev/null)" ] || fail "s&chließen did not close the window"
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
INNER

xvfb-run -a -s "-screen 0 1280x1024x24" bash "$folder/run.sh" "$folder"
echo "station log:"
cat "$folder/station.log"
[ "$(cat "$folder/station.log")" = $'XPTRD29\\r\nXPT0\\r' ] || { echo "the station did not get exactly XPTRD29 and XPT0"; exit 1; }
echo "ok"
