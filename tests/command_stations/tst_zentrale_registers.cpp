// The Motorola register programming through the command-station window, against the simulated station
// on virtual time: the sequence, refused values, the MasterControl and a line that never clears.
#include "zentrale_window_helpers.h"

using namespace Qt::StringLiterals;
using namespace zentrale_window_test;

namespace {

using Piece = CommandStationModel::Piece;
using Command = CommandStationModel::Command;

// Register 1 of the station `unit` (0: the 6021, 2: the IntelliBox), value 24, ready for "schreiben".
void chooseRegisterOne(ZentraleMM &mm, int unit)
{
    // The unit's button picks the station first; row 0 of the register list is register 1, as the
    // first row of registerSequenceThroughTheWindow_data shows with r 1.
    ctl<QToolButton>(&mm, arrayName(u"btnUnit"_s, unit))->click();
    ctl<QListWidget>(&mm, u"lstRegister"_s)->setCurrentRow(0);
    ctl<QLineEdit>(&mm, u"txtWert"_s)->setText(u"24"_s);
}

// What a whole sequence for register 1, value 24, puts on the line of a fresh station.
struct WholeSequence
{
    // Every piece the simulated station received, each with its bytes and the virtual time atMs at
    // which it arrived.
    QList<Piece> writes;
    // What the station model made of those pieces; a drive command that came in two writes is one
    // command here, holding the bytes of both halves.
    QList<Command> commands;
    // Where the drive commands sent in two writes begin: the only writes that come close together.
    QList<qsizetype> firstHalves;
};

// Runs the sequence once on a Bench and window of its own, so the tests can take its timing and
// bytes as the reference; bench and window are gone when it returns.
WholeSequence wholeSequence(int unit)
{
    WholeSequence whole;
    Bench bench(unit == 0 ? Type::ControlUnit6021 : Type::IntelliBox);
    ZentraleMM mm;
    chooseRegisterOne(mm, unit);
    // The click returns only when the whole sequence has run on virtual time, so the logs read
    // next hold all of it.
    ctl<QPushButton>(&mm, u"btnSchreiben"_s)->click();
    whole.writes = bench.station.station.writes();
    whole.commands = bench.station.station.model().commands();
    // i + 1 < size keeps both pieces of a pair inside the list and leaves firstHalves empty for
    // zero or one write. Example: pieces at 0, 50 and 400 ms give firstHalves {0}, because only
    // the 0 to 50 gap is under 100 ms.
    for (qsizetype i = 0; i + 1 < whole.writes.size(); ++i) {
        // 100 ms lies above the 50 ms between a drive byte and its address byte and below the
        // pauses between commands, so only split drive commands are caught.
        if (whole.writes.at(i + 1).atMs - whole.writes.at(i).atMs < 100)
            whole.firstHalves << i;
    }
    return whole;
}

// Bytes of the first count pieces; a count past the end stops at the last piece, and a count of 0
// gives an empty list.
QList<QByteArray> bytesOf(const QList<Piece> &writes, qsizetype count)
{
    QList<QByteArray> bytes;
    for (qsizetype i = 0; i < count && i < writes.size(); ++i)
        bytes << writes.at(i).bytes;
    return bytes;
}

// Name and bytes as space-separated hex, without the times, so two runs compare by content alone;
// a command with bytes 0x0e 0x03 reads as its name followed by "0e 03".
QStringList described(const QList<Command> &commands)
{
    QStringList out;
    for (const Command &command : commands)
        out << command.name + u' ' + QString::fromLatin1(command.bytes.toHex(' '));
    return out;
}

} // namespace

class TestZentraleRegisters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A fixed German default locale, so whatever the window formats by locale comes out the same
    // on every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void registerSequenceThroughTheWindow_data();
    void registerSequenceThroughTheWindow();
    void registerValueRefusals_data();
    void registerValueRefusals();
    void masterControlOnlyRefuses();
    void decoderTypeReselectsRegisterOne();
    void ctsNeverRises();
    void closeBetweenTheBytesOfADriveCommand_data();
    void closeBetweenTheBytesOfADriveCommand();
    void statusClicksBetweenTheBytesOfADriveCommand_data();
    void statusClicksBetweenTheBytesOfADriveCommand();
    void otherWindowClosedBetweenTheBytesOfADriveCommand_data();
    void otherWindowClosedBetweenTheBytesOfADriveCommand();
};

