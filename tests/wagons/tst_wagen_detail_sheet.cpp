// The wagon detail sheet: heading, the labelled rows with their fonts, the pictograms and the picture,
// the remark lines, the rules; and the print command of the detail window (the stored record printed,
// cancel, a failing printer, a real PDF).

#include "app/config.h"
#include "app/errors.h"
#include "app/print_dialog.h"
#include "kit/rotated_text.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/printer.h"
#include "wagons/wagen_detail_sheet.h"
#include "wagons/wagen_details.h"

#include "support/print_dialog_answer.h"
#include "support/printed_sheet.h"
#include "support/recording_printers.h"
#include "support/window_fixture.h"

#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds one complete wagon record whose values each tie to an expected cell in kRows, such as
// 1234.5 printed as "1.234,50". Anmerkungen is left Null so that no remark lines print unless a
// test sets them.
QVariantMap record()
{
    QVariantMap r{{u"lfdNr"_s, 41},           {u"Stueck"_s, 2},
                  {u"Gattung"_s, u"Eaos"_s},   {u"WagenNr"_s, u"31 80 537"_s},
                  {u"Kategorie"_s, u"Güterwagen"_s}, {u"LueP"_s, u"16,2"_s},
                  {u"Spurweite"_s, u"H0"_s},   {u"Hersteller"_s, u"Märklin"_s},
                  {u"BestellNr"_s, u"4626"_s}, {u"Epoche"_s, u"IV"_s},
                  {u"Bahnverwaltung"_s, u"DB"_s}, {u"Kaufdatum"_s, u"12.03.2001"_s},
                  {u"Preis"_s, 1234.5},        {u"Abbildung"_s, u"eaos.jpg"_s},
                  {u"Decoder"_s, u"17"_s},     {u"digAdr"_s, 3},
                  {u"Hersteller_Decoder"_s, u"ESU"_s}, {u"Typ_Decoder"_s, u"LokPilot"_s},
                  {u"Anmerkungen"_s, QVariant()}};
    // Adds F0 to F8. The sheet prints F1 to F8 only, and rowsFontsAndPictures checks that
    // "Funktion 0" never appears.
    for (int n = 0; n <= 8; ++n)
        r.insert(u"F%1"_s.arg(n), u"Funktion %1"_s.arg(n));
    return r;
}

// Wraps a field map as sheet input, with the heading title "Wagen: " and three screen pictures of
// known pixel sizes.
WagenSheetData data(const QVariantMap &fields)
{
    WagenSheetData d;
    // The lambda holds its own copy of the map, so the returned data stays valid after the
    // caller's map is gone. A name the map lacks yields an invalid QVariant, which the sheet
    // treats like a Null field.
    d.field = [fields](const QString &name) { return fields.value(name); };
    d.titel = u"Wagen: "_s;
    // Both pictograms share one 40 by 30 picture. The large picture is 200 by 60, and its height
    // is checked on paper later.
    d.aufbau = d.kupplung = screenPicture(40, 30);
    d.abbildung = screenPicture(200, 60);
    return d;
}

// Prints into the recording printer and parses its log into a Sheet. Tests then look up text,
// pictures, boxes and lines by position.
Sheet print(const WagenSheetData &d, PrinterWithLog &p)
{
    printWagenDetailSheet(*p.printer, d);
    return Sheet(*p.log);
}

// Expected layout: the row's y position, its label, then the first-column value (x 70) and the
// second-column value (x 110). Rows are 6 apart except around Aufbau/Kupplung at 72, which is 9
// from its neighbours because it holds the pictograms.
const QList<SheetRow> kRows{
    {15, u"lfdNr | Stück"_s, u"41"_s, u"2"_s},
    {21, u"Gattung | Wagen Nr"_s, u"Eaos"_s, u"31 80 537"_s},
    {27, u"Kategorie"_s, u"Güterwagen"_s, {}},
    {33, u"LüP | Spurweite"_s, u"16,2"_s, u"H0"_s},
    {39, u"Hersteller | BestellNr"_s, u"Märklin"_s, u"4626"_s},
    {45, u"Epoche"_s, {}, u"IV"_s},
    {51, u"Bahnverwaltung"_s, u"DB"_s, {}},
    {57, u"Datum | Preis"_s, u"12.03.2001"_s, u"1.234,50"_s},
    {63, u"Abbildung"_s, u"eaos.jpg"_s, {}},
    {72, u"Aufbau | Kupplung"_s, {}, {}},
    {81, u"Decoder"_s, u"17"_s, {}},
    {87, u"dig. Adresse"_s, u"3"_s, {}},
    {93, u"Hersteller | Typ"_s, u"ESU"_s, u"LokPilot"_s},
    {99, u"Funktionen"_s, {}, {}},
};

} // namespace

