#!/usr/bin/env python3
"""Makes the workbooks the export tests start from, as office programs save them.

The LibreOffice ones are saved by LibreOffice itself (soffice --headless converts a flat document into
an .xlsx); the Excel-shaped ones follow the member order, the fixed 1980 date, the deflate flags and the
theme and document properties that Excel gives a workbook it saves. Run from this folder; it needs
LibreOffice (libreoffice-calc) only for the first kind. The results are kept in the repository, so the
tests need neither program.
"""
import os
import random
import shutil
import subprocess
import tempfile
import zipfile
from xml.sax.saxutils import escape

ORDERS = {
    'first': ['Lokomotiven', 'Wagen', 'Zubehoer'],
    'middle': ['Wagen', 'Lokomotiven', 'Zubehoer'],
    'last': ['Wagen', 'Zubehoer', 'Lokomotiven'],
}


def wagon_rows(count, seed):
    rnd = random.Random(seed)
    words = ['Güterwagen', 'Kesselwagen', 'Personenwagen', 'Schiebewandwagen', 'Rungenwagen', 'Halle',
             'Epoche III', 'Epoche IV', 'DB', 'DR', 'SBB', 'ÖBB', 'Märklin', 'Roco', 'Fleischmann']
    rows = [['Wagenliste', 'Nummer', 'Preis', 'Bemerkung']]
    for i in range(count):
        text = ' '.join(rnd.choice(words) for _ in range(rnd.randint(2, 6)))
        rows.append([text, str(100000 + i), f'{rnd.randint(5, 400)}.{rnd.randint(0, 99):02d}',
                     ''.join(rnd.choice('abcdefghijklmnopqrstuvwxyz0123456789') for _ in range(24))])
    return rows


def sheet_rows(name, wagons):
    if name == 'Wagen':
        return wagon_rows(wagons, 7)
    if name == 'Lokomotiven':
        return [['Lokliste (alt)', 'Stand'], ['E 94', '12']]
    return [['Zubehör', '3.5']]


def fods(order, wagons):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
           'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
           'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
           'office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">',
           '<office:body><office:spreadsheet>']
    for name in order:
        out.append(f'<table:table table:name="{name}">')
        for row in sheet_rows(name, wagons):
            out.append('<table:table-row>')
            for cell in row:
                try:
                    float(cell)
                    out.append(f'<table:table-cell office:value-type="float" office:value="{cell}"><text:p>{cell}</text:p></table:table-cell>')
                except ValueError:
                    out.append(f'<table:table-cell office:value-type="string"><text:p>{escape(cell)}</text:p></table:table-cell>')
            out.append('</table:table-row>')
        out.append('</table:table>')
    out.append('</office:spreadsheet></office:body></office:document>')
    return '\n'.join(out)


def libreoffice(name, order, wagons):
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, name + '.fods')
        with open(source, 'w', encoding='utf-8') as f:
            f.write(fods(order, wagons))
        subprocess.run(['soffice', '--headless', f'-env:UserInstallation=file://{tmp}/profile',
                        '--convert-to', 'xlsx:Calc MS Excel 2007 XML', '--outdir', tmp, source],
                       check=True, stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(tmp, name + '.xlsx'), name + '.xlsx')


NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'


def excel_sheet(rows, strings):
    cells = []
    for r, row in enumerate(rows, 1):
        out = [f'<row r="{r}" spans="1:{len(row)}">']
        for c, value in enumerate(row):
            ref = chr(ord('A') + c) + str(r)
            try:
                float(value)
                out.append(f'<c r="{ref}"><v>{value}</v></c>')
            except ValueError:
                if value not in strings:
                    strings.append(value)
                out.append(f'<c r="{ref}" t="s"><v>{strings.index(value)}</v></c>')
        out.append('</row>')
        cells.append(''.join(out))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
            f'<worksheet xmlns="{NS}" xmlns:r="{REL}" xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
            'mc:Ignorable="x14ac" xmlns:x14ac="http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac">'
            f'<dimension ref="A1:D{len(rows)}"/><sheetViews><sheetView workbookViewId="0"/></sheetViews>'
            '<sheetFormatPr defaultRowHeight="15" x14ac:dyDescent="0.25"/><sheetData>' + ''.join(cells) +
            '</sheetData><pageMargins left="0.7" right="0.7" top="0.78740157499999996" bottom="0.78740157499999996" '
            'header="0.3" footer="0.3"/></worksheet>')


