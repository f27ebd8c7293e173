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

// One Lokomotiven row; a default QVariant field is stored as SQL NULL, as the null name and null
// address rows in the tests need.
struct Lok
{
    QVariant lfdNr;
    QVariant digAdr;
    QVariant bezeichnung;
    QVariant decoder = {};
};

// Replaces the whole table content. Values are bound as parameters, so names containing
// apostrophes are stored exactly as given.
void lokomotiven(Database &db, const QList<Lok> &loks)
{
    db.execute(u"DELETE FROM Lokomotiven"_s);
    for (const Lok &lok : loks)
        db.execute(u"INSERT INTO Lokomotiven (lfdNr, digAdr, Bezeichnung, Decoder) VALUES (?, ?, ?, ?)"_s,
                   {lok.lfdNr, lok.digAdr, lok.bezeichnung, lok.decoder});
}

// Every entry uses 28 speed steps and DCC. The tests pass a nonzero aktion to see whether parsing
// and classifying reset it, and to choose between insert (1) and reconcile (2) in the
// reconciliation.
MasterControlEntry makeEntry(const QString &address, const QString &name, int aktion)
{
    MasterControlEntry entry;
    entry.address = address;
    entry.speedSteps = u"28"_s;
    entry.protokoll = u"DCC"_s;
    entry.name = name;
    entry.aktion = aktion;
    return entry;
}

// Returns an empty string for a missing row or a NULL name.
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
    void lineWithFewerThanTwoCommasKeepsWhatWasParsed();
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

    // Lines split on their first three commas only, so a name may contain commas. Surrounding
    // spaces are trimmed but a tab is not: "  7 ,\t28 , DCC ,  'Köf II'  " gives 7, "\t28", DCC
    // and 'Köf II'.
    QTest::newRow("plain") << u"3, 28, DCC, BR 218\r5,14,MM,V 100\r*END*\r"_s
                           << QStringList{u"3|28|DCC|BR 218"_s, u"5|14|MM|V 100"_s};
    QTest::newRow("name with commas") << u"12, 28, DCC, BR 218, blau\r*END*\r"_s
                                      << QStringList{u"12|28|DCC|BR 218, blau"_s};
    QTest::newRow("quotes stay, only blanks trimmed") << u"  7 ,\t28 , DCC ,  'Köf II'  \r*END*\r"_s
                                                      << QStringList{u"7|\t28|DCC|'Köf II'"_s};
    QTest::newRow("CR LF leaves the LF in later addresses")
        << u"3, 28, DCC, A\r\n4, 28, DCC, B\r\n*END*\r\n"_s << QStringList{u"3|28|DCC|A"_s, u"\n4|28|DCC|B"_s};
    // A locomotive without a name comes as address, steps and protocol; the entries after it follow.
    QTest::newRow("without a name, between two")
        << u"3, 28, DCC, A\r5, 28, DCC\r12, 14, MM2, B\r*END*\r"_s
        << QStringList{u"3|28|DCC|A"_s, u"5|28|DCC|"_s, u"12|14|MM2|B"_s};
    QTest::newRow("without a name, blanks around") << u" 5 , 28 ,  DCC  \r*END*\r"_s << QStringList{u"5|28|DCC|"_s};
    QTest::newRow("empty name after the third comma") << u"5, 28, DCC,  \r*END*\r"_s << QStringList{u"5|28|DCC|"_s};
    QTest::newRow("end marker alone") << u"*END*\r"_s << QStringList{};
    QTest::newRow("end marker after a line end") << u"\r*END*\r"_s << QStringList{};
    // cutAfterEnd drops everything after *END*, so the line for address 9 is never parsed.
    QTest::newRow("text after the marker is cut") << u"3, 28, DCC, A\r*END*\rX\r9, 28, DCC, B\r"_s
                                                  << QStringList{u"3|28|DCC|A"_s};
}

