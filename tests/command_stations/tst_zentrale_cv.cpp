// The command-station windows' CV reading and writing, single and as a list, against the simulated
// station on virtual time: refusals, aborts and what is stored.
#include "zentrale_window_helpers.h"

using namespace Qt::StringLiterals;
using namespace zentrale_window_test;

// Qt Test class whose every test function builds a fresh Bench, which holds the simulated station
// with its virtual clock and the recorded dialogs, and then a ZentraleIB window, finding the
// window's widgets by object name through ctl. Each test then checks the bytes the station
// received, the CVs its model stored, the grid cells, the log rows in grdKP and any dialog
// messages. The _data functions feed their same-named tests by QTest's naming rule. The timed
// cases use clock.scheduleAt to act while a transfer waits on a delayed reply. Bench is declared
// before the window, so the window is destroyed first.
class TestZentraleCv : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any test, so every window created later gets the German default locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void singleRead();
    void singleWrite_data();
    void singleWrite();
    void listRead();
    void listNeedsACvOnTheCurrentRow();
    void listTakesTheCellBeingEdited();
    void listAbortKeepsRowsDone();
    void listAbortRightAfterARow_data();
    void listAbortRightAfterARow();
    void listWriteStopsOnRefusedValue();
    void refusedCvAndReplyStoreNothing_data();
    void refusedCvAndReplyStoreNothing();
    void transferDisablesItsStartCommands();
};

void TestZentraleCv::singleRead()
{
    Bench bench;
    ZentraleIB ib;
    // Presets the station's answer so the read has a known value to show.
    bench.station.station.model().cvs[7] = 42;
    // The leading zeros are dropped in the command ("XPTRD7") but kept in the log's CV column.
    ctl<QLineEdit>(&ib, u"txtEinzelnCV"_s)->setText(u"007"_s);
    ctl<QPushButton>(&ib, u"btnEinzelnLesen"_s)->click();
    // The read is followed by "XPT0"; takeWrites hands over the recorded commands and empties the
    // record, as the second call in listRead shows.
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XPTRD7\r", "XPT0\r"}));
    QCOMPARE(ctl<QLabel>(&ib, u"lblEinzelnWert"_s)->text(), u"42"_s);
    QCOMPARE(ctl<QLabel>(&ib, u"lblEmpfangstext"_s)->text(), u"42 Ok\r"_s);
    auto *log = ctl<Grid>(&ib, u"grdKP"_s);
    QCOMPARE(log->rowCount(), 1);
    QCOMPARE((QStringList{cell(log, 0, 0), cell(log, 0, 1), cell(log, 0, 2), cell(log, 0, 3)}),
             (QStringList{u"L"_s, u"007"_s, u"42"_s, u"42 Ok\r"_s}));
    // Read rows in the log are black on light green, unlike the write rows in singleWrite.
    QCOMPARE(log->rowStyle(0).foreground, QColor(Qt::black));
    QCOMPARE(log->rowStyle(0).background, QColor(136, 255, 136));
    QVERIFY(bench.dialogs.messages().isEmpty());
}

void TestZentraleCv::singleWrite_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("sent");
    // The two rows sit on either side of the limit: 255 is the largest value that goes out.
    QTest::newRow("255 is written") << u"255"_s << true;
    QTest::newRow("256 is refused") << u"256"_s << false;
}

void TestZentraleCv::singleWrite()
{
    QFETCH(QString, value);
    QFETCH(bool, sent);
    Bench bench;
    ZentraleIB ib;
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
        // Write rows are blue on an orange-brown background.
        QCOMPARE(log->rowStyle(0).foreground, QColor(0, 0, 255));
        QCOMPARE(log->rowStyle(0).background, QColor(221, 169, 49));
        QVERIFY(bench.dialogs.messages().isEmpty());
    } else {
        // The refusal comes before anything is sent or logged.
        QVERIFY(bench.station.takeWrites().isEmpty());
        QCOMPARE(log->rowCount(), 0);
        QCOMPARE(bench.dialogs.messages().size(), 1);
        QCOMPARE(bench.dialogs.messages().first().text, u"Werte über 255 sind nicht zulässig !         "_s);
        QCOMPARE(bench.dialogs.messages().first().title, u" in CV schreiben...."_s);
        // The refused value is left selected in its field so it can be typed over.
        QCOMPARE(ctl<QLineEdit>(&ib, u"txtEinzelnSchreiben"_s)->selectedText(), u"256"_s);
    }
}

