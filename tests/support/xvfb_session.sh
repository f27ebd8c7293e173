# Shared steps of the scripts that drive the real program under a virtual X server. A script sources this
# file, defines `outside` (runs on the host: program folder, fixtures, the final checks; left out where
# the plain folder will do) and `inside` (runs within the X server and drives the windows), then ends
# with `smoke_main "$@"`. The script re-runs itself under a virtual X server of its own so that one file
# holds both halves and no scenario has to be written out to a temp file.
#
# A script has SMOKE_SECONDS (280) in all, inside ctest's 300: every wait inside ends before that with a
# message of its own, and what still runs then is ended, with the step it hung in named (smoke_step),
# before the folder is removed.

# Checks the tools and the built program; further arguments name helper executables the script needs.
smoke_require() {
  local tool helper
  for tool in Xvfb xauth xdotool; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps.sh installs it)"; exit 1; }
  done
  [ -x "$bin/trassenhof" ] || { echo "no $bin/trassenhof"; exit 1; }
  [ -f "$bin/RefDB.mdb" ] || { echo "no $bin/RefDB.mdb"; exit 1; }
  for helper in "$bin/../tests/window_idle" "$bin/../tests/thread_watch" "$@"; do
    [ -x "$helper" ] || { echo "no $helper"; exit 1; }
  done
}

# Processes in this list are ended when the script leaves (a simulated station, for instance).
smoke_pids=()
smoke_cleanup() {
  local p i
  for p in "${smoke_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  smoke_xserver_stop
  [ -n "${folder:-}" ] || return 0
  # A program left running (the script's time ran out, a step failed) would write into the folder while
  # it is removed.
  pkill -KILL -f "^$folder/" 2>/dev/null || true
  for i in $(seq 1 50); do pgrep -f "^$folder/" >/dev/null || break; sleep 0.1; done
  rm -rf "$folder"
}

# A fresh program folder with the program and a copy of the reference database as its database.
# Options: --writable (the copy may be written), --catalogue (maerklin.mdb beside it, when built),
# --fill <locomotives> <wagons> <cv rows> (generated records in the copy, by tests/fill_collection).
smoke_prepare_folder() {
  local fill="$bin/../tests/fill_collection"
  folder=$(mktemp -d)
  trap smoke_cleanup EXIT
  cp "$bin/trassenhof" "$folder/"
  cp "$bin/RefDB.mdb" "$folder/Trassenhof.mdb"
  # The steps inside wait with it for the program's long commands to end (smoke_idle), and tell with
  # the other whether the program was held back or blocked in a timed step (smoke_within).
  cp "$bin/../tests/window_idle" "$bin/../tests/thread_watch" "$folder/"
  smoke_desktop_opener
  while [ $# -gt 0 ]; do
    case $1 in
      --writable) chmod u+w "$folder/Trassenhof.mdb" ;;
      --catalogue) [ -f "$bin/maerklin.mdb" ] && cp "$bin/maerklin.mdb" "$folder/" ;;
      --fill)
        [ -x "$fill" ] || { echo "no $fill"; exit 1; }
        "$fill" "$folder/Trassenhof.mdb" "$2" "$3" "$4"
        shift 3
        ;;
    esac
    shift
  done
  return 0
}

# The desktop's opener as the program finds it first on its PATH (smoke_start): it starts no viewer,
# browser or file manager, whose window would come up over the program's and take the keys, and records
# each thing it was asked to open as a line of $folder/opened (smoke_handed_over).
smoke_desktop_opener() {
  local recorder="$folder/desktop/opener-stand-in"
  mkdir "$folder/desktop"
  # Under its own name at once: a process named xdg-open would read as the desktop's opener at work.
  printf '#!/bin/sh\nexec %s "$@"\n' "$(smoke_sh_quoted "$recorder")" > "$folder/desktop/xdg-open"
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> %s\n' "$(smoke_sh_quoted "$folder/opened")" > "$recorder"
  chmod +x "$folder/desktop/xdg-open" "$recorder"
}

# A word as any sh reads it back: in single quotes, each of its own written as '\''.
smoke_sh_quoted() {
  printf "'%s'" "${1//\'/\'\\\'\'}"
}