class TestWagenDetailSheet final : public QObject
{
    Q_OBJECT

private slots:
    void rowsFontsAndPictures();
    void allNullRecordPrintsEveryLabel();
    void heading_data();
    void heading();
    void price_data();
    void price();
    void remarkLines_data();
    void remarkLines();
    void rulesOnlyWithJa_data();
    void rulesOnlyWithJa();
    void printCommand_data();
    void printCommand();
    void failingPrinterShowsTheMessage();
    void pdfReadsBack();
};

void TestWagenDetailSheet::rowsFontsAndPictures()
{
    PrinterWithLog p;
    // Sets a dialog font that is not the sheet's own, so the test can tell labels printed in the
    // dialog font from values printed in a fixed font.
    p.printer->setFontName(u"Arial"_s);
    const Sheet s = print(data(record()), p);

    // An empty string from rowsDiffer means every compared row matched.
    QCOMPARE(rowsDiffer(s, kRows, {u"Decoder"_s, u"Funktionen"_s}), QString());
    for (int n = 1; n <= 8; ++n) {
        // Function n lands at y = 99 + 6n, for example F1 at 105 and F8 at 147. Its label is at x
        // 15 and its text at x 70.
        QCOMPARE(s.textAt(15, 99 + 6 * n), u"F%1"_s.arg(n));
        QCOMPARE(s.textAt(70, 99 + 6 * n), u"Funktion %1"_s.arg(n));
    }
    QVERIFY(!s.find(u"Funktion 0"_s));
    QVERIFY(!s.at(70, 45)); // Epoche stands in the second column only

    // The second-column value uses the bold "Roman" font, while the label at 15,51 keeps the
    // dialog's Arial.
    const PrintOp *epoche = s.at(110, 45);
    QCOMPARE(epoche->font.name, u"Roman"_s);
    QVERIFY(epoche->font.bold);
    QCOMPARE(s.at(15, 51)->font.name, u"Arial"_s);
    QVERIFY(!s.at(70, 51)->font.bold);

    // Three pictures are expected: the two pictograms side by side at y 70.5, then the large
    // picture at x 15, y 154.
    QCOMPARE(s.pictures.size(), size_t(3));
    QVERIFY(startsAt(s.pictures[0], 70, 70.5));
    QVERIFY(startsAt(s.pictures[1], 151, 70.5));
    QVERIFY(startsAt(s.pictures[2], 15, 154));
    // A 60 px picture at 96 dpi is 60 × 25.4 / 96 ≈ 15.875 mm tall, so the picture is neither
    // scaled nor cut.
    QVERIFY(near(mm(s.pictures[2].to.y() - s.pictures[2].at.y()), 60 * 25.4 / 96)); // own size, unclipped
    QCOMPARE(s.boxes.size(), size_t(1));
    // The single box frames the coupling pictogram, from x 151 to 162 and y 70 to 78.1.
    QVERIFY(startsAt(s.boxes[0], 151, 70) && endsAt(s.boxes[0], 162, 78.1));

    // The credit line runs vertically (angle 90) at about 3 mm from the left edge, in size 6.
    const PrintOp *credit = s.find(kDruckvermerk);
    QVERIFY(credit && near(mm(credit->at.x()), 3));
    QCOMPARE(credit->angle, 90);
    QCOMPARE(credit->font.size, 6.0);
    // With ruled left unset, no rule lines are drawn.
    QVERIFY(s.lines.empty());
    // Exactly one document is ended and at most one page is used.
    QCOMPARE(p.ops(PrintOp::EndDocument).size(), size_t(1));
    QVERIFY(lastPage(*p.log) <= 1);
    // Afterwards the printer's font name and weight are back to what the dialog set, so later
    // printing is not affected.
    QCOMPARE(p.printer->fontName(), u"Arial"_s);
    QVERIFY(!p.printer->fontBold());
}

