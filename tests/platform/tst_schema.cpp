// The reference database built with the program: every table, the fixed field positions, the column
// layouts and the seeded lists.

#include "platform/database.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Every slot works on the one copy of the reference database that initTestCase opens into m_db.
// Slots run in the declared order, so rows that yesNoFieldsHoldNoNull adds to Waggons_G10 stay in
// that copy for the slots after it.
class TestSchema : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void holdsEveryTable();
    void fixedPositions_data();
    void fixedPositions();
    void typesOfKeyFields_data();
    void typesOfKeyFields();
    void everyFieldHasItsKind_data();
    void everyFieldHasItsKind();
    void layoutsOfferEveryFieldAndShowSome_data();
    void layoutsOfferEveryFieldAndShowSome();
    void selectionListsAreSeeded();
    void yesNoFieldsHoldNoNull();
    void notesFileHoldsNotes();
    void indexesOfTheSpecialLists();

private:
    // Holds the copies of RefDB.mdb and maerklin.mdb for the whole run; the folder and its copies
    // go away with the test object.
    QTemporaryDir m_dir;
    // Set only by initTestCase; every other slot except notesFileHoldsNotes reads the schema and
    // rows through it.
    std::shared_ptr<Database> m_db;
};

void TestSchema::initTestCase()
{
    const QString bin = qEnvironmentVariable("TRASSENHOF_BIN_DIR");
    // A failed check in initTestCase stops the whole test case, so no slot runs against a missing
    // database.
    QVERIFY2(!bin.isEmpty(), "TRASSENHOF_BIN_DIR not set");
    // Work on a copy: tests never touch the program folder's files.
    const QString copy = m_dir.filePath(QStringLiteral("RefDB.mdb"));
    // QFile::copy returns false if the source is missing or the target already exists; the
    // temporary folder starts empty, so a failure here means RefDB.mdb is absent from the binary
    // folder.
    QVERIFY(QFile::copy(QDir(bin).filePath(QStringLiteral("RefDB.mdb")), copy));
    m_db = Database::open(copy);
}

void TestSchema::holdsEveryTable()
{
    const QStringList expected{
        u"Lokomotiven"_s, u"Wagen"_s, u"Hersteller_Decoder"_s, u"Typ_Decoder"_s, u"CV_Stammdaten"_s, u"Decoder"_s,
        u"Protokolle"_s, u"Funktionen"_s, u"Reparaturen"_s, u"Ersatzteile"_s, u"Zubehoer"_s, u"Vorbilder"_s,
        u"Zugzusammenstellungen"_s, u"Informationen"_s, u"Feldnamen"_s, u"Feldnamen_Wagen"_s, u"Hersteller_Lok"_s,
        u"Typ_Motor"_s, u"Wagenkategorien"_s, u"Spurweiten"_s, u"Antrieb"_s, u"Unterkategorien"_s,
        u"Protokolle_Decoder"_s, u"Bahnverwaltungen"_s, u"Wagengattungen"_s, u"Zubehoerkategorien"_s,
        u"Beschreibung_Funktionen"_s, u"Lokstatus"_s, u"Bestellungen"_s, u"Waggons_G10"_s, u"Waggons_Insider"_s,
        u"Waggons_mMagazin"_s, u"Sonderwagen"_s, u"Waggons_Wünsche"_s};
    // The list comparison is order-sensitive, so a missing, extra or reordered table all fail
    // here.
    QCOMPARE(m_db->tableNames(), expected);
    // The soft-delete mark is in exactly the 25 tables that have one.
    int marked = 0;
    for (const TableDef &def : m_db->tableDefs()) {
        // field() returns null for a table without the mark, so only the tables that have DelMark
        // are counted, and each of those must store it as Boolean. The 25 are the 12 single tables
        // plus Informationen, the 11 selection lists and Lokstatus, the same tables that
        // everyFieldHasItsKind_data gives the mark.
        if (const FieldDef *f = def.field(u"DelMark"_s)) {
            QCOMPARE(f->type, JetType::Boolean);
            ++marked;
        }
    }
    QCOMPARE(marked, 25);
}

