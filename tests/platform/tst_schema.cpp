// The reference database built with the program: every table, the fixed field positions, the column
// layouts and the seeded lists.

#include "platform/database.h"
#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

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
    void layoutsOfferEveryFieldAndShowSome_data();
    void layoutsOfferEveryFieldAndShowSome();
    void selectionListsAreSeeded();
    void notesFileHoldsNotes();
    void indexesOfTheSpecialLists();

private:
    QTemporaryDir m_dir;
    std::shared_ptr<Database> m_db;
};

void TestSchema::initTestCase()
{
    const QString bin = qEnvironmentVariable("TRASSENHOF_BIN_DIR");
    QVERIFY2(!bin.isEmpty(), "TRASSENHOF_BIN_DIR not set");
    // Work on a copy: tests never touch the program folder's files.
    const QString copy = m_dir.filePath(QStringLiteral("RefDB.mdb"));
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
    QCOMPARE(m_db->tableNames(), expected);
    // The soft-delete mark is in exactly the 25 tables that have one.
    int marked = 0;
    for (const TableDef &def : m_db->tableDefs()) {
        if (const FieldDef *f = def.field(u"DelMark"_s)) {
            QCOMPARE(f->type, JetType::Boolean);
            ++marked;
        }
    }
    QCOMPARE(marked, 25);
}

void TestSchema::fixedPositions_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("field");
    QTest::newRow("Lok ID") << "Lokomotiven" << 0 << "ID";
    QTest::newRow("Lok lfdNr") << "Lokomotiven" << 1 << "lfdNr";
    for (int i = 1; i <= 16; ++i)
        QTest::addRow("Lok F%d", i) << "Lokomotiven" << 29 + i << QStringLiteral("F%1").arg(i);
    QTest::newRow("Wagen ID") << "Wagen" << 0 << "ID";
    QTest::newRow("Wagen lfdNr") << "Wagen" << 1 << "lfdNr";
    for (int i = 1; i <= 8; ++i)
        QTest::addRow("Wagen F%d", i) << "Wagen" << 20 + i << QStringLiteral("F%1").arg(i);
    const QStringList shared{u"CV"_s, u"Beschreibung"_s, u"Wertebereich"_s, u"Werkseinstellung"_s, u"Bemerkung"_s};
    for (int i = 0; i < shared.size(); ++i) {
        QTest::addRow("CV_Stammdaten %d", i + 1) << "CV_Stammdaten" << i + 1 << shared[i];
        QTest::addRow("Decoder %d", i + 1) << "Decoder" << i + 1 << shared[i];
    }
    QTest::newRow("Vorbilder first") << "Vorbilder" << 0 << "Typ";
    QTest::newRow("Vorbilder last of list") << "Vorbilder" << 42 << "Drehgestellbauart";
}

void TestSchema::fixedPositions()
{
    QFETCH(QString, table);
    QFETCH(int, position);
    QFETCH(QString, field);
    const TableDef def = m_db->tableDef(table);
    QVERIFY(position < def.fields.size());
    QCOMPARE(def.fields[position].name, field);
    // The same positions hold in a record set over the whole table.
    auto rs = m_db->openRecordset(table);
    QCOMPARE(rs->fieldName(position), field);
}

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

void TestSchema::layoutsOfferEveryFieldAndShowSome_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("layout");
    QTest::newRow("Lokomotiven") << "Lokomotiven" << "Feldnamen";
    QTest::newRow("Wagen") << "Wagen" << "Feldnamen_Wagen";
}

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
    for (const FieldDef &f : def.fields)
        if (f.name != u"DelMark")
            QVERIFY2(offered.contains(f.name), qPrintable(f.name));
    QVERIFY(columns.size() >= 8);
    std::sort(columns.begin(), columns.end());
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(columns[i], i + 1); // shown columns are 1..n without gaps
}

void TestSchema::selectionListsAreSeeded()
{
    for (const char *list : {"Hersteller_Lok", "Typ_Motor", "Wagenkategorien", "Spurweiten", "Antrieb", "Unterkategorien",
                             "Protokolle_Decoder", "Bahnverwaltungen", "Wagengattungen", "Zubehoerkategorien",
                             "Beschreibung_Funktionen", "Lokstatus"}) {
        const int n = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(list))).toInt();
        QVERIFY2(n >= 5, list);
    }
    QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM Hersteller_Lok WHERE Name = 'märklin'"_s).toInt(), 1);
    QCOMPARE(m_db->scalar(u"SELECT Farbe FROM LokStatus WHERE Name = 'vorhanden'"_s).toString(), u"W"_s);
    QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(), 0);
}

void TestSchema::notesFileHoldsNotes()
{
    const QString copy = m_dir.filePath(u"maerklin.mdb"_s);
    QVERIFY(QFile::copy(QDir(qEnvironmentVariable("TRASSENHOF_BIN_DIR")).filePath(u"maerklin.mdb"_s), copy));
    auto notes = Database::open(copy);
    QCOMPARE(notes->tableNames(), QStringList{u"Notizen"_s});
    QCOMPARE(notes->tableDef(u"Notizen"_s).fields.first().type, JetType::Memo);
}

void TestSchema::indexesOfTheSpecialLists()
{
    for (const QString &t : {u"Waggons_Insider"_s, u"Waggons_mMagazin"_s}) {
        QCOMPARE(m_db->indexColumns(t, u"Jahr"_s), QStringList{u"Jahr"_s});
        QCOMPARE(m_db->indexColumns(t, u"Bezeichnung"_s), QStringList{u"Bezeichnung"_s});
    }
}

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
