// Replies that come late and answers that refuse, in the IntelliBox windows against the simulated station
// on virtual time: what a window shows or logs comes only from its own command's reply, and a refusal is
// reported with the station's text instead of the success.
#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "stations/station_types.h"
#include "stations/station_commands.h"
#include "command_stations/zentrale_ib.h"
#include "command_stations/zentrale_mm.h"
#include "platform/grid.h"
#include "support/scripted_dialogs.h"
#include "support/station_fixture.h"
#include "support/window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using Type = CommandStationModel::Type;

namespace {

struct Bench
{
    explicit Bench(Type type = Type::IntelliBox) : station(type)
    {
        Configuration k;
        applyDefaults(k, folder.path());
        currentConfiguration() = k;
    }
    ~Bench() { currentConfiguration() = Configuration(); }

    CommandStationModel &model() { return station.station.model(); }

    QTemporaryDir folder;
    StationFixture station;
    ScriptedDialogs dialogs;
};

QStringList logRows(QWidget *window)
{
    auto *log = control<Grid>(window, u"grdKP"_s);
    QStringList rows;
    for (int row = 0; row < log->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < log->columnCount(); ++column)
            cells << log->value(row, column).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// The clock time of the first write holding `text`.
qint64 writtenAt(SimulatedStation &station, const QByteArray &text)
{
    for (const CommandStationModel::Piece &piece : station.writes())
        if (piece.bytes.contains(text))
            return piece.atMs;
    return -1;
}

} // namespace

class TestStationReplies : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cvWindowLateReply_data();
    void cvWindowLateReply();
    void cvWindowRefusedEnd();
    void registerSequenceRefusals_data();
    void registerSequenceRefusals();
};

// The first command is given up (abort, the end's answer timed out, or the window closed while it
// waited); the station still answers it afterwards. The next read or write, in the same window or a new
// one, shows and logs only its own reply, and goes out only after the late one has come and gone.
void TestStationReplies::cvWindowLateReply_data()
{
    QTest::addColumn<QString>("givenUp");
    QTest::addColumn<bool>("nextIsWrite");
    for (const QString &way : {u"abort"_s, u"time-out"_s, u"close"_s}) {
        QTest::newRow(qPrintable(way + u", then read"_s)) << way << false;
        QTest::newRow(qPrintable(way + u", then write"_s)) << way << true;
    }
}

void TestStationReplies::cvWindowLateReply()
{
    QFETCH(QString, givenUp);
    QFETCH(bool, nextIsWrite);
    Bench bench;
    CommandStationModel &model = bench.model();
    model.cvs = {{1, 3}, {5, 131}};
    model.switches.repliesOutliveClose = true;
    // Slower than the abort or the close below; for the time-out slower than any wait may last.
    model.switches.replyDelayMs = givenUp == u"time-out"_s ? kUnabortableWaitMs + 1000 : 2000;

    QPointer<ZentraleIB> first = new ZentraleIB;
    first->setAttribute(Qt::WA_DeleteOnClose);
    first->show();
    control<QLineEdit>(first, u"txtEinzelnCV"_s)->setText(u"5"_s);
    if (givenUp == u"abort"_s)
        bench.station.clock.scheduleAt(500, [&] { control<QPushButton>(first, u"btnAbbrechen"_s)->click(); });
    else if (givenUp == u"close"_s)
        bench.station.clock.scheduleAt(500, [&] { first->close(); });
    control<QPushButton>(first, u"btnEinzelnLesen"_s)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (givenUp == u"close"_s) {
        // Closing stays prompt: the window went with its abort, not with the late reply.
        QVERIFY(first.isNull());
        QCOMPARE(bench.station.clock.monotonicMs(), qint64(500));
    } else if (givenUp == u"time-out"_s) {
        // The read itself completed; only the end's answer was awaited in vain, and no longer than allowed.
        QCOMPARE(control<QLabel>(first, u"lblEinzelnWert"_s)->text(), u"131"_s);
        QCOMPARE(bench.station.clock.monotonicMs() - writtenAt(bench.station.station, "XPT0\r"), kUnabortableWaitMs + 1);
    }
    const QStringList logBefore = first ? logRows(first) : QStringList();
    // Nothing of the late reply has come yet: the next piece the station delivers is it.
    const qsizetype lateIndex = model.replies().size();

    QPointer<ZentraleIB> next = first ? first : QPointer<ZentraleIB>(new ZentraleIB);
    next->setAttribute(Qt::WA_DeleteOnClose);
    next->show();
    control<QLineEdit>(next, u"txtEinzelnCV"_s)->setText(u"1"_s);
    QByteArray command;
    if (nextIsWrite) {
        control<QLineEdit>(next, u"txtEinzelnSchreiben"_s)->setText(u"7"_s);
        control<QPushButton>(next, u"btnEinzelnSchreiben"_s)->click();
        command = "XPTWD1, 7\r";
        QCOMPARE(model.cvs.value(1), 7);
        QCOMPARE(control<QLabel>(next, u"lblEmpfangstext"_s)->text(), u"Ok\r"_s);
        QCOMPARE(logRows(next), logBefore + QStringList{u"S|1|7|Ok\r"_s});
    } else {
        control<QPushButton>(next, u"btnEinzelnLesen"_s)->click();
        command = "XPTRD1\r";
        QCOMPARE(control<QLabel>(next, u"lblEinzelnWert"_s)->text(), u"3"_s);
        QCOMPARE(control<QLabel>(next, u"lblEmpfangstext"_s)->text(), u"3 Ok\r"_s);
        QCOMPARE(logRows(next), logBefore + QStringList{u"L|1|3|3 Ok\r"_s});
    }
    QVERIFY(bench.dialogs.messages().isEmpty());
    // The new command went out once the late reply had come.
    const QByteArray late = givenUp == u"time-out"_s ? QByteArray("Ok\r]") : QByteArray("131 Ok\r]");
    QVERIFY(model.replies().size() > lateIndex);
    QCOMPARE(model.replies().at(lateIndex).bytes, late);
    QVERIFY(writtenAt(bench.station.station, command) > model.replies().at(lateIndex).atMs);
    next->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "XPT0" answered "Syntax Error": the station's text is the message, and what was read is neither shown
// nor logged, as with any failed transfer.
void TestStationReplies::cvWindowRefusedEnd()
{
    Bench bench;
    bench.model().refusals.insert(u"XPT0"_s, "Syntax Error\r]");
    ZentraleIB ib;
    control<QLineEdit>(&ib, u"txtEinzelnCV"_s)->setText(u"5"_s);
    control<QPushButton>(&ib, u"btnEinzelnLesen"_s)->click();
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XPTRD5\r", "XPT0\r"}));
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.dialogs.messages().first().text, u"Syntax Error"_s);
    QCOMPARE(bench.dialogs.messages().first().title, kCentralErrorCaption);
    QCOMPARE(control<QLabel>(&ib, u"lblEinzelnWert"_s)->text(), QString());
    QVERIFY(logRows(&ib).isEmpty());
    QVERIFY(control<QPushButton>(&ib, u"btnEinzelnLesen"_s)->isEnabled());
}

