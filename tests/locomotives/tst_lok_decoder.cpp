// What the locomotive detail window shows and sends of its decoder: the function list of the linked
// decoder (or the record's own boxes), descriptions stored in their rows, the transfer to a MasterControl
// byte for byte with every refusal, and the user's road from the main window to a linked decoder.

#include "app/config.h"
#include "app/decoder_link.h"
#include "app/errors.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/state.h"
#include "locomotives/lokomotiven_details.h"
#include "locomotives/register.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/twips.h"
#include "stations/station_line.h"

#include "support/main_window_on_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/stand_in_windows.h"
#include "support/station_fixture.h"
#include "support/window_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/stand_in_windows.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// This title is expected on every transfer message box, except the refusals that go through the
// central error caption.
const QString kTitel = u" Parameter an MC übertragen..."_s;
// This run of blanks is appended to several of the expected message texts below.
const QString kB13 = u"             "_s;

// Converts a pixel measure back to twips through kTwipsPerPixel. For example, the grid's pixel
// width must come back as 4725 twips.
int twipsOf(int pixels) { return pixels * kTwipsPerPixel; }

} // namespace

// Each *_data slot feeds its table to the slot of the same name. init and cleanup give every row a
// new fixture, seed rows and port settings.
class TestLokDecoder final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void functionList_data();
    void functionList();
    void descriptionStoredInItsRow();
    void transfer_data();
    void transfer();
    void transferPort();
    void transferFailures_data();
    void transferFailures();
    void transferAnswer_data();
    void transferAnswer();
    void transferAfterAPick();
    void userRoad();

private:
    // m_fixture is declared before m_window, and cleanup also resets the window first. The window
    // therefore always goes before the fixture whose database and dialogs it uses.
    std::unique_ptr<WindowFixture> m_fixture;
    void open();
    // This only finds a control after open() has built m_window.
    QLineEdit *line(const QString &name) { return control<QLineEdit>(m_window.get(), name); }

    std::unique_ptr<LokomotivenDetails> m_window;
};

void TestLokDecoder::init()
{
    // With scripted dialogs, message boxes are recorded in m_fixture->dialogs() and answered from
    // a queue, so tests read their text, flags and title instead of showing them.
    m_fixture = std::make_unique<WindowFixture>(WindowFixture::Options{.scriptedDialogs = true, .screenFont = true});
    // The seed is one locomotive with address '3', name 'V 200' and decoder '7', plus protocol row
    // 7 'DCC 28', with no function rows. Untouched, the window therefore transfers "XLOCADD 3, 28,
    // DCC, 'V 200'".
    m_fixture->db().execute(u"DELETE FROM Lokomotiven; DELETE FROM Funktionen; DELETE FROM Protokolle;"
                  "INSERT INTO Lokomotiven (ID, lfdNr, Bezeichnung, digAdr, Decoder) VALUES (5, 1, 'V 200', '3', '7');"
                  "INSERT INTO Protokolle (ID, Name, DelMark) VALUES (7, 'DCC 28', 0)"_s);
    // These port values are what transferPort expects on the line: "COM2" becomes CommPort=2, "2
    // RTS" becomes Handshaking=2, and the settings string is passed through as it stands.
    Configuration &k = currentConfiguration();
    k.ComPort = u"COM2"_s;
    k.ComSettings = u"9600,N,8,2"_s;
    k.ComHandshake = u"2 RTS"_s;
}

void TestLokDecoder::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

