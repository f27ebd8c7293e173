// The Motorola register programming through the command-station window, against the simulated station
// on virtual time: the sequence, refused values, the MasterControl and a line that never clears.
#include "zentrale_window_helpers.h"

using namespace Qt::StringLiterals;
using namespace zentrale_window_test;

class TestZentraleRegisters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void registerSequenceThroughTheWindow_data();
    void registerSequenceThroughTheWindow();
    void registerValueRefusals_data();
    void registerValueRefusals();
    void masterControlOnlyRefuses();
    void decoderTypeReselectsRegisterOne();
    void ctsNeverRises();
};

void TestZentraleRegisters::registerSequenceThroughTheWindow_data()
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

void TestZentraleRegisters::registerSequenceThroughTheWindow()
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

void TestZentraleRegisters::registerValueRefusals_data()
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

void TestZentraleRegisters::registerValueRefusals()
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

void TestZentraleRegisters::masterControlOnlyRefuses()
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

void TestZentraleRegisters::decoderTypeReselectsRegisterOne()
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

void TestZentraleRegisters::ctsNeverRises()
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

QTEST_MAIN(TestZentraleRegisters)
#include "tst_zentrale_registers.moc"
