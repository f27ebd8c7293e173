// The prototype data file: the bytes of an export, the rules of an import, the round trip and the
// files an import refuses without adding a card.

#include "app/state.h"
#include "inventories/vorbild_datei.h"
#include "platform/cp1252.h"
#include "platform/database.h"
#include "platform/error.h"
#include "support/window_fixture.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Tests a module that writes one row of the Vorbilder table as a text file of fixed-width lines
// and reads such a file back as a new row. Before each test, init empties the table and inserts a
// single card with Typ BR 01, and cleanup releases the handles after it. Export is checked byte
// for byte against a golden text, and single lines are checked for layout and for import
// conversion. Round trips over line ends, encodings and every column check that reimported rows
// export the same bytes. Malformed files must leave the row count unchanged, either through a
// false return or through an AppError with the expected number.
class TestVorbildDatei : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void exportMatchesTheGoldenFile();
    void lineLayout_data();
    void lineLayout();
    void importRules_data();
    void importRules();
    void roundTripAndLineEnds_data();
    void roundTripAndLineEnds();
    void roundTripKeepsEveryField_data();
    void roundTripKeepsEveryField();
    void emptyFileAddsNoCard_data();
    void emptyFileAddsNoCard();
    void refusedFilesAddNoCard_data();
    void refusedFilesAddNoCard();
    void sameFileTwiceAddsTwoCards();

private:
    // Counts every row; the refusal tests compare it before and after an import to show that no
    // row was added.
    int cards() { return m_db->scalar(u"SELECT COUNT(*) FROM Vorbilder"_s).toInt(); }
    // Opens the rows with the given Typ and moves to the first; callers check eof on the result to
    // tell whether such a row exists.
    std::shared_ptr<Recordset> card(const QString &typ)
    {
        auto rs = m_db->openRecordset(u"SELECT * FROM Vorbilder WHERE Typ = ?"_s, {typ});
        rs->moveFirst();
        return rs;
    }

    std::unique_ptr<WindowFixture> m_fixture;
    std::shared_ptr<Database> m_db;
};

void TestVorbildDatei::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    // Keeps the global Datenbank handle so that the test queries and importCard work on the same
    // database.
    m_db = Datenbank;
    // Emptying the table first means every test starts with exactly one row, which is why
    // sameFileTwiceAddsTwoCards expects a count of 3.
    m_db->execute(u"DELETE FROM Vorbilder"_s);
    // Only some columns are set, so the rest stay Null and export with nothing after the label;
    // DelMark -1 and TriebzugAnzeigen 0 become Wahr and Falsch in the golden file.
    m_db->execute(u"INSERT INTO Vorbilder (Typ, Hersteller, Anzahl, Traktion, Leistung, Rostflaeche, "
                  "Leistungsuebertragung, TriebzugAnzeigen, DelMark) VALUES "
                  "('BR 01', 'Borsig Köln', 231, 'Dampf', 1648, 12.5, 'mechanisch', 0, -1)"_s);
}

void TestVorbildDatei::cleanup()
{
    // The database handle is released before the fixture, the reverse of the order init created
    // them in.
    m_db.reset();
    m_fixture.reset();
}

