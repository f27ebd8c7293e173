// The command-station windows driven as a user would, against the simulated station on virtual time.
#include "app/config.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/state.h"
#include "stations/station_commands.h"
#include "command_stations/ib_status.h"
#include "command_stations/register.h"
#include "command_stations/status_ib.h"
#include "command_stations/zentrale_ib.h"
#include "command_stations/zentrale_mm.h"
#include "platform/grid.h"
#include "support/help_recorder.h"
#include "support/menu_actions.h"
#include "support/recording_environment.h"
#include "support/scripted_dialogs.h"
#include "support/station_fixture.h"
#include "support/window_under_test.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using Type = CommandStationModel::Type;

namespace {

template <typename T>
T *ctl(QWidget *window, const QString &name)
{
    T *control = window->findChild<T *>(name);
    if (!control)
        qFatal("control %s missing", qPrintable(name));
    return control;
}

QByteArray b(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(quint8(v)));
    return bytes;
}

// A window's test bench: configuration defaults with distinct window colours, the station on
// virtual time, scripted message boxes and recorded help.
struct Bench
{
    explicit Bench(Type type = Type::IntelliBox) : station(type)
    {
        Konfiguration k;
        applyDefaults(k, folder.path());
        k.FarbeFenster = u"&H00C0E0FF&"_s;
        k.FarbeArbeitsflaeche = u"&H00E0FFE0&"_s;
        konfiguration() = k;
        HilfeDatei = u"Trassenhof.chm"_s;
    }
    ~Bench() { konfiguration() = Konfiguration(); }

    QTemporaryDir folder;
    StationFixture station;
    ScriptedDialogs dialogs;
    HelpRecorder help;
};

template <typename W>
void closeWindow(QPointer<W> &window)
{
    if (window)
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString cell(Grid *grid, int row, int column)
{
    return grid->value(row, column).toString();
}

void setCell(Grid *grid, int row, int column, const QString &text)
{
    grid->array()->setValue(row, column, text);
    grid->rebind();
}

} // namespace

class TestZentraleWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void controls_data();
    void controls();
    void menusAndHelp();
    void keyFiltersAndDefaultButtons();
    void singleRead();
    void singleWrite_data();
    void singleWrite();
    void listRead();
    void listNeedsACvOnTheCurrentRow();
    void listTakesTheCellBeingEdited();
    void listAbortKeepsRowsDone();
    void listWriteStopsOnRefusedValue();
    void refusedCvAndReplyStoreNothing_data();
    void refusedCvAndReplyStoreNothing();
    void transferDisablesItsStartCommands();
    void drivingPanel_data();
    void drivingPanel();
    void speedLabelColours();
    void drivingPanelRefusals();
    void absoluteDirectionShowsWhatWasSent_data();
    void absoluteDirectionShowsWhatWasSent();
    void motorolaFunctionsSendNothing();
    void registerSequenceThroughTheWindow_data();
    void registerSequenceThroughTheWindow();
    void registerValueRefusals_data();
    void registerValueRefusals();
    void masterControlOnlyRefuses();
    void decoderTypeReselectsRegisterOne();
    void ctsNeverRises();
    void statusQuery();
    void powerAndReset();
    void portFailureAtLoad_data();
    void portFailureAtLoad();
    void closingMidWork_data();
    void closingMidWork();
    void mainMenuOpensTheWindows_data();
    void mainMenuOpensTheWindows();
};

void TestZentraleWindows::controls_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");     // caption or text
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("IB txtEinzelnCV") << u"IB"_s << u"txtEinzelnCV"_s << u"1"_s << u" zu lesende / zu beschreibende CV "_s;
    QTest::newRow("IB btnEinzelnLesen") << u"IB"_s << u"btnEinzelnLesen"_s << u"lesen"_s << u" liest die CV aus "_s;
    QTest::newRow("IB lblEinzelnWert") << u"IB"_s << u"lblEinzelnWert"_s << QString() << u" aktueller Wert der CV "_s;
    QTest::newRow("IB txtEinzelnSchreiben") << u"IB"_s << u"txtEinzelnSchreiben"_s << u"0"_s
                                           << u" in die CV zu schreibender Wert "_s;
    QTest::newRow("IB btnEinzelnSchreiben") << u"IB"_s << u"btnEinzelnSchreiben"_s << u"schreiben"_s
                                           << u" schreibt den Wert in die CV "_s;
    QTest::newRow("IB btnAbbrechen") << u"IB"_s << u"btnAbbrechen"_s << u"&abbrechen"_s << u" bricht die Übertragung ab "_s;
    QTest::newRow("IB lblEmpfangstext") << u"IB"_s << u"lblEmpfangstext"_s << QString() << u" von der IB empfangener Text "_s;
    QTest::newRow("IB btnMehrereLesen") << u"IB"_s << u"btnMehrereLesen"_s << u"lesen"_s << QString();
    QTest::newRow("IB btnMehrereSchreiben(1)") << u"IB"_s << u"btnMehrereSchreiben_1"_s << u"schreiben"_s << QString();
    QTest::newRow("IB captions") << u"IB"_s << u"lblEinzeln"_s << u"einzelne CV"_s << QString();
    QTest::newRow("IB mehrere") << u"IB"_s << u"lblMehrere"_s << u"mehrere CV"_s << QString();
    QTest::newRow("IB log caption") << u"IB"_s << u"lblProtokoll"_s << u"Kommunikations-Protokoll"_s << QString();
    QTest::newRow("IB txtAdresse") << u"IB"_s << u"txtAdresse"_s << u"1"_s << u" dig. Adresse der Lokomotive "_s;
    QTest::newRow("IB txtFahrstufe") << u"IB"_s << u"txtFahrstufe"_s << u"0"_s << u" anfahren mit dieser Fahrstufe "_s;
    QTest::newRow("IB btnAnfahren") << u"IB"_s << u"btnAnfahren"_s << u"anfahren"_s << u" Lokomotive anfahren "_s;
    QTest::newRow("IB lblFahrstufe") << u"IB"_s << u"lblFahrstufe"_s << u"0"_s << u" aktuelle Fahrtstufe "_s;
    QTest::newRow("IB Fahrtrichtungswechsel") << u"IB"_s << u"btnFahrtrichtungswechsel"_s << u"<<<   >>>"_s
                                             << u" Fahrtrichtungswechsel "_s;
    QTest::newRow("IB btnStop") << u"IB"_s << u"btnStop"_s << u"S T O P "_s << u" Lok anhalten "_s;
    QTest::newRow("IB chkFunktion") << u"IB"_s << u"chkFunktion"_s << u"Funktion"_s << QString();
    QTest::newRow("IB backwards") << u"IB"_s << u"btnFahrtrichtung_0"_s << QString() << u" abs. Fahrtrichtung rückwärts "_s;
    QTest::newRow("IB forwards") << u"IB"_s << u"btnFahrtrichtung_1"_s << QString() << u" abs. Fahrtrichtung vorwärts "_s;
    QTest::newRow("IB F1") << u"IB"_s << u"chkFunctions_1"_s << u"F1"_s << u" Funktion 1 "_s;
    QTest::newRow("IB F8") << u"IB"_s << u"chkFunctions_8"_s << u"F8"_s << u" Funktion 8 "_s;
    QTest::newRow("IB Fahrpult caption") << u"IB"_s << u"lblFahrpult"_s << u"Fahrpult"_s << QString();
    QTest::newRow("MM btnUnit(0)") << u"MM"_s << u"btnUnit_0"_s << QString() << u" Märklin ControlUnit 6021 "_s;
    QTest::newRow("MM btnUnit(1)") << u"MM"_s << u"btnUnit_1"_s << QString() << u" Tams MasterControl "_s;
    QTest::newRow("MM btnUnit(2)") << u"MM"_s << u"btnUnit_2"_s << QString() << u" Uhlenbrock IntelliBox "_s;
    QTest::newRow("MM lblUnit(0)") << u"MM"_s << u"lblUnit_0"_s << u"6021"_s << QString();
    QTest::newRow("MM lblUnit(1)") << u"MM"_s << u"lblUnit_1"_s << u"MC"_s << QString();
    QTest::newRow("MM lblUnit(2)") << u"MM"_s << u"lblUnit_2"_s << u"IB"_s << QString();
    QTest::newRow("MM fx") << u"MM"_s << u"optTyp_0"_s << u"fx-Decoder"_s << QString();
    QTest::newRow("MM mfx") << u"MM"_s << u"optTyp_1"_s << u"mfx-Decoder"_s << QString();
    QTest::newRow("MM Register") << u"MM"_s << u"lblRegister"_s << u"Register"_s << QString();
    QTest::newRow("MM txtWert") << u"MM"_s << u"txtWert"_s << u"1"_s << u" neuer Registerinhalt "_s;
    QTest::newRow("MM btnSchreiben") << u"MM"_s << u"btnSchreiben"_s << u"schreiben"_s
                                    << u" schreibt den Wert in das Register "_s;
    QTest::newRow("MM Protokoll") << u"MM"_s << u"lblProtokoll"_s << u"Protokoll"_s << QString();
    QTest::newRow("MM F4") << u"MM"_s << u"chkFunctions_4"_s << u"F4"_s << QString();
    QTest::newRow("Status btnStart") << u"Status"_s << u"btnStart"_s << QString() << u" Status-Abfrage starten "_s;
    QTest::newRow("Status caption") << u"Status"_s << u"lblIntelliBox"_s << u"IntelliBox"_s << QString();
    QTest::newRow("Status btnReset") << u"Status"_s << u"btnReset"_s << u"Reset / Kaltstart"_s << QString();
    QTest::newRow("Status Power on") << u"Status"_s << u"btnPower_0"_s << u"Power on"_s << QString();
    QTest::newRow("Status Power off") << u"Status"_s << u"btnPower_1"_s << u"Power off"_s << QString();
}

