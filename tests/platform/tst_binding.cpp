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
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// Most tests bind to the whole locomotive list in its usual order.
void showAllLokomotiven(DataBinding &data)
{
    data.setRecordSource(u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s);
    data.refresh();
}

} // namespace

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
    void valuesSetByCodeAreWrittenWhenTheyDiffer();
    void refusedValueSetByCodeIsReported();
    void formattedValues_data();
    void formattedValues();

private:
    qint64 totalChanges() { return m_db->scalar(u"SELECT total_changes()"_s).toLongLong(); }
    QTemporaryDir *m_dir = nullptr;
    std::shared_ptr<Database> m_db;
};

void TestBinding::init()
{
    m_dir = new QTemporaryDir;
    m_db = Database::createNew(m_dir->filePath(u"Trassenhof.mdb"_s));
    m_db->execute(
        u"CREATE TABLE Lokomotiven (ID INTEGER PRIMARY KEY AUTOINCREMENT, lfdNr LONG, Bezeichnung TEXT(25) COLLATE JETTEXT, "
        "Preis CURRENCY, Kaufdatum DATETIME, Status TEXT(20) COLLATE JETTEXT, Anmerkung LONGTEXT COLLATE JETTEXT, DelMark YESNO);"
        "INSERT INTO Lokomotiven (lfdNr, Bezeichnung, Preis, Status) VALUES (1, 'Krokodil', 1234.5, 'vorhanden');"
        "INSERT INTO Lokomotiven (lfdNr, Bezeichnung, Preis, Status) VALUES (2, 'V 200', 99.95, 'bestellt');"
        "INSERT INTO Lokomotiven (lfdNr, Bezeichnung, Preis) VALUES (3, 'BR 01', NULL);"_s);
    Datenbank = m_db;
}

void TestBinding::cleanup()
{
    Datenbank.reset();
    m_db.reset();
    delete m_dir;
}

void TestBinding::writesWhenCurrentRowChanges()
{
    QWidget window;
    auto *name = new QLineEdit(&window);
    DataBinding data;
    data.bind(name, u"Bezeichnung"_s);
    showAllLokomotiven(data); // on the shared connection
    QCOMPARE(name->text(), u"Krokodil"_s);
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
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, u"Zeile 2"_s);
    QVERIFY(window->close());
    QCOMPARE(m_db->scalar(u"SELECT Anmerkung FROM Lokomotiven WHERE lfdNr = 1"_s).toString(), u"Zeile 1\nZeile 2"_s);
}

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

void TestBinding::refusedValueKeepsWindowOpen()
{
    QWidget window;
    auto *number = new QLineEdit(&window);
    DataBinding data;
    data.bind(number, u"lfdNr"_s);
    showAllLokomotiven(data);
    data.watchWindow(&window);
    QList<int> reported;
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
    QCOMPARE(price->text(), u"1.234,50"_s);
    QCOMPARE(label->text(), u"1234,50"_s);
    QCOMPARE(status->currentText(), u"vorhanden"_s);
    const qint64 before = totalChanges();
    data->moveNext();
    QCOMPARE(price->text(), u"99,95"_s);
    data->moveNext();
    QCOMPARE(price->text(), QString());
    data->updateRecord();
    QVERIFY(window->close()); // closing without a change
    delete window;
    QCOMPARE(totalChanges(), before);
    QCOMPARE(m_db->scalar(u"SELECT Preis FROM Lokomotiven WHERE lfdNr = 1"_s).toDouble(), 1234.5);
}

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
    typeInto(price, u"1.500,25"_s);
    data.updateRecord();
    QCOMPARE(m_db->scalar(u"SELECT Preis FROM Lokomotiven WHERE lfdNr = 2"_s).toDouble(), 1500.25);
    QCOMPARE(price->text(), u"1.500,25"_s);
}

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
    emit status->activated(2);
    status->setCurrentIndex(2);
    data.moveNext();
    auto rs = m_db->openRecordset(u"SELECT DelMark, Status FROM Lokomotiven WHERE lfdNr = 1"_s);
    QCOMPARE(rs->value(u"DelMark"_s), QVariant(-1));
    QCOMPARE(rs->value(u"Status"_s).toString(), u"verkauft"_s);
}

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
    auto rs = m_db->openRecordset(u"SELECT * FROM Lokomotiven WHERE lfdNr > 1 ORDER BY lfdNr"_s);
    rs->moveNext();
    data.setRecordset(rs);
    QCOMPARE(name->text(), u"BR 01"_s);
    typeInto(name, u"BR 01 118"_s);
    data.movePrevious();
    QCOMPARE(m_db->scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE lfdNr = 3"_s).toString(), u"BR 01 118"_s);
    data.setRecordSource(u"Lokomotiven"_s);
    data.refresh();
    QCOMPARE(data.recordset()->recordCount(), 3);
}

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
    auto klon = data.recordset()->clone();
    klon->edit();
    klon->setValue(u"Bezeichnung"_s, u"Ae 8/14"_s);
    klon->update();
    QCOMPARE(name->text(), u"Ae 8/14"_s);
    // What the user typed meanwhile stays and is stored with the next move.
    QCOMPARE(price->text(), u"77"_s);
    data.moveNext();
    QCOMPARE(m_db->scalar(u"SELECT Preis FROM Lokomotiven WHERE lfdNr = 1"_s).toDouble(), 77.0);
    QCOMPARE(m_db->scalar(u"SELECT Bezeichnung FROM Lokomotiven WHERE lfdNr = 1"_s).toString(), u"Ae 8/14"_s);
}