void TestZentraleRegisters::registerSequenceThroughTheWindow_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("listRow");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("r");
    QTest::addColumn<QString>("address");
    // Columns: unit button, list row, value typed, the register that row must give, and the
    // address field afterwards. Register 1 is the address, so value 24 shows there as 24, while
    // register 5 leaves the field at 1.
    QTest::newRow("6021, address 24") << 0 << 0 << u"24"_s << 1 << u"24"_s;
    QTest::newRow("6021, register 5 leaves the address") << 0 << 3 << u"63"_s << 5 << u"1"_s;
    QTest::newRow("IntelliBox, address 0") << 2 << 0 << u"0"_s << 1 << u"0"_s;
}

void TestZentraleRegisters::registerSequenceThroughTheWindow()
{
    QFETCH(int, unit);
    QFETCH(int, listRow);
    QFETCH(QString, value);
    QFETCH(int, r);
    QFETCH(QString, address);
    Bench bench(unit == 0 ? Type::ControlUnit6021 : Type::IntelliBox);
    ZentraleMM mm;
    ctl<QToolButton>(&mm, arrayName(u"btnUnit"_s, unit))->click();
    ctl<QListWidget>(&mm, u"lstRegister"_s)->setCurrentRow(listRow);
    QCOMPARE(mm.registerNumber(), r);
    ctl<QLineEdit>(&mm, u"txtWert"_s)->setText(value);
    bool panelEnabled = true;
    bool writeEnabled = true;
    // Samples the widgets at virtual 5000 ms, while the sequence still runs; both flags start
    // true, so a callback that never ran fails the checks below.
    bench.station.clock.scheduleAt(5000, [&] {
        panelEnabled = ctl<QWidget>(&mm, u"pnlFahrpult"_s)->isEnabled();
        writeEnabled = ctl<QPushButton>(&mm, u"btnSchreiben"_s)->isEnabled();
    });
    ctl<QPushButton>(&mm, u"btnSchreiben"_s)->click();
    QVERIFY(!panelEnabled);
    QVERIFY(!writeEnabled);
    // -1 stands for a register the decoder never got, so a missing write fails even for value 0.
    QCOMPARE(bench.station.station.model().motorolaDecoder.registers.value(r, -1), value.toInt());
    QCOMPARE(ctl<QLabel>(&mm, u"lblStatus"_s)->text(), u" Programmierung beendet !"_s);
    QCOMPARE(ctl<QLineEdit>(&mm, u"txtAdresse"_s)->text(), address);
    auto *log = ctl<Grid>(&mm, u"grdKP"_s);
    // One log row for the finished write: "S", the register and the value.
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

void TestZentraleRegisters::registerValueRefusals_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    // A value above 63 gets the window's own text and title; empty or non-numeric input gets the
    // general error caption.
    QTest::newRow("64") << u"64"_s << u"Werte > 63 sind nicht zulässig !        "_s << u" Register schreiben..."_s;
    // The refusal names the window's own range.
    QTest::newRow("empty") << QString() << u"Der Wert muss eine ganze Zahl von 0 bis 63 sein."_s
                           << kCentralErrorCaption;
    QTest::newRow("pasted letters") << u"x1"_s << u"Der Wert muss eine ganze Zahl von 0 bis 63 sein."_s
                                    << kCentralErrorCaption;
}

void TestZentraleRegisters::registerValueRefusals()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(QString, title);
    Bench bench(Type::ControlUnit6021);
    ZentraleMM mm;
    ctl<QToolButton>(&mm, u"btnUnit_0"_s)->click();
    ctl<QLineEdit>(&mm, u"txtWert"_s)->setText(value);
    ctl<QPushButton>(&mm, u"btnSchreiben"_s)->click();
    // Each refusal comes before anything is sent: no bytes, no log row, and the virtual clock
    // still at 0.
    QVERIFY(bench.station.takeWrites().isEmpty());
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.dialogs.messages().first().text, text);
    QCOMPARE(bench.dialogs.messages().first().title, title);
    QCOMPARE(ctl<Grid>(&mm, u"grdKP"_s)->rowCount(), 0);
    QCOMPARE(bench.station.clock.monotonicMs(), 0);
}

