/*
 * Lays out and prints the locomotive detail sheet through DetailSheet, and fetches a decoder's
 * function descriptions for it. printLokDetailSheet works down the page in millimetres. It prints
 * eight upper rows, the pictogram row, then the spare-part, motor and decoder rows. Next come
 * either the decoder's descriptions or the record's own F0 to F16 fields, then the two pictures,
 * the remark lines and the credit line. Row entries name record fields, which are read through the
 * data's field callback. Ruling lines are drawn last when asked for, and finish ends the document.
 */
#include "locomotives/lok_detail_sheet.h"

#include "kit/detail_sheet.h"
#include "platform/database.h"
#include "platform/numeric.h"
#include "platform/printer.h"
#include "platform/value_text.h"

using namespace Qt::StringLiterals;

namespace {

// This is the cap for both the query's descriptions and the printed function rows, matching F0 to
// F16.
constexpr int kFunctionRows = 17;

// Rows 1 to 8 above the pictograms.
const SheetRow kUpperRows[] = {
    {u"Baureihe | Antrieb"_s, u"Baureihe"_s, u"Antrieb"_s},
    {u"Bezeichnung"_s, u"Bezeichnung"_s, {}},
    {u"Loknummer | Epoche"_s, u"Loknummer"_s, u"Epoche"_s, {}, u"Roman"_s},
    {u"Hersteller | Best. -Nr."_s, u"Hersteller_Lok"_s, u"BestellNr"_s},
    {u"Bauzeit | Fertigungs-Nr."_s, u"Bauzeit"_s, u"FertigungsNr"_s},
    {u"Datum | Preis"_s, u"Kaufdatum"_s, u"Preis"_s, u"###,###.00"_s},
    {u"Abb. | Expl. Zeichnung"_s, u"Abbildung"_s, u"Explosionszeichnung"_s},
    {u"Spurweite | Achsfolge"_s, u"Spurweite"_s, u"Achsfolge"_s},
};

// Spare parts, motor and decoder below the pictograms, up to the decoder's address.
const SheetRow kMiddleRows[] = {
    {u"Ersatzteile"_s, {}, {}, {}, {}, true},
    {u"Schleifer | Haftreifen"_s, u"Schleifer"_s, u"Haftreifen"_s},
    {u"Kohlebürsten | Pantograph"_s, u"Kohlebuersten"_s, u"Pantograph"_s},
    {u"Motor"_s, {}, {}, {}, {}, true},
    {u"Typ"_s, u"Typ_Motor"_s, {}},
    {u"Steuerung"_s, u"Steuerung"_s, {}},
    {u"Decoder"_s, u"Decoder"_s, {}, {}, {}, true},
};

// The coordinates are fixed to match the row positions in printLokDetailSheet; moving a row
// without moving these lines misaligns the ruling.
void rules(DetailSheet &sheet)
{
    sheet.box(10, 4, 195, 282);
    // Nine rules at 11, 17, and so on up to 59 bound the eight upper rows.
    for (double y = 11; y <= 59; y += 6)
        sheet.line(10, y, 195, y);
    sheet.line(10, 71, 195, 71);
    // The first column rule runs the full height of the rows to 227; the two at 109 and 149 stop
    // at 125, where the function rows begin.
    sheet.line(69, 11, 69, 227);
    sheet.line(109, 11, 109, 125);
    sheet.line(149, 11, 149, 125);
    // Twenty-six rules from 77 to 227 in 6 mm steps bound the rows below the pictograms.
    for (double y = 77; y <= 227; y += 6)
        sheet.line(10, y, 195, y);
}

} // namespace

QStringList decoderFunktionen(Database &database, const QVariant &decoder)
{
    // A null Decoder is read as "0", so a record without a decoder asks for DecID 0.
    const qint64 number = qint64(leadingWholeNumber(decoder.isNull() ? u"0"_s : decoder.toString()));
    QStringList texts;
    auto rows = database.openRecordset(u"SELECT * FROM Funktionen WHERE DecID = ?"_s, {number});
    // Reading stops at 17 descriptions even when the decoder has more rows.
    for (; !rows->eof() && texts.size() < kFunctionRows; rows->moveNext())
        texts.append(valueText(rows->value(u"Beschreibung"_s)));
    return texts;
}

void printLokDetailSheet(Printer &printer, const LokSheetData &data)
{
    PrintAbortGuard guard(printer);
    DetailSheet sheet(printer);
    // An empty field name gives an invalid QVariant without asking the record, so a row without a
    // second field prints nothing there.
    const SheetFields field = [&data](const QString &name) { return name.isEmpty() ? QVariant() : data.field(name); };

    sheet.heading(kSheetLabel, 5, data.titel, field(data.datenfeld));

    // Eight rows, each advancing by kSheetRowStep from 12, bring y to 60 before the pictogram row.
    double y = 12;
    for (const SheetRow &row : kUpperRows) {
        sheet.row(y, row, field);
        y += kSheetRowStep;
    }

    y += 3; // 63: the pictogram row
    sheet.text(kSheetLabel, y, u"Aufbau | Licht | Kupplung"_s);
    sheet.picture(70, y - 1.5, data.aufbau);
    sheet.picture(111, y - 2, data.licht);
    sheet.picture(151, y - 1.5, data.kupplung);
    // The frame is drawn only around the coupling pictogram, sized to the 6.1 mm row height.
    sheet.box(151, y - 2, 162, y + 6.1);
    y += 6.1 + 2.5; // 71.6

    for (const SheetRow &row : kMiddleRows) {
        sheet.row(y, row, field);
        y += kSheetRowStep;
    }
    sheet.text(kSheetLabel, y, u"dig. Adresse | Protokoll"_s);
    sheet.value(kSheetValue1, y, field(u"digAdr"_s));
    sheet.text(kSheetValue2, y, data.protokoll);
    y += kSheetRowStep;
    sheet.row(y, {u"Hersteller | Typ"_s, u"Hersteller_Decoder"_s, u"Typ_Decoder"_s}, field);
    y += kSheetRowStep;

    // 125.6: the decoder's functions, or the locomotive's own F0 to F16 without decoder rows.
    if (data.decoderFunktionen.isEmpty()) {
        sheet.row(y, {u"Funktion"_s, u"F0"_s, {}}, field);
        y += kSheetRowStep;
        for (int n = 1; n < kFunctionRows; ++n) {
            sheet.row(y, {u"F%1"_s.arg(n), u"F%1"_s.arg(n), {}}, field);
            y += kSheetRowStep;
        }
    } else {
        // Labels count from F0, so the third description prints as F2; the second bound repeats
        // the cap that decoderFunktionen applies.
        for (qsizetype n = 0; n < data.decoderFunktionen.size() && n < kFunctionRows; ++n) {
            sheet.text(kSheetLabel, y, u"F%1"_s.arg(n));
            sheet.text(kSheetValue1, y, data.decoderFunktionen[n]);
            y += kSheetRowStep;
        }
    }

    sheet.picture(15, 229, data.abbildung);
    sheet.picture(110, 229, data.abbildungFront);

    // The remark text is split into lines before printing, starting at 257 mm.
    sheet.lines(kSheetLabel, 257, 4, subSeparateLines(6, valueText(field(u"Anmerkung"_s))), 9);
    sheet.creditLine(3, 282);
    // The rules are drawn after the content, so they lie over the text and pictures.
    if (data.ruled)
        rules(sheet);
    sheet.finish();
}