void TestZentraleWindows::controls()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    Bench bench;
    std::unique_ptr<QDialog> w;
    if (window == u"IB"_s)
        w.reset(new FrmZentraleIB);
    else if (window == u"MM"_s)
        w.reset(new FrmZentraleMM);
    else
        w.reset(new FrmStatusIB);
    QWidget *c = ctl<QWidget>(w.get(), control);
    QCOMPARE(c->toolTip(), toolTip);
    QString actual;
    if (auto *label = qobject_cast<QLabel *>(c))
        actual = label->text();
    else if (auto *edit = qobject_cast<QLineEdit *>(c))
        actual = edit->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(c))
        actual = button->text();
    QCOMPARE(actual, text);
}

void TestZentraleWindows::menusAndHelp()
{
    Bench bench;
    struct Case
    {
        std::unique_ptr<QDialog> window;
        QString title;
        QSize twips;
        QString datei;
    };
    Case cases[] = {{std::make_unique<FrmZentraleIB>(), u" DCC - CVs & IntelliBox"_s, {15360, 11100}, u"Datei"_s},
                    {std::make_unique<FrmZentraleMM>(), u" fx- und mfx-Decoder programmieren"_s, {15360, 11100},
                     u"Datei"_s},
                    {std::make_unique<FrmStatusIB>(), u" IB-Status abfragen"_s, {9360, 5700}, u"&Datei"_s}};
    for (Case &c : cases) {
        QCOMPARE(c.window->windowTitle(), c.title);
        QCOMPARE(c.window->frameGeometry(), QRect(QPoint(0, 0), c.twips / 15));
        auto *bar = ctl<QMenuBar>(c.window.get(), u"menuBar"_s);
        QStringList menus = texts(bar);
        menus.removeAll(u"-"_s); // the divider that puts "&?" at the right end
        QCOMPARE(menus, (QStringList{c.datei, u"&?"_s, u"s&chließen"_s}));
        QCOMPARE(texts(ctl<QMenu>(c.window.get(), u"mnuDatei"_s)), QStringList{u"s&chließen"_s});
    }
    // Colours: the CV window takes the configured window and work-area colours, the Motorola window
    // keeps its own.
    const QColor fenster(0xFF, 0xE0, 0xC0);
    const QColor arbeitsflaeche(0xE0, 0xFF, 0xE0);
    QCOMPARE(cases[0].window->palette().color(QPalette::Window), fenster);
    QCOMPARE(ctl<QWidget>(cases[0].window.get(), u"pnlEinzeln"_s)->palette().color(QPalette::Window), arbeitsflaeche);
    QCOMPARE(ctl<QWidget>(cases[0].window.get(), u"pnlFahrpult"_s)->palette().color(QPalette::Window), arbeitsflaeche);
    QCOMPARE(ctl<QWidget>(cases[0].window.get(), u"chkFunctions_3"_s)->palette().color(QPalette::Window), arbeitsflaeche);
    QVERIFY(cases[1].window->palette().color(QPalette::Window) != fenster);
    QCOMPARE(cases[2].window->palette().color(QPalette::Window), fenster);
    auto *lblEinzelnWert = ctl<QLabel>(cases[0].window.get(), u"lblEinzelnWert"_s);
    QCOMPARE(lblEinzelnWert->palette().color(QPalette::WindowText), QColor(Qt::cyan));
    QCOMPARE(lblEinzelnWert->palette().color(QPalette::Window), QColor(Qt::black));

    // Help: the CV window's topic; the Motorola window's general topic, then the chosen station's.
    action(ctl<QMenuBar>(cases[0].window.get(), u"menuBar"_s), u"&?"_s)->trigger();
    action(ctl<QMenuBar>(cases[1].window.get(), u"menuBar"_s), u"&?"_s)->trigger();
    ctl<QToolButton>(cases[1].window.get(), u"btnUnit_2"_s)->click();
    action(ctl<QMenuBar>(cases[1].window.get(), u"menuBar"_s), u"&?"_s)->trigger();
    action(ctl<QMenuBar>(cases[2].window.get(), u"menuBar"_s), u"&?"_s)->trigger();
    QCOMPARE(bench.help.requests().size(), 3);
    QCOMPARE(bench.help.requests().at(0).topic, u"Zentrale_IB.htm"_s);
    QCOMPARE(bench.help.requests().at(0).file, u"Trassenhof.chm"_s);
    QCOMPARE(bench.help.requests().at(1).topic, u"MMProg.htm"_s);
    QCOMPARE(bench.help.requests().at(2).topic, u"MMProg_IB.htm"_s);

    // Both "s&chließen" close.
    for (Case &c : cases) {
        QPointer<QDialog> guard(c.window.get());
        c.window->show();
        action(ctl<QMenuBar>(c.window.get(), u"menuBar"_s), u"s&chließen"_s)->trigger();
        QVERIFY(!c.window->isVisible());
        c.window->show();
        ctl<QMenu>(c.window.get(), u"mnuDatei"_s)->actions().first()->trigger();
        QVERIFY(!c.window->isVisible());
    }
}

