// The command-station windows as a user meets them, against the simulated station on virtual time: their
// controls, menus and help, keys, the status window, a port that fails at load, closing mid-work and the
// roads from the main menu.
#include "zentrale_window_helpers.h"

using namespace Qt::StringLiterals;
using namespace zentrale_window_test;

// Qt Test case that drives the IB (CV and DCC), MM (Motorola) and Status windows by clicks, typed
// keys and menu actions, against the simulated station of a Bench. Every test function builds its
// Bench first and only then its windows. Checks read back what the station received, the recorded
// help requests and message boxes, and the virtual clock's time and pending timers. The
// data-driven tests pair each `_data` function with the test of the same name, and each row is a
// fresh run on a fresh Bench.
class TestZentraleWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A German default locale is set before any test runs, so numbers such as "1,5 angemeldet" in
    // the status rows are formatted with a decimal comma.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void controls_data();
    void controls();
    void menusAndHelp();
    void keyFiltersAndDefaultButtons();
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
    // The window key is "IB" or "MM"; any other value, here "Status", builds the status window in
    // controls().
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    // An empty QString means the control shows no text at all; tooltips are compared with their
    // leading and trailing spaces.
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
    // Indexed controls are looked up by the name plus "_" and the index, so this row reads
    // "btnMehrereSchreiben_1".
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
    // One owning pointer of the base type lets a single path hold whichever of the three windows
    // the row names.
    std::unique_ptr<QDialog> w;
    if (window == u"IB"_s)
        w.reset(new ZentraleIB);
    else if (window == u"MM"_s)
        w.reset(new ZentraleMM);
    else
        w.reset(new StatusIB);
    QWidget *c = ctl<QWidget>(w.get(), control);
    QCOMPARE(c->toolTip(), toolTip);
    QString actual;
    // The text comes from a label, a line edit or a button, tried in that order; any other kind of
    // widget leaves it empty, so its row must expect an empty text.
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
        // Expected sizes are in twips; at 15 twips per pixel, 15360 x 11100 gives 1024 x 740 and
        // 9360 x 5700 gives 624 x 380.
        QSize twips;
        // The first menu's caption differs: the status window's carries an ampersand, the other
        // two do not.
        QString datei;
    };
    Case cases[] = {{std::make_unique<ZentraleIB>(), u" DCC - CVs & IntelliBox"_s, {15360, 11100}, u"Datei"_s},
                    {std::make_unique<ZentraleMM>(), u" fx- und mfx-Decoder programmieren"_s, {15360, 11100},
                     u"Datei"_s},
                    {std::make_unique<StatusIB>(), u" IB-Status abfragen"_s, {9360, 5700}, u"&Datei"_s}};
    for (Case &c : cases) {
        QCOMPARE(c.window->windowTitle(), c.title);
        // Each window must sit at the origin with exactly its twip size converted to pixels.
        QCOMPARE(c.window->frameGeometry(), QRect(QPoint(0, 0), c.twips / 15));
        auto *bar = ctl<QMenuBar>(c.window.get(), u"menuBar"_s);
        QStringList menus = texts(bar);
        menus.removeAll(u"-"_s); // the divider that puts "&?" at the right end
        // With the divider removed, the bar holds the file menu, "&?" and a top-level
        // "s&chließen", in that order.
        QCOMPARE(menus, (QStringList{c.datei, u"&?"_s, u"s&chließen"_s}));
        // The file menu holds one item only, another "s&chließen".
        QCOMPARE(texts(ctl<QMenu>(c.window.get(), u"mnuDatei"_s)), QStringList{u"s&chließen"_s});
    }
    // Colours: the CV window takes the configured window and work-area colours, the Motorola window
    // keeps its own.
    const QColor window(0xFF, 0xE0, 0xC0);
    const QColor workArea(0xE0, 0xFF, 0xE0);
    QCOMPARE(cases[0].window->palette().color(QPalette::Window), window);
    QCOMPARE(ctl<QWidget>(cases[0].window.get(), u"pnlEinzeln"_s)->palette().color(QPalette::Window), workArea);
    QCOMPARE(ctl<QWidget>(cases[0].window.get(), u"pnlFahrpult"_s)->palette().color(QPalette::Window), workArea);
    QCOMPARE(ctl<QWidget>(cases[0].window.get(), u"chkFunctions_3"_s)->palette().color(QPalette::Window), workArea);
    // The Motorola window is only required to differ from the configured colour, not to have any
    // given one.
    QVERIFY(cases[1].window->palette().color(QPalette::Window) != window);
    QCOMPARE(cases[2].window->palette().color(QPalette::Window), window);
    auto *lblEinzelnWert = ctl<QLabel>(cases[0].window.get(), u"lblEinzelnWert"_s);
    // The CV value label shows cyan text on black, apart from the work-area colour of its panel.
    QCOMPARE(lblEinzelnWert->palette().color(QPalette::WindowText), QColor(Qt::cyan));
    QCOMPARE(lblEinzelnWert->palette().color(QPalette::Window), QColor(Qt::black));

    // Help: the CV window's topic; the Motorola window's general topic, then the chosen station's.
    action(ctl<QMenuBar>(cases[0].window.get(), u"menuBar"_s), u"&?"_s)->trigger();
    action(ctl<QMenuBar>(cases[1].window.get(), u"menuBar"_s), u"&?"_s)->trigger();
    // Choosing the IntelliBox unit switches the Motorola window's help from its general topic to
    // that station's topic.
    ctl<QToolButton>(cases[1].window.get(), u"btnUnit_2"_s)->click();
    action(ctl<QMenuBar>(cases[1].window.get(), u"menuBar"_s), u"&?"_s)->trigger();
    action(ctl<QMenuBar>(cases[2].window.get(), u"menuBar"_s), u"&?"_s)->trigger();
    QCOMPARE(bench.help.requests().size(), 3);
    QCOMPARE(bench.help.requests().at(0).topic, u"Zentrale_IB.htm"_s);
    // Only the first request's help file is checked; the others are checked by topic alone.
    QCOMPARE(bench.help.requests().at(0).file, u"Trassenhof.chm"_s);
    QCOMPARE(bench.help.requests().at(1).topic, u"MMProg.htm"_s);
    QCOMPARE(bench.help.requests().at(2).topic, u"MMProg_IB.htm"_s);

    // Both "s&chließen" close.
    for (Case &c : cases) {
        QPointer<QDialog> guard(c.window.get());
        c.window->show();
        // Each window is shown again before the second route, so that route's hidden check cannot
        // pass merely because the first one already hid it.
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
    ZentraleIB ib;
    ib.show();
    auto *cv = ctl<QLineEdit>(&ib, u"txtEinzelnCV"_s);
    cv->clear();
    // The CV box drops letters, spaces and the minus sign and keeps the digits: "1a2 -3" becomes
    // "123".
    QTest::keyClicks(cv, u"1a2 -3"_s);
    QCOMPARE(cv->text(), u"123"_s);
    QTest::keyClick(cv, Qt::Key_Backspace);
    QCOMPARE(cv->text(), u"12"_s);
    // With the CV box filled and the write value still untouched, reading is the default action.
    QVERIFY(ctl<QPushButton>(&ib, u"btnEinzelnLesen"_s)->isDefault());
    auto *value = ctl<QLineEdit>(&ib, u"txtEinzelnSchreiben"_s);
    auto *write = ctl<QPushButton>(&ib, u"btnEinzelnSchreiben"_s);
    value->clear();
    // An empty write value disables the write button.
    QVERIFY(!write->isEnabled());
    // Typing "x7" keeps only "7"; a value enables writing and moves the default from read to
    // write.
    QTest::keyClicks(value, u"x7"_s);
    QCOMPARE(value->text(), u"7"_s);
    QVERIFY(write->isEnabled());
    QVERIFY(write->isDefault());
    QVERIFY(!ctl<QPushButton>(&ib, u"btnEinzelnLesen"_s)->isDefault());
    // Enter in the box presses the default button.
    bench.station.takeWrites();
    QTest::keyClick(value, Qt::Key_Return);
    // Return in the value box writes value 7 to CV 12, the "12" left in the CV box after the
    // backspace.
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XPTWD12, 7\r", "XPT0\r"}));
    // An edit of the list makes its read button the default.
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    // Setting a cell through the model counts as an edit of the list.
    grid->model()->setData(grid->model()->index(0, 0), u"29"_s);
    QVERIFY(ctl<QPushButton>(&ib, u"btnMehrereLesen"_s)->isDefault());
    auto *step = ctl<QLineEdit>(&ib, u"txtFahrstufe"_s);
    step->clear();
    // The drive-step box also drops the point: "1.5" becomes "15".
    QTest::keyClicks(step, u"1.5"_s);
    QCOMPARE(step->text(), u"15"_s);
    // The address box keeps whatever is typed.
    auto *address = ctl<QLineEdit>(&ib, u"txtAdresse"_s);
    address->clear();
    QTest::keyClicks(address, u"a1"_s);
    QCOMPARE(address->text(), u"a1"_s);

    ZentraleMM mm;
    mm.show();
    // The Motorola register value box filters the same way, "b4" becoming "4", and its write
    // button is the default.
    auto *txtWert = ctl<QLineEdit>(&mm, u"txtWert"_s);
    txtWert->clear();
    QTest::keyClicks(txtWert, u"b4"_s);
    QCOMPARE(txtWert->text(), u"4"_s);
    QVERIFY(ctl<QPushButton>(&mm, u"btnSchreiben"_s)->isDefault());
}

