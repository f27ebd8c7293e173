// The locomotive detail sheet: heading, the eighteen rows with their fonts, the pictograms, the
// function rows from the decoder or the locomotive, the pictures, the remark lines, the rules; and the
// print command of the detail window (write-back first, cancel, Ctrl+D).

#include "app/config.h"
#include "app/print_dialog.h"
#include "kit/rotated_text.h"
#include "app/state.h"
#include "locomotives/lok_detail_sheet.h"
#include "locomotives/lokomotiven_details.h"
#include "platform/database.h"
#include "platform/printer.h"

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

// Builds a complete locomotive record in which every sheet row has a value except Pantograph and
// Anmerkung, which stay null so the empty cases are exercised; Decoder is "12", the DecID the
// function-row test inserts.
QVariantMap record()
{
    QVariantMap r{{u"Baureihe"_s, u"BR 01"_s}, {u"Antrieb"_s, u"Dampf"_s}, {u"Bezeichnung"_s, u"Schnellzuglok"_s},
                  {u"Loknummer"_s, u"01 118"_s}, {u"Epoche"_s, u"III"_s}, {u"Hersteller_Lok"_s, u"Märklin"_s},
                  {u"BestellNr"_s, u"39010"_s}, {u"Bauzeit"_s, u"1934"_s}, {u"FertigungsNr"_s, u"F-7"_s},
                  {u"Kaufdatum"_s, u"12.03.2001"_s}, {u"Preis"_s, 1234.5}, {u"Abbildung"_s, u"br01.jpg"_s},
                  {u"Explosionszeichnung"_s, u"ex.pdf"_s}, {u"Spurweite"_s, u"H0"_s}, {u"Achsfolge"_s, u"2'C1'"_s},
                  {u"Schleifer"_s, u"7185"_s}, {u"Haftreifen"_s, u"7153"_s}, {u"Kohlebuersten"_s, u"601450"_s},
                  {u"Pantograph"_s, QVariant()}, {u"Typ_Motor"_s, u"Glockenanker"_s}, {u"Steuerung"_s, u"digital"_s},
                  {u"Decoder"_s, u"12"_s}, {u"digAdr"_s, 3}, {u"Hersteller_Decoder"_s, u"ESU"_s},
                  {u"Typ_Decoder"_s, u"LokSound"_s}, {u"F0"_s, u"Licht"_s}, {u"Anmerkung"_s, QVariant()}};
    // Together with F0 "Licht" this gives seventeen function fields, F0 to F16, which is the most
    // the sheet prints.
    for (int n = 1; n <= 16; ++n)
        r.insert(u"F%1"_s.arg(n), u"Funktion %1"_s.arg(n));
    return r;
}

// Wraps a record in the sheet input: field lookups go through the map, so a name the map lacks
// yields an invalid QVariant, just like a null field.
LokSheetData data(const QVariantMap &fields)
{
    LokSheetData d;
    // The map is captured by value, so the lookup stays valid after the caller's map is changed or
    // destroyed.
    d.field = [fields](const QString &name) { return fields.value(name); };
    d.protokoll = u"DCC 28"_s;
    d.titel = u"Lok: "_s;
    // One 40 × 30 picture serves as all three pictograms and as the side picture, so positions and
    // sizes can be checked against a single known size.
    const QImage pictogram = screenPicture(40, 30);
    d.aufbau = d.licht = d.kupplung = pictogram;
    d.abbildung = pictogram;
    return d;
}

// Prints onto the recording printer and reads the logged operations back as a sheet, so each test
// can look up text, fonts, pictures, boxes and lines by millimetre position.
Sheet print(const LokSheetData &d, PrinterWithLog &p)
{
    printLokDetailSheet(*p.printer, d);
    return Sheet(*p.log);
}

} // namespace

