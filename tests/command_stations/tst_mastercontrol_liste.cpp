// The MasterControl list without a window: the reply parser, the classification against
// `Lokomotiven` and the reconciliation with scripted choices, on a copy of the reference database.
#include "app/state.h"
#include "command_stations/mastercontrol_liste.h"
#include "platform/database.h"
#include "platform/error.h"
#include "support/window_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Lok
{
    QVariant lfdNr;
    QVariant digAdr;
    QVariant bezeichnung;
    QVariant decoder = {};
};

void lokomotiven(Database &db, const QList<Lok> &loks)
{
    db.execute(u"DELETE FROM Lokomotiven"_s);
    for (const Lok &lok : loks)
        db.execute(u"INSERT INTO Lokomotiven (lfdNr, digAdr, Bezeichnung, Decoder) VALUES (?, ?, ?, ?)"_s,
                   {lok.lfdNr, lok.digAdr, lok.bezeichnung, lok.decoder});
}

MasterControlZeile eintrag(const QString &adresse, const QString &name, int aktion)
{
    MasterControlZeile zeile;
    zeile.adresse = adresse;
    zeile.fahrstufen = u"28"_s;
    zeile.protokoll = u"DCC"_s;
    zeile.name = name;
    zeile.aktion = aktion;
    return zeile;
}

QString name(Database &db, int lfdNr)
{
    return db.scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE lfdNr = ?"_s, {lfdNr}).toString();
}

} // namespace

class TestMasterControlListe : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void lineWithoutThreeCommasKeepsWhatWasParsed();
    void classify_data();
    void classify();
    void insertTakesNextNumberAndRepeats();
    void singleMatchRenamesTheCountedLocomotive();
    void choiceWritesAddressNameAndProtocol();
    void skipAndAbort();
    void failingRowLeavesEarlierRowsWritten();
};

void TestMasterControlListe::parse_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("rows"); // "address|steps|protocol|name"

    QTest::newRow("plain") << u"3, 28, DCC, BR 218\r5,14,MM,V 100\r*END*\r"_s
                           << QStringList{u"3|28|DCC|BR 218"_s, u"5|14|MM|V 100"_s};
    QTest::newRow("name with commas") << u"12, 28, DCC, BR 218, blau\r*END*\r"_s
                                      << QStringList{u"12|28|DCC|BR 218, blau"_s};
    QTest::newRow("quotes stay, only blanks trimmed") << u"  7 ,\t28 , DCC ,  'Köf II'  \r*END*\r"_s
                                                      << QStringList{u"7|\t28|DCC|'Köf II'"_s};
    QTest::newRow("CR LF leaves the LF in later addresses")
        << u"3, 28, DCC, A\r\n4, 28, DCC, B\r\n*END*\r\n"_s << QStringList{u"3|28|DCC|A"_s, u"\n4|28|DCC|B"_s};
    QTest::newRow("end marker alone") << u"*END*\r"_s << QStringList{};
    QTest::newRow("end marker after a line end") << u"\r*END*\r"_s << QStringList{};
    QTest::newRow("text after the marker is cut") << u"3, 28, DCC, A\r*END*\rX\r9, 28, DCC, B\r"_s
                                                  << QStringList{u"3|28|DCC|A"_s};
}

void TestMasterControlListe::parse()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, rows);
    QList<MasterControlZeile> zeilen{eintrag(u"99"_s, u"alt"_s, 2)};
    MasterControlAntwort::parsen(MasterControlAntwort::kuerzen(reply), zeilen);
    QStringList got;
    for (const MasterControlZeile &z : zeilen) {
        got.append(z.adresse + u'|' + z.fahrstufen + u'|' + z.protokoll + u'|' + z.name);
        QCOMPARE(z.aktion, 0);
    }
    QCOMPARE(got, rows);
}

void TestMasterControlListe::lineWithoutThreeCommasKeepsWhatWasParsed()
{
    QList<MasterControlZeile> zeilen;
    try {
        MasterControlAntwort::parsen(u"3, 28, DCC, A\r4, 28 DCC B\r5, 28, DCC, C\r*END*\r"_s, zeilen);
        QFAIL("no error");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), 5);
    }
    QCOMPARE(zeilen.size(), 1);
    QCOMPARE(zeilen.at(0).name, u"A"_s);
}