void TestZentraleCv::listRead()
{
    Bench bench;
    ZentraleIB ib;
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    setCell(grid, 0, 0, u"1"_s);
    // Row 1 is made current, yet the read covers every filled row from the top.
    setCell(grid, 1, 0, u"29"_s);
    // "08" goes out as "XPTRD 8" and stays "08" in the log; unlike the single read, list commands
    // carry a space after "XPTRD".
    setCell(grid, 2, 0, u"08"_s);
    grid->setCurrentRow(1);
    ctl<QPushButton>(&ib, u"btnMehrereLesen"_s)->click();
    // The three replies come from the simulated station's default model, since no CV is preset
    // here.
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XPTRD 1\r", "XPTRD 29\r", "XPTRD 8\r", "XPT0\r"}));
    QCOMPARE((QStringList{cell(grid, 0, 1), cell(grid, 1, 1), cell(grid, 2, 1), cell(grid, 3, 1)}),
             (QStringList{u"3"_s, u"6"_s, u"97"_s, QString()}));
    // The grid's third column holds the station's raw reply for that row.
    QCOMPARE(cell(grid, 1, 2), u"6 Ok\r"_s);
    auto *log = ctl<Grid>(&ib, u"grdKP"_s);
    QCOMPARE(log->rowCount(), 3);
    QCOMPARE((QStringList{cell(log, 2, 0), cell(log, 2, 1), cell(log, 2, 2), cell(log, 2, 3)}),
             (QStringList{u"L"_s, u"08"_s, u"97"_s, u"97 Ok\r"_s}));
    // After the read, the current row is 3, the first empty row below the list.
    QCOMPARE(grid->currentRow(), 3);

    // The list write sends the values back, "XPT0" once at the end.
    setCell(grid, 1, 1, u"14"_s);
    // The list write needs a current row with a CV, so it is set back to row 0 first.
    grid->setCurrentRow(0);
    ctl<QPushButton>(&ib, u"btnMehrereSchreiben_1"_s)->click();
    QCOMPARE(bench.station.takeWrites(),
             (QList<QByteArray>{"XPTWD1, 3\r", "XPTWD29, 14\r", "XPTWD8, 97\r", "XPT0\r"}));
    QCOMPARE(bench.station.station.model().cvs.value(29), 14);
    // Three read rows plus three write rows; row 4 is the second write.
    QCOMPARE(log->rowCount(), 6);
    QCOMPARE(cell(log, 4, 0), u"S"_s);
}

void TestZentraleCv::listNeedsACvOnTheCurrentRow()
{
    Bench bench;
    ZentraleIB ib;
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    setCell(grid, 0, 0, u"1"_s);
    setCell(grid, 0, 1, u"3"_s);
    // Row 4 has no CV, so neither list button sends anything and the existing value stays in
    // place.
    grid->setCurrentRow(4);
    ctl<QPushButton>(&ib, u"btnMehrereLesen"_s)->click();
    ctl<QPushButton>(&ib, u"btnMehrereSchreiben_1"_s)->click();
    QVERIFY(bench.station.takeWrites().isEmpty());
    QCOMPARE(cell(grid, 0, 1), u"3"_s);
}

void TestZentraleCv::listTakesTheCellBeingEdited()
{
    Bench bench;
    ZentraleIB ib;
    ib.show();
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    grid->setCurrentRow(0);
    grid->editCurrentCell();
    auto *editor = grid->view()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // The text sits uncommitted in the open editor; the read still uses 29, so the button takes
    // the editor's text before it starts.
    editor->setText(u"29"_s);
    ctl<QPushButton>(&ib, u"btnMehrereLesen"_s)->click();
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XPTRD 29\r", "XPT0\r"}));
    QCOMPARE(cell(grid, 0, 1), u"6"_s);
}

void TestZentraleCv::listAbortKeepsRowsDone()
{
    Bench bench;
    ZentraleIB ib;
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    for (int row = 0; row < 3; ++row)
        setCell(grid, row, 0, QString::number(row + 1));
    setCell(grid, 2, 1, u"old"_s);
    grid->setCurrentRow(0);
    // Each reply now takes 1000 ms of virtual time, so row 1 answers at about 1000 and row 2's
    // answer is due near 2000, after the abort at 1500.
    bench.station.station.model().switches.replyDelayMs = 1000;
    // The abort button, pressed while row 2 waits.
    bench.station.clock.scheduleAt(1500, [&] { ctl<QPushButton>(&ib, u"btnAbbrechen"_s)->click(); });
    ctl<QPushButton>(&ib, u"btnMehrereLesen"_s)->click();
    // Nothing follows the abort: neither row 3 nor the closing "XPT0".
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XPTRD 1\r", "XPTRD 2\r"}));
    QCOMPARE(cell(grid, 0, 1), u"3"_s);
    // Row 2 was sent but never answered, so its value cell stays empty.
    QCOMPARE(cell(grid, 1, 1), QString());
    QCOMPARE(cell(grid, 2, 1), u"old"_s);
    QCOMPARE(ctl<Grid>(&ib, u"grdKP"_s)->rowCount(), 1);
    QVERIFY(bench.dialogs.messages().isEmpty());
    // The read button is enabled again once the aborted transfer ends.
    QVERIFY(ctl<QPushButton>(&ib, u"btnMehrereLesen"_s)->isEnabled());
}

