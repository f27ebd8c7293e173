// The train composition window on a copy of the reference database (scenarios from opening to saving,
// deleting and closing), the pictogram headings, and the print of a train.

#include "app/config.h"
#include "app/main_window.h"
#include "app/print_dialog.h"
#include "app/registry.h"
#include "app/state.h"
#include "inventories/register.h"
#include "inventories/zug_druck.h"
#include "inventories/zugzusammenstellungen.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "support/main_window_on_fixture.h"
#include "support/menu_actions.h"
#include "support/print_dialog_answer.h"
#include "support/recording_printers.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/stand_in_windows.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestZugzusammenstellungen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void form();
    void noTrainStored();
    void composingANewTrain();
    void insertIntoAnEmptyTrain();
    void lengthsAndCount();
    void positionsReloadAndSaveInOrder();
    void savedRowColumnByColumn();
    void emptyTrainSavesOneRow();
    void nameLongerThanItsFieldIsRefused();
    void newTrainNames_data();
    void newTrainNames();
    void saveQuestionOnTheList();
    void closingWithUnsavedChanges_data();
    void closingWithUnsavedChanges();
    void deleteLoadsTheNamedTrain();
    void pictogramHeadings_data();
    void pictogramHeadings();
    void printLayout();
    void printRowChange_data();
    void printRowChange();
    void printContinuesOnANewPage();
    void printFromTheWindow_data();
    void printFromTheWindow();
    void mainMenuOpensTheWindow();

private:
    // Owned per test: init builds it and cleanup drops it, so no rows, queued answers or recorded
    // errors carry over into the next slot.
    std::unique_ptr<WindowFixture> m_fixture;
    Zugzusammenstellungen *open();
    // The train table has one column per position, with column 0 holding the row labels. Row 0 is
    // the order number, row 1 the name, row 2 the address and row 3 the length, so value(1, 2) is
    // the name at position 2.
    Grid *tab(QWidget *w) { return control<Grid>(w, u"grdTab"_s); }
    QComboBox *list(QWidget *w) { return control<QComboBox>(w, u"lstZzSt"_s); }
    QString label(QWidget *w, const QString &name) { return control<QLabel>(w, name)->text(); }
    void run(QWidget *w, const QString &item) { control<QAction>(w, item)->trigger(); }
    // Makes `row` of the locomotive or wagon picker current and runs a popup item.
    void pick(QWidget *w, const QString &grid, int row, const QString &item);
    void chooseColumn(QWidget *w, int column) { emit tab(w)->headClick(column); }
    // Reads row 0 from column 1 on, giving one order number per position in train order.
    QStringList orderNumbers(QWidget *w);
    QStringList captions(QWidget *w);
    // Writes a JPEG named zz plus the lower-cased order number, so the pixel size chosen here
    // decides the heading picture and the printed size.
    void pictogram(const QString &bestellNr, int widthPixels, int heightPixels);
    // Inserts rows straight into the table; each row supplies Position, Name, BestellNr, digAdr
    // and LueP in that order after the train's name.
    void store(const QString &train, const QList<QVariantList> &rows);

    // Folder the pictograms are written to; init also stores it in the configuration.
    QString m_pictures;
};

// Each test gets a fresh fixture with scripted dialogs. A picture folder is created under the
// program folder and written into the configuration, so both the window and the print look for
// pictograms there. The three tables are emptied and then seeded with two locomotives and two
// wagons. Lengths use decimal commas. V 200 has neither address nor length, and the wagon length '
// 12 ' keeps its spaces, so later tests can check how missing and padded values are summed and
// saved.
void TestZugzusammenstellungen::init()
{
    m_fixture = std::make_unique<WindowFixture>(WindowFixture::Options{.scriptedDialogs = true});
    m_pictures = m_fixture->programFolder() + u"/Abbildungen"_s;
    QDir().mkpath(m_pictures);
    konfiguration().PfadAbbildungen = m_pictures;
    m_fixture->db().execute(u"DELETE FROM Zugzusammenstellungen"_s);
    m_fixture->db().execute(u"DELETE FROM Lokomotiven"_s);
    m_fixture->db().execute(u"DELETE FROM Wagen"_s);
    m_fixture->db().execute(u"INSERT INTO Lokomotiven (Bezeichnung, BestellNr, digAdr, LueP, Abbildung) VALUES "
                  "('BR 103', '3054', '3', '23,5', NULL), ('V 200', '3021', NULL, NULL, NULL)"_s);
    m_fixture->db().execute(u"INSERT INTO Wagen (Unterkategorie, BestellNr, digAdr, LueP, Abbildung) VALUES "
                  "('Speisewagen', '4090', NULL, '27,0', NULL), ('Gepäckwagen', '4026', '12', ' 12 ', NULL)"_s);
}

// Destroying the fixture here releases the copied database and the scripted dialog answers before
// the next slot's init.
void TestZugzusammenstellungen::cleanup()
{
    m_fixture.reset();
}

Zugzusammenstellungen *TestZugzusammenstellungen::open()
{
    // The form test holds the result in a QPointer, so it can watch the window being deleted after
    // it closes.
    return showSelfDeleting<Zugzusammenstellungen>();
}

void TestZugzusammenstellungen::pick(QWidget *w, const QString &grid, int row, const QString &item)
{
    // The row must be made current before the item runs, because the popup items act on the
    // picker's current row.
    control<Grid>(w, grid)->setCurrentRow(row);
    run(w, item);
}