void TestLokDecoder::open()
{
    // LokID is set to 0 before each window is built, so no id from an earlier test carries into
    // it.
    LokID = 0;
    m_window = std::make_unique<LokomotivenDetails>();
    m_window->show();
    m_window->activateWindow();
    // The wait for activation matters because transfer checks which box has focus after a refused
    // address.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// ---- function list ------------------------------------------------------------------------------------

void TestLokDecoder::functionList_data()
{
    // A Null value, an empty string or decoder 8 each leave the locomotive without a usable
    // function list.
    QTest::addColumn<QVariant>("decoder");
    QTest::addColumn<int>("rows"); // function rows of decoder 7
    QTest::addColumn<int>("shown"); // rows shown whole; 0: the seventeen boxes
    QTest::addColumn<int>("width");

    // With no function rows, the panel of boxes is shown instead of the grid.
    QTest::newRow("no rows") << QVariant(u"7"_s) << 0 << 0 << 0;
    // Up to 15 rows fit whole, with no vertical scroll bar, and the description column is 4050
    // twips wide.
    QTest::newRow("1 row") << QVariant(u"7"_s) << 1 << 1 << 4050;
    QTest::newRow("3 rows") << QVariant(u"7"_s) << 3 << 3 << 4050;
    QTest::newRow("15 rows") << QVariant(u"7"_s) << 15 << 15 << 4050;
    // From 16 rows on, only 15 fit, the vertical scroll bar appears, and the description column
    // narrows to 3810 twips. With that, the grid still needs no sideways scroll bar.
    QTest::newRow("16 rows") << QVariant(u"7"_s) << 16 << 15 << 3810;
    QTest::newRow("40 rows") << QVariant(u"7"_s) << 40 << 15 << 3810;
    // Three function rows exist for decoder 7, but the locomotive does not link it, so the boxes
    // are shown.
    QTest::newRow("Null decoder") << QVariant() << 3 << 0 << 0;
    QTest::newRow("empty decoder") << QVariant(u""_s) << 3 << 0 << 0;
    // Decoder 8 has a protocol row but no functions of its own, so rows for decoder 7 do not count
    // for it.
    QTest::newRow("decoder set up by hand") << QVariant(u"8"_s) << 3 << 0 << 0;
}

void TestLokDecoder::functionList()
{
    QFETCH(QVariant, decoder);
    QFETCH(int, rows);
    QFETCH(int, shown);
    QFETCH(int, width);
    // There is only one locomotive row, so this sets its decoder to the row's value, including
    // NULL.
    m_fixture->db().execute(u"UPDATE Lokomotiven SET Decoder = ?"_s, {decoder});
    // Decoder 8 was set up by hand: a protocol row and CV rows, no functions.
    m_fixture->db().execute(u"INSERT INTO Protokolle (ID, Name, DelMark) VALUES (8, 'unbekannt', 0)"_s);
    // The function rows are numbered F0, F1 and so on, all under decoder 7, so the grid finds them
    // only when the locomotive links decoder 7.
    for (int i = 0; i < rows; ++i)
        m_fixture->db().execute(u"INSERT INTO Funktionen (DecID, Nr, Beschreibung) VALUES (7, ?, 'Licht')"_s,
                      {u"F"_s + QString::number(i)});
    open();
    auto *grid = control<Grid>(m_window.get(), u"grdFunktionen"_s);
    auto *panel = control<QWidget>(m_window.get(), u"pnlFunktionen"_s);
    // The grid and the panel are never visible together, and shown == 0 picks the panel.
    QCOMPARE(grid->isVisible(), shown != 0);
    QCOMPARE(panel->isVisible(), shown == 0);
    if (shown == 0)
        return;
    // The heading and the rows that fit, whole; a scroll bar only for rows that do not, and none sideways.
    QCoreApplication::processEvents();
    GridView *view = grid->view(0);
    // bottomOf measures a row by the lower edge of its cell in column 1.
    const auto bottomOf = [view](int row) { return view->visualRect(view->model()->index(row, 1)).bottom(); };
    // The last row counted as shown must end inside the viewport. With more rows, the next one
    // must reach past it, so exactly 'shown' rows are whole.
    QVERIFY(bottomOf(shown - 1) < view->viewport()->height());
    if (shown < rows)
        QVERIFY(bottomOf(shown) >= view->viewport()->height());
    QCOMPARE(view->verticalScrollBar()->isVisible(), shown < rows);
    QVERIFY(!view->horizontalScrollBar()->isVisible());
    // The description column's width is rounded to whole twips. The grid's own width stays 4725
    // twips whether or not the scroll bar takes room.
    QCOMPARE(qRound(grid->columnWidthTwips(2)), width);
    QCOMPARE(twipsOf(grid->width()), 4725);
    QCOMPARE(grid->rowCount(), rows);
    QCOMPARE(grid->column(2).caption, u"Beschreibung"_s);
    QCOMPARE(grid->column(1).caption, u"Nr."_s);
}

void TestLokDecoder::descriptionStoredInItsRow()
{
    // 'Rauch' goes into the table that feeds column 2's value list, so one of the values below
    // comes from that list.
    m_fixture->db().execute(u"INSERT INTO Beschreibung_Funktionen (Name) VALUES ('Rauch')"_s);
    m_fixture->db().execute(u"INSERT INTO Funktionen (DecID, Nr, Beschreibung) VALUES (7, 'F0', 'Licht'), (7, 'F1', 'Sound')"_s);
    open();
    auto *grid = control<Grid>(m_window.get(), u"grdFunktionen"_s);
    QVERIFY(grid->column(2).valueItems.size() >= 1);
    // The column is a drop-down combo, so text that the list does not hold can still be entered,
    // as 'Licht vorn' is.
    QCOMPARE(grid->column(2).valueListStyle, GridValueListStyle::DropDownCombo);
    // One picked from the list, one typed that the list does not hold.
    grid->setCurrentRow(1);
    // setData must return true, meaning the cell takes the value before the current row moves on.
    QVERIFY(grid->model()->setData(grid->model()->index(1, 2), u"Rauch"_s, Qt::EditRole));
    grid->setCurrentRow(0);
    QVERIFY(grid->model()->setData(grid->model()->index(0, 2), u"Licht vorn"_s, Qt::EditRole));
    // The window is closed before the table is read, so the test sees the stored rows after the
    // window is gone.
    m_window->close();
    // Ordered by Nr, F0 comes first and F1 second. Grid row 0 must have written 'Licht vorn' into
    // F0, and row 1 'Rauch' into F1.
    auto rs = m_fixture->db().openRecordset(u"SELECT Beschreibung FROM Funktionen ORDER BY Nr"_s);
    QCOMPARE(rs->value(0).toString(), u"Licht vorn"_s);
    rs->moveNext();
    QCOMPARE(rs->value(0).toString(), u"Rauch"_s);
}

// ---- MasterControl transfer -----------------------------------------------------------------------------

void TestLokDecoder::transfer_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("name");
    // Zero means no answer is queued. Only the ten-character names raise a question.
    QTest::addColumn<int>("answer");     // to the question about a long name
    QTest::addColumn<QByteArray>("sent"); // empty: nothing sent
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("title");

    // Refusals of the values in the boxes carry Critical with kTitel. The name refusals carry
    // Critical with the central caption instead.
    const int error = Mb::Critical;
    const QString central = kCentralErrorCaption;
    // Builds the expected success text: a fixed heading, two carriage returns, then the values
    // exactly as they went out after XLOCADD.
    auto sent = [](const char *rest) { return u"Die folgenden Daten wurden an die MC übertragen:          \r\r"_s + QString::fromUtf8(rest); };
    // An address of 0 is refused, and so is 10000. The next two rows show that 1 and 9999 are
    // accepted.
    QTest::newRow("address 0") << u"0"_s << u"DCC 28"_s << u"V 200"_s << 0 << QByteArray()
                               << u"die eingegebene Adresse <0>ist ungültig !"_s + kB13 << error << kTitel;
    QTest::newRow("address 10000") << u"10000"_s << u"DCC 28"_s << u"V 200"_s << 0 << QByteArray()
                                   << u"die eingegebene Adresse <10000>ist ungültig !"_s + kB13 << error << kTitel;
    QTest::newRow("address 1") << u"1"_s << u"DCC 28"_s << u"V 200"_s << 0 << QByteArray("XLOCADD 1, 28, DCC, 'V 200'\r")
                               << sent("1, 28, DCC, 'V 200'") << int(Mb::Information) << kTitel;
    QTest::newRow("9999, DCC 128") << u"9999"_s << u"DCC 128"_s << u"BR 01"_s << 0
                                   << QByteArray("XLOCADD 9999, 128, DCC, 'BR 01'\r") << sent("9999, 128, DCC, 'BR 01'")
                                   << int(Mb::Information) << kTitel;
    // Only the leading digits count: "12abc" sends 12, and "MM2 14x" sends 14 steps with format
    // MM2.
    QTest::newRow("numbers sent as checked") << u"12abc"_s << u"MM2 14x"_s << u"V 200"_s << 0
                                             << QByteArray("XLOCADD 12, 14, MM2, 'V 200'\r") << sent("12, 14, MM2, 'V 200'")
                                             << int(Mb::Information) << kTitel;
    // The ö of "Köf" goes out as the single byte 0xF6, while the success message shows it as ö.
    QTest::newRow("MM1 27") << u"80"_s << u"MM1 27"_s << u"Köf"_s << 0 << QByteArray("XLOCADD 80, 27, MM1, 'K\xf6""f'\r")
                            << sent("80, 27, MM1, 'Köf'") << int(Mb::Information) << kTitel;
    // DCC with 126 steps is refused, while 28 and 128 are accepted.
    QTest::newRow("DCC 126") << u"3"_s << u"DCC 126"_s << u"V 200"_s << 0 << QByteArray()
                             << u"die eingegebenen Fahrstufen <126> sind ungültig !"_s + kB13 << error << kTitel;
    // mfx is refused as a protocol the station does not support. Without a step number, mfx falls
    // to the steps check with <0>, as do an empty box and 'unbekannt'.
    QTest::newRow("mfx 128") << u"3"_s << u"mfx 128"_s << u"V 200"_s << 0 << QByteArray()
                             << u"Das Protokoll 'mfx' wird von der MasterControl nicht unterstützt und daher nicht übertragen !          "_s
                             << error << kTitel;
    QTest::newRow("mfx alone") << u"3"_s << u"mfx"_s << u"V 200"_s << 0 << QByteArray()
                               << u"die eingegebenen Fahrstufen <0> sind ungültig !"_s + kB13 << error << kTitel;
    // Lower-case "dcc" is refused as a protocol, so the protocol name is checked with its case.
    QTest::newRow("dcc 28") << u"3"_s << u"dcc 28"_s << u"V 200"_s << 0 << QByteArray()
                            << u"das eingegebene Protokoll <dcc> ist ungültig !"_s + kB13 << error << kTitel;
    QTest::newRow("no protocol") << u"3"_s << u""_s << u"V 200"_s << 0 << QByteArray()
                                 << u"die eingegebenen Fahrstufen <0> sind ungültig !"_s + kB13 << error << kTitel;
    QTest::newRow("unbekannt") << u"3"_s << u"unbekannt"_s << u"V 200"_s << 0 << QByteArray()
                               << u"die eingegebenen Fahrstufen <0> sind ungültig !"_s + kB13 << error << kTitel;
    // A bare number is taken as the protocol, not as the steps.
    QTest::newRow("steps without protocol") << u"3"_s << u"28"_s << u"V 200"_s << 0 << QByteArray()
                                            << u"das eingegebene Protokoll <28> ist ungültig !"_s + kB13 << error << kTitel;
    // Nine characters go out unchanged. Ten characters raise an Exclamation OkCancel question
    // offering the first nine.
    QTest::newRow("name of 9") << u"3"_s << u"DCC 28"_s << u"123456789"_s << 0
                               << QByteArray("XLOCADD 3, 28, DCC, '123456789'\r") << sent("3, 28, DCC, '123456789'")
                               << int(Mb::Information) << kTitel;
    // With Ok, the first nine characters are sent, and two messages result: the question, then the
    // success.
    QTest::newRow("name of 10, OK") << u"3"_s << u"DCC 28"_s << u"1234567890"_s << int(Mb::Ok)
                                    << QByteArray("XLOCADD 3, 28, DCC, '123456789'\r") << sent("3, 28, DCC, '123456789'")
                                    << int(Mb::Information) << kTitel;
    // With Cancel, nothing is sent, and the question is the last and only message.
    QTest::newRow("name of 10, Cancel") << u"3"_s << u"DCC 28"_s << u"1234567890"_s << int(Mb::Cancel) << QByteArray()
                                        << u"die eingegebene Bezeichnung / Name wird auf <'123456789'>  reduziert !"_s + kB13
                                        << int(Mb::Exclamation | Mb::OkCancel) << kTitel;
    // An apostrophe, a double quote or a control character in the name is refused through the
    // central error caption before anything is sent. An empty name is refused the same way.
    QTest::newRow("apostrophe") << u"3"_s << u"DCC 28"_s << u"Bo'Bo"_s << 0 << QByteArray()
                                << u"Der Name darf keine Anführungszeichen oder Steuerzeichen enthalten."_s << error << central;
    QTest::newRow("double quote") << u"3"_s << u"DCC 28"_s << u"\"Rheingold\""_s << 0 << QByteArray()
                                  << u"Der Name darf keine Anführungszeichen oder Steuerzeichen enthalten."_s << error << central;
    QTest::newRow("control character") << u"3"_s << u"DCC 28"_s << u"V\r200"_s << 0 << QByteArray()
                                       << u"Der Name darf keine Anführungszeichen oder Steuerzeichen enthalten."_s << error << central;
    QTest::newRow("empty name") << u"3"_s << u"DCC 28"_s << u""_s << 0 << QByteArray()
                                << u"Der Name darf nicht leer sein."_s << error << central;
}