// Every label, the captions and F1 to F8 stand; no value; the font comes back after a Null epoch; a
// wagon without pictures prints the rest in place.
void TestWagenDetailSheet::allNullRecordPrintsEveryLabel()
{
    // Every field is made Null while its key stays in the map. This differs from a missing field.
    QVariantMap fields = record();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        it.value() = QVariant();
    WagenSheetData d = data(fields);
    // An empty picture leaves only the two pictograms, as the picture count at the end shows.
    d.abbildung = QImage();
    PrinterWithLog p;
    p.printer->setFontName(u"Courier New"_s);
    const Sheet s = print(d, p);
    // The expected print order is heading, each kRows label, F1 to F8, then the credit. Comparing
    // the whole list also proves that no value text is printed.
    QStringList expected{u"Wagen: "_s};
    for (const auto &row : kRows)
        expected << std::get<1>(row);
    for (int n = 1; n <= 8; ++n)
        expected << u"F%1"_s.arg(n);
    expected << kDruckvermerk;
    QStringList printed;
    for (const PrintOp &op : s.texts)
        printed << op.text;
    QCOMPARE(printed, expected);
    QCOMPARE(s.at(15, 51)->font.name, u"Courier New"_s);
    QVERIFY(!s.at(15, 51)->font.bold);
    QCOMPARE(s.pictures.size(), size_t(2));
}

// Each row gives the configured heading field, the value of Gattung, and the expected heading.
void TestWagenDetailSheet::heading_data()
{
    QTest::addColumn<QString>("datenfeld");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("heading");
    QTest::newRow("field with a value") << u"Gattung"_s << QVariant(u"Eaos"_s) << u"Wagen: Eaos"_s;
    QTest::newRow("no field configured") << QString() << QVariant(u"Eaos"_s) << u"Wagen: "_s;
    QTest::newRow("field without a value") << u"Gattung"_s << QVariant() << u"Wagen: "_s;
    QTest::newRow("field the table lacks") << u"Gibtsnicht"_s << QVariant() << u"Wagen: "_s;
}

void TestWagenDetailSheet::heading()
{
    QFETCH(QString, datenfeld);
    QFETCH(QVariant, value);
    QFETCH(QString, heading);
    QVariantMap fields = record();
    fields[u"Gattung"_s] = value;
    // For the last row the key is removed entirely, so the field lookup finds nothing rather than
    // Null.
    if (datenfeld == u"Gibtsnicht"_s)
        fields.remove(datenfeld);
    WagenSheetData d = data(fields);
    d.datenfeld = datenfeld;
    PrinterWithLog p;
    const Sheet s = print(d, p);
    // The heading stands at x 15, y 8 and is bold in every case.
    QCOMPARE(s.textAt(15, 8), heading);
    QVERIFY(s.at(15, 8)->font.bold);
}

void TestWagenDetailSheet::price_data()
{
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QString>("text");
    QTest::newRow("thousands") << QVariant(1234.5) << u"1.234,50"_s;
    // A zero price prints as ",00", with no digit before the comma.
    QTest::newRow("zero") << QVariant(0) << u",00"_s;
    QTest::newRow("none") << QVariant() << u"<none>"_s;
}

void TestWagenDetailSheet::price()
{
    QFETCH(QVariant, price);
    QFETCH(QString, text);
    QVariantMap fields = record();
    fields[u"Preis"_s] = price;
    PrinterWithLog p;
    QCOMPARE(print(data(fields), p).textAt(110, 57), text);
}

void TestWagenDetailSheet::remarkLines_data()
{
    QTest::addColumn<QVariant>("remark");
    QTest::addColumn<QStringList>("lines");
    // CRLF, LF and CR each end a line, and an empty line keeps its slot. The text has eight lines,
    // of which six print.
    QTest::newRow("eight lines print six, every line end breaks")
        << QVariant(u"eins\r\nzwei\n\nvier\rfünf\r\nsechs\nsieben\nacht"_s)
        << QStringList{u"eins"_s, u"zwei"_s, {}, u"vier"_s, u"fünf"_s, u"sechs"_s};
    QTest::newRow("no line break") << QVariant(u"ein langer Text ohne Zeilenende"_s)
                                   << QStringList{u"ein langer Text ohne Zeilenende"_s};
    QTest::newRow("none") << QVariant() << QStringList{};
}