void TestZentraleWindows::statusQuery()
{
    Bench bench;
    StatusIB status;
    auto &model = bench.station.station.model();
    // The carriage return splits the version into two parts: row 0 shows the whole text with the
    // return as a space, "A B", and row 1 shows only the part after it, "B".
    model.version = "A\rB";
    model.specialOptions[8] = 3;
    model.specialOptions[10] = 12;
    auto *grid = ctl<Grid>(&status, u"grdIB"_s);
    // The grid has 11 rows; the description column stays empty until a query fills it, with
    // 1-based descriptions, so row r holds beschreibung(r + 1).
    QCOMPARE(grid->rowCount(), 11);
    QCOMPARE(grid->columns().at(0).caption, u"Beschreibung"_s);
    QCOMPARE(grid->columns().at(1).caption, QString());
    QVERIFY(cell(grid, 0, 0).isEmpty());
    // The flag starts true, so the check below also fails if the 500 ms callback never ran.
    bool startEnabled = true;
    // The callback fires on virtual time while the query is still running, and records the start
    // button's state in mid-query.
    bench.station.clock.scheduleAt(500, [&] { startEnabled = ctl<QPushButton>(&status, u"btnStart"_s)->isEnabled(); });
    // The click runs the whole query on virtual time before returning, which is why the results
    // are checked right after it.
    ctl<QPushButton>(&status, u"btnStart"_s)->click();
    QVERIFY(!startEnabled);
    const QStringList expected{u"A B"_s, u"B"_s, u"Pwr Off"_s, u"19200"_s, u"01010011"_s, u"1,5 angemeldet"_s,
                               u"12 ()"_s, u"1 (DCC)"_s, u"1 (H0)"_s, u"1 (automatisch)"_s, u"1 (ja)"_s};
    for (int row = 0; row < 11; ++row) {
        QCOMPARE(cell(grid, row, 1), expected.at(row));
        QCOMPARE(cell(grid, row, 0), IbStatus::beschreibung(row + 1));
    }
    // One complete query sends ten writes to the station.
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
    StatusIB status;
    ctl<QPushButton>(&status, u"btnPower_0"_s)->click();
    ctl<QPushButton>(&status, u"btnPower_1"_s)->click();
    ctl<QPushButton>(&status, u"btnReset"_s)->click();
    // Power on and power off each send a single byte, 96 and 97; reset sends a text command ended
    // by a carriage return.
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
    // Each window gets two rows, for open errors 8002 and 8005, named like "IB, 8002".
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
    // The station's port refuses to open with the row's error code, so the window fails while it
    // is being built.
    bench.station.station.setOpenFailure(error);
    const QString message = centralErrorText(error, QString());
    if (window == u"IB"_s) {
        // The panels are off when the message shows.
        bool panelsOffAtMessage = false;
        // The handler runs at the moment the box would show; it looks up the CV window among the
        // top-level widgets by object name and records whether both panels are already disabled at
        // that moment.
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
        // Building the window is the load, so the message box appears inside this constructor.
        ZentraleIB ib;
        // The handler is cleared before the checks so that it applies to this construction only.
        setMessageBoxHandler({});
        QVERIFY(panelsOffAtMessage);
        QVERIFY(!ctl<QWidget>(&ib, u"pnlEinzeln"_s)->isEnabled());
        return;
    }
    std::unique_ptr<QDialog> w;
    QString command;
    if (window == u"MM"_s) {
        w = std::make_unique<ZentraleMM>();
        command = u"btnStop"_s;
    } else {
        w = std::make_unique<StatusIB>();
        command = u"btnPower_0"_s;
    }
    // The Motorola and status windows show exactly one message at load, the central error text,
    // and still leave their command button enabled.
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.dialogs.messages().first().text, message);
    QVERIFY(ctl<QWidget>(w.get(), command)->isEnabled());
    // Their commands on the closed port: the central message, the window goes on.
    ctl<QPushButton>(w.get(), command)->click();
    QCOMPARE(bench.dialogs.messages().size(), 2);
    QVERIFY(bench.dialogs.messages().last().text.startsWith(u"Fehler 8012"_s));
    if (window == u"MM"_s) {
        // After choosing the 6021 unit, writing also adds a message, and the write button stays
        // usable afterwards.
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
    // The number of writes the station must have received by the time the window closes.
    QTest::addColumn<int>("writesBeforeClose");
    // Run against a silent station, the single read sends one write and is still waiting for a
    // reply at 700 ms.
    QTest::newRow("CV window in a reply wait") << u"IB"_s << qint64(700) << 1;
    // -1: closed from the event loop the list read runs between two rows, no wait pending.
    QTest::newRow("CV window between list rows") << u"IBListe"_s << qint64(-1) << 1;
    // The pause after the default address (its drive byte at 3.5 s, the address byte 50 ms later).
    QTest::newRow("Motorola window in a pause") << u"MM6021"_s << qint64(3700) << 3;
    // The CTS line never rises, so the IntelliBox write stops in its CTS wait after one write.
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
    // Only the "MM6021" row uses a 6021 bench; every other row uses an IntelliBox.
    Bench bench(window == u"MM6021"_s ? Type::ControlUnit6021 : Type::IntelliBox);
    auto &model = bench.station.station.model();
    // A guarded pointer turns null when the window is deleted, which is how the test sees whether
    // it still exists.
    QPointer<QDialog> w;
    QAbstractButton *start = nullptr;
    if (window == u"IB"_s) {
        model.switches.silent = true;
        w = new ZentraleIB;
        start = ctl<QPushButton>(w, u"btnEinzelnLesen"_s);
    } else if (window == u"IBListe"_s) {
        w = new ZentraleIB;
        auto *grid = ctl<Grid>(w, u"grdCVs"_s);
        // The list gets CVs 1, 2 and 3, with the first row current, so the read walks through
        // several rows.
        for (int row = 0; row < 3; ++row)
            setCell(grid, row, 0, QString::number(row + 1));
        grid->setCurrentRow(0);
        start = ctl<QPushButton>(w, u"btnMehrereLesen"_s);
    } else if (window.startsWith(u"MM"_s)) {
        // Both Motorola rows block on CTS, and the unit picked below decides which wait or pause
        // is active at close time.
        model.switches.ctsNeverRises = true;
        w = new ZentraleMM;
        ctl<QToolButton>(w, window == u"MMIB"_s ? u"btnUnit_2"_s : u"btnUnit_0"_s)->click();
        start = ctl<QPushButton>(w, u"btnSchreiben"_s);
    } else {
        // Status replies arrive 1500 ms late, which puts the 4 s and 6 s closes inside the waits
        // named in the data rows.
        model.switches.replyDelayMs = 1500;
        w = new StatusIB;
        start = ctl<QPushButton>(w, u"btnStart"_s);
    }
    // With delete-on-close, closing only queues the window's deletion instead of destroying it at
    // once.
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
        // The list read is closed when its log first reaches one row; the queued call makes the
        // close run from the event loop between rows rather than inside the model's signal.
        const auto onFirstLogRow = [&, log] {
            if (log->rowCount() == 1)
                QMetaObject::invokeMethod(w, closeNow, Qt::QueuedConnection);
        };
        // The first log row may arrive as a reset or as an insertion, so both signals are watched.
        QObject::connect(log, &QAbstractItemModel::modelReset, w, onFirstLogRow);
        QObject::connect(log, &QAbstractItemModel::rowsInserted, w, onFirstLogRow);
    }
    // The click returns only once the close has ended the work.
    start->click();
    QVERIFY(aliveAfterClose);
    if (closeAtMs >= 0)
        QCOMPARE(bench.station.clock.monotonicMs(), closeAtMs);
    QCOMPARE(bench.station.station.writes().size(), writesBeforeClose);
    // After the close the port must be shut, no timer may be left pending, and no message may have
    // been shown.
    QVERIFY(!bench.station.station.portOpen());
    QCOMPARE(bench.station.clock.pendingTimers(), 0);
    QVERIFY(bench.dialogs.messages().isEmpty());
    // This flush runs outside the work, so the queued deletion now goes through.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
}

