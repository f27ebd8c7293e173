// The programming-track transfers of the CV table, driven through the real window against the simulated
// IntelliBox on virtual time: the bytes on the line, the port's set-up and closing, the replies, the
// values refused before they reach the decoder, the "all" walks, the abort and the closing mid-wait.

#include "app/config.h"
#include "app/errors.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "stations/station_types.h"
#include "app/state.h"
#include "stations/station_commands.h"
#include "decoders/cv_uebertragung.h"
#include "decoders/lokomotiven_decoder.h"
#include "decoders/register.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "wagons/register.h"

#include "support/window_under_test.h"
#include "support/cursor_shapes.h"
#include "support/grid_typing.h"
#include "support/pointer_at_messages.h"
#include "support/recording_environment.h"
#include "support/scripted_dialogs.h"
#include "support/station_fixture.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

struct Row
{
    QVariant cv;
    QVariant aktuell;
    bool marked = false;
};

const QString kAbort = u"Die Übertragung wurde vom Anwender abgebrochen !         "_s;

} // namespace

class TestCvUebertragung final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<StationFixture> m_station;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    QPointer<LokomotivenDecoder> m_window;
    std::unique_ptr<PointerAtMessages> m_pointer;

    Database &db() { return m_fixture->db(); }
    SimulatedStation &station() { return m_station->station; }
    CommandStationModel &model() { return m_station->station.model(); }
    Grid *grid() { return m_window->grdCV(); }
    QAction *item(const QString &name) { return m_window->findChild<QAction *>(name); }
    QStringList messages()
    {
        QStringList out;
        for (const MessageBoxRequest &m : m_dialogs->messages())
            out << m.text + u'|' + QString::number(m.flags) + u'|' + m.title;
        return out;
    }
    QStringList stored()
    {
        QStringList values;
        const auto rs = db().openRecordset(u"SELECT aktuell FROM Decoder WHERE ID = 7 ORDER BY CV"_s);
        for (; !rs->eof(); rs->moveNext())
            values << (rs->value(0).isNull() ? u"<Null>"_s : rs->value(0).toString());
        return values;
    }

    void open(const QList<Row> &rows)
    {
        for (const Row &row : rows)
            db().execute(u"INSERT INTO Decoder (ID, CV, aktuell, DelMark) VALUES (7, ?, ?, ?)"_s,
                         {row.cv, row.aktuell, row.marked ? -1 : 0});
        Uebergabe[1] = 7;
        m_window = showSelfDeleting<LokomotivenDecoder>();
        m_pointer = std::make_unique<PointerAtMessages>(m_window);
    }
    // Every message so far came with the normal pointer over the window behind it.
    void verifyNormalPointerAtMessages()
    {
        QCOMPARE(m_pointer->shapes(), QList<Qt::CursorShape>(messages().size(), Qt::ArrowCursor));
    }
    // The port is closed and the grid shows its usual marquee: what every end of a transfer leaves. No
    // message came with the busy pointer.
    void verifyIdle()
    {
        QVERIFY(!station().portOpen());
        if (m_pointer)
            QVERIFY(!m_pointer->shapes().contains(Qt::BusyCursor));
        if (m_window) {
            QCOMPARE(grid()->marqueeStyle(), GridMarqueeStyle::HighlightRowRaiseCell);
            QVERIFY(item(u"mnuIB_aktCVeinlesen"_s)->isEnabled());
        }
    }
    QList<QByteArray> writes() { return m_station->takeWrites(); }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_station = std::make_unique<StationFixture>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        db().execute(u"DELETE FROM Decoder"_s);
        Configuration &k = currentConfiguration();
        k.ComPort = u"COM2"_s;
        k.ComHandshake = u"2 RTS"_s;
        k.ComSettings = u"19200,n,8,1"_s;
    }
    void cleanup()
    {
        if (m_window)
            delete m_window;
        m_pointer.reset();
        m_dialogs.reset();
        m_station.reset();
        m_fixture.reset();
    }

    void singleTransfers()
    {
        model().cvs[29] = 47;
        model().cvs[4] = 9;
        open({{3, u"12"_s}, {3.7, u"1"_s}, {29, u"5"_s}});
        QCOMPARE(grid()->rowCount(), 3);

        grid()->setCurrentRow(2);
        item(u"mnuIB_aktCVeinlesen"_s)->trigger();
        QCOMPARE(writes(), (QList<QByteArray>{"XPTRD29\r", "XPT0\r"}));
        QCOMPARE(model().commands().at(0).bytes.size(), 8);
        QCOMPARE(stored().at(2), u"47"_s);
        verifyIdle();

        grid()->setCurrentRow(0);
        item(u"mnuIB_aktCVschreiben"_s)->trigger();
        QCOMPARE(writes(), (QList<QByteArray>{"XPTWD3, 12\r", "XPT0\r"}));
        QCOMPARE(model().cvs.value(3), 12);
        verifyIdle();

        // A CV of 3.7 goes out as 4, and the port opens again for each transfer.
        grid()->setCurrentRow(1);
        item(u"mnuIB_aktCVeinlesen"_s)->trigger();
        QCOMPARE(writes(), (QList<QByteArray>{"XPTRD4\r", "XPT0\r"}));
        QCOMPARE(stored().at(1), u"9"_s);
        QCOMPARE(station().openCount(), 3);
        QVERIFY(messages().isEmpty());
        QVERIFY(m_fixture->errors().isEmpty());
        verifyIdle();
    }

    // The user may move on while the station thinks: the value goes into the row the read began on.
    void readStoresIntoItsOwnRow()
    {
        open({{1, u"a"_s}, {2, u"b"_s}});
        model().switches.silent = true;
        m_station->clock.scheduleAt(100, [this] {
            grid()->setCurrentRow(1);
            station().inject("9 Ok\r]");
        });
        grid()->setCurrentRow(0);
        item(u"mnuIB_aktCVeinlesen"_s)->trigger();
        QCOMPARE(stored(), (QStringList{u"9"_s, u"b"_s}));
        QCOMPARE(grid()->value(0, 5).toString(), u"9"_s);
    }

    void portIsSetUpInOrderAndClosed()
    {
        open({{1, u"3"_s}});
        station().clearSteps();
        item(u"mnuIB_aktCVeinlesen"_s)->trigger();
        QCOMPARE(station().steps(), (QStringList{u"CommPort=2"_s, u"Handshaking=2"_s, u"RTSEnable=True"_s,
                                                 u"Settings=19200,n,8,1"_s, u"PortOpen=True"_s, u"PortOpen=False"_s}));
        QCOMPARE(station().appliedHandshaking(), 2);
        QCOMPARE(station().appliedSettings()->baudRate, 19200);
    }

    void portErrors_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("8002") << 8002 << u"Fehler 8002:  Der angegebene Anschluß (COM-Port ?) existiert nicht !    "_s;
        QTest::newRow("8005") << 8005 << u"Fehler 8005:  Der Anschluß wird bereits von einer anderen Anwendung benutzt !   "_s;
    }
    void portErrors()
    {
        QFETCH(int, failure);
        QFETCH(QString, text);
        open({{1, u"3"_s}});
        station().setOpenFailure(failure);
        for (const QString &name : {u"mnuIB_aktCVeinlesen"_s, u"mnuIB_alleSchreiben"_s}) {
            m_dialogs->clear();
            item(name)->trigger();
            QCOMPARE(messages(), QStringList{text + u'|' + QString::number(Mb::Critical) + u'|' + kCentralErrorCaption});
            verifyIdle();
        }
        QVERIFY(writes().isEmpty());
        station().setOpenFailure(0);
        item(u"mnuIB_aktCVeinlesen"_s)->trigger();
        QCOMPARE(writes(), (QList<QByteArray>{"XPTRD1\r", "XPT0\r"}));
    }

    // Replies in pieces are put together; a reply that is no value stores nothing and sends no "XPT0".
    void replies_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("in pieces") << QList<QByteArray>{"4", "7 O", "k\r]"} << u"47"_s << QString();
        QTest::newRow("no blank") << QList<QByteArray>{"47]"} << u"old"_s << Refusal::kReply;
        QTest::newRow("leading blank") << QList<QByteArray>{" 47 Ok\r]"} << u"old"_s << Refusal::kReply;
        QTest::newRow("device error") << QList<QByteArray>{"Error: kein Decoder]"} << u"old"_s << Refusal::kReply;
        QTest::newRow("above 255") << QList<QByteArray>{"300 Ok\r]"} << u"old"_s << Refusal::kReply;
    }
    void replies()
    {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QString, value);
        QFETCH(QString, message);
        open({{5, u"old"_s}});
        model().switches.silent = true;
        for (qsizetype i = 0; i < pieces.size(); ++i)
            m_station->clock.scheduleAt(100 * (i + 1), [this, piece = pieces.at(i)] { station().inject(piece); });
        item(u"mnuIB_aktCVeinlesen"_s)->trigger();
        QCOMPARE(stored(), QStringList{value});
        QCOMPARE(writes(), message.isEmpty() ? (QList<QByteArray>{"XPTRD5\r", "XPT0\r"}) : QList<QByteArray>{"XPTRD5\r"});
        if (message.isEmpty())
            QVERIFY(messages().isEmpty());
        else
            QCOMPARE(messages(), QStringList{message + u'|' + QString::number(Mb::Critical) + u'|' + kCentralErrorCaption});
        verifyIdle();
    }

    // What may go to the decoder: 0 to 255 as plain numbers, CVs 1 to 1024; every refusal sends nothing.
    void values_data()
    {
        QTest::addColumn<QVariant>("cv");
        QTest::addColumn<QVariant>("aktuell");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("message");
        const QString tooLarge = u"Werte über 255 sind nicht zulässig !         |16| in CV schreiben...."_s;
        const QString central = u"|16|"_s + kCentralErrorCaption;
        QTest::newRow("0") << QVariant(3) << QVariant(u"0"_s) << QByteArray("XPTWD3, 0\r") << QString();
        QTest::newRow("255") << QVariant(3) << QVariant(u"255"_s) << QByteArray("XPTWD3, 255\r") << QString();
        QTest::newRow("256") << QVariant(3) << QVariant(u"256"_s) << QByteArray() << tooLarge;
        QTest::newRow("300") << QVariant(3) << QVariant(u"300"_s) << QByteArray() << tooLarge;
        QTest::newRow("-5") << QVariant(3) << QVariant(u"-5"_s) << QByteArray() << Refusal::kValue + central;
        QTest::newRow("12abc") << QVariant(3) << QVariant(u"12abc"_s) << QByteArray() << Refusal::kValue + central;
        QTest::newRow("empty") << QVariant(3) << QVariant(u""_s) << QByteArray() << Refusal::kValue + central;
        QTest::newRow("1,2") << QVariant(3) << QVariant(u"1,2"_s) << QByteArray() << Refusal::kValue + central;
        QTest::newRow("CV 0") << QVariant(0) << QVariant(u"5"_s) << QByteArray() << Refusal::kCvNumber + central;
        QTest::newRow("CV 1025") << QVariant(1025) << QVariant(u"5"_s) << QByteArray() << Refusal::kCvNumber + central;
        QTest::newRow("Null value") << QVariant(3) << QVariant() << QByteArray()
                                    << u"Fehler 94:  <Ungültige Verwendung von Null> aufgetreten      "_s + central;
        QTest::newRow("Null CV") << QVariant() << QVariant(u"5"_s) << QByteArray()
                                 << u"Fehler 94:  <Ungültige Verwendung von Null> aufgetreten      "_s + central;
    }
    void values()
    {
        QFETCH(QVariant, cv);
        QFETCH(QVariant, aktuell);
        QFETCH(QByteArray, sent);
        QFETCH(QString, message);
        open({{cv, aktuell}});
        item(u"mnuIB_aktCVschreiben"_s)->trigger();
        QCOMPARE(writes(), sent.isEmpty() ? QList<QByteArray>{} : (QList<QByteArray>{sent, "XPT0\r"}));
        QCOMPARE(messages(), message.isEmpty() ? QStringList{} : QStringList{message});
        verifyNormalPointerAtMessages();
        QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
        verifyIdle();
    }

    void readNullCvIsAnError()
    {
        open({{QVariant(), u"5"_s}});
        item(u"mnuIB_aktCVeinlesen"_s)->trigger();
        QVERIFY(writes().isEmpty());
        QCOMPARE(m_fixture->errors(), QStringList{u"94: Ungültige Verwendung von Null"_s});
        QCOMPARE(stored(), QStringList{u"5"_s});
        verifyIdle();
    }

    void writeAllStopsAtARefusedValue()
    {
        model().switches.replyDelayMs = 200;
        open({{1, u"1"_s}, {2, u"2"_s}, {3, u"300"_s}, {4, u"4"_s}});
        // A stray prompt that comes during the pause is thrown away before the command.
        m_station->clock.scheduleAt(500, [this] { station().inject("]"); });
        const CursorShapes shapes(m_window);
        item(u"mnuIB_alleSchreiben"_s)->trigger();
        // The message stands aside from the busy pointer, which is back for the end of the programming mode.
        verifyNormalPointerAtMessages();
        QList<Qt::CursorShape> changes = shapes.shapes();
        changes.erase(std::unique(changes.begin(), changes.end()), changes.end());
        QCOMPARE(changes, (QList<Qt::CursorShape>{Qt::BusyCursor, Qt::ArrowCursor, Qt::BusyCursor, Qt::ArrowCursor}));
        const QList<CommandStationModel::Piece> log = station().writes();
        QCOMPARE(writes(), (QList<QByteArray>{"XPTWD1, 1\r", "XPTWD2, 2\r", "XPT0\r"}));
        QVERIFY(log.at(0).atMs > 1000);
        QVERIFY(log.at(1).atMs > log.at(0).atMs + 200 + 1000);
        QCOMPARE(messages(), QStringList{u"Werte über 255 sind nicht zulässig !         |16| in CV schreiben...."_s});
        QCOMPARE(model().cvs.value(1), 1);
        QCOMPARE(model().cvs.value(2), 2);
        QCOMPARE(grid()->currentRow(), 0);
        verifyIdle();
    }

    void readAll()
    {
        model().cvs = {{1, 10}, {2, 20}, {5, 50}};
        open({{5, u"x"_s, true}, {1, QVariant()}, {2, u"y"_s}});
        grid()->setCurrentRow(2);
        item(u"mnuIB_alleLesen"_s)->trigger();
        QCOMPARE(writes(), (QList<QByteArray>{"XPTRD1\r", "XPTRD2\r", "XPTRD5\r", "XPT0\r"}));
        QCOMPARE(stored(), (QStringList{u"10"_s, u"20"_s, u"50"_s}));
        QCOMPARE(grid()->currentRow(), 0);
        QCOMPARE(grid()->value(2, 5).toString(), u"50"_s);
        verifyIdle();

        // Aborted while the second CV waits: the first value stays, no "XPT0", no message but the abort's.
        model().cvs = {{1, 11}, {2, 21}, {5, 51}};
        model().switches.replyDelayMs = 1000;
        const qint64 now = m_station->clock.monotonicMs();
        m_station->clock.scheduleAt(now + 1500, [this] { item(u"mnuIB_Abbrechen"_s)->trigger(); });
        item(u"mnuIB_alleLesen"_s)->trigger();
        QCOMPARE(writes(), (QList<QByteArray>{"XPTRD1\r", "XPTRD2\r"}));
        QCOMPARE(stored(), (QStringList{u"11"_s, u"20"_s, u"50"_s}));
        QCOMPARE(messages(), QStringList{kAbort + u"|48| CVs einlesen...."_s});
        verifyNormalPointerAtMessages();
        verifyIdle();
    }

    // A station that never answers: the abort command or the closing of the window ends the wait.
    void abortSilentWait_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("byClosing");
        QTest::addColumn<QString>("title");
        QTest::newRow("read, abort") << u"mnuIB_aktCVeinlesen"_s << false << u" CVs einlesen...."_s;
        QTest::newRow("write, abort") << u"mnuIB_aktCVschreiben"_s << false << u" CVs schreiben...."_s;
        QTest::newRow("read all, close") << u"mnuIB_alleLesen"_s << true << u" CVs einlesen...."_s;
        QTest::newRow("write, close") << u"mnuIB_aktCVschreiben"_s << true << u" CVs schreiben...."_s;
        QTest::newRow("write all, abort") << u"mnuIB_alleSchreiben"_s << false << u" CVs schreiben...."_s;
    }
    void abortSilentWait()
    {
        QFETCH(QString, command);
        QFETCH(bool, byClosing);
        QFETCH(QString, title);
        open({{8, u"17"_s}});
        model().switches.silent = true;
        bool closedDuringWait = false;
        QStringList enabledDuringWait;
        GridMarqueeStyle marqueeDuringWait = GridMarqueeStyle::Default;
        m_station->clock.scheduleAt(5000, [&] {
            for (QAction *a : m_window->findChildren<QAction *>())
                if (!a->isSeparator() && a->isEnabled() && !a->menu())
                    enabledDuringWait << a->objectName();
            marqueeDuringWait = grid()->marqueeStyle();
            // The prompt comes in the same pass as the abort: the transfer still counts as aborted.
            station().inject("0 Ok\r]");
            if (byClosing) {
                m_window->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                closedDuringWait = m_window.isNull();
            } else {
                item(u"mnuIB_Abbrechen"_s)->trigger();
            }
        });
        item(command)->trigger();
        QVERIFY(!closedDuringWait);
        QCOMPARE(messages(), QStringList{kAbort + u"|48|"_s + title});
        verifyNormalPointerAtMessages();
        QCOMPARE(stored(), QStringList{u"17"_s});
        const QList<QByteArray> sent = writes();
        QVERIFY(!sent.contains("XPT0\r"));
        QCOMPARE(sent.size(), 1);
        enabledDuringWait.sort();
        QCOMPARE(enabledDuringWait, (QStringList{u"mnuDatei_Export"_s, u"mnuDatei_drucken"_s, u"mnuDatei_schliessen"_s,
                                                 u"mnuHilfe"_s, u"mnuIB_Abbrechen"_s, u"mnuSchliessen"_s}));
        QCOMPARE(marqueeDuringWait, command.contains(u"akt"_s) ? GridMarqueeStyle::DottedRowBorder
                                                               : GridMarqueeStyle::HighlightRowRaiseCell);
        if (byClosing) {
            QTRY_VERIFY(m_window.isNull());
            QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Protokolle WHERE ID = 7"_s).toInt(), 1);
        }
        verifyIdle();
    }

    // Closing during the pause before a write ends the walk before anything is written.
    void closeDuringPause()
    {
        open({{1, u"1"_s}, {2, u"2"_s}});
        m_station->clock.scheduleAt(500, [this] { m_window->close(); });
        item(u"mnuIB_alleSchreiben"_s)->trigger();
        QTRY_VERIFY(m_window.isNull());
        QVERIFY(writes().isEmpty());
        QCOMPARE(messages(), QStringList{kAbort + u"|48| CVs schreiben...."_s});
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Protokolle WHERE ID = 7"_s).toInt(), 1);
        verifyIdle();
    }

    void abortEndsARowsPause_data()
    {
        QTest::addColumn<bool>("byClosing");
        QTest::addColumn<qint64>("atMs");
        QTest::addColumn<QList<QByteArray>>("sent");
        // The first CV goes out once its pause is over (1001 ms) and is answered 200 ms later; the second
        // one's pause runs from then.
        QTest::newRow("abort, the pause before the first CV") << false << qint64(500) << QList<QByteArray>{};
        QTest::newRow("abort, the pause between two CVs") << false << qint64(1700) << QList<QByteArray>{"XPTWD1, 1\r"};
        QTest::newRow("close, the pause between two CVs") << true << qint64(1700) << QList<QByteArray>{"XPTWD1, 1\r"};
    }

    // "abbrechen" or the window's closing in the pause a row of "alle CVs schreiben" waits before its CV:
    // the walk ends at that moment, not once the pause is over, and nothing more reaches the station.
    void abortEndsARowsPause()
    {
        QFETCH(bool, byClosing);
        QFETCH(qint64, atMs);
        QFETCH(QList<QByteArray>, sent);
        model().switches.replyDelayMs = 200;
        open({{1, u"1"_s}, {2, u"2"_s}});
        m_station->clock.scheduleAt(atMs, [this, byClosing] {
            if (byClosing)
                m_window->close();
            else
                item(u"mnuIB_Abbrechen"_s)->trigger();
        });
        item(u"mnuIB_alleSchreiben"_s)->trigger();
        QCOMPARE(m_station->clock.monotonicMs(), atMs);
        QCOMPARE(writes(), sent);
        // Inside the pause: every CV sent had its answer before.
        QCOMPARE(model().replies().size(), sent.size());
        if (!sent.isEmpty())
            QVERIFY(model().replies().constLast().atMs < atMs);
        QCOMPARE(messages(), QStringList{kAbort + u"|48| CVs schreiben...."_s});
        if (byClosing)
            QTRY_VERIFY(m_window.isNull());
        verifyIdle();
    }

    // The value just typed into the cell is the one written: opening the menu stores it.
    void typedValueIsSent()
    {
        open({{6, u"1"_s}});
        QVERIFY(typeWithoutEnding(grid(), 0, 5, u"99"_s));
        emit m_window->findChild<QMenu *>(u"mnuIB"_s)->aboutToShow();
        item(u"mnuIB_aktCVschreiben"_s)->trigger();
        QCOMPARE(writes(), (QList<QByteArray>{"XPTWD6, 99\r", "XPT0\r"}));
    }

    void gridTakesNoTypingDuringATransfer_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("typedRow");
        QTest::newRow("writing the current CV, its own row") << u"mnuIB_aktCVschreiben"_s << 0;
        QTest::newRow("reading all, a row already read") << u"mnuIB_alleLesen"_s << 0;
    }

    // While a transfer reads or sends the rows, the grid takes no typing: afterwards every row shows what
    // the decoder holds, the value sent or read.
    void gridTakesNoTypingDuringATransfer()
    {
        QFETCH(QString, item);
        QFETCH(int, typedRow);
        model().cvs[1] = 47;
        model().cvs[29] = 6;
        model().switches.replyDelayMs = 1500;
        open({{1, u"12"_s}, {29, u"6"_s}});
        grid()->setCurrentRow(0);
        QString typed;
        m_station->clock.scheduleAt(2000, [&] { typed = typeIntoCell(grid(), typedRow, 5, u"99"_s); });
        this->item(item)->trigger();
        QCOMPARE(typed, u"no editor"_s);
        for (int row = 0; row < grid()->rowCount(); ++row)
            QCOMPARE(grid()->value(row, 5).toString(), QString::number(model().cvs.value(grid()->value(row, 1).toInt())));
        verifyIdle();
        // The grid is editable again.
        QCOMPARE(typeIntoCell(grid(), typedRow, 5, u"99"_s), u"99"_s);
    }

    // The first transfer is given up while the station still works on CV 1 (aborted, its end's answer
    // timed out, or the window closed); the station answers it afterwards. The next transfer, on the CV 8
    // row and in a window opened anew after a close, stores or writes only its own CV, goes out after the
    // late reply has come and gone, and "XPT0" follows only the station's answer to it.
    void lateReplyAfterGivingUp_data()
    {
        QTest::addColumn<QString>("givenUp");
        QTest::addColumn<bool>("nextIsWrite");
        for (const QString &way : {u"abort"_s, u"time-out"_s, u"close"_s}) {
            QTest::newRow(qPrintable(way + u", then read"_s)) << way << false;
            QTest::newRow(qPrintable(way + u", then write"_s)) << way << true;
        }
    }
    void lateReplyAfterGivingUp()
    {
        QFETCH(QString, givenUp);
        QFETCH(bool, nextIsWrite);
        model().cvs = {{1, 3}, {8, 131}};
        model().switches.repliesOutliveClose = true;
        model().switches.replyDelayMs = givenUp == u"time-out"_s ? kUnabortableWaitMs + 1000 : 2000;
        open({{1, u"1"_s}, {8, u"8"_s}});
        if (givenUp == u"time-out"_s) {
            grid()->setCurrentRow(0);
            item(u"mnuIB_aktCVeinlesen"_s)->trigger();
            // CV 1 itself was read; only the end's answer was awaited, and no longer than allowed.
            QCOMPARE(stored(), (QStringList{u"3"_s, u"8"_s}));
            QVERIFY(messages().isEmpty());
        } else {
            m_station->clock.scheduleAt(500, [this, givenUp] {
                if (givenUp == u"abort"_s)
                    item(u"mnuIB_Abbrechen"_s)->trigger();
                else
                    m_window->close();
            });
            item(u"mnuIB_alleLesen"_s)->trigger();
            QCOMPARE(messages(), QStringList{kAbort + u"|48| CVs einlesen...."_s});
            QCOMPARE(stored(), (QStringList{u"1"_s, u"8"_s}));
            if (givenUp == u"close"_s) {
                // Closing stays prompt: the window went with the abort, not with the late reply.
                QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 2000);
                QCOMPARE(m_station->clock.monotonicMs(), qint64(500));
                Uebergabe[1] = 7;
                m_window = showSelfDeleting<LokomotivenDecoder>();
            }
        }
        const QStringList before = stored();
        const qsizetype messagesBefore = messages().size();
        const qsizetype lateIndex = model().replies().size();
        writes();

        grid()->setCurrentRow(1);
        item(nextIsWrite ? u"mnuIB_aktCVschreiben"_s : u"mnuIB_aktCVeinlesen"_s)->trigger();
        const QByteArray command = nextIsWrite ? "XPTWD8, 8\r" : "XPTRD8\r";
        QCOMPARE(writes(), (QList<QByteArray>{command, "XPT0\r"}));
        if (nextIsWrite) {
            QCOMPARE(model().cvs.value(8), 8);
            QCOMPARE(stored(), before);
        } else {
            QCOMPARE(stored(), (QStringList{before.at(0), u"131"_s}));
        }
        QCOMPARE(messages().size(), messagesBefore);
        verifyIdle();
        // In time: the late reply came before the new command went out, and its own answer before "XPT0".
        const QByteArray late = givenUp == u"time-out"_s ? QByteArray("Ok\r]") : QByteArray("3 Ok\r]");
        QVERIFY(model().replies().size() > lateIndex + 1);
        QCOMPARE(model().replies().at(lateIndex).bytes, late);
        const auto writtenAt = [this](const QByteArray &bytes) {
            qint64 at = -1;
            for (const CommandStationModel::Piece &piece : station().writes())
                if (piece.bytes == bytes)
                    at = piece.atMs;
            return at;
        };
        QVERIFY(writtenAt(command) > model().replies().at(lateIndex).atMs);
        QVERIFY(writtenAt("XPT0\r") >= model().replies().at(lateIndex + 1).atMs);
    }

    // "XPT0" refused: the station's text shows and the value read is not stored, as with any failure.
    void refusedEndStoresNothing()
    {
        model().refusals.insert(u"XPT0"_s, "ERROR: not in programming mode\r]");
        open({{8, u"8"_s}});
        grid()->setCurrentRow(0);
        item(u"mnuIB_aktCVeinlesen"_s)->trigger();
        QCOMPARE(writes(), (QList<QByteArray>{"XPTRD8\r", "XPT0\r"}));
        QCOMPARE(messages(), QStringList{u"ERROR: not in programming mode|16|"_s + kCentralErrorCaption});
        QCOMPARE(stored(), QStringList{u"8"_s});
        verifyIdle();
    }

    // A write the station answers with an error is reported with the station's text; the walk stops there,
    // the programming mode is ended and nothing later is written.
    void refusedWriteIsReported_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<QByteArray>>("sent");
        QTest::newRow("current CV") << u"mnuIB_aktCVschreiben"_s << QList<QByteArray>{"XPTWD1, 5\r", "XPT0\r"};
        QTest::newRow("all CVs") << u"mnuIB_alleSchreiben"_s << QList<QByteArray>{"XPTWD1, 5\r", "XPT0\r"};
    }
    void refusedWriteIsReported()
    {
        QFETCH(QString, command);
        QFETCH(QList<QByteArray>, sent);
        model().refusals.insert(u"XPTWD"_s, "Error: no ACK\r]");
        open({{1, u"5"_s}, {2, u"6"_s}});
        const QMap<int, int> decoder = model().cvs;
        grid()->setCurrentRow(0);
        item(command)->trigger();
        QCOMPARE(writes(), sent);
        QCOMPARE(messages(), QStringList{u"Error: no ACK|16|"_s + kCentralErrorCaption});
        QCOMPARE(model().cvs, decoder);
        verifyIdle();
    }

    // From the main window's "Wagen Details" to the CV table of the wagon's decoder, and a value read.
    void wagonUserRoad()
    {
        db().execute(u"DELETE FROM Wagen"_s);
        db().execute(u"INSERT INTO Wagen (lfdNr, Gattung, Decoder) VALUES (1, 'Eaos', '7')"_s);
        db().execute(u"INSERT INTO Decoder (ID, CV, aktuell) VALUES (7, 1, '3'), (7, 29, '6')"_s);
        model().cvs[1] = 44;
        registerWagonWindows(WindowRegistry::instance());
        registerDecoderWindows(WindowRegistry::instance());
        RecordingEnvironment environment(m_fixture->programFolder());
        environment.openDatabaseFile = db().path();
        Hauptmenu main(environment);
        // The main window holds the real port; the simulated station takes its place.
        const V24Installation simulated(station());
        main.show();

        QString shownDecoder;
        int stage = 0;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *wagon = WindowRegistry::instance().openWindow(u"frmWagen_Details"_s);
            QWidget *table = WindowRegistry::instance().openWindow(kLokomotivenDecoder);
            if (stage == 0 && wagon && wagon->isVisible()) {
                stage = 1;
                QWidget *button = wagon->findChild<QWidget *>(u"btnShowDecoder"_s);
                QTimer::singleShot(0, button, [button] {
                    if (auto *b = qobject_cast<QAbstractButton *>(button))
                        b->click();
                });
            } else if (stage == 1 && table && table->isVisible()) {
                stage = 2;
                auto *window = static_cast<LokomotivenDecoder *>(table);
                shownDecoder = window->grdCV()->caption();
                window->grdCV()->setCurrentRow(0);
                window->findChild<QAction *>(u"mnuIB_aktCVeinlesen"_s)->trigger();
                table->close();
            } else if (stage == 2 && !table && wagon && wagon->isVisible()) {
                poll.stop();
                wagon->close();
            }
        });
        poll.start(10);
        QTest::mouseDClick(main.pictogram(5), Qt::LeftButton);
        QCOMPARE(shownDecoder, u" Decoder 7"_s);
        QCOMPARE(writes(), (QList<QByteArray>{"XPTRD1\r", "XPT0\r"}));
        QCOMPARE(stored(), (QStringList{u"44"_s, u"6"_s}));
    }
};

QTEST_MAIN(TestCvUebertragung)
#include "tst_cv_uebertragung.moc"
