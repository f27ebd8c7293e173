#!/usr/bin/env bash
# The spreadsheet export from both overviews in the real program under a virtual X server, into a
# workbook of 3 MB as LibreOffice saves it (the sheet "Lokomotiven" between "Wagen", with 60,000 rows, and
# "Zubehoer"; every member deflated): the database holds 30 generated locomotives and 20 wagons; " Lokomotiven Übersicht" and
# " Wagen Übersicht" each choose "Tabelle nach Excel exportieren" in their "Datei" menu. Afterwards the
# program still runs and ends normally, the workbook, read back with xlsx2csv, holds a heading row and
# every record in the two sheets, "Zubehoer" as it was, and nothing is left beside it.
# Usage: smoke_excel_export.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

wagenCaption='^ Wagen Übersicht$'

inside() {
  local overview
  smoke_start
  smoke_export_locomotives
  # Pictogram "Wagen Übersicht" stands at 16, 270 pixels of the work area below the menu bar, 312 x 55.
  smoke_opened overview "the wagon overview did not open" smoke_open_by_double_click "$main" 172 325 "$wagenCaption"
  sleep 1
  smoke_export_from "$overview" 20 x
  smoke_close_by_menu "$overview" "$wagenCaption" "the wagon overview"
  smoke_quit
  echo "ok"
}

outside() {
  local rows
  smoke_require
  command -v xlsx2csv >/dev/null || { echo "missing xlsx2csv"; exit 1; }
  smoke_prepare_folder --writable --fill 30 20 0
  cp "$2/tests/platform/data/libreoffice_large.xlsx" "$folder/Trassenhof.xls"
  chmod u+w "$folder/Trassenhof.xls"
  smoke_in_xvfb
  rows=$(xlsx2csv -n Lokomotiven "$folder/Trassenhof.xls" | wc -l)
  [ "$rows" -eq 31 ] || { echo "the sheet Lokomotiven holds $rows rows, not 31"; exit 1; }
  rows=$(xlsx2csv -n Wagen "$folder/Trassenhof.xls" | wc -l)
  [ "$rows" -eq 21 ] || { echo "the sheet Wagen holds $rows rows, not 21"; exit 1; }
  [ "$(xlsx2csv -n Zubehoer "$folder/Trassenhof.xls")" = "Zubehör,3.5" ] || { echo "the sheet Zubehoer changed"; exit 1; }
  ls -A "$folder" | grep -q 'trassenhof-saving' && { echo "a temporary file is left: $(ls -A "$folder")"; exit 1; }
  echo "workbook ok"
}

smoke_main "$@"