void TestZentraleWindows::keyFiltersAndDefaultButtons()
{
    Bench bench;
    FrmZentraleIB ib;
    ib.show();
    auto *cv = ctl<QLineEdit>(&ib, u"txtEinzelnCV"_s);
    cv->clear();
    QTest::keyClicks(cv, u"1a2 -3"_s);
    QCOMPARE(cv->text(), u"123"_s);
    QTest::keyClick(cv, Qt::Key_Backspace);
    QCOMPARE(cv->text(), u"12"_s);
    QVERIFY(ctl<QPushButton>(&ib, u"btnEinzelnLesen"_s)->isDefault());
    auto *wert = ctl<QLineEdit>(&ib, u"txtEinzelnSchreiben"_s);
    auto *schreiben = ctl<QPushButton>(&ib, u"btnEinzelnSchreiben"_s);
    wert->clear();
    QVERIFY(!schreiben->isEnabled());
    QTest::keyClicks(wert, u"x7"_s);
    QCOMPARE(wert->text(), u"7"_s);
    QVERIFY(schreiben->isEnabled());
    QVERIFY(schreiben->isDefault());
    QVERIFY(!ctl<QPushButton>(&ib, u"btnEinzelnLesen"_s)->isDefault());
    // Enter in the box presses the default button.
    bench.station.takeWrites();
    QTest::keyClick(wert, Qt::Key_Return);
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XPTWD12, 7\r", "XPT0\r"}));
    // An edit of the list makes its read button the default.
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    grid->model()->setData(grid->model()->index(0, 0), u"29"_s);
    QVERIFY(ctl<QPushButton>(&ib, u"btnMehrereLesen"_s)->isDefault());
    auto *stufe = ctl<QLineEdit>(&ib, u"txtFahrstufe"_s);
    stufe->clear();
    QTest::keyClicks(stufe, u"1.5"_s);
    QCOMPARE(stufe->text(), u"15"_s);
    // The address box keeps whatever is typed.
    auto *adresse = ctl<QLineEdit>(&ib, u"txtAdresse"_s);
    adresse->clear();
    QTest::keyClicks(adresse, u"a1"_s);
    QCOMPARE(adresse->text(), u"a1"_s);

    FrmZentraleMM mm;
    mm.show();
    auto *txtWert = ctl<QLineEdit>(&mm, u"txtWert"_s);
    txtWert->clear();
    QTest::keyClicks(txtWert, u"b4"_s);
    QCOMPARE(txtWert->text(), u"4"_s);
    QVERIFY(ctl<QPushButton>(&mm, u"btnSchreiben"_s)->isDefault());
}

void TestZentraleWindows::singleRead()
{
    Bench bench;
    FrmZentraleIB ib;
    bench.station.station.model().cvs[7] = 42;
    ctl<QLineEdit>(&ib, u"txtEinzelnCV"_s)->setText(u"007"_s);
    ctl<QPushButton>(&ib, u"btnEinzelnLesen"_s)->click();
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XPTRD7\r", "XPT0\r"}));
    QCOMPARE(ctl<QLabel>(&ib, u"lblEinzelnWert"_s)->text(), u"42"_s);
    QCOMPARE(ctl<QLabel>(&ib, u"lblEmpfangstext"_s)->text(), u"42 Ok\r"_s);
    auto *log = ctl<Grid>(&ib, u"grdKP"_s);
    QCOMPARE(log->rowCount(), 1);
    QCOMPARE((QStringList{cell(log, 0, 0), cell(log, 0, 1), cell(log, 0, 2), cell(log, 0, 3)}),
             (QStringList{u"L"_s, u"007"_s, u"42"_s, u"42 Ok\r"_s}));
    QCOMPARE(log->rowStyle(0).foreground, QColor(Qt::black));
    QCOMPARE(log->rowStyle(0).background, QColor(136, 255, 136));
    QVERIFY(bench.dialogs.messages().isEmpty());
}

void TestZentraleWindows::singleWrite_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("sent");
    QTest::newRow("255 is written") << u"255"_s << true;
    QTest::newRow("256 is refused") << u"256"_s << false;
}

void TestZentraleWindows::singleWrite()
{
    QFETCH(QString, value);
    QFETCH(bool, sent);
    Bench bench;
    FrmZentraleIB ib;
    ctl<QLineEdit>(&ib, u"txtEinzelnCV"_s)->setText(u"3"_s);
    ctl<QLineEdit>(&ib, u"txtEinzelnSchreiben"_s)->setText(value);
    ctl<QPushButton>(&ib, u"btnEinzelnSchreiben"_s)->click();
    auto *log = ctl<Grid>(&ib, u"grdKP"_s);
    if (sent) {
        QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XPTWD3, 255\r", "XPT0\r"}));
        QCOMPARE(bench.station.station.model().cvs.value(3), 255);
        QCOMPARE(ctl<QLabel>(&ib, u"lblEmpfangstext"_s)->text(), u"Ok\r"_s);
        QCOMPARE((QStringList{cell(log, 0, 0), cell(log, 0, 1), cell(log, 0, 2), cell(log, 0, 3)}),
                 (QStringList{u"S"_s, u"3"_s, u"255"_s, u"Ok\r"_s}));
        QCOMPARE(log->rowStyle(0).foreground, QColor(0, 0, 255));
        QCOMPARE(log->rowStyle(0).background, QColor(221, 169, 49));
        QVERIFY(bench.dialogs.messages().isEmpty());
    } else {
        QVERIFY(bench.station.takeWrites().isEmpty());
        QCOMPARE(log->rowCount(), 0);
        QCOMPARE(bench.dialogs.messages().size(), 1);
        QCOMPARE(bench.dialogs.messages().first().text, u"Werte über 255 sind nicht zulässig !         "_s);
        QCOMPARE(bench.dialogs.messages().first().title, u" in CV schreiben...."_s);
        QCOMPARE(ctl<QLineEdit>(&ib, u"txtEinzelnSchreiben"_s)->selectedText(), u"256"_s);
    }
}

