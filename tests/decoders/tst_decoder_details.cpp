// The decoder master data window on a small collection: its design, the maker-type-CV chain with the
// enabled states it sets, the rule on F and Fn, new rows, the new CV master table, copying down, the
// delete marks, the ID columns, documents and web page, and the way in from the main window.

#include "app/config.h"
#include "app/errors.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/state.h"
#include "app/text_files.h"
#include "stations/station_commands.h"
#include "decoders/decoder_details.h"
#include "decoders/register.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"

#include "support/bound_fields.h"
#include "support/cursor_shapes.h"
#include "support/file_bytes.h"
#include "support/help_recorder.h"
#include "support/main_window_on_fixture.h"
#include "support/menu_actions.h"
#include "support/scripted_common_dialog.h"
#include "support/scripted_dialogs.h"
#include "support/shell_recorder.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Makers ESU (2), Lenz (3, no types) and Zimo (1), shown by name; ESU's types LokPilot (10, two
// decoders made from it, ten CV master rows) and LokSound (11, F 3 .. Fn 8, no CV master rows).
void fillCollection(Database &db)
{
    // Emptying all four tables first means every test sees exactly these rows. Whatever the
    // fixture's database held before does not matter, and Funktionen is emptied too so the decoder
    // count for LokPilot comes only from the rows below.
    for (const QString &table : {u"Hersteller_Decoder"_s, u"Typ_Decoder"_s, u"CV_Stammdaten"_s, u"Funktionen"_s})
        db.execute(u"DELETE FROM "_s + table);
    db.execute(u"INSERT INTO Hersteller_Decoder (ID, Name, Internetseite, Telefon, DelMark) VALUES "
               "(1, 'Zimo', 'www.zimo.at', '0043', 0), (2, 'ESU', '  ', NULL, 0), (3, 'Lenz', NULL, NULL, NULL)"_s);
    // ID ties each type to its maker and DecID is the type's own key. LokPilot has Datei_1 but an
    // empty Datei_2, which drives the two "Datei öffnen" states. LokSound's F 3 and Fn 8 are the
    // bounds functionRule tests against.
    db.execute(u"INSERT INTO Typ_Decoder (ID, DecID, Name, Imax, Protokoll, F, Fn, Datei_1, Datei_2, DelMark) VALUES "
               "(2, 10, 'LokPilot', '1,1 A', 'DCC 128', 0, 28, 'lokpilot.pdf', '', 0), "
               "(2, 11, 'LokSound', NULL, NULL, 3, 8, NULL, NULL, 0), "
               "(1, 20, 'MX600', NULL, NULL, 0, 4, NULL, NULL, 0)"_s);
    // Each CV master row points to its type through ID = 10 (LokPilot's DecID). The "Text n"
    // descriptions are what copyTextDown overwrites, and the '0-255' and '3' reappear in the bytes
    // exportAndImport expects.
    for (int cv = 1; cv <= 10; ++cv)
        db.execute(u"INSERT INTO CV_Stammdaten (ID, CV, Beschreibung, Wertebereich, Werkseinstellung, DelMark) "
                   "VALUES (10, ?, ?, '0-255', '3', 0)"_s,
                   {cv, u"Text %1"_s.arg(cv)});
    // Three function rows for type 10 but only two distinct DecID values (5 and 6). The refusal
    // text in functionRule expects "2 Decoder", so the count must follow distinct decoders, not
    // rows.
    db.execute(u"INSERT INTO Funktionen (DecID, DecTypID, Nr) VALUES (5, 10, 'F0'), (5, 10, 'F1'), (6, 10, 'F0')"_s);
}

} // namespace

// Every private slot runs against a fresh fixture, dialog script and collection built by init and
// torn down by cleanup. The window itself is created only when a test calls open().
class TestDecoderDetails final : public QObject
{
    Q_OBJECT

private:
    // Owns the database the window reads and the list of errors passed to the central error
    // handling; every test ends by expecting that list empty.
    std::unique_ptr<WindowFixture> m_fixture;
    // Records message and input boxes and answers input boxes from a script given with
    // answerInputs, so no dialog waits for a user.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Null until open() is called, so mainMenuRoad and the parts of tests before open() must not
    // use the grid or item helpers.
    std::unique_ptr<DecoderDetails> m_window;

    Database &db() { return m_fixture->db(); }
    // The three grids are looked up by object name on every call, so they always refer to the
    // current window.
    Grid *makers() { return control<Grid>(m_window.get(), u"grdHersteller"_s); }
    Grid *types() { return control<Grid>(m_window.get(), u"grdDecoder"_s); }
    Grid *cvs() { return control<Grid>(m_window.get(), u"grdCV"_s); }
    // Aborts the whole run with the missing name, because every caller dereferences the result at
    // once.
    QAction *item(const QString &name)
    {
        QAction *found = m_window->findChild<QAction *>(name);
        if (!found)
            qFatal("menu item missing: %s", qPrintable(name));
        return found;
    }
    QMenu *menu(const QString &name) { return m_window->findChild<QMenu *>(name); }

