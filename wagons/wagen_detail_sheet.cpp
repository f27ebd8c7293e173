#include "wagons/wagen_detail_sheet.h"

#include "app/detail_sheet.h"
#include "platform/printer.h"
#include "platform/value_text.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kLabel = 15;
constexpr double kValue1 = 70;
constexpr double kValue2 = 110;
constexpr double kRowStep = 6;

struct Row
{
    QString label;
    QString first;
    QString second;
};

// The wagon's data from y 15 on; Epoche (sixth row) and the price (eighth) have their own form.
const Row kUpperRows[] = {
    {u"lfdNr | Stück"_s, u"lfdNr"_s, u"Stueck"_s},
    {u"Gattung | Wagen Nr"_s, u"Gattung"_s, u"WagenNr"_s},
    {u"Kategorie"_s, u"Kategorie"_s, {}},
    {u"LüP | Spurweite"_s, u"LueP"_s, u"Spurweite"_s},
    {u"Hersteller | BestellNr"_s, u"Hersteller"_s, u"BestellNr"_s},
    {u"Epoche"_s, {}, {}},
    {u"Bahnverwaltung"_s, u"Bahnverwaltung"_s, {}},
    {u"Datum | Preis"_s, u"Kaufdatum"_s, {}},
    {u"Abbildung"_s, u"Abbildung"_s, {}},
};

void rules(DetailSheet &sheet)
{
    sheet.box(13, 6, 195, 282);
    for (double y = 14; y <= 68; y += kRowStep)
        sheet.line(13, y, 195, y);
    for (double y = 80; y <= 152; y += kRowStep)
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
    const auto field = [&data](const QString &name) { return name.isEmpty() ? QVariant() : data.field(name); };

    sheet.heading(kLabel, 8, data.titel, field(data.datenfeld));

    double y = 15;
    for (const Row &row : kUpperRows) {
        sheet.text(kLabel, y, row.label);
        if (row.label == u"Epoche"_s)
            sheet.valueInFont(kValue2, y, field(u"Epoche"_s), u"Roman"_s);
        if (!row.first.isEmpty())
            sheet.value(kValue1, y, field(row.first));
        if (row.label == u"Datum | Preis"_s)
            sheet.value(kValue2, y, field(u"Preis"_s), u"###,###.00"_s);
        else if (!row.second.isEmpty())
            sheet.value(kValue2, y, field(row.second));
        y += kRowStep;
    }

    y += 3; // 72: the pictogram row, one cell 12 high
    sheet.text(kLabel, y, u"Aufbau | Kupplung"_s);
    sheet.picture(kValue1, y - 1.5, data.aufbau);
    sheet.picture(151, y - 1.5, data.kupplung);
    sheet.box(151, y - 2, 162, y + 6.1);

    y = 81;
    sheet.text(kLabel, y, u"Decoder"_s, true);
    sheet.value(kValue1, y, field(u"Decoder"_s));
    y += kRowStep;
    sheet.text(kLabel, y, u"dig. Adresse"_s);
    sheet.value(kValue1, y, field(u"digAdr"_s));
    y += kRowStep;
    sheet.text(kLabel, y, u"Hersteller | Typ"_s);
    sheet.value(kValue1, y, field(u"Hersteller_Decoder"_s));
    sheet.value(kValue2, y, field(u"Typ_Decoder"_s));
    y += kRowStep;
    sheet.text(kLabel, y, u"Funktionen"_s, true);
    for (int n = 1; n <= 8; ++n) {
        y += kRowStep;
        sheet.text(kLabel, y, u"F%1"_s.arg(n));
        sheet.value(kValue1, y, field(u"F%1"_s.arg(n)));
    }

    sheet.picture(kLabel, y + kRowStep + 1, data.abbildung); // 154

    sheet.lines(kLabel, 185, kRowStep, subSeparateLines(6, valueText(field(u"Anmerkungen"_s))));
    sheet.creditLine(3, 282);
    if (data.ruled)
        rules(sheet);
    sheet.finish();
}