void TestZentraleRegisters::masterControlOnlyRefuses()
{
    Bench bench;
    ZentraleMM mm;
    auto *write = ctl<QPushButton>(&mm, u"btnSchreiben"_s);
    // Before a station is chosen, the write button, the decoder type and the register list are
    // disabled and no row is selected, though the list already holds four entries.
    QVERIFY(!write->isEnabled());
    QVERIFY(!ctl<QRadioButton>(&mm, u"optTyp_0"_s)->isEnabled());
    QVERIFY(!ctl<QListWidget>(&mm, u"lstRegister"_s)->isEnabled());
    QCOMPARE(ctl<QListWidget>(&mm, u"lstRegister"_s)->count(), 4);
    QCOMPARE(ctl<QListWidget>(&mm, u"lstRegister"_s)->currentRow(), -1);
    // A click on the label presses the button above it.
    QTest::mouseClick(ctl<QLabel>(&mm, u"lblUnit_1"_s), Qt::LeftButton);
    // Unit 1 is the MasterControl; the help topic follows the chosen station.
    QCOMPARE(mm.station(), u"MC"_s);
    QCOMPARE(mm.helpTopic(), u"MMProg_MC.htm"_s);
    QVERIFY(write->isEnabled());
    QVERIFY(ctl<QRadioButton>(&mm, u"optTyp_0"_s)->isEnabled());
    QVERIFY(ctl<QListWidget>(&mm, u"lstRegister"_s)->isEnabled());
    // The MasterControl enables the controls, yet writing only shows its refusal and sends
    // nothing.
    write->click();
    QVERIFY(bench.station.takeWrites().isEmpty());
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.dialogs.messages().first().text,
             u"diese Funktion wird von der MasterControl z.Zt. noch nicht unterstützt !       "_s);
    QCOMPARE(bench.dialogs.messages().first().title, u" Register programmieren..."_s);
}

void TestZentraleRegisters::decoderTypeReselectsRegisterOne()
{
    Bench bench;
    ZentraleMM mm;
    auto *list = ctl<QListWidget>(&mm, u"lstRegister"_s);
    ctl<QToolButton>(&mm, u"btnUnit_0"_s)->click();
    list->setCurrentRow(3);
    // Row 3 of the four-entry list is register 5.
    QCOMPARE(mm.registerNumber(), 5);
    // Changing the decoder type rebuilds the list, with three entries for optTyp_0 and four for
    // optTyp_1, and selects register 1 again each time, even after row 2 was chosen.
    ctl<QRadioButton>(&mm, u"optTyp_0"_s)->click();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(1)->text(), u"3    Anfahr- und Bremsverzögerung"_s);
    // The height follows the entry count, by integer division: 780 / 15 = 52 for three entries,
    // 1020 / 15 = 68 for four.
    QCOMPARE(list->height(), 780 / 15);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(mm.registerNumber(), 1);
    list->setCurrentRow(2);
    ctl<QRadioButton>(&mm, u"optTyp_1"_s)->click();
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(2)->text(), u"4    Bremsverzögerung"_s);
    QCOMPARE(list->height(), 1020 / 15);
    QCOMPARE(mm.registerNumber(), 1);
}