QStringList TestZugzusammenstellungen::orderNumbers(QWidget *w)
{
    QStringList out;
    // Starts at column 1 to skip the label column; a train with one empty position yields a list
    // holding one empty string.
    for (int c = 1; c < tab(w)->columnCount(); ++c)
        out << tab(w)->value(0, c).toString();
    return out;
}

QStringList TestZugzusammenstellungen::captions(QWidget *w)
{
    QStringList out;
    for (const GridColumn &c : tab(w)->columns())
        out << c.caption;
    return out;
}

void TestZugzusammenstellungen::pictogram(const QString &bestellNr, int widthPixels, int heightPixels)
{
    QImage picture(widthPixels, heightPixels, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // A failing QVERIFY only leaves this helper; the calling test then goes on without the
    // pictogram.
    QVERIFY(picture.save(m_pictures + u"/zz"_s + bestellNr.toLower() + u".jpg"_s, "JPG"));
}

void TestZugzusammenstellungen::store(const QString &train, const QList<QVariantList> &rows)
{
    // The train's name is prepended to each row, so six values match the six placeholders.
    for (const QVariantList &row : rows)
        m_fixture->db().execute(u"INSERT INTO Zugzusammenstellungen (Zug, Position, Name, BestellNr, digAdr, LueP) "
                      "VALUES (?, ?, ?, ?, ?, ?)"_s,
                      QVariantList{train} + row);
}

// Checks the window's fixed appearance: object name, title, colours, captions, geometry, menu
// texts and picker columns. The trailing spaces in some menu texts are part of the expected
// strings and are compared exactly.
void TestZugzusammenstellungen::form()
{
    QPointer<Zugzusammenstellungen> w = open();
    QCOMPARE(w->objectName(), u"frmZugzusammenstellungen"_s);
    QCOMPARE(w->windowTitle(), u" Zugbildungen"_s);
    QCOMPARE(w->palette().color(QPalette::Window), QColor(128, 128, 255));
    QCOMPARE(w->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    QCOMPARE(label(w, u"Label_0"_s), u"Zuglänge"_s);
    QCOMPARE(label(w, u"Label_2"_s), u"Fahrzeuge"_s);
    QCOMPARE(control<QPushButton>(w, u"btnSpeichern"_s)->text(), u"auf Datenträger speichern"_s);
    for (const QString &field : {u"lblLaenge"_s, u"lblStck"_s}) {
        // The pixel at (3, 3) of the grabbed label lies inside the field, so it shows the field's
        // background rather than the surrounding window colour.
        const QImage shot = control<QLabel>(w, field)->grab().toImage();
        QCOMPARE(QColor(shot.pixel(3, 3)), QColor(Qt::white));
    }
    QCOMPARE(control<QWidget>(w, u"grdLoks"_s)->geometry(), QRect(8, 318, 300, 255));
    QCOMPARE(tab(w)->height(), 132);
    QVERIFY(!control<QLabel>(w, u"imgZzSt"_s)->isVisible());
    // A separator shows up as "-" in the menu bar texts.
    QCOMPARE(texts(control<QMenuBar>(w, u"menuBar"_s)), (QStringList{u"&Datei"_s, u"-"_s, u"&?"_s, u"s&chließen"_s}));
    QCOMPARE(texts(control<QMenu>(w, u"mnuDatei"_s)),
             (QStringList{u"Zug neu &anlegen"_s, u"Zug &drucken"_s, u"aktuellen Zug l&öschen !        "_s,
                          u"s&chließen"_s}));
    QCOMPARE(texts(control<QMenu>(w, u"mnuLoks"_s)), (QStringList{u"Lokomotive bereitstellen"_s, u"Lokomotive einfügen"_s}));
    QCOMPARE(texts(control<QMenu>(w, u"mnuWagen"_s)), (QStringList{u"Wagen bereitstellen        "_s, u"Wagen einfügen"_s}));
    QCOMPARE(texts(control<QMenu>(w, u"mnuTab"_s)), QStringList{u"Fahrzeug ausreihen"_s});
    Grid *loks = control<Grid>(w, u"grdLoks"_s);
    QCOMPARE(loks->column(0).caption, u"Bezeichnung / Name"_s);
    QCOMPARE(control<Grid>(w, u"grdWagen"_s)->column(0).caption, u"Unterkategorie"_s);
    QCOMPARE(loks->rowCount(), 2);
    // Typing into the train list is discarded.
    list(w)->setFocus();
    // The train list takes no typed text, so after a keystroke the current text is still empty.
    QTest::keyClicks(list(w), u"x"_s);
    QCOMPARE(list(w)->currentText(), QString());
    run(w, u"mnuSchliessen"_s);
    // QTRY_VERIFY keeps the event loop running until the QPointer turns null, so a deferred
    // deletion after closing still passes.
    QTRY_VERIFY(!w);
}

// With no train stored, the list is empty and the pickers and save button are disabled. The table
// still shows one empty position, so the count label reads 1 and the length reads 0,0 cm. The
// window counts as saved, so closing it asks nothing.
void TestZugzusammenstellungen::noTrainStored()
{
    auto *w = open();
    QCOMPARE(list(w)->count(), 0);
    QVERIFY(!control<QWidget>(w, u"grdLoks"_s)->isEnabled());
    QVERIFY(!control<QWidget>(w, u"grdWagen"_s)->isEnabled());
    QVERIFY(!control<QWidget>(w, u"btnSpeichern"_s)->isEnabled());
    QCOMPARE(label(w, u"lblLaenge"_s), u"0,0 cm"_s);
    QCOMPARE(label(w, u"lblStck"_s), u"1"_s);
    QCOMPARE(captions(w), (QStringList{QString(), u"Position 1"_s}));
    QCOMPARE(tab(w)->value(0, 0).toString(), u"BestellNr."_s);
    QCOMPARE(tab(w)->value(1, 0).toString(), u"Bez. /Name."_s);
    QCOMPARE(tab(w)->value(2, 0).toString(), u"dig. Adr."_s);
    QCOMPARE(tab(w)->value(3, 0).toString(), u"LüP"_s);
    QVERIFY(w->gespeichert());
    w->close();
    QVERIFY(m_fixture->dialogs().messages().isEmpty());
}

void TestZugzusammenstellungen::composingANewTrain()
{
    auto *w = open();
    // The queued answer is consumed by the input prompt that asks for the new train's name.
    m_fixture->dialogs().answerInputs({u"Rheingold"_s});
    run(w, u"mnuDatei_neu"_s);
    QCOMPARE(m_fixture->dialogs().inputs().first().prompt, u"Bitte geben Sie die Bezeichnung / den Namen des neuen Zuges ein"_s);
    QCOMPARE(list(w)->currentText(), u"Rheingold"_s);
    QVERIFY(control<QWidget>(w, u"grdLoks"_s)->isEnabled());
    QVERIFY(control<QWidget>(w, u"btnSpeichern"_s)->isEnabled());
    // A new train counts as unsaved before anything is added, which is why closing it later asks
    // the save question.
    QVERIFY(!w->gespeichert());

    pick(w, u"grdLoks"_s, 0, u"mnuLoks_append"_s);
    QCOMPARE(orderNumbers(w), QStringList{u"3054"_s});
    // Once the train holds a vehicle, both append items read "ankuppeln" instead of
    // "bereitstellen".
    QCOMPARE(control<QAction>(w, u"mnuLoks_append"_s)->text(), u"Lokomotive ankuppeln"_s);
    QCOMPARE(control<QAction>(w, u"mnuWagen_append"_s)->text(), u"Wagen ankuppeln"_s);
    pick(w, u"grdWagen"_s, 0, u"mnuWagen_append"_s);
    QCOMPARE(orderNumbers(w), (QStringList{u"3054"_s, u"4090"_s}));
    QCOMPARE(tab(w)->value(1, 2).toString(), u"Speisewagen"_s);
    chooseColumn(w, 2);
    // With column 2 current, inserting V 200 puts it at position 2 and shifts 4090 to position 3;
    // the current column stays 2.
    pick(w, u"grdLoks"_s, 1, u"mnuLoks_insert"_s);
    QCOMPARE(orderNumbers(w), (QStringList{u"3054"_s, u"3021"_s, u"4090"_s}));
    QCOMPARE(captions(w), (QStringList{QString(), u"Position 1"_s, u"Position 2"_s, u"Position 3"_s}));
    QCOMPARE(tab(w)->currentColumn(), 2);
    QCOMPARE(label(w, u"lblStck"_s), u"3"_s);
    // 3054 contributes 23,5 and 4090 contributes 27,0, while V 200 has no length, so the sum is
    // 50,5.
    QCOMPARE(label(w, u"lblLaenge"_s), u"50,5 cm"_s);

    // Taking vehicles out: the last position stays.
    for (int i = 0; i < 4; ++i) {
        chooseColumn(w, 1);
        run(w, u"mnuTab_delete"_s);
    }
    QCOMPARE(orderNumbers(w), QStringList{u"4090"_s});
    QCOMPARE(label(w, u"lblStck"_s), u"1"_s);
    QCOMPARE(captions(w), (QStringList{QString(), u"Position 1"_s}));
    chooseColumn(w, 0);
    // Column 0 holds the labels, so an insert with it current changes nothing.
    pick(w, u"grdLoks"_s, 0, u"mnuLoks_insert"_s); // before the label column: nothing
    QCOMPARE(orderNumbers(w), QStringList{u"4090"_s});
    QVERIFY(!w->gespeichert());
    // No answers the save question asked on close, so the unsaved train is dropped.
    m_fixture->dialogs().answerMessages({Mb::No});
    w->close();
    QVERIFY(m_fixture->errors().isEmpty());
}

// A new train starts with one empty position. Inserting at column 1 puts 3054 before it, giving
// two positions with the second one empty, and the count label counts both.
void TestZugzusammenstellungen::insertIntoAnEmptyTrain()
{
    auto *w = open();
    m_fixture->dialogs().answerInputs({u"Leer"_s});
    run(w, u"mnuDatei_neu"_s);
    chooseColumn(w, 1);
    pick(w, u"grdLoks"_s, 0, u"mnuLoks_insert"_s);
    QCOMPARE(orderNumbers(w), (QStringList{u"3054"_s, QString()}));
    QCOMPARE(label(w, u"lblStck"_s), u"2"_s);
    // Inserting leaves the append captions alone.
    QCOMPARE(control<QAction>(w, u"mnuLoks_append"_s)->text(), u"Lokomotive bereitstellen"_s);
    // The empty position is saved as a row of empty texts until it is taken out.
    control<QPushButton>(w, u"btnSpeichern"_s)->click();
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Zugzusammenstellungen WHERE Zug = 'Leer' AND Name = ''"_s).toInt(), 1);
    w->close();
}

// 23,5 plus ' 12 ' gives 35,5. Both the empty length and the NULL length are skipped in the sum,
// but all four positions are counted. The only stored train is current as soon as the window
// opens.
void TestZugzusammenstellungen::lengthsAndCount()
{
    store(u"Messzug"_s, {{1, u"a"_s, u"A"_s, u"1"_s, u"23,5"_s},
                         {2, u"b"_s, u"B"_s, u"2"_s, u" 12 "_s},
                         {3, u"c"_s, u"C"_s, u"3"_s, u""_s},
                         {4, u"d"_s, u"D"_s, u"4"_s, QVariant()}});
    auto *w = open();
    QCOMPARE(list(w)->currentText(), u"Messzug"_s);
    QCOMPARE(label(w, u"lblLaenge"_s), u"35,5 cm"_s);
    QCOMPARE(label(w, u"lblStck"_s), u"4"_s);
    // A train loaded with vehicles already shows "ankuppeln" on the append items.
    QCOMPARE(control<QAction>(w, u"mnuWagen_append"_s)->text(), u"Wagen ankuppeln"_s);
    w->close();
}

// Stored positions 7, 1 and 3 load in Position order as a, b, c under the captions Position 1 to
// 3. Saving then writes them renumbered 1, 2, 3. A freshly loaded train counts as saved, yet the
// button still saves and reports it.
void TestZugzusammenstellungen::positionsReloadAndSaveInOrder()
{
    store(u"Lücken"_s, {{7, u"c"_s, u"C"_s, u"3"_s, u"1"_s}, {1, u"a"_s, u"A"_s, u"1"_s, u"1"_s},
                        {3, u"b"_s, u"B"_s, u"2"_s, u"1"_s}});
    auto *w = open();
    QCOMPARE(orderNumbers(w), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    QCOMPARE(captions(w), (QStringList{QString(), u"Position 1"_s, u"Position 2"_s, u"Position 3"_s}));
    QVERIFY(w->gespeichert());
    control<QPushButton>(w, u"btnSpeichern"_s)->click();
    // The expected message keeps its doubled spaces around the name and its trailing spaces
    // exactly.
    QCOMPARE(m_fixture->dialogs().messages().last().text, u"Der Zug  <Lücken>  wurde gespeichert !        "_s);
    QCOMPARE(m_fixture->dialogs().messages().last().title, u" Zugzusammenstellung speichern..."_s);
    auto rows = m_fixture->db().openRecordset(u"SELECT Position, Name FROM Zugzusammenstellungen ORDER BY Position"_s);
    QStringList saved;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext())
        saved << rows->value(0).toString() + rows->value(1).toString();
    QCOMPARE(saved, (QStringList{u"1a"_s, u"2b"_s, u"3c"_s}));
    w->close();
}

// V 200 has no address or length, and the second wagon has address 12 and length ' 12 '. The saved
// rows are checked field by field against these values.
void TestZugzusammenstellungen::savedRowColumnByColumn()
{
    auto *w = open();
    m_fixture->dialogs().answerInputs({u"O'Neil Express"_s});
    run(w, u"mnuDatei_neu"_s);
    pick(w, u"grdLoks"_s, 1, u"mnuLoks_append"_s); // V 200 without address and length
    pick(w, u"grdWagen"_s, 1, u"mnuWagen_append"_s);
    control<QPushButton>(w, u"btnSpeichern"_s)->click();
    QVERIFY(w->gespeichert());
    auto rows = m_fixture->db().openRecordset(u"SELECT * FROM Zugzusammenstellungen ORDER BY Position"_s);
    rows->moveFirst();
    QCOMPARE(rows->value(u"Zug"_s).toString(), u"O'Neil Express"_s);
    QCOMPARE(rows->value(u"Position"_s).toInt(), 1);
    // Name receives the order number and BestellNr the vehicle's name, as the expectations here
    // and below state.
    QCOMPARE(rows->value(u"Name"_s).toString(), u"3021"_s); // the order number
    QCOMPARE(rows->value(u"BestellNr"_s).toString(), u"V 200"_s); // the vehicle's name
    // Missing picker values are saved as NULL; in emptyTrainSavesOneRow the fields of an empty
    // position are saved as empty texts instead.
    QVERIFY(rows->value(u"digAdr"_s).isNull());
    QVERIFY(rows->value(u"LueP"_s).isNull());
    rows->moveNext();
    QCOMPARE(rows->value(u"Position"_s).toInt(), 2);
    QCOMPARE(rows->value(u"Name"_s).toString(), u"4026"_s);
    QCOMPARE(rows->value(u"BestellNr"_s).toString(), u"Gepäckwagen"_s);
    QCOMPARE(rows->value(u"digAdr"_s).toString(), u"12"_s);
    // The length is stored exactly as it came from the picker, spaces included.
    QCOMPARE(rows->value(u"LueP"_s).toString(), u" 12 "_s);
    w->close();

    // The name with its apostrophe loads again.
    auto *again = open();
    QCOMPARE(list(again)->currentText(), u"O'Neil Express"_s);
    QCOMPARE(orderNumbers(again), (QStringList{u"3021"_s, u"4026"_s}));
    again->close();
    QVERIFY(m_fixture->errors().isEmpty());
}

// A new train saved without vehicles writes exactly one row for position 1. Its four fields are
// empty texts, not NULL.
void TestZugzusammenstellungen::emptyTrainSavesOneRow()
{
    auto *w = open();
    m_fixture->dialogs().answerInputs({u"Geist"_s});
    run(w, u"mnuDatei_neu"_s);
    control<QPushButton>(w, u"btnSpeichern"_s)->click();
    auto rows = m_fixture->db().openRecordset(u"SELECT * FROM Zugzusammenstellungen"_s);
    QCOMPARE(rows->recordCount(), 1);
    rows->moveFirst();
    QCOMPARE(rows->value(u"Position"_s).toInt(), 1);
    for (const QString &field : {u"Name"_s, u"BestellNr"_s, u"digAdr"_s, u"LueP"_s}) {
        QVERIFY(!rows->value(field).isNull());
        QCOMPARE(rows->value(field).toString(), QString());
    }
    w->close();
}

// The train's name goes into a field of 50 characters: a longer one is refused with 3163 and nothing is
// stored, not even the train's other rows.
void TestZugzusammenstellungen::nameLongerThanItsFieldIsRefused()
{
    auto *w = open();
    // 300 characters is far beyond the 50 the field takes.
    m_fixture->dialogs().answerInputs({QString(300, u'Z')});
    run(w, u"mnuDatei_neu"_s);
    pick(w, u"grdLoks"_s, 0, u"mnuLoks_append"_s);
    control<QPushButton>(w, u"btnSpeichern"_s)->click();
    QCOMPARE(m_fixture->errors().size(), 1);
    QVERIFY2(m_fixture->errors()[0].startsWith(u"3163: "_s), qPrintable(m_fixture->errors()[0]));
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Zugzusammenstellungen"_s).toInt(), 0);
    QVERIFY(!w->gespeichert());
    // The expected error is removed so that it is not counted with anything recorded afterwards.
    m_fixture->clearErrors();
    // The train stays unsaved after the refusal, so closing asks the save question, and No answers
    // it.
    m_fixture->dialogs().answerMessages({Mb::No});
    w->close();
}

// Each row queues the input answers and expects one train created, or none when created is empty,
// plus a number of refusal messages. A blank or cancelled answer creates nothing and shows no
// message. A name that differs from the stored Rheingold only in case is refused with a message,
// and the name is asked for again.
void TestZugzusammenstellungen::newTrainNames_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("created");
    QTest::addColumn<int>("refusals");
    QTest::newRow("blank") << QStringList{u"   "_s} << QString() << 0;
    QTest::newRow("cancelled") << QStringList{QString()} << QString() << 0;
    QTest::newRow("case only differs, then a new one") << QStringList{u"RHEINGOLD"_s, u"Rheingold 2"_s}
                                                       << u"Rheingold 2"_s << 1;
    QTest::newRow("case only differs, then cancelled") << QStringList{u"rheingold"_s, QString()} << QString() << 1;
}

void TestZugzusammenstellungen::newTrainNames()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, created);
    QFETCH(int, refusals);
    store(u"Rheingold"_s, {{1, u"a"_s, u"A"_s, u"1"_s, u"1"_s}});
    auto *w = open();
    m_fixture->dialogs().answerInputs(answers);
    run(w, u"mnuDatei_neu"_s);
    // One prompt is shown per queued answer, so a refusal is followed by exactly one more prompt.
    QCOMPARE(m_fixture->dialogs().inputs().size(), answers.size());
    QCOMPARE(m_fixture->dialogs().messages().size(), refusals);
    if (refusals > 0) {
        QCOMPARE(m_fixture->dialogs().messages().first().text,
                 u"Eine Zugzusammenstellung mit dem Namen <"_s + answers.first() + u"> gibt es schon !      "_s);
        QCOMPARE(m_fixture->dialogs().messages().first().title, u" neue Zugzusammenstellung bilden ..."_s);
    }
    // When nothing is created, the stored train stays current and saved. When a train is created,
    // it becomes current with one empty position and is unsaved, so closing asks the save
    // question.
    if (created.isEmpty()) {
        QCOMPARE(list(w)->count(), 1);
        QCOMPARE(orderNumbers(w), QStringList{u"a"_s});
        QVERIFY(w->gespeichert());
    } else {
        QCOMPARE(list(w)->count(), 2);
        QCOMPARE(list(w)->currentText(), created);
        QCOMPARE(orderNumbers(w), QStringList{QString()});
        QVERIFY(!w->gespeichert());
        m_fixture->dialogs().answerMessages({Mb::No});
    }
    w->close();
}

