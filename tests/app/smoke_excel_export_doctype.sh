#!/usr/bin/env bash
# The spreadsheet export from the locomotive overview in the real program under a virtual X server, into
# a workbook as LibreOffice saves it ("Lokomotiven" is xl/worksheets/sheet2.xml) whose sheet carries a
# document type with an entity that an attribute of the sheet refers to. The package format forbids a
# document type: the export shows the central error message naming the sheet's part and the document
# type, Return closes it, and the workbook keeps every byte. The same workbook without the document type
# is then put in its place, and the next export from the same overview fills it: the sheet holds a
# heading row and the 30 generated locomotives, the other sheets are as they were, and nothing is left
# beside the workbook.
# Usage: smoke_excel_export_doctype.sh <bin dir> <source dir> [screenshot.png]
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

caption='^ Lokomotiven Übersicht$'

inside() {
  local shot=${1:-} overview attempt
  smoke_start
  smoke_opened overview "the locomotive overview did not open" smoke_open_by_double_click "$main" 166 80 "$caption"
  sleep 1
  # The export's menu item, tried again only while no message showed once the program had handled the
  # key and a generous wait went by: the export turns the event loop while it reads the workbook.
  for attempt in 1 2 3 4 5; do
    smoke_focus "$overview"
    sleep 0.5
    xdotool mousemove --window "$overview" 20 10 click 1
    sleep 0.7
    smoke_key "$overview" x
    smoke_idle || smoke_fail "the program did not handle the export's key"
    smoke_wait_for 60 smoke_window_open "$smoke_error_caption" && break
    smoke_key "$overview" Escape Escape
  done
  cmp -s "$folder/Trassenhof.xls" "$folder/vorher/Trassenhof.xls" || smoke_fail "the refused export changed the workbook"
  ls -A "$folder" | grep -q 'trassenhof-saving' && smoke_fail "a temporary file is left: $(ls -A "$folder")"
  smoke_close_central_error "the export into a sheet with a document type" "$shot"
  # The same workbook without the document type takes the next export.
  cp "$folder/ohne/Trassenhof.xls" "$folder/Trassenhof.xls.neu"
  mv "$folder/Trassenhof.xls.neu" "$folder/Trassenhof.xls"
  smoke_export_from "$overview" 20 x
  smoke_window_open "$smoke_error_caption" && smoke_fail "the export into the workbook without a document type showed an error"
  smoke_close_by_menu "$overview" "$caption" "the locomotive overview"
  smoke_quit
  echo "ok"
}

outside() {
  local source=$2/tests/platform/data/libreoffice_lok_middle.xlsx rows wagen zubehoer
  smoke_require
  command -v xlsx2csv >/dev/null || { echo "missing xlsx2csv"; exit 1; }
  smoke_prepare_folder --writable --fill 30 0 0
  mkdir "$folder/vorher" "$folder/ohne"
  cp "$source" "$folder/ohne/Trassenhof.xls"
  python3 - "$source" "$folder/Trassenhof.xls" <<'PY'
import sys, zipfile
source, target = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename == "xl/worksheets/sheet2.xml":
            declaration_end = data.index(b"?>") + 2
            data = (data[:declaration_end] + b'<!DOCTYPE worksheet [<!ENTITY name "Lokomotiven">]>'
                    + data[declaration_end:])
            assert data.count(b'<sheetPr filterMode="false">') == 1
            data = data.replace(b'<sheetPr filterMode="false">', b'<sheetPr filterMode="false" codeName="&name;">')
        zout.writestr(item, data)
PY
  cp "$folder/Trassenhof.xls" "$folder/vorher/"
  wagen=$(xlsx2csv -n Wagen "$folder/ohne/Trassenhof.xls")
  zubehoer=$(xlsx2csv -n Zubehoer "$folder/ohne/Trassenhof.xls")
  smoke_in_xvfb "${3:-}"
  grep -q '^ok$' "$folder/result.txt" || exit 1
  rows=$(xlsx2csv -n Lokomotiven "$folder/Trassenhof.xls" | wc -l)
  [ "$rows" -eq 31 ] || { echo "the sheet Lokomotiven holds $rows rows, not 31"; exit 1; }
  [ "$(xlsx2csv -n Wagen "$folder/Trassenhof.xls")" = "$wagen" ] || { echo "the sheet Wagen changed"; exit 1; }
  [ "$(xlsx2csv -n Zubehoer "$folder/Trassenhof.xls")" = "$zubehoer" ] || { echo "the sheet Zubehoer changed"; exit 1; }
  ls -A "$folder" | grep -q 'trassenhof-saving' && { echo "a temporary file is left: $(ls -A "$folder")"; exit 1; }
  echo "workbook ok"
}

smoke_main "$@"