void TestMasterControlListe::classify_data()
{
    QTest::addColumn<QString>("adresse");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("klasse");

    QTest::newRow("known") << u"3"_s << u"BR 218"_s << int(MasterControlZeile::Bekannt);
    QTest::newRow("known, other letter case") << u"3"_s << u"br 218"_s << int(MasterControlZeile::Bekannt);
    QTest::newRow("address with another name") << u"3"_s << u"V 200"_s << int(MasterControlZeile::AndererName);
    QTest::newRow("05 is not 5") << u"5"_s << u"V 100"_s << int(MasterControlZeile::Neu);
    QTest::newRow("stored 05") << u"05"_s << u"V 100"_s << int(MasterControlZeile::Bekannt);
    QTest::newRow("apostrophe in the name") << u"8"_s << u"Ludmilla's"_s << int(MasterControlZeile::Bekannt);
    QTest::newRow("apostrophe, other name") << u"8"_s << u"x' OR '1'='1"_s << int(MasterControlZeile::AndererName);
    QTest::newRow("null name counts for neither") << u"9"_s << u"Taurus"_s << int(MasterControlZeile::Neu);
    QTest::newRow("quotes take part") << u"3"_s << u"'BR 218'"_s << int(MasterControlZeile::AndererName);
    // Two locomotives share address 12: the one with the station's name makes the entry known.
    QTest::newRow("shared address, one has the name") << u"12"_s << u"E 10"_s << int(MasterControlZeile::Bekannt);
    QTest::newRow("shared address, neither has the name") << u"12"_s << u"E 41"_s
                                                           << int(MasterControlZeile::AndererName);
}

void TestMasterControlListe::classify()
{
    QFETCH(QString, adresse);
    QFETCH(QString, name);
    QFETCH(int, klasse);
    WindowFixture fixture;
    lokomotiven(fixture.db(), {{1, u"3"_s, u"BR 218"_s}, {2, u"05"_s, u"V 100"_s}, {3, u"8"_s, u"Ludmilla's"_s},
                               {4, u"9"_s, QVariant()}, {5, u"12"_s, u"E 94"_s}, {6, u"12"_s, u"E 10"_s}});
    MasterControlZeile zeile = eintrag(adresse, name, 2);
    klassifizieren(fixture.db(), zeile);
    QCOMPARE(zeile.klasse, klasse);
    QCOMPARE(zeile.aktion, 0);
}

void TestMasterControlListe::insertTakesNextNumberAndRepeats()
{
    WindowFixture fixture;
    Database &db = fixture.db();
    lokomotiven(db, {});
    QList<MasterControlZeile> zeilen{eintrag(u"3"_s, u"BR 218"_s, 1), eintrag(u"4"_s, u"nichts"_s, 0),
                                     eintrag(u"3"_s, u"BR 218"_s, 1)};
    QList<int> gemeldet;
    MasterControlAbgleich abgleich(db, {}, [&gemeldet](int r) { gemeldet.append(r); });
    const AbgleichErgebnis ergebnis = abgleich.ausfuehren(zeilen);
    QCOMPARE(ergebnis.neuAngelegt, 2);
    QCOMPARE(ergebnis.abgeglichen, 0);
    QVERIFY(!ergebnis.abgebrochen);
    QCOMPARE(gemeldet, (QList<int>{0, 1, 2}));
    for (const MasterControlZeile &z : zeilen)
        QCOMPARE(z.aktion, 0);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE digAdr = '3' AND Bezeichnung = 'BR 218'"_s).toInt(), 2);
    QCOMPARE(db.scalar(u"SELECT MIN(lfdNr) FROM Lokomotiven"_s).toInt(), 1);
    QCOMPARE(db.scalar(u"SELECT MAX(lfdNr) FROM Lokomotiven"_s).toInt(), 2);
    QCOMPARE(MasterControlAbgleich::meldung(ergebnis),
             u"2 Lokomotive(n) neu angelegt.                 \r\r0 x Lokomotiv-Daten an MC angepasst !              "_s);
    QCOMPARE(MasterControlAbgleich::meldung({}).left(2), u"0 "_s);
}

void TestMasterControlListe::singleMatchRenamesTheCountedLocomotive()
{
    WindowFixture fixture;
    Database &db = fixture.db();
    // The name-only candidate without an address comes first in the table; the counted one is lfdNr 7.
    lokomotiven(db, {{2, QVariant(), u"Neu"_s}, {7, u"12"_s, u"Alt"_s, u"5"_s}});
    db.execute(u"DELETE FROM Protokolle"_s);
    db.execute(u"INSERT INTO Protokolle (ID, Name) VALUES (5, 'MM 14')"_s);
    QList<MasterControlZeile> zeilen{eintrag(u"12"_s, u"Neu"_s, 2), eintrag(u"40"_s, u"niemand"_s, 2)};
    bool gefragt = false;
    MasterControlAbgleich abgleich(db, [&gefragt](const auto &) {
        gefragt = true;
        return MehrfachWahl{};
    });
    const AbgleichErgebnis ergebnis = abgleich.ausfuehren(zeilen);
    QVERIFY(!gefragt);
    QCOMPARE(ergebnis.abgeglichen, 2); // the entry without a match counts too
    QCOMPARE(name(db, 7), u"Neu"_s);
    QCOMPARE(db.scalar(u"SELECT digAdr FROM Lokomotiven WHERE lfdNr = 7"_s).toString(), u"12"_s);
    QVERIFY(db.scalar(u"SELECT digAdr FROM Lokomotiven WHERE lfdNr = 2"_s).isNull());
    QCOMPARE(db.scalar(u"SELECT Name FROM Protokolle WHERE ID = 5"_s).toString(), u"DCC 28"_s);
}