// A focus-in on the train list asks the save question only while the train is unsaved. The first
// answer, No, leaves it unsaved, so the next focus-in asks again. The second answer, Yes, saves
// the stored row plus the appended locomotive, giving 2 rows.
void TestZugzusammenstellungen::saveQuestionOnTheList()
{
    store(u"Rheingold"_s, {{1, u"a"_s, u"A"_s, u"1"_s, u"1"_s}});
    auto *w = open();
    // The same event object is sent each time; only the window's saved state decides whether a
    // question follows.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(list(w), &focus); // saved: no question
    QVERIFY(m_fixture->dialogs().messages().isEmpty());
    pick(w, u"grdLoks"_s, 0, u"mnuLoks_append"_s);
    m_fixture->dialogs().answerMessages({Mb::No, Mb::Yes});
    QCoreApplication::sendEvent(list(w), &focus);
    QCOMPARE(m_fixture->dialogs().messages().size(), 1);
    QCOMPARE(m_fixture->dialogs().messages().first().text, u"Änderungen jetzt sichern ?       "_s);
    QCOMPARE(m_fixture->dialogs().messages().first().title, u" Zugbildung bearbeiten..."_s);
    QVERIFY(!w->gespeichert());
    QCoreApplication::sendEvent(list(w), &focus); // asked again, Yes saves
    QVERIFY(w->gespeichert());
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Zugzusammenstellungen"_s).toInt(), 2);
    w->close();
}