void TestZentraleWindows::listRead()
{
    Bench bench;
    FrmZentraleIB ib;
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    setCell(grid, 0, 0, u"1"_s);
    setCell(grid, 1, 0, u"29"_s);
    setCell(grid, 2, 0, u"08"_s);
    grid->setCurrentRow(1);
    ctl<QPushButton>(&ib, u"btnMehrereLesen"_s)->click();
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XPTRD 1\r", "XPTRD 29\r", "XPTRD 8\r", "XPT0\r"}));
    QCOMPARE((QStringList{cell(grid, 0, 1), cell(grid, 1, 1), cell(grid, 2, 1), cell(grid, 3, 1)}),
             (QStringList{u"3"_s, u"6"_s, u"97"_s, QString()}));
    QCOMPARE(cell(grid, 1, 2), u"6 Ok\r"_s);
    auto *log = ctl<Grid>(&ib, u"grdKP"_s);
    QCOMPARE(log->rowCount(), 3);
    QCOMPARE((QStringList{cell(log, 2, 0), cell(log, 2, 1), cell(log, 2, 2), cell(log, 2, 3)}),
             (QStringList{u"L"_s, u"08"_s, u"97"_s, u"97 Ok\r"_s}));
    QCOMPARE(grid->currentRow(), 3);

    // The list write sends the values back, "XPT0" once at the end.
    setCell(grid, 1, 1, u"14"_s);
    grid->setCurrentRow(0);
    ctl<QPushButton>(&ib, u"btnMehrereSchreiben_1"_s)->click();
    QCOMPARE(bench.station.takeWrites(),
             (QList<QByteArray>{"XPTWD1, 3\r", "XPTWD29, 14\r", "XPTWD8, 97\r", "XPT0\r"}));
    QCOMPARE(bench.station.station.model().cvs.value(29), 14);
    QCOMPARE(log->rowCount(), 6);
    QCOMPARE(cell(log, 4, 0), u"S"_s);
}

void TestZentraleWindows::listNeedsACvOnTheCurrentRow()
{
    Bench bench;
    FrmZentraleIB ib;
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    setCell(grid, 0, 0, u"1"_s);
    setCell(grid, 0, 1, u"3"_s);
    grid->setCurrentRow(4);
    ctl<QPushButton>(&ib, u"btnMehrereLesen"_s)->click();
    ctl<QPushButton>(&ib, u"btnMehrereSchreiben_1"_s)->click();
    QVERIFY(bench.station.takeWrites().isEmpty());
    QCOMPARE(cell(grid, 0, 1), u"3"_s);
}

void TestZentraleWindows::listTakesTheCellBeingEdited()
{
    Bench bench;
    FrmZentraleIB ib;
    ib.show();
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    grid->setCurrentRow(0);
    grid->editCurrentCell();
    auto *editor = grid->view()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(u"29"_s);
    ctl<QPushButton>(&ib, u"btnMehrereLesen"_s)->click();
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XPTRD 29\r", "XPT0\r"}));
    QCOMPARE(cell(grid, 0, 1), u"6"_s);
}

void TestZentraleWindows::listAbortKeepsRowsDone()
{
    Bench bench;
    FrmZentraleIB ib;
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    for (int row = 0; row < 3; ++row)
        setCell(grid, row, 0, QString::number(row + 1));
    setCell(grid, 2, 1, u"old"_s);
    grid->setCurrentRow(0);
    bench.station.station.model().switches.replyDelayMs = 1000;
    // The abort button, pressed while row 2 waits.
    bench.station.clock.scheduleAt(1500, [&] { ctl<QPushButton>(&ib, u"btnAbbrechen"_s)->click(); });
    ctl<QPushButton>(&ib, u"btnMehrereLesen"_s)->click();
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XPTRD 1\r", "XPTRD 2\r"}));
    QCOMPARE(cell(grid, 0, 1), u"3"_s);
    QCOMPARE(cell(grid, 1, 1), QString());
    QCOMPARE(cell(grid, 2, 1), u"old"_s);
    QCOMPARE(ctl<Grid>(&ib, u"grdKP"_s)->rowCount(), 1);
    QVERIFY(bench.dialogs.messages().isEmpty());
    QVERIFY(ctl<QPushButton>(&ib, u"btnMehrereLesen"_s)->isEnabled());
}

void TestZentraleWindows::listWriteStopsOnRefusedValue()
{
    Bench bench;
    FrmZentraleIB ib;
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    const QStringList values{u"5"_s, u"6"_s, u"300"_s, u"7"_s};
    for (int row = 0; row < 4; ++row) {
        setCell(grid, row, 0, QString::number(row + 10));
        setCell(grid, row, 1, values.at(row));
    }
    grid->setCurrentRow(0);
    ctl<QPushButton>(&ib, u"btnMehrereSchreiben_1"_s)->click();
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XPTWD10, 5\r", "XPTWD11, 6\r"}));
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.dialogs.messages().first().text, u"Werte über 255 sind nicht zulässig !         "_s);
    QCOMPARE(grid->currentRow(), 2);
    QCOMPARE(ctl<Grid>(&ib, u"grdKP"_s)->rowCount(), 2);
    QVERIFY(ib.cursor().shape() != Qt::BusyCursor);
}

void TestZentraleWindows::refusedCvAndReplyStoreNothing_data()
{
    QTest::addColumn<QString>("action"); // single read, list read
    QTest::addColumn<QString>("cv");
    QTest::addColumn<QByteArray>("reply"); // empty: the station's own
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("writes");
    const QString central = kZentraleFehlerbehandlungTitel;
    QTest::newRow("single, CV 0") << u"single"_s << u"0"_s << QByteArray() << Verweigerung::kCvNummer << 0;
    QTest::newRow("single, CV 1025") << u"single"_s << u"1025"_s << QByteArray() << Verweigerung::kCvNummer << 0;
    QTest::newRow("list, CV 2000") << u"list"_s << u"2000"_s << QByteArray() << Verweigerung::kCvNummer << 0;
    // The single read sends "XPT0" before it looks at the value; here the station refuses that too, and
    // its refusal is what shows.
    QTest::newRow("single, error reply") << u"single"_s << u"1"_s << QByteArray("Error: no ACK\r]")
                                         << u"Error: no ACK"_s << 2;
    QTest::newRow("list, error reply") << u"list"_s << u"1"_s << QByteArray("Error: no ACK\r]")
                                       << Verweigerung::kAntwort << 1;
    QTest::newRow("list, no blank") << u"list"_s << u"1"_s << QByteArray("Ok\r]")
                                    << u"Fehler 5:  <Ungültiger Prozeduraufruf oder ungültiges Argument> aufgetreten      "_s
                                    << 1;
    QTest::newRow("single, no blank") << u"single"_s << u"1"_s << QByteArray("Ok\r]")
                                      << u"Fehler 5:  <Ungültiger Prozeduraufruf oder ungültiges Argument> aufgetreten      "_s
                                      << 2;
}

