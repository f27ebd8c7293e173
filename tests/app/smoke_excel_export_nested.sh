#!/usr/bin/env bash
# The spreadsheet export from the locomotive overview in the real program under a virtual X server, into
# a workbook whose sheet "Lokomotiven" holds, among its old rows, elements nested a million levels deep
# (10 KB deflated, as a crafted file has them): the program exports as into any workbook, still runs and
# ends normally; the sheet holds a heading row and the 30 generated locomotives, the other sheets are
# as they were, and nothing is left beside the workbook.
# Usage: smoke_excel_export_nested.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

inside() {
  smoke_inside_export_locomotives
}

outside() {
  local rows wagen zubehoer
  smoke_require
  command -v xlsx2csv >/dev/null || { echo "missing xlsx2csv"; exit 1; }
  smoke_prepare_folder --writable --fill 30 0 0
  # The workbook as LibreOffice saves it ("Lokomotiven" is xl/worksheets/sheet2.xml), with one more old
  # row nested a million deep.
  python3 - "$2/tests/platform/data/libreoffice_lok_middle.xlsx" "$folder/Trassenhof.xls" <<'PY'
import sys, zipfile
source, target = sys.argv[1], sys.argv[2]
depth = 1000000
with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename == "xl/worksheets/sheet2.xml":
            nested = b'<row r="3">' + b"<x>" * depth + b"</x>" * depth + b"</row></sheetData>"
            assert data.count(b"</sheetData>") == 1
            data = data.replace(b"</sheetData>", nested)
        zout.writestr(item, data)
PY
  wagen=$(xlsx2csv -n Wagen "$folder/Trassenhof.xls")
  zubehoer=$(xlsx2csv -n Zubehoer "$folder/Trassenhof.xls")
  smoke_in_xvfb
  rows=$(xlsx2csv -n Lokomotiven "$folder/Trassenhof.xls" | wc -l)
  [ "$rows" -eq 31 ] || { echo "the sheet Lokomotiven holds $rows rows, not 31"; exit 1; }
  [ "$(xlsx2csv -n Wagen "$folder/Trassenhof.xls")" = "$wagen" ] || { echo "the sheet Wagen changed"; exit 1; }
  [ "$(xlsx2csv -n Zubehoer "$folder/Trassenhof.xls")" = "$zubehoer" ] || { echo "the sheet Zubehoer changed"; exit 1; }
  ls -A "$folder" | grep -q 'trassenhof-saving' && { echo "a temporary file is left: $(ls -A "$folder")"; exit 1; }
  echo "workbook ok"
}

smoke_main "$@"