// The answer column is ignored in the unchanged row, because no question is asked there.
void TestZugzusammenstellungen::closingWithUnsavedChanges_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("storedRows");
    QTest::newRow("unchanged") << false << 0 << true << 1;
    QTest::newRow("Ja saves") << true << int(Mb::Yes) << true << 2;
    QTest::newRow("Nein discards") << true << int(Mb::No) << true << 1;
    QTest::newRow("Abbrechen keeps it open") << true << int(Mb::Cancel) << false << 1;
}

void TestZugzusammenstellungen::closingWithUnsavedChanges()
{
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(int, storedRows);
    store(u"Rheingold"_s, {{1, u"a"_s, u"A"_s, u"1"_s, u"1"_s}});
    QPointer<Zugzusammenstellungen> w = open();
    if (changed)
        pick(w, u"grdWagen"_s, 0, u"mnuWagen_append"_s);
    // Ok is queued after the answer for the message that reports a saved train, which only Yes
    // brings up.
    m_fixture->dialogs().answerMessages({answer, Mb::Ok});
    w->close();
    // A deleted window or a hidden one both count as closed.
    QTRY_COMPARE(w.isNull() || !w->isVisible(), closed);
    if (changed)
        QCOMPARE(m_fixture->dialogs().messages().first().text, u"Änderungen jetzt sichern ?       "_s);
    else
        QVERIFY(m_fixture->dialogs().messages().isEmpty());
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Zugzusammenstellungen"_s).toInt(), storedRows);
    // Only after Cancel is the window still there; No then discards the change so the last close
    // goes through.
    if (w) {
        m_fixture->dialogs().answerMessages({Mb::No});
        w->close();
    }
}