# After the run: fails unless the desktop's opener was asked to open exactly the files given, each once
# (the program hands over a file URL of the canonical path) and nothing else.
# Usage: smoke_handed_over <file>...
smoke_handed_over() {
  local file line expected=() opened=()
  for file in "$@"; do expected+=("$(realpath "$file")"); done
  if [ -f "$folder/opened" ]; then
    while IFS= read -r line; do
      line=${line#file://}
      # A URL's %XX escapes.
      printf -v line '%b' "${line//%/\\x}"
      opened+=("$line")
    done < "$folder/opened"
  fi
  [ "$(printf '%s\n' "${opened[@]}" | sort)" = "$(printf '%s\n' "${expected[@]}" | sort)" ] \
    || { echo "the desktop's opener was asked to open: ${opened[*]:-nothing}; expected: ${expected[*]}"; exit 1; }
}

# Starts the simulated station (the pty_station_server helper; the kind as it takes it, none for an
# IntelliBox) on a pseudo-terminal linked as $folder/COM1, its lines logged to $folder/station.log, and
# waits for the link. Usage: smoke_start_station <server> [kind [behaviour...]]
smoke_start_station() {
  local i
  # It serves for as long as the script may run.
  QT_QPA_PLATFORM=offscreen "$1" "$folder/COM1" "$folder/station.log" $((SMOKE_DEADLINE - EPOCHSECONDS)) "${@:2}" &
  smoke_pids+=($!)
  for i in $(seq 1 50); do [ -L "$folder/COM1" ] && break; sleep 0.1; done
  [ -L "$folder/COM1" ] || { echo "the station did not come up"; exit 1; }
}

# The host half's start for a script that talks to the simulated station: the tools and the station
# helper, a fresh program folder (smoke_prepare_folder's options) and the station (smoke_start_station's
# kind and behaviour, after --). Usage: smoke_prepare_station [folder options] [-- kind [behaviour...]]
smoke_prepare_station() {
  local server="$bin/../tests/pty_station_server" options=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  smoke_require "$server"
  smoke_prepare_folder "${options[@]}"
  smoke_start_station "$server" "$@"
}

# One locomotive for the MasterControl transfer in the program folder's database (writable): address 3,
# name "V 200", its decoder's protocol "DCC 28". Call after smoke_prepare_folder.
smoke_add_mc_locomotive() {
  command -v python3 >/dev/null || { echo "missing python3"; exit 1; }
  python3 - "$folder/Trassenhof.mdb" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.create_collation('JETTEXT', lambda a, b: (a.lower() > b.lower()) - (a.lower() < b.lower()))
db.execute("INSERT INTO Protokolle (ID, Name, DelMark) VALUES (5, 'DCC 28', 0)")
db.execute("INSERT INTO Lokomotiven (lfdNr, Bezeichnung, digAdr, Decoder, Protokoll) VALUES (1, 'V 200', '3', '5', 'DCC 28')")
db.commit()
PY
}

# After the run: the station's log shown, and the script fails unless the station got exactly the lines
# expected, as the log holds them (a carriage return as the two characters \r).
# Usage: smoke_station_got <lines> <what they are>
smoke_station_got() {
  echo "station log:"
  cat "$folder/station.log"
  [ "$(cat "$folder/station.log")" = "$1" ] || { echo "the station did not get exactly $2"; exit 1; }
}

# The host half of a script around "Parameter zur MC übertragen": the one locomotive, the simulated
# MasterControl (with the behaviour given, none for one that answers), the run, and exactly the transfer's
# one line at the station. Usage: smoke_mc_transfer_outside <screenshot or ""> [behaviour...]
smoke_mc_transfer_outside() {
  smoke_prepare_station --writable -- MasterControl "${@:2}"
  smoke_add_mc_locomotive
  smoke_in_xvfb "$1"
  smoke_station_got "XLOCADD 3, 28, DCC, 'V 200'\\r" "the one XLOCADD line"
  echo "ok"
}

# Without an installed printer the print dialog offers the PDF printer alone. Call before smoke_in_xvfb.
smoke_pdf_printer_only() {
  export CUPS_SERVER=/nonexistent
}

# After the run: the one printout in Ausdrucke/, named after the window that printed it, into $pdf; fails
# when there is none or more than one, or when the program did not hand it to the desktop's opener to be
# shown. Usage: smoke_printed_pdf <window name>
smoke_printed_pdf() {
  pdf=$(ls "$folder"/Ausdrucke/"$1"_*.pdf 2>/dev/null | head -1 || true)
  [ -n "$pdf" ] || { echo "no PDF in Ausdrucke/: $(ls -A "$folder"/Ausdrucke 2>&1)"; exit 1; }
  [ "$(ls "$folder"/Ausdrucke | wc -l)" -eq 1 ] || { echo "more than one printout: $(ls "$folder"/Ausdrucke)"; exit 1; }
  smoke_handed_over "$pdf"
}

# Runs the script's `inside` under a virtual X server of its own; its output lands in $folder/result.txt
# too and the program's own output is shown afterwards. Returns the status of `inside`. What still runs
# when the script's time is nearly out (the steps, the program) is ended, the step it hung in is named and
# the run fails; the X server is ended afterwards in any case.
smoke_in_xvfb() {
  local status seconds
  # No key repeats on its own: on a busy machine a key's release can come late, and a repeated key would
  # give the program a second command the script never typed (a second backup, a second menu item).
  smoke_xserver_start $((SMOKE_DEADLINE - smoke_outside_margin - EPOCHSECONDS)) -ardelay 60000 || return 1
  # Counted once the server is up, whose start takes its share of the script's time.
  seconds=$((SMOKE_DEADLINE - smoke_outside_margin - EPOCHSECONDS))
  [ "$seconds" -gt 0 ] || { echo "no time left to run the program"; smoke_xserver_stop; return 1; }
  set +e
  # timeout signals its whole process group: the steps and the program.
  DISPLAY=$smoke_display XAUTHORITY=$smoke_xauthority SMOKE_XSERVER_PID=$smoke_xserver timeout -k 5 "$seconds" \
    bash "$0" --xvfb "$folder" "$@" | tee "$folder/result.txt"
  status=${PIPESTATUS[0]}
  set -e
  smoke_xserver_stop
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "the script's time ran out; the last step it began: $(cat "$folder/step" 2>/dev/null || echo "(none named)")"
    status=1
  fi
  cat "$folder/out.log" 2>/dev/null || true
  return "$status"
}

# Starts a virtual X server of the script's own on the first free display and sets smoke_display,
# smoke_xauthority (the file with the cookie its clients need) and smoke_xserver (its pid); waits at most
# the seconds given (60 at most) for it to come up; further arguments go to the server. The script starts
# and ends it itself, so that nothing a crashed program or a failed clean-up leaves behind keeps a server
# running or changes the script's status. Usage: smoke_xserver_start <seconds> [server arguments...]
smoke_xserver_start() {
  local seconds=$(($1 < 60 ? $1 : 60)) number= cookie
  shift
  [ "$seconds" -gt 0 ] || { echo "no time left to start the virtual X server"; return 1; }
  smoke_xserver_folder=$(mktemp -d)
  smoke_xauthority=$smoke_xserver_folder/client
  # Only clients with the cookie get in. The server takes every cookie of its file, whatever display an
  # entry names; its clients look theirs up by the display, known once the server is up.
  cookie=$(mcookie)
  xauth -q -f "$smoke_xserver_folder/server" add :0 . "$cookie" 2>/dev/null
  # The server writes its display's number once it takes connections, then closes that end.
  exec {smoke_xserver_fd}< <(exec Xvfb -displayfd 1 -auth "$smoke_xserver_folder/server" -nolisten tcp \
    -screen 0 1280x1024x24 "$@" 2>"$smoke_xserver_folder/log")
  smoke_xserver=$!
  read -r -t "$seconds" -u "$smoke_xserver_fd" number || true
  # Neither the steps nor the program need it.
  exec {smoke_xserver_fd}<&-
  if ! [[ $number =~ ^[0-9]+$ ]]; then
    echo "the virtual X server did not come up within $seconds s: $(tail -3 "$smoke_xserver_folder/log" 2>/dev/null)"
    smoke_xserver_stop
    return 1
  fi
  smoke_display=:$number
  xauth -q -f "$smoke_xauthority" add "$smoke_display" . "$cookie" 2>/dev/null
}

# Ends the script's X server, if it runs, and waits for its end; KILL when TERM does not end it in 5 s.
smoke_xserver_stop() {
  local i
  [ -n "${smoke_xserver:-}" ] || return 0
  # Under the host half's set -e: a server already gone is no failure.
  kill -TERM "$smoke_xserver" 2>/dev/null || true
  for i in $(seq 1 50); do kill -0 "$smoke_xserver" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$smoke_xserver" 2>/dev/null; then kill -KILL "$smoke_xserver" 2>/dev/null || true; fi
  wait "$smoke_xserver" 2>/dev/null || true
  rm -rf "$smoke_xserver_folder"
  smoke_xserver=
  return 0
}

# The configuration file the program writes: all 120 lines, opening with its first section.
smoke_check_cfg() {
  local cfg=$1 lines
  [ -f "$cfg" ] || { echo "$2"; exit 1; }
  lines=$(wc -l < "$cfg")
  [ "$lines" -eq 120 ] || { echo "Trassenhof.cfg has $lines lines, not 120"; exit 1; }
  head -c 18 "$cfg" | grep -q '^\[Datenbank-Pfad\]' || { echo "Trassenhof.cfg does not start with its first section"; exit 1; }
}

# The host half of a script that defines no `outside`: the tools, a fresh program folder with a writable
# copy of the reference database, and `inside` given the script's third argument (a screenshot path).
smoke_plain_outside() {
  smoke_require
  smoke_prepare_folder --writable
  smoke_in_xvfb "${3:-}"
}

# The host half once: the script's `outside`, or the plain one.
smoke_outside_once() {
  if declare -F outside >/dev/null; then
    outside "$@"
  else
    smoke_plain_outside "$@"
  fi
}

# The script's time (seconds) and the moment it runs out, shared with the inside half.
SMOKE_SECONDS=${SMOKE_SECONDS:-280}
# The inside half ends this long before the deadline (the outside's checks and the clean-up), and its
# waits this long before that, so that a wait that runs out says so before the watch ends everything.
smoke_outside_margin=10
smoke_inside_margin=10
# The status with which the inside half says that a timed step was not judged: the program was held back
# by a busy machine (smoke_within). The scenario then runs again from a fresh folder.
smoke_held_back_status=75

smoke_main() {
  local try status started
  if [ "${1:-}" = --xvfb ]; then
    folder=$2
    shift 2
    # The steps inside wait and retry on their own; one failed xdotool call is no reason to stop.
    set +e +o pipefail
    unset QT_QPA_PLATFORM
    # Whatever the steps started and left (the program after a failure, a window manager, a peer's
    # input) would hold the output's pipe open, and the host half would wait for it. A subshell of the
    # steps that runs this trap on its own end must leave them alone.
    trap '[ "$BASHPID" = "$$" ] && pkill -KILL -P $$ 2>/dev/null' EXIT
    inside "$@"
    exit
  fi
  bin=$1
  export SMOKE_DEADLINE=$((EPOCHSECONDS + SMOKE_SECONDS))
  for try in 1 2 3; do
    started=$EPOCHSECONDS
    set +e
    # Each try in a shell of its own: its folder, station and traps end with it.
    ( set -e; smoke_outside_once "$@" )
    status=$?
    set -e
    [ "$status" -eq "$smoke_held_back_status" ] || exit "$status"
    if [ $((SMOKE_DEADLINE - EPOCHSECONDS)) -lt $((EPOCHSECONDS - started + smoke_outside_margin)) ]; then
      echo "the timed step was held back by the busy machine, and no time is left for another try"
      exit 1
    fi
    [ "$try" -lt 3 ] && echo "try $try: the timed step was held back by the busy machine; the scenario runs again"
  done
  echo "the timed step was held back by the busy machine in three tries"
  exit 1
}

# --- Steps inside the X server -----------------------------------------------------------------------

smoke_fail() {
  local status
  echo "$1"
  # The script's time alone, not a retrying step's.
  local smoke_until=
  smoke_time_left || echo "(the script's time ran out; the last step begun: $(cat "$folder/step" 2>/dev/null))"
  # A program that ended unasked explains most failures after it. Only the shell that started it can
  # learn its status; in a subshell of the steps wait answers 127 at once.
  if [ -n "${pid:-}" ] && smoke_program_ended; then
    wait "$pid" 2>/dev/null
    status=$?
    [ "$status" -ne 127 ] && echo "(the program had ended: $(smoke_end_text "$status"))"
  fi
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

# Names the step the script takes now; when the script's time runs out, the message names it.
smoke_step() {
  echo "$1" > "$folder/step"
}

# The seconds a wait may take: those wanted, cut to what is left of the script's time and of the step's
# (a step that retries declares `local smoke_until=$(smoke_limit <seconds>)`, which its waits then
# see); 0 when none is left. Usage: smoke_seconds <seconds wanted>
smoke_seconds() {
  local left=$((SMOKE_DEADLINE - smoke_outside_margin - smoke_inside_margin - EPOCHSECONDS))
  if [ -n "${smoke_until:-}" ] && [ $((smoke_until - EPOCHSECONDS)) -lt "$left" ]; then
    left=$((smoke_until - EPOCHSECONDS))
  fi
  [ "$left" -gt 0 ] || left=0
  echo $(($1 < left ? $1 : left))
}

# The epoch second a retrying step ends at: the seconds given from now, or the end of a step it runs
# within, whichever comes first. Usage: local smoke_until=$(smoke_limit <seconds>)
smoke_limit() {
  local until=$((EPOCHSECONDS + $1))
  [ -n "${smoke_until:-}" ] && [ "$smoke_until" -lt "$until" ] && until=$smoke_until
  echo "$until"
}

# Whether a retrying step still has time for another attempt.
smoke_time_left() {
  [ "$(smoke_seconds 1)" -gt 0 ]
}

# Prints the first window whose caption matches the pattern, waiting up to the given seconds (60).
smoke_wait_window() {
  local seconds
  seconds=$(smoke_seconds "${2:-60}")
  # timeout takes 0 seconds for none at all.
  [ "$seconds" -gt 0 ] || return 0
  timeout "$seconds" xdotool search --sync --name "$1" 2>/dev/null | head -1
}

smoke_window_open() {
  [ -n "$(xdotool search --name "$1" 2>/dev/null)" ]
}

# Without a window manager nobody gives a window the keyboard focus; this does.
smoke_focus() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
}

# Sends keys to a window, or to whatever has the focus when the window refuses sent events.
smoke_key() {
  local window=$1
  shift
  xdotool key --window "$window" "$@" 2>/dev/null || xdotool key "$@"
  # A send that fails half-way (the window's X window replaced meanwhile) can leave a key held on the
  # server, whose auto-repeat then types it again and again: let go of every key sent in any case.
  xdotool keyup "$@" 2>/dev/null
}

smoke_geometry() {
  xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'
}

# Prints "<name> <window> <size>" and fails unless the window has the first size given or another one
# given after it (a frame a pixel short). Usage: smoke_check_size <window> <name> <size> [<size>...]
smoke_check_size() {
  local window=$1 name=$2 geometry size
  shift 2
  geometry=$(smoke_geometry "$window")
  echo "$name $window $geometry"
  for size in "$@"; do
    [ "$geometry" = "$size" ] && return 0
  done
  smoke_fail "$name is $geometry, not $1"
}

# Runs a step that prints the window it opened or waited for (smoke_open_by_keys, smoke_wait_window, ...)
# and puts the window into the caller's variable named first; the run fails with the message when the
# step printed none. Usage: smoke_opened <variable> <message> <step> [arguments...]
smoke_opened() {
  local _smoke_variable=$1 _smoke_message=$2 _smoke_found
  shift 2
  _smoke_found=$("$@")
  [ -n "$_smoke_found" ] || smoke_fail "$_smoke_message"
  printf -v "$_smoke_variable" '%s' "$_smoke_found"
}

# Gives a window the focus, double-clicks a place of it (a pictogram of the main window, a row of a grid)
# in its pixels and prints the window with the caption once it shows, waiting up to the seconds given (60).
# Usage: smoke_open_by_double_click <window> <x> <y> <caption pattern> [seconds]
smoke_open_by_double_click() {
  smoke_step "a double-click for $4"
  smoke_focus "$1"
  sleep 0.5
  xdotool mousemove --window "$1" "$2" "$3" click --repeat 2 --delay 80 1
  smoke_wait_window "$4" "${5:-60}"
}

# Clicks at x, y of a window's client area, below its menu bar (about 26 pixels high); the places are
# those of the controls in the window's design, converted from twips.
smoke_click_client() {
  xdotool mousemove --window "$1" "$2" "$(($3 + 26))" click 1
}

# Waits until the program handles events again, up to the seconds given (120): a print, an export, an
# import or a transfer runs in the program's own turn, and a key or click sent meanwhile waits for its end.
# The program's main window ($main, or the window given) answers a window manager's ping once everything
# sent to the program before has been handled. Fails when no answer comes in time or the window is gone.
# Usage: smoke_idle [seconds] [window]
smoke_idle() {
  local seconds
  seconds=$(smoke_seconds "${1:-120}")
  [ "$seconds" -gt 0 ] || return 1
  "$folder/window_idle" "${2:-$main}" "$seconds"
}

# Waits until a command succeeds, polling every quarter second for up to the given seconds; fails the
# way the command does when it never succeeds. Usage: smoke_wait_for <seconds> <command...>
smoke_wait_for() {
  local until=$(($(smoke_ms) + $(smoke_seconds "$1") * 1000))
  shift
  while [ "$(smoke_ms)" -lt "$until" ]; do
    "$@" && return 0
    sleep 0.25
  done
  "$@"
}

# The clock in milliseconds (whatever the locale's decimal sign).
smoke_ms() {
  local now=${EPOCHREALTIME//[!0-9]/}
  echo $((now / 1000))
}

# Starts the program in $folder, waits for the main window ($main) and gives it the focus; $pid is the program.
smoke_start() {
  smoke_step "the start"
  PATH="$folder/desktop:$PATH" "$folder/trassenhof" > "$folder/out.log" 2>&1 &
  pid=$!
  main=$(smoke_wait_window '^ Trassenhof Verwaltung$')
  [ -n "$main" ] || smoke_fail "main window did not appear"
  smoke_focus "$main"
  sleep 1
  # The main window shows before the program has done with its start (the database opened, the
  # pictograms filled); what a script does next may count on that.
  smoke_idle || smoke_fail "the program did not come up from its start"
}

# Sends keys until a window with the caption shows, five times at most, and prints the window (nothing
# when it never showed). The first key goes to the given window, the others, a pause apart, to whatever
# has the focus; Escape between attempts closes the menus left open. The keys are taken as gone astray
# only once the program has handled them (smoke_idle) and the window has not shown within the wait after
# that: a window that loads its records may turn the event loop before it shows. Options, before the
# arguments: --focus (give the window the focus and let it settle first), --pause S (between keys, 0.3),
# --escapes N (2), --wait S (for the window to show once the program is idle, 30).
# Usage: smoke_open_by_keys [options] <window> <caption pattern> <key> [key...]
smoke_open_by_keys() {
  local focus=false pause=0.3 escapes=2 wait=30 window caption found= attempt key
  while [ "${1#--}" != "$1" ]; do
    case $1 in
      --focus) focus=true; shift ;;
      --pause) pause=$2; shift 2 ;;
      --escapes) escapes=$2; shift 2 ;;
      --wait) wait=$2; shift 2 ;;
      *) echo "smoke_open_by_keys: unknown option $1" >&2; return 1 ;;
    esac
  done
  window=$1 caption=$2
  shift 2
  smoke_step "keys $* for $caption"
  local smoke_until=$(smoke_limit 150)
  for attempt in 1 2 3 4 5; do
    smoke_time_left || break
    if $focus; then
      smoke_focus "$window"
      sleep 0.5
    fi
    smoke_key "$window" "$1"
    for key in "${@:2}"; do
      sleep "$pause"
      xdotool key "$key"
    done
    # Printed into the caller's capture, a failure here would read as a window: the caller reports none.
    smoke_idle >&2 || break
    found=$(smoke_wait_window "$caption" "$wait")
    [ -n "$found" ] && break
    [ "$escapes" -gt 0 ] && xdotool key $(printf 'Escape %.0s' $(seq 1 "$escapes"))
  done
  echo "$found"
}