void TestMasterControlListe::parse()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, rows);
    // The list starts with a stale entry whose aktion is 2. The expected rows show that parseLines
    // replaces it, and every new entry has aktion 0.
    QList<MasterControlEntry> entries{makeEntry(u"99"_s, u"alt"_s, 2)};
    MasterControlReply::parseLines(MasterControlReply::cutAfterEnd(reply), entries);
    QStringList got;
    for (const MasterControlEntry &z : entries) {
        got.append(z.address + u'|' + z.speedSteps + u'|' + z.protokoll + u'|' + z.name);
        QCOMPARE(z.aktion, 0);
    }
    QCOMPARE(got, rows);
}

void TestMasterControlListe::lineWithFewerThanTwoCommasKeepsWhatWasParsed()
{
    QList<MasterControlEntry> entries;
    try {
        // The second line has only one comma. parseLines throws AppError 5 there, keeps the entry
        // parsed before it, and never adds the third.
        MasterControlReply::parseLines(u"3, 28, DCC, A\r4, 28 DCC B\r5, 28, DCC, C\r*END*\r"_s, entries);
        QFAIL("no error");
    } catch (const AppError &error) {
        QCOMPARE(error.number(), 5);
    }
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).name, u"A"_s);
}

void TestMasterControlListe::classify_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("klasse");

    // Addresses compare as exact text ("05" is not "5") and names ignore letter case, but quotes
    // count. A stored NULL name matches neither a name nor an empty name, so address 9 always
    // comes out New. An empty station name matches only a stored empty string.
    QTest::newRow("known") << u"3"_s << u"BR 218"_s << int(MasterControlEntry::Known);
    QTest::newRow("known, other letter case") << u"3"_s << u"br 218"_s << int(MasterControlEntry::Known);
    QTest::newRow("address with another name") << u"3"_s << u"V 200"_s << int(MasterControlEntry::OtherName);
    QTest::newRow("05 is not 5") << u"5"_s << u"V 100"_s << int(MasterControlEntry::New);
    QTest::newRow("stored 05") << u"05"_s << u"V 100"_s << int(MasterControlEntry::Known);
    QTest::newRow("apostrophe in the name") << u"8"_s << u"Ludmilla's"_s << int(MasterControlEntry::Known);
    // The apostrophes are compared as plain characters, so this name matches no row at address 8
    // and the entry is OtherName.
    QTest::newRow("apostrophe, other name") << u"8"_s << u"x' OR '1'='1"_s << int(MasterControlEntry::OtherName);
    QTest::newRow("null name counts for neither") << u"9"_s << u"Taurus"_s << int(MasterControlEntry::New);
    QTest::newRow("quotes take part") << u"3"_s << u"'BR 218'"_s << int(MasterControlEntry::OtherName);
    QTest::newRow("without a name, stored without one") << u"6"_s << u""_s << int(MasterControlEntry::Known);
    QTest::newRow("without a name, address has a name") << u"3"_s << u""_s << int(MasterControlEntry::OtherName);
    QTest::newRow("without a name, stored null name") << u"9"_s << u""_s << int(MasterControlEntry::New);
    // Two locomotives share address 12: the one with the station's name makes the entry known.
    QTest::newRow("shared address, one has the name") << u"12"_s << u"E 10"_s << int(MasterControlEntry::Known);
    QTest::newRow("shared address, neither has the name") << u"12"_s << u"E 41"_s
                                                           << int(MasterControlEntry::OtherName);
}

void TestMasterControlListe::classify()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QFETCH(int, klasse);
    WindowFixture fixture;
    lokomotiven(fixture.db(), {{1, u"3"_s, u"BR 218"_s}, {2, u"05"_s, u"V 100"_s}, {3, u"8"_s, u"Ludmilla's"_s},
                               {4, u"9"_s, QVariant()}, {5, u"12"_s, u"E 94"_s}, {6, u"12"_s, u"E 10"_s},
                               {7, u"6"_s, u""_s}});
    MasterControlEntry entry = makeEntry(address, name, 2);
    classifyEntry(fixture.db(), entry);
    // Classification only sets klasse and resets aktion, which started at 2.
    QCOMPARE(entry.klasse, klasse);
    QCOMPARE(entry.aktion, 0);
}