class TestLokDetailSheet final : public QObject
{
    Q_OBJECT

private slots:
    void rowsAndFonts();
    void heading_data();
    void heading();
    void price_data();
    void price();
    void functionRows_data();
    void functionRows();
    void remarkLines();
    void rulesOnlyWithJa_data();
    void rulesOnlyWithJa();
    void printCommand_data();
    void printCommand();
    void pdfReadsBack();
};

// With rules off, this checks all eighteen rows and where they sit. Rows are 6 mm apart except
// around the pictogram row: 54 to 63 is 9 mm and 63 to 71.6 is 8.6 mm, and every later row keeps
// that 0.6 offset.
void TestLokDetailSheet::rowsAndFonts()
{
    PrinterWithLog p;
    p.printer->setFontName(u"Arial"_s);
    LokSheetData d = data(record());
    const Sheet s = print(d, p);

    const QList<SheetRow> rows{
        {12, u"Baureihe | Antrieb"_s, u"BR 01"_s, u"Dampf"_s},
        {18, u"Bezeichnung"_s, u"Schnellzuglok"_s, {}},
        {24, u"Loknummer | Epoche"_s, u"01 118"_s, u"III"_s},
        {30, u"Hersteller | Best. -Nr."_s, u"Märklin"_s, u"39010"_s},
        {36, u"Bauzeit | Fertigungs-Nr."_s, u"1934"_s, u"F-7"_s},
        {42, u"Datum | Preis"_s, u"12.03.2001"_s, u"1.234,50"_s},
        {48, u"Abb. | Expl. Zeichnung"_s, u"br01.jpg"_s, u"ex.pdf"_s},
        {54, u"Spurweite | Achsfolge"_s, u"H0"_s, u"2'C1'"_s},
        {63, u"Aufbau | Licht | Kupplung"_s, {}, {}},
        {71.6, u"Ersatzteile"_s, {}, {}},
        {77.6, u"Schleifer | Haftreifen"_s, u"7185"_s, u"7153"_s},
        {83.6, u"Kohlebürsten | Pantograph"_s, u"601450"_s, {}},
        {89.6, u"Motor"_s, {}, {}},
        {95.6, u"Typ"_s, u"Glockenanker"_s, {}},
        {101.6, u"Steuerung"_s, u"digital"_s, {}},
        {107.6, u"Decoder"_s, u"12"_s, {}},
        {113.6, u"dig. Adresse | Protokoll"_s, u"3"_s, u"DCC 28"_s},
        {119.6, u"Hersteller | Typ"_s, u"ESU"_s, u"LokSound"_s},
    };
    QCOMPARE(rowsDiffer(s, rows, {u"Ersatzteile"_s, u"Motor"_s, u"Decoder"_s}), QString());
    // The Epoche value is expected in bold Roman, while an ordinary value such as the order number
    // at row 30 uses the printer's configured font, Arial, not bold.
    const PrintOp *epoche = s.at(110, 24);
    QCOMPARE(epoche->font.name, u"Roman"_s);
    QVERIFY(epoche->font.bold);
    QCOMPARE(s.at(110, 30)->font.name, u"Arial"_s);
    QVERIFY(!s.at(110, 30)->font.bold);

    // Pictograms at their own size, the box around the coupling, the side picture; no front picture.
    QCOMPARE(s.pictures.size(), size_t(4));
    // The order is the three pictograms left to right, then the side picture near the bottom; the
    // third pictogram is the one framed by the single box.
    QVERIFY(startsAt(s.pictures[0], 70, 61.5));
    QVERIFY(startsAt(s.pictures[1], 111, 61));
    QVERIFY(startsAt(s.pictures[2], 151, 61.5));
    QVERIFY(startsAt(s.pictures[3], 15, 229));
    // A pictogram keeps its pixel size at 96 pixels per inch: 40 px × 25.4 / 96 ≈ 10.58 mm wide,
    // which fits inside the 11 mm wide box.
    QVERIFY(near(mm(s.pictures[0].to.x() - s.pictures[0].at.x()), 40 * 25.4 / 96));
    QCOMPARE(s.boxes.size(), size_t(1));
    QVERIFY(startsAt(s.boxes[0], 151, 61) && endsAt(s.boxes[0], 162, 69.1));

    // The print credit runs vertically at 6 pt. With rules off, no lines are drawn, and the sheet
    // is a single page with no page number.
    const PrintOp *credit = s.find(kDruckvermerk);
    QVERIFY(credit);
    QCOMPARE(credit->angle, 90);
    QCOMPARE(credit->font.size, 6.0);
    QVERIFY(s.lines.empty());
    QCOMPARE(p.ops(PrintOp::EndDocument).size(), size_t(1));
    QVERIFY(lastPage(*p.log) <= 1);
    QVERIFY(!s.find(u"Seite 1"_s));
}