void TestMasterControlListe::choiceWritesAddressNameAndProtocol()
{
    WindowFixture fixture;
    Database &db = fixture.db();
    lokomotiven(db, {{1, u"3"_s, u"E 10"_s, u"0"_s}, {2, u"30"_s, u"E 10'"_s, u"6"_s}, {3, u"3"_s, u"E 41"_s}});
    db.execute(u"DELETE FROM Protokolle"_s);
    db.execute(u"INSERT INTO Protokolle (ID, Name) VALUES (6, 'MM 14')"_s);
    QList<MasterControlZeile> zeilen{eintrag(u"3"_s, u"E 10'"_s, 2), eintrag(u"3"_s, u"E 10'"_s, 2)};
    int gefragt = 0;
    MasterControlAbgleich abgleich(db, [&gefragt](const std::shared_ptr<Recordset> &kandidaten) {
        ++gefragt;
        if (kandidaten->recordCount() != 3)
            return MehrfachWahl{MehrfachWahl::Abbrechen};
        for (int row = 0; row < kandidaten->recordCount(); ++row)
            if (kandidaten->valueAt(row, kandidaten->fieldIndex(u"lfdNr"_s)).toInt() == 2)
                return MehrfachWahl{MehrfachWahl::Abgleichen, row};
        return MehrfachWahl{MehrfachWahl::Abbrechen};
    });
    const AbgleichErgebnis ergebnis = abgleich.ausfuehren(zeilen);
    QCOMPARE(gefragt, 2);
    QVERIFY(!ergebnis.abgebrochen);
    QCOMPARE(ergebnis.abgeglichen, 2);
    QCOMPARE(db.scalar(u"SELECT digAdr FROM Lokomotiven WHERE lfdNr = 2"_s).toString(), u"3"_s);
    QCOMPARE(name(db, 2), u"E 10'"_s);
    QCOMPARE(name(db, 1), u"E 10"_s);
    QCOMPARE(db.scalar(u"SELECT Name FROM Protokolle WHERE ID = 6"_s).toString(), u"DCC 28"_s);
}

void TestMasterControlListe::skipAndAbort()
{
    WindowFixture fixture;
    Database &db = fixture.db();
    lokomotiven(db, {{1, u"3"_s, u"A"_s}, {2, u"3"_s, u"B"_s}});
    QList<MasterControlZeile> zeilen{eintrag(u"3"_s, u"C"_s, 2), eintrag(u"7"_s, u"D"_s, 1),
                                     eintrag(u"3"_s, u"C"_s, 2), eintrag(u"8"_s, u"E"_s, 1)};
    QList<MehrfachWahl::Art> antworten{MehrfachWahl::Ueberspringen, MehrfachWahl::Abbrechen};
    MasterControlAbgleich abgleich(db, [&antworten](const auto &) { return MehrfachWahl{antworten.takeFirst()}; });
    const AbgleichErgebnis ergebnis = abgleich.ausfuehren(zeilen);
    QVERIFY(ergebnis.abgebrochen);
    QCOMPARE(ergebnis.abgeglichen, 0);
    QCOMPARE(ergebnis.neuAngelegt, 1);
    QCOMPARE((QList<int>{zeilen[0].aktion, zeilen[1].aktion, zeilen[2].aktion, zeilen[3].aktion}),
             (QList<int>{0, 0, 2, 1}));
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(), 3);
    QCOMPARE(name(db, 1), u"A"_s);
}

void TestMasterControlListe::failingRowLeavesEarlierRowsWritten()
{
    WindowFixture fixture;
    Database &db = fixture.db();
    lokomotiven(db, {});
    db.execute(u"DROP TABLE Protokolle"_s);
    db.execute(u"INSERT INTO Lokomotiven (lfdNr, digAdr, Bezeichnung, Decoder) VALUES (50, '9', 'X', '4')"_s);
    QList<MasterControlZeile> zeilen{eintrag(u"3"_s, u"A"_s, 1), eintrag(u"9"_s, u"Y"_s, 2)};
    MasterControlAbgleich abgleich(db, {});
    QVERIFY_THROWS_EXCEPTION(AppError, abgleich.ausfuehren(zeilen));
    QCOMPARE(zeilen[0].aktion, 0);
    QCOMPARE(zeilen[1].aktion, 2);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE Bezeichnung = 'A'"_s).toInt(), 1);
    // The rename of the failing row is rolled back with its protocol write.
    QCOMPARE(name(db, 50), u"X"_s);
}

QTEST_MAIN(TestMasterControlListe)
#include "tst_mastercontrol_liste.moc"