// Each row names a table, a zero-based field position and the field expected there.
void TestSchema::fixedPositions_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("field");
    QTest::newRow("Lok ID") << "Lokomotiven" << 0 << "ID";
    QTest::newRow("Lok lfdNr") << "Lokomotiven" << 1 << "lfdNr";
    // The function fields follow each other directly: F1 sits at 30 (29 + 1) and F16 at 45.
    for (int i = 1; i <= 16; ++i)
        QTest::addRow("Lok F%d", i) << "Lokomotiven" << 29 + i << QStringLiteral("F%1").arg(i);
    QTest::newRow("Wagen ID") << "Wagen" << 0 << "ID";
    QTest::newRow("Wagen lfdNr") << "Wagen" << 1 << "lfdNr";
    // Wagen has its own offset: F1 at 21 and F8 at 28.
    for (int i = 1; i <= 8; ++i)
        QTest::addRow("Wagen F%d", i) << "Wagen" << 20 + i << QStringLiteral("F%1").arg(i);
    const QStringList shared{u"CV"_s, u"Beschreibung"_s, u"Wertebereich"_s, u"Werkseinstellung"_s, u"Bemerkung"_s};
    // Both tables carry the same five names at positions 1 to 5, e.g. CV at 1 and Bemerkung at 5;
    // position 0 is not checked for these two tables.
    for (int i = 0; i < shared.size(); ++i) {
        QTest::addRow("CV_Stammdaten %d", i + 1) << "CV_Stammdaten" << i + 1 << shared[i];
        QTest::addRow("Decoder %d", i + 1) << "Decoder" << i + 1 << shared[i];
    }
    // The prototype list's columns and the data file follow the table's order.
    const QStringList prototype{
        u"Typ"_s, u"Hersteller"_s, u"Bauzeit"_s, u"Anzahl"_s, u"Nummerierung"_s, u"Traktion"_s, u"Achsfolge"_s,
        u"Anfahrzugkraft"_s, u"Leistung"_s, u"Dienstgewicht"_s, u"Geschwindigkeit"_s, u"LueP"_s, u"Abbildung"_s,
        u"Ausserdienst"_s, u"DmTreibrad"_s, u"DmLaufradVorn"_s, u"DmLaufradHinten"_s, u"Zylinder"_s, u"DmZylinder"_s,
        u"Kolbenhub"_s, u"Kesselueberdruck"_s, u"Rostflaeche"_s, u"Ueberhitzerflaeche"_s, u"Wasservorrat"_s,
        u"Verdampfung"_s, u"Antrieb"_s, u"Steuerung"_s, u"Fahrmotoren"_s, u"Motorbauart"_s,
        u"Leistungsuebertragung"_s, u"Reichweite"_s, u"Kapazitaet"_s, u"Klasse"_s, u"SitzplaetzeKL1"_s,
        u"SitzplaetzeKL2"_s, u"SitzplaetzeKL3"_s, u"SitzplaetzeKL4"_s, u"Aufbauten"_s, u"Triebkoepfe"_s,
        u"Mittelwagen"_s, u"SitzplaetzeTzKL1"_s, u"SitzplaetzeTzKL2"_s, u"Drehgestellbauart"_s};
    // The 43 names fill positions 0 to 42; fields after those are not checked for their position.
    for (int i = 0; i < prototype.size(); ++i)
        QTest::addRow("Vorbilder %d", i) << "Vorbilder" << i << prototype[i];
}

void TestSchema::fixedPositions()
{
    QFETCH(QString, table);
    QFETCH(int, position);
    QFETCH(QString, field);
    const TableDef def = m_db->tableDef(table);
    // Checked before indexing, so a table with too few fields fails cleanly instead of reading
    // past the end of the list.
    QVERIFY(position < def.fields.size());
    QCOMPARE(def.fields[position].name, field);
    // The same positions hold in a record set over the whole table.
    auto rs = m_db->openRecordset(table);
    // The record set is opened on the bare table name, so its column order must match the table
    // definition.
    QCOMPARE(rs->fieldName(position), field);
}