# Starts "Parameter zur MC übertragen" from the locomotive detail window's popup until the check (a
# command that waits on its own, generously: the transfer turns the event loop while it waits for the
# station, so the program's being idle does not say it has got that far) says it started; five attempts,
# Escape between them. Usage: smoke_mc_transfer <detail window> <check...>
smoke_mc_transfer() {
  local details=$1 attempt
  shift
  smoke_step "Parameter zur MC übertragen"
  local smoke_until=$(smoke_limit 150)
  for attempt in 1 2 3 4 5; do
    smoke_time_left || return 1
    smoke_focus "$details"
    sleep 0.5
    # A free spot of the input panel, left of the function list and below the last row of boxes.
    xdotool mousemove --window "$details" 300 640 click 3
    # The popup is up once the program has handled the click; keys typed before would reach the panel.
    smoke_idle || return 1
    sleep 0.3
    # "Parameter zur MC übertragen" is the second item from the bottom of the popup.
    xdotool key Up Up Return
    smoke_idle || return 1
    "$@" && return 0
    xdotool key Escape Escape
  done
  return 1
}

# Closes a window through its menu: the first key goes to the window, the rest to the open menu. Once the
# program has handled them (smoke_idle), the window is gone, or the keys went astray and are sent again.
# Usage: smoke_close <window> <caption pattern> <message> <keys...>
smoke_close() {
  local window=$1 caption=$2 message=$3 attempt key
  shift 3
  smoke_step "closing $caption"
  local smoke_until=$(smoke_limit 150)
  for attempt in 1 2 3 4 5; do
    smoke_time_left || break
    smoke_key "$window" "$1"
    for key in "${@:2}"; do
      sleep 0.3
      xdotool key "$key"
    done
    smoke_idle || smoke_fail "$message: the program did not handle the keys"
    smoke_wait_for 5 bash -c '! xdotool search --name "$0" >/dev/null 2>&1' "$caption" && return 0
  done
  smoke_fail "$message"
}