void TestWagenDetailSheet::remarkLines()
{
    QFETCH(QVariant, remark);
    QFETCH(QStringList, lines);
    QVariantMap fields = record();
    fields[u"Anmerkungen"_s] = remark;
    PrinterWithLog p;
    p.printer->setFontSize(12);
    const Sheet s = print(data(fields), p);
    QStringList printed;
    // The six remark slots are at y 185 + 6n, that is 185 to 215. An empty slot must have no text
    // at all.
    for (int n = 0; n < 6; ++n) {
        const PrintOp *op = s.at(15, 185 + 6 * n);
        printed << (op ? op->text : QString());
        if (op)
            QCOMPARE(op->font.size, 12.0); // the dialog's size
    }
    // Pads the expected list to six entries so that empty slots compare against the empty strings
    // gathered above.
    while (lines.size() < 6)
        lines << QString();
    QCOMPARE(printed, lines);
    // Counts the horizontal texts below y 180; the vertical credit is excluded by angle 0. This
    // must equal the non-empty expected lines, for example five in the first row, so nothing else
    // prints there.
    int below = 0;
    for (const PrintOp &op : s.texts)
        below += mm(op.at.y()) > 180 && op.angle == 0;
    QCOMPARE(below, int(lines.size() - lines.count(QString())));
}

void TestWagenDetailSheet::rulesOnlyWithJa_data()
{
    QTest::addColumn<bool>("ruled");
    QTest::newRow("ja") << true;
    QTest::newRow("anything else") << false;
}

void TestWagenDetailSheet::rulesOnlyWithJa()
{
    QFETCH(bool, ruled);
    WagenSheetData d = data(record());
    d.ruled = ruled;
    PrinterWithLog p;
    const Sheet s = print(d, p);
    QCOMPARE(s.boxes.size(), size_t(ruled ? 2 : 1)); // the coupling's box always
    if (!ruled) {
        QVERIFY(s.lines.empty());
        return;
    }
    // The ruled frame spans x 13 to 195 and y 6 to 282.
    QVERIFY(startsAt(s.boxes[1], 13, 6) && endsAt(s.boxes[1], 195, 282));
    const SheetRules rules = rulesOf(s, 13, 195);
    QVERIFY(rules.spanned);
    // Rules run every 6 from 14 to 68 and from 80 to 152. The gap between 68 and 80 leaves the
    // taller pictogram row undivided.
    QCOMPARE(rules.horizontal, (QList<double>{14, 20, 26, 32, 38, 44, 50, 56, 62, 68, 80, 86, 92, 98, 104, 110, 116,
                                              122, 128, 134, 140, 146, 152}));
    // Each tuple is x, top y, bottom y. The first column line runs the full height, and the two
    // value-column lines stop at 98, above the function list.
    QCOMPARE(rules.vertical, (QList<std::tuple<double, double, double>>{{69, 14, 152}, {109, 14, 98}, {149, 14, 98}}));
}

void TestWagenDetailSheet::printCommand_data()
{
    // Adds a row for each print dialog answer, giving the bool print fetched below.
    addPrintDialogAnswers();
}