void TestVorbildDatei::exportMatchesTheGoldenFile()
{
    // Each line is the field name padded with dots to 22 characters, then one blank, then the
    // value, and every line ends in CR LF, the last one included; Null values leave nothing after
    // the blank, the double 12.5 is written as 12,5 and booleans as Wahr or Falsch.
    const QString golden = u"Typ................... BR 01\r\n"
                           "Hersteller............ Borsig Köln\r\n"
                           "Bauzeit............... \r\n"
                           "Anzahl................ 231\r\n"
                           "Nummerierung.......... \r\n"
                           "Traktion.............. Dampf\r\n"
                           "Achsfolge............. \r\n"
                           "Anfahrzugkraft........ \r\n"
                           "Leistung.............. 1648\r\n"
                           "Dienstgewicht......... \r\n"
                           "Geschwindigkeit....... \r\n"
                           "LueP.................. \r\n"
                           "Abbildung............. \r\n"
                           "Ausserdienst.......... \r\n"
                           "DmTreibrad............ \r\n"
                           "DmLaufradVorn......... \r\n"
                           "DmLaufradHinten....... \r\n"
                           "Zylinder.............. \r\n"
                           "DmZylinder............ \r\n"
                           "Kolbenhub............. \r\n"
                           "Kesselueberdruck...... \r\n"
                           "Rostflaeche........... 12,5\r\n"
                           "Ueberhitzerflaeche.... \r\n"
                           "Wasservorrat.......... \r\n"
                           "Verdampfung........... \r\n"
                           "Antrieb............... \r\n"
                           "Steuerung............. \r\n"
                           "Fahrmotoren........... \r\n"
                           "Motorbauart........... \r\n"
                           "Leistungsuebertragung. mechanisch\r\n"
                           "Reichweite............ \r\n"
                           "Kapazitaet............ \r\n"
                           "Klasse................ \r\n"
                           "SitzplaetzeKL1........ \r\n"
                           "SitzplaetzeKL2........ \r\n"
                           "SitzplaetzeKL3........ \r\n"
                           "SitzplaetzeKL4........ \r\n"
                           "Aufbauten............. \r\n"
                           "Triebkoepfe........... \r\n"
                           "Mittelwagen........... \r\n"
                           "SitzplaetzeTzKL1...... \r\n"
                           "SitzplaetzeTzKL2...... \r\n"
                           "Drehgestellbauart..... \r\n"
                           "Sitzplaetze........... \r\n"
                           "TriebzugAnzeigen...... Falsch\r\n"
                           "DelMark............... Wahr\r\n"_s;
    const QByteArray bytes = Vorbilddatei::exportBytes(*card(u"BR 01"_s));
    // Comparing split lines first makes a failure name the line that differs instead of reporting
    // two unequal byte arrays.
    QCOMPARE(cp1252::decode(bytes).split(u"\r\n"_s), golden.split(u"\r\n"_s));
    // The raw bytes must then equal the golden text encoded as cp1252, which also checks the
    // encoding and the final CR LF.
    QCOMPARE(bytes, cp1252::encode(golden));
    QVERIFY(bytes.contains("Borsig K\xf6ln\r\n")); // one byte for the umlaut, no byte-order mark
    // These three bytes are the UTF-8 byte-order mark, which the export must not write.
    QVERIFY(!bytes.startsWith("\xef\xbb\xbf"));
    // The default file name is the Typ followed by .kvd; a Null Typ leaves only the extension.
    QCOMPARE(Vorbilddatei::defaultFileName(u"BR 01"_s), u"BR 01.kvd"_s);
    QCOMPARE(Vorbilddatei::defaultFileName(QVariant()), u".kvd"_s);
}

void TestVorbildDatei::lineLayout_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("line");
    // Bauzeit has 7 letters, so 15 dots fill the label to 22 characters and the blank makes 23,
    // with no value after it.
    QTest::newRow("Null: 23 characters") << u"Bauzeit"_s << QVariant() << u"Bauzeit............... "_s;
    // A 21-letter name needs exactly one dot to reach 22.
    QTest::newRow("21 characters, one dot") << u"Leistungsuebertragung"_s << QVariant(u"x"_s)
                                            << u"Leistungsuebertragung. x"_s;
    // Names longer than 22 are cut: the 26 letters shrink to the 22 from a to v, and the blank and
    // value follow.
    QTest::newRow("longer name cut") << u"Abcdefghijklmnopqrstuvwxyz"_s << QVariant(1)
                                     << u"Abcdefghijklmnopqrstuv 1"_s;
    // Doubles are written with a decimal comma, so 108.9 becomes 108,9.
    QTest::newRow("decimal comma") << u"Dienstgewicht"_s << QVariant(108.9) << u"Dienstgewicht......... 108,9"_s;
    QTest::newRow("Traktion of a steam card") << u"Traktion"_s << QVariant(u"Dampf"_s)
                                              << u"Traktion.............. Dampf"_s;
}

void TestVorbildDatei::lineLayout()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, line);
    QCOMPARE(Vorbilddatei::line(field, value), line);
}