# Gives a window the focus and closes it through its "s&chließen": Alt+C, or the keys given (a detail
# window's item sits in its "&Datei" menu). Usage: smoke_close_by_menu <window> <caption pattern> <name> [keys...]
smoke_close_by_menu() {
  local window=$1 caption=$2 name=$3
  shift 3
  [ $# -gt 0 ] || set -- alt+c
  smoke_focus "$window"
  sleep 0.5
  smoke_close "$window" "$caption" "s&chließen did not close $name" "$@"
}

# Chooses the spreadsheet export in an overview's first menu (a click on the menu's title, then the item's
# key) and waits until the workbook $folder/Trassenhof.xls was replaced and the program handles events
# again. The export turns the event loop while it fills the sheet, so an answer to smoke_idle alone does
# not say it ended: only when neither the workbook changed nor the program is busy after a generous wait
# are the keys taken as gone astray and sent again. Usage: smoke_export_from <window> <menu x> <item key>
smoke_export_from() {
  local window=$1 x=$2 key=$3 before attempt
  before=$(stat -c %i "$folder/Trassenhof.xls")
  smoke_step "the export"
  local smoke_until=$(smoke_limit 150)
  for attempt in 1 2 3; do
    smoke_time_left || break
    smoke_focus "$window"
    sleep 0.5
    xdotool mousemove --window "$window" "$x" 10 click 1
    sleep 0.7
    smoke_key "$window" "$key"
    smoke_idle || smoke_fail "the program did not handle the export's keys"
    smoke_wait_for 60 bash -c '[ "$(stat -c %i "$0")" != "$1" ]' "$folder/Trassenhof.xls" "$before" && break
    smoke_key "$window" Escape Escape
  done
  [ "$(stat -c %i "$folder/Trassenhof.xls")" != "$before" ] \
    || smoke_fail "the export did not replace the workbook ($attempt tries, the program answering after each)"
  kill -0 "$pid" 2>/dev/null || smoke_fail "the program ended during the export"
  smoke_idle || smoke_fail "the program did not come back from the export"
}

# Opens the locomotive overview from its pictogram, exports it into the workbook and closes it again.
# Usage: smoke_export_locomotives (after smoke_start)
smoke_export_locomotives() {
  local caption='^ Lokomotiven Übersicht$' overview
  # The first pictogram stands at 16, 22 pixels in the work area below the menu bar, 300 x 60 pixels.
  smoke_opened overview "the locomotive overview did not open" smoke_open_by_double_click "$main" 166 80 "$caption"
  sleep 1
  smoke_export_from "$overview" 20 x
  smoke_close_by_menu "$overview" "$caption" "the locomotive overview"
}

# The inside half of a script that checks the workbook after one export from the locomotive overview:
# the program starts, exports, and ends through its menu.
smoke_inside_export_locomotives() {
  smoke_start
  smoke_export_locomotives
  smoke_quit
  echo "ok"
}

# Whether the program ($pid) has ended.
smoke_program_ended() {
  ! kill -0 "$pid" 2>/dev/null
}

# Whether the given window is mapped and carries the caption.
smoke_shown() {
  xdotool search --onlyvisible --name "$2" 2>/dev/null | grep -qx "$1"
}

# Describes how a process ended from its status as `wait` gives it.
smoke_end_text() {
  if [ "$1" -gt 128 ]; then
    echo "killed by signal $(kill -l "$(($1 - 128))" 2>/dev/null || echo "$(($1 - 128))")"
  else
    echo "exit status $1"
  fi
}

# Ends the program through the main window's "b&eenden" (Alt+E) and fails unless it ends cleanly: exit
# status 0, no signal (a crash in a destructor shows only here). Handled, the keys hide the main window
# at once and end the event loop; closing the database and writing the configuration may take long after
# that. So the keys are sent again only when the program answered (smoke_idle) with its main window still
# shown; a program that answers nothing with its main window shown hangs in the command.
# A program that ends by itself (a stray quit or exit in a close path) would pass every script whose last
# step is a close. Before the look, the program has handled all that was posted to it (smoke_idle) and has
# had a second more, in which an end put off by a timer shows: one gone by then fails. An end that comes
# after that, before the keys are handled, is told apart where it skips the main window's close (an exit,
# a quit): that close, the end of b&eenden, writes Trassenhof.cfg anew. A stray close of the main window
# itself is b&eenden's own end and passes. (A send of the keys that fails tells nothing: the program may
# have handled them and closed the window before the send's last key went out.)
smoke_quit() {
  local attempt idle status written
  smoke_step 'b&eenden'
  smoke_idle 60 2>/dev/null
  sleep 1
  # smoke_fail tells how it ended.
  smoke_program_ended && smoke_fail "the program ended before b&eenden"
  written=$(smoke_configuration_stamp)
  smoke_focus "$main"
  for attempt in 1 2 3; do
    smoke_key "$main" alt+e
    # Once the keys are handled the program may no longer answer: its window's end answers instead.
    smoke_idle 60 2>/dev/null
    idle=$?
    smoke_program_ended && break
    smoke_shown "$main" '^ Trassenhof Verwaltung$' || break
    [ "$idle" -eq 1 ] && smoke_fail "b&eenden hangs: the main window still shows and the program has not answered for 60 s"
  done
  smoke_shown "$main" '^ Trassenhof Verwaltung$' && ! smoke_program_ended \
    && smoke_fail "b&eenden did not end the program: its main window still shows after three tries"
  smoke_wait_for 120 smoke_program_ended || smoke_fail "the program did not end within 120 s of b&eenden"
  wait "$pid"
  status=$?
  pid=
  [ "$status" -eq 0 ] || smoke_fail "the program did not end cleanly through b&eenden: $(smoke_end_text "$status")"
  [ "$(smoke_configuration_stamp)" != "$written" ] \
    || smoke_fail "the program ended, but not through b&eenden: it did not write Trassenhof.cfg anew ($(smoke_end_text "$status"))"
}

# The program's configuration file as it stands: a file written anew (always replaced, never rewritten in
# place) has another inode and time.
smoke_configuration_stamp() {
  stat -c '%i %y' "$folder/Trassenhof.cfg" 2>/dev/null || echo none
}

# --- Timed steps ------------------------------------------------------------------------------------

# Waits until the condition holds, at most the given seconds counted from the call, which the caller
# makes right at the event the user counts from (the keys sent, the byte at the station). When it does
# not hold in time, the program over those seconds tells why. Its threads or the X server's ready to run
# but waiting for a CPU for a quarter of them: a busy machine held it back, and the scenario runs again
# (smoke_main); this comes first, since a program held back also sleeps in its waits for the X server's
# answers. Otherwise its main thread asleep elsewhere than in its event loop's wait for half of them: it
# was blocked, and the run fails; else it had what it needed and did not do it, and the run fails too.
# Usage: smoke_within <seconds> <what should have happened> <condition...>
smoke_within() {
  local bound=$1 what=$2 watcher report since until elapsed_ms cpu_ms wait_ms other_wait_ms blocked_ms blocked_in
  shift 2
  since=$(smoke_ms)
  until=$((since + bound * 1000))
  smoke_step "$what within $bound s"
  report="$folder/watch.$since"
  "$folder/thread_watch" --seconds $((bound + 60)) "$pid" ${SMOKE_XSERVER_PID:-} > "$report" &
  watcher=$!
  while [ "$(smoke_ms)" -lt "$until" ]; do
    "$@" && break
    sleep 0.05
  done
  kill -TERM "$watcher" 2>/dev/null
  wait "$watcher"
  "$@" && { rm -f "$report"; return 0; }
  read -r elapsed_ms cpu_ms wait_ms other_wait_ms blocked_ms blocked_in < <(sed 's/[a-z_]*=//g' "$report")
  rm -f "$report"
  # Without the watch's report nothing can be told.
  [ -n "$blocked_in" ] || smoke_held_back "$what within $bound s (no report of the program's threads)"
  echo "over $elapsed_ms ms the program's main thread ran $cpu_ms ms and slept $blocked_ms ms outside its" \
    "event loop (longest in system call $blocked_in); its threads waited $wait_ms ms for a CPU, the X" \
    "server's $other_wait_ms ms"
  # The watch begins a little after the event: the shares are of what it saw.
  [ $((wait_ms + other_wait_ms)) -ge $((elapsed_ms / 4)) ] && smoke_held_back "$what within $bound s"
  [ "$blocked_ms" -ge $((elapsed_ms / 2)) ] && smoke_fail "$what within $bound s: the program was blocked"
  smoke_fail "$what within $bound s, though the program was neither blocked nor held back"
}

# Ends the inside half saying that a timed step was not judged: the busy machine held the program back.
smoke_held_back() {
  echo "$1: not judged, the program was held back by the busy machine"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit "$smoke_held_back_status"
}

# Waits, polling often, until the condition holds: the moment a timed step counts from. Fails with the
# message after the seconds given. Usage: smoke_await <seconds> <message> <condition...>
smoke_await() {
  local until=$(($(smoke_ms) + $(smoke_seconds "$1") * 1000)) message=$2
  shift 2
  until "$@"; do
    [ "$(smoke_ms)" -lt "$until" ] || smoke_fail "$message"
    sleep 0.05
  done
}

# --- The central error message and the CV table's refused export ------------------------------------

smoke_error_caption='^ zentrale Fehlerbehandlung\.\.\.$'
# Any file dialog: the save dialog comes up under the title Qt gives it.
smoke_file_dialog='Speichern|Save|Datei'

smoke_file_dialog_open() {
  [ -n "$(xdotool search --onlyvisible --name "$smoke_file_dialog" 2>/dev/null)" ]
}

# Waits for the central error message, takes the screenshot when a path is given, closes the message
# with Return and checks that it went. Usage: smoke_close_central_error <what showed it> [screenshot]
smoke_close_central_error() {
  local message
  smoke_step "the central error message"
  # What shows the message may turn the event loop before it does (an export reading its workbook).
  message=$(smoke_wait_window "$smoke_error_caption" 60)
  [ -n "$message" ] || smoke_fail "$1 showed no central error message"
  sleep 0.5
  [ -n "${2:-}" ] && import -window root "$2" 2>/dev/null
  smoke_key "$message" Return
  smoke_wait_for 60 bash -c '! xdotool search --name "$0" >/dev/null 2>&1' "$smoke_error_caption" \
    || smoke_fail "Return did not close the central error message"
}

# Ctrl+D in the main window opens the decoder master data " Decoder"; a click on the empty area right of
# its CV grid makes it the active window for the keys. Usage: smoke_open_decoder_master_data <variable>
smoke_open_decoder_master_data() {
  smoke_opened "$1" "Ctrl+D did not open the decoder master data" \
    smoke_open_by_keys --focus "$main" '^ Decoder$' ctrl+d
  smoke_focus "${!1}"
  xdotool mousemove --window "${!1}" 800 400 click 1
  sleep 0.5
}

# "CV-Tabelle exportieren" of the CV grid's popup in the decoder master data window, at the given client
# point (another cell than one being edited, so that the right button never meets an open editor; x is
# the item's accelerator of "CV-Tabelle  e&xportieren"), tried again only while nothing showed; the export
# is refused: the central error message shows, no file dialog before it or after it, and Return closes
# it. Usage: smoke_cv_export_refused_at <window> <x> <y> [screenshot]
smoke_cv_export_refused_at() {
  local window=$1 x=$2 y=$3 attempt
  smoke_step "CV-Tabelle exportieren"
  local smoke_until=$(smoke_limit 150)
  for attempt in 1 2 3 4 5; do
    smoke_time_left || break
    smoke_focus "$window"
    sleep 0.3
    xdotool mousemove --window "$window" "$x" "$y" click 3
    # The popup is up once the program has handled the click; an x typed before would go to the grid.
    smoke_idle || smoke_fail "the program did not handle the right button"
    sleep 0.3
    xdotool key x
    # The export reads the whole table before it refuses, which takes long with many rows; once it has
    # been handled and nothing showed after a generous wait, the key went astray.
    smoke_idle || smoke_fail "the program did not come back from CV-Tabelle exportieren"
    smoke_wait_for 60 bash -c 'xdotool search --name "$0" >/dev/null 2>&1 || xdotool search --onlyvisible --name "$1" >/dev/null 2>&1' \
      "$smoke_error_caption" "$smoke_file_dialog" && break
    xdotool key Escape
  done
  smoke_wait_window "$smoke_error_caption" 5 >/dev/null
  smoke_file_dialog_open && smoke_fail "a file dialog showed"
  smoke_close_central_error "CV-Tabelle exportieren" "${4:-}"
  sleep 1
  smoke_file_dialog_open && smoke_fail "a file dialog followed the message"
  smoke_window_open "$smoke_error_caption" && smoke_fail "a second central error message showed"
  return 0
}

# --- Printing to the PDF printer (the outside half calls smoke_pdf_printer_only) ---------------------------

smoke_print_dialog_shown() {
  [ -n "$(xdotool search --onlyvisible --name '^ Drucken$' 2>/dev/null)" ]
}

# Whether Ausdrucke/ holds the given number of PDFs, each written to its end.
smoke_pdfs_complete() {
  local count=$1 pdf found=0
  for pdf in "$folder"/Ausdrucke/*.pdf; do
    [ -f "$pdf" ] || continue
    tail -c 16 "$pdf" | grep -q '%%EOF' || return 1
    found=$((found + 1))
  done
  [ "$found" -ge "$count" ]
}

# Ctrl+D in the window, a click on the print dialog's "&drucken", then waits until the print has ended:
# Ausdrucke/ holds the given number of complete PDFs and the program handles events again.
# Usage: smoke_print <window> <number of PDFs expected afterwards>
smoke_print() {
  local window=$1 count=$2 dialog= attempt seconds
  smoke_step "the print"
  local smoke_until=$(smoke_limit 200)
  for attempt in 1 2 3 4 5; do
    smoke_time_left || break
    smoke_focus "$window"
    sleep 0.5
    smoke_key "$window" ctrl+d
    smoke_idle || smoke_fail "the program did not handle Ctrl+D"
    # timeout takes 0 seconds for none at all.
    seconds=$(smoke_seconds 5)
    [ "$seconds" -gt 0 ] || break
    dialog=$(timeout "$seconds" xdotool search --sync --onlyvisible --name '^ Drucken$' 2>/dev/null | head -1)
    [ -n "$dialog" ] && break
  done
  [ -n "$dialog" ] || smoke_fail "Ctrl+D did not show the print dialog"
  # "&drucken" stands at 5640, 5055 twips, 1455 x 435, in the dialog. The dialog's X window can be
  # replaced while it settles: it is looked up again before each click. The print runs in the click's
  # turn, so the program answers again only once it has ended (or turns its event loop while it prints).
  for attempt in 1 2 3 4 5; do
    dialog=$(xdotool search --onlyvisible --name '^ Drucken$' 2>/dev/null | tail -1)
    [ -n "$dialog" ] || break
    xdotool mousemove --window "$dialog" 424 351 click 1
    smoke_idle || smoke_fail "the program did not come back from the print"
    smoke_print_dialog_shown || break
  done
  smoke_print_dialog_shown && smoke_fail "the print dialog is still open"
  smoke_wait_for 120 smoke_pdfs_complete "$count" || smoke_fail "Ausdrucke/ holds no $count complete PDFs"
  smoke_idle || smoke_fail "the program did not come back from the print"
}

# Fails unless the PDF's text (pdftotext -layout) holds every given text. Usage: smoke_pdf_has <pdf> <text>...
smoke_pdf_has() {
  local pdf=$1 text expected
  shift
  text=$(pdftotext -layout "$pdf" -)
  for expected in "$@"; do
    grep -qF -- "$expected" <<<"$text" || { echo "$(basename "$pdf") lacks \"$expected\""; exit 1; }
  done
}
