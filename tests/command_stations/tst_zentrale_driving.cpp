// The command-station windows' driving panel against the simulated station on virtual time: speed,
// direction and functions, and what it refuses.
#include "zentrale_window_helpers.h"
#include "command_stations/fahrpult.h"
#include "stations/station_line.h"

using namespace Qt::StringLiterals;
using namespace zentrale_window_test;

namespace {

// One driving panel action as the user does it: "slider:n", "anfahren:text", "stop", "wechsel",
// "funktion", "vor", "zurueck", "F1" to "F8", and "abbrechen" (the window's, for its programming track).
void act(ZentraleIB &ib, const QString &a)
{
    if (a.startsWith(u"slider:"_s)) {
        ctl<QSlider>(&ib, u"sldFahrstufen"_s)->setValue(a.mid(7).toInt());
    } else if (a.startsWith(u"anfahren:"_s)) {
        ctl<QLineEdit>(&ib, u"txtFahrstufe"_s)->setText(a.mid(9));
        ctl<QPushButton>(&ib, u"btnAnfahren"_s)->click();
    } else if (a == u"stop"_s) {
        ctl<QPushButton>(&ib, u"btnStop"_s)->click();
    } else if (a == u"wechsel"_s) {
        ctl<QPushButton>(&ib, u"btnFahrtrichtungswechsel"_s)->click();
    } else if (a == u"abbrechen"_s) {
        ctl<QPushButton>(&ib, u"btnAbbrechen"_s)->click();
    } else if (a == u"funktion"_s) {
        ctl<QCheckBox>(&ib, u"chkFunktion"_s)->click();
    } else if (a == u"vor"_s || a == u"zurueck"_s) {
        ctl<QPushButton>(&ib, a == u"vor"_s ? u"btnFahrtrichtung_1"_s : u"btnFahrtrichtung_0"_s)->click();
    } else {
        ctl<QCheckBox>(&ib, u"chkFunctions_"_s + a.mid(1))->click();
    }
}

// What the panel shows of the locomotive: the slider, the speed label with its colour, the function
// bit and the boxes F1 to F8.
QStringList panelShows(ZentraleIB &ib)
{
    const auto *label = ctl<QLabel>(&ib, u"lblFahrstufe"_s);
    QString functions;
    for (int f = 1; f <= 8; ++f)
        functions += ctl<QCheckBox>(&ib, u"chkFunctions_"_s + QString::number(f))->isChecked() ? u'1' : u'0';
    return {u"slider "_s + QString::number(ctl<QSlider>(&ib, u"sldFahrstufen"_s)->value()),
            u"Fahrstufe "_s + label->text() + u' ' + label->palette().color(QPalette::Window).name(),
            u"Funktion "_s + (ctl<QCheckBox>(&ib, u"chkFunktion"_s)->isChecked() ? u"on"_s : u"off"_s),
            u"F1-F8 "_s + functions};
}

} // namespace

class TestZentraleDriving : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void drivingPanel_data();
    void drivingPanel();
    void speedLabelColours();
    void drivingPanelRefusals();
    void absoluteDirectionShowsWhatWasSent_data();
    void absoluteDirectionShowsWhatWasSent();
    void motorolaFunctionsSendNothing();
    void commandThatDidNotGoOut_data();
    void commandThatDidNotGoOut();
    void panelCommandInsideTheWindowsTransfer_data();
    void panelCommandInsideTheWindowsTransfer();
};

