// The lists of the decoder overview and the making and retiring of decoders, on the small decoder
// collection: which vehicle uses which decoder, the orders, the free decoders, the numbers handed out,
// what a new decoder is made of, and that a failure part-way leaves nothing behind.

#include "decoders/decoder_creation.h"
#include "decoders/decoder_lists.h"
#include "platform/database.h"
#include "platform/error.h"

#include "support/decoder_fixture.h"
#include "support/window_fixture.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Decoders 10, 11 and 12 whose keys meet each other's: each decoder's type key is another decoder's
// number (10 is of type 11, 11 of type 12, 12 of type 10), each has a CV whose number is another
// decoder's (10 has CV 12, 11 CV 10, 12 CV 11), and the function rows' own keys are decoder numbers
// too: 10's F1 and F2 are rows 11 and 12, 12's F0 and F1 rows 10 and 13 (11's type has no functions).
// Each decoder has its protocol. Every row starts with the given mark. Replaces the decoders' rows and
// keeps the types.
void fillMeetingKeys(Database &db, bool marked)
{
    Transaction tx(db);
    for (const QString &table : {u"Decoder"_s, u"Protokolle"_s, u"Funktionen"_s})
        db.execute(u"DELETE FROM "_s + table);
    db.execute(u"INSERT INTO Decoder (ID, CV, Beschreibung, aktuell, DecID, DelMark) VALUES "
               "(10, 1, 'Adresse', '10', 11, 0), (10, 12, 'CV 12', '0', 11, 0), "
               "(11, 1, 'Adresse', '11', 12, 0), (11, 10, 'CV 10', '0', 12, 0), "
               "(12, 1, 'Adresse', '12', 10, 0), (12, 11, 'CV 11', '0', 10, 0)"_s);
    db.execute(u"INSERT INTO Protokolle (ID, Name, DelMark) VALUES (10, 'unbekannt', 0), (11, '', 0), "
               "(12, 'DCC', 0)"_s);
    db.execute(u"INSERT INTO Funktionen (ID, DecID, DecTypID, Nr, Beschreibung, DelMark) VALUES "
               "(11, 10, 11, 'F1', 'Licht', 0), (12, 10, 11, 'F2', 'Sound', 0), "
               "(10, 12, 10, 'F0', 'Licht', 0), (13, 12, 10, 'F1', 'Horn', 0)"_s);
    if (marked)
        for (const QString &table : {u"Decoder"_s, u"Protokolle"_s, u"Funktionen"_s})
            db.execute(u"UPDATE "_s + table + u" SET DelMark = -1"_s);
    tx.commit();
}

} // namespace