void TestLokDetailSheet::heading_data()
{
    // The heading is the title followed by the value of the configured field. An empty field name,
    // a null value or an unknown field all leave only the title.
    QTest::addColumn<QString>("datenfeld");
    QTest::addColumn<QString>("heading");
    QTest::newRow("field with a value") << u"Bezeichnung"_s << u"Lok: Schnellzuglok"_s;
    QTest::newRow("no field configured") << QString() << u"Lok: "_s;
    QTest::newRow("field without a value") << u"Pantograph"_s << u"Lok: "_s;
    QTest::newRow("field the table lacks") << u"Gibtsnicht"_s << u"Lok: "_s;
}

void TestLokDetailSheet::heading()
{
    QFETCH(QString, datenfeld);
    QFETCH(QString, heading);
    PrinterWithLog p;
    LokSheetData d = data(record());
    d.datenfeld = datenfeld;
    const Sheet s = print(d, p);
    QCOMPARE(s.textAt(15, 5), heading);
    QVERIFY(s.at(15, 5)->font.bold);
}

void TestLokDetailSheet::price_data()
{
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QString>("text");
    QTest::newRow("thousands") << QVariant(1234.5) << u"1.234,50"_s;
    QTest::newRow("below one") << QVariant(0.5) << u",50"_s;
    QTest::newRow("zero") << QVariant(0) << u",00"_s;
    QTest::newRow("none") << QVariant() << u"<none>"_s;
}

void TestLokDetailSheet::price()
{
    QFETCH(QVariant, price);
    QFETCH(QString, text);
    QVariantMap fields = record();
    fields[u"Preis"_s] = price;
    PrinterWithLog p;
    QCOMPARE(print(data(fields), p).textAt(110, 42), text);
}

void TestLokDetailSheet::functionRows_data()
{
    QTest::addColumn<int>("decoderRows");
    QTest::newRow("no decoder rows") << 0;
    QTest::newRow("three") << 3;
    QTest::newRow("twenty") << 20;
}