void TestBinding::valuesSetByCodeAreWrittenWhenTheyDiffer()
{
    m_db->execute(u"ALTER TABLE Lokomotiven ADD COLUMN Aufbau LONG; UPDATE Lokomotiven SET Aufbau = 2 WHERE lfdNr = 2"_s);
    QWidget window;
    auto *code = new QLabel(&window);
    auto *status = new QLineEdit(&window);
    auto *price = new QLineEdit(&window);
    auto *gauge = new QComboBox(&window);
    gauge->setEditable(true);
    gauge->addItems({u"H0"_s, u"N"_s});
    DataBinding data;
    data.bind(code, u"Aufbau"_s);
    data.bind(status, u"Status"_s);
    data.bind(price, u"Preis"_s, u"###,##0.00"_s);
    data.bind(gauge, u"Bezeichnung"_s);
    showAllLokomotiven(data);
    const qint64 before = totalChanges();

    // Record 1: a Null code shown as 0, the shown status and the price formatted again change nothing.
    QCOMPARE(code->text(), QString());
    code->setText(u"0"_s);
    status->setText(u"vorhanden"_s);
    price->setText(DataBinding::formatValue(price->text(), u"###,##0.00"_s));
    QVERIFY(!data.isDirty());
    data.moveNext();
    QCOMPARE(totalChanges(), before);
    QVERIFY(m_db->scalar(u"SELECT Aufbau FROM Lokomotiven WHERE lfdNr = 1"_s).isNull());

    // Record 2: the same code again is no change; a new code, a new status and a text that the list
    // does not hold are stored, the label's caption as a number.
    QCOMPARE(code->text(), u"2"_s);
    code->setText(u"2"_s);
    data.moveNext();
    QCOMPARE(totalChanges(), before);
    data.movePrevious();
    code->setText(u"3"_s);
    status->setText(u"verkauft"_s);
    gauge->setEditText(u"Spur 1"_s);
    data.moveNext();
    auto rs = m_db->openRecordset(u"SELECT typeof(Aufbau) AS t, Aufbau, Status, Bezeichnung FROM Lokomotiven WHERE lfdNr = 2"_s);
    QCOMPARE(rs->value(u"t"_s).toString(), u"integer"_s);
    QCOMPARE(rs->value(u"Aufbau"_s).toInt(), 3);
    QCOMPARE(rs->value(u"Status"_s).toString(), u"verkauft"_s);
    QCOMPARE(rs->value(u"Bezeichnung"_s).toString(), u"Spur 1"_s);

    // Record 3: a Null code set to something else than 0 is stored; showing it again writes nothing.
    code->setText(u"1"_s);
    data.updateRecord();
    QCOMPARE(m_db->scalar(u"SELECT Aufbau FROM Lokomotiven WHERE lfdNr = 3"_s).toInt(), 1);
    const qint64 after = totalChanges();
    data.moveFirst();
    data.moveLast();
    data.moveFirst();
    QCOMPARE(totalChanges(), after);
}

void TestBinding::refusedValueSetByCodeIsReported()
{
    QWidget window;
    auto *number = new QLabel(&window);
    DataBinding data;
    data.bind(number, u"lfdNr"_s);
    showAllLokomotiven(data);
    number->setText(u"x"_s);
    try {
        data.moveNext();
        QFAIL("no error");
    } catch (const AppError &e) {
        QCOMPARE(e.number(), 13);
    }
    QCOMPARE(data.recordset()->absolutePosition(), 0);
    QCOMPARE(m_db->scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE lfdNr = 1"_s).toInt(), 1);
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
    QTest::newRow("price") << QVariant(1234.5) << u"###,##0.00"_s << u"1.234,50"_s;
}

void TestBinding::formattedValues()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(DataBinding::formatValue(value, format), text);
}

QTEST_MAIN(TestBinding)
#include "tst_binding.moc"