void TestZentraleWindows::refusedCvAndReplyStoreNothing()
{
    QFETCH(QString, action);
    QFETCH(QString, cv);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QFETCH(int, writes);
    Bench bench;
    FrmZentraleIB ib;
    if (!reply.isEmpty())
        bench.station.station.model().switches.wrongReply = reply;
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    if (action == u"single"_s) {
        ctl<QLineEdit>(&ib, u"txtEinzelnCV"_s)->setText(cv);
        ctl<QPushButton>(&ib, u"btnEinzelnLesen"_s)->click();
        QCOMPARE(ctl<QLabel>(&ib, u"lblEinzelnWert"_s)->text(), QString());
    } else {
        setCell(grid, 0, 0, cv);
        grid->setCurrentRow(0);
        ctl<QPushButton>(&ib, u"btnMehrereLesen"_s)->click();
        QCOMPARE(cell(grid, 0, 1), QString());
    }
    QCOMPARE(bench.station.takeWrites().size(), writes);
    QCOMPARE(ctl<Grid>(&ib, u"grdKP"_s)->rowCount(), 0);
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.dialogs.messages().first().text, message);
    QCOMPARE(bench.dialogs.messages().first().title, kZentraleFehlerbehandlungTitel);
}

void TestZentraleWindows::transferDisablesItsStartCommands()
{
    Bench bench;
    FrmZentraleIB ib;
    bench.station.station.model().switches.replyDelayMs = 1000;
    QList<bool> enabledDuring;
    bool abortEnabled = false;
    bench.station.clock.scheduleAt(500, [&] {
        for (const QString &name : {u"btnEinzelnLesen"_s, u"btnEinzelnSchreiben"_s, u"btnMehrereLesen"_s,
                                    u"btnMehrereSchreiben_1"_s})
            enabledDuring << ctl<QPushButton>(&ib, name)->isEnabled();
        abortEnabled = ctl<QPushButton>(&ib, u"btnAbbrechen"_s)->isEnabled();
        // A STOP in the middle of the wait: its drain loses no reply.
        ctl<QPushButton>(&ib, u"btnStop"_s)->click();
        // The value emptied meanwhile: its write button must not come back when the transfer ends.
        ctl<QLineEdit>(&ib, u"txtEinzelnSchreiben"_s)->clear();
    });
    ctl<QPushButton>(&ib, u"btnEinzelnLesen"_s)->click();
    QCOMPARE(enabledDuring, (QList<bool>{false, false, false, false}));
    QVERIFY(abortEnabled);
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XPTRD1\r", b({0, 1}), "XPT0\r"}));
    QCOMPARE(ctl<QLabel>(&ib, u"lblEinzelnWert"_s)->text(), u"3"_s);
    QVERIFY(ctl<QPushButton>(&ib, u"btnEinzelnLesen"_s)->isEnabled());
    QVERIFY(!ctl<QPushButton>(&ib, u"btnEinzelnSchreiben"_s)->isEnabled());
    QVERIFY(ctl<QPushButton>(&ib, u"btnMehrereSchreiben_1"_s)->isEnabled());
}

// Driving panel actions: "slider:n", "anfahren:text", "stop", "wechsel", "funktion", "F1", ...
void TestZentraleWindows::drivingPanel_data()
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
}

void TestZentraleWindows::drivingPanel()
{
    QFETCH(QStringList, actions);
    QFETCH(QList<QByteArray>, bytes);
    Bench bench;
    FrmZentraleIB ib;
    ctl<QLineEdit>(&ib, u"txtAdresse"_s)->setText(u"3"_s);
    for (const QString &a : actions) {
        if (a.startsWith(u"slider:"_s)) {
            ctl<QSlider>(&ib, u"sldFahrstufen"_s)->setValue(a.mid(7).toInt());
        } else if (a.startsWith(u"anfahren:"_s)) {
            ctl<QLineEdit>(&ib, u"txtFahrstufe"_s)->setText(a.mid(9));
            ctl<QPushButton>(&ib, u"btnAnfahren"_s)->click();
        } else if (a == u"stop"_s) {
            ctl<QPushButton>(&ib, u"btnStop"_s)->click();
        } else if (a == u"wechsel"_s) {
            ctl<QPushButton>(&ib, u"btnFahrtrichtungswechsel"_s)->click();
        } else if (a == u"funktion"_s) {
            ctl<QCheckBox>(&ib, u"chkFunktion"_s)->click();
        } else if (a == u"vor"_s || a == u"zurueck"_s) {
            ctl<QPushButton>(&ib, a == u"vor"_s ? u"btnFahrtrichtung_1"_s : u"btnFahrtrichtung_0"_s)->click();
        } else {
            ctl<QCheckBox>(&ib, u"chkFunctions_"_s + a.mid(1))->click();
        }
    }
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

void TestZentraleWindows::speedLabelColours()
{
    Bench bench;
    FrmZentraleIB ib;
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

void TestZentraleWindows::drivingPanelRefusals()
{
    Bench bench;
    FrmZentraleIB ib;
    ctl<QLineEdit>(&ib, u"txtAdresse"_s)->setText(u"300"_s);
    ctl<QPushButton>(&ib, u"btnAnfahren"_s)->click();
    ctl<QPushButton>(&ib, u"btnStop"_s)->click();
    ctl<QPushButton>(&ib, u"btnFahrtrichtung_1"_s)->click();
    ctl<QLineEdit>(&ib, u"txtAdresse"_s)->setText(u"3x"_s);
    ctl<QCheckBox>(&ib, u"chkFunctions_2"_s)->click();
    QVERIFY(bench.station.takeWrites().isEmpty());
    QCOMPARE(bench.dialogs.messages().size(), 4);
    for (const MessageBoxRequest &m : bench.dialogs.messages()) {
        QCOMPARE(m.text, Verweigerung::kAdresse);
        QCOMPARE(m.title, kZentraleFehlerbehandlungTitel);
    }
    QCOMPARE(ctl<QSlider>(&ib, u"sldFahrstufen"_s)->value(), 15);
}

void TestZentraleWindows::absoluteDirectionShowsWhatWasSent_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("forwards") << 1 << QByteArray("XL 3, 0, 1, 1, 0, 0, 0, 0\r");
    QTest::newRow("backwards") << 0 << QByteArray("XL 3, 0, 1, 0, 0, 0, 0, 0\r");
}

void TestZentraleWindows::absoluteDirectionShowsWhatWasSent()
{
    QFETCH(int, button);
    QFETCH(QByteArray, sent);
    Bench bench;
    FrmZentraleIB ib;
    ctl<QLineEdit>(&ib, u"txtAdresse"_s)->setText(u"3"_s);
    auto *slider = ctl<QSlider>(&ib, u"sldFahrstufen"_s);
    slider->setValue(6);
    for (int f : {1, 4, 7})
        ctl<QCheckBox>(&ib, u"chkFunctions_"_s + QString::number(f))->click();
    const CommandStationModel::Locomotive &loco = bench.station.station.model().locomotives[3];
    QCOMPARE(loco.speedStep, 9);
    QCOMPARE(loco.functions[0], true);
    bench.station.takeWrites();

    ctl<QPushButton>(&ib, arrayName(u"btnFahrtrichtung"_s, button))->click();
    // The command alone goes out; the station has stopped and switched the functions off ...
    QCOMPARE(bench.station.takeWrites(), QList<QByteArray>{sent});
    QCOMPARE(loco.speedStep, 0);
    QCOMPARE(loco.functions[0], false);
    QCOMPARE(loco.functions[3], false);
    QCOMPARE(*loco.absoluteForward, button == 1);
    // ... and the panel shows it.
    QCOMPARE(slider->value(), 15);
    QCOMPARE(ctl<QLabel>(&ib, u"lblFahrstufe"_s)->text(), u"0"_s);
    QCOMPARE(ctl<QLabel>(&ib, u"lblFahrstufe"_s)->palette().color(QPalette::Window), QColor(Qt::green));
    for (int f = 1; f <= 8; ++f)
        QVERIFY2(!ctl<QCheckBox>(&ib, u"chkFunctions_"_s + QString::number(f))->isChecked(), qPrintable(QString::number(f)));
    // The panel goes on from there: the function bit drives step 0, a box sends the others off.
    ctl<QCheckBox>(&ib, u"chkFunktion"_s)->click();
    ctl<QCheckBox>(&ib, u"chkFunctions_2"_s)->click();
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{b({16, 3}), "XF 3, 0,1,0,0,0,0,0,0,\r"}));
    QVERIFY(bench.dialogs.messages().isEmpty());
}

