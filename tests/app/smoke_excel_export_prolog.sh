#!/usr/bin/env bash
# The spreadsheet export from the locomotive overview in the real program under a virtual X server, into
# a workbook as LibreOffice saves it ("Lokomotiven" is xl/worksheets/sheet2.xml) with a calculation chain
# added, whose [Content_Types].xml carries before its root a comment and a processing instruction that
# hold a "<" (the export rewrites that part to drop the chain). Afterwards the program still runs and
# ends normally; every part of the workbook reads as XML with libxml2 (the parser LibreOffice reads
# parts with); [Content_Types].xml starts as it did and names no chain any more; the sheet holds a
# heading row and the 30 generated locomotives; the other sheets keep every byte; nothing is left beside
# the workbook. (xlsx2csv takes the first node of [Content_Types].xml for its root and so cannot read
# this workbook at all, before the export or after it; the sheet is read here with Python's own parser.)
# Usage: smoke_excel_export_prolog.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

inside() {
  smoke_start
  smoke_export_locomotives
  smoke_quit || smoke_fail "the program did not end normally"
  echo "ok"
}

outside() {
  local source=$2/tests/platform/data/libreoffice_lok_middle.xlsx
  smoke_require
  command -v xmllint >/dev/null || { echo "missing xmllint"; exit 1; }
  smoke_prepare_folder --writable --fill 30 0 0
  python3 - "$source" "$folder/Trassenhof.xls" <<'PY'
import sys, zipfile
source, target = sys.argv[1], sys.argv[2]
prolog = '<!-- Vorlage für <Lokomotiven> --><?vorlage a<b?>'.encode()
chain = (b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
         b'<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="A1" i="2"/></calcChain>')
with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename == "[Content_Types].xml":
            assert data.count(b"<Types") == 1 and data.count(b"</Types>") == 1
            data = data.replace(b"<Types", prolog + b"<Types").replace(
                b"</Types>", b'<Override PartName="/xl/calcChain.xml" ContentType='
                b'"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
        elif item.filename == "xl/_rels/workbook.xml.rels":
            assert data.count(b"</Relationships>") == 1
            data = data.replace(b"</Relationships>", b'<Relationship Id="rIdChain" Type="http://schemas.openxmlformats.org/'
                                b'officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>')
        zout.writestr(item, data)
    zout.writestr("xl/calcChain.xml", chain)
PY
  # The template as it was, in a folder of its own where the program looks for nothing.
  mkdir "$folder/vorher"
  cp "$folder/Trassenhof.xls" "$folder/vorher/"
  smoke_in_xvfb
  python3 - "$folder/Trassenhof.xls" "$folder/vorher/Trassenhof.xls" <<'PY' || exit 1
import subprocess, sys, zipfile
import xml.etree.ElementTree as ET
main = "{http://schemas.openxmlformats.org/spreadsheetml/2006/main}"
with zipfile.ZipFile(sys.argv[2]) as z:
    before = {name: z.read(name) for name in z.namelist()}
with zipfile.ZipFile(sys.argv[1]) as z:
    after = {name: z.read(name) for name in z.namelist()}
for name, data in after.items():
    if name.endswith((".xml", ".rels")):
        check = subprocess.run(["xmllint", "--noout", "-"], input=data, capture_output=True)
        if check.returncode != 0:
            sys.exit("the part %s is no XML: %s" % (name, check.stderr.decode(errors="replace")))
types = after["[Content_Types].xml"]
prolog = before["[Content_Types].xml"].split(b"<Types")[0] + b"<Types"
if not types.startswith(prolog):
    sys.exit("[Content_Types].xml does not start as it did: %r" % types[:200])
if b"calcChain" in types or "xl/calcChain.xml" in after:
    sys.exit("the calculation chain is still named")
rows = ET.fromstring(after["xl/worksheets/sheet2.xml"]).find(main + "sheetData").findall(main + "row")
if len(rows) != 31:
    sys.exit("the sheet Lokomotiven holds %d rows, not 31" % len(rows))
for name in ("xl/worksheets/sheet1.xml", "xl/worksheets/sheet3.xml", "xl/sharedStrings.xml"):
    if after[name] != before[name]:
        sys.exit("%s changed" % name)
PY
  ls -A "$folder" | grep -q 'trassenhof-saving' && { echo "a temporary file is left: $(ls -A "$folder")"; exit 1; }
  echo "workbook ok"
}

smoke_main "$@"