    // Each call builds a new window, which loads the collection as it is in the database at that
    // moment. Tests that change rows directly do so either before open() or reload by moving the
    // current cell. Waiting for exposure makes visibility checks on editors meaningful.
    void open()
    {
        m_window = std::make_unique<DecoderDetails>();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Collects displayText rather than raw values, so the lists compare what the user sees in that
    // column, row by row from the top.
    static QStringList column(Grid *grid, int column)
    {
        QStringList texts;
        for (int row = 0; row < grid->rowCount(); ++row)
            texts << grid->displayText(row, column);
        return texts;
    }

    // The open cell editor; a closed one may linger hidden until it is deleted.
    static QLineEdit *openEditor(Grid *grid)
    {
        // Cell editors are children of the viewport; only a visible one counts as open, since a
        // closed one may still exist until deleted.
        for (QLineEdit *edit : grid->view()->viewport()->findChildren<QLineEdit *>())
            if (edit->isVisible())
                return edit;
        return nullptr;
    }

    static void moveTo(Grid *grid, int row, int column)
    {
        // Setting the view's current index raises the grid's current-cell change, which is what
        // reloads the grids below and recomputes the enabled states in these tests.
        grid->view()->setCurrentIndex(grid->model()->index(row, column));
    }

    // Types `text` into a cell and ends the edit the way the grid does before it moves on.
    static QLineEdit *editCell(Grid *grid, int row, int column, const QString &text)
    {
        moveTo(grid, row, column);
        // The view gets focus before the edit starts so the editor opens as it would for a user.
        grid->view()->setFocus();
        grid->editCurrentCell();
        QLineEdit *editor = openEditor(grid);
        if (!editor)
            return nullptr;
        editor->setText(text);
        // Committing runs the window's check on the new value. The editor is returned even when
        // the value is refused, so the caller can see whether it stayed open and still holds the
        // typed text.
        grid->commitEdit();
        return editor;
    }

    // Rows come ordered by CV, so index 0 is CV 1. Any nonzero DelMark maps to 1 because marks are
    // stored as -1, as the direct updates in this file show.
    QList<int> marks(qint64 type)
    {
        QList<int> out;
        const auto rows = db().openRecordset(u"SELECT DelMark FROM CV_Stammdaten WHERE ID = ? ORDER BY CV"_s, {type});
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            out << (rows->value(0).toInt() != 0 ? 1 : 0);
        return out;
    }

    // Same normalisation for one value; a NULL result converts to 0 and so reads as unmarked.
    int markOf(const QString &sql) { return db().scalar(sql).toInt() != 0 ? 1 : 0; }

private slots:
    void init()
    {
        // The fixture comes first because fillCollection writes into its database.
        m_fixture = std::make_unique<WindowFixture>();
        m_dialogs = std::make_unique<ScriptedDialogs>();
        fillCollection(db());
    }

    void cleanup()
    {
        // Torn down in the reverse order of creation: the window before the dialog script and the
        // fixture whose database it uses. The registry is cleared too, so a window opened through
        // it in mainMenuRoad does not outlive the fixture.
        m_window.reset();
        m_dialogs.reset();
        WindowRegistry::instance().clear();
        m_fixture.reset();
    }

    void design()
    {
        // Created before the window, so the help request from the "?" item is captured instead of
        // showing help.
        HelpRecorder help;
        open();
        QCOMPARE(m_window->objectName(), u"frmDecoder_Details"_s);
        QCOMPARE(m_window->windowTitle(), u" Decoder"_s);
        // frameGeometry includes the window frame, so this checks the outer size, not the client
        // area.
        QCOMPARE(m_window->frameGeometry().size(), QSize(1024, 740));
        QCOMPARE(m_window->font().family(), u"Arial"_s);
        QCOMPARE(m_window->font().pointSizeF(), 9.75);

        // Hidden columns get a "~" prefix, so one list checks captions and visibility together;
        // "~ID" is a hidden ID column.
        const auto captions = [](Grid *grid) {
            QStringList out;
            for (int c = 0; c < grid->columnCount(); ++c)
                out << (grid->column(c).visible ? u""_s : u"~"_s) + grid->column(c).caption;
            return out;
        };
        QCOMPARE(captions(makers()), (QStringList{u"~ID"_s, u"Hersteller"_s, u"Internetseite"_s, u"Telefon"_s}));
        QCOMPARE(captions(types()), (QStringList{u"~ID"_s, u"~DecID"_s, u"Typ"_s, u"I max"_s, u"Protokoll"_s, u"F"_s,
                                                 u"Fn"_s, u"Datei 1"_s, u"Datei 2"_s}));
        QCOMPARE(captions(cvs()), (QStringList{u"~ID"_s, u"CV"_s, u"Beschreibung"_s, u"Wertebereich"_s,
                                               u"Werkseinstellung"_s, u"~DelMark"_s}));
        QCOMPARE(makers()->geometry(), QRect(8, 10, 747, 129));
        QCOMPARE(types()->geometry(), QRect(8, 156, 747, 129));
        QCOMPARE(cvs()->geometry(), QRect(8, 302, 609, 381));
        QCOMPARE(control<QPlainTextEdit>(m_window.get(), u"txtBemerkung"_s)->geometry(), QRect(630, 540, 377, 141));
        QCOMPARE(control<QLabel>(m_window.get(), u"Label"_s)->text(), u"Anmerkungen"_s);
        auto *future = control<QLabel>(m_window.get(), u"Label1_0"_s);
        QCOMPARE(future->text(), u"for future used"_s);
        QCOMPARE(future->font().pointSize(), 48);
        QVERIFY(future->font().bold());
        QCOMPARE(future->palette().color(QPalette::WindowText), QColor(0x90, 0x90, 0xFF));
        QCOMPARE(control<QFrame>(m_window.get(), u"Shape1_0"_s)->geometry(), QRect(754, 10, 253, 276));

        // The protocol names of the drop-down, in the table's order.
        QStringList protocols;
        // The protocol column offers these entries in the table's order as a drop-down combo. The
        // stored 'DCC 128' of LokPilot is one of them.
        for (const GridValueItem &v : types()->column(4).valueItems)
            protocols << v.display;
        QCOMPARE(protocols, (QStringList{u"DCC 14"_s, u"DCC 28"_s, u"DCC 128"_s, u"MM 14"_s, u"MM 27"_s, u"MM 28"_s,
                                         u"mfx"_s, u"Selectrix"_s, u"unbekannt"_s}));
        QCOMPARE(types()->column(4).valueListStyle, GridValueListStyle::DropDownCombo);

        auto *bar = m_window->findChild<QMenuBar *>();
        QCOMPARE(texts(bar, true), (QStringList{u"Datei"_s, u"-"_s, u"&?"_s, u"s&chließen"_s}));
        QCOMPARE(texts(menu(u"mnuDatei"_s)),
                 (QStringList{u"Decoder-Parameter drucken       "_s, u"-"_s, u"s&chließen"_s}));
        QCOMPARE(item(u"mnuDatei_drucken"_s)->shortcut(), QKeySequence(u"Ctrl+D"_s));
        QCOMPARE(texts(menu(u"mnuPopUpHersteller"_s)),
                 (QStringList{u"neuen Hersteller eintragen"_s, u"-"_s, u"&Internetseite aufrufen"_s, u"-"_s,
                              u"Hersteller zum Löschen markieren"_s, u"Löschmarkierung entfernen"_s, u"-"_s,
                              u"ID anzeigen"_s}));
        QCOMPARE(texts(menu(u"mnuPopUpDecoder"_s)),
                 (QStringList{u"neuen Decoder eintragen"_s, u"-"_s, u"&CV-Tabelle erstellen"_s, u"-"_s,
                              u"Datei &1 öffnen"_s, u"Datei &2 öffnen"_s, u"-"_s, u"Decoder zum Löschen markieren"_s,
                              u"Löschmarkierung entfernen"_s, u"IDs anzeigen"_s}));
        QCOMPARE(texts(menu(u"mnuPopUpCV"_s)),
                 (QStringList{u"neue CV einfügen"_s, u"-"_s, u"einzelne CV zum Löschen markieren"_s,
                              u"einzelne Löschmarkierung entfernen"_s, u"ausgewählte CVs zum Löschen markieren"_s,
                              u"ausgewählte CVs Löschmarkierung entfernen"_s, u"alle CVs zum Löschen markieren"_s,
                              u"alle Löschmarkierungen entfernen"_s, u"-"_s, u"Text abwärts kopieren"_s, u"-"_s,
                              u"CV-Tabelle  e&xportieren"_s, u"CV-Tabelle &importieren"_s, u"-"_s,
                              u"Decoder-Parameter drucken"_s}));
        // These actions are checked only for their presence by object name.
        for (const QString &name : {u"mnuDatei_neu"_s, u"mnuPopUpHersteller_Delete_0"_s, u"mnuPopUpDecoder_Delete_1"_s,
                                   u"mnuPopUpCV_DeleteAuswahl_0"_s, u"mnuPopUpCV_DeleteAlle_1"_s, u"mnuPopUp_L3"_s,
                                   u"mnuPopUpCV_Export"_s, u"mnuPopUpCV_Import"_s, u"mnuPopUpCV_drucken"_s})
            QVERIFY2(m_window->findChild<QAction *>(name), qPrintable(name));

        // One help request is expected, with the window's topic and command 0.
        item(u"mnuHilfe"_s)->trigger();
        QCOMPARE(help.requests().size(), 1);
        QCOMPARE(help.requests()[0].topic, u"Decoder.htm#Details"_s);
        QCOMPARE(help.requests()[0].command, 0);
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    // Opening shows the first maker's types and the first type's CV rows; each current-cell change reloads
    // the grid below, a move to another column of the same row too; the enabled states follow.
    void chain()
    {
        open();
        // The makers appear by name (ESU, Lenz, Zimo), not by ID (2, 3, 1), and ESU as the first
        // row decides the types and CV rows shown at opening.
        QCOMPARE(column(makers(), 1), (QStringList{u"ESU"_s, u"Lenz"_s, u"Zimo"_s}));
        QCOMPARE(column(types(), 2), (QStringList{u"LokPilot"_s, u"LokSound"_s}));
        QCOMPARE(cvs()->rowCount(), 10);
        // The current column starts at the first visible text column: column 2 for types (ID and
        // DecID are hidden) and column 1 for CV rows.
        QCOMPARE(types()->currentColumn(), 2);
        QCOMPARE(cvs()->currentColumn(), 1);
        QVERIFY(!item(u"mnuPopUpHersteller_Internetseite"_s)->isEnabled()); // only blanks
        // CV table creation is offered only for a type without CV master rows; LokPilot has ten.
        QVERIFY(!item(u"mnuPopUpDecoder_CV"_s)->isEnabled());
        QVERIFY(item(u"mnuPopUpDecoder_oeffnen1"_s)->isEnabled());
        // LokPilot's Datei_2 is an empty string and counts as no file, while Datei_1 names one.
        QVERIFY(!item(u"mnuPopUpDecoder_oeffnen2"_s)->isEnabled());
        for (const QString &name : {u"mnuPopUpCV_Delete_0"_s, u"mnuPopUpCV_DeleteAlle_1"_s, u"mnuPopUpCV_kopieren"_s,
                                   u"mnuDatei_drucken"_s})
            QVERIFY2(item(name)->isEnabled(), qPrintable(name));

        // LokSound has no CV rows and a NULL Datei_1, so every row-based CV command and the file
        // print turn off. The CV popup's print item stays on, as the check after the loop shows.
        moveTo(types(), 1, 2);
        QCOMPARE(cvs()->rowCount(), 0);
        QVERIFY(item(u"mnuPopUpDecoder_CV"_s)->isEnabled());
        QVERIFY(!item(u"mnuPopUpDecoder_oeffnen1"_s)->isEnabled());
        for (const QString &name : {u"mnuPopUpCV_Delete_1"_s, u"mnuPopUpCV_DeleteAuswahl_0"_s, u"mnuPopUpCV_kopieren"_s,
                                   u"mnuDatei_drucken"_s})
            QVERIFY2(!item(name)->isEnabled(), qPrintable(name));
        QVERIFY(item(u"mnuPopUpCV_drucken"_s)->isEnabled());

        // Another column of the same maker: the types are loaded again, from their first row, and the CV
        // grid shows that type's rows, not those of the type chosen before.
        moveTo(makers(), 0, 3);
        QCOMPARE(types()->currentRow(), 0);
        QCOMPARE(column(types(), 2), (QStringList{u"LokPilot"_s, u"LokSound"_s}));
        QCOMPARE(cvs()->rowCount(), 10);
        QVERIFY(!item(u"mnuPopUpDecoder_CV"_s)->isEnabled());
        QVERIFY(item(u"mnuDatei_drucken"_s)->isEnabled());

        // Zimo's only type MX600 has no CV rows, so CV table creation is offered. Its web page has
        // text, so calling it is enabled.
        moveTo(makers(), 2, 1);
        QCOMPARE(column(types(), 2), QStringList{u"MX600"_s});
        QCOMPARE(cvs()->rowCount(), 0);
        QVERIFY(item(u"mnuPopUpDecoder_CV"_s)->isEnabled());
        QVERIFY(item(u"mnuPopUpHersteller_Internetseite"_s)->isEnabled());
        // Back to ESU reloads its types from LokPilot and with it the ten CV rows.
        moveTo(makers(), 0, 1);
        QCOMPARE(cvs()->rowCount(), 10);
        // A maker without types: no CV rows under an empty type grid, and nothing to act on them.
        moveTo(makers(), 1, 1);
        QCOMPARE(types()->rowCount(), 0);
        QCOMPARE(cvs()->rowCount(), 0);
        QVERIFY(!item(u"mnuDatei_drucken"_s)->isEnabled());
        QVERIFY(!item(u"mnuPopUpCV_DeleteAlle_0"_s)->isEnabled());
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    void functionRule_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("editorOpen");
        // The trailing blanks are part of the expected text and must match exactly.
        const QString invalid = u"ungültige Eingabe        "_s;
        const QString exist = u"Es existieren bereits 2 Decoder mir der aktuellen Anzahl Funktionen.           \r\r"
                              u"nachträgliche Änderungen sind nicht möglich !"_s;
        // LokSound: F 3, Fn 8, no decoders
        QTest::newRow("Fn = F") << 1 << 6 << u"3"_s << u"3"_s << QString() << false;
        // Fn must not fall below F: 2 < 3 is refused, the editor keeps "2" open and the row keeps
        // 8.
        QTest::newRow("Fn below F") << 1 << 6 << u"2"_s << u"8"_s << invalid << true;
        QTest::newRow("F above Fn") << 1 << 5 << u"9"_s << u"3"_s << invalid << true;
        // An emptied F is taken without a check and stored empty.
        QTest::newRow("F emptied") << 1 << 5 << u""_s << u""_s << QString() << false;
        // 40000 is above F, yet it is still refused; the case name ties the limit to the 16-bit
        // range.
        QTest::newRow("beyond 16 bits") << 1 << 6 << u"40000"_s << u"8"_s << invalid << true;
        // LokPilot: F 0, Fn 28, two decoders
        QTest::newRow("decoders made") << 0 << 6 << u"30"_s << u"28"_s << exist << false;
        QTest::newRow("decoders made, F") << 0 << 5 << u"1"_s << u"0"_s << exist << false;
        // -1 is below F = 0, and the "invalid" message appears instead of the decoder refusal. The
        // range check therefore comes first and leaves the editor open.
        QTest::newRow("decoders made, Fn below F") << 0 << 6 << u"-1"_s << u"28"_s << invalid << true;
        // Emptying Fn passes even though decoders exist, and the empty value is stored.
        QTest::newRow("decoders made, Fn emptied") << 0 << 6 << u""_s << u""_s << QString() << false;
        // Other columns of a type with decoders are not affected by the rule.
        QTest::newRow("decoders made, I max") << 0 << 3 << u"2 A"_s << u"2 A"_s << QString() << false;
    }

    void functionRule()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        QFETCH(bool, editorOpen);
        open();
        QLineEdit *editor = editCell(types(), row, column, text);
        QVERIFY(editor);
        if (!message.isEmpty()) {
            QCOMPARE(m_dialogs->messages().size(), 1);
            QCOMPARE(m_dialogs->messages()[0].text, message);
            // The title names the type in angle brackets: LokPilot for row 0, LokSound for row 1.
            QCOMPARE(m_dialogs->messages()[0].title,
                     row == 0 ? u" Funktionen des Decoders  <LokPilot>"_s : u" Funktionen des Decoders  <LokSound>"_s);
            // The decoder refusal is critical, the invalid input only informational; both have
            // just an OK button.
            QCOMPARE(m_dialogs->messages()[0].flags,
                     message.startsWith(u"Es"_s) ? Mb::OkOnly | Mb::Critical : Mb::OkOnly | Mb::Information);
        } else {
            QVERIFY(m_dialogs->messages().isEmpty());
        }
        // Lets a deferred close of the editor take effect before its visibility is read.
        QCoreApplication::processEvents();
        const bool open = editor && editor->isVisible();
        QCOMPARE(open, editorOpen);
        if (editorOpen) {
            QCOMPARE(editor->text(), text);
            QCOMPARE(types()->currentRow(), row);
            // Escape drops the refused text, so only the earlier value can reach the database when
            // the row is left.
            QTest::keyClick(editor, Qt::Key_Escape);
        }
        // With two types, 1 - row picks the other one. Moving there ends the row and writes it
        // back, which the query below then reads.
        moveTo(types(), 1 - row, 2); // leaving the row writes it back
        // The SQL field comes from the grid column's binding, so the check follows the column to
        // its field.
        const QString field = types()->column(column).field;
        // The stored value is brought into the grid's text form before comparing, so an emptied
        // cell compares as an empty string.
        QCOMPARE(gridValueText(db().scalar(u"SELECT "_s + field + u" FROM Typ_Decoder WHERE DecID = ?"_s,
                                           {row == 0 ? 10 : 11})),
                 stored);
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    // New rows are stored before anything is typed, and the editor stands in their first text column.
    void newRows()
    {
        open();
        // The new maker is stored at once: four rows instead of three. It becomes the last row and
        // the current one, with its name cell in edit.
        item(u"mnuDatei_neu"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Hersteller_Decoder"_s).toInt(), 4);
        QCOMPARE(makers()->currentRow(), 3);
        QCOMPARE(makers()->currentColumn(), 1);
        QVERIFY(openEditor(makers()));
        // The hidden column 0 holds the new maker's ID, which ties the new type to it below.
        const qint64 maker = makers()->value(3, 0).toLongLong();
        QCOMPARE(types()->rowCount(), 0);

        // The type grid is empty for the new maker. The new type is stored under that maker's ID
        // with its editor in the first text column.
        item(u"mnuPopUpDecoder_neu"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Typ_Decoder WHERE ID = ?"_s, {maker}).toInt(), 1);
        QCOMPARE(types()->currentColumn(), 2);
        // Column 1 holds the new type's DecID, the key its CV master rows use.
        const qint64 type = types()->value(0, 1).toLongLong();

        item(u"mnuPopUpCV_neu"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM CV_Stammdaten WHERE ID = ?"_s, {type}).toInt(), 1);
        QCOMPARE(cvs()->rowCount(), 1);
        QCOMPARE(cvs()->currentColumn(), 1);
        QVERIFY(openEditor(cvs()));
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    void cvTable_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("refused");
        QTest::newRow("3") << u"3"_s << 3 << false;
        // 1024 rows are accepted and 1025 refused, so 1024 is the largest table created.
        QTest::newRow("1024") << u"1024"_s << 1024 << false;
        QTest::newRow("0") << u"0"_s << 0 << false;
        // Zero rows, an empty answer and Cancel create nothing and show nothing.
        QTest::newRow("empty or Cancel") << QString() << 0 << false;
        // A decimal answer is refused like one above the limit.
        QTest::newRow("2,5") << u"2,5"_s << 0 << true;
        QTest::newRow("1025") << u"1025"_s << 0 << true;
    }

    void cvTable()
    {
        QFETCH(QString, answer);
        QFETCH(int, rows);
        QFETCH(bool, refused);
        open();
        // LokSound has no CV rows, so the creation item is enabled.
        moveTo(types(), 1, 2);
        // The answer must be scripted before the trigger, because the input box opens inside it.
        m_dialogs->answerInputs({answer});
        item(u"mnuPopUpDecoder_CV"_s)->trigger();
        QCOMPARE(m_dialogs->inputs().size(), 1);
        QCOMPARE(m_dialogs->inputs()[0].prompt,
                 u"Geben Sie bitte die Anzahl der Zeilen der Tabelle ein\roder\rwieviele CVs wollen Sie erfassen ?"_s);
        QCOMPARE(m_dialogs->inputs()[0].title, u" CV-Tabelle erzeugen..."_s);
        QCOMPARE(m_dialogs->inputs()[0].defaultText, QString());
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM CV_Stammdaten WHERE ID = 11"_s).toInt(), rows);
        QCOMPARE(cvs()->rowCount(), rows);
        if (rows >= 3) {
            // Created rows are numbered from CV 1 and leave the description empty.
            QCOMPARE(column(cvs(), 1).mid(0, 3), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
            QCOMPARE(column(cvs(), 2).mid(0, 3), (QStringList{QString(), QString(), QString()}));
        }
        if (refused) {
            QCOMPARE(m_dialogs->messages().size(), 1);
            QCOMPARE(m_dialogs->messages()[0].text, Refusal::kCvNumber);
            QCOMPARE(m_dialogs->messages()[0].title, kCentralErrorCaption);
        } else {
            QVERIFY(m_dialogs->messages().isEmpty());
        }
        // The enabled states keep what the type's last current-cell change set.
        QVERIFY(item(u"mnuPopUpDecoder_CV"_s)->isEnabled());
        QVERIFY(!item(u"mnuPopUpCV_kopieren"_s)->isEnabled());
        // Another column of the same row reruns the current-cell change. Only then does the
        // creation item reflect the new rows, staying enabled only if none were made.
        moveTo(types(), 1, 3);
        QCOMPARE(item(u"mnuPopUpDecoder_CV"_s)->isEnabled(), rows == 0);
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    void copyTextDown()
    {
        open();
        // Column 2 is Beschreibung.
        moveTo(cvs(), 0, 2);
        // Each trigger copies the current cell's text into the row below and moves there. Two
        // triggers from row 0 fill rows 1 and 2 with "Text 1", end on row 2 and leave row 3 as
        // "Text 4".
        item(u"mnuPopUpCV_kopieren"_s)->trigger();
        item(u"mnuPopUpCV_kopieren"_s)->trigger();
        QCOMPARE(cvs()->currentRow(), 2);
        QCOMPARE(cvs()->currentColumn(), 2);
        QCOMPARE(column(cvs(), 2).mid(0, 4), (QStringList{u"Text 1"_s, u"Text 1"_s, u"Text 1"_s, u"Text 4"_s}));
        moveTo(cvs(), 9, 3);
        // On row 9 of ten there is no row below, so nothing is copied and the current row stays.
        item(u"mnuPopUpCV_kopieren"_s)->trigger(); // the last row: nothing below it
        QCOMPARE(cvs()->currentRow(), 9);
        // Leaving the type writes pending grid changes. The count of 3 proves the two copies
        // reached the database, since CV 1 already held "Text 1".
        moveTo(types(), 1, 2);
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM CV_Stammdaten WHERE Beschreibung = 'Text 1'"_s).toInt(), 3);
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    void cvMarks()
    {
        open();
        // "alle" from the third of ten rows: rows 3 to 10, the first two keep their marks.
        db().execute(u"UPDATE CV_Stammdaten SET DelMark = -1 WHERE ID = 10 AND CV = 1"_s);
        moveTo(types(), 0, 3); // reload with the mark
        cvs()->setCurrentRow(2);
        // The "_0" items set marks and the "_1" items remove them, as the expectations here and in
        // cascade show. Marking all from row 2 covers CV 3 to CV 10, so CV 2 stays unmarked and CV
        // 1 keeps its own mark.
        item(u"mnuPopUpCV_DeleteAlle_0"_s)->trigger();
        QCOMPARE(marks(10), (QList<int>{1, 0, 1, 1, 1, 1, 1, 1, 1, 1}));
        // A marked row is drawn white on red; an unmarked row has no background set at all.
        QCOMPARE(cvs()->rowStyle(9).background, QColor(0xFF, 0, 0));
        QCOMPARE(cvs()->rowStyle(9).foreground, QColor(0xFF, 0xFF, 0xFF));
        QVERIFY(!cvs()->rowStyle(1).background.isValid());
        // Behind the last row now: the single mark has no row until the user makes one current.
        item(u"mnuPopUpCV_Delete_1"_s)->trigger();
        QCOMPARE(marks(10), (QList<int>{1, 0, 1, 1, 1, 1, 1, 1, 1, 1}));

        cvs()->setCurrentRow(3);
        // Row 3 is CV 4, so only its mark goes.
        item(u"mnuPopUpCV_Delete_1"_s)->trigger();
        QCOMPARE(marks(10), (QList<int>{1, 0, 1, 0, 1, 1, 1, 1, 1, 1}));

        // Selected rows in the order they were chosen; the last one chosen ends current.
        cvs()->clearSelection();
        // Rows 6 and 4 are CV 7 and CV 5; both lose their marks and the other marks stay.
        cvs()->selectRow(6);
        cvs()->selectRow(4);
        item(u"mnuPopUpCV_DeleteAuswahl_1"_s)->trigger();
        QCOMPARE(marks(10), (QList<int>{1, 0, 1, 0, 0, 1, 0, 1, 1, 1}));
        QCOMPARE(cvs()->currentRow(), 4);

        cvs()->setCurrentRow(0);
        // Removing all marks from row 0 reaches every row, CV 1's directly set mark included.
        item(u"mnuPopUpCV_DeleteAlle_1"_s)->trigger();
        QCOMPARE(marks(10), (QList<int>(10, 0)));
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    // A maker's mark runs down to its types and their CV rows; clearing it clears them all, also a mark
    // set on one type before; nothing runs up.
    void cascade()
    {
        open();
        moveTo(types(), 1, 2);
        // LokSound is marked alone; its maker ESU keeps DelMark 0.
        item(u"mnuPopUpDecoder_Delete_0"_s)->trigger();
        QCOMPARE(markOf(u"SELECT DelMark FROM Typ_Decoder WHERE DecID = 11"_s), 1);
        QCOMPARE(markOf(u"SELECT DelMark FROM Hersteller_Decoder WHERE ID = 2"_s), 0);
        QCOMPARE(types()->rowStyle(1).background, QColor(0xFF, 0, 0));

        moveTo(types(), 0, 2);
        // With LokPilot current, ESU's mark reaches both its types and all ten of LokPilot's CV
        // rows. Zimo's MX600 keeps 0.
        item(u"mnuPopUpHersteller_Delete_0"_s)->trigger();
        QCOMPARE(markOf(u"SELECT DelMark FROM Hersteller_Decoder WHERE ID = 2"_s), 1);
        // The query compares DelMark to True, which matches the -1 the marks are stored as.
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Typ_Decoder WHERE ID = 2 AND DelMark = True"_s).toInt(), 2);
        QCOMPARE(marks(10), (QList<int>(10, 1)));
        QCOMPARE(markOf(u"SELECT DelMark FROM Typ_Decoder WHERE DecID = 20"_s), 0);
        QCOMPARE(makers()->rowStyle(0).background, QColor(0xFF, 0, 0));
        QCOMPARE(types()->rowStyle(0).background, QColor(0xFF, 0, 0));
        // The CV grid shown is LokPilot's, so its rows redraw red too.
        QCOMPARE(cvs()->rowStyle(5).background, QColor(0xFF, 0, 0));
        QVERIFY(!makers()->rowStyle(2).background.isValid());

        // Clearing ESU's mark clears every type and CV mark in both tables. This includes
        // LokSound's mark set before the maker's.
        item(u"mnuPopUpHersteller_Delete_1"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Typ_Decoder WHERE DelMark = True"_s).toInt(), 0);
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM CV_Stammdaten WHERE DelMark = True"_s).toInt(), 0);
        QCOMPARE(markOf(u"SELECT DelMark FROM Hersteller_Decoder WHERE ID = 2"_s), 0);
        QVERIFY(!types()->rowStyle(1).background.isValid());
        QVERIFY(!cvs()->rowStyle(5).background.isValid());

        // A type's mark reaches its CV rows; a CV row's never reaches the type.
        item(u"mnuPopUpDecoder_Delete_0"_s)->trigger();
        QCOMPARE(marks(10), (QList<int>(10, 1)));
        QCOMPARE(markOf(u"SELECT DelMark FROM Hersteller_Decoder WHERE ID = 2"_s), 0);
        // The type's mark is cleared before a single CV row is marked, so the type's 0 below can
        // only show that a CV mark does not run up.
        item(u"mnuPopUpDecoder_Delete_1"_s)->trigger();
        cvs()->setCurrentRow(0);
        item(u"mnuPopUpCV_Delete_0"_s)->trigger();
        QCOMPARE(markOf(u"SELECT DelMark FROM Typ_Decoder WHERE DecID = 10"_s), 0);
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    void idColumns()
    {
        open();
        QAction *makerId = item(u"mnuPopUpHersteller_ID"_s);
        // Each trigger flips the hidden ID column and switches the item's text between "anzeigen"
        // and "ausblenden".
        makerId->trigger();
        QVERIFY(makers()->column(0).visible);
        QCOMPARE(makerId->text(), u"ID ausblenden"_s);
        makerId->trigger();
        QVERIFY(!makers()->column(0).visible);
        QCOMPARE(makerId->text(), u"ID anzeigen"_s);

        QAction *typeIds = item(u"mnuPopUpDecoder_ID"_s);
        // The type item shows or hides both ID and DecID together.
        typeIds->trigger();
        QVERIFY(types()->column(0).visible && types()->column(1).visible);
        QCOMPARE(typeIds->text(), u"IDs ausblenden"_s);
        typeIds->trigger();
        QVERIFY(!types()->column(0).visible && !types()->column(1).visible);
        QCOMPARE(typeIds->text(), u"IDs anzeigen"_s);
    }

    // Documents only from inside the information folder and never a program; an empty name opens the
    // folder; the web page only as a web address.
    void documentsAndWebPage()
    {
        QTemporaryDir dir;
        // Documents are looked up in an Info folder inside a temporary folder. outside.pdf sits
        // one level above it, outside the folder the configuration names.
        const QString info = dir.filePath(u"Info"_s);
        QDir().mkpath(info);
        const auto write = [](const QString &path, const QByteArray &bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write(info + u"/lokpilot.pdf"_s, "%PDF-1.4\n%%EOF\n");
        write(info + u"/run.sh"_s, "#!/bin/sh\necho hi\n");
        write(dir.filePath(u"outside.pdf"_s), "%PDF-1.4\n%%EOF\n");
        // The configured information folder is where document names from Datei_1 and Datei_2 are
        // resolved.
        currentConfiguration().PfadInformationen = info;
        // Records what the window asks the system shell to open, instead of opening it.
        ShellRecorder shell;
        open();

        // LokPilot's Datei_1 'lokpilot.pdf' is opened as a path inside the information folder.
        item(u"mnuPopUpDecoder_oeffnen1"_s)->trigger();
        QCOMPARE(shell.openedFiles(), QStringList{info + u"/lokpilot.pdf"_s});
        shell.clear();
        moveTo(types(), 0, 8); // "Datei 2", empty: the folder itself
        // The double click acts on the current column of row 0.
        emit types()->doubleClicked(0);
        QCOMPARE(shell.openedFiles(), QStringList{info});
        shell.clear();
        moveTo(types(), 0, 2); // "Typ": nothing
        emit types()->doubleClicked(0);
        QVERIFY(shell.requests().isEmpty());

        for (const QString &name : {u"..\\outside.pdf"_s, u"run.sh"_s}) {
            // The file name is changed in the database directly. Switching to Zimo and back
            // reloads the types, so the grid picks up the new name.
            db().execute(u"UPDATE Typ_Decoder SET Datei_1 = ? WHERE DecID = 10"_s, {name});
            moveTo(makers(), 2, 1); // the types read anew
            moveTo(makers(), 0, 1);
            // Column 7 is Datei 1.
            moveTo(types(), 0, 7);
            emit types()->doubleClicked(0);
            // A name reaching above the folder and a shell script are both turned away without any
            // request to the shell.
            QVERIFY2(shell.requests().isEmpty(), qPrintable(name));
        }

        moveTo(makers(), 2, 1);
        item(u"mnuPopUpHersteller_Internetseite"_s)->trigger();
        QCOMPARE(shell.requests().size(), 1);
        QCOMPARE(shell.requests()[0].url, QUrl(u"http://www.zimo.at"_s));
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    // The export writes the shown CV rows under the proposed name "<maker>_<type>"; the import adds a
    // file's rows to the current type without a question, again on a second import, the CV commands
    // keeping their enabled states; a five-field file gives its first four fields.
    void exportAndImport()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ESU_LokPilot.txt"_s);
        ScriptedCommonDialog files;
        open();
        // CV 2 is marked and given non-ASCII text. The export below still writes that row and its
        // text, one byte per character rather than UTF-8.
        db().execute(u"UPDATE CV_Stammdaten SET DelMark = -1, Beschreibung = 'Rückwärts €' WHERE ID = 10 AND CV = 2"_s);
        moveTo(types(), 0, 3);
        // Scripts the file dialog's answer for the next request only; each later export or import
        // needs its own acceptFile or cancel.
        files.acceptFile(path);
        item(u"mnuPopUpCV_Export"_s)->trigger();
        QCOMPARE(files.requests().size(), 1);
        // The proposed name is "<maker>_<type>.txt", taken from the current maker and type.
        QCOMPARE(files.requests()[0].fileName, u"ESU_LokPilot.txt"_s);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QByteArray expected;
        // Each row is written as CV;Beschreibung;Wertebereich;Werkseinstellung with CR LF, without
        // the mark. One empty line closes the file.
        for (int cv = 1; cv <= 10; ++cv)
            expected += QByteArray::number(cv) + (cv == 2 ? QByteArray(";R\xfc" "ckw\xe4rts \x80") : ";Text " + QByteArray::number(cv))
                        + ";0-255;3\r\n";
        QCOMPARE(written.readAll(), expected + "\r\n");

        // The import goes into LokSound, which had no CV rows.
        moveTo(types(), 1, 2);
        for (int round = 1; round <= 2; ++round) {
            files.acceptFile(path);
            item(u"mnuPopUpCV_Import"_s)->trigger();
            // Each import appends the file's ten rows without a question, giving 10 and then 20.
            QCOMPARE(cvs()->rowCount(), 10 * round);
            // Imported rows are unmarked, even the one that was marked when exported.
            QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM CV_Stammdaten WHERE ID = 11 AND DelMark = False"_s).toInt(),
                     10 * round);
        }
        QCOMPARE(cvs()->displayText(1, 2), u"Rückwärts €"_s);
        QVERIFY(m_dialogs->messages().isEmpty());
        // The enabled states stay as LokSound's last current-cell change set them, although it has
        // CV rows now.
        QVERIFY(item(u"mnuPopUpDecoder_CV"_s)->isEnabled());
        QVERIFY(!item(u"mnuPopUpCV_kopieren"_s)->isEnabled());

        files.cancel();
        // A cancelled file dialog adds no rows.
        item(u"mnuPopUpCV_Import"_s)->trigger();
        QCOMPARE(cvs()->rowCount(), 20);
        // A cancelled dialog goes to the central error handling, which shows nothing for it.
        QCOMPARE(m_fixture->errors(), QStringList{u"32755: Abbrechen ausgewählt."_s});
        QVERIFY(m_dialogs->messages().isEmpty());
        // The expected error is removed, so the final empty-errors check covers only what follows.
        m_fixture->clearErrors();

        moveTo(types(), 0, 2);
        // The test data file is found through the source folder given in the environment.
        const QString table = QDir(qEnvironmentVariable("TRASSENHOF_SOURCE_DIR")).filePath(u"tests/decoders/data/cv_table.txt"_s);
        files.acceptFile(table);
        item(u"mnuPopUpCV_Import"_s)->trigger();
        // LokPilot had ten rows, so the file adds four.
        QCOMPARE(cvs()->rowCount(), 14);
        QCOMPARE(cvs()->displayText(12, 2), u"Geschwindigkeit rückwärts"_s);
        // Column 4 is Werkseinstellung; the field keeps its leading € sign.
        QCOMPARE(cvs()->displayText(12, 4), u"€ 5"_s);
        QCOMPARE(cvs()->displayText(13, 1), u"29"_s); // new rows at the end until the next load
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    // A file with as many rows as the import reads is imported under the busy pointer; one row more is
    // refused with a message and adds nothing.
    void importBoundedUnderTheBusyPointer()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"voll.txt"_s);
        ScriptedCommonDialog files;
        open();
        moveTo(types(), 1, 2);
        // Records every pointer shape set on the window during the import.
        const CursorShapes pointer(m_window.get());
        // Exactly as many rows as the import reads are written.
        writeCvLines(path, kImportRowLimit);
        files.acceptFile(path);
        item(u"mnuPopUpCV_Import"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM CV_Stammdaten WHERE ID = 11"_s).toInt(), kImportRowLimit);
        QVERIFY(pointer.shapes().contains(Qt::BusyCursor));
        // The busy pointer was shown during the import and replaced by the arrow afterwards.
        QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(m_fixture->errors(), QStringList());

        writeCvLines(path, kImportRowLimit + 1);
        files.acceptFile(path);
        // One row over the limit is refused as a whole: one error, and the count stays where the
        // first import left it.
        item(u"mnuPopUpCV_Import"_s)->trigger();
        QCOMPARE(m_fixture->errors().size(), 1);
        QVERIFY(m_fixture->errors()[0].contains(u"mehr als 32767 Zeilen"_s));
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM CV_Stammdaten WHERE ID = 11"_s).toInt(), kImportRowLimit);
        // The arrow pointer is back after the refusal as well.
        QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
    }

    // The main window's item "&Details       " of the menu "&Decoder" opens this window.
    void mainMenuRoad()
    {
        // The main window shares the test's fixture and stays hidden.
        MainWindowOnFixture main(*m_fixture, {}, MainWindowOnFixture::Shown::No);
        // The database menu is enabled first, since the Decoder entry is checked as enabled below.
        main->setDatabaseMenuEnabled(true);
        // Registering the decoder windows lets the registry build frmDecoder_Details by name.
        registerDecoderWindows(WindowRegistry::instance());
        QString seen;
        // Queued with zero delay, so it runs from the event loop once the trigger has started the
        // window. seen is compared right after the trigger, so it must be filled by then. The
        // window is closed again so it does not linger.
        QTimer::singleShot(0, this, [&] {
            QWidget *w = WindowRegistry::instance().openWindow(u"frmDecoder_Details"_s);
            if (w) {
                seen = QString::fromLatin1(w->metaObject()->className()) + u' '
                       + w->findChild<Grid *>(u"grdHersteller"_s)->displayText(0, 1);
                w->close();
            }
        });
        QAction *entry = main->menuAction(u"mnuDatenbank_Decoder_Details"_s);
        QVERIFY(entry && entry->isEnabled());
        QCOMPARE(entry->text(), u"&Details       "_s);
        entry->trigger();
        // The window opened is a DecoderDetails, and its first maker row is ESU, the first by
        // name.
        QCOMPARE(seen, u"DecoderDetails ESU"_s);
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    // The remark box shows the remark of the current CV master row of the shown type and stores what its
    // user types there, and nowhere else in the row, once the CV list moves on to the next row.
    void remarkBoxKeepsItsField_data()
    {
        // One bound control, the remark box, on its field Bemerkung, with the value pairs the
        // shared bound-field checks use.
        addBoundControlRows({{u"txtBemerkung"_s, u"Bemerkung"_s, u"kurze Adresse"_s, u"kurze Adresse"_s,
                              u"1 bis 127"_s, u"1 bis 127"_s}});
    }

    void remarkBoxKeepsItsField()
    {
        QFETCH(BoundControl, bound);
        // ESU's LokPilot opens first, on its CV 1.
        db().execute(u"DELETE FROM CV_Stammdaten WHERE ID = 10 AND CV = 1"_s);
        const QVariantMap row = boundRecord({bound}, {{u"ID"_s, 10}, {u"CV"_s, 1}, {u"Beschreibung"_s, u"Adresse"_s},
                                                      {u"Wertebereich"_s, u"1-127"_s}, {u"Werkseinstellung"_s, u"3"_s},
                                                      {u"DelMark"_s, 0}});
        // boundRecord may fail the test while building the row; nothing should be inserted then.
        if (QTest::currentTestFailed())
            return;
        // The rowid lets the shared check read this one row back from the database.
        const qint64 rowid = insertRow(db(), u"CV_Stammdaten"_s, row);
        open();
        // Confirms the current CV row is the inserted one before the box is tested.
        QCOMPARE(cvs()->value(cvs()->currentRow(), 2).toString(), u"Adresse"_s);
        // The shared check uses leaveToNextRow to end the row, which is what writes the remark
        // box's value back.
        checkBoundControl(m_window.get(), bound, {db().path(), u"CV_Stammdaten"_s, rowid},
                          [this](QWidget *) { leaveToNextRow(cvs()); });
    }
};

QTEST_MAIN(TestDecoderDetails)
#include "tst_decoder_details.moc"
