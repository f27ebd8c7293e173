#include "stations/serial_link.h"
#include "stations/motorola_programmierung.h"
#include "support/station_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Station = MotorolaProgramming::Station;
using Result = MotorolaProgramming::Result;
using Type = CommandStationModel::Type;
using Piece = CommandStationModel::Piece;
Q_DECLARE_METATYPE(Station)

namespace {

const ComParameter kDefault{u"COM1"_s, u"9600,N,8,1"_s, u"0"_s};

struct Expected
{
    qint64 atMs; // the earliest moment the write may come
    QByteArray bytes;
};

QByteArray b(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(quint8(v)));
    return bytes;
}

} // namespace

class TestMotorolaSequence : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesTheTimeline_data();
    void writesTheTimeline();
    void valueZeroGoesOutAs80();
    void abortInAPauseWritesNothingMore();
    void abortBetweenTheBytesOfADriveCommand_data();
    void abortBetweenTheBytesOfADriveCommand();
    void ctsThatNeverRisesEndsTheSequence();
};

void TestMotorolaSequence::writesTheTimeline_data()
{
    QTest::addColumn<Station>("station");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("v");
    QTest::addColumn<QList<Expected>>("writes");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QByteArray>("afterReset"); // what the IntelliBox sends once it is up again
    QTest::addColumn<QList<Piece>>("resetAnswer"); // what the station answers its reset, and when

    const int r = 5, v = 42;
    QTest::newRow("ControlUnit 6021") << Station::ControlUnit6021 << r << v
        << QList<Expected>{{1000, b({97})}, {3500, b({0})}, {3550, b({80})}, {4550, b({15, 80})},
                           {5550, b({96})}, {8050, b({0})}, {8100, b({r})}, {10100, b({0})},
                           {10150, b({80})}, {11350, b({15})}, {11400, b({r})}, {12900, b({0})},
                           {12950, b({r})}, {13950, b({15})}, {14000, b({v})}, {18500, b({97})},
                           {21000, b({96})}}
        << QStringList{u" initialisiere 6021..."_s, u" Power off..."_s, u" sende Default-Adresse..."_s,
                       u" sende Umschaltbefehl..."_s, u" Power on..."_s, u" stelle Register (1) ein..."_s,
                       u" wiederhole Register (1)......"_s, u" bestätige Register..."_s,
                       u" schreibe in Register..."_s, u" bestätige Registereintrag..."_s, u"log"_s,
                       u" Power off..."_s, u" Power on..."_s, u" Programmierung beendet !"_s}
        << qint64(22000) << QByteArray() << QList<Piece>{};
    // The station drops CTS for 300 ms after its reset, so W = 0: CTS is back before the wait begins.
    const QList<Expected> intelliBoxWrites{
        {1000, "X@@\r"}, {3000, "XPT1\r"}, {4000, b({0, 80})}, {5000, b({15, 80})}, {6000, "XPT0\r"},
        {7000, b({0})}, {7050, b({r})}, {9050, b({0})}, {9100, b({80})}, {10300, b({15})}, {10350, b({r})},
        {11850, b({0})}, {11900, b({r})}, {12900, b({15})}, {12950, b({v})}, {17450, b({97})}, {18950, b({96})}};
    const QStringList intelliBoxTexts{
        u" initialisiere IntelliBox..."_s, u" Reset (Kaltstart)..."_s, u" warte auf CTS der IntelliBox..."_s,
        u" schalte Programmiermodus ein..."_s, u" sende Adresse 80..."_s, u" sende Umschaltbefehl..."_s,
        u" schalte Programmiermodus aus..."_s, u" stelle Register (1) ein..."_s, u" stelle Register (2) ein..."_s,
        u" bestätige Register..."_s, u" schreibe in Register..."_s, u" bestätige Registereintrag..."_s, u"log"_s,
        u" Power off..."_s, u" Power on..."_s, u" Programmierung beendet !"_s};
    QTest::newRow("IntelliBox") << Station::IntelliBox << r << v << intelliBoxWrites << intelliBoxTexts
                                << qint64(19950) << QByteArray() << QList<Piece>{};
    // Its NUL comes in the pause after the reset: no answer under way, so "XPT1" keeps its time.
    QTest::newRow("IntelliBox saying it is up") << Station::IntelliBox << r << v << intelliBoxWrites
                                                << intelliBoxTexts << qint64(19950) << QByteArray(1, '\0')
                                                << QList<Piece>{};
    // An answer that is no refusal, its prompt coming just after the pause: once it is there the
    // sequence goes on, a few milliseconds later than planned.
    QTest::newRow("IntelliBox answering its reset in two parts")
        << Station::IntelliBox << r << v << intelliBoxWrites << intelliBoxTexts << qint64(19950) << QByteArray()
        << QList<Piece>{{1500, "Ok\r"}, {2010, "]"}};
    // An answer under way whose prompt never comes: it is no refusal, and no silence either (something
    // came). The sequence goes on once its wait is over (ten seconds after the reset) and the line has
    // waited its prompt out as owed (ten seconds more): everything after the reset comes 18.1 s late.
    QTest::newRow("IntelliBox starting an answer to its reset that never ends")
        << Station::IntelliBox << r << v << intelliBoxWrites << intelliBoxTexts << qint64(19950 + 18100)
        << QByteArray()
        << QList<Piece>{{1500, "Ok\r"}};
    QTest::newRow("both parts of the answer in the pause")
        << Station::IntelliBox << r << v << intelliBoxWrites << intelliBoxTexts << qint64(19950) << QByteArray()
        << QList<Piece>{{1500, "Ok\r"}, {1700, "]"}};
}

