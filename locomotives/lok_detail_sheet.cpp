#include "locomotives/lok_detail_sheet.h"

#include "app/detail_sheet.h"
#include "platform/database.h"
#include "platform/numeric.h"
#include "platform/printer.h"
#include "platform/value_text.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kLabel = 15;
constexpr double kValue1 = 70;
constexpr double kValue2 = 110;
constexpr double kRowStep = 6;
constexpr int kFunctionRows = 17;

struct Row
{
    QString label;
    QString first;
    QString second;
};

// Rows 1 to 8 above the pictograms; Epoche (third row, second value) has its own font.
const Row kUpperRows[] = {
    {u"Baureihe | Antrieb"_s, u"Baureihe"_s, u"Antrieb"_s},
    {u"Bezeichnung"_s, u"Bezeichnung"_s, {}},
    {u"Loknummer | Epoche"_s, u"Loknummer"_s, {}},
    {u"Hersteller | Best. -Nr."_s, u"Hersteller_Lok"_s, u"BestellNr"_s},
    {u"Bauzeit | Fertigungs-Nr."_s, u"Bauzeit"_s, u"FertigungsNr"_s},
    {u"Datum | Preis"_s, u"Kaufdatum"_s, {}},
    {u"Abb. | Expl. Zeichnung"_s, u"Abbildung"_s, u"Explosionszeichnung"_s},
    {u"Spurweite | Achsfolge"_s, u"Spurweite"_s, u"Achsfolge"_s},
};

void rules(DetailSheet &sheet)
{
    sheet.box(10, 4, 195, 282);
    for (double y = 11; y <= 59; y += 6)
        sheet.line(10, y, 195, y);
    sheet.line(10, 71, 195, 71);
    sheet.line(69, 11, 69, 227);
    sheet.line(109, 11, 109, 125);
    sheet.line(149, 11, 149, 125);
    for (double y = 77; y <= 227; y += 6)
        sheet.line(10, y, 195, y);
}

} // namespace

QStringList decoderFunktionen(Database &database, const QVariant &decoder)
{
    const qint64 number = qint64(leadingWholeNumber(decoder.isNull() ? u"0"_s : decoder.toString()));
    QStringList texts;
    auto rows = database.openRecordset(u"SELECT * FROM Funktionen WHERE DecID = ?"_s, {number});
    for (; !rows->eof() && texts.size() < kFunctionRows; rows->moveNext())
        texts.append(valueText(rows->value(u"Beschreibung"_s)));
    return texts;
}

void printLokDetailSheet(Printer &printer, const LokSheetData &data)
{
    PrintAbortGuard guard(printer);
    DetailSheet sheet(printer);
    const auto field = [&data](const QString &name) { return name.isEmpty() ? QVariant() : data.field(name); };

    sheet.heading(kLabel, 5, data.titel, field(data.datenfeld));

    double y = 12;
    for (const Row &row : kUpperRows) {
        sheet.text(kLabel, y, row.label);
        sheet.value(kValue1, y, field(row.first));
        if (row.label == u"Loknummer | Epoche"_s)
            sheet.valueInFont(kValue2, y, field(u"Epoche"_s), u"Roman"_s);
        else if (row.label == u"Datum | Preis"_s)
            sheet.value(kValue2, y, field(u"Preis"_s), u"###,###.00"_s);
        else
            sheet.value(kValue2, y, field(row.second));
        y += kRowStep;
    }

    y += 3; // 63: the pictogram row
    sheet.text(kLabel, y, u"Aufbau | Licht | Kupplung"_s);
    sheet.picture(70, y - 1.5, data.aufbau);
    sheet.picture(111, y - 2, data.licht);
    sheet.picture(151, y - 1.5, data.kupplung);
    sheet.box(151, y - 2, 162, y + 6.1);
    y += 6.1 + 2.5; // 71.6

    const auto labelled = [&](const QString &label, const QString &first, const QString &second, bool bold) {
        sheet.text(kLabel, y, label, bold);
        if (!first.isEmpty())
            sheet.value(kValue1, y, field(first));
        if (!second.isEmpty())
            sheet.value(kValue2, y, field(second));
        y += kRowStep;
    };
    labelled(u"Ersatzteile"_s, {}, {}, true);
    labelled(u"Schleifer | Haftreifen"_s, u"Schleifer"_s, u"Haftreifen"_s, false);
    labelled(u"Kohlebürsten | Pantograph"_s, u"Kohlebuersten"_s, u"Pantograph"_s, false);
    labelled(u"Motor"_s, {}, {}, true);
    labelled(u"Typ"_s, u"Typ_Motor"_s, {}, false);
    labelled(u"Steuerung"_s, u"Steuerung"_s, {}, false);
    labelled(u"Decoder"_s, u"Decoder"_s, {}, true);
    sheet.text(kLabel, y, u"dig. Adresse | Protokoll"_s);
    sheet.value(kValue1, y, field(u"digAdr"_s));
    sheet.text(kValue2, y, data.protokoll);
    y += kRowStep;
    labelled(u"Hersteller | Typ"_s, u"Hersteller_Decoder"_s, u"Typ_Decoder"_s, false);

    // 125.6: the decoder's functions, or the locomotive's own F0 to F16 without decoder rows.
    if (data.decoderFunktionen.isEmpty()) {
        sheet.text(kLabel, y, u"Funktion"_s);
        sheet.value(kValue1, y, field(u"F0"_s));
        y += kRowStep;
        for (int n = 1; n < kFunctionRows; ++n) {
            sheet.text(kLabel, y, u"F%1"_s.arg(n));
            sheet.value(kValue1, y, field(u"F%1"_s.arg(n)));
            y += kRowStep;
        }
    } else {
        for (qsizetype n = 0; n < data.decoderFunktionen.size() && n < kFunctionRows; ++n) {
            sheet.text(kLabel, y, u"F%1"_s.arg(n));
            sheet.text(kValue1, y, data.decoderFunktionen[n]);
            y += kRowStep;
        }
    }

    sheet.picture(15, 229, data.abbildung);
    sheet.picture(110, 229, data.abbildungFront);

    sheet.lines(kLabel, 257, 4, subSeparateLines(6, valueText(field(u"Anmerkung"_s))), 9);
    sheet.creditLine(3, 282);
    if (data.ruled)
        rules(sheet);
    sheet.finish();
}