void TestVorbildDatei::importRules_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");
    // Everything from column 24 on is kept unchanged for a text field, the doubled and trailing
    // blanks included.
    QTest::newRow("text as it stands") << u"Hersteller............ Krupp  AG "_s << u"Hersteller"_s
                                       << QVariant(u"Krupp  AG "_s);
    // The field name is read up to the first dot, so .x is ignored; the value still starts after
    // the 23-character label.
    QTest::newRow("name before the first dot") << u"Achsfolge.x........... 2'C1'"_s << u"Achsfolge"_s
                                               << QVariant(u"2'C1'"_s);
    // Numeric fields take a comma or a point as the decimal separator, read a leading number and
    // ignore the rest, store 0 when no number leads, and read &H as hexadecimal, so &H1F gives
    // 1×16+15 = 31.
    QTest::newRow("number with comma") << u"Leistung.............. 1648,5"_s << u"Leistung"_s << QVariant(1648.5);
    QTest::newRow("number with point") << u"Leistung.............. 12.25"_s << u"Leistung"_s << QVariant(12.25);
    QTest::newRow("leading number") << u"Anzahl................ 12 Stück"_s << u"Anzahl"_s << QVariant(12);
    QTest::newRow("no number gives 0") << u"Anzahl................ viele"_s << u"Anzahl"_s << QVariant(0);
    QTest::newRow("hexadecimal") << u"Anzahl................ &H1F"_s << u"Anzahl"_s << QVariant(31);
    // A line of exactly 23 characters stores Null whatever the column type is, text, number or
    // Yes/No.
    QTest::newRow("Null line: text") << u"Bauzeit............... "_s << u"Bauzeit"_s << QVariant();
    QTest::newRow("Null line: number") << u"Zylinder.............. "_s << u"Zylinder"_s << QVariant();
    QTest::newRow("Null line: Yes/No") << u"TriebzugAnzeigen...... "_s << u"TriebzugAnzeigen"_s << QVariant();
    // With 16 dots the line is 24 characters long, so a single blank is left as the value and is
    // stored as text rather than Null.
    QTest::newRow("a blank is a text") << u"Bauzeit................ "_s << u"Bauzeit"_s << QVariant(u" "_s);
    // Yes/No fields accept Wahr, True and -1 as true and Falsch as false.
    QTest::newRow("Wahr") << u"TriebzugAnzeigen...... Wahr"_s << u"TriebzugAnzeigen"_s << QVariant(true);
    QTest::newRow("True") << u"TriebzugAnzeigen...... True"_s << u"TriebzugAnzeigen"_s << QVariant(true);
    QTest::newRow("-1") << u"TriebzugAnzeigen...... -1"_s << u"TriebzugAnzeigen"_s << QVariant(true);
    QTest::newRow("Falsch") << u"DelMark............... Falsch"_s << u"DelMark"_s << QVariant(false);
    // Field names are matched without regard to case.
    QTest::newRow("field name in other case") << u"traktion.............. Akku"_s << u"Traktion"_s
                                              << QVariant(u"Akku"_s);
}

void TestVorbildDatei::importRules()
{
    QFETCH(QString, line);
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    // Each file starts with a Typ line naming neu so that the added row can be found; the row's
    // line is the only other line.
    Vorbilddatei::importCard(*m_db, cp1252::encode(u"Typ................... neu\r\n"_s + line + u"\r\n"_s));
    const auto added = card(u"neu"_s);
    QVERIFY(!added->eof());
    const QVariant value = added->value(field);
    // The expected value's type picks the comparison: invalid means Null, and numbers are compared
    // as doubles so that integer and double columns both match.
    if (!stored.isValid())
        QVERIFY2(value.isNull(), qPrintable(value.toString()));
    else if (stored.typeId() == QMetaType::Bool)
        QCOMPARE(value.toBool(), stored.toBool());
    else if (stored.typeId() == QMetaType::QString)
        QCOMPARE(value.toString(), stored.toString());
    else
        QCOMPARE(value.toDouble(), stored.toDouble());
}

