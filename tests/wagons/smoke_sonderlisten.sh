#!/usr/bin/env bash
# The special wagon lists have no visible way in (hidden menu items, procedures nothing calls), so their
# road is driven by their window tests, here on a real X server instead of the offscreen platform:
# real window activation reaches the lists (the yearly lists re-order, the wish list recounts and must
# ignore the activation its own question causes), and the main window opens them as in the program.
# Usage: smoke_sonderlisten.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"
bin=$1
# The wagon folder's tests are one executable; its first argument names the test.
tests="$bin/../tests/tests_wagons"
for tool in Xvfb xauth; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/deps.sh installs it)"; exit 1; }
done
[ -x "$tests" ] || { echo "no $tests"; exit 1; }
trap smoke_xserver_stop EXIT
for name in tst_jahres_listen tst_waggons_wuensche tst_waggons_g10; do
  # Each takes seconds on an X server of its own, which comes up within 15 s; one that hangs is ended well
  # inside ctest's limit, and named.
  smoke_xserver_start 15 || { echo "no X server for $name"; exit 1; }
  status=0
  DISPLAY=$smoke_display XAUTHORITY=$smoke_xauthority QT_QPA_PLATFORM=xcb LANG=de_DE.UTF-8 \
    TRASSENHOF_BIN_DIR="$bin" TRASSENHOF_SOURCE_DIR="$2" timeout -k 5 70 "$tests" "$name" -silent || status=$?
  smoke_xserver_stop
  case $status in
    0) ;;
    124 | 137) echo "$name did not end within 70 s"; exit 1 ;;
    *) echo "$name failed (status $status)"; exit 1 ;;
  esac
done
echo "ok"