void TestZentraleWindows::mainMenuOpensTheWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("DCC-Format") << u"mnuExtras_CV_DCC"_s << u"frmZentrale_IB"_s << u"DCC-Format"_s;
    // Captions are compared with their trailing spaces.
    QTest::newRow("Motorola-Format") << u"mnuExtras_CV_MM"_s << u"frmZentrale_MM"_s << u"Motorola-Format         "_s;
    QTest::newRow("IntelliBox status") << u"mnuExtras_Status_IB"_s << u"frmStatus_IB"_s << u"IntelliBox          "_s;
}

void TestZentraleWindows::mainMenuOpensTheWindows()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    Bench bench;
    // The main menu is built on a recording environment rooted in the Bench's folder.
    RecordingEnvironment environment(bench.folder.path());
    Hauptmenu main(environment);
    WindowRegistry &registry = WindowRegistry::instance();
    // The command-station windows are registered before the menu route is followed, so the item
    // can open its window.
    registerCommandStationWindows(registry);
    // The route is checked by the item's object name, the caption it must show and the object name
    // of the window it opens.
    compareMenuRoad(main, item, caption, window);
    // On a failure the test returns early and skips the port check and the registry clear.
    if (QTest::currentTestFailed())
        return;
    // Merely opening a window from the menu must leave the station's port closed.
    QVERIFY(!bench.station.station.portOpen());
    // The registry is a single shared instance, so it is cleared before the next row registers the
    // windows again.
    registry.clear();
}

QTEST_MAIN(TestZentraleWindows)
#include "tst_zentrale_windows.moc"