void TestZentraleRegisters::ctsNeverRises()
{
    Bench bench;
    ZentraleMM mm;
    // With CTS never rising, only the first piece "X@@\r" goes out; past 12 s of virtual time the
    // window reports an error naming CTS, logs nothing and enables writing again.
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

void TestZentraleRegisters::closeBetweenTheBytesOfADriveCommand_data()
{
    QTest::addColumn<int>("unit");
    // split indexes firstHalves, not the writes: row "the value" on the 6021 takes the sixth split
    // drive command of the sequence.
    QTest::addColumn<int>("split"); // which of the drive commands sent in two writes
    QTest::newRow("6021, the default address") << 0 << 0;
    QTest::newRow("6021, register (1)") << 0 << 1;
    QTest::newRow("6021, the value") << 0 << 5;
    QTest::newRow("IntelliBox, register (1)") << 2 << 0;
    QTest::newRow("IntelliBox, the value") << 2 << 4;
}

// "schließen" (Alt+C) in the 50 ms between a drive byte and its address byte: the address byte still
// goes out on the open port, then nothing more, and the window closes without a word. The next sequence
// reaches the station whole: no piece left behind takes its first byte as an address.
void TestZentraleRegisters::closeBetweenTheBytesOfADriveCommand()
{
    QFETCH(int, unit);
    QFETCH(int, split);
    // The reference run comes first, on its own bench, because its times fix when to act in the
    // run under test.
    const WholeSequence whole = wholeSequence(unit);
    // The row fails if the sequence has fewer split drive commands than split asks for.
    QVERIFY(split < whole.firstHalves.size());
    const qsizetype first = whole.firstHalves.at(split);

    Bench bench(unit == 0 ? Type::ControlUnit6021 : Type::IntelliBox);
    {
        ZentraleMM mm;
        mm.show();
        chooseRegisterOne(mm, unit);
        auto *schliessen = mm.findChild<QAction *>(u"mnuSchliessen"_s);
        QVERIFY(schliessen);
        // The drive byte's time plus 25 ms lands in the middle of the 50 ms gap before its address
        // byte.
        bench.station.clock.scheduleAt(whole.writes.at(first).atMs + 25, [schliessen] { schliessen->trigger(); });
        ctl<QPushButton>(&mm, u"btnSchreiben"_s)->click();
        // By the time the click returns, the close has run and the window is hidden.
        QVERIFY(!mm.isVisible());
    }
    // first + 2 pieces: everything up to and including the split command's address byte, and
    // nothing after it.
    QCOMPARE(bench.station.takeWrites(), bytesOf(whole.writes, first + 2));
    const auto &sent = bench.station.station.writes();
    // The address byte still waited out its gap after the close instead of going out at once.
    QVERIFY(sent.constLast().atMs - sent.at(first).atMs > 50);
    QVERIFY(!bench.station.station.portOpen());
    // The station joined both halves into one command, so the split command reached it whole.
    QCOMPARE(bench.station.station.model().commands().constLast().bytes,
             whole.writes.at(first).bytes + whole.writes.at(first + 1).bytes);
    QVERIFY(bench.dialogs.messages().isEmpty());

    // Empties the logs, so that only the next run's writes and commands are compared with the
    // reference.
    bench.station.station.model().clearLogs();
    ZentraleMM again;
    chooseRegisterOne(again, unit);
    ctl<QPushButton>(&again, u"btnSchreiben"_s)->click();
    // The fresh window's run must match the reference piece for piece and command for command; a
    // half left behind would shift both lists.
    QCOMPARE(bench.station.takeWrites(), bytesOf(whole.writes, whole.writes.size()));
    QCOMPARE(described(bench.station.station.model().commands()), described(whole.commands));
    QVERIFY(bench.dialogs.messages().isEmpty());
    QCOMPARE(ctl<QLabel>(&again, u"lblStatus"_s)->text(), u" Programmierung beendet !"_s);
    QCOMPARE(bench.station.station.model().motorolaDecoder.registers.value(1, -1), 24);
}

void TestZentraleRegisters::statusClicksBetweenTheBytesOfADriveCommand_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("bytes");
    // What each status button sends on its own: the reset piece, or the single byte 97 for power
    // off.
    QTest::newRow("Reset / Kaltstart") << u"btnReset"_s << QByteArray("X@@\r");
    QTest::newRow("Power off") << u"btnPower_1"_s << b({97});
}