// Panel actions (see act) and the bytes they send.
void TestZentraleDriving::drivingPanel_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QList<QByteArray>>("bytes");
    const auto d = [](int drive) { return b({drive, 3}); };
    QTest::newRow("slider top") << QStringList{u"slider:1"_s} << QList<QByteArray>{d(14)};
    QTest::newRow("slider top with function")
        << QStringList{u"funktion"_s, u"slider:1"_s} << QList<QByteArray>{d(16), d(30)};
    QTest::newRow("slider bottom") << QStringList{u"slider:1"_s, u"slider:15"_s} << QList<QByteArray>{d(14), d(0)};
    QTest::newRow("anfahren empty") << QStringList{u"anfahren:"_s} << QList<QByteArray>{d(0)};
    QTest::newRow("anfahren 5") << QStringList{u"anfahren:5"_s} << QList<QByteArray>{d(5), d(5)};
    QTest::newRow("anfahren 15 refused") << QStringList{u"anfahren:15"_s} << QList<QByteArray>{};
    QTest::newRow("stop at 9") << QStringList{u"slider:6"_s, u"stop"_s} << QList<QByteArray>{d(9), d(0), d(0)};
    QTest::newRow("direction change at 9")
        << QStringList{u"slider:6"_s, u"wechsel"_s} << QList<QByteArray>{d(9), d(0), d(15)};
    QTest::newRow("direction change with function")
        << QStringList{u"funktion"_s, u"slider:6"_s, u"wechsel"_s} << QList<QByteArray>{d(16), d(25), d(16), d(31)};
    QTest::newRow("function at 5 and off")
        << QStringList{u"slider:10"_s, u"funktion"_s, u"funktion"_s} << QList<QByteArray>{d(5), d(21), d(5)};
    QTest::newRow("F1 and F4") << QStringList{u"F1"_s, u"F4"_s}
                               << QList<QByteArray>{"XF 3, 1,0,0,0,0,0,0,0,\r", "XF 3, 1,0,0,1,0,0,0,0,\r"};
    QTest::newRow("forwards, backwards") << QStringList{u"vor"_s, u"zurueck"_s}
                                         << QList<QByteArray>{"XL 3, 0, 1, 1, 0, 0, 0, 0\r",
                                                              "XL 3, 0, 1, 0, 0, 0, 0, 0\r"};
    // "abbrechen" ends a transfer of the programming track; the panel's next click is none of it.
    QTest::newRow("slider top after abbrechen") << QStringList{u"abbrechen"_s, u"slider:1"_s} << QList<QByteArray>{d(14)};
    QTest::newRow("F1 after abbrechen") << QStringList{u"abbrechen"_s, u"F1"_s}
                                        << QList<QByteArray>{"XF 3, 1,0,0,0,0,0,0,0,\r"};
}

void TestZentraleDriving::drivingPanel()
{
    QFETCH(QStringList, actions);
    QFETCH(QList<QByteArray>, bytes);
    Bench bench;
    ZentraleIB ib;
    ctl<QLineEdit>(&ib, u"txtAdresse"_s)->setText(u"3"_s);
    for (const QString &a : actions)
        act(ib, a);
    QCOMPARE(bench.station.takeWrites(), bytes);
    if (actions.contains(u"anfahren:15"_s)) {
        QCOMPARE(bench.dialogs.messages().size(), 1);
        QCOMPARE(bench.dialogs.messages().first().text,
                 u"Der eingegebene Wert liegt über der max. möglichen Fahrstufe !     "_s);
        QCOMPARE(bench.dialogs.messages().first().title, u" Lokomotive anfahren ..."_s);
        QCOMPARE(ctl<QLineEdit>(&ib, u"txtFahrstufe"_s)->selectedText(), u"15"_s);
    } else {
        QVERIFY(bench.dialogs.messages().isEmpty());
    }
}

void TestZentraleDriving::speedLabelColours()
{
    Bench bench;
    ZentraleIB ib;
    auto *slider = ctl<QSlider>(&ib, u"sldFahrstufen"_s);
    auto *label = ctl<QLabel>(&ib, u"lblFahrstufe"_s);
    const struct
    {
        int step;
        QColor back;
        QColor text;
    } cases[] = {{6, Qt::green, Qt::black}, {7, Qt::yellow, Qt::black}, {10, Qt::yellow, Qt::black},
                 {11, Qt::red, Qt::white}, {0, Qt::green, Qt::black}};
    for (const auto &c : cases) {
        slider->setValue(15 - c.step);
        QCOMPARE(label->text(), QString::number(c.step));
        QCOMPARE(label->palette().color(QPalette::Window), c.back);
        QCOMPARE(label->palette().color(QPalette::WindowText), c.text);
    }
}