class TestDecoderLists final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_fixture;
    Database &db() { return m_fixture->db(); }

    QStringList column(const QString &sql, const QVariantList &params = {})
    {
        QStringList values;
        const auto rs = db().openRecordset(sql, params);
        for (int row = 0; row < rs->recordCount(); ++row)
            values << (rs->valueAt(row, 0).isNull() ? u"<Null>"_s : rs->valueAt(row, 0).toString());
        return values;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        fillDecoderFixture(db());
    }

    void cleanup() { m_fixture.reset(); }

    // Makers by name, their types in stored order; a type whose maker is gone is left out, not left as
    // an empty row; the master-row flag tells the types a decoder can be made from.
    void typeList()
    {
        QStringList rows;
        for (const DecoderTypeRow &row : DecoderLists(db()).types())
            rows << u"%1|%2|%3|%4"_s.arg(row.decId).arg(row.maker, row.type).arg(row.hasMasterRows);
        QCOMPARE(rows, (QStringList{u"10|ESU|LokPilot|1"_s, u"11|ESU|LokSound|1"_s, u"12|Lenz|Silver|1"_s,
                                    u"13|Lenz|Gold|1"_s, u"15|O'Neil|Ohne Stamm|0"_s}));
    }

    // Locomotives load in the text order of the link, wagons in its numeric order; a re-sort by the
    // link is numeric and lists the same rows; Null and "" are in no list, a shared decoder once per record.
    void vehicleLists()
    {
        const auto links = [](const QVector<DecoderLinkRow> &rows) {
            QStringList texts;
            for (const DecoderLinkRow &row : rows)
                texts << row.decoder + u'|' + row.first;
            return texts;
        };
        DecoderLists lists(db());
        const QStringList loaded = links(lists.links(DecoderVehicles::Locomotives));
        QCOMPARE(loaded.size(), 6);
        QVERIFY(loaded.indexOf(u"10|BR 01"_s) < loaded.indexOf(u"9|BR 44"_s));
        QVERIFY(loaded.contains(u" 5|BR 52"_s));
        QVERIFY(loaded.contains(u"05|BR 50"_s));
        QVERIFY(loaded.contains(u"42|BR 78"_s));

        const QStringList numeric = links(lists.linksSortedBy(DecoderVehicles::Locomotives, 0));
        QCOMPARE(numeric.size(), 6);
        QCOMPARE(numeric.mid(2), (QStringList{u"9|BR 44"_s, u"10|BR 01"_s, u"10|BR 03"_s, u"42|BR 78"_s}));
        QCOMPARE(links(lists.linksSortedBy(DecoderVehicles::Locomotives, 2)).first(), u" 5|BR 52"_s);

        QCOMPARE(links(lists.links(DecoderVehicles::Wagons)), (QStringList{u"2|Rmms"_s, u"12|Eaos"_s}));
        const auto byCategory = lists.linksSortedBy(DecoderVehicles::Wagons, 2);
        QCOMPARE(byCategory.first().second, u"Güterwagen"_s);
        QCOMPARE(byCategory.last().second, u"Rungenwagen"_s);
    }

    // Free is what no vehicle uses by the exact digits: "05" and " 5" leave decoder 5 free, a wagon's
    // link takes 2 and 12 out; maker, type and mark come from the decoder's first row; a row without a
    // number belongs to no decoder.
    void freeList()
    {
        QStringList rows;
        for (const FreeDecoderRow &row : DecoderLists(db()).freeDecoders())
            rows << u"%1|%2|%3|%4"_s.arg(row.number).arg(row.maker, row.type).arg(row.marked);
        QCOMPARE(rows, (QStringList{u"5|ESU|LokPilot|0"_s, u"7|ESU|LokSound|0"_s, u"8|Lenz|Silver|1"_s}));

        db().execute(u"UPDATE Lokomotiven SET Decoder = '5' WHERE ID = 6"_s);
        db().execute(u"DELETE FROM Wagen WHERE Decoder = '12'"_s);
        rows.clear();
        for (const FreeDecoderRow &row : DecoderLists(db()).freeDecoders())
            rows << QString::number(row.number);
        QCOMPARE(rows, (QStringList{u"7"_s, u"8"_s, u"12"_s}));
    }

    void shownDecoder()
    {
        DecoderLists lists(db());
        QCOMPARE(lists.describe(5).maker, u"ESU"_s);
        QCOMPARE(lists.describe(5).type, u"LokPilot"_s);
        QCOMPARE(lists.describe(42).maker, QString());
        QCOMPARE(lists.protocol(9), u"MM"_s);
        QCOMPARE(lists.protocol(42), QString());
        QCOMPARE(shownDecoderCaption(u"42"_s, QString(), QString()),
                 u" Decoder :  42      Hersteller :        Decodertyp :  "_s);
        QCOMPARE(shownDecoderCaption(u"5"_s, u"ESU"_s, u"LokPilot"_s),
                 u" Decoder :  5      Hersteller :  ESU      Decodertyp :  LokPilot"_s);
    }

    void listHeightAndLinkNumber()
    {
        const QList<QPair<int, int>> heights{{0, 855}, {1, 1125}, {20, 6255}, {21, 6270}, {500, 6270}};
        for (const auto &[rows, twips] : heights)
            QCOMPARE(decoderListHeightTwips(rows), twips);
        const QList<QPair<QString, int>> links{{u"05"_s, 5}, {u" 5"_s, 5}, {u"12x"_s, 12}, {u"abc"_s, 0},
                                               {QString(), 0}, {u"99999999999"_s, 0}};
        for (const auto &[link, number] : links)
            QCOMPARE(decoderNumberOfLink(link), number);
    }

    // The 12 master rows become the decoder's rows in stored order, copied by name, each remark one
    // blank longer and the current value empty; the protocol and one function per number from F to Fn.
    void createFromType()
    {
        QVERIFY(typeHasMasterRows(db(), 10));
        QVERIFY(!typeHasMasterRows(db(), 15));
        // Above every number in use, the link "42" of a locomotive without rows included.
        const CreatedDecoder created = createDecoder(db(), 10);
        QCOMPARE(created.number, 43);
        QCOMPARE(created.protocol, std::optional<QString>(u"DCC"_s));

        const auto rs = db().openRecordset(u"SELECT * FROM Decoder WHERE ID = 43"_s);
        QCOMPARE(rs->recordCount(), 12);
        for (int row = 0; row < 12; ++row) {
            const int i = row + 1;
            QCOMPARE(rs->valueAt(row, rs->fieldIndex(u"CV"_s)).toInt(), 13 - i);
            QCOMPARE(rs->valueAt(row, rs->fieldIndex(u"Beschreibung"_s)).toString(), u"CV %1"_s.arg(13 - i));
            QCOMPARE(rs->valueAt(row, rs->fieldIndex(u"Wertebereich"_s)).toString(), u"0-255"_s);
            QCOMPARE(rs->valueAt(row, rs->fieldIndex(u"Werkseinstellung"_s)).toString(), QString::number(i));
            QCOMPARE(rs->valueAt(row, rs->fieldIndex(u"Bemerkung"_s)).toString(),
                     i % 2 == 0 ? u"Hinweis %1 "_s.arg(i) : u" "_s);
            QVERIFY(rs->valueAt(row, rs->fieldIndex(u"aktuell"_s)).isNull());
            QCOMPARE(rs->valueAt(row, rs->fieldIndex(u"DecID"_s)).toInt(), 10);
            QCOMPARE(rs->valueAt(row, rs->fieldIndex(u"DelMark"_s)).toInt(), 0);
        }
        QCOMPARE(column(u"SELECT Name FROM Protokolle WHERE ID = 43"_s), QStringList{u"DCC"_s});
        QCOMPARE(column(u"SELECT DISTINCT DecTypID FROM Funktionen WHERE DecID = 43"_s), QStringList{u"10"_s});
        QCOMPARE(column(u"SELECT COUNT(*) FROM Funktionen WHERE DecID = 43 AND Beschreibung = '' AND DelMark = 0"_s),
                 QStringList{u"17"_s});
    }

    void functionsAndProtocol_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("functions");
        QTest::addColumn<QString>("protocol");
        QStringList zeroToSixteen;
        for (int i = 0; i <= 16; ++i)
            zeroToSixteen << u"F%1"_s.arg(i);
        QTest::newRow("F0..F16") << 10 << zeroToSixteen << u"DCC"_s;
        QTest::newRow("F1..F8, protocol Null")
            << 11 << QStringList{u"F1"_s, u"F2"_s, u"F3"_s, u"F4"_s, u"F5"_s, u"F6"_s, u"F7"_s, u"F8"_s} << u"unbekannt"_s;
        QTest::newRow("F Null, protocol empty") << 12 << QStringList{} << QString();
        QTest::newRow("Fn below F") << 13 << QStringList{} << u"MM"_s;
    }

    void functionsAndProtocol()
    {
        QFETCH(int, type);
        QFETCH(QStringList, functions);
        QFETCH(QString, protocol);
        const CreatedDecoder created = createDecoder(db(), type);
        QCOMPARE(column(u"SELECT Nr FROM Funktionen WHERE DecID = ? ORDER BY ID"_s, {created.number}), functions);
        QCOMPARE(column(u"SELECT Name FROM Protokolle WHERE ID = ?"_s, {created.number}),
                 QStringList{protocol.isNull() ? u""_s : protocol});
        QCOMPARE(created.protocol.value_or(u"<none>"_s), protocol.isNull() ? u""_s : protocol);
    }

    // Master rows of a type whose row is gone: the CV rows, but neither protocol nor functions.
    void typeRowMissing()
    {
        db().execute(u"INSERT INTO CV_Stammdaten (ID, CV, Beschreibung) VALUES (77, 1, 'Adresse')"_s);
        const CreatedDecoder created = createDecoder(db(), 77);
        QVERIFY(!created.protocol);
        QCOMPARE(column(u"SELECT COUNT(*) FROM Decoder WHERE ID = ?"_s, {created.number}), QStringList{u"1"_s});
        QCOMPARE(column(u"SELECT COUNT(*) FROM Protokolle WHERE ID = ?"_s, {created.number}), QStringList{u"0"_s});
        QCOMPARE(column(u"SELECT COUNT(*) FROM Funktionen WHERE DecID = ?"_s, {created.number}), QStringList{u"0"_s});
    }

    // A number is never handed out twice, also when the decoder's rows are gone again.
    void numbersAreNotReused()
    {
        const qint32 first = createDecoder(db(), 11).number;
        db().execute(u"DELETE FROM Decoder WHERE ID = ?"_s, {first});
        QCOMPARE(createDecoder(db(), 11).number, first + 1);
    }

    // A failure while writing the functions undoes the CV rows and the protocol written before it.
    void failurePartWayLeavesNothing()
    {
        const QStringList before = column(u"SELECT COUNT(*) FROM Decoder UNION ALL SELECT COUNT(*) FROM Protokolle "
                                          "UNION ALL SELECT COUNT(*) FROM Funktionen"_s);
        db().execute(u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON Funktionen BEGIN SELECT RAISE(ABORT, 'voll'); END"_s);
        QVERIFY_THROWS_EXCEPTION(AppError, createDecoder(db(), 10));
        QCOMPARE(column(u"SELECT COUNT(*) FROM Decoder UNION ALL SELECT COUNT(*) FROM Protokolle "
                        "UNION ALL SELECT COUNT(*) FROM Funktionen"_s),
                 before);
    }

    // Marking reaches every row of the decoder in the three tables and nothing of another decoder;
    // unmarking clears them all again.
    void markAndUnmark()
    {
        const auto marks = [this] {
            return column(u"SELECT ID || ':' || DelMark FROM Decoder WHERE ID IN (5, 7) "
                          "UNION ALL SELECT 'P' || ID || ':' || DelMark FROM Protokolle WHERE ID IN (5, 7) "
                          "UNION ALL SELECT 'F' || DecID || ':' || DelMark FROM Funktionen WHERE DecID IN (5, 9)"_s);
        };
        markDecoder(db(), 5, true);
        QCOMPARE(marks(), (QStringList{u"5:-1"_s, u"5:-1"_s, u"5:-1"_s, u"7:0"_s, u"P5:-1"_s, u"P7:0"_s, u"F5:-1"_s,
                                       u"F5:-1"_s, u"F9:0"_s}));
        markDecoder(db(), 5, false);
        QCOMPARE(marks(), (QStringList{u"5:0"_s, u"5:0"_s, u"5:0"_s, u"7:0"_s, u"P5:0"_s, u"P7:0"_s, u"F5:0"_s,
                                       u"F5:0"_s, u"F9:0"_s}));
    }

    void marksWhereKeysMeet_data()
    {
        QTest::addColumn<bool>("startMarked"); // every row, before
        QTest::addColumn<QList<int>>("numbers"); // marked or cleared in this order
        QTest::addColumn<bool>("mark");
        QTest::addColumn<QList<int>>("marked"); // the decoders whose rows are all marked afterwards
        QTest::newRow("mark 10") << false << QList<int>{10} << true << QList<int>{10};
        QTest::newRow("mark 11") << false << QList<int>{11} << true << QList<int>{11};
        QTest::newRow("mark 12") << false << QList<int>{12} << true << QList<int>{12};
        QTest::newRow("mark 10 and 12") << false << QList<int>{10, 12} << true << QList<int>{10, 12};
        QTest::newRow("clear 10") << true << QList<int>{10} << false << QList<int>{11, 12};
        QTest::newRow("clear 12") << true << QList<int>{12} << false << QList<int>{10, 11};
        QTest::newRow("clear 11 and 12") << true << QList<int>{11, 12} << false << QList<int>{10};
    }

    // A decoder's mark reaches its CV rows, its protocol and its functions by its number, and no row of
    // another decoder whose type key, CV number or function row key merely equals that number.
    void marksWhereKeysMeet()
    {
        QFETCH(bool, startMarked);
        QFETCH(QList<int>, numbers);
        QFETCH(bool, mark);
        QFETCH(QList<int>, marked);
        fillMeetingKeys(db(), startMarked);

        for (const int number : std::as_const(numbers))
            markDecoder(db(), number, mark);

        QStringList wronglyMarked, notMarked;
        int rows = 0;
        db().forEachRow(u"SELECT ID, 'decoder ' || ID || ' CV ' || CV, DelMark FROM Decoder "
                        "UNION ALL SELECT ID, 'protocol of ' || ID, DelMark FROM Protokolle "
                        "UNION ALL SELECT DecID, 'function ' || Nr || ' of ' || DecID, DelMark FROM Funktionen "
                        "ORDER BY 2"_s,
                        {}, [&](const QueryRow &row) {
                            ++rows;
                            const bool expected = marked.contains(row.value(0).toInt());
                            if (row.value(2).toInt() != (expected ? -1 : 0))
                                (expected ? notMarked : wronglyMarked) << row.text(1);
                        });
        const auto listed = [](const QString &what, const QStringList &names) {
            return names.isEmpty() ? QString() : what + names.join(u", "_s) + u". "_s;
        };
        const QString wrong = listed(u"Marked, should not be: "_s, wronglyMarked)
                              + listed(u"Not marked, should be: "_s, notMarked);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(rows, 13); // marking deletes nothing
    }
};

QTEST_MAIN(TestDecoderLists)
#include "tst_decoder_lists.moc"
