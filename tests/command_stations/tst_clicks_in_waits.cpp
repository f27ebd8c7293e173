// Clicks while a station window waits for its station: every control that sends a command either is off
// while it cannot act, or its command goes out at its turn, in the order clicked, never between a command
// and its reply. Against the simulated station on virtual time.
#include "zentrale_window_helpers.h"

#include "app/state.h"
#include "command_stations/mastercontrol.h"
#include "decoders/lokomotiven_decoder.h"
#include "locomotives/lokomotiven_details.h"
#include "platform/database.h"
#include "stations/station_line.h"
#include "support/window_fixture.h"
#include "support/window_system_click.h"

#include <QAction>

using namespace Qt::StringLiterals;
using namespace zentrale_window_test;

namespace {

// The station's commands that it answers; each answer comes as one piece in these tests.
const QStringList kAnswered{u"XV"_s,   u"XY"_s,    u"XB"_s,  u"Sonderoption"_s, u"XPTRD"_s,    u"XPTWD"_s,
                            u"XPT0"_s, u"XPT1"_s, u"XL"_s,   u"XF"_s,           u"XLOCDUMP"_s, u"XLOCADD"_s};

QStringList commandNames(const CommandStationModel &model)
{
    QStringList names;
    for (const CommandStationModel::Command &command : model.commands())
        names << command.name;
    return names;
}

// Empty when no command reached the station between an answered command and the end of its answer
// (the k-th answer belongs to the k-th answered command), else which one did.
QString commandInsideAnAnswer(const CommandStationModel &model)
{
    const auto &commands = model.commands();
    const auto &replies = model.replies();
    qsizetype k = 0;
    for (qsizetype i = 0; i + 1 < commands.size(); ++i) {
        if (!kAnswered.contains(commands.at(i).name))
            continue;
        if (k >= replies.size())
            break;
        const qint64 answeredAt = replies.at(k++).atMs;
        if (commands.at(i + 1).atMs < answeredAt)
            return u"%1 at %2 ms, inside the answer to %3 (%4 ms)"_s.arg(
                commands.at(i + 1).name, QString::number(commands.at(i + 1).atMs), commands.at(i).name,
                QString::number(answeredAt));
    }
    return {};
}

QStringList statusRows(StatusIB &window)
{
    QStringList out;
    auto *grid = ctl<Grid>(&window, u"grdIB"_s);
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->value(r, 1).toString();
    return out;
}

// A control as the user works it: a button or box clicked, a slider moved a step, a menu item chosen.
// Nothing happens to a control that is off.
bool enabledNow(QObject *control)
{
    if (auto *action = qobject_cast<QAction *>(control))
        return action->isEnabled();
    return static_cast<QWidget *>(control)->isEnabled();
}

void work(QObject *control)
{
    if (auto *action = qobject_cast<QAction *>(control))
        action->trigger();
    else if (auto *slider = qobject_cast<QSlider *>(control)) {
        if (slider->isEnabled())
            slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else
        static_cast<QAbstractButton *>(control)->click();
}

// A station window as the sweep opens it, its inputs filled so that each of its controls sends
// something: "status", "IB", "MM", "MasterControl", "CV table" or "locomotive details".
QWidget *newStationWindow(const QString &kind)
{
    if (kind == u"status"_s)
        return new StatusIB;
    if (kind == u"IB"_s) {
        auto *ib = new ZentraleIB;
        ctl<QLineEdit>(ib, u"txtAdresse"_s)->setText(u"3"_s);
        ctl<QLineEdit>(ib, u"txtEinzelnCV"_s)->setText(u"3"_s);
        ctl<QLineEdit>(ib, u"txtEinzelnSchreiben"_s)->setText(u"12"_s);
        auto *grid = ctl<Grid>(ib, u"grdCVs"_s);
        setCell(grid, 0, 0, u"1"_s);
        setCell(grid, 1, 0, u"29"_s);
        setCell(grid, 2, 0, u"8"_s);
        grid->setCurrentRow(0);
        return ib;
    }
    if (kind == u"MM"_s) {
        auto *mm = new ZentraleMM;
        ctl<QToolButton>(mm, u"btnUnit_2"_s)->click();
        ctl<QListWidget>(mm, u"lstRegister"_s)->setCurrentRow(0);
        ctl<QLineEdit>(mm, u"txtWert"_s)->setText(u"24"_s);
        return mm;
    }
    if (kind == u"MasterControl"_s)
        return new MasterControl;
    if (kind == u"CV table"_s) {
        Uebergabe[1] = 7;
        auto *decoder = new LokomotivenDecoder;
        decoder->grdCV()->setCurrentRow(0);
        return decoder;
    }
    if (kind != u"locomotive details"_s)
        qFatal("no station window %s", qPrintable(kind));
    LokID = 0;
    return new LokomotivenDetails;
}

// One station window set up for the sweep: the command that starts its wait, and when in that wait the
// user clicks.
struct SweepWindow
{
    QPointer<QWidget> window;
    std::function<void()> start;

    // Closes the window and lets it go before the fixtures it works on.
    void close() const
    {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Opens the window of `wait` on a collection of one locomotive (address 3, "V 200", protocol "DCC 28",
// CV 1 and 29) with a station whose special option 663 reads 1.
SweepWindow openSweepWindow(const QString &wait, WindowFixture &fixture, CommandStationModel &model)
{
    fixture.db().execute(
        u"DELETE FROM Lokomotiven; DELETE FROM Protokolle; DELETE FROM Decoder;"
        "INSERT INTO Lokomotiven (ID, lfdNr, Bezeichnung, digAdr, Decoder) VALUES (5, 1, 'V 200', '3', '7');"
        "INSERT INTO Protokolle (ID, Name, DelMark) VALUES (7, 'DCC 28', 0);"
        "INSERT INTO Decoder (ID, CV, aktuell, DelMark) VALUES (7, 1, '3', 0), (7, 29, '6', 0)"_s);
    model.specialOptions[663] = 1;
    SweepWindow run;
    const QString kind = wait.section(u',', 0, 0);
    QWidget *window = newStationWindow(kind);
    run.window = window;
    const auto click = [window](const QString &name) {
        return [window, name] { ctl<QAbstractButton>(window, name)->click(); };
    };
    const auto choose = [window](const QString &name) {
        return [window, name] { window->findChild<QAction *>(name)->trigger(); };
    };
    model.switches.replyDelayMs = 1500;
    if (kind == u"status"_s) {
        if (wait == u"status, the power byte's turn after a silent query"_s) {
            model.switches.silent = true;
            model.switches.replyDelayMs = 0;
            run.start = [window] {
                ctl<QPushButton>(window, u"btnStart"_s)->click();
                ctl<QPushButton>(window, u"btnPower_1"_s)->click();
            };
        } else {
            model.switches.replyDelayMs = wait.endsWith(u"pause"_s) ? 0 : 1500;
            run.start = click(u"btnStart"_s);
        }
    } else if (kind == u"IB"_s) {
        if (wait.contains(u"panel"_s)) {
            run.start = [window] {
                ctl<QCheckBox>(window, u"chkFunctions_1"_s)->click();
                ctl<QCheckBox>(window, u"chkFunctions_2"_s)->click();
            };
        } else if (wait.contains(u"list read"_s)) {
            run.start = click(u"btnMehrereLesen"_s);
        } else if (wait.contains(u"list write"_s)) {
            auto *grid = ctl<Grid>(window, u"grdCVs"_s);
            for (int row = 0; row < 3; ++row)
                setCell(grid, row, 1, QString::number(row + 10));
            run.start = click(u"btnMehrereSchreiben_1"_s);
        } else {
            run.start = click(wait.contains(u"write"_s) ? u"btnEinzelnSchreiben"_s : u"btnEinzelnLesen"_s);
        }
    } else if (kind == u"MM"_s) {
        model.ctsLowAfterResetMs = 2500;
        run.start = click(u"btnSchreiben"_s);
    } else if (kind == u"MasterControl"_s) {
        model.locomotiveList = {"3, 28, DCC, A"};
        run.start = click(u"btnMCAuslesen"_s);
    } else if (kind == u"CV table"_s) {
        run.start = choose(wait.contains(u"writing all"_s)   ? u"mnuIB_alleSchreiben"_s
                           : wait.contains(u"reading all"_s) ? u"mnuIB_alleLesen"_s
                                                              : u"mnuIB_aktCVeinlesen"_s);
    } else {
        model.switches.silent = wait.contains(u"silent"_s);
        run.start = choose(u"mnuMC"_s);
    }
    run.window->setAttribute(Qt::WA_DeleteOnClose);
    run.window->show();
    return run;
}

struct SweepResult
{
    bool enabledBefore = false;
    bool enabledAtClick = false;
    bool enabledAfter = false;
    QStringList commands;
    QString inside;
    QStringList messages; // the message boxes' texts, then the central error messages
};

// A wait an abort ends: the wait, the answer the abort comes with ("XPTRD#2": the second one) and what
// the user does (a control's name, or "close").
using AbortCase = std::tuple<QString, QString, QStringList>;

QList<AbortCase> abortCases()
{
    return {
        {u"status, the wait for the version"_s, u"XV"_s, {u"btnReset"_s, u"close"_s}},
        {u"status, the wait for the version"_s, u"XY"_s, {u"btnReset"_s, u"close"_s}},
        {u"status, the wait for a special option"_s, u"Sonderoption#2"_s, {u"btnReset"_s, u"close"_s}},
        {u"IB, a single read"_s, u"XPTRD"_s, {u"btnAbbrechen"_s, u"close"_s}},
        {u"IB, XPT0 after a single write"_s, u"XPTWD"_s, {u"btnAbbrechen"_s, u"close"_s}},
        {u"IB, a list read"_s, u"XPTRD#1"_s, {u"btnAbbrechen"_s, u"close"_s}},
        {u"IB, a panel command's turn"_s, u"XF#1"_s, {u"btnAbbrechen"_s, u"close"_s}},
        {u"MM, the reset's CTS wait"_s, u"CTS"_s, {u"close"_s}},
        {u"MM, the wait for XPT1's answer"_s, u"XPT1"_s, {u"close"_s}},
        {u"CV table, reading the current CV"_s, u"XPTRD"_s, {u"mnuIB_Abbrechen"_s, u"close"_s}},
        {u"CV table, writing all, the pause before a CV"_s, u"XPTWD#1"_s, {u"mnuIB_Abbrechen"_s, u"close"_s}},
    };
}

// What else is so when the user acts, besides the waiting window and its transfer.
namespace condition {
// Nothing: the action is a call posted at that moment.
const QString kPosted;
// The action's button is clicked as the window system brings a click: user input, waiting in the event
// queue as the transfer's wait returns.
const QString kWindowSystemClick = u"clicked as the window system brings it"_s;
// Another station window was opened before the transfer and stays open; it holds a gate of its own.
const QString kOtherWindow = u"another station window open"_s;
// Besides, that window's start control is clicked first, in the same turn as the action.
const QString kOtherStart = u"another station window's start clicked first"_s;
} // namespace condition

// The action that closes the other station window: it leaves the port the transfer works on open.
const QString kOtherWindowCloses = u"the other station window closed"_s;

// The station window opened beside the waiting one, and the control that starts its transfer.
std::pair<QString, QString> otherStationWindow(const QString &wait)
{
    if (wait.startsWith(u"status"_s))
        return {u"IB"_s, u"btnEinzelnLesen"_s};
    return {u"status"_s, u"btnStart"_s};
}

// Only the reset sends anything of its own: its bytes. `when` names the moment in the rows' names. With
// `conditions`, each action is also given under each of them where it applies (a window-system click
// only on a button), and each wait gets the other station window's close as an action of its own.
void addAbortRows(const QList<AbortCase> &cases, const char *when, const QStringList &conditions = {})
{
    QTest::addColumn<QString>("wait");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("after"); // what the station receives from that moment on
    const auto addRow = [when](const QString &wait, const QString &answer, const QString &action,
                               const QString &condition) {
        QTest::addRow("%s: %s %s the answer to %s%s%s", qPrintable(wait), qPrintable(action), when,
                      qPrintable(answer), condition.isEmpty() ? "" : ", ", qPrintable(condition))
            << wait << answer << action << condition
            << (action == u"btnReset"_s ? QStringList{u"X@@"_s} : QStringList{});
    };
    for (const auto &[wait, answer, actions] : cases) {
        for (const QString &action : actions) {
            addRow(wait, answer, action, condition::kPosted);
            for (const QString &condition : conditions) {
                if (condition != condition::kWindowSystemClick || action.startsWith(u"btn"_s))
                    addRow(wait, answer, action, condition);
            }
        }
        if (conditions.contains(condition::kOtherWindow))
            addRow(wait, answer, kOtherWindowCloses, condition::kOtherWindow);
    }
}

} // namespace

class TestClicksInWaits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void statusClicks_data();
    void statusClicks();
    void lesenWhileAPanelCommandWaits();
    void everyControlInEveryWait_data();
    void everyControlInEveryWait();
    void nothingMoreAfterAnAbortWithTheAnswer_data();
    void nothingMoreAfterAnAbortWithTheAnswer();
    void nothingMoreAfterAnAbortRightAfterTheAnswer_data();
    void nothingMoreAfterAnAbortRightAfterTheAnswer();

private:
    // When the user acts: in the pass that brings the answer, or right after it, the click still waiting
    // in the event queue as the wait returns with the answer whole.
    enum class Moment { WithTheAnswer, RightAfterTheAnswer };

    SweepResult sweep(const QString &wait, qint64 clickAtMs, const QString &control, const QString &guest,
                      bool click);
    struct AbortRun
    {
        qint64 actionAtMs = -1; // -1: the first run had no such answer
        QList<CommandStationModel::Command> received;
        QList<CommandStationModel::Command> receivedWithout; // what the run without the action sent
        QByteArray bytesFromThen;
        QStringList errors;        // the central error messages
        QStringList errorsWithout; // the same of the run without the action
        bool otherStartEnabled = false;
    };
    AbortRun endWithTheAnswer(const QString &wait, const QString &answer, const QString &action,
                              const QString &condition, Moment moment);
    void verifyNothingMoreAfter(Moment moment);
};

void TestClicksInWaits::statusClicks_data()
{
    QTest::addColumn<bool>("silent");       // else every answer comes half a second late
    QTest::addColumn<QStringList>("clicks"); // "ms:control", from the start of the query (silent: its end)
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("power");        // the station's, at the end (on before)
    QTest::addColumn<bool>("read");         // the query showed the version
    const QStringList query{u"XV"_s, u"XY"_s, u"XB"_s};
    const QStringList options(7, u"Sonderoption"_s);
    QTest::newRow("power off during the query")
        << false << QStringList{u"300:btnPower_1"_s}
        << (QStringList{u"XV"_s, u"PowerOff"_s, u"XY"_s, u"XB"_s} + options) << false << true;
    QTest::newRow("power off, and on in the query's pause")
        << false << QStringList{u"300:btnPower_1"_s, u"2200:btnPower_0"_s}
        << (QStringList{u"XV"_s, u"PowerOff"_s, u"XY"_s, u"XB"_s, u"PowerOn"_s} + options) << true << true;
    QTest::newRow("reset during the query ends it")
        << false << QStringList{u"300:btnReset"_s} << QStringList{u"XV"_s, u"X@@"_s} << false << false;
    QTest::newRow("power off, then the reset, during the query")
        << false << QStringList{u"300:btnPower_1"_s, u"700:btnReset"_s}
        << QStringList{u"XV"_s, u"PowerOff"_s, u"XY"_s, u"X@@"_s} << false << true;
    QTest::newRow("after a silent query: off, on")
        << true << QStringList{u"0:btnPower_1"_s, u"500:btnPower_0"_s}
        << QStringList{u"XV"_s, u"PowerOff"_s, u"PowerOn"_s} << true << false;
    QTest::newRow("after a silent query: off, on, reset")
        << true << QStringList{u"0:btnPower_1"_s, u"500:btnPower_0"_s, u"1000:btnReset"_s}
        << QStringList{u"XV"_s, u"PowerOff"_s, u"PowerOn"_s, u"X@@"_s} << false << false;
    QTest::newRow("after a silent query: on, off")
        << true << QStringList{u"0:btnPower_0"_s, u"500:btnPower_1"_s}
        << QStringList{u"XV"_s, u"PowerOn"_s, u"PowerOff"_s} << false << false;
}

// "Power on", "Power off" and "Reset / Kaltstart" act during a query: their bytes go out between the
// query's commands, a reset ends the query, and after a query the station left unanswered every click
// sends its byte, in the order clicked, so the station ends as the last click set it.
void TestClicksInWaits::statusClicks()
{
    QFETCH(bool, silent);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, commands);
    QFETCH(bool, power);
    QFETCH(bool, read);
    Bench bench;
    CommandStationModel &model = bench.station.station.model();
    model.power = true;
    model.specialOptions[663] = 1;
    model.switches.silent = silent;
    model.switches.replyDelayMs = silent ? 0 : 500;
    StatusIB status;
    QList<qint64> clickedAt;
    const auto schedule = [&](qint64 from) {
        for (const QString &click : std::as_const(clicks)) {
            const qint64 at = click.section(u':', 0, 0).toLongLong();
            const QString name = click.section(u':', 1);
            if (silent && at == 0)
                continue;
            bench.station.clock.scheduleAt(from + at, [&, name] {
                clickedAt << bench.station.clock.monotonicMs();
                QVERIFY(ctl<QPushButton>(&status, name)->isEnabled());
                ctl<QPushButton>(&status, name)->click();
            });
        }
    };
    if (!silent)
        schedule(0);
    ctl<QPushButton>(&status, u"btnStart"_s)->click();
    if (silent) {
        QCOMPARE(bench.dialogs.messages().size(), 1);
        QCOMPARE(bench.dialogs.messages().at(0).text, kIntelliBoxSilent);
        schedule(bench.station.clock.monotonicMs());
        ctl<QPushButton>(&status, clicks.at(0).section(u':', 1))->click();
    } else {
        QVERIFY(bench.dialogs.messages().isEmpty());
    }
    // What is still queued goes from the event loop.
    QCoreApplication::processEvents();
    QCOMPARE(clickedAt.size(), silent ? clicks.size() - 1 : clicks.size());
    QCOMPARE(commandNames(model), commands);
    const QString inside = commandInsideAnAnswer(model);
    QVERIFY2(inside.isEmpty(), qPrintable(inside));
    QCOMPARE(model.power, power);
    QCOMPARE(statusRows(status).at(0).isEmpty(), !read);
    QVERIFY(ctl<QPushButton>(&status, u"btnStart"_s)->isEnabled());
}

// A slow IntelliBox: F1, F2 (waiting for F1's answer), and "lesen" with a new CV number meanwhile. "lesen"
// is off while the panel's command waits; once it is through, the read shows the new CV's value.
void TestClicksInWaits::lesenWhileAPanelCommandWaits()
{
    Bench bench;
    CommandStationModel &model = bench.station.station.model();
    model.switches.replyDelayMs = 3000;
    model.cvs[3] = 47;
    model.cvs[8] = 97;
    ZentraleIB ib;
    ctl<QLineEdit>(&ib, u"txtAdresse"_s)->setText(u"3"_s);
    auto *cv = ctl<QLineEdit>(&ib, u"txtEinzelnCV"_s);
    auto *lesen = ctl<QPushButton>(&ib, u"btnEinzelnLesen"_s);
    auto *wert = ctl<QLabel>(&ib, u"lblEinzelnWert"_s);
    cv->setText(u"3"_s);
    lesen->click();
    QCOMPARE(wert->text(), u"47"_s);
    model.clearLogs();

    ctl<QCheckBox>(&ib, u"chkFunctions_1"_s)->click();
    bool enabledAtClick = true;
    const qint64 from = bench.station.clock.monotonicMs();
    bench.station.clock.scheduleAt(from + 1000, [&] {
        cv->setText(u"8"_s);
        enabledAtClick = lesen->isEnabled();
        lesen->click();
    });
    ctl<QCheckBox>(&ib, u"chkFunctions_2"_s)->click();
    QCoreApplication::processEvents();
    if (enabledAtClick) {
        // Taken at its turn, after the panel's command.
        QCOMPARE(commandNames(model), (QStringList{u"XF"_s, u"XF"_s, u"XPTRD"_s, u"XPT0"_s}));
        QCOMPARE(wert->text(), u"97"_s);
    } else {
        QCOMPARE(commandNames(model), (QStringList{u"XF"_s, u"XF"_s}));
        QVERIFY(lesen->isEnabled());
        lesen->click();
        QCOMPARE(wert->text(), u"97"_s);
    }
    QCOMPARE(cv->text(), u"8"_s);
    const QString inside = commandInsideAnAnswer(model);
    QVERIFY2(inside.isEmpty(), qPrintable(inside));
    QVERIFY(bench.dialogs.messages().isEmpty());
}

// `control` is one control's name, or several joined by "+", worked in that order in one turn of the
// wait (what counts is the last). With a `guest`, that station window is opened in the wait, its control
// worked, and the window closed again, as the user does with a window opened over the waiting one; the
// run without the click has no guest at all.
SweepResult TestClicksInWaits::sweep(const QString &wait, qint64 clickAtMs, const QString &controlName,
                                     const QString &guest, bool click)
{
    WindowFixture fixture(WindowFixture::Options{.scriptedDialogs = true});
    StationFixture station(wait.startsWith(u"MasterControl"_s) || wait.startsWith(u"locomotive"_s)
                               ? Type::MasterControl
                               : Type::IntelliBox);
    CommandStationModel &model = station.station.model();
    SweepWindow run = openSweepWindow(wait, fixture, model);
    const auto controlsIn = [&controlName](QWidget *window) {
        QList<QObject *> controls;
        for (const QString &name : controlName.split(u'+')) {
            QObject *control = window->findChild<QObject *>(name);
            if (!control)
                qFatal("control %s missing", qPrintable(name));
            controls << control;
        }
        return controls;
    };
    QList<QObject *> controls = guest.isEmpty() ? controlsIn(run.window) : QList<QObject *>{};
    SweepResult result;
    if (!controls.isEmpty())
        result.enabledBefore = enabledNow(controls.constLast());
    QPointer<QWidget> guestWindow;
    const qint64 from = station.clock.monotonicMs();
    station.clock.scheduleAt(from + clickAtMs, [&] {
        if (!guest.isEmpty()) {
            if (!click)
                return;
            guestWindow = newStationWindow(guest);
            guestWindow->show();
            controls = controlsIn(guestWindow);
        }
        for (QObject *control : std::as_const(controls)) {
            result.enabledAtClick = enabledNow(control);
            if (click)
                work(control);
        }
        if (guestWindow) {
            guestWindow->close();
            guestWindow->deleteLater();
        }
    });
    run.start();
    // The click came in the wait; what it queued goes from the event loop.
    if (station.clock.monotonicMs() < from + clickAtMs)
        qFatal("the wait ended before the click");
    QCoreApplication::processEvents();
    if (guest.isEmpty())
        result.enabledAfter = enabledNow(controls.constLast());
    result.commands = commandNames(model);
    result.inside = commandInsideAnAnswer(model);
    for (const MessageBoxRequest &message : fixture.dialogs().messages())
        result.messages << message.text;
    result.messages << fixture.errors();
    run.close();
    return result;
}

void TestClicksInWaits::everyControlInEveryWait_data()
{
    QTest::addColumn<QString>("wait");
    QTest::addColumn<qint64>("clickAtMs");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("command"); // what the control sends, as the station names it
    QTest::addColumn<QString>("guest");   // the window the control is in, opened in the wait (else the waiting one)
    const QList<std::pair<QString, QString>> status{{u"btnStart"_s, u"XV"_s},
                                                    {u"btnPower_0"_s, u"PowerOn"_s},
                                                    {u"btnPower_1"_s, u"PowerOff"_s},
                                                    {u"btnReset"_s, u"X@@"_s}};
    const QList<std::pair<QString, QString>> panel{{u"btnAnfahren"_s, u"Fahrbefehl"_s},
                                                   {u"btnStop"_s, u"Fahrbefehl"_s},
                                                   {u"btnFahrtrichtungswechsel"_s, u"Fahrbefehl"_s},
                                                   {u"chkFunktion"_s, u"Fahrbefehl"_s},
                                                   {u"sldFahrstufen"_s, u"Fahrbefehl"_s}};
    QList<std::pair<QString, QString>> ib{{u"btnEinzelnLesen"_s, u"XPTRD"_s},
                                          {u"btnEinzelnSchreiben"_s, u"XPTWD"_s},
                                          {u"btnMehrereLesen"_s, u"XPTRD"_s},
                                          {u"btnMehrereSchreiben_1"_s, u"XPTWD"_s},
                                          {u"btnFahrtrichtung_0"_s, u"XL"_s},
                                          {u"btnFahrtrichtung_1"_s, u"XL"_s},
                                          {u"chkFunctions_3"_s, u"XF"_s}};
    ib += panel;
    QList<std::pair<QString, QString>> mm{{u"btnSchreiben"_s, u"X@@"_s}};
    mm += panel;
    // The unit chosen anew during the register sequence: "schreiben" stays off until the sequence is
    // through.
    QList<std::pair<QString, QString>> mmInSequence = mm;
    mmInSequence.append({u"btnUnit_2+btnSchreiben"_s, u"X@@"_s});
    const QList<std::pair<QString, QString>> mc{{u"btnMCAuslesen"_s, u"XLOCDUMP"_s},
                                                {u"mnuPopUpMC_auslesen"_s, u"XLOCDUMP"_s}};
    const QList<std::pair<QString, QString>> cvTable{{u"mnuIB_aktCVeinlesen"_s, u"XPTRD"_s},
                                                     {u"mnuIB_aktCVschreiben"_s, u"XPTWD"_s},
                                                     {u"mnuIB_alleLesen"_s, u"XPTRD"_s},
                                                     {u"mnuIB_alleSchreiben"_s, u"XPTWD"_s}};
    const QList<std::pair<QString, QString>> details{{u"mnuMC"_s, u"XLOCADD"_s}};
    const QList<std::tuple<QString, qint64, QList<std::pair<QString, QString>>>> waits{
        {u"status, the wait for the version"_s, 700, status},
        {u"status, the query's pause"_s, 500, status},
        {u"status, the wait for a special option"_s, 6000, status},
        {u"status, the power byte's turn after a silent query"_s, 10500, status},
        {u"IB, a single read"_s, 700, ib},
        {u"IB, XPT0 after a single write"_s, 2000, ib},
        {u"IB, a list read"_s, 2000, ib},
        {u"IB, a panel command's turn"_s, 500, ib},
        // The IntelliBox sequence: a pause, the reset at 1 s, its CTS wait from 2 s, "XPT1" at 4.5 s and
        // its answer from 5.5 s, drive commands, "XPT0" at 8 s.
        {u"MM, the first pause"_s, 500, mmInSequence},
        {u"MM, the reset's CTS wait"_s, 2500, mmInSequence},
        {u"MM, the wait for XPT1's answer"_s, 5700, mmInSequence},
        {u"MM, XPT0's pause"_s, 9000, mmInSequence},
        {u"MasterControl, the list read"_s, 700, mc},
        {u"CV table, reading the current CV"_s, 700, cvTable},
        {u"CV table, writing all, the pause before a CV"_s, 500, cvTable},
        {u"locomotive details, the MasterControl transfer"_s, 700, details},
        {u"locomotive details, the MasterControl transfer to a silent station"_s, 700, details},
    };
    for (const auto &[wait, at, controls] : waits) {
        for (const auto &[control, command] : controls)
            QTest::addRow("%s: %s", qPrintable(wait), qPrintable(control))
                << wait << at << control << command << QString();
    }
    // A station window opened over the waiting one (the CV table from the detail window while its
    // transfer awaits the MasterControl): its controls are as much in that wait as the waiting window's.
    using Guests = QList<std::pair<QString, QList<std::pair<QString, QString>>>>;
    const Guests guests{{u"CV table"_s, cvTable}, {u"IB"_s, ib}, {u"MM"_s, mm}, {u"status"_s, status},
                        {u"MasterControl"_s, mc}};
    // A MasterControl knows no IntelliBox power byte or reset: of the status window only its query.
    Guests overMasterControl = guests;
    overMasterControl[3].second = {status.at(0)};
    const QList<std::tuple<QString, qint64, Guests>> hosts{
        {u"locomotive details, the MasterControl transfer to a silent station"_s, 700, overMasterControl},
        {u"IB, a single read"_s, 700, guests}};
    for (const auto &[wait, at, guestsOfWait] : hosts) {
        for (const auto &[guest, controls] : guestsOfWait) {
            for (const auto &[control, command] : controls)
                QTest::addRow("%s: %s of the %s window opened in it", qPrintable(wait), qPrintable(control),
                              qPrintable(guest))
                    << wait << at << control << command << guest;
        }
    }
}

// Every station window, in each of its waits, every control that sends a command clicked, its own or
// one of a station window opened meanwhile: it was off (and comes back afterwards) and the wait ended as
// it does without the click, or its command reached the station, at its turn.
void TestClicksInWaits::everyControlInEveryWait()
{
    QFETCH(QString, wait);
    QFETCH(qint64, clickAtMs);
    QFETCH(QString, control);
    QFETCH(QString, command);
    QFETCH(QString, guest);
    const SweepResult without = sweep(wait, clickAtMs, control, guest, false);
    const SweepResult with = sweep(wait, clickAtMs, control, guest, true);
    QVERIFY2(without.inside.isEmpty(), qPrintable(without.inside));
    QVERIFY2(with.inside.isEmpty(), qPrintable(with.inside));
    QCOMPARE(with.enabledAfter, with.enabledBefore);
    // The waiting transfer ends with its own outcome: no abort nobody gave, no port closed under it.
    if (!with.enabledAtClick || !guest.isEmpty())
        QCOMPARE(with.messages.join(u" | "_s), without.messages.join(u" | "_s));
    if (!with.enabledAtClick) {
        QCOMPARE(with.commands, without.commands);
        return;
    }
    QVERIFY2(with.commands.count(command) > without.commands.count(command),
             qPrintable(u"clicked: "_s + with.commands.join(u' ') + u"; not clicked: "_s + without.commands.join(u' ')));
}

// Runs the window's transfer twice: once to learn when the answer named `answer` reaches the line
// ("XPTRD#2": the answer to the second XPTRD; "CTS": CTS back after the reset), then with `action` ("close",
// the other station window's close, or a control clicked) at that very moment: ahead of the answer in
// the same pass, or posted then (or, as a window-system click, queued then), to be handled after it.
// `condition` adds what else is so (the `condition` namespace); both runs have the other station window
// open when it names one. The result holds what the station received in the second run, that moment,
// every byte written from then on, whole commands or not (the first half of a split drive command is
// none yet), and the errors reported.
TestClicksInWaits::AbortRun TestClicksInWaits::endWithTheAnswer(const QString &wait, const QString &answer,
                                                                const QString &action, const QString &condition,
                                                                Moment moment)
{
    AbortRun result;
    const bool withOther = condition == condition::kOtherWindow || condition == condition::kOtherStart;
    for (const bool acting : {false, true}) {
        WindowFixture fixture(WindowFixture::Options{.scriptedDialogs = true});
        StationFixture station;
        CommandStationModel &model = station.station.model();
        SweepWindow run = openSweepWindow(wait, fixture, model);
        const QString otherStartName = otherStationWindow(wait).second;
        QPointer<QWidget> other;
        if (withOther) {
            other = newStationWindow(otherStationWindow(wait).first);
            other->setAttribute(Qt::WA_DeleteOnClose);
            other->show();
        }
        if (acting) {
            if (result.actionAtMs < 0)
                return result;
            // Scheduled before the transfer's command, this runs ahead of the answer in the pass that
            // brings it.
            station.clock.scheduleAt(result.actionAtMs, [&, moment, otherStartName] {
                if (condition == condition::kWindowSystemClick) {
                    queueWindowSystemClick(ctl<QWidget>(run.window, action));
                    return;
                }
                const auto act = [&, action, otherStartName] {
                    if (condition == condition::kOtherStart) {
                        auto *start = ctl<QAbstractButton>(other, otherStartName);
                        result.otherStartEnabled = start->isEnabled();
                        start->click();
                    }
                    if (action == u"close"_s)
                        run.window->close();
                    else if (action == kOtherWindowCloses)
                        other->close();
                    else
                        work(run.window->findChild<QObject *>(action));
                };
                if (moment == Moment::WithTheAnswer)
                    act();
                else
                    QMetaObject::invokeMethod(run.window.data(), act, Qt::QueuedConnection);
            });
        }
        run.start();
        QCoreApplication::processEvents();
        if (!acting) {
            result.errorsWithout = fixture.errors();
            result.receivedWithout = model.commands();
            const auto &commands = model.commands();
            if (answer == u"CTS"_s) {
                for (const CommandStationModel::Command &command : commands) {
                    if (command.name == u"X@@"_s)
                        result.actionAtMs = command.atMs + model.ctsLowAfterResetMs;
                }
            } else {
                // The k-th answer is the k-th answered command's (each comes in one piece here).
                const QString name = answer.section(u'#', 0, 0);
                int left = answer.contains(u'#') ? answer.section(u'#', 1).toInt() : 1;
                qsizetype k = 0;
                for (const CommandStationModel::Command &command : commands) {
                    if (!kAnswered.contains(command.name))
                        continue;
                    if (command.name == name && --left == 0 && k < model.replies().size())
                        result.actionAtMs = model.replies().at(k).atMs;
                    ++k;
                }
            }
        } else {
            result.errors = fixture.errors();
            result.received = model.commands();
            for (const CommandStationModel::Piece &write : station.station.writes()) {
                if (write.atMs >= result.actionAtMs)
                    result.bytesFromThen += write.bytes;
            }
        }
        if (other)
            other->close();
        run.close();
    }
    return result;
}

void TestClicksInWaits::nothingMoreAfterAnAbortWithTheAnswer_data()
{
    addAbortRows(abortCases(), "with");
}

// The abort, the reset or the close comes in the same pass of the event loop as the answer the transfer
// waits for: nothing more of that transfer reaches the station, only the reset's own bytes.
void TestClicksInWaits::nothingMoreAfterAnAbortWithTheAnswer()
{
    verifyNothingMoreAfter(Moment::WithTheAnswer);
}

void TestClicksInWaits::nothingMoreAfterAnAbortRightAfterTheAnswer_data()
{
    QList<AbortCase> cases;
    // The panel's second command waited for the first one's answer and goes out with it, before the
    // abort that comes after: it is no command after the abort.
    for (const AbortCase &c : abortCases()) {
        if (!std::get<0>(c).contains(u"panel"_s))
            cases.append(c);
    }
    cases += QList<AbortCase>{
        {u"IB, a list read"_s, u"XPTRD#2"_s, {u"btnAbbrechen"_s, u"close"_s}},
        {u"IB, a list write"_s, u"XPTWD#1"_s, {u"btnAbbrechen"_s, u"close"_s}},
        {u"IB, a list write"_s, u"XPTWD#3"_s, {u"btnAbbrechen"_s, u"close"_s}},
        {u"CV table, reading all"_s, u"XPTRD#1"_s, {u"mnuIB_Abbrechen"_s, u"close"_s}},
        {u"MM, the wait for XPT0's answer"_s, u"XPT0"_s, {u"close"_s}},
    };
    addAbortRows(cases, "right after",
                 {condition::kWindowSystemClick, condition::kOtherWindow, condition::kOtherStart});
}

// The abort, the reset or the close comes right after the answer, between two commands of the transfer
// (its next row, the closing "XPT0", the next step of a sequence): it ends the transfer as one given in
// the wait does, also when it is a click the window system brings, and with another station window
// open, whose start control stays off meanwhile. The other window closed then leaves the port open: the
// transfer goes on to its end as it would have.
void TestClicksInWaits::nothingMoreAfterAnAbortRightAfterTheAnswer()
{
    verifyNothingMoreAfter(Moment::RightAfterTheAnswer);
}

void TestClicksInWaits::verifyNothingMoreAfter(Moment moment)
{
    QFETCH(QString, wait);
    QFETCH(QString, answer);
    QFETCH(QString, action);
    QFETCH(QString, condition);
    QFETCH(QStringList, after);
    const AbortRun run = endWithTheAnswer(wait, answer, action, condition, moment);
    QVERIFY2(run.actionAtMs >= 0, "the transfer got no such answer");
    // It ends without an error the transfer left alone does not report (no write to a port closed under it).
    QCOMPARE(run.errors.join(u" | "_s), run.errorsWithout.join(u" | "_s));
    if (action == kOtherWindowCloses) {
        const auto described = [](const QList<CommandStationModel::Command> &commands) {
            QStringList out;
            for (const CommandStationModel::Command &command : commands)
                out << command.name + u' ' + QString::fromLatin1(command.bytes.toHex(' '));
            return out;
        };
        QCOMPARE(described(run.received), described(run.receivedWithout));
        return;
    }
    QStringList names;
    QStringList all;
    QByteArray commandBytes;
    for (const CommandStationModel::Command &command : run.received) {
        all << command.name;
        if (command.atMs >= run.actionAtMs) {
            names << command.name;
            commandBytes += command.bytes;
        }
    }
    QVERIFY2(names == after, qPrintable(u"from %1 ms: %2 (all: %3)"_s.arg(run.actionAtMs).arg(names.join(u' '), all.join(u' '))));
    // Nor the first half of a command that never became whole.
    QCOMPARE(run.bytesFromThen.toHex(' '), commandBytes.toHex(' '));
    QVERIFY(!run.otherStartEnabled);
}

QTEST_MAIN(TestClicksInWaits)
#include "tst_clicks_in_waits.moc"