// The decoder's rows replace the locomotive's own F fields. Labels count by position, F0, F1 and
// so on, even though the stored Nr starts at 5.
void TestLokDetailSheet::functionRows()
{
    QFETCH(int, decoderRows);
    WindowFixture fixture;
    Datenbank->execute(u"DELETE FROM Funktionen"_s);
    for (int n = 0; n < decoderRows; ++n)
        Datenbank->execute(u"INSERT INTO Funktionen (DecID, Nr, Beschreibung) VALUES (12, ?, ?)"_s,
                           {QString::number(n + 5), u"Geräusch %1"_s.arg(n)});
    // A row for another decoder must never appear. decoderFunktionen is given "  12 Stück", so the
    // DecID is taken from a value with spaces and trailing text.
    Datenbank->execute(u"INSERT INTO Funktionen (DecID, Nr, Beschreibung) VALUES (13, '1', 'fremd')"_s);
    LokSheetData d = data(record());
    d.decoderFunktionen = decoderFunktionen(*Datenbank, u"  12 Stück"_s);
    d.ruled = true;
    PrinterWithLog p;
    const Sheet s = print(d, p);

    // No decoder rows means the locomotive's seventeen fields are printed, with "Funktion"
    // labelling the F0 row. Otherwise at most seventeen rows are printed: 3 gives 3, 20 gives 17.
    const int printed = decoderRows == 0 ? 17 : std::min(decoderRows, 17);
    for (int n = 0; n < printed; ++n) {
        const double y = 125.6 + 6 * n;
        if (decoderRows == 0) {
            QCOMPARE(s.textAt(15, y), n == 0 ? u"Funktion"_s : u"F%1"_s.arg(n));
            QCOMPARE(s.textAt(70, y), n == 0 ? u"Licht"_s : u"Funktion %1"_s.arg(n));
        } else {
            QCOMPARE(s.textAt(15, y), u"F%1"_s.arg(n));
            QCOMPARE(s.textAt(70, y), u"Geräusch %1"_s.arg(n));
        }
    }
    // The slot right after the last printed row must stay empty. For twenty decoder rows that slot
    // is at 125.6 + 6 × 17 = 227.6.
    QCOMPARE(s.textAt(15, 125.6 + 6 * printed), u"<none>"_s);
    QVERIFY(!s.find(u"fremd"_s));
    // The rules do not follow the number of function rows.
    QCOMPARE(s.lines.size(), size_t(9 + 1 + 3 + 26));
}

void TestLokDetailSheet::remarkLines()
{
    QVariantMap fields = record();
    // The line breaks mix CRLF, LF-CR, lone CR and LF. The expected lines show CRLF counts as one
    // break, while LF-CR counts as two and so yields an empty line between "zwei" and "vier".
    fields[u"Anmerkung"_s] = u"eins\r\nzwei\n\rvier\rfünf\r\nsechs\nsieben\nacht"_s;
    PrinterWithLog p;
    LokSheetData d = data(fields);
    Sheet s = print(d, p);
    // Six remark lines fit, 4 mm apart from y = 257, at 9 pt; the seventh line, "sieben", and
    // anything after it are dropped.
    const QStringList expected{u"eins"_s, u"zwei"_s, {}, u"vier"_s, u"fünf"_s, u"sechs"_s};
    for (int n = 0; n < 6; ++n) {
        const double y = 257 + 4 * n;
        if (expected[n].isEmpty()) {
            QCOMPARE(s.textAt(15, y), u"<none>"_s);
        } else {
            QCOMPARE(s.textAt(15, y), expected[n]);
            QCOMPARE(s.at(15, y)->font.size, 9.0);
        }
    }
    QVERIFY(!s.find(u"sieben"_s));

    // The next locomotive has no remark: none of the old lines comes back.
    fields[u"Anmerkung"_s] = QVariant();
    // A fresh printer for a record with a null remark shows that no remark text from the previous
    // sheet is printed again.
    PrinterWithLog next;
    s = print(data(fields), next);
    for (int n = 0; n < 6; ++n)
        QCOMPARE(s.textAt(15, 257 + 4 * n), u"<none>"_s);
}

void TestLokDetailSheet::rulesOnlyWithJa_data()
{
    QTest::addColumn<bool>("ruled");
    QTest::newRow("ja") << true;
    QTest::newRow("other") << false;
}