// No keeps all three rows. Once Alpha has an unsaved change, Yes deletes Alpha's rows and reloads
// Beta from the table, and the window counts as saved without asking about the change. Deleting
// Beta leaves the list empty with one empty position, the append caption returns to
// "bereitstellen", and saving then writes no row at all.
void TestZugzusammenstellungen::deleteLoadsTheNamedTrain()
{
    store(u"Alpha"_s, {{1, u"a"_s, u"A"_s, u"1"_s, u"1"_s}});
    store(u"Beta"_s, {{1, u"b"_s, u"B"_s, u"2"_s, u"2"_s}, {2, u"c"_s, u"C"_s, u"3"_s, u"3"_s}});
    auto *w = open();
    QCOMPARE(list(w)->currentText(), u"Alpha"_s);
    m_fixture->dialogs().answerMessages({Mb::No});
    run(w, u"mnuDatei_Delete"_s);
    QCOMPARE(m_fixture->dialogs().messages().first().text, u"Zug  <Alpha>  wirklich löschen ?      "_s);
    QCOMPARE(m_fixture->dialogs().messages().first().title, u" Zugzusammenstellung löschen..."_s);
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Zugzusammenstellungen"_s).toInt(), 3);

    pick(w, u"grdLoks"_s, 0, u"mnuLoks_append"_s);
    m_fixture->dialogs().answerMessages({Mb::Yes});
    run(w, u"mnuDatei_Delete"_s);
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Zugzusammenstellungen WHERE Zug = 'Alpha'"_s).toInt(), 0);
    QCOMPARE(list(w)->count(), 1);
    QCOMPARE(list(w)->currentText(), u"Beta"_s);
    QCOMPARE(orderNumbers(w), (QStringList{u"b"_s, u"c"_s}));
    QVERIFY(w->gespeichert());
    // Deleting the last train leaves nothing to store.
    m_fixture->dialogs().answerMessages({Mb::Yes});
    run(w, u"mnuDatei_Delete"_s);
    QCOMPARE(list(w)->count(), 0);
    QCOMPARE(orderNumbers(w), QStringList{QString()});
    QCOMPARE(control<QAction>(w, u"mnuWagen_append"_s)->text(), u"Wagen bereitstellen"_s);
    control<QPushButton>(w, u"btnSpeichern"_s)->click();
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Zugzusammenstellungen"_s).toInt(), 0);
    w->close();
    QVERIFY(m_fixture->errors().isEmpty());
}