void TestVorbildDatei::roundTripAndLineEnds_data()
{
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("CR LF") << u"\r\n"_s << false;
    QTest::newRow("LF") << u"\n"_s << false;
    QTest::newRow("CR") << u"\r"_s << false;
    // As another editor saves it: UTF-8 after a byte-order mark.
    QTest::newRow("CR LF, UTF-8 with its mark") << u"\r\n"_s << true;
}

void TestVorbildDatei::roundTripAndLineEnds()
{
    QFETCH(QString, lineEnd);
    QFETCH(bool, utf8);
    // Non-ASCII letters and the euro sign, which cp1252 holds, must survive both the cp1252 files
    // and the UTF-8 file.
    m_db->execute(u"UPDATE Vorbilder SET Hersteller = 'Maschinenfabrik Eßlingen äöü €'"_s);
    QString text = cp1252::decode(Vorbilddatei::exportBytes(*card(u"BR 01"_s)));
    // Export always writes CR LF, so replacing it produces the LF and CR variants of the same
    // file.
    text.replace(u"\r\n"_s, lineEnd);
    // Renaming the seeded card to alt leaves the imported card as the only one with Typ BR 01, so
    // card() finds it rather than the seed.
    m_db->execute(u"UPDATE Vorbilder SET Typ = 'alt'"_s);
    // The UTF-8 case prefixes the byte-order mark to UTF-8 text; the import has to recognise the
    // mark and decode accordingly.
    Vorbilddatei::importCard(*m_db, utf8 ? cp1252::kUtf8Bom + text.toUtf8() : cp1252::encode(text));
    const auto back = card(u"BR 01"_s);
    QVERIFY(!back->eof());
    QCOMPARE(back->value(u"Hersteller"_s).toString(), u"Maschinenfabrik Eßlingen äöü €"_s);
    // Exporting the imported card gives the same file again.
    const QString expected = cp1252::decode(Vorbilddatei::exportBytes(*card(u"alt"_s))).replace(u"alt"_s, u"BR 01"_s);
    QCOMPARE(cp1252::decode(Vorbilddatei::exportBytes(*back)).split(u"\r\n"_s), expected.split(u"\r\n"_s));
    // These lines show that the expected file is not trivial: it holds a decimal comma, a Wahr and
    // a Null line.
    QVERIFY(expected.contains(u"Rostflaeche........... 12,5\r\n"_s));
    QVERIFY(expected.contains(u"DelMark............... Wahr\r\n"_s));
    QVERIFY(expected.contains(u"Zylinder.............. \r\n"_s));
}

// Every field of a card comes back as it was exported: filled, Null, and the two side by side.
void TestVorbildDatei::roundTripKeepsEveryField_data()
{
    QTest::addColumn<int>("nullEvery"); // 1: every field Null, 0: none, 2: every second one
    QTest::newRow("every field filled") << 0;
    QTest::newRow("every field Null") << 1;
    QTest::newRow("filled and Null side by side") << 2;
}

void TestVorbildDatei::roundTripKeepsEveryField()
{
    QFETCH(int, nullEvery);
    m_db->execute(u"DELETE FROM Vorbilder"_s);
    // The loop is driven by the table definition, so every column the table has is covered
    // whatever their number.
    const TableDef def = m_db->tableDef(u"Vorbilder"_s);
    {
        const auto rs = m_db->openRecordset(u"Vorbilder"_s);
        rs->addNew();
        for (int f = 0; f < def.fields.size(); ++f) {
            const FieldDef &field = def.fields[f];
            QVariant value;
            // For nullEvery 0 every field is filled, for 2 only odd indexes are, and for 1 the
            // condition never holds, so every value stays Null.
            if (nullEvery == 0 || (nullEvery == 2 && f % 2 == 1)) {
                switch (field.type) {
                case JetType::Text:
                    value = u"Wert "_s + field.name + u" äß "_s;
                    break;
                case JetType::Boolean:
                    // Using f % 3 makes both true and false appear among the Yes/No columns.
                    value = f % 3 != 0;
                    break;
                case JetType::Double:
                    // Negative values with a fraction test the sign and the decimal comma; for f =
                    // 3 the value is -300.25.
                    value = -(f * 100 + 0.25);
                    break;
                default:
                    // Other types get integers with alternating signs: f = 1 gives 1007 and f = 2
                    // gives -2007.
                    value = f % 2 ? f * 1000 + 7 : -(f * 1000 + 7);
                }
            }
            rs->setValue(f, value);
        }
        // The inner scope closes this recordset once the row is written, before the table is
        // opened again.
        rs->update();
    }
    const auto original = m_db->openRecordset(u"Vorbilder"_s);
    original->moveFirst();
    const QByteArray bytes = Vorbilddatei::exportBytes(*original);
    // importCard returns true when it has added a card.
    QVERIFY(Vorbilddatei::importCard(*m_db, bytes));
    const auto both = m_db->openRecordset(u"Vorbilder"_s);
    QCOMPARE(both->recordCount(), 2);
    // The imported row is taken to be the last one, after the original.
    both->moveLast();
    for (int f = 0; f < def.fields.size(); ++f) {
        const QVariant was = original->value(f);
        const QVariant is = both->value(f);
        // Both the Null state and the text form must match, so a Null may not come back as an
        // empty text or 0, nor the reverse.
        QVERIFY2(was.isNull() == is.isNull() && was.toString() == is.toString(),
                 qPrintable(def.fields[f].name + u": "_s + was.toString() + u" / "_s + is.toString()));
    }
    // Exporting the copy must give exactly the bytes it was imported from.
    QCOMPARE(Vorbilddatei::exportBytes(*both), bytes);
}

