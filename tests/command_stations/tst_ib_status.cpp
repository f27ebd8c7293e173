/*
 * Tests the IntelliBox status query against a simulated command station that runs on a fake clock.
 * The pure helpers turn raw option bytes and text replies into display strings. `queryStatus` then
 * runs the whole query and reports each row through a callback. The fixture's model scripts the
 * replies, including their delay, how many pieces they come in, silence and missing prompts. Each
 * test checks the rows shown, the commands written with their timestamps, and the result code.
 */
#include "stations/station_line.h"
#include "stations/station_commands.h"
#include "command_stations/ib_status.h"
#include "support/station_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Port COM1 at 9600 baud, no parity, 8 data bits and 1 stop bit, plus a third field given as "0";
// each query test opens the line with it first.
const ComParameter kDefault{u"COM1"_s, u"9600,N,8,1"_s, u"0"_s};

} // namespace

class TestIbStatus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The expected texts assume German number formatting, for example "1,5" for a feedback value
    // of 3.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void decoding_data();
    void decoding();
    void replyText_data();
    void replyText();
    void rowsAnyTimeWithinTheLimit_data();
    void rowsAnyTimeWithinTheLimit();
    void stationStopsAnswering_data();
    void stationStopsAnswering();
    void closingEndsTheQuery();
};

void TestIbStatus::decoding_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");
    // v(value) builds a two-byte reply with a zero first byte and the option value second; the
    // "refused" row shows that a nonzero first byte alone yields the refusal text instead.
    const auto v = [](int value) { return QByteArray(1, '\0') + char(value); };
    // Row 5 prints the value as eight binary digits: 83 is 64+16+2+1, giving 01010011.
    QTest::newRow("syntax 83") << 5 << v(83) << u"01010011"_s;
    QTest::newRow("syntax 200") << 5 << v(200) << u"11001000"_s;
    // Row 6 shows half the value: 6 gives 3 and 3 gives 1,5.
    QTest::newRow("feedback 6") << 6 << v(6) << u"3 angemeldet"_s;
    QTest::newRow("feedback 3") << 6 << v(3) << u"1,5 angemeldet"_s;
    QTest::newRow("format 4") << 7 << v(4) << u"4 (DCC 28)"_s;
    // Format values outside the named ones still print their number, with ZZZ for 9 and empty
    // parentheses for 12.
    QTest::newRow("format 9") << 7 << v(9) << u"9 (ZZZ)"_s;
    QTest::newRow("format 12") << 7 << v(12) << u"12 ()"_s;
    QTest::newRow("points 0") << 8 << v(0) << u"0 (Motorola)"_s;
    QTest::newRow("points 1") << 8 << v(1) << u"1 (DCC)"_s;
    QTest::newRow("gauge 0") << 9 << v(0) << u"0 (N )"_s;
    QTest::newRow("gauge 2") << 9 << v(2) << u"2 (H0)"_s;
    QTest::newRow("programming 0") << 10 << v(0) << u"0 (immer ein )"_s;
    QTest::newRow("programming 1") << 10 << v(1) << u"1 (automatisch)"_s;
    QTest::newRow("reset 0") << 11 << v(0) << u"0 (nein )"_s;
    // Bytes after the value are ignored, so the trailing byte does not change the "ja" text.
    QTest::newRow("reset 1, extra bytes") << 11 << v(1) + "\x07" << u"1 (ja)"_s;
    // An empty reply decodes as value 0, so format row 7 shows its text for 0.
    QTest::newRow("silence") << 7 << QByteArray() << u"0 (Motorola alt)"_s;
    QTest::newRow("refused") << 7 << QByteArray("\x01") << Refusal::kReply;
}

void TestIbStatus::decoding()
{
    QFETCH(int, row);
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    // The bytes pass through parseSonderoption before sonderoptionText, so parsing and row text
    // are checked together.
    QCOMPARE(IbStatus::sonderoptionText(row, parseSonderoption(reply)), text);
}