void TestLokDetailSheet::rulesOnlyWithJa()
{
    QFETCH(bool, ruled);
    LokSheetData d = data(record());
    d.ruled = ruled;
    PrinterWithLog p;
    const Sheet s = print(d, p);
    // The coupling box is always drawn; only with rules on is the page frame added as a second
    // box.
    QCOMPARE(s.boxes.size(), size_t(ruled ? 2 : 1));
    if (!ruled)
        return;
    QVERIFY(startsAt(s.boxes[1], 10, 4) && endsAt(s.boxes[1], 195, 282));
    const SheetRules rules = rulesOf(s, 10, 195);
    QVERIFY(rules.spanned);
    // Horizontal rules run every 6 mm from 11 to 59, then at 71 under the pictogram row, then
    // every 6 mm from 77 to 227, which makes 36. The three vertical rules make 39 lines in all,
    // the count functionRows expects whatever the number of function rows.
    QList<double> expected{11, 17, 23, 29, 35, 41, 47, 53, 59, 71};
    for (double y = 77; y <= 227; y += 6)
        expected << y;
    QCOMPARE(rules.horizontal, expected);
    // The value column divider at x = 69 runs down through the function rows to 227. The two
    // dividers between the paired columns stop at 125, where the function rows begin.
    QCOMPARE(rules.vertical, (QList<std::tuple<double, double, double>>{{69, 11, 227}, {109, 11, 125}, {149, 11, 125}}));
}

void TestLokDetailSheet::printCommand_data()
{
    // Supplies the "print" column: whether the print dialog is confirmed or cancelled.
    addPrintDialogAnswers();
}

// Ctrl+D in the detail window: an edit is stored before the dialog, also when it is cancelled.
void TestLokDetailSheet::printCommand()
{
    QFETCH(bool, print);
    PrintCommandSetting<LokomotivenDetails> setting;
    Datenbank->execute(u"DELETE FROM Lokomotiven"_s);
    // Decoder is NULL, so the function rows come from the locomotive's own fields; the check below
    // for "Funktion" relies on this.
    Datenbank->execute(u"INSERT INTO Lokomotiven (ID, lfdNr, Baureihe, Bezeichnung, Epoche, Decoder) "
                       "VALUES (1, 1, 'BR 01', 'Schnellzuglok', 'III', NULL)"_s);
    // Title "Lok " plus the Baureihe value gives the expected heading "Lok BR 01".
    konfiguration().DruckLokDetailsTitel = u"Lok "_s;
    konfiguration().DruckLokDetailsDatenfeld = u"Baureihe"_s;
    LokID = 1;
    QVERIFY(setting.show());
    auto *bezeichnung = control<QLineEdit>(setting.window.get(), u"txtBezeichnung"_s);
    bezeichnung->selectAll();
    typeText(bezeichnung, u"Rheingold"_s);

    // The edited name must be in the database after Ctrl+D whether or not the dialog is confirmed.
    // The printed sheet must show the edited value, which proves the write-back happens before
    // printing.
    setting.pressCtrlD(print);
    QCOMPARE(Datenbank->scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE ID = 1"_s).toString(), u"Rheingold"_s);
    QCOMPARE(appPrinter().orientation(), Orientation::Hochformat);
    const auto log = setting.printers.lastLog();
    // A cancelled dialog must not begin any document.
    QCOMPARE(documentsBegun(log), size_t(print ? 1 : 0));
    if (print) {
        const QStringList texts = Sheet(*log).textList();
        QCOMPARE(texts.first(), u"Lok BR 01"_s);
        QVERIFY(texts.contains(u"Rheingold"_s));
        QVERIFY(texts.contains(u"Funktion"_s));
    }
    QVERIFY(setting.fixture.errors().isEmpty());
}

void TestLokDetailSheet::pdfReadsBack()
{
    // The test is skipped, not failed, where the text extractor is missing. It prints to a real
    // PDF file and checks that key texts can be read back from it.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"lok.pdf"_s);
    Printer printer(QtPrinterDevice::pdfFile(pdf, 600));
    LokSheetData d = data(record());
    d.datenfeld = u"Bezeichnung"_s;
    d.ruled = true;
    printLokDetailSheet(printer, d);
    const QString text = pdfText(pdf, false);
    for (const QString &expected : {u"Lok: Schnellzuglok"_s, u"Kohlebürsten | Pantograph"_s, u"Märklin"_s,
                                    u"1.234,50"_s, u"Funktion 16"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected));
}

QTEST_MAIN(TestLokDetailSheet)
#include "tst_lok_detail_sheet.moc"