// The boxes as typed go out, the record stays as stored; every refusal sends nothing.
void TestLokDecoder::transfer()
{
    QFETCH(QString, address);
    QFETCH(QString, protocol);
    QFETCH(QString, name);
    QFETCH(int, answer);
    QFETCH(QByteArray, sent);
    QFETCH(QString, message);
    QFETCH(int, flags);
    QFETCH(QString, title);

    // The fixture stands for a MasterControl on the line and records what is written to it.
    StationFixture station(CommandStationModel::Type::MasterControl);
    open();
    line(u"txtDigAdr"_s)->setText(address);
    line(u"txtProtokoll"_s)->setText(protocol);
    line(u"txtBezeichnung"_s)->setText(name);
    // An answer is queued only for the question rows, so the other rows run with no queued answer.
    if (answer)
        m_fixture->dialogs().answerMessages({answer});
    control<QAction>(m_window.get(), u"mnuMC"_s)->trigger();

    // On a refusal the expected list is empty, so takeWrites must show that nothing at all was
    // written.
    QCOMPARE(station.takeWrites(), sent.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{sent});
    // Only the accepted ten-character name produces two boxes, so the last box is always the one
    // to check.
    QCOMPARE(m_fixture->dialogs().messages().size(), answer == Mb::Ok ? 2 : 1);
    const MessageBoxRequest &shown = m_fixture->dialogs().messages().constLast();
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.flags, flags);
    QCOMPARE(shown.title, title);
    // The port must be closed after the transfer, whatever the outcome.
    QVERIFY(!station.station.portOpen());
    // The boxes were edited but never saved, so the record must still hold 'V 200' and address
    // '3'.
    QCOMPARE(m_fixture->db().scalar(u"SELECT Bezeichnung FROM Lokomotiven"_s).toString(), u"V 200"_s);
    QCOMPARE(m_fixture->db().scalar(u"SELECT digAdr FROM Lokomotiven"_s).toString(), u"3"_s);
    // After a refused address of 0, focus goes back to the address box with its text selected.
    if (address == u"0"_s) {
        QCOMPARE(QApplication::focusWidget(), line(u"txtDigAdr"_s));
        QCOMPARE(line(u"txtDigAdr"_s)->selectedText(), address);
    }
}