// The IntelliBox status window opened over the register window while a drive command is half out, and
// its reset or power byte clicked: the byte waits for its turn like any click in a wait, and that turn
// comes after the address byte, never between the two halves.
void TestZentraleRegisters::statusClicksBetweenTheBytesOfADriveCommand()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, bytes);
    const WholeSequence whole = wholeSequence(2);
    // Only the first split drive command of the IntelliBox run is used.
    QVERIFY(!whole.firstHalves.isEmpty());
    const qsizetype first = whole.firstHalves.constFirst();

    Bench bench;
    ZentraleMM mm;
    chooseRegisterOne(mm, 2);
    bool enabledAtClick = false;
    // At the same midpoint of the gap the status window is built, clicked and closed, and
    // WA_DeleteOnClose deletes it afterwards.
    bench.station.clock.scheduleAt(whole.writes.at(first).atMs + 25, [&] {
        auto *status = new StatusIB;
        status->setAttribute(Qt::WA_DeleteOnClose);
        status->show();
        auto *control = ctl<QPushButton>(status, button);
        enabledAtClick = control->isEnabled();
        control->click();
        status->close();
    });
    ctl<QPushButton>(&mm, u"btnSchreiben"_s)->click();
    // Lets the queued status byte go out and delivers the deferred delete of the closed status
    // window before the checks.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(enabledAtClick);
    const QList<QByteArray> sent = bench.station.takeWrites();
    // The status byte must sit right after the address byte, at index first + 2, with the
    // reference bytes before it unchanged.
    QVERIFY(sent.size() > first + 2);
    QCOMPARE(sent.mid(0, first + 2), bytesOf(whole.writes, first + 2));
    QCOMPARE(sent.at(first + 2), bytes);
    const auto &commands = bench.station.station.model().commands();
    QVERIFY(std::any_of(commands.begin(), commands.end(), [&](const Command &command) {
        return command.bytes == whole.writes.at(first).bytes + whole.writes.at(first + 1).bytes;
    }));
}

void TestZentraleRegisters::otherWindowClosedBetweenTheBytesOfADriveCommand_data()
{
    // Same rows as the close test: the unit and which split drive command to act in.
    closeBetweenTheBytesOfADriveCommand_data();
}

// The status window, open beside the register window since before "schreiben", closed in the 50 ms
// between a drive byte and its address byte: the port stays open for the sequence that runs, which goes
// on whole to its end, and the register holds the value, without a word. The port is closed by the
// register window, when it closes.
void TestZentraleRegisters::otherWindowClosedBetweenTheBytesOfADriveCommand()
{
    QFETCH(int, unit);
    QFETCH(int, split);
    const WholeSequence whole = wholeSequence(unit);
    QVERIFY(split < whole.firstHalves.size());
    const qsizetype first = whole.firstHalves.at(split);

    Bench bench(unit == 0 ? Type::ControlUnit6021 : Type::IntelliBox);
    // A QPointer, so the test can see it become null once WA_DeleteOnClose has deleted the window.
    QPointer<StatusIB> status = new StatusIB;
    status->setAttribute(Qt::WA_DeleteOnClose);
    status->show();
    {
        ZentraleMM mm;
        mm.show();
        chooseRegisterOne(mm, unit);
        // The lambda holds its own copy of the QPointer and closes the status window inside the
        // gap.
        bench.station.clock.scheduleAt(whole.writes.at(first).atMs + 25, [status] { status->close(); });
        ctl<QPushButton>(&mm, u"btnSchreiben"_s)->click();
        QCoreApplication::processEvents();
        closeWindow(status);
        // Null here means the status window has been deleted.
        QVERIFY(!status);
        // The port stays open while the register window lives, although the status window closed
        // in the middle of the sequence.
        QVERIFY(bench.station.station.portOpen());
        QCOMPARE(bench.station.takeWrites(), bytesOf(whole.writes, whole.writes.size()));
        QVERIFY(bench.dialogs.messages().isEmpty());
        QCOMPARE(ctl<QLabel>(&mm, u"lblStatus"_s)->text(), u" Programmierung beendet !"_s);
        QCOMPARE(bench.station.station.model().motorolaDecoder.registers.value(1, -1), 24);
        QVERIFY(ctl<QPushButton>(&mm, u"btnSchreiben"_s)->isEnabled());
        // Closing the register window closes the port, which is checked once the scope has ended.
        mm.close();
    }
    QVERIFY(!bench.station.station.portOpen());
}

QTEST_MAIN(TestZentraleRegisters)
#include "tst_zentrale_registers.moc"
