#!/usr/bin/env bash
# The special wagon lists have no visible way in (hidden menu items, procedures nothing calls), so their
# road is driven by their window tests, here on a real X server instead of the offscreen platform:
# real window activation reaches the lists (the yearly lists re-order, the wish list recounts and must
# ignore the activation its own question causes), and the main window opens them as in the program.
# Usage: smoke_sonderlisten.sh <bin dir> <source dir>
set -euo pipefail
bin=$1
# The wagon folder's tests are one executable; its first argument names the test.
tests="$bin/../tests/tests_wagons"
command -v xvfb-run >/dev/null || { echo "missing xvfb-run (scripts/deps.sh installs it)"; exit 1; }
[ -x "$tests" ] || { echo "no $tests"; exit 1; }
for name in tst_jahres_listen tst_waggons_wuensche tst_waggons_g10; do
  # Each takes seconds; one that hangs is ended well inside ctest's limit, with its X server, and named.
  status=0
  QT_QPA_PLATFORM=xcb LANG=de_DE.UTF-8 TRASSENHOF_BIN_DIR="$bin" TRASSENHOF_SOURCE_DIR="$2" \
    timeout -k 5 80 xvfb-run -a -s "-screen 0 1280x1024x24" "$tests" "$name" -silent || status=$?
  case $status in
    0) ;;
    124 | 137) echo "$name did not end within 80 s"; exit 1 ;;
    *) echo "$name failed (status $status)"; exit 1 ;;
  esac
done
echo "ok"