void TestZentraleWindows::motorolaFunctionsSendNothing()
{
    Bench bench(Type::ControlUnit6021);
    FrmZentraleMM mm;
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

void TestZentraleWindows::registerSequenceThroughTheWindow_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("listRow");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("r");
    QTest::addColumn<QString>("address");
    QTest::newRow("6021, address 24") << 0 << 0 << u"24"_s << 1 << u"24"_s;
    QTest::newRow("6021, register 5 leaves the address") << 0 << 3 << u"63"_s << 5 << u"1"_s;
    QTest::newRow("IntelliBox, address 0") << 2 << 0 << u"0"_s << 1 << u"0"_s;
}

void TestZentraleWindows::registerSequenceThroughTheWindow()
{
    QFETCH(int, unit);
    QFETCH(int, listRow);
    QFETCH(QString, value);
    QFETCH(int, r);
    QFETCH(QString, address);
    Bench bench(unit == 0 ? Type::ControlUnit6021 : Type::IntelliBox);
    FrmZentraleMM mm;
    ctl<QToolButton>(&mm, arrayName(u"btnUnit"_s, unit))->click();
    ctl<QListWidget>(&mm, u"lstRegister"_s)->setCurrentRow(listRow);
    QCOMPARE(mm.registerNummer(), r);
    ctl<QLineEdit>(&mm, u"txtWert"_s)->setText(value);
    bool panelEnabled = true;
    bool writeEnabled = true;
    bench.station.clock.scheduleAt(5000, [&] {
        panelEnabled = ctl<QWidget>(&mm, u"pnlFahrpult"_s)->isEnabled();
        writeEnabled = ctl<QPushButton>(&mm, u"btnSchreiben"_s)->isEnabled();
    });
    ctl<QPushButton>(&mm, u"btnSchreiben"_s)->click();
    QVERIFY(!panelEnabled);
    QVERIFY(!writeEnabled);
    QCOMPARE(bench.station.station.model().motorolaDecoder.registers.value(r, -1), value.toInt());
    QCOMPARE(ctl<QLabel>(&mm, u"lblStatus"_s)->text(), u" Programmierung beendet !"_s);
    QCOMPARE(ctl<QLineEdit>(&mm, u"txtAdresse"_s)->text(), address);
    auto *log = ctl<Grid>(&mm, u"grdKP"_s);
    QCOMPARE(log->rowCount(), 1);
    QCOMPARE((QStringList{cell(log, 0, 0), cell(log, 0, 1), cell(log, 0, 2)}),
             (QStringList{u"S"_s, QString::number(r), QString::number(value.toInt())}));
    QVERIFY(ctl<QWidget>(&mm, u"pnlFahrpult"_s)->isEnabled());
    QVERIFY(bench.dialogs.messages().isEmpty());
    // The chosen station's label: bold white on dark blue.
    auto *label = ctl<QLabel>(&mm, arrayName(u"lblUnit"_s, unit));
    QVERIFY(label->font().bold());
    QCOMPARE(label->palette().color(QPalette::Window), QColor(0, 0, 128));
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
}

void TestZentraleWindows::registerValueRefusals_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("64") << u"64"_s << u"Werte > 63 sind nicht zulässig !        "_s << u" Register schreiben..."_s;
    // The refusal names the window's own range.
    QTest::newRow("empty") << QString() << u"Der Wert muss eine ganze Zahl von 0 bis 63 sein."_s
                           << kZentraleFehlerbehandlungTitel;
    QTest::newRow("pasted letters") << u"x1"_s << u"Der Wert muss eine ganze Zahl von 0 bis 63 sein."_s
                                    << kZentraleFehlerbehandlungTitel;
}

void TestZentraleWindows::registerValueRefusals()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(QString, title);
    Bench bench(Type::ControlUnit6021);
    FrmZentraleMM mm;
    ctl<QToolButton>(&mm, u"btnUnit_0"_s)->click();
    ctl<QLineEdit>(&mm, u"txtWert"_s)->setText(value);
    ctl<QPushButton>(&mm, u"btnSchreiben"_s)->click();
    QVERIFY(bench.station.takeWrites().isEmpty());
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.dialogs.messages().first().text, text);
    QCOMPARE(bench.dialogs.messages().first().title, title);
    QCOMPARE(ctl<Grid>(&mm, u"grdKP"_s)->rowCount(), 0);
    QCOMPARE(bench.station.clock.monotonicMs(), 0);
}