void TestZentraleCv::listAbortRightAfterARow_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<QByteArray>>("sent"); // the whole list, then "XPT0"
    QTest::newRow("list read") << u"btnMehrereLesen"_s
                               << QList<QByteArray>{"XPTRD 1\r", "XPTRD 3\r", "XPTRD 8\r", "XPTRD 29\r", "XPT0\r"};
    QTest::newRow("list write") << u"btnMehrereSchreiben_1"_s
                                << QList<QByteArray>{"XPTWD1, 10\r", "XPTWD3, 11\r", "XPTWD8, 12\r",
                                                     "XPTWD29, 13\r", "XPT0\r"};
}

// "abbrechen" clicked just as the second row's answer arrives, so that no wait of the line is left to
// see it: nothing more goes out (not the third row, not "XPT0"), the rows after stay as they were, and
// the next transfer runs through as if nobody had aborted.
void TestZentraleCv::listAbortRightAfterARow()
{
    QFETCH(QString, button);
    QFETCH(QList<QByteArray>, sent);
    Bench bench;
    CommandStationModel &model = bench.station.station.model();
    // Known station values for every CV in the list, so the read case has definite answers and the
    // write case can show which CVs were left untouched.
    model.cvs = {{1, 3}, {3, 40}, {8, 97}, {29, 6}};
    ZentraleIB ib;
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    const QStringList cvs{u"1"_s, u"3"_s, u"8"_s, u"29"_s};
    for (int row = 0; row < 4; ++row) {
        setCell(grid, row, 0, cvs.at(row));
        // The values 10 to 13 are what the write case sends.
        setCell(grid, row, 1, QString::number(row + 10));
        setCell(grid, row, 2, u"old"_s);
    }
    grid->setCurrentRow(0);
    model.switches.replyDelayMs = 1000;
    auto *abort = ctl<QPushButton>(&ib, u"btnAbbrechen"_s);
    // Scheduled ahead of the answer due then; the click is still in the event queue when the row's wait
    // has taken the answer and returned.
    bench.station.clock.scheduleAt(2000, [abort] {
        // Queued, so the click runs from the event loop only after the row's wait has returned
        // with its answer.
        QMetaObject::invokeMethod(abort, &QPushButton::click, Qt::QueuedConnection);
    });
    ctl<QPushButton>(&ib, button)->click();
    // Delivers whatever is still queued, so the abort has run before anything is checked.
    QCoreApplication::processEvents();
    // Only the first two rows' commands went out.
    QCOMPARE(bench.station.takeWrites(), sent.mid(0, 2));
    // In the write case CVs 8 and 29 keep the model's values, because their writes were never
    // sent.
    QCOMPARE(model.cvs.value(8), 97);
    QCOMPARE(model.cvs.value(29), 6);
    for (int row = 2; row < 4; ++row) {
        QCOMPARE(cell(grid, row, 1), QString::number(row + 10));
        QCOMPARE(cell(grid, row, 2), u"old"_s);
    }
    // One log row for each of the two rows that completed.
    QCOMPARE(ctl<Grid>(&ib, u"grdKP"_s)->rowCount(), 2);
    QVERIFY(bench.dialogs.messages().isEmpty());

    grid->setCurrentRow(0);
    ctl<QPushButton>(&ib, button)->click();
    // The second run sends the whole list and "XPT0", so the abort leaves nothing behind.
    QCOMPARE(bench.station.takeWrites(), sent);
    // Two log rows from the aborted run plus four from the full one.
    QCOMPARE(ctl<Grid>(&ib, u"grdKP"_s)->rowCount(), 6);
}

void TestZentraleCv::listWriteStopsOnRefusedValue()
{
    Bench bench;
    ZentraleIB ib;
    auto *grid = ctl<Grid>(&ib, u"grdCVs"_s);
    // Row 2 holds 300, above the limit, so the write stops there after two commands.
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
    // The refused row is left current so it can be corrected.
    QCOMPARE(grid->currentRow(), 2);
    QCOMPARE(ctl<Grid>(&ib, u"grdKP"_s)->rowCount(), 2);
    // The busy cursor set for the transfer does not outlive the refusal.
    QVERIFY(ib.cursor().shape() != Qt::BusyCursor);
}