// The port: the configured values in the transfer's own order, RTS left alone, closed afterwards also
// when it was open before.
void TestLokDecoder::transferPort()
{
    StationFixture station(CommandStationModel::Type::MasterControl);
    open();
    // Steps recorded while the window opened are dropped, so only the transfer's own port steps
    // are compared.
    station.station.clearSteps();
    control<QAction>(m_window.get(), u"mnuMC"_s)->trigger();
    // The order is CommPort and Handshaking, then PortOpen, then Settings on the open port, then
    // the close. No step touches RTS.
    QCOMPARE(station.station.steps(), (QStringList{u"CommPort=2"_s, u"Handshaking=2"_s, u"PortOpen=True"_s,
                                                   u"Settings=9600,N,8,2"_s, u"PortOpen=False"_s}));
    QCOMPARE(station.takeWrites(), QList<QByteArray>{QByteArray("XLOCADD 3, 28, DCC, 'V 200'\r")});

    // A separate StationLine opens the port first, with other settings. The transfer must still
    // leave it closed and still write exactly once.
    StationLine().open({u"COM2"_s, u"9600,N,8,1"_s, u"0"_s});
    QVERIFY(station.station.portOpen());
    control<QAction>(m_window.get(), u"mnuMC"_s)->trigger();
    QVERIFY(!station.station.portOpen());
    QCOMPARE(station.takeWrites().size(), 1);
}