void TestVorbildDatei::emptyFileAddsNoCard_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("an empty line") << QByteArray("\r\n");
    QTest::newRow("empty lines") << QByteArray("\r\n\n\r");
    // These 15 characters are fewer than 23, so the line cannot hold a field.
    QTest::newRow("a short line") << QByteArray("Typ...... BR 01");
    QTest::newRow("a short line and its end") << QByteArray("Anzahl....\r\n");
    QTest::newRow("only the byte-order mark") << cp1252::kUtf8Bom;
}

// A file without a line that can hold a field holds no card: nothing is added, and the caller says the
// file holds no prototype data, as for an empty file.
void TestVorbildDatei::emptyFileAddsNoCard()
{
    QFETCH(QByteArray, bytes);
    const int before = cards();
    // Such files give false rather than an exception.
    QVERIFY(!Vorbilddatei::importCard(*m_db, bytes));
    QCOMPARE(cards(), before);
}

void TestVorbildDatei::refusedFilesAddNoCard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    // Unlike the empty files, each of these has a valid Typ line first, so the later bad line is
    // refused with an AppError carrying the given number.
    QTest::newRow("line without a dot") << u"Typ................... neu\r\nHersteller Krupp\r\n"_s << 5;
    QTest::newRow("line shorter than 23") << u"Typ................... neu\r\nAnzahl....\r\n"_s << 5;
    QTest::newRow("blank line") << u"Typ................... neu\r\n\r\nAnzahl................ 1\r\n"_s << 5;
    QTest::newRow("unknown field") << u"Typ................... neu\r\nFarbe................. rot\r\n"_s << 3265;
    // The 60-character Typ value is longer than the column accepts.
    QTest::newRow("text too long") << u"Typ................... "_s + QString(60, u'x') + u"\r\n"_s << 3163;
}

void TestVorbildDatei::refusedFilesAddNoCard()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    const int before = cards();
    try {
        Vorbilddatei::importCard(*m_db, cp1252::encode(text));
        // This line is reached only when importCard threw nothing.
        QFAIL("the import was not refused");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), number);
    }
    // Even when the refusal comes after lines that were already read, no partial card is left
    // behind.
    QCOMPARE(cards(), before);
}

void TestVorbildDatei::sameFileTwiceAddsTwoCards()
{
    const QByteArray bytes = Vorbilddatei::exportBytes(*card(u"BR 01"_s));
    // The import does not look for an existing card with the same Typ, so each call adds a row:
    // the seed plus two makes 3.
    Vorbilddatei::importCard(*m_db, bytes);
    Vorbilddatei::importCard(*m_db, bytes);
    QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM Vorbilder WHERE Typ = 'BR 01'"_s).toInt(), 3);
}

QTEST_MAIN(TestVorbildDatei)
#include "tst_vorbild_datei.moc"