// Type and attribute values are compared as the plain integers the database reports; the attribute
// numbers are taken as given.
void TestSchema::typesOfKeyFields_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("attributes");
    QTest::newRow("Lok ID counter") << "Lokomotiven" << "ID" << JetType::Long << 17;
    QTest::newRow("Lok Preis money") << "Lokomotiven" << "Preis" << JetType::Currency << 1;
    QTest::newRow("Lok Anmerkung memo") << "Lokomotiven" << "Anmerkung" << JetType::Memo << 2;
    QTest::newRow("Lok Decoder text") << "Lokomotiven" << "Decoder" << JetType::Text << 2;
    QTest::newRow("Wagen F0 text") << "Wagen" << "F0" << JetType::Text << 2;
    QTest::newRow("Typ_Decoder DecID counter") << "Typ_Decoder" << "DecID" << JetType::Long << 17;
    QTest::newRow("Reparaturen Datum") << "Reparaturen" << "Datum" << JetType::Date << 1;
    QTest::newRow("Vorbilder TriebzugAnzeigen") << "Vorbilder" << "TriebzugAnzeigen" << JetType::Boolean << 1;
    QTest::newRow("Feldnamen X") << "Feldnamen" << "X" << JetType::Integer << 1;
    // The row spells the table LokStatus, while tableNames lists Lokstatus, so this row passes
    // only because tableDef finds the table whatever the case of its name.
    QTest::newRow("Lokstatus Farbe") << "LokStatus" << "Farbe" << JetType::Text << 2;
}

void TestSchema::typesOfKeyFields()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(int, type);
    QFETCH(int, attributes);
    const TableDef def = m_db->tableDef(table);
    const FieldDef *f = def.field(field);
    QVERIFY(f);
    QCOMPARE(f->type, type);
    QCOMPARE(f->attributes, attributes);
}

namespace {

// Builds space-separated entries from first to last inclusive, e.g. (0, 2) gives "F0:text F1:text
// F2:text"; Lokomotiven uses 0 to 16, which makes 17 fields.
QString functionFields(int first, int last)
{
    QStringList fields;
    for (int i = first; i <= last; ++i)
        fields << u"F%1:text"_s.arg(i);
    return fields.join(u' ');
}

// Turns a kind word into a test on the field. "number" accepts any numeric type but no counter,
// "counter" needs a Long that is also a counter, and the two "or" kinds accept either type. An
// unknown word returns false, so a misspelt kind fails its row instead of passing.
bool hasKind(const FieldDef &f, const QString &kind)
{
    if (kind == u"text")
        return f.type == JetType::Text;
    if (kind == u"memo")
        return f.type == JetType::Memo;
    if (kind == u"number")
        return f.isNumeric() && !f.isCounter();
    if (kind == u"counter")
        return f.type == JetType::Long && f.isCounter();
    if (kind == u"yesno")
        return f.type == JetType::Boolean;
    if (kind == u"date")
        return f.type == JetType::Date;
    if (kind == u"textordate")
        return f.type == JetType::Text || f.type == JetType::Date;
    if (kind == u"textornumber")
        return f.type == JetType::Text || (f.isNumeric() && !f.isCounter());
    return kind == u"any";
}

} // namespace