void TestZentraleWindows::masterControlOnlyRefuses()
{
    Bench bench;
    FrmZentraleMM mm;
    auto *schreiben = ctl<QPushButton>(&mm, u"btnSchreiben"_s);
    QVERIFY(!schreiben->isEnabled());
    QVERIFY(!ctl<QRadioButton>(&mm, u"optTyp_0"_s)->isEnabled());
    QVERIFY(!ctl<QListWidget>(&mm, u"lstRegister"_s)->isEnabled());
    QCOMPARE(ctl<QListWidget>(&mm, u"lstRegister"_s)->count(), 4);
    QCOMPARE(ctl<QListWidget>(&mm, u"lstRegister"_s)->currentRow(), -1);
    // A click on the label presses the button above it.
    QTest::mouseClick(ctl<QLabel>(&mm, u"lblUnit_1"_s), Qt::LeftButton);
    QCOMPARE(mm.zentrale(), u"MC"_s);
    QCOMPARE(mm.hilfeThema(), u"MMProg_MC.htm"_s);
    QVERIFY(schreiben->isEnabled());
    QVERIFY(ctl<QRadioButton>(&mm, u"optTyp_0"_s)->isEnabled());
    QVERIFY(ctl<QListWidget>(&mm, u"lstRegister"_s)->isEnabled());
    schreiben->click();
    QVERIFY(bench.station.takeWrites().isEmpty());
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.dialogs.messages().first().text,
             u"diese Funktion wird von der MasterControl z.Zt. noch nicht unterstützt !       "_s);
    QCOMPARE(bench.dialogs.messages().first().title, u" Register programmieren..."_s);
}

void TestZentraleWindows::decoderTypeReselectsRegisterOne()
{
    Bench bench;
    FrmZentraleMM mm;
    auto *list = ctl<QListWidget>(&mm, u"lstRegister"_s);
    ctl<QToolButton>(&mm, u"btnUnit_0"_s)->click();
    list->setCurrentRow(3);
    QCOMPARE(mm.registerNummer(), 5);
    ctl<QRadioButton>(&mm, u"optTyp_0"_s)->click();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(1)->text(), u"3    Anfahr- und Bremsverzögerung"_s);
    QCOMPARE(list->height(), 780 / 15);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(mm.registerNummer(), 1);
    list->setCurrentRow(2);
    ctl<QRadioButton>(&mm, u"optTyp_1"_s)->click();
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(2)->text(), u"4    Bremsverzögerung"_s);
    QCOMPARE(list->height(), 1020 / 15);
    QCOMPARE(mm.registerNummer(), 1);
}

void TestZentraleWindows::ctsNeverRises()
{
    Bench bench;
    FrmZentraleMM mm;
    bench.station.station.model().switches.ctsNeverRises = true;
    ctl<QToolButton>(&mm, u"btnUnit_2"_s)->click();
    ctl<QPushButton>(&mm, u"btnSchreiben"_s)->click();
    QCOMPARE(bench.station.takeWrites(), QList<QByteArray>{"X@@\r"});
    QVERIFY(bench.station.clock.monotonicMs() > 12000);
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QVERIFY(bench.dialogs.messages().first().text.contains(u"CTS"_s));
    QCOMPARE(ctl<Grid>(&mm, u"grdKP"_s)->rowCount(), 0);
    QVERIFY(ctl<QPushButton>(&mm, u"btnSchreiben"_s)->isEnabled());
}

void TestZentraleWindows::statusQuery()
{
    Bench bench;
    FrmStatusIB status;
    auto &model = bench.station.station.model();
    model.version = "A\rB";
    model.specialOptions[8] = 3;
    model.specialOptions[10] = 12;
    auto *grid = ctl<Grid>(&status, u"grdIB"_s);
    QCOMPARE(grid->rowCount(), 11);
    QCOMPARE(grid->columns().at(0).caption, u"Beschreibung"_s);
    QCOMPARE(grid->columns().at(1).caption, QString());
    QVERIFY(cell(grid, 0, 0).isEmpty());
    bool startEnabled = true;
    bench.station.clock.scheduleAt(500, [&] { startEnabled = ctl<QPushButton>(&status, u"btnStart"_s)->isEnabled(); });
    ctl<QPushButton>(&status, u"btnStart"_s)->click();
    QVERIFY(!startEnabled);
    const QStringList expected{u"A B"_s, u"B"_s, u"Pwr Off"_s, u"19200"_s, u"01010011"_s, u"1,5 angemeldet"_s,
                               u"12 ()"_s, u"1 (DCC)"_s, u"1 (H0)"_s, u"1 (automatisch)"_s, u"1 (ja)"_s};
    for (int row = 0; row < 11; ++row) {
        QCOMPARE(cell(grid, row, 1), expected.at(row));
        QCOMPARE(cell(grid, row, 0), IbStatus::beschreibung(row + 1));
    }
    QCOMPARE(bench.station.station.writes().size(), 10);
    QVERIFY(ctl<QPushButton>(&status, u"btnStart"_s)->isEnabled());
    QVERIFY(bench.dialogs.messages().isEmpty());

    // A station that answers later than a second and in pieces shows the same rows.
    model.switches.replyDelayMs = 1400;
    model.switches.pieces = 2;
    model.switches.pieceIntervalMs = 400;
    model.version = "IntelliBox 1.5\rSN 12345";
    ctl<QPushButton>(&status, u"btnStart"_s)->click();
    QCOMPARE(cell(grid, 0, 1), u"IntelliBox 1.5 SN 12345"_s);
    QCOMPARE(cell(grid, 1, 1), u"SN 12345"_s);
    for (int row = 2; row < 11; ++row)
        QCOMPARE(cell(grid, row, 1), expected.at(row));
    QVERIFY(bench.dialogs.messages().isEmpty());

    // A silent station: every row empty, also those the query before filled, and one message.
    model.switches.silent = true;
    ctl<QPushButton>(&status, u"btnStart"_s)->click();
    for (int row = 0; row < 11; ++row) {
        QCOMPARE(cell(grid, row, 1), QString());
        QCOMPARE(cell(grid, row, 0), IbStatus::beschreibung(row + 1));
    }
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.dialogs.messages().at(0).text, u"Die IntelliBox antwortet nicht."_s);
    QVERIFY(ctl<QPushButton>(&status, u"btnStart"_s)->isEnabled());
}

void TestZentraleWindows::powerAndReset()
{
    Bench bench;
    FrmStatusIB status;
    ctl<QPushButton>(&status, u"btnPower_0"_s)->click();
    ctl<QPushButton>(&status, u"btnPower_1"_s)->click();
    ctl<QPushButton>(&status, u"btnReset"_s)->click();
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{b({96}), b({97}), "X@@\r"}));
    // "&?" does nothing.
    action(ctl<QMenuBar>(&status, u"menuBar"_s), u"&?"_s)->trigger();
    QVERIFY(bench.help.requests().isEmpty());
    QVERIFY(bench.dialogs.messages().isEmpty());
}

void TestZentraleWindows::portFailureAtLoad_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("error");
    for (const QString &w : {u"IB"_s, u"MM"_s, u"Status"_s}) {
        QTest::newRow(qPrintable(w + u", 8002"_s)) << w << 8002;
        QTest::newRow(qPrintable(w + u", 8005"_s)) << w << 8005;
    }
}