void TestLokDecoder::transferFailures_data()
{
    // 8002 and 8005 are raised when the port opens. 57 is raised either on the write or on the
    // drain, which onDrain selects.
    QTest::addColumn<int>("failure"); // 8002, 8005 on open; 57 on write or drain
    QTest::addColumn<bool>("onDrain");
    QTest::addColumn<QString>("message");
    QTest::newRow("8002") << 8002 << false << u"Fehler 8002:  Der angegebene Anschluß (COM-Port ?) existiert nicht !    "_s;
    QTest::newRow("8005") << 8005 << false << u"Fehler 8005:  Der Anschluß wird bereits von einer anderen Anwendung benutzt !   "_s;
    QTest::newRow("write") << 57 << false << u"Fehler 57:  <Geräte-E/A-Fehler> aufgetreten      "_s;
    QTest::newRow("drain") << 57 << true << u"Fehler 57:  <Geräte-E/A-Fehler> aufgetreten      "_s;
}

// A failure is reported with the central message instead of the success message, and the port is closed.
void TestLokDecoder::transferFailures()
{
    QFETCH(int, failure);
    QFETCH(bool, onDrain);
    QFETCH(QString, message);
    StationFixture station(CommandStationModel::Type::MasterControl);
    // Exactly one failure is set up per row: on open, on drain or on write.
    if (failure != 57)
        station.station.setOpenFailure(failure);
    else if (onDrain)
        station.station.setDrainFailure(true);
    else
        station.station.setWriteFailure(true);
    open();
    control<QAction>(m_window.get(), u"mnuMC"_s)->trigger();
    // Only the central error message appears, in place of the success message, and the port ends
    // closed.
    QCOMPARE(m_fixture->dialogs().messages().size(), 1);
    QCOMPARE(m_fixture->dialogs().messages()[0].text, message);
    QCOMPARE(m_fixture->dialogs().messages()[0].title, kCentralErrorCaption);
    QVERIFY(!station.station.portOpen());
}