void TestMotorolaSequence::writesTheTimeline()
{
    QFETCH(Station, station);
    QFETCH(int, r);
    QFETCH(int, v);
    QFETCH(QList<Expected>, writes);
    QFETCH(QStringList, texts);
    QFETCH(qint64, total);
    QFETCH(QByteArray, afterReset);
    QFETCH(QList<Piece>, resetAnswer);
    StationFixture f(station == Station::IntelliBox ? Type::IntelliBox : Type::ControlUnit6021);
    f.station.model().switches.afterReset = afterReset;
    for (const Piece &part : std::as_const(resetAnswer))
        f.clock.scheduleAt(part.atMs, [&f, bytes = part.bytes] { f.station.inject(bytes); });
    openV24(kDefault);
    QStringList seen;
    const bool abort = false;
    const Result result = MotorolaProgramming::run(
        station, r, v, {[&](const QString &t) { seen << t; }, [&] { seen << u"log"_s; }}, abort);
    QCOMPARE(result, Result::Finished);
    QCOMPARE(seen, texts);

    const auto &actual = f.station.writes();
    QCOMPARE(actual.size(), writes.size());
    for (qsizetype i = 0; i < writes.size(); ++i) {
        QCOMPARE(actual.at(i).bytes, writes.at(i).bytes);
        // Every pause lasts more than its time, so each write comes after its planned moment, and the
        // gap to the one before is longer than the planned gap.
        QVERIFY2(actual.at(i).atMs >= writes.at(i).atMs, qPrintable(QString::number(i)));
        if (i > 0)
            QVERIFY(actual.at(i).atMs - actual.at(i - 1).atMs > writes.at(i).atMs - writes.at(i - 1).atMs);
    }
    QVERIFY(f.clock.monotonicMs() > total);
    QVERIFY(f.clock.monotonicMs() < total + 40);
    QCOMPARE(f.station.model().motorolaDecoder.registers.value(r, -1), v);
    QVERIFY(!f.station.model().motorolaDecoder.programming);
}

void TestMotorolaSequence::valueZeroGoesOutAs80()
{
    StationFixture f(Type::ControlUnit6021);
    openV24(kDefault);
    f.station.model().motorolaDecoder.registers[3] = 9;
    const bool abort = false;
    QCOMPARE(MotorolaProgramming::run(Station::ControlUnit6021, 3, 0, {}, abort), Result::Finished);
    QCOMPARE(f.station.writes().at(14).bytes, b({80}));
    QCOMPARE(f.station.model().motorolaDecoder.registers.value(3), 0);
}

void TestMotorolaSequence::abortInAPauseWritesNothingMore()
{
    StationFixture f(Type::ControlUnit6021);
    openV24(kDefault);
    bool abort = false;
    // Closing the window in the pause after the default address.
    f.clock.scheduleAt(3700, [&] { abort = true; });
    QStringList seen;
    QCOMPARE(MotorolaProgramming::run(Station::ControlUnit6021, 1, 24,
                                                {[&](const QString &t) { seen << t; }, {}}, abort),
             Result::Aborted);
    QCOMPARE(f.clock.monotonicMs(), 3700);
    QCOMPARE(f.takeWrites(), (QList<QByteArray>{b({97}), b({0}), b({80})}));
    QCOMPARE(seen.last(), u" sende Default-Adresse..."_s);
    QCOMPARE(f.clock.pendingTimers(), 0);
}