void TestZentraleDriving::drivingPanelRefusals()
{
    Bench bench;
    ZentraleIB ib;
    ctl<QLineEdit>(&ib, u"txtAdresse"_s)->setText(u"300"_s);
    ctl<QPushButton>(&ib, u"btnAnfahren"_s)->click();
    ctl<QPushButton>(&ib, u"btnStop"_s)->click();
    ctl<QPushButton>(&ib, u"btnFahrtrichtung_1"_s)->click();
    ctl<QLineEdit>(&ib, u"txtAdresse"_s)->setText(u"3x"_s);
    ctl<QCheckBox>(&ib, u"chkFunctions_2"_s)->click();
    QVERIFY(bench.station.takeWrites().isEmpty());
    QCOMPARE(bench.dialogs.messages().size(), 4);
    for (const MessageBoxRequest &m : bench.dialogs.messages()) {
        QCOMPARE(m.text, Refusal::kAddress);
        QCOMPARE(m.title, kCentralErrorCaption);
    }
    QCOMPARE(ctl<QSlider>(&ib, u"sldFahrstufen"_s)->value(), 15);
}

void TestZentraleDriving::absoluteDirectionShowsWhatWasSent_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("forwards") << 1 << QByteArray("XL 3, 0, 1, 1, 0, 0, 0, 0\r");
    QTest::newRow("backwards") << 0 << QByteArray("XL 3, 0, 1, 0, 0, 0, 0, 0\r");
}

// The panel shows what the station has after the absolute direction: stopped, the light on, F1 to F4
// off, F5 to F8 as they were; and the next command carries the light on.
void TestZentraleDriving::absoluteDirectionShowsWhatWasSent()
{
    QFETCH(int, button);
    QFETCH(QByteArray, sent);
    Bench bench;
    ZentraleIB ib;
    ctl<QLineEdit>(&ib, u"txtAdresse"_s)->setText(u"3"_s);
    const auto box = [&ib](const QString &name) { return ctl<QCheckBox>(&ib, name); };
    const auto anfahren = [&ib](const QString &step) {
        ctl<QLineEdit>(&ib, u"txtFahrstufe"_s)->setText(step);
        ctl<QPushButton>(&ib, u"btnAnfahren"_s)->click();
    };
    anfahren(u"7"_s);
    for (int f : {1, 4, 8})
        box(u"chkFunctions_"_s + QString::number(f))->click();
    const CommandStationModel::Locomotive &loco = bench.station.station.model().locomotives[3];
    QCOMPARE(loco.speedStep, 7);
    QVERIFY(!loco.function);
    bench.station.takeWrites();

    ctl<QPushButton>(&ib, arrayName(u"btnFahrtrichtung"_s, button))->click();
    // The command alone goes out; the station has stopped, the light on, F1 to F4 off, F8 still on ...
    QCOMPARE(bench.station.takeWrites(), QList<QByteArray>{sent});
    QCOMPARE(loco.speedStep, 0);
    QVERIFY(loco.function);
    QCOMPARE(loco.functions, (std::array<bool, 8>{false, false, false, false, false, false, false, true}));
    QCOMPARE(*loco.absoluteForward, button == 1);
    // ... and the panel shows it.
    QCOMPARE(ctl<QSlider>(&ib, u"sldFahrstufen"_s)->value(), 15);
    QCOMPARE(ctl<QLabel>(&ib, u"lblFahrstufe"_s)->text(), u"0"_s);
    QCOMPARE(ctl<QLabel>(&ib, u"lblFahrstufe"_s)->palette().color(QPalette::Window), QColor(Qt::green));
    QVERIFY(box(u"chkFunktion"_s)->isChecked());
    QList<bool> functions;
    for (int f = 1; f <= 8; ++f)
        functions << box(u"chkFunctions_"_s + QString::number(f))->isChecked();
    QCOMPARE(functions, (QList<bool>{false, false, false, false, false, false, false, true}));

    // The panel goes on from there: "anfahren" keeps the light on, a box sends F8 still on.
    anfahren(u"5"_s);
    box(u"chkFunctions_2"_s)->click();
    QCOMPARE(bench.station.takeWrites(),
             (QList<QByteArray>{b({21, 3}), b({21, 3}), "XF 3, 0,1,0,0,0,0,0,1,\r"}));
    QCOMPARE(loco.speedStep, 5);
    QVERIFY(loco.function);
    QVERIFY(loco.functions[7]);
    QVERIFY(bench.dialogs.messages().isEmpty());
}