// Ctrl+D in the detail window prints the stored record: an edit not yet written is not on the sheet
// (and stays unwritten); the heading takes the configured field; cancel begins no document.
void TestWagenDetailSheet::printCommand()
{
    QFETCH(bool, print);
    PrintCommandSetting<WagenDetails> setting;
    WindowFixture &fixture = setting.fixture;
    // Stores wagon 51 with a zero price and a remark whose middle line is empty. The expected
    // ",00" and the empty slot at 191 depend on this.
    fixture.db().execute(u"DELETE FROM Wagen"_s);
    fixture.db().execute(u"INSERT INTO Wagen (ID, lfdNr, Gattung, Kategorie, Preis, Epoche, Anmerkungen) VALUES "
                         "(51, 41, 'Eaos', 'Güterwagen', 0, 'IV', 'oben\r\n\r\nunten')"_s);
    Konfiguration &k = konfiguration();
    k.DruckWagenDetailsTitel = u"Wagen "_s;
    k.DruckWagenDetailsDatenfeld = u"Gattung"_s;
    k.DruckWagenDetailsGitternetz = u"ja"_s;
    WagenID = 51;
    QVERIFY(setting.show());
    QLineEdit *wagenNr = setting.window->findChild<QLineEdit *>(u"txtWagenNr"_s);
    QVERIFY(wagenNr);
    wagenNr->setText(u"neu getippt"_s);
    // Landscape is set before the command, so the check below proves that the command switches the
    // printer to portrait whether or not the dialog is confirmed.
    appPrinter().setOrientation(Orientation::Querformat);

    setting.pressCtrlD(print);
    QCOMPARE(appPrinter().orientation(), Orientation::Hochformat);
    const auto log = setting.printers.lastLog();
    // A cancelled dialog begins no document, and a confirmed one begins exactly one.
    QCOMPARE(documentsBegun(log), size_t(print ? 1 : 0));
    if (print) {
        const Sheet s(*log);
        QCOMPARE(s.textAt(15, 8), u"Wagen Eaos"_s);
        QCOMPARE(s.textAt(110, 45), u"IV"_s);
        QCOMPARE(s.textAt(110, 57), u",00"_s);
        QVERIFY(!s.find(u"neu getippt"_s));
        QCOMPARE(s.textAt(15, 185), u"oben"_s);
        QVERIFY(!s.at(15, 191));
        QCOMPARE(s.textAt(15, 197), u"unten"_s);
        // Gitternetz "ja" adds the frame box to the coupling box, giving two.
        QCOMPARE(s.boxes.size(), size_t(2));
    }
    // The typed wagon number was never written, so the stored field is still Null.
    QVERIFY(fixture.db().scalar(u"SELECT WagenNr FROM Wagen WHERE ID = 51"_s).isNull());
    QVERIFY(fixture.errors().isEmpty());
}

// A printer that fails part-way: the document is abandoned and the central message shown, the window
// stays usable.
void TestWagenDetailSheet::failingPrinterShowsTheMessage()
{
    PrintCommandSetting<WagenDetails> setting;
    WagenID = 0;
    QVERIFY(setting.show());
    // The log handle is taken before the device moves into the application printer, because after
    // the move it can only be reached through this handle.
    auto device = std::make_unique<FailingPrinterDevice>(5);
    const auto log = device->log();
    appPrinter().setDevice(std::move(device));
    setting.pressCtrlD(true);
    QCOMPARE(setting.fixture.errors().size(), 1);
    // The message starts with the printer error number, which identifies it as the central printer
    // message.
    QVERIFY(setting.fixture.errors().first().startsWith(u"%1"_s.arg(kPrinterErrorNumber)));
    // The document ends with an abort rather than a normal end.
    QCOMPARE(log->back().kind, PrintOp::AbortDocument);
    QVERIFY(setting.window->isVisible());
}

void TestWagenDetailSheet::pdfReadsBack()
{
    // The PDF text is read with the external pdftotext program, so the test is skipped where it is
    // missing.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    // The temporary directory and the PDF in it are removed when the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"wagen.pdf"_s);
    Printer printer(QtPrinterDevice::pdfFile(pdf, 600));
    WagenSheetData d = data(record());
    // With Kategorie as the heading field, the heading expected below is "Wagen: Güterwagen".
    d.datenfeld = u"Kategorie"_s;
    d.ruled = true;
    QVariantMap fields = record();
    fields[u"Anmerkungen"_s] = u"Zurüstteile liegen bei\r\nOVP vorhanden"_s;
    // Replaces the field lookup so the remark has two lines, both of which must appear in the PDF
    // text.
    d.field = [fields](const QString &name) { return fields.value(name); };
    printWagenDetailSheet(printer, d);
    const QString text = pdfText(pdf, false);
    for (const QString &expected : {u"Wagen: Güterwagen"_s, u"lfdNr | Stück"_s, u"LüP | Spurweite"_s, u"Märklin"_s,
                                    u"IV"_s, u"1.234,50"_s, u"Funktionen"_s, u"Funktion 8"_s, u"LokPilot"_s,
                                    u"Zurüstteile liegen bei"_s, u"OVP vorhanden"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected));
}

QTEST_MAIN(TestWagenDetailSheet)
#include "tst_wagen_detail_sheet.moc"
