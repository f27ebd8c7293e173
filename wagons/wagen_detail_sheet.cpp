/*
 * Prints the one-page wagon detail sheet through a DetailSheet. Fixed row tables give labels and
 * field names, and printWagenDetailSheet walks them down the page one kSheetRowStep at a time. It
 * then adds the pictograms, the picture and the remarks, rules the sheet when asked, and finishes.
 * A guard aborts the document on failure.
 */
#include "wagons/wagen_detail_sheet.h"

#include "kit/detail_sheet.h"
#include "platform/printer.h"
#include "platform/value_text.h"

using namespace Qt::StringLiterals;

namespace {

// The wagon's data from y 15 on.
const SheetRow kUpperRows[] = {
    {u"lfdNr | Stück"_s, u"lfdNr"_s, u"Stueck"_s},
    {u"Gattung | Wagen Nr"_s, u"Gattung"_s, u"WagenNr"_s},
    {u"Kategorie"_s, u"Kategorie"_s, {}},
    {u"LüP | Spurweite"_s, u"LueP"_s, u"Spurweite"_s},
    {u"Hersteller | BestellNr"_s, u"Hersteller"_s, u"BestellNr"_s},
    {u"Epoche"_s, {}, u"Epoche"_s, {}, u"Roman"_s},
    {u"Bahnverwaltung"_s, u"Bahnverwaltung"_s, {}},
    {u"Datum | Preis"_s, u"Kaufdatum"_s, u"Preis"_s, u"###,###.00"_s},
    {u"Abbildung"_s, u"Abbildung"_s, {}},
};

// The decoder block from y 81 on; the functions follow.
const SheetRow kDecoderRows[] = {
    {u"Decoder"_s, u"Decoder"_s, {}, {}, {}, true},
    {u"dig. Adresse"_s, u"digAdr"_s, {}},
    {u"Hersteller | Typ"_s, u"Hersteller_Decoder"_s, u"Typ_Decoder"_s},
    {u"Funktionen"_s, {}, {}, {}, {}, true},
};

void rules(DetailSheet &sheet)
{
    sheet.box(13, 6, 195, 282);
    // The first loop rules the upper block from 14 to 68, and the second rules the decoder block
    // from 80 to 152. The vertical lines split labels from values, and the two inner lines run
    // only down to 98.
    for (double y = 14; y <= 68; y += kSheetRowStep)
        sheet.line(13, y, 195, y);
    for (double y = 80; y <= 152; y += kSheetRowStep)
        sheet.line(13, y, 195, y);
    sheet.line(69, 14, 69, 152);
    sheet.line(109, 14, 109, 98);
    sheet.line(149, 14, 149, 98);
}

} // namespace

void printWagenDetailSheet(Printer &printer, const WagenSheetData &data)
{
    PrintAbortGuard guard(printer);
    DetailSheet sheet(printer);
    // An empty field name gives a null QVariant instead of a lookup.
    const SheetFields field = [&data](const QString &name) { return name.isEmpty() ? QVariant() : data.field(name); };

    sheet.heading(kSheetLabel, 8, data.titel, field(data.datenfeld));

    double y = 15;
    for (const SheetRow &row : kUpperRows) {
        sheet.row(y, row, field);
        y += kSheetRowStep;
    }

    y += 3; // 72: the pictogram row, one cell 12 high
    sheet.text(kSheetLabel, y, u"Aufbau | Kupplung"_s);
    sheet.picture(kSheetValue1, y - 1.5, data.aufbau);
    sheet.picture(151, y - 1.5, data.kupplung);
    sheet.box(151, y - 2, 162, y + 6.1);

    // Twelve rows follow from 81: the four decoder rows, then F1 to F8. With the step of 6 implied
    // by the 72 above, this leaves y at 153 before the picture.
    y = 81;
    for (const SheetRow &row : kDecoderRows) {
        sheet.row(y, row, field);
        y += kSheetRowStep;
    }
    for (int n = 1; n <= 8; ++n) {
        sheet.row(y, {u"F%1"_s.arg(n), u"F%1"_s.arg(n), {}}, field);
        y += kSheetRowStep;
    }

    sheet.picture(kSheetLabel, y + 1, data.abbildung); // 154

    sheet.lines(kSheetLabel, 185, kSheetRowStep, subSeparateLines(6, valueText(field(u"Anmerkungen"_s))));
    sheet.creditLine(3, 282);
    if (data.ruled)
        rules(sheet);
    sheet.finish();
}