def excel(name, order, wagons):
    strings = []
    sheets = [excel_sheet(sheet_rows(n, wagons), strings) for n in order]
    overrides = ''.join(f'<Override PartName="/xl/worksheets/sheet{i}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                        for i in range(1, len(order) + 1))
    members = [
        ('[Content_Types].xml',
         '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
         '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
         '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
         '<Default Extension="xml" ContentType="application/xml"/>'
         '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
         + overrides +
         '<Override PartName="/xl/theme/theme1.xml" ContentType="application/vnd.openxmlformats-officedocument.theme+xml"/>'
         '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
         '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
         '<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>'
         '<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>'
         '</Types>'),
        ('_rels/.rels',
         '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
         '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
         '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>'
         '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>'
         '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
         '</Relationships>'),
        ('xl/workbook.xml',
         '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
         f'<workbook xmlns="{NS}" xmlns:r="{REL}"><fileVersion appName="xl" lastEdited="7" lowestEdited="7" rupBuild="27328"/>'
         '<workbookPr defaultThemeVersion="166925"/><bookViews><workbookView xWindow="-120" yWindow="-120" windowWidth="29040" windowHeight="15840"/></bookViews><sheets>'
         + ''.join(f'<sheet name="{n}" sheetId="{i}" r:id="rId{i}"/>' for i, n in enumerate(order, 1)) +
         '</sheets><calcPr calcId="191029"/></workbook>'),
        ('xl/_rels/workbook.xml.rels',
         '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
         '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
         + ''.join(f'<Relationship Id="rId{i}" Type="{REL}/worksheet" Target="worksheets/sheet{i}.xml"/>' for i in range(1, len(order) + 1))
         + f'<Relationship Id="rId{len(order) + 1}" Type="{REL}/theme" Target="theme/theme1.xml"/>'
         + f'<Relationship Id="rId{len(order) + 2}" Type="{REL}/styles" Target="styles.xml"/>'
         + f'<Relationship Id="rId{len(order) + 3}" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>'
         '</Relationships>'),
    ]
    members += [(f'xl/worksheets/sheet{i}.xml', s) for i, s in enumerate(sheets, 1)]
    members += [
        ('xl/theme/theme1.xml',
         '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
         '<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme">'
         '<a:themeElements><a:clrScheme name="Office"><a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1>'
         '<a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1></a:clrScheme>'
         '<a:fontScheme name="Office"><a:majorFont><a:latin typeface="Calibri Light"/></a:majorFont>'
         '<a:minorFont><a:latin typeface="Calibri"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>'),
        ('xl/styles.xml',
         '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
         f'<styleSheet xmlns="{NS}"><fonts count="1"><font><sz val="11"/><color theme="1"/><name val="Calibri"/>'
         '<family val="2"/><scheme val="minor"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill>'
         '<fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/>'
         '<diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/>'
         '</cellStyleXfs><cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>'
         '<cellStyles count="1"><cellStyle name="Standard" xfId="0" builtinId="0"/></cellStyles><dxfs count="0"/>'
         '<tableStyles count="0" defaultTableStyle="TableStyleMedium2" defaultPivotStyle="PivotStyleLight16"/></styleSheet>'),
        ('xl/sharedStrings.xml',
         '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
         f'<sst xmlns="{NS}" count="{len(strings)}" uniqueCount="{len(strings)}">'
         + ''.join(f'<si><t>{escape(s)}</t></si>' for s in strings) + '</sst>'),
        ('docProps/core.xml',
         '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
         '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
         'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" '
         'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:creator>Sammler</dc:creator>'
         '<dcterms:created xsi:type="dcterms:W3CDTF">2026-11-30T18:00:00Z</dcterms:created></cp:coreProperties>'),
        ('docProps/app.xml',
         '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
         '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">'
         '<Application>Microsoft Excel</Application><DocSecurity>0</DocSecurity></Properties>'),
    ]
    with zipfile.ZipFile(name + '.xlsx', 'w') as z:
        for member, text in members:
            info = zipfile.ZipInfo(member, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.flag_bits |= 0x06  # the "super fast" deflate flags Excel sets
            info.create_system = 0
            z.writestr(info, text.encode('utf-8'))


if __name__ == '__main__':
    for where, order in ORDERS.items():
        libreoffice(f'libreoffice_lok_{where}', order, 3)
        excel(f'excel_lok_{where}', order, 3)
    libreoffice('libreoffice_large', ORDERS['middle'], 60000)