void TestLokDecoder::transferAnswer_data()
{
    // An empty refusal means the station takes the line. Otherwise the station answers XLOCADD
    // with these bytes.
    QTest::addColumn<QByteArray>("refusal"); // none: the station takes the line
    QTest::addColumn<qint64>("delayMs");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("flags");
    const QString sent = u"Die folgenden Daten wurden an die MC übertragen:          \r\r3, 28, DCC, 'V 200'"_s;
    QTest::newRow("taken") << QByteArray() << qint64(0) << 1 << sent << int(Mb::Information);
    // The answer is awaited even when it comes late and in pieces. The longest row is 2500 ms of
    // delay, then 4 pieces at the 300 ms interval set in transferAnswer.
    QTest::newRow("taken, slow and in pieces") << QByteArray() << qint64(1500) << 2 << sent << int(Mb::Information);
    // The refusal's own text is shown without its trailing \r or \r\n, as Critical under kTitel.
    QTest::newRow("refused") << QByteArray("ERROR: bad parameter value\r") << qint64(0) << 1
                             << u"ERROR: bad parameter value"_s << int(Mb::Critical);
    QTest::newRow("refused, slow and in pieces") << QByteArray("ERROR: bad parameter value\r\n") << qint64(2500) << 4
                                                 << u"ERROR: bad parameter value"_s << int(Mb::Critical);
}

// The station's answer decides: a refusal shows its own text instead of the success, and the station's
// list holds no new locomotive; the port is closed either way.
void TestLokDecoder::transferAnswer()
{
    QFETCH(QByteArray, refusal);
    QFETCH(qint64, delayMs);
    QFETCH(int, pieces);
    QFETCH(QString, message);
    QFETCH(int, flags);
    StationFixture station(CommandStationModel::Type::MasterControl);
    CommandStationModel &model = station.station.model();
    // The refusal is keyed by the command name, so only XLOCADD is answered with it.
    if (!refusal.isEmpty())
        model.refusals.insert(u"XLOCADD"_s, refusal);
    model.switches.replyDelayMs = delayMs;
    model.switches.pieces = pieces;
    model.switches.pieceIntervalMs = 300;
    // The station's list size is recorded first. Below it must grow by one only when the line was
    // taken.
    const qsizetype listed = model.locomotiveList.size();
    open();
    control<QAction>(m_window.get(), u"mnuMC"_s)->trigger();
    QCOMPARE(station.takeWrites(), QList<QByteArray>{QByteArray("XLOCADD 3, 28, DCC, 'V 200'\r")});
    QCOMPARE(m_fixture->dialogs().messages().size(), 1);
    QCOMPARE(m_fixture->dialogs().messages()[0].text, message);
    QCOMPARE(m_fixture->dialogs().messages()[0].flags, flags);
    QCOMPARE(m_fixture->dialogs().messages()[0].title, kTitel);
    QCOMPARE(model.locomotiveList.size(), listed + (refusal.isEmpty() ? 1 : 0));
    QVERIFY(!station.station.portOpen());
}