void TestSchema::everyFieldHasItsKind_data()
{
    // Each field the application reads or writes, with the kind of value it holds ("any" where the kind
    // is the reference database's choice).
    QTest::addColumn<QString>("table");
    // A single space-separated string of name:kind entries.
    QTest::addColumn<QString>("fields");
    // Starts with a space so it can be appended straight after the last entry; tables given no
    // mark are the ones without a soft-delete flag.
    const QString mark = u" DelMark:yesno"_s;
    QTest::newRow("Lokomotiven") << u"Lokomotiven"_s
        << u"ID:counter lfdNr:number Baureihe:text Bezeichnung:text Loknummer:text Antrieb:text Epoche:text "
           "Hersteller_Lok:text BestellNr:text Bauzeit:text FertigungsNr:text Kaufdatum:textordate Preis:number "
           "Anmerkung:memo Abbildung:text Explosionszeichnung:text Spurweite:text Achsfolge:text Typ_Motor:text "
           "Steuerung:text Hersteller_Decoder:text Typ_Decoder:text digAdr:text Decoder:text Protokoll:text Status:text "
           "LueP:text Schleifer:text Haftreifen:text Kohlebuersten:text Pantograph:text Aufbau:number Licht:number "
           "Kupplung:number Beschreibung:memo History:memo "_s + functionFields(0, 16) + mark;
    QTest::newRow("Wagen") << u"Wagen"_s
        << u"ID:counter lfdNr:number Stueck:number Gattung:text WagenNr:text Kategorie:text Unterkategorie:text "
           "Epoche:text Hersteller:text BestellNr:text Bahnverwaltung:text Kaufdatum:textordate Preis:number LueP:text "
           "Spurweite:text Abbildung:text Beschriftung:text Beladung:text Status:text Decoder:text "
           "Hersteller_Decoder:text Typ_Decoder:text digAdr:text Aufbau:number Kupplung:number Anmerkungen:memo "
           "Beschreibung:memo "_s + functionFields(0, 8) + mark;
    QTest::newRow("Hersteller_Decoder") << u"Hersteller_Decoder"_s
        << u"ID:counter Name:text Internetseite:text Telefon:text"_s + mark;
    QTest::newRow("Typ_Decoder") << u"Typ_Decoder"_s
        << u"ID:number DecID:counter Name:text Imax:any Protokoll:text F:number Fn:number Datei_1:text Datei_2:text"_s
               + mark;
    QTest::newRow("CV_Stammdaten") << u"CV_Stammdaten"_s
        << u"ID:number CV:number Beschreibung:text Wertebereich:text Werkseinstellung:text Bemerkung:memo"_s + mark;
    QTest::newRow("Decoder") << u"Decoder"_s
        << u"ID:number CV:number Beschreibung:text Wertebereich:text Werkseinstellung:text aktuell:any "
           "Bemerkung:memo DecID:number"_s + mark;
    QTest::newRow("Protokolle") << u"Protokolle"_s << u"ID:number Name:text"_s + mark;
    QTest::newRow("Funktionen") << u"Funktionen"_s
        << u"ID:counter DecID:number DecTypID:number Nr:text Beschreibung:text"_s + mark;
    QTest::newRow("Reparaturen") << u"Reparaturen"_s
        << u"ID:number Datum:date Fehlerbeschreibung:text Aktion:text Et_Bezeichnung:text Et_ArtNr:text "
           "Bemerkungen:memo"_s + mark;
    QTest::newRow("Ersatzteile") << u"Ersatzteile"_s
        << u"Hersteller:text Bezeichnung:text BestNr:text Abbildung:text Bemerkung:memo"_s + mark;
    QTest::newRow("Zubehoer") << u"Zubehoer"_s
        << u"Gegenstand:text Kategorie:text Stueck:number Hersteller:text BestellNr:text Kaufdatum:textordate "
           "Preis:number Gesamtpreis:number Abbildung:text Anmerkungen:memo"_s + mark;
    QTest::newRow("Vorbilder") << u"Vorbilder"_s
        << u"Typ:text Hersteller:textornumber Bauzeit:textornumber Anzahl:textornumber Nummerierung:textornumber "
           "Traktion:text Achsfolge:textornumber Anfahrzugkraft:textornumber Leistung:textornumber "
           "Dienstgewicht:textornumber Geschwindigkeit:textornumber LueP:textornumber Abbildung:text "
           "Ausserdienst:textornumber DmTreibrad:textornumber DmLaufradVorn:textornumber "
           "DmLaufradHinten:textornumber Zylinder:textornumber DmZylinder:textornumber Kolbenhub:textornumber "
           "Kesselueberdruck:textornumber Rostflaeche:textornumber Ueberhitzerflaeche:textornumber "
           "Wasservorrat:textornumber Verdampfung:textornumber Antrieb:textornumber Steuerung:textornumber "
           "Fahrmotoren:textornumber Motorbauart:textornumber Leistungsuebertragung:textornumber "
           "Reichweite:textornumber Kapazitaet:textornumber Klasse:textornumber SitzplaetzeKL1:textornumber "
           "SitzplaetzeKL2:textornumber SitzplaetzeKL3:textornumber SitzplaetzeKL4:textornumber "
           "Aufbauten:textornumber Triebkoepfe:textornumber Mittelwagen:textornumber "
           "SitzplaetzeTzKL1:textornumber SitzplaetzeTzKL2:textornumber Drehgestellbauart:textornumber "
           "Sitzplaetze:text TriebzugAnzeigen:yesno"_s + mark;
    QTest::newRow("Zugzusammenstellungen") << u"Zugzusammenstellungen"_s
        << u"Zug:text Position:number Name:text BestellNr:text digAdr:text LueP:text"_s;
    QTest::newRow("Informationen") << u"Informationen"_s << u"Thema:text Datei:text Text:memo"_s + mark;
    // Both layout tables have the same four columns.
    for (const QString &layout : {u"Feldnamen"_s, u"Feldnamen_Wagen"_s})
        QTest::addRow("%s", qPrintable(layout)) << layout << u"Name:text Titel:text Breite:number X:number"_s;
    // The eleven plain selection lists each hold only a name plus the mark.
    for (const QString &list : {u"Hersteller_Lok"_s, u"Typ_Motor"_s, u"Wagenkategorien"_s, u"Spurweiten"_s,
                                u"Antrieb"_s, u"Unterkategorien"_s, u"Protokolle_Decoder"_s, u"Bahnverwaltungen"_s,
                                u"Wagengattungen"_s, u"Zubehoerkategorien"_s, u"Beschreibung_Funktionen"_s})
        QTest::addRow("%s", qPrintable(list)) << list << u"Name:text"_s + mark;
    QTest::newRow("Lokstatus") << u"Lokstatus"_s << u"Name:text Farbe:text"_s + mark;
    QTest::newRow("Bestellungen") << u"Bestellungen"_s
        << u"Bezeichnung:text Bestellnummer:text Preis:number Bestelldatum:date Lieferabsicht:any "
           "Liefertermin:date"_s;
    QTest::newRow("Waggons_G10") << u"Waggons_G10"_s
        << u"Bezeichnung:text Preis:number Verkäufer:text Emailadresse:text ueberwiesen:date erhalten:date "
           "Ebayname:text Bild:yesno Bemerkungen:memo"_s;
    // Jahr and Preis are "any", so whatever type the reference file uses for them passes.
    QTest::newRow("Waggons_Insider") << u"Waggons_Insider"_s << u"Jahr:any Bezeichnung:text Preis:any"_s;
    QTest::newRow("Waggons_mMagazin") << u"Waggons_mMagazin"_s << u"Jahr:any Bezeichnung:text Preis:any"_s;
    QTest::newRow("Sonderwagen") << u"Sonderwagen"_s << u"Bezeichnung:text Preis:any Jahr:any Bemerkung:any"_s;
    QTest::newRow("Waggons_Wünsche") << u"Waggons_Wünsche"_s << u"Bezeichnung:text Preis:any"_s;
}