// Pictogram height in pixels, expected table height in twips, and heading lines. Per the row
// names, 128 pixels are 1920 twips and are held at 8 lines, while 20 pixels are 300 twips and give
// 2 lines.
void TestZugzusammenstellungen::pictogramHeadings_data()
{
    QTest::addColumn<int>("heightPixels");
    QTest::addColumn<int>("gridTwips");
    QTest::addColumn<int>("lines");
    QTest::newRow("1920 twips: held at 8 lines") << 128 << 3900 << 8;
    QTest::newRow("300 twips: 2 lines") << 20 << 2460 << 2;
}

// Position 1 has a pictogram: its column widens by 60 twips and its heading picture keeps the
// image's pixel size. Position 2, order number 9999, has none, so its width stays 1500 twips.
void TestZugzusammenstellungen::pictogramHeadings()
{
    QFETCH(int, heightPixels);
    QFETCH(int, gridTwips);
    QFETCH(int, lines);
    pictogram(u"3054"_s, 100, heightPixels);
    store(u"Rheingold"_s, {{1, u"3054"_s, u"A"_s, u"1"_s, u"1"_s}, {2, u"9999"_s, u"B"_s, u"2"_s, u"2"_s}});
    auto *w = open();
    QCOMPARE(tab(w)->height(), twipsToPixels(gridTwips));
    QCOMPARE(tab(w)->view()->gridHeader()->headLines(), lines);
    QCOMPARE(tab(w)->columnWidthTwips(1), 1500.0 + 60);
    QCOMPARE(tab(w)->column(1).headingPicture.size(), QSize(100, heightPixels));
    QVERIFY(tab(w)->column(2).headingPicture.isNull()); // no pictogram: width and heading as they were
    QCOMPARE(tab(w)->columnWidthTwips(2), 1500.0);
    w->close();
}