void TestZentraleDriving::motorolaFunctionsSendNothing()
{
    Bench bench(Type::ControlUnit6021);
    ZentraleMM mm;
    for (int i = 1; i <= 4; ++i)
        ctl<QCheckBox>(&mm, u"chkFunctions_"_s + QString::number(i))->click();
    QVERIFY(!mm.findChild<QCheckBox *>(u"chkFunctions_5"_s));
    QVERIFY(!mm.findChild<QPushButton *>(u"btnFahrtrichtung_0"_s));
    QVERIFY(bench.station.takeWrites().isEmpty());
    // The panel itself drives; it has no absolute direction, and its direction change stops the
    // locomotive and shows it.
    ctl<QSlider>(&mm, u"sldFahrstufen"_s)->setValue(6);
    ctl<QPushButton>(&mm, u"btnFahrtrichtungswechsel"_s)->click();
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{b({9, 1}), b({0, 1}), b({15, 1})}));
    QCOMPARE(ctl<QSlider>(&mm, u"sldFahrstufen"_s)->value(), 15);
    QCOMPARE(ctl<QLabel>(&mm, u"lblFahrstufe"_s)->text(), u"0"_s);
}

void TestZentraleDriving::commandThatDidNotGoOut_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("next");         // the command after it, which shows what the panel holds
    QTest::addColumn<QByteArray>("nextBytes"); // at step 9 with the function bit off, F1, F2 and F5 on
    const QByteArray functionOn = b({16 + 9, 3});
    const QByteArray step2 = b({2, 3});
    QTest::newRow("slider to step 4") << u"slider:11"_s << u"funktion"_s << functionOn;
    QTest::newRow("anfahren with 5") << u"anfahren:5"_s << u"funktion"_s << functionOn;
    QTest::newRow("stop") << u"stop"_s << u"funktion"_s << functionOn;
    QTest::newRow("direction change") << u"wechsel"_s << u"funktion"_s << functionOn;
    QTest::newRow("function bit on") << u"funktion"_s << u"slider:13"_s << step2;
    QTest::newRow("absolute direction forwards") << u"vor"_s << u"slider:13"_s << step2;
    QTest::newRow("absolute direction backwards") << u"zurueck"_s << u"funktion"_s << functionOn;
    QTest::newRow("F3 on") << u"F3"_s << u"F4"_s << QByteArray("XF 3, 1,1,0,1,1,0,0,0,\r");
    QTest::newRow("F1 off") << u"F1"_s << u"F4"_s << QByteArray("XF 3, 1,1,0,1,1,0,0,0,\r");
}

// A panel command that comes while the station still owes a reply waits for its turn with the panel
// disabled. Aborted in that wait it does not go out, and the panel goes on showing what the station
// has: every control as before, and the next command carries the speed step, the function bit and the
// functions shown.
void TestZentraleDriving::commandThatDidNotGoOut()
{
    QFETCH(QString, action);
    QFETCH(QString, next);
    QFETCH(QByteArray, nextBytes);
    Bench bench;
    CommandStationModel &model = bench.station.station.model();
    VirtualClock &clock = bench.station.clock;
    ZentraleIB ib;
    auto *panel = ctl<QFrame>(&ib, u"pnlFahrpult"_s);
    ctl<QLineEdit>(&ib, u"txtAdresse"_s)->setText(u"3"_s);
    // At step 9 with F1 and F5 on; then a slow station owes the answer to F2 for three seconds.
    for (const QString &a : {u"slider:6"_s, u"F1"_s, u"F5"_s})
        act(ib, a);
    model.switches.replyDelayMs = 3000;
    act(ib, u"F2"_s);
    const QStringList before{u"slider 6"_s, u"Fahrstufe 9 #ffff00"_s, u"Funktion off"_s, u"F1-F8 11001000"_s};
    QCOMPARE(panelShows(ib), before);
    const CommandStationModel::Locomotive loco = model.locomotives.value(3);
    QVERIFY(StationLine::replyOwed());
    bench.station.takeWrites();

    const qint64 clicked = clock.monotonicMs();
    bool enabledInTheWait = true;
    clock.scheduleAt(clicked + 1000, [&] {
        enabledInTheWait = panel->isEnabled();
        ctl<QPushButton>(&ib, u"btnAbbrechen"_s)->click();
    });
    act(ib, action);
    QCOMPARE(clock.monotonicMs(), clicked + 1000);
    QVERIFY(!enabledInTheWait);
    QVERIFY(bench.station.takeWrites().isEmpty());
    QCOMPARE(panelShows(ib), before);
    QVERIFY(panel->isEnabled());

    // The next command waits for F2's answer.
    act(ib, next);
    QCOMPARE(bench.station.takeWrites(), QList<QByteArray>{nextBytes});
    QVERIFY(clock.monotonicMs() > clicked + 3000);
    const CommandStationModel::Locomotive &now = model.locomotives[3];
    QCOMPARE(now.forward, loco.forward);
    QCOMPARE(now.absoluteForward, loco.absoluteForward);
    // What the panel shows is what the station has.
    QString functions;
    for (bool on : now.functions)
        functions += on ? u'1' : u'0';
    QCOMPARE(panelShows(ib).mid(1), (QStringList{
        u"Fahrstufe "_s + QString::number(now.speedStep) + u' ' + speedStepColours(now.speedStep).background.name(),
        u"Funktion "_s + (now.function ? u"on"_s : u"off"_s), u"F1-F8 "_s + functions}));
    QVERIFY(bench.dialogs.messages().isEmpty());
}