// Row 1 is the whole reply on one line with carriage returns turned into spaces, and row 2 is the
// part after the first carriage return. The trailing ']' prompt belongs to neither row. For
// example, "A\rB\rC\r]" gives "A B C" and "B C".
void TestIbStatus::replyText_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("row1");
    QTest::addColumn<QString>("row2");
    QTest::newRow("two lines") << QByteArray("IntelliBox 1.5\rSN 12345\r]") << u"IntelliBox 1.5 SN 12345"_s
                               << u"SN 12345"_s;
    QTest::newRow("three lines") << QByteArray("A\rB\rC\r]") << u"A B C"_s << u"B C"_s;
    // Without a carriage return both rows show the same text.
    QTest::newRow("one line") << QByteArray("IntelliBox 1.5\r]") << u"IntelliBox 1.5"_s << u"IntelliBox 1.5"_s;
    QTest::newRow("prompt right after the text") << QByteArray("Pwr on]") << u"Pwr on"_s << u"Pwr on"_s;
}

void TestIbStatus::replyText()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, row1);
    QFETCH(QString, row2);
    const QString text = IbStatus::replyText(reply);
    QCOMPARE(IbStatus::oneLine(text), row1);
    QCOMPARE(IbStatus::oneLine(IbStatus::serialNumber(text)), row2);
}

namespace {

// Holds each reported row's text and the fake-clock millisecond at which it was reported, keyed by
// row number.
struct Query
{
    QMap<int, QString> rows;
    QMap<int, qint64> shownAt;
    IbStatus::Result result{};
};

// abort is taken by reference, so a clock callback can flip it while queryStatus is running, as
// closingEndsTheQuery does.
Query runQuery(StationFixture &f, const bool &abort = false)
{
    Query q;
    q.result = IbStatus::queryStatus(
        [&](int row, const QString &text) {
            q.rows[row] = text;
            q.shownAt[row] = f.clock.monotonicMs();
        },
        abort);
    return q;
}

} // namespace

// delay is the wait before the first piece of each answer, and later pieces follow every interval
// ms. In the "in pieces" row, a three-piece answer is whole at 300 + 2 × 600 = 1500 ms. 9800 ms
// stays just under the ten-second wait.
void TestIbStatus::rowsAnyTimeWithinTheLimit_data()
{
    QTest::addColumn<qint64>("delay");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<qint64>("interval");
    QTest::newRow("at once") << qint64(0) << 1 << qint64(0);
    QTest::newRow("later than a second") << qint64(1500) << 1 << qint64(0);
    QTest::newRow("in pieces across the second") << qint64(300) << 3 << qint64(600);
    QTest::newRow("just within ten seconds") << qint64(9800) << 1 << qint64(0);
}

