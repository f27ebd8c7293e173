#include "app/serial_link.h"
#include "app/station_commands.h"
#include "command_stations/ib_status.h"
#include "support/station_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const ComParameter kDefault{u"COM1"_s, u"9600,N,8,1"_s, u"0"_s};

} // namespace

class TestIbStatus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void decoding_data();
    void decoding();
    void serialNumber();
    void queryTimelineAndRows();
    void silentStation();
    void closingEndsTheQuery();
};

void TestIbStatus::decoding_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");
    const auto v = [](int value) { return QByteArray(1, '\0') + char(value); };
    QTest::newRow("syntax 83") << 5 << v(83) << u"01010011"_s;
    QTest::newRow("syntax 200") << 5 << v(200) << u"11001000"_s;
    QTest::newRow("feedback 6") << 6 << v(6) << u"3 angemeldet"_s;
    QTest::newRow("feedback 3") << 6 << v(3) << u"1,5 angemeldet"_s;
    QTest::newRow("format 4") << 7 << v(4) << u"4 (DCC 28)"_s;
    QTest::newRow("format 9") << 7 << v(9) << u"9 (ZZZ)"_s;
    QTest::newRow("format 12") << 7 << v(12) << u"12 ()"_s;
    QTest::newRow("points 0") << 8 << v(0) << u"0 (Motorola)"_s;
    QTest::newRow("points 1") << 8 << v(1) << u"1 (DCC)"_s;
    QTest::newRow("gauge 0") << 9 << v(0) << u"0 (N )"_s;
    QTest::newRow("gauge 2") << 9 << v(2) << u"2 (H0)"_s;
    QTest::newRow("programming 0") << 10 << v(0) << u"0 (immer ein )"_s;
    QTest::newRow("programming 1") << 10 << v(1) << u"1 (automatisch)"_s;
    QTest::newRow("reset 0") << 11 << v(0) << u"0 (nein )"_s;
    QTest::newRow("reset 1, extra bytes") << 11 << v(1) + "\x07" << u"1 (ja)"_s;
    QTest::newRow("silence") << 7 << QByteArray() << u"0 (Motorola alt)"_s;
    QTest::newRow("refused") << 7 << QByteArray("\x01") << Verweigerung::kAntwort;
}

void TestIbStatus::decoding()
{
    QFETCH(int, row);
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    QCOMPARE(IbStatus::sonderoptionText(row, sonderoptionAuswerten(reply)), text);
}

void TestIbStatus::serialNumber()
{
    QCOMPARE(IbStatus::seriennummer(u"IntelliBox 1.5\rSN 12345"_s), u"SN 12345"_s);
    QCOMPARE(IbStatus::seriennummer(u"A\rB\rC"_s), u"B\rC"_s);
    // Without a carriage return both rows show the same text.
    QCOMPARE(IbStatus::seriennummer(u"IntelliBox 1.5"_s), u"IntelliBox 1.5"_s);
}

void TestIbStatus::queryTimelineAndRows()
{
    StationFixture f;
    openV24(kDefault);
    f.station.model().version = "A\rB";
    f.station.model().specialOptions[8] = 3;
    f.station.model().specialOptions[16] = 0;
    f.station.model().specialOptionStatus[12] = 4;
    f.station.inject("stale");
    QMap<int, QString> rows;
    QMap<int, qint64> shownAt;
    const bool abbruch = false;
    QVERIFY(IbStatus::abfragen([&](int row, const QString &text) {
        rows[row] = text;
        shownAt[row] = f.clock.monotonicMs();
    }, abbruch));
    QCOMPARE(rows.value(1), u"A\rB"_s);
    QCOMPARE(rows.value(2), u"B"_s);
    QCOMPARE(rows.value(3), u"Pwr Off"_s);
    QCOMPARE(rows.value(4), u"19200"_s);
    QCOMPARE(rows.value(5), u"01010011"_s);
    QCOMPARE(rows.value(6), u"1,5 angemeldet"_s);
    QCOMPARE(rows.value(7), u"4 (DCC 28)"_s);
    QCOMPARE(rows.value(8), Verweigerung::kAntwort);
    QCOMPARE(rows.value(9), u"1 (H0)"_s);
    QCOMPARE(rows.value(10), u"0 (immer ein )"_s);
    QCOMPARE(rows.value(11), u"1 (ja)"_s);
    // Each row shows as soon as its answer is read.
    QVERIFY(shownAt.value(1) > 1000 && shownAt.value(1) < 1010);
    QVERIFY(shownAt.value(11) > 11000 && shownAt.value(11) < 11020);

    const QList<QByteArray> expected{"XV\r", "XY\r", "XB\r",
                                     QByteArray("X\xA4\x02\x00", 4), QByteArray("X\xA4\x08\x00", 4),
                                     QByteArray("X\xA4\x0A\x00", 4), QByteArray("X\xA4\x0C\x00", 4),
                                     QByteArray("X\xA4\x0F\x00", 4), QByteArray("X\xA4\x10\x00", 4),
                                     QByteArray("X\xA4\x97\x02", 4)};
    const QList<qint64> plannedAt{0, 1000, 2000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
    QCOMPARE(f.takeWrites(), expected);
    for (qsizetype i = 0; i < plannedAt.size(); ++i)
        QVERIFY(f.station.writes().at(i).atMs >= plannedAt.at(i));
}

void TestIbStatus::silentStation()
{
    StationFixture f;
    openV24(kDefault);
    f.station.model().switches.silent = true;
    QMap<int, QString> rows;
    const bool abbruch = false;
    QVERIFY(IbStatus::abfragen([&](int row, const QString &text) { rows[row] = text; }, abbruch));
    for (int row = 1; row <= 4; ++row)
        QCOMPARE(rows.value(row, u"unset"_s), QString());
    QCOMPARE(rows.value(5), u"00000000"_s);
    QCOMPARE(rows.value(6), u"0 angemeldet"_s);
    QCOMPARE(rows.value(7), u"0 (Motorola alt)"_s);
    QCOMPARE(rows.value(11), u"0 (nein )"_s);
}

void TestIbStatus::closingEndsTheQuery()
{
    StationFixture f;
    openV24(kDefault);
    bool abbruch = false;
    f.clock.scheduleAt(4500, [&] { abbruch = true; });
    QMap<int, QString> rows;
    QVERIFY(!IbStatus::abfragen([&](int row, const QString &text) { rows[row] = text; }, abbruch));
    QCOMPARE(f.clock.monotonicMs(), 4500);
    QCOMPARE(rows.keys(), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(f.station.writes().size(), 4);
}

QTEST_MAIN(TestIbStatus)
#include "tst_ib_status.moc"
