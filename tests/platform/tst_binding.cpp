// The data binding: what the user changed in bound controls is written back when the record changes,
// when the window closes, before the record source is replaced and on request — and nothing else.

#include "app/state.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Types the way a user would, so the binding sees real key events. The selectAll first makes the
// typed text replace the whole old value instead of being appended to it.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    // An empty text cannot be typed as keys, so one Backspace on the full selection clears the
    // box, still through a key event.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// Most tests bind to the whole locomotive list in its usual order.
void showAllLokomotiven(DataBinding &data)
{
    // The tests always call refresh() after setRecordSource before they read any control. The
    // ORDER BY puts lfdNr 1 (Krokodil) at position 0, V 200 at 1 and BR 01 at 2, and later
    // position checks rely on this.
    data.setRecordSource(u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s);
    data.refresh();
}

} // namespace

// init() gives each test a fresh temporary database holding three locomotives and also installs it
// as the shared Datenbank connection; cleanup() drops both again.
class TestBinding : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writesWhenCurrentRowChanges();
    void writesWhenRecordsetIsMovedByCode();
    void writesWhenWindowCloses();
    void writesWhenDialogIsRejected();
    void refusedValueKeepsWindowOpen();
    void viewingFormattedPriceWritesNothing();
    void emptiedNumericBoxWritesNull();
    void checkBoxAndComboWriteTheirValues();
    void refusedValueStopsTheMoveAndKeepsTheEdit();
    void writesBeforeRecordSourceIsReplaced();
    void recordsetHandedIn();
    void addNewStoresOnlyTouchedRecords();
    void navigatorMoves();
    void controlsFollowEditsMadeThroughAClone();
    void textSetByCodeIsNeverWritten();
    void storedTextIsWrittenLikeATypedEdit();
    void refusedStoredTextIsReported();
    void fillingAListKeepsTheRecord();
    void formattedValues_data();
    void formattedValues();

private:
    // Counts the rows changed on this connection so far. Tests read it before and after an action
    // to prove that nothing at all was written, not only that values look the same.
    qint64 totalChanges() { return m_db->scalar(u"SELECT total_changes()"_s).toLongLong(); }
    // Owned raw pointer, deleted last in cleanup(), after both database handles have been
    // released.
    QTemporaryDir *m_dir = nullptr;
    std::shared_ptr<Database> m_db;
};

void TestBinding::init()
{
    m_dir = new QTemporaryDir;
    m_db = Database::createNew(m_dir->filePath(u"Trassenhof.mdb"_s));
    // Rows 1 and 2 get a price and a status; row 3 gets a NULL price and no status. That is why
    // emptiedNumericBoxWritesNull expects two NULL prices once row 1 is cleared.
    m_db->execute(
        u"CREATE TABLE Lokomotiven (ID INTEGER PRIMARY KEY AUTOINCREMENT, lfdNr LONG, Bezeichnung TEXT(25) COLLATE JETTEXT, "
        "Preis CURRENCY, Kaufdatum DATETIME, Status TEXT(20) COLLATE JETTEXT, Anmerkung LONGTEXT COLLATE JETTEXT, DelMark YESNO);"
        "INSERT INTO Lokomotiven (lfdNr, Bezeichnung, Preis, Status) VALUES (1, 'Krokodil', 1234.5, 'vorhanden');"
        "INSERT INTO Lokomotiven (lfdNr, Bezeichnung, Preis, Status) VALUES (2, 'V 200', 99.95, 'bestellt');"
        "INSERT INTO Lokomotiven (lfdNr, Bezeichnung, Preis) VALUES (3, 'BR 01', NULL);"_s);
    // The bindings in most tests get no database of their own and run on this shared connection;
    // recordsetHandedIn clears it to show that a binding works without it.
    Datenbank = m_db;
}

void TestBinding::cleanup()
{
    // The shared handle is dropped first, then the test's own handle, and only then is the
    // temporary directory deleted.
    Datenbank.reset();
    m_db.reset();
    delete m_dir;
}