void TestZentraleCv::refusedCvAndReplyStoreNothing_data()
{
    QTest::addColumn<QString>("action"); // single read, list read
    QTest::addColumn<QString>("cv");
    QTest::addColumn<QByteArray>("reply"); // empty: the station's own
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("writes");
    const QString central = kCentralErrorCaption;
    // CV 0 and CV 1025 are both refused before anything is sent.
    QTest::newRow("single, CV 0") << u"single"_s << u"0"_s << QByteArray() << Refusal::kCvNumber << 0;
    QTest::newRow("single, CV 1025") << u"single"_s << u"1025"_s << QByteArray() << Refusal::kCvNumber << 0;
    QTest::newRow("list, CV 2000") << u"list"_s << u"2000"_s << QByteArray() << Refusal::kCvNumber << 0;
    // The single read sends "XPT0" before it looks at the value; here the station refuses that too, and
    // its refusal is what shows.
    QTest::newRow("single, error reply") << u"single"_s << u"1"_s << QByteArray("Error: no ACK\r]")
                                         << u"Error: no ACK"_s << 2;
    QTest::newRow("list, error reply") << u"list"_s << u"1"_s << QByteArray("Error: no ACK\r]")
                                       << Refusal::kReply << 1;
    // A one-word answer is no value either, and says so in the same words.
    QTest::newRow("list, one word") << u"list"_s << u"1"_s << QByteArray("Ok\r]") << Refusal::kReply << 1;
    QTest::newRow("single, one word") << u"single"_s << u"1"_s << QByteArray("Fehler]") << Refusal::kReply << 2;
}

void TestZentraleCv::refusedCvAndReplyStoreNothing()
{
    QFETCH(QString, action);
    QFETCH(QString, cv);
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QFETCH(int, writes);
    Bench bench;
    ZentraleIB ib;
    // An empty reply column keeps the station's normal answer; otherwise every reply is replaced
    // with the given bytes.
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
    // No case leaves a log row.
    QCOMPARE(ctl<Grid>(&ib, u"grdKP"_s)->rowCount(), 0);
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.dialogs.messages().first().text, message);
    // Every refusal here uses the central-error caption, whatever its text.
    QCOMPARE(bench.dialogs.messages().first().title, kCentralErrorCaption);
}

void TestZentraleCv::transferDisablesItsStartCommands()
{
    Bench bench;
    ZentraleIB ib;
    bench.station.station.model().switches.replyDelayMs = 1000;
    QList<bool> enabledDuring;
    bool abortEnabled = false;
    // At 500 ms the read is halfway through its 1000 ms wait for the reply.
    bench.station.clock.scheduleAt(500, [&] {
        for (const QString &name : {u"btnEinzelnLesen"_s, u"btnEinzelnSchreiben"_s, u"btnMehrereLesen"_s,
                                    u"btnMehrereSchreiben_1"_s})
            enabledDuring << ctl<QPushButton>(&ib, name)->isEnabled();
        // The driving panel too: its command would come between the read and its reply.
        enabledDuring << ctl<QFrame>(&ib, u"pnlFahrpult"_s)->isEnabled();
        abortEnabled = ctl<QPushButton>(&ib, u"btnAbbrechen"_s)->isEnabled();
        // The stop click while the transfer runs adds no command to those the station records.
        ctl<QPushButton>(&ib, u"btnStop"_s)->click();
        // The value emptied meanwhile: its write button must not come back when the transfer ends.
        ctl<QLineEdit>(&ib, u"txtEinzelnSchreiben"_s)->clear();
    });
    // The CV field keeps the value the window starts with, and the read goes to CV 1 ("XPTRD1").
    ctl<QPushButton>(&ib, u"btnEinzelnLesen"_s)->click();
    QCOMPARE(enabledDuring, (QList<bool>{false, false, false, false, false}));
    QVERIFY(abortEnabled);
    QCOMPARE(bench.station.takeWrites(), (QList<QByteArray>{"XPTRD1\r", "XPT0\r"}));
    QVERIFY(ctl<QFrame>(&ib, u"pnlFahrpult"_s)->isEnabled());
    // CV 1 answers 3 from the default model.
    QCOMPARE(ctl<QLabel>(&ib, u"lblEinzelnWert"_s)->text(), u"3"_s);
    QVERIFY(ctl<QPushButton>(&ib, u"btnEinzelnLesen"_s)->isEnabled());
    // The write button stays disabled because its value field was emptied during the transfer.
    QVERIFY(!ctl<QPushButton>(&ib, u"btnEinzelnSchreiben"_s)->isEnabled());
    // The list write button comes back, since nothing about it changed during the transfer.
    QVERIFY(ctl<QPushButton>(&ib, u"btnMehrereSchreiben_1"_s)->isEnabled());
}

// Creates the application object and runs the test slots.
QTEST_MAIN(TestZentraleCv)
#include "tst_zentrale_cv.moc"