void TestIbStatus::rowsAnyTimeWithinTheLimit()
{
    QFETCH(qint64, delay);
    QFETCH(int, pieces);
    QFETCH(qint64, interval);
    StationFixture f;
    StationLine().open(kDefault);
    CommandStationModel &model = f.station.model();
    // The version text with one carriage return feeds both row 1 ("A B") and row 2 ("B"). The
    // option values and the one option status set here produce the option rows and the refusal
    // expected below.
    model.version = "A\rB";
    model.specialOptions[8] = 3;
    model.specialOptions[16] = 0;
    model.specialOptionStatus[12] = 4;
    model.switches.replyDelayMs = delay;
    model.switches.pieces = pieces;
    model.switches.pieceIntervalMs = interval;
    // Bytes already waiting before the query starts must not count as the first answer, so row 1
    // still shows "A B".
    f.station.inject("stale");
    const Query q = runQuery(f);
    QCOMPARE(q.result, IbStatus::Result::Read);
    const QStringList expected{u"A B"_s,          u"B"_s,          u"Pwr Off"_s,     u"19200"_s,
                               u"01010011"_s,     u"1,5 angemeldet"_s, u"4 (DCC 28)"_s, Refusal::kReply,
                               u"1 (H0)"_s,       u"0 (immer ein )"_s, u"1 (ja)"_s};
    // QMap::values() comes back ordered by key, so this checks rows 1 to 11 in order.
    QCOMPARE(q.rows.values(), expected);

    // Each command goes out once the answer before it is whole, and each row shows as soon as its
    // answer is.
    const QList<QByteArray> sent{"XV\r", "XY\r", "XB\r",
                                 QByteArray("X\xA4\x02\x00", 4), QByteArray("X\xA4\x08\x00", 4),
                                 QByteArray("X\xA4\x0A\x00", 4), QByteArray("X\xA4\x0C\x00", 4),
                                 QByteArray("X\xA4\x0F\x00", 4), QByteArray("X\xA4\x10\x00", 4),
                                 QByteArray("X\xA4\x97\x02", 4)};
    QCOMPARE(f.takeWrites(), sent);
    const qint64 answer = delay + (pieces - 1) * interval;
    // There are ten writes for eleven rows because rows 1 and 2 both come from the single version
    // reply. Row 2 is therefore skipped here and checked separately below.
    const QList<int> rowOfWrite{1, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (qsizetype i = 0; i < rowOfWrite.size(); ++i) {
        const qint64 sentAt = f.station.writes().at(i).atMs;
        // A refused option answers its status byte alone, in one piece.
        const int row = rowOfWrite.at(i);
        // Option rows answer with at most two pieces, the status and then the value. With delay
        // 300 and interval 600, such a row is whole after 300 + 1 × 600 = 900 ms, while a text row
        // waits for every piece.
        const qint64 took = row == 8 ? delay : row >= 5 ? delay + (std::min(pieces, 2) - 1) * interval : answer;
        QCOMPARE(q.shownAt.value(rowOfWrite.at(i)), sentAt + took);
    }
    QCOMPARE(q.shownAt.value(2), q.shownAt.value(1));
    // The pause after the baud rate stays.
    QVERIFY(f.station.writes().at(3).atMs > q.shownAt.value(4) + 1000);
}

void TestIbStatus::stationStopsAnswering_data()
{
    // The station goes silent after the given row is reported. With noPrompt, the text reply never
    // ends in the prompt, so even the first answer never completes.
    QTest::addColumn<int>("lastAnsweredRow"); // 0: silent from the start
    QTest::addColumn<bool>("noPrompt");
    QTest::newRow("silent") << 0 << false;
    QTest::newRow("text replies without the prompt") << 0 << true;
    QTest::newRow("silent after the status") << 3 << false;
    QTest::newRow("silent after the baud rate") << 4 << false;
    QTest::newRow("silent after option 10") << 7 << false;
}

void TestIbStatus::stationStopsAnswering()
{
    QFETCH(int, lastAnsweredRow);
    QFETCH(bool, noPrompt);
    StationFixture f;
    StationLine().open(kDefault);
    CommandStationModel &model = f.station.model();
    model.switches.silent = lastAnsweredRow == 0 && !noPrompt;
    if (noPrompt)
        model.switches.wrongReply = "IntelliBox 1.5\r";
    QMap<int, QString> rows;
    const bool abort = false;
    // The callback makes the station silent as soon as lastAnsweredRow arrives, so the next
    // command written is the one left unanswered.
    const IbStatus::Result result = IbStatus::queryStatus(
        [&](int row, const QString &text) {
            rows[row] = text;
            if (row == lastAnsweredRow)
                model.switches.silent = true;
        },
        abort);
    QCOMPARE(result, IbStatus::Result::NoReply);
    // Every row is given; the unanswered ones are empty: nothing shows as if it were read.
    QCOMPARE(rows.size(), IbStatus::kRows);
    for (int row = lastAnsweredRow + 1; row <= IbStatus::kRows; ++row)
        QCOMPARE(rows.value(row, u"unset"_s), QString());
    for (int row = 1; row <= lastAnsweredRow; ++row)
        QVERIFY(!rows.value(row).isEmpty());
    // One command went unanswered, the query stopped there after ten seconds.
    const qsizetype unanswered = f.station.writes().size() - 1;
    // The last write is the unanswered one. The clock stands exactly one millisecond past the wait
    // limit after it, so the query gives up at the first tick beyond the limit.
    QCOMPARE(f.clock.monotonicMs() - f.station.writes().at(unanswered).atMs, kUnabortableWaitMs + 1);
}

// With every answer taking 1500 ms, the version write at 0 fills rows 1 and 2 at 1500. The status
// write at 1500 is answered at 3000. The baud-rate write at 3000 would be answered at 4500, but
// the abort at 3700 ends the query first.
void TestIbStatus::closingEndsTheQuery()
{
    StationFixture f;
    StationLine().open(kDefault);
    f.station.model().switches.replyDelayMs = 1500;
    bool abort = false;
    f.clock.scheduleAt(3700, [&] { abort = true; });
    const Query q = runQuery(f, abort);
    QCOMPARE(q.result, IbStatus::Result::Aborted);
    QCOMPARE(f.clock.monotonicMs(), 3700);
    // The baud rate was asked and not answered: its row is not touched.
    QCOMPARE(q.rows.keys(), (QList<int>{1, 2, 3}));
    QCOMPARE(f.station.writes().size(), 3);
}

QTEST_MAIN(TestIbStatus)
#include "tst_ib_status.moc"