// A typed edit marks the binding dirty. moveNext writes it into lfdNr 1 before showing V 200, and
// movePrevious then shows the stored Ce 6/8 instead of the old Krokodil.
void TestBinding::writesWhenCurrentRowChanges()
{
    QWidget window;
    auto *name = new QLineEdit(&window);
    DataBinding data;
    data.bind(name, u"Bezeichnung"_s);
    showAllLokomotiven(data); // on the shared connection
    QCOMPARE(name->text(), u"Krokodil"_s);
    // The spy is created after refresh, so the initial positioning is not counted and the count of
    // 1 belongs to the single moveNext.
    QSignalSpy repositioned(&data, &DataBinding::reposition);
    typeInto(name, u"Ce 6/8"_s);
    QVERIFY(data.isDirty());
    data.moveNext();
    QCOMPARE(repositioned.count(), 1);
    QCOMPARE(name->text(), u"V 200"_s);
    QCOMPARE(m_db->scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE lfdNr = 1"_s).toString(), u"Ce 6/8"_s);
    data.movePrevious();
    QCOMPARE(name->text(), u"Ce 6/8"_s);
}

// Moving the record set object itself, not through the binding's move methods, still writes the
// pending edit first. A bare table name is also accepted as the record source.
void TestBinding::writesWhenRecordsetIsMovedByCode()
{
    QWidget window;
    auto *name = new QLineEdit(&window);
    DataBinding data;
    data.bind(name, u"Bezeichnung"_s);
    data.setRecordSource(u"Lokomotiven"_s);
    data.refresh();
    typeInto(name, u"E 18"_s);
    data.recordset()->moveLast();
    QCOMPARE(name->text(), u"BR 01"_s);
    QCOMPARE(m_db->scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE lfdNr = 1"_s).toString(), u"E 18"_s);
}

void TestBinding::writesWhenWindowCloses()
{
    // Heap-allocated with WA_DeleteOnClose and the owner of the binding, so close() ends with
    // everything destroyed; the result is then read through m_db.
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *notes = new QPlainTextEdit(window);
    auto data = new DataBinding(window);
    data->bind(notes, u"Anmerkung"_s);
    data->setRecordSource(u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s);
    data->refresh();
    data->watchWindow(window);
    window->show();
    notes->setFocus();
    QTest::keyClicks(notes, u"Zeile 1"_s);
    // The Return key makes the note two lines, and the check below expects them joined by a plain
    // newline.
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, u"Zeile 2"_s);
    QVERIFY(window->close());
    QCOMPARE(m_db->scalar(u"SELECT Anmerkung FROM Lokomotiven WHERE lfdNr = 1"_s).toString(), u"Zeile 1\nZeile 2"_s);
}

// Rejecting a dialog counts as closing it: the edit is stored, not thrown away.
void TestBinding::writesWhenDialogIsRejected()
{
    QDialog dialog;
    auto *name = new QLineEdit(&dialog);
    DataBinding data;
    data.bind(name, u"Bezeichnung"_s);
    showAllLokomotiven(data);
    data.watchWindow(&dialog);
    dialog.show();
    typeInto(name, u"Schienenbus"_s);
    dialog.reject();
    QCOMPARE(m_db->scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE lfdNr = 1"_s).toString(), u"Schienenbus"_s);
}

// Text that cannot go into the numeric lfdNr column makes close() return false. Because a handler
// is set, error 13 is reported to it once and nothing is thrown. After the correction the same
// close succeeds and stores 12.
void TestBinding::refusedValueKeepsWindowOpen()
{
    QWidget window;
    auto *number = new QLineEdit(&window);
    DataBinding data;
    data.bind(number, u"lfdNr"_s);
    showAllLokomotiven(data);
    data.watchWindow(&window);
    QList<int> reported;
    // Without this handler, a refused value throws from the binding, as
    // refusedValueStopsTheMoveAndKeepsTheEdit shows.
    data.setErrorHandler([&](const AppError &e) { reported << e.number(); });
    window.show();
    typeInto(number, u"zwoelf"_s);
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QCOMPARE(reported, QList<int>{13});
    QCOMPARE(number->text(), u"zwoelf"_s);
    typeInto(number, u"12"_s);
    QVERIFY(window.close());
    QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE lfdNr = 12"_s).toInt(), 1);
}

// Displaying formatted values must not count as an edit: stepping over all three rows, calling
// updateRecord and closing leave total_changes() where it was.
void TestBinding::viewingFormattedPriceWritesNothing()
{
    auto *window = new QWidget;
    auto *price = new QLineEdit(window);
    auto *date = new QLineEdit(window);
    auto *label = new QLabel(window);
    auto *status = new QComboBox(window);
    status->addItems({u"vorhanden"_s, u"bestellt"_s});
    auto data = new DataBinding(window);
    data->bind(price, u"Preis"_s, u"###,##0.00"_s);
    data->bind(date, u"Kaufdatum"_s, u"dd.mm.yyyy"_s);
    data->bind(label, u"Preis"_s, u"0.00"_s);
    data->bind(status, u"Status"_s);
    data->setRecordSource(u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s);
    data->refresh();
    data->watchWindow(window);
    window->show();
    // The price format shows 1234.5 with a grouping dot and a decimal comma. The label's 0.00
    // format gives 1234,50 without grouping. On row 3 the NULL price is shown as empty text.
    QCOMPARE(price->text(), u"1.234,50"_s);
    QCOMPARE(label->text(), u"1234,50"_s);
    QCOMPARE(status->currentText(), u"vorhanden"_s);
    // Taken once the first record is shown, so only what follows is counted.
    const qint64 before = totalChanges();
    data->moveNext();
    QCOMPARE(price->text(), u"99,95"_s);
    data->moveNext();
    QCOMPARE(price->text(), QString());
    data->updateRecord();
    QVERIFY(window->close()); // closing without a change
    // This window is not WA_DeleteOnClose, so it is deleted here, together with the binding it
    // owns, before the count is read.
    delete window;
    QCOMPARE(totalChanges(), before);
    QCOMPARE(m_db->scalar(u"SELECT Preis FROM Lokomotiven WHERE lfdNr = 1"_s).toDouble(), 1234.5);
}

// Clearing a formatted price box stores NULL, not 0 or an empty string. Row 3 is already NULL, so
// two rows end up NULL.
void TestBinding::emptiedNumericBoxWritesNull()
{
    QWidget window;
    auto *price = new QLineEdit(&window);
    DataBinding data;
    data.bind(price, u"Preis"_s, u"###,##0.00"_s);
    showAllLokomotiven(data);
    typeInto(price, QString());
    QCOMPARE(price->text(), QString());
    data.updateRecord();
    QVERIFY(m_db->scalar(u"SELECT Preis FROM Lokomotiven WHERE lfdNr = 1"_s).isNull());
    QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE Preis IS NULL"_s).toInt(), 2);
    // A typed German amount is stored as the number.
    data.moveNext();
    // Grouping dot and decimal comma: 1.500,25 is stored as 1500.25, and the box still shows the
    // formatted text after the write.
    typeInto(price, u"1.500,25"_s);
    data.updateRecord();
    QCOMPARE(m_db->scalar(u"SELECT Preis FROM Lokomotiven WHERE lfdNr = 2"_s).toDouble(), 1500.25);
    QCOMPARE(price->text(), u"1.500,25"_s);
}

// A checked box is stored as -1, the Yes value, and a combo choice is stored as the item's text.
void TestBinding::checkBoxAndComboWriteTheirValues()
{
    QWidget window;
    auto *mark = new QCheckBox(&window);
    auto *status = new QComboBox(&window);
    status->addItems({u"vorhanden"_s, u"bestellt"_s, u"verkauft"_s});
    DataBinding data;
    data.bind(mark, u"DelMark"_s);
    data.bind(status, u"Status"_s);
    showAllLokomotiven(data);
    QVERIFY(!mark->isChecked());
    mark->click();
    // setCurrentIndex alone is a change made by code and is never written (see
    // textSetByCodeIsNeverWritten), so activated is emitted by hand as well, to imitate a user
    // picking the third item.
    emit status->activated(2);
    status->setCurrentIndex(2);
    data.moveNext();
    auto rs = m_db->openRecordset(u"SELECT DelMark, Status FROM Lokomotiven WHERE lfdNr = 1"_s);
    QCOMPARE(rs->value(u"DelMark"_s), QVariant(-1));
    QCOMPARE(rs->value(u"Status"_s).toString(), u"verkauft"_s);
}

// Without an error handler, the refused lfdNr throws AppError 13 out of moveNext. The move does
// not happen, both edits stay pending, and the valid name edit is not written on its own either.
void TestBinding::refusedValueStopsTheMoveAndKeepsTheEdit()
{
    QWidget window;
    auto *number = new QLineEdit(&window);
    auto *name = new QLineEdit(&window);
    DataBinding data;
    data.bind(number, u"lfdNr"_s);
    data.bind(name, u"Bezeichnung"_s);
    showAllLokomotiven(data);
    typeInto(name, u"Neu"_s);
    typeInto(number, u"abc"_s);
    try {
        data.moveNext();
        QFAIL("no error");
    } catch (const AppError &e) {
        QCOMPARE(e.number(), 13);
    }
    QCOMPARE(data.recordset()->absolutePosition(), 0);
    QCOMPARE(number->text(), u"abc"_s);
    QVERIFY(data.isDirty());
    QCOMPARE(m_db->scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE lfdNr = 1"_s).toString(), u"Krokodil"_s);
    // After a correction the same move succeeds and stores both fields.
    typeInto(number, u"10"_s);
    data.moveNext();
    QCOMPARE(m_db->scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE lfdNr = 10"_s).toString(), u"Neu"_s);
}

// The pending Taurus edit must reach the table before the new query runs. The single match for
// 'tau*' shows that the query saw the stored value, and recordsetChanged fires once for the
// replacement.
void TestBinding::writesBeforeRecordSourceIsReplaced()
{
    QWidget window;
    auto *name = new QLineEdit(&window);
    DataBinding data;
    data.bind(name, u"Bezeichnung"_s);
    showAllLokomotiven(data);
    typeInto(name, u"Taurus"_s);
    QSignalSpy changed(&data, &DataBinding::recordsetChanged);
    data.setRecordSource(u"SELECT * FROM Lokomotiven WHERE Bezeichnung LIKE 'tau*'"_s);
    data.refresh();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(data.recordset()->recordCount(), 1);
    QCOMPARE(name->text(), u"Taurus"_s);
    // A value for the source goes in as a bound parameter, an apostrophe and all.
    typeInto(name, u"O'Neil"_s);
    // The typed O'Neil is written before the parameterised query runs, so exactly one row matches.
    data.setRecordSource(u"SELECT * FROM Lokomotiven WHERE Bezeichnung = ?"_s, {u"O'Neil"_s});
    data.refresh();
    QCOMPARE(data.recordset()->recordCount(), 1);
    QCOMPARE(data.recordSourceParameters(), QVariantList{u"O'Neil"_s});
    data.refresh(); // a refresh keeps the parameters
    QCOMPARE(name->text(), u"O'Neil"_s);
}

void TestBinding::recordsetHandedIn()
{
    // A binding on another database than the shared one, handed a record set opened elsewhere.
    Datenbank.reset();
    QWidget window;
    auto *name = new QLineEdit(&window);
    DataBinding data;
    data.setDatabase(m_db);
    data.bind(name, u"Bezeichnung"_s);
    // This set leaves out lfdNr 1, so one moveNext puts it on BR 01. setRecordset then shows that
    // row at once, without a refresh.
    auto rs = m_db->openRecordset(u"SELECT * FROM Lokomotiven WHERE lfdNr > 1 ORDER BY lfdNr"_s);
    rs->moveNext();
    data.setRecordset(rs);
    QCOMPARE(name->text(), u"BR 01"_s);
    typeInto(name, u"BR 01 118"_s);
    // The move writes the edit into lfdNr 3 and lands on V 200.
    data.movePrevious();
    QCOMPARE(m_db->scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE lfdNr = 3"_s).toString(), u"BR 01 118"_s);
    // The shared connection was reset above, so this source is opened on the database given
    // through setDatabase, and all three rows come back.
    data.setRecordSource(u"Lokomotiven"_s);
    data.refresh();
    QCOMPARE(data.recordset()->recordCount(), 3);
}

// addNew shows an empty record. Leaving it untouched adds no row. Typing and then calling
// updateRecord inserts one row, grows the set to four, and keeps the new record current at
// position 3, counted from 0.
void TestBinding::addNewStoresOnlyTouchedRecords()
{
    QWidget window;
    auto *name = new QLineEdit(&window);
    DataBinding data;
    data.bind(name, u"Bezeichnung"_s);
    showAllLokomotiven(data);
    data.addNew();
    QCOMPARE(name->text(), QString());
    data.moveFirst(); // untouched: nothing stored
    QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(), 3);
    data.addNew();
    typeInto(name, u"Glaskasten"_s);
    data.updateRecord();
    QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(), 4);
    QCOMPARE(data.recordset()->recordCount(), 4);
    QCOMPARE(name->text(), u"Glaskasten"_s); // the new record is shown after it was stored
    QCOMPARE(data.recordset()->absolutePosition(), 3);
}

void TestBinding::navigatorMoves()
{
    QWidget window;
    auto *name = new QLineEdit(&window);
    DataBinding data;
    data.bind(name, u"Bezeichnung"_s);
    // The navigator is built before any record source exists. Its buttons are found by object
    // name, and its label shows the caption that was passed in.
    QWidget *bar = data.createNavigator(&window, u"Data1"_s);
    showAllLokomotiven(data);
    bar->findChild<QToolButton *>(u"btnLetzter"_s)->click();
    QCOMPARE(name->text(), u"BR 01"_s);
    bar->findChild<QToolButton *>(u"btnNaechster"_s)->click(); // stays on the last record
    QCOMPARE(name->text(), u"BR 01"_s);
    bar->findChild<QToolButton *>(u"btnErster"_s)->click();
    QCOMPARE(name->text(), u"Krokodil"_s);
    QCOMPARE(bar->findChild<QLabel *>()->text(), u"Data1"_s);
}

// An edit saved through a clone of the bound record set refreshes the bound name box. The price
// typed meanwhile is neither lost nor overwritten, and the next move stores 77 alongside the
// clone's Ae 8/14.
void TestBinding::controlsFollowEditsMadeThroughAClone()
{
    QWidget window;
    auto *name = new QLineEdit(&window);
    DataBinding data;
    data.bind(name, u"Bezeichnung"_s);
    showAllLokomotiven(data);
    auto *price = new QLineEdit(&window);
    data.bind(price, u"Preis"_s, u"###,##0.00"_s);
    typeInto(price, u"77"_s);
    auto clone = data.recordset()->clone();
    clone->edit();
    clone->setValue(u"Bezeichnung"_s, u"Ae 8/14"_s);
    clone->update();
    QCOMPARE(name->text(), u"Ae 8/14"_s);
    // What the user typed meanwhile stays and is stored with the next move.
    QCOMPARE(price->text(), u"77"_s);
    data.moveNext();
    QCOMPARE(m_db->scalar(u"SELECT Preis FROM Lokomotiven WHERE lfdNr = 1"_s).toDouble(), 77.0);
    QCOMPARE(m_db->scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE lfdNr = 1"_s).toString(), u"Ae 8/14"_s);
}

// Every kind of bound control (label, line edit, editable and fixed combo, check box, plain and
// rich text) is changed only through its setters. None of this counts as a user edit: isDirty
// stays false, and no move, updateRecord, source replacement or close writes a row.
void TestBinding::textSetByCodeIsNeverWritten()
{
    // Adds a numeric, a short text and a long text column for the label, the gauge combo and the
    // rich text box. Only row 1 gets values: Aufbau 2 and Spurweite H0.
    m_db->execute(u"ALTER TABLE Lokomotiven ADD COLUMN Aufbau LONG; ALTER TABLE Lokomotiven ADD COLUMN Spurweite TEXT(20);"
                  "ALTER TABLE Lokomotiven ADD COLUMN Beschreibung LONGTEXT; UPDATE Lokomotiven SET Aufbau = 2, "
                  "Spurweite = 'H0' WHERE lfdNr = 1"_s);
    auto *window = new QWidget;
    auto *code = new QLabel(window);
    auto *status = new QLineEdit(window);
    auto *gauge = new QComboBox(window);
    gauge->setEditable(true);
    gauge->addItems({u"H0"_s, u"N"_s});
    auto *state = new QComboBox(window);
    state->addItems({u"vorhanden"_s, u"bestellt"_s});
    auto *mark = new QCheckBox(window);
    auto *remark = new QPlainTextEdit(window);
    auto *rich = new QTextEdit(window);
    auto data = new DataBinding(window);
    data->bind(code, u"Aufbau"_s);
    data->bind(status, u"Bezeichnung"_s);
    data->bind(gauge, u"Spurweite"_s);
    data->bind(state, u"Status"_s);
    data->bind(mark, u"DelMark"_s);
    data->bind(remark, u"Anmerkung"_s);
    data->bind(rich, u"Beschreibung"_s);
    showAllLokomotiven(*data);
    data->watchWindow(window);
    window->show();
    const qint64 before = totalChanges();
    // Called twice in a row and again after each later step, so that neither a repeated setter
    // call nor one that follows a write can pass as an edit.
    auto setByCode = [&] {
        code->setText(u"3"_s);
        status->setText(u"verkauft"_s);
        gauge->setEditText(u"Spur 1"_s);
        state->setCurrentIndex(1);
        mark->setChecked(true);
        remark->setPlainText(u"von Hand gesetzt"_s);
        rich->setHtml(u"<b>fett</b>"_s);
    };

    // Set by code, then the record changes, is written on request, the source is replaced and the window
    // closes: nothing reaches the table, and the record shows its stored values again.
    setByCode();
    setByCode();
    QVERIFY(!data->isDirty());
    data->moveNext();
    // Moving away and back reloads the record, so each control shows its stored value again
    // instead of what code put there.
    data->movePrevious();
    QCOMPARE(code->text(), u"2"_s);
    QCOMPARE(status->text(), u"Krokodil"_s);
    QCOMPARE(gauge->currentText(), u"H0"_s);
    QCOMPARE(state->currentText(), u"vorhanden"_s);
    QVERIFY(!mark->isChecked());
    QCOMPARE(remark->toPlainText(), QString());
    setByCode();
    data->updateRecord();
    setByCode();
    showAllLokomotiven(*data);
    setByCode();
    QVERIFY(window->close());
    delete window;
    QCOMPARE(totalChanges(), before);
    auto rs = m_db->openRecordset(u"SELECT Aufbau, Bezeichnung, Spurweite, Status, DelMark, Anmerkung, Beschreibung "
                                  "FROM Lokomotiven WHERE lfdNr = 1"_s);
    QCOMPARE(rs->value(0).toInt(), 2);
    QCOMPARE(rs->value(1).toString(), u"Krokodil"_s);
    QCOMPARE(rs->value(2).toString(), u"H0"_s);
    QCOMPARE(rs->value(3).toString(), u"vorhanden"_s);
    // DelMark was never given a value, so it may read as NULL or as the No value 0.
    QVERIFY(rs->value(4).toInt() == 0 || rs->value(4).isNull());
    QVERIFY(rs->value(5).isNull());
    QVERIFY(rs->value(6).isNull());
}

// storeText sets a control's text as if the user had typed it: the binding turns dirty and the
// next move writes the text. The label's caption 3 goes into the LONG column as an integer, not as
// text.
void TestBinding::storedTextIsWrittenLikeATypedEdit()
{
    m_db->execute(u"ALTER TABLE Lokomotiven ADD COLUMN Aufbau LONG"_s);
    QWidget window;
    auto *code = new QLabel(&window);
    auto *gauge = new QComboBox(&window);
    gauge->setEditable(true);
    gauge->addItems({u"H0"_s, u"N"_s});
    auto *remark = new QPlainTextEdit(&window);
    DataBinding data;
    data.bind(code, u"Aufbau"_s);
    data.bind(gauge, u"Bezeichnung"_s);
    data.bind(remark, u"Anmerkung"_s);
    showAllLokomotiven(data);
    // The work happens on row 2, so the query below looks up lfdNr 2.
    data.moveNext();
    data.storeText(code, u"3"_s);
    data.storeText(gauge, u"Spur 1"_s);
    data.storeText(remark, u"Protokoll"_s);
    QVERIFY(data.isDirty());
    QCOMPARE(code->text(), u"3"_s);
    data.moveNext();
    auto rs = m_db->openRecordset(u"SELECT typeof(Aufbau) AS t, Aufbau, Bezeichnung, Anmerkung FROM Lokomotiven WHERE lfdNr = 2"_s);
    QCOMPARE(rs->value(u"t"_s).toString(), u"integer"_s); // the caption in the field's type
    QCOMPARE(rs->value(u"Aufbau"_s).toInt(), 3);
    QCOMPARE(rs->value(u"Bezeichnung"_s).toString(), u"Spur 1"_s);
    QCOMPARE(rs->value(u"Anmerkung"_s).toString(), u"Protokoll"_s);
    // Showing the record again writes nothing more.
    const qint64 after = totalChanges();
    data.moveFirst();
    data.moveLast();
    QCOMPARE(totalChanges(), after);
}

// Stored text goes through the same conversion as a typed edit. An x for the numeric lfdNr throws
// error 13 from moveNext, the set stays at position 0, and lfdNr 1 still exists.
void TestBinding::refusedStoredTextIsReported()
{
    QWidget window;
    auto *number = new QLabel(&window);
    DataBinding data;
    data.bind(number, u"lfdNr"_s);
    showAllLokomotiven(data);
    data.storeText(number, u"x"_s);
    try {
        data.moveNext();
        QFAIL("no error");
    } catch (const AppError &e) {
        QCOMPARE(e.number(), 13);
    }
    QCOMPARE(data.recordset()->absolutePosition(), 0);
    QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE lfdNr = 1"_s).toInt(), 1);
}

// Filling a combo box's list after the record is shown selects the list's first entry; the box shows
// the record's value again, and only a choice or typed text is stored.
void TestBinding::fillingAListKeepsTheRecord()
{
    QWidget window;
    auto *editable = new QComboBox(&window);
    editable->setEditable(true);
    auto *fixed = new QComboBox(&window);
    DataBinding data;
    data.bind(editable, u"Bezeichnung"_s);
    data.bind(fixed, u"Status"_s);
    showAllLokomotiven(data);
    const qint64 before = totalChanges();
    // The lists arrive after refresh. The editable box still shows Krokodil from the record, and
    // the fixed box shows vorhanden although bestellt is its first entry.
    editable->addItems({u"Adler"_s, u"V 200"_s, u"Krokodil"_s});
    fixed->addItems({u"bestellt"_s, u"vorhanden"_s});
    QCOMPARE(editable->currentText(), u"Krokodil"_s);
    QCOMPARE(fixed->currentText(), u"vorhanden"_s);
    // The refilled list no longer contains Krokodil, yet Krokodil stays as the edit text.
    editable->clear();
    editable->addItems({u"Adler"_s, u"Rocket"_s});
    QCOMPARE(editable->currentText(), u"Krokodil"_s);
    // Moving away and back must store nothing caused by these list changes.
    data.moveNext();
    data.movePrevious();
    QCOMPARE(totalChanges(), before);

    // A typed text survives a new list and is stored.
    editable->lineEdit()->selectAll();
    editable->setFocus();
    QTest::keyClicks(editable->lineEdit(), u"Glaskasten"_s);
    // Replacing the list after typing keeps the typed text. The move writes it, and Status keeps
    // its stored value.
    editable->clear();
    editable->addItems({u"Adler"_s});
    QCOMPARE(editable->currentText(), u"Glaskasten"_s);
    data.moveNext();
    QCOMPARE(m_db->scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE lfdNr = 1"_s).toString(), u"Glaskasten"_s);
    QCOMPARE(m_db->scalar(u"SELECT Status FROM Lokomotiven WHERE lfdNr = 1"_s).toString(), u"vorhanden"_s);
}

void TestBinding::formattedValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    // A Yes/No value is -1/0 wherever a number is made of it, and Wahr/Falsch as text.
    QTest::newRow("yes as number") << QVariant(true) << u"#,##0.00"_s << u"-1,00"_s;
    QTest::newRow("no as number") << QVariant(false) << u"0"_s << u"0"_s;
    QTest::newRow("stored yes as number") << QVariant(-1) << u"#,##0.00"_s << u"-1,00"_s;
    QTest::newRow("yes as text") << QVariant(true) << QString() << u"Wahr"_s;
    QTest::newRow("no in a date format") << QVariant(false) << u"dd.mm.yyyy"_s << u"Falsch"_s;
    // A plain number also gets the grouping dot and the decimal comma.
    QTest::newRow("price") << QVariant(1234.5) << u"###,##0.00"_s << u"1.234,50"_s;
}

void TestBinding::formattedValues()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    // formatValue is static, so formatting is checked without any binding, control or database.
    QCOMPARE(DataBinding::formatValue(value, format), text);
}

QTEST_MAIN(TestBinding)
#include "tst_binding.moc"