// Only the listed fields are checked; a table may hold more fields without failing.
void TestSchema::everyFieldHasItsKind()
{
    QFETCH(QString, table);
    QFETCH(QString, fields);
    const TableDef def = m_db->tableDef(table);
    // Confirms tableDef returned the table under exactly the requested name.
    QCOMPARE(def.name, table);
    // SkipEmptyParts drops the empty pieces that a doubled or trailing space would leave.
    for (const QString &entry : fields.split(u' ', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0);
        // section from index 1 takes everything after the first colon as the kind.
        const QString kind = entry.section(u':', 1);
        const FieldDef *f = def.field(name);
        QVERIFY2(f, qPrintable(u"%1.%2 fehlt"_s.arg(table, name)));
        QCOMPARE(f->name, name); // spelled as the windows spell it
        QVERIFY2(hasKind(*f, kind), qPrintable(u"%1.%2 ist nicht %3"_s.arg(table, name, kind)));
    }
}

void TestSchema::layoutsOfferEveryFieldAndShowSome_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("layout");
    QTest::newRow("Lokomotiven") << "Lokomotiven" << "Feldnamen";
    QTest::newRow("Wagen") << "Wagen" << "Feldnamen_Wagen";
}

// Walks every row of the layout table: each row needs a title and a positive width, and a positive
// X marks a column that is shown.
void TestSchema::layoutsOfferEveryFieldAndShowSome()
{
    QFETCH(QString, table);
    QFETCH(QString, layout);
    const TableDef def = m_db->tableDef(table);
    auto rs = m_db->openRecordset(layout);
    QStringList offered;
    QList<int> columns;
    for (; !rs->eof(); rs->moveNext()) {
        offered << rs->value(u"Name"_s).toString();
        QVERIFY(!rs->value(u"Titel"_s).toString().isEmpty());
        QVERIFY(rs->value(u"Breite"_s).toDouble() > 0);
        const int x = rs->value(u"X"_s).toInt();
        if (x > 0)
            columns << x;
    }
    // Every field of the table except the soft-delete mark must be offered by name in the layout.
    for (const FieldDef &f : def.fields)
        if (f.name != u"DelMark")
            QVERIFY2(offered.contains(f.name), qPrintable(f.name));
    // At least eight columns must be shown.
    QVERIFY(columns.size() >= 8);
    std::sort(columns.begin(), columns.end());
    // After sorting, the X values must be exactly 1 to n. For example, {3, 1, 2} passes, while {1,
    // 2, 4} fails at index 2 and a repeated number also fails.
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(columns[i], i + 1); // shown columns are 1..n without gaps
}