void TestMasterControlListe::insertTakesNextNumberAndRepeats()
{
    WindowFixture fixture;
    Database &db = fixture.db();
    lokomotiven(db, {});
    // The aktion 1 entries are inserted and the aktion 0 entry is left alone. The same entry given
    // twice is inserted twice, taking lfdNr 1 and 2 in the empty table.
    QList<MasterControlEntry> entries{makeEntry(u"3"_s, u"BR 218"_s, 1), makeEntry(u"4"_s, u"nichts"_s, 0),
                                     makeEntry(u"3"_s, u"BR 218"_s, 1)};
    QList<int> reported;
    // No chooser is given, as none of these entries reconciles. The progress callback receives the
    // index of every entry, including the one that is not acted on.
    MasterControlReconciliation reconciliation(db, {}, [&reported](int r) { reported.append(r); });
    const ReconcileResult result = reconciliation.run(entries);
    QCOMPARE(result.created, 2);
    QCOMPARE(result.reconciled, 0);
    QVERIFY(!result.aborted);
    QCOMPARE(reported, (QList<int>{0, 1, 2}));
    for (const MasterControlEntry &z : entries)
        QCOMPARE(z.aktion, 0);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE digAdr = '3' AND Bezeichnung = 'BR 218'"_s).toInt(), 2);
    QCOMPARE(db.scalar(u"SELECT MIN(lfdNr) FROM Lokomotiven"_s).toInt(), 1);
    QCOMPARE(db.scalar(u"SELECT MAX(lfdNr) FROM Lokomotiven"_s).toInt(), 2);
    // The trailing spaces and the two carriage returns are part of the expected text, and an
    // all-default result starts with "0 ".
    QCOMPARE(MasterControlReconciliation::resultText(result),
             u"2 Lokomotive(n) neu angelegt.                 \r\r0 x Lokomotiv-Daten an MC angepasst !              "_s);
    QCOMPARE(MasterControlReconciliation::resultText({}).left(2), u"0 "_s);
}

void TestMasterControlListe::singleMatchRenamesTheCountedLocomotive()
{
    WindowFixture fixture;
    Database &db = fixture.db();
    // The name-only candidate without an address comes first in the table; the counted one is lfdNr 7.
    lokomotiven(db, {{2, QVariant(), u"Neu"_s}, {7, u"12"_s, u"Alt"_s, u"5"_s}});
    db.execute(u"DELETE FROM Protokolle"_s);
    db.execute(u"INSERT INTO Protokolle (ID, Name) VALUES (5, 'MM 14')"_s);
    // Address 40 matches no locomotive, yet the test expects it to be counted among the reconciled
    // entries.
    QList<MasterControlEntry> entries{makeEntry(u"12"_s, u"Neu"_s, 2), makeEntry(u"40"_s, u"niemand"_s, 2)};
    bool asked = false;
    MasterControlReconciliation reconciliation(db, [&asked](const auto &) {
        asked = true;
        return MultipleChoice{};
    });
    const ReconcileResult result = reconciliation.run(entries);
    QVERIFY(!asked);
    QCOMPARE(result.reconciled, 2); // the entry without a match counts too
    QCOMPARE(name(db, 7), u"Neu"_s);
    QCOMPARE(db.scalar(u"SELECT digAdr FROM Lokomotiven WHERE lfdNr = 7"_s).toString(), u"12"_s);
    QVERIFY(db.scalar(u"SELECT digAdr FROM Lokomotiven WHERE lfdNr = 2"_s).isNull());
    // Row 7's Decoder value 5 points at Protokolle ID 5. Its name becomes the entry's protocol and
    // speed steps, DCC 28.
    QCOMPARE(db.scalar(u"SELECT Name FROM Protokolle WHERE ID = 5"_s).toString(), u"DCC 28"_s);
}