void TestZentraleDriving::panelCommandInsideTheWindowsTransfer_data()
{
    QTest::addColumn<QString>("control");
    for (const char *control : {"sldFahrstufen", "btnStop", "btnFahrtrichtungswechsel", "chkFunktion",
                                "btnFahrtrichtung_1", "chkFunctions_3"})
        QTest::newRow(control) << QString::fromLatin1(control);
}

// The gate holds the panel while a transfer of the window runs, so no click of the user's reaches it
// then; behind that, the panel does not take an abort given to the running transfer for a stale one of
// an earlier transfer. "abbrechen" during a list read, and a panel command in the same turn of the event
// loop: the read still ends at the abort, and nothing more of it reaches the station.
void TestZentraleDriving::panelCommandInsideTheWindowsTransfer()
{
    QFETCH(QString, control);
    Bench bench;
    CommandStationModel &model = bench.station.station.model();
    VirtualClock &clock = bench.station.clock;
    model.switches.replyDelayMs = 1500;
    model.cvs = {{1, 3}, {29, 6}, {8, 97}};
    ZentraleIB ib;
    ctl<QLineEdit>(&ib, u"txtAdresse"_s)->setText(u"3"_s);
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    setCell(grid, 0, 0, u"1"_s);
    setCell(grid, 1, 0, u"29"_s);
    setCell(grid, 2, 0, u"8"_s);
    grid->setCurrentRow(0);
    QObject *panelControl = ib.findChild<QObject *>(control);
    QVERIFY(panelControl);
    bool heldAtTheCommand = false;
    clock.scheduleAt(clock.monotonicMs() + 700, [&] {
        ctl<QPushButton>(&ib, u"btnAbbrechen"_s)->click();
        heldAtTheCommand = !static_cast<QWidget *>(panelControl)->isEnabled();
        // The panel's command as a click that got through would start it.
        if (auto *slider = qobject_cast<QSlider *>(panelControl))
            slider->setValue(slider->value() - 1);
        else if (auto *box = qobject_cast<QCheckBox *>(panelControl))
            box->setChecked(!box->isChecked());
        else
            Q_EMIT static_cast<QPushButton *>(panelControl)->clicked();
    });
    ctl<QPushButton>(&ib, u"btnMehrereLesen"_s)->click();
    QCoreApplication::processEvents();
    QVERIFY(heldAtTheCommand);
    // The first CV's read, and no other.
    const auto reads = std::count_if(model.commands().cbegin(), model.commands().cend(),
                                     [](const CommandStationModel::Command &c) { return c.name == u"XPTRD"_s; });
    QCOMPARE(reads, 1);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(cell(grid, row, 1), QString());
    QVERIFY(bench.dialogs.messages().isEmpty());
}

QTEST_MAIN(TestZentraleDriving)
#include "tst_zentrale_driving.moc"