namespace {

// The fields are order number, name built from it, address (default "7") and length "23,5".
ZugFahrzeug vehicle(const QString &bestellNr, const QVariant &digAdr = u"7"_s)
{
    return {bestellNr, u"Name "_s + bestellNr, digAdr, u"23,5"_s};
}

} // namespace

// Ten vehicles with an 1800-twip-wide picture. Blocks step 1800 twips from x 500 (500, 2300, …
// 14900), so nine fit in a row and the tenth starts the next row at (500, 4000), 2000 twips lower.
// The heading is drawn bold at 12 points at (500, 1000).
void TestZugzusammenstellungen::printLayout()
{
    pictogram(u"a"_s, 120, 40); // 1800 x 600 twips
    QVector<ZugFahrzeug> train(10, vehicle(u"a"_s));
    train[1].digAdr = QVariant();
    train[2].name = QVariant();
    PrinterWithLog p;
    druckeZug(*p.printer, u"Rheingold"_s, train, m_pictures);
    const auto texts = opsOfKind(*p.log, PrintOp::Text);
    QCOMPARE(texts.front().text, u"Rheingold"_s);
    QCOMPARE(texts.front().at, QPointF(500, 1000));
    QCOMPARE(texts.front().font.size, 12.0);
    QVERIFY(texts.front().font.bold);
    const auto pictures = opsOfKind(*p.log, PrintOp::Picture);
    QCOMPARE(pictures.size(), size_t(10));
    const QList<double> xs{500, 2300, 4100, 5900, 7700, 9500, 11300, 13100, 14900};
    for (int i = 0; i < xs.size(); ++i)
        QCOMPARE(pictures[i].at, QPointF(xs[i], 2000));
    QCOMPARE(pictures[9].at, QPointF(500, 4000));
    QCOMPARE(pictures[0].to - pictures[0].at, QPointF(1800, 600));
    // Order number 100 twips under the picture, then name, address and length, each at the block's x.
    QCOMPARE(texts[1].text, u"a"_s);
    // The order number sits at y 2000 + 600 picture height + 100 = 2700, in 10 points and not
    // bold.
    QCOMPARE(texts[1].at, QPointF(500, 2700));
    QCOMPARE(texts[1].font.size, 10.0);
    QVERIFY(!texts[1].font.bold);
    QCOMPARE(texts[2].text, u"Name a"_s);
    QCOMPARE(texts[2].at.x(), 500.0);
    QCOMPARE(texts[3].text, u"7"_s);
    // Block 2: a Null address prints an empty line (nothing drawn), the length stays on line 4.
    QCOMPARE(texts[5].text, u"a"_s);
    QCOMPARE(texts[5].at.x(), 2300.0);
    QCOMPARE(texts[6].text, u"Name a"_s);
    QCOMPARE(texts[7].text, u"23,5"_s);
    QCOMPARE(texts[7].at.y(), texts[3].at.y() + (texts[3].at.y() - texts[2].at.y()));
    // Block 3: a Null name is no "Null".
    for (const PrintOp &op : texts)
        QVERIFY(op.text != u"Null"_s);
    // All ten blocks fit on one page: one end of document and no page change.
    QCOMPARE(opsOfKind(*p.log, PrintOp::EndDocument).size(), size_t(1));
    QCOMPARE(opsOfKind(*p.log, PrintOp::NewPage).size(), size_t(0));
}

void TestZugzusammenstellungen::printRowChange_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("width");
    QTest::addColumn<QPointF>("next");
    QTest::newRow("right edge 15000 stays in the row") << 13200.0 << 1800.0 << QPointF(15000, 2000);
    QTest::newRow("right edge 15001 breaks") << 13200.0 << 1801.0 << QPointF(500, 4000);
    QTest::newRow("rounded to 15000") << 13200.0 << 1800.4 << QPointF(15000, 2000);
    QTest::newRow("rounded to 15001") << 13200.0 << 1800.6 << QPointF(500, 4000);
}

void TestZugzusammenstellungen::printRowChange()
{
    QFETCH(double, x);
    QFETCH(double, width);
    QFETCH(QPointF, next);
    QCOMPARE(naechsterBlock({x, 2000}, width), next);
}