void TestMasterControlListe::choiceWritesAddressNameAndProtocol()
{
    WindowFixture fixture;
    Database &db = fixture.db();
    lokomotiven(db, {{1, u"3"_s, u"E 10"_s, u"0"_s}, {2, u"30"_s, u"E 10'"_s, u"6"_s}, {3, u"3"_s, u"E 41"_s}});
    db.execute(u"DELETE FROM Protokolle"_s);
    db.execute(u"INSERT INTO Protokolle (ID, Name) VALUES (6, 'MM 14')"_s);
    QList<MasterControlEntry> entries{makeEntry(u"3"_s, u"E 10'"_s, 2), makeEntry(u"3"_s, u"E 10'"_s, 2)};
    int asked = 0;
    // Any candidate count other than 3 cancels, which would set aborted. Rows 1 and 3 share
    // address 3 and row 2 has the entry's name. After the first choice, row 2 also has address 3,
    // so the second question again lists three rows.
    MasterControlReconciliation reconciliation(db, [&asked](const std::shared_ptr<Recordset> &candidates) {
        ++asked;
        if (candidates->recordCount() != 3)
            return MultipleChoice{MultipleChoice::Cancel};
        for (int row = 0; row < candidates->recordCount(); ++row)
            if (candidates->valueAt(row, candidates->fieldIndex(u"lfdNr"_s)).toInt() == 2)
                return MultipleChoice{MultipleChoice::Reconcile, row};
        return MultipleChoice{MultipleChoice::Cancel};
    });
    const ReconcileResult result = reconciliation.run(entries);
    QCOMPARE(asked, 2);
    QVERIFY(!result.aborted);
    QCOMPARE(result.reconciled, 2);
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
    // Entry 1 is answered Skip and entry 2 is inserted. Entry 3 is answered Cancel, which aborts
    // the run, so entry 4 keeps aktion 1. Entries 1 and 2 are reset to 0, but the cancelled entry
    // 3 keeps 2.
    QList<MasterControlEntry> entries{makeEntry(u"3"_s, u"C"_s, 2), makeEntry(u"7"_s, u"D"_s, 1),
                                     makeEntry(u"3"_s, u"C"_s, 2), makeEntry(u"8"_s, u"E"_s, 1)};
    // Each question takes the next reply in order.
    QList<MultipleChoice::Choice> replies{MultipleChoice::Skip, MultipleChoice::Cancel};
    MasterControlReconciliation reconciliation(db, [&replies](const auto &) { return MultipleChoice{replies.takeFirst()}; });
    const ReconcileResult result = reconciliation.run(entries);
    QVERIFY(result.aborted);
    QCOMPARE(result.reconciled, 0);
    QCOMPARE(result.created, 1);
    QCOMPARE((QList<int>{entries[0].aktion, entries[1].aktion, entries[2].aktion, entries[3].aktion}),
             (QList<int>{0, 0, 2, 1}));
    // Only the one insert was added to the two stored rows, and the skipped reconciliation left
    // row 1's name unchanged.
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(), 3);
    QCOMPARE(name(db, 1), u"A"_s);
}

void TestMasterControlListe::failingRowLeavesEarlierRowsWritten()
{
    WindowFixture fixture;
    Database &db = fixture.db();
    lokomotiven(db, {});
    // Dropping Protokolle makes the protocol write fail. Row 50 is added afterwards because
    // lokomotiven emptied the table.
    db.execute(u"DROP TABLE Protokolle"_s);
    db.execute(u"INSERT INTO Lokomotiven (lfdNr, digAdr, Bezeichnung, Decoder) VALUES (50, '9', 'X', '4')"_s);
    // The insert for "A" succeeds before the reconciliation with row 50 throws. Afterwards the
    // insert stays in the table with aktion reset to 0, while the failing entry keeps aktion 2.
    QList<MasterControlEntry> entries{makeEntry(u"3"_s, u"A"_s, 1), makeEntry(u"9"_s, u"Y"_s, 2)};
    MasterControlReconciliation reconciliation(db, {});
    QVERIFY_THROWS_EXCEPTION(AppError, reconciliation.run(entries));
    QCOMPARE(entries[0].aktion, 0);
    QCOMPARE(entries[1].aktion, 2);
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE Bezeichnung = 'A'"_s).toInt(), 1);
    // The rename of the failing row is rolled back with its protocol write.
    QCOMPARE(name(db, 50), u"X"_s);
}

QTEST_MAIN(TestMasterControlListe)
#include "tst_mastercontrol_liste.moc"