// The decoder just picked decides the speed steps and the format sent, not the one linked before.
void TestLokDecoder::transferAfterAPick()
{
    // The record's own Protokoll column says DCC 28, and protocol 9 'MM2 14' exists for the
    // decoder about to be picked.
    m_fixture->db().execute(u"UPDATE Lokomotiven SET Protokoll = 'DCC 28';"
                            "INSERT INTO Protokolle (ID, Name, DelMark) VALUES (9, 'MM2 14', 0)"_s);
    StandInWindows standIns;
    // When the picker window is shown, it answers decoder 9 through Uebergabe[1].
    standIns.add(kDecoderUebersicht, [](QWidget *) { Uebergabe[1] = u"9"_s; });
    StationFixture station(CommandStationModel::Type::MasterControl);
    open();
    // The first action unlinks decoder 7 and the second picks a new one, so the transfer after
    // them must use decoder 9's protocol.
    control<QAction>(m_window.get(), u"mnuDecoder_Del"_s)->trigger();
    control<QAction>(m_window.get(), u"mnuDecoder_Frei"_s)->trigger();
    control<QAction>(m_window.get(), u"mnuMC"_s)->trigger();
    // The 14 steps and format MM2 come from decoder 9, not from decoder 7 or the stored 'DCC 28'.
    QCOMPARE(station.takeWrites(), QList<QByteArray>{QByteArray("XLOCADD 3, 14, MM2, 'V 200'\r")});
}

// ---- the user's road ---------------------------------------------------------------------------------------

// From the main window's "&Details" to "&freien Decoder wählen": the picker's answer is the locomotive's
// decoder in the database at once, and the window shows the linked state.
void TestLokDecoder::userRoad()
{
    // With no decoder linked, "mnuDecoder_Frei" is the action available in the details window.
    m_fixture->db().execute(u"UPDATE Lokomotiven SET Decoder = NULL"_s);
    registerLocomotiveWindows(WindowRegistry::instance());
    StandInWindows standIns;
    // The picker answers decoder 7 through Uebergabe[1] when it is shown.
    standIns.add(kDecoderUebersicht, [](QWidget *) { Uebergabe[1] = u"7"_s; });
    MainWindowOnFixture main(*m_fixture);

    QString stored;
    bool linked = false;
    // The callback runs once the detail window appears. It picks a decoder, reads the stored value
    // at once, records which decoder actions are enabled, then closes the window.
    const WhenShown<> poll(u"frmLokomotiven_Details"_s, [&](QWidget *w) {
        control<QAction>(w, u"mnuDecoder_Frei"_s)->trigger();
        stored = m_fixture->db().scalar(u"SELECT Decoder FROM Lokomotiven"_s).toString();
        // Linked means unlinking is enabled and picking another free decoder is not.
        linked = control<QAction>(w, u"mnuDecoder_Del"_s)->isEnabled()
                 && !control<QAction>(w, u"mnuDecoder_Frei"_s)->isEnabled();
        w->close();
    }, 10);
    // The menu command opens the details window, and the checks below read what the callback
    // recorded there.
    main->runMenuCommand(u"mnuDatenbank_Lokomotiven_Details"_s);
    QCOMPARE(stored, u"7"_s);
    QVERIFY(linked);
    // The picker must have been visited exactly once on this road.
    QCOMPARE(standIns.visits(kDecoderUebersicht).size(), 1);
}

QTEST_MAIN(TestLokDecoder)
#include "tst_lok_decoder.moc"