// Pictures 1500 twips high on a landscape page. rowsPerPage counts row tops from 2000 in steps of
// 2000 that still lie on the page: a height of 10000 would give int(8000 / 2000) + 1 = 5 rows, and
// the train would have 9 × 6 = 54 vehicles, one row more than that count. Each picture must end
// within the page, the heading must appear at least twice, and page 2 must start at the same place
// as page 1.
void TestZugzusammenstellungen::printContinuesOnANewPage()
{
    pictogram(u"a"_s, 120, 100); // 1800 x 1500 twips
    PrinterWithLog p;
    p.printer->setOrientation(Orientation::Querformat);
    const double pageHeight = p.printer->device().printableSize(Orientation::Querformat).height();
    const int rowsPerPage = int((pageHeight - 2000) / 2000) + 1;
    QVector<ZugFahrzeug> train(9 * (rowsPerPage + 1), vehicle(u"a"_s));
    druckeZug(*p.printer, u"Langer Zug"_s, train, m_pictures);
    const auto pictures = opsOfKind(*p.log, PrintOp::Picture);
    QCOMPARE(pictures.size(), size_t(train.size()));
    for (const PrintOp &op : pictures)
        QVERIFY(op.at.y() + 1500 <= pageHeight);
    const auto texts = opsOfKind(*p.log, PrintOp::Text);
    int headings = 0;
    for (const PrintOp &op : texts)
        headings += op.text == u"Langer Zug"_s;
    QVERIFY(headings >= 2);
    const PrintOp &last = pictures.back();
    QVERIFY(last.page >= 2);
    int pageTwoFirst = -1;
    for (size_t i = 0; i < pictures.size() && pageTwoFirst < 0; ++i)
        if (pictures[i].page == 2)
            pageTwoFirst = int(i);
    QCOMPARE(pictures[size_t(pageTwoFirst)].at, QPointF(500, 2000));
    QCOMPARE(opsOfKind(*p.log, PrintOp::EndDocument).size(), size_t(1));
}

void TestZugzusammenstellungen::printFromTheWindow_data()
{
    QTest::addColumn<bool>("print");
    QTest::addColumn<bool>("pictogramThere");
    QTest::newRow("printed") << true << true;
    QTest::newRow("missing pictogram") << true << false;
    QTest::newRow("cancelled") << false << true;
}

void TestZugzusammenstellungen::printFromTheWindow()
{
    QFETCH(bool, print);
    QFETCH(bool, pictogramThere);
    // The recording printer system captures the printing log; the print windows are registered so
    // the command can show its print dialog.
    RecordingPrinterSystem printers;
    registerPrintWindows();
    if (pictogramThere)
        pictogram(u"3054"_s, 60, 30);
    store(u"Rheingold"_s, {{1, u"3054"_s, u"BR 103"_s, QVariant(), u"23,5"_s}});
    auto *w = open();
    // The scripted answer either confirms or cancels that dialog.
    answerPrintDialog(print);
    run(w, u"mnuDatei_drucken"_s);
    // The print command switches the printer to landscape even when the dialog is then cancelled,
    // since this check runs before the branch for every row.
    QCOMPARE(appPrinter().orientation(), Orientation::Querformat);
    const auto log = printers.lastLog();
    const auto begun = opsOfKind(*log, PrintOp::BeginDocument);
    const auto ended = opsOfKind(*log, PrintOp::EndDocument);
    const auto texts = opsOfKind(*log, PrintOp::Text);
    // The cursor is back to the arrow in every row, including the one where printing fails.
    QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
    if (!print) {
        QVERIFY(begun.empty());
        QVERIFY(m_fixture->errors().isEmpty());
    } else if (pictogramThere) {
        QCOMPARE(ended.size(), size_t(1));
        QCOMPARE(texts.front().text, u"Rheingold"_s);
        QCOMPARE(texts.back().text, u"23,5"_s);
        QVERIFY(m_fixture->errors().isEmpty());
    } else {
        QVERIFY(ended.empty());
        QCOMPARE(m_fixture->errors().size(), 1);
        QVERIFY(m_fixture->errors().first().startsWith(u"53"_s));
    }
    w->close();
}

// The main window is built on the fixture but not shown. Its database menu is enabled and the
// inventory windows are registered so the menu entry can open the train window. When the window
// appears, the callback records its title and current train, then closes it. The comparison right
// after trigger expects the callback to have run by then.
void TestZugzusammenstellungen::mainMenuOpensTheWindow()
{
    store(u"Rheingold"_s, {{1, u"a"_s, u"A"_s, u"1"_s, u"1"_s}});
    MainWindowOnFixture main(*m_fixture, {}, MainWindowOnFixture::Shown::No);
    main->setDatabaseMenuEnabled(true);
    registerInventoryWindows(WindowRegistry::instance());
    QString shown;
    const WhenShown<> poll(u"frmZugzusammenstellungen"_s, [&](QWidget *w) {
        shown = w->windowTitle() + u'|' + w->findChild<QComboBox *>(u"lstZzSt"_s)->currentText();
        w->close();
    }, 10);
    QAction *entry = main->menuAction(u"mnuZzSt"_s);
    QVERIFY(entry && entry->isEnabled());
    QCOMPARE(entry->text(), u"&Zugbildung(en)"_s);
    entry->trigger();
    QCOMPARE(shown, u" Zugbildungen|Rheingold"_s);
    QVERIFY(m_fixture->errors().isEmpty());
}

QTEST_MAIN(TestZugzusammenstellungen)
#include "tst_zugzusammenstellungen.moc"