void TestZentraleWindows::portFailureAtLoad()
{
    QFETCH(QString, window);
    QFETCH(int, error);
    Bench bench;
    bench.station.station.setOpenFailure(error);
    const QString message = zentraleFehlermeldung(error, QString());
    if (window == u"IB"_s) {
        // The panels are off when the message shows.
        bool panelsOffAtMessage = false;
        setMessageBoxHandler([&](const MessageBoxRequest &request) {
            Q_UNUSED(request)
            const auto windows = QApplication::topLevelWidgets();
            for (QWidget *w : windows) {
                if (w->objectName() == u"frmZentrale_IB"_s)
                    panelsOffAtMessage = !ctl<QWidget>(w, u"pnlEinzeln"_s)->isEnabled()
                                         && !ctl<QWidget>(w, u"pnlFahrpult"_s)->isEnabled();
            }
            return Mb::Ok;
        });
        FrmZentraleIB ib;
        setMessageBoxHandler({});
        QVERIFY(panelsOffAtMessage);
        QVERIFY(!ctl<QWidget>(&ib, u"pnlEinzeln"_s)->isEnabled());
        return;
    }
    std::unique_ptr<QDialog> w;
    QString command;
    if (window == u"MM"_s) {
        w = std::make_unique<FrmZentraleMM>();
        command = u"btnStop"_s;
    } else {
        w = std::make_unique<FrmStatusIB>();
        command = u"btnPower_0"_s;
    }
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.dialogs.messages().first().text, message);
    QVERIFY(ctl<QWidget>(w.get(), command)->isEnabled());
    // Their commands on the closed port: the central message, the window goes on.
    ctl<QPushButton>(w.get(), command)->click();
    QCOMPARE(bench.dialogs.messages().size(), 2);
    QVERIFY(bench.dialogs.messages().last().text.startsWith(u"Fehler 8012"_s));
    if (window == u"MM"_s) {
        ctl<QToolButton>(w.get(), u"btnUnit_0"_s)->click();
        ctl<QPushButton>(w.get(), u"btnSchreiben"_s)->click();
        QCOMPARE(bench.dialogs.messages().size(), 3);
        QVERIFY(ctl<QPushButton>(w.get(), u"btnSchreiben"_s)->isEnabled());
    }
}

void TestZentraleWindows::closingMidWork_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<qint64>("closeAtMs");
    QTest::addColumn<int>("writesBeforeClose");
    QTest::newRow("CV window in a reply wait") << u"IB"_s << qint64(700) << 1;
    // -1: closed from the event loop the list read runs between two rows, no wait pending.
    QTest::newRow("CV window between list rows") << u"IBListe"_s << qint64(-1) << 1;
    QTest::newRow("Motorola window in a pause") << u"MM6021"_s << qint64(3520) << 2;
    QTest::newRow("Motorola window in the CTS wait") << u"MMIB"_s << qint64(4000) << 1;
    // The status station answers 1.5 s late: the text replies end at 4.5 s, the first option is asked at
    // 5.5 s.
    QTest::newRow("status window in a text reply wait") << u"Status"_s << qint64(4000) << 3;
    QTest::newRow("status window in an option wait") << u"Status"_s << qint64(6000) << 4;
}

void TestZentraleWindows::closingMidWork()
{
    QFETCH(QString, window);
    QFETCH(qint64, closeAtMs);
    QFETCH(int, writesBeforeClose);
    Bench bench(window == u"MM6021"_s ? Type::ControlUnit6021 : Type::IntelliBox);
    auto &model = bench.station.station.model();
    QPointer<QDialog> w;
    QAbstractButton *start = nullptr;
    if (window == u"IB"_s) {
        model.switches.silent = true;
        w = new FrmZentraleIB;
        start = ctl<QPushButton>(w, u"btnEinzelnLesen"_s);
    } else if (window == u"IBListe"_s) {
        w = new FrmZentraleIB;
        auto *grid = ctl<Grid>(w, u"grdCVs"_s);
        for (int row = 0; row < 3; ++row)
            setCell(grid, row, 0, QString::number(row + 1));
        grid->setCurrentRow(0);
        start = ctl<QPushButton>(w, u"btnMehrereLesen"_s);
    } else if (window.startsWith(u"MM"_s)) {
        model.switches.ctsNeverRises = true;
        w = new FrmZentraleMM;
        ctl<QToolButton>(w, window == u"MMIB"_s ? u"btnUnit_2"_s : u"btnUnit_0"_s)->click();
        start = ctl<QPushButton>(w, u"btnSchreiben"_s);
    } else {
        model.switches.replyDelayMs = 1500;
        w = new FrmStatusIB;
        start = ctl<QPushButton>(w, u"btnStart"_s);
    }
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    bool aliveAfterClose = false;
    const auto closeNow = [&] {
        w->close();
        // Still inside the wait: the window must not be gone yet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        aliveAfterClose = !w.isNull();
    };
    if (closeAtMs >= 0) {
        bench.station.clock.scheduleAt(closeAtMs, closeNow);
    } else {
        QAbstractItemModel *log = ctl<Grid>(w, u"grdKP"_s)->model();
        const auto onFirstLogRow = [&, log] {
            if (log->rowCount() == 1)
                QMetaObject::invokeMethod(w, closeNow, Qt::QueuedConnection);
        };
        QObject::connect(log, &QAbstractItemModel::modelReset, w, onFirstLogRow);
        QObject::connect(log, &QAbstractItemModel::rowsInserted, w, onFirstLogRow);
    }
    start->click();
    QVERIFY(aliveAfterClose);
    if (closeAtMs >= 0)
        QCOMPARE(bench.station.clock.monotonicMs(), closeAtMs);
    QCOMPARE(bench.station.station.writes().size(), writesBeforeClose);
    QVERIFY(!bench.station.station.portOpen());
    QCOMPARE(bench.station.clock.pendingTimers(), 0);
    QVERIFY(bench.dialogs.messages().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
}

void TestZentraleWindows::mainMenuOpensTheWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("DCC-Format") << u"mnuExtras_CV_DCC"_s << u"frmZentrale_IB"_s << u"DCC-Format"_s;
    QTest::newRow("Motorola-Format") << u"mnuExtras_CV_MM"_s << u"frmZentrale_MM"_s << u"Motorola-Format         "_s;
    QTest::newRow("IntelliBox status") << u"mnuExtras_Status_IB"_s << u"frmStatus_IB"_s << u"IntelliBox          "_s;
}

void TestZentraleWindows::mainMenuOpensTheWindows()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    Bench bench;
    RecordingEnvironment environment(bench.folder.path());
    MainWindow main(environment);
    WindowRegistry &registry = WindowRegistry::instance();
    registerCommandStationWindows(registry);
    QAction *menuItem = main.menuAction(item);
    QVERIFY(menuItem);
    QCOMPARE(menuItem->text(), caption);
    QVERIFY(opensModally([&] { menuItem->trigger(); }, window));
    QVERIFY(!bench.station.station.portOpen());
    registry.clear();
}

QTEST_MAIN(TestZentraleWindows)
#include "tst_zentrale_windows.moc"