// The IntelliBox register sequence: a refused reset, "XPT1" or "XPT0" ends it with the station's text;
// the register is neither logged nor reported as programmed, and nothing after the refusal goes out.
// The refusal may come slower than the step's pause and in pieces.
void TestStationReplies::registerSequenceRefusals_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<qint64>("delayMs");
    QTest::addColumn<QString>("text");
    QTest::newRow("reset, special option 663 = 0") << u"X@@"_s << QByteArray() << qint64(0)
                                                   << u"Error: reset not allowed"_s;
    // The end of the refusal comes after the step's pause.
    QTest::newRow("reset, in pieces") << u"X@@"_s << QByteArray() << qint64(800) << u"Error: reset not allowed"_s;
    QTest::newRow("XPT1") << u"XPT1"_s << QByteArray("Syntax Error\r]") << qint64(0) << u"Syntax Error"_s;
    QTest::newRow("XPT1, slow") << u"XPT1"_s << QByteArray("Syntax Error\r]") << qint64(2500) << u"Syntax Error"_s;
    QTest::newRow("XPT0") << u"XPT0"_s << QByteArray("ERROR: not in programming mode\r]") << qint64(0)
                          << u"ERROR: not in programming mode"_s;
}

void TestStationReplies::registerSequenceRefusals()
{
    QFETCH(QString, refused);
    QFETCH(QByteArray, answer);
    QFETCH(qint64, delayMs);
    QFETCH(QString, text);
    Bench bench;
    CommandStationModel &model = bench.model();
    if (refused == u"X@@"_s)
        model.specialOptions[663] = 0;
    else
        model.refusals.insert(refused, answer);
    model.switches.replyDelayMs = delayMs;
    if (delayMs > 0) {
        model.switches.pieces = 3;
        model.switches.pieceIntervalMs = 200;
    }
    ZentraleMM mm;
    control<QToolButton>(&mm, u"btnUnit_2"_s)->click();
    control<QListWidget>(&mm, u"lstRegister"_s)->setCurrentRow(0);
    control<QLineEdit>(&mm, u"txtWert"_s)->setText(u"24"_s);
    control<QPushButton>(&mm, u"btnSchreiben"_s)->click();

    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.dialogs.messages().first().text, text);
    QCOMPARE(bench.dialogs.messages().first().title, kCentralErrorCaption);
    QVERIFY(logRows(&mm).isEmpty());
    QVERIFY(control<QLabel>(&mm, u"lblStatus"_s)->text() != u" Programmierung beendet !"_s);
    QVERIFY(model.motorolaDecoder.registers.isEmpty());
    QVERIFY(control<QLineEdit>(&mm, u"txtAdresse"_s)->text() != u"24"_s);
    // Nothing after the refused command.
    QList<QByteArray> names;
    for (const CommandStationModel::Command &command : model.commands())
        names << command.name.toLatin1();
    QCOMPARE(names.constLast(), refused.toLatin1());
    QVERIFY(control<QPushButton>(&mm, u"btnSchreiben"_s)->isEnabled());
    QVERIFY(control<QWidget>(&mm, u"pnlFahrpult"_s)->isEnabled());
}

QTEST_MAIN(TestStationReplies)
#include "tst_station_replies.moc"