void TestSchema::selectionListsAreSeeded()
{
    // Each of these twelve tables must ship with at least five rows.
    for (const char *list : {"Hersteller_Lok", "Typ_Motor", "Wagenkategorien", "Spurweiten", "Antrieb", "Unterkategorien",
                             "Protokolle_Decoder", "Bahnverwaltungen", "Wagengattungen", "Zubehoerkategorien",
                             "Beschreibung_Funktionen", "Lokstatus"}) {
        const int n = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(list))).toInt();
        QVERIFY2(n >= 5, list);
    }
    // Exactly one row, so that manufacturer is neither missing nor duplicated.
    QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM Hersteller_Lok WHERE Name = 'märklin'"_s).toInt(), 1);
    QCOMPARE(m_db->scalar(u"SELECT Farbe FROM LokStatus WHERE Name = 'vorhanden'"_s).toString(), u"W"_s);
    // The reference database ships with no locomotives.
    QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(), 0);
}

// Every Boolean column of every table must be free of NULLs, both in the seeded rows and in rows
// added later.
void TestSchema::yesNoFieldsHoldNoNull()
{
    // Seeded rows and rows added later: "= False" finds every row that is not marked.
    for (const TableDef &def : m_db->tableDefs()) {
        for (const FieldDef &f : def.fields) {
            if (f.type != JetType::Boolean)
                continue;
            // Table and field names are double-quoted so names with spaces or non-ASCII letters
            // such as Waggons_Wünsche work in the SQL.
            const QString where = QStringLiteral("FROM \"%1\" WHERE \"%2\" IS NULL").arg(def.name, f.name);
            QVERIFY2(m_db->scalar(u"SELECT COUNT(*) "_s + where).toInt() == 0, qPrintable(where));
        }
    }
    // Matches the five seeded rows checked in selectionListsAreSeeded: none of them may be marked.
    QVERIFY(m_db->scalar(u"SELECT COUNT(*) FROM Hersteller_Lok WHERE DelMark = False"_s).toInt() >= 5);

    auto g10 = m_db->openRecordset(u"SELECT Bezeichnung, Bild FROM Waggons_G10"_s);
    // Counted before adding rows, because earlier slots may already have left rows in this copy.
    const int before = m_db->scalar(u"SELECT COUNT(*) FROM Waggons_G10 WHERE Bild = false"_s).toInt();
    // Adds three rows in three ways: through the record set without setting Bild, through the
    // record set with Bild set to true, and by an SQL insert that leaves Bild out.
    g10->addNew();
    g10->setValue(u"Bezeichnung"_s, u"Gedeckter Güterwagen"_s);
    g10->update();
    g10->addNew();
    g10->setValue(u"Bezeichnung"_s, u"G 10 mit Bild"_s);
    g10->setValue(u"Bild"_s, true);
    g10->update();
    m_db->execute(u"INSERT INTO Waggons_G10 (Bezeichnung) VALUES ('G 10 ohne Bild')"_s);
    // Only the two rows without Bild count, so both ways of adding a row must store false rather
    // than NULL; the row with Bild true is excluded.
    QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM Waggons_G10 WHERE Bild = false"_s).toInt(), before + 2);
}

// A second data file, copied into the same temporary folder, must hold exactly one table, Notizen,
// whose first field is a memo.
void TestSchema::notesFileHoldsNotes()
{
    const QString copy = m_dir.filePath(u"maerklin.mdb"_s);
    QVERIFY(QFile::copy(QDir(qEnvironmentVariable("TRASSENHOF_BIN_DIR")).filePath(u"maerklin.mdb"_s), copy));
    auto notes = Database::open(copy);
    QCOMPARE(notes->tableNames(), QStringList{u"Notizen"_s});
    QCOMPARE(notes->tableDef(u"Notizen"_s).fields.first().type, JetType::Memo);
}

// In both tables, the indexes named Jahr and Bezeichnung must each cover only the column of the
// same name.
void TestSchema::indexesOfTheSpecialLists()
{
    for (const QString &t : {u"Waggons_Insider"_s, u"Waggons_mMagazin"_s}) {
        QCOMPARE(m_db->indexColumns(t, u"Jahr"_s), QStringList{u"Jahr"_s});
        QCOMPARE(m_db->indexColumns(t, u"Bezeichnung"_s), QStringList{u"Bezeichnung"_s});
    }
}

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
