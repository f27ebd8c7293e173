#!/usr/bin/env bash
# The spreadsheet export from the locomotive overview in the real program under a virtual X server, into
# a workbook as LibreOffice saves it ("Lokomotiven" is xl/worksheets/sheet2.xml) with a calculation chain
# added, so that the export rewrites the content types and the workbook's relationships as well as the
# sheet and the style sheet. Its [Content_Types].xml carries before its root a comment and a processing
# instruction that hold a "<"; attribute values in single quotes hold a '"': the sheet's codeName, a
# number format of the style sheet, a hyperlink among the relationships. Afterwards the program still
# runs and ends normally; every part of the workbook reads as XML with libxml2 (the parser LibreOffice
# reads parts with); [Content_Types].xml starts as it did and names no chain any more; each of the
# single-quoted values reads as it did; the sheet holds a heading row and the 30 generated locomotives;
# the other sheets keep every byte; nothing is left beside the workbook. (xlsx2csv takes the first node
# of [Content_Types].xml for its root and so cannot read this workbook at all, before the export or after
# it; the parts are read here with Python's own parser.)
# Usage: smoke_excel_export_parts.sh <bin dir> <source dir>
set -euo pipefail
source "$(dirname "$0")/../support/xvfb_session.sh"

inside() {
  smoke_inside_export_locomotives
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
def once(data, old, new):
    assert data.count(old) == 1, old
    return data.replace(old, new)
with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename == "[Content_Types].xml":
            data = once(data, b"<Types", prolog + b"<Types")
            data = once(data, b"</Types>", b'<Override PartName="/xl/calcChain.xml" ContentType='
                        b'"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
        elif item.filename == "xl/_rels/workbook.xml.rels":
            data = once(data, b"</Relationships>",
                        b'<Relationship Id="rIdChain" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
                        b'relationships/calcChain" Target="calcChain.xml"/>'
                        b"<Relationship Id='rIdLink' TargetMode='External' Target='http://example.org/?q=\"Lok\"' "
                        b"Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink'/>"
                        b"</Relationships>")
        elif item.filename == "xl/worksheets/sheet2.xml":
            data = once(data, b'<sheetPr filterMode="false">',
                        "<sheetPr filterMode='false' codeName='0\" Stück\"'>".encode())
        elif item.filename == "xl/styles.xml":
            data = once(data, b'formatCode="General"', "formatCode='0\" Stück\"'".encode())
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
rels = "{http://schemas.openxmlformats.org/package/2006/relationships}"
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
sheet = ET.fromstring(after["xl/worksheets/sheet2.xml"])
if sheet.find(main + "sheetPr").get("codeName") != '0" Stück"':
    sys.exit("the sheet's codeName reads %r" % sheet.find(main + "sheetPr").get("codeName"))
rows = sheet.find(main + "sheetData").findall(main + "row")
if len(rows) != 31:
    sys.exit("the sheet Lokomotiven holds %d rows, not 31" % len(rows))
formats = [f.get("formatCode") for f in ET.fromstring(after["xl/styles.xml"]).iter(main + "numFmt")]
if '0" Stück"' not in formats:
    sys.exit("the style sheet's number formats read %r" % formats)
links = [r.get("Target") for r in ET.fromstring(after["xl/_rels/workbook.xml.rels"]).iter(rels + "Relationship")
         if r.get("Id") == "rIdLink"]
if links != ['http://example.org/?q="Lok"']:
    sys.exit("the hyperlink reads %r" % links)
for name in ("xl/worksheets/sheet1.xml", "xl/worksheets/sheet3.xml", "xl/sharedStrings.xml"):
    if after[name] != before[name]:
        sys.exit("%s changed" % name)
PY
  ls -A "$folder" | grep -q 'trassenhof-saving' && { echo "a temporary file is left: $(ls -A "$folder")"; exit 1; }
  echo "workbook ok"
}

smoke_main "$@"