void TestMotorolaSequence::abortBetweenTheBytesOfADriveCommand_data()
{
    QTest::addColumn<Station>("station");
    QTest::addColumn<int>("split"); // which of the sequence's drive commands sent in two writes
    const QStringList mm{u"the default address"_s, u"register (1)"_s, u"register (1) again"_s,
                         u"the register confirmed"_s, u"the register written"_s, u"the value"_s};
    for (int i = 0; i < int(mm.size()); ++i)
        QTest::addRow("6021, %s", qPrintable(mm.at(i))) << Station::ControlUnit6021 << i;
    const QStringList ib{u"register (1)"_s, u"register (2)"_s, u"the register confirmed"_s,
                         u"the register written"_s, u"the value"_s};
    for (int i = 0; i < int(ib.size()); ++i)
        QTest::addRow("IntelliBox, %s", qPrintable(ib.at(i))) << Station::IntelliBox << i;
}

// The window closes between a drive byte and its address byte, 50 ms apart: the address byte still
// follows, then nothing more. Cut after the drive byte, the station would take the first byte of
// whatever comes next as its address, and the next sequence would drive a locomotive (IntelliBox) or
// lose its power-off (6021).
void TestMotorolaSequence::abortBetweenTheBytesOfADriveCommand()
{
    QFETCH(Station, station);
    QFETCH(int, split);
    const Type type = station == Station::IntelliBox ? Type::IntelliBox : Type::ControlUnit6021;
    const int r = 1, v = 24;
    QList<Piece> whole;
    QList<CommandStationModel::Command> wholeCommands;
    {
        StationFixture f(type);
        openV24(kDefault);
        const bool abort = false;
        QCOMPARE(MotorolaProgramming::run(station, r, v, {}, abort), Result::Finished);
        whole = f.station.writes();
        wholeCommands = f.station.model().commands();
    }
    // The drive commands in two writes are the only writes that close together.
    QList<qsizetype> firstHalves;
    for (qsizetype i = 0; i + 1 < whole.size(); ++i) {
        if (whole.at(i + 1).atMs - whole.at(i).atMs < 100)
            firstHalves << i;
    }
    QVERIFY(split < firstHalves.size());
    const qsizetype first = firstHalves.at(split);
    const qint64 abortAt = whole.at(first).atMs + 25;

    StationFixture f(type);
    openV24(kDefault);
    bool abort = false;
    f.clock.scheduleAt(abortAt, [&] { abort = true; });
    QCOMPARE(MotorolaProgramming::run(station, r, v, {}, abort), Result::Aborted);
    QList<QByteArray> expected;
    for (qsizetype i = 0; i <= first + 1; ++i)
        expected << whole.at(i).bytes;
    QCOMPARE(f.takeWrites(), expected);
    QVERIFY(f.station.writes().constLast().atMs - f.station.writes().at(first).atMs > 50);
    // The station took the command whole and holds no piece of one.
    QCOMPARE(f.station.model().commands().constLast().bytes, whole.at(first).bytes + whole.at(first + 1).bytes);

    // The next sequence reaches the station as it does on a fresh one.
    f.station.model().clearLogs();
    abort = false;
    QCOMPARE(MotorolaProgramming::run(station, r, v, {}, abort), Result::Finished);
    QList<QByteArray> wholeBytes;
    for (const Piece &write : std::as_const(whole))
        wholeBytes << write.bytes;
    QCOMPARE(f.takeWrites(), wholeBytes);
    const auto &commands = f.station.model().commands();
    QCOMPARE(commands.size(), wholeCommands.size());
    for (qsizetype i = 0; i < commands.size(); ++i) {
        QCOMPARE(commands.at(i).name, wholeCommands.at(i).name);
        QCOMPARE(commands.at(i).bytes, wholeCommands.at(i).bytes);
    }
    QCOMPARE(f.station.model().motorolaDecoder.registers.value(r, -1), v);
}

void TestMotorolaSequence::ctsThatNeverRisesEndsTheSequence()
{
    StationFixture f(Type::IntelliBox);
    openV24(kDefault);
    f.station.model().switches.ctsNeverRises = true;
    const bool abort = false;
    QCOMPARE(MotorolaProgramming::run(Station::IntelliBox, 1, 24, {}, abort), Result::NoCts);
    QCOMPARE(f.takeWrites(), QList<QByteArray>{"X@@\r"});
    QVERIFY(f.clock.monotonicMs() > 2000 + kUnabortableWaitMs);
    QVERIFY(f.clock.monotonicMs() < 2000 + kUnabortableWaitMs + 20);

    // Closing the window in the CTS wait ends it at once.
    bool closing = false;
    f.clock.scheduleAt(f.clock.monotonicMs() + 2500, [&] { closing = true; });
    QCOMPARE(MotorolaProgramming::run(Station::IntelliBox, 1, 24, {}, closing), Result::Aborted);
    QCOMPARE(f.takeWrites(), QList<QByteArray>{"X@@\r"});
}

QTEST_MAIN(TestMotorolaSequence)
#include "tst_motorola_sequence.moc"
