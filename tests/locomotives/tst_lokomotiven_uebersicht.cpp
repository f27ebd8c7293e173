// The locomotive overview as its user meets it: the form, its menus and popup, the layout from
// Feldnamen with the widths written back, the grid's events, the menu commands wired to the list logic
// (which tst_list_commands covers in depth), and the road from the main window's menu and pictogram.

#include "app/config.h"
#include "app/errors.h"
#include "kit/hourglass.h"
#include "kit/list_commands.h"
#include "app/main_window.h"
#include "app/print_dialog.h"
#include "kit/rotated_text.h"
#include "app/registry.h"
#include "app/state.h"
#include "locomotives/lokomotiven_uebersicht.h"
#include "locomotives/register.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/grid.h"

#include "support/help_recorder.h"
#include "support/main_window_on_fixture.h"
#include "support/print_dialog_answer.h"
#include "support/printed_sheet.h"
#include "support/recording_printers.h"
#include "support/scripted_common_dialog.h"
#include "support/scripted_dialogs.h"
#include "support/shell_recorder.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// Each private slot is a Qt Test case, with init() run before it and cleanup() after it. Members
// it uses but does not declare, such as m_window, m_fixture, grid(), action() and control<>(), are
// not defined in this class.
class TestLokomotivenUebersicht final : public QObject, private WindowUnderTest<LokomotivenUebersicht>
{
    Q_OBJECT

private:
    // Window-open requests collected once recordOpens() has run. init() clears it so each test
    // sees only its own requests, and tests index it in the order the commands fired.
    QList<OpenRequest> m_opened;

    // Tests set configuration, Feldnamen rows, recorders and scripted dialogs before calling this,
    // because what they check is the state right after showing.
    void open() { showWindow(); }
    // Must run before the command under test, and before open() when opening itself should be
    // recorded.
    void recordOpens() { recordOpenRequests(m_opened); }

    // Reads column 1 of every grid row in display order. Column 1 holds lfdNr (see layout()), so
    // the result is the visible order of the fixture rows, numbered 1 to 5.
    QList<int> listed()
    {
        QList<int> numbers;
        for (int row = 0; row < grid()->rowCount(); ++row)
            numbers << grid()->value(row, 1).toInt();
        return numbers;
    }

    // Five rows with IDs 21–25 and lfdNr 1–5. Doubled quotes are SQL escapes, so two rows hold
    // Bo'Bo'. Picture names differ in case from the files rowEvents() writes, or have no file at
    // all. The prices sum to 1000 + 234.5 + 5 + 7 = 1246.5.
    void fillFilterFixture()
    {
        // Deleting first makes these five rows the whole table, whatever the fixture held.
        db().execute(u"DELETE FROM Lokomotiven"_s);
        db().execute(u"INSERT INTO Lokomotiven (ID, lfdNr, Bezeichnung, Achsfolge, Preis, Abbildung, Anmerkung) VALUES "
                     "(21, 1, 'E 94', 'Bo''Bo''', 1000, 'Lok1.JPG', 'erste'), "
                     "(22, 2, 'E 10', 'Bo''Bo''', 234.5, 'nur_xl.jpg', NULL), "
                     "(23, 3, 'BR 89', 'C', NULL, NULL, NULL), (24, 4, 'V 60', NULL, 5, 'fehlt.jpg', NULL), "
                     "(25, 5, 'Köf', '', 7, NULL, NULL)"_s);
    }

private slots:
    // Runs before every test case, so filters, marks and recorded opens never carry over between
    // tests.
    void init()
    {
        // A new fixture each time, so errors recorded in one test don't show up in the next one's
        // errors().
        m_fixture = std::make_unique<WindowFixture>();
        m_opened.clear();
        fillFilterFixture();
    }

    // Closes every window the test opened, including modal ones still on screen.
    void cleanup() { closeAll(); }

    // The form: caption, place and size, boxes, colour; every control with its kind, rectangle and
    // caption; the grid's settings; every menu item with its shortcut, the right-justified "&?" and
    // "s&chließen", and the popup's five items.
    void form()
    {
        // The value is set before open() because the form reads it while opening. Its hex digits
        // after 00 run C0, FF, FF, and the colour check below expects (255, 255, 192).
        currentConfiguration().FarbeFenster = u"&H00C0FFFF&"_s;
        open();
        QCOMPARE(m_window->objectName(), u"frmLokomotiven_Uebersicht"_s);
        QCOMPARE(m_window->windowTitle(), u" Lokomotiven Übersicht"_s);
        QCOMPARE(m_window->frameGeometry().topLeft(), QPoint(0, 0));
        // The frame geometry includes the window frame, not only the client area.
        QCOMPARE(m_window->frameGeometry().size(), QSize(1024, 739));
        QVERIFY(!(m_window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(m_window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(m_window->palette().color(QPalette::Window), QColor(255, 255, 192));

        // compareControls checks each named control against its class, its rectangle and, where
        // one is given, its caption.
        const QList<DesignedControl> rows{
            {"DBTabelle", "Grid", {150, 180, 14985, 8115}, {}},
            {"imgAbbildung", "QLabel", {150, 8640, 4500, 1530}, {}},
            {"pnlStatus", "QFrame", {4950, 8640, 3915, 1530}, {}},
            {"txtAnmerkung", "QPlainTextEdit", {9180, 8640, 5925, 1530}, {}},
            {"pgbStatus", "QProgressBar", {150, 7980, 14955, 315}, {}},
            {"lblRecords", "QLabel", {2460, 150, 1125, 315}, u"0"_s},
            {"lblBetrag", "QLabel", {2460, 540, 1125, 315}, u"0"_s},
        };
        compareControls(m_window.get(), rows);
        // QCOMPARE inside a helper only leaves the helper, so the test stops here itself.
        // Otherwise the control<>() lookups below would act on controls already found wrong.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(control<QProgressBar>(m_window.get(), u"pgbStatus"_s)->isHidden());
        QCOMPARE(control<QPlainTextEdit>(m_window.get(), u"txtAnmerkung"_s)->toolTip(), u" Bemerkungen "_s);
        QVERIFY(control<QLabel>(m_window.get(), u"imgAbbildung"_s)->hasScaledContents());
        // Only these four of the Label_ controls are checked. They share dark-blue text and paint
        // no background, so the window colour shows through.
        for (const auto &[index, text] : QList<QPair<int, QString>>{
                 {0, u"Datensätze"_s}, {1, u"Betrag"_s}, {2, u"Abbildung"_s}, {39, u"Anmerkungen"_s}}) {
            auto *label = control<QLabel>(m_window.get(), u"Label_"_s + QString::number(index));
            QCOMPARE(label->text(), text);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 192));
            QVERIFY(!label->autoFillBackground());
        }

        Grid *g = grid();
        // 45 columns, index 0 to 44, whether shown or not. That is why the Feldnamen row with X 45
        // in layout() gets no column.
        QCOMPARE(g->columnCount(), 45);
        QVERIFY(!g->allowUpdate());
        QVERIFY(!g->allowAddNew());
        QCOMPARE(g->view()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(g->view()->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(g->view()->verticalHeader()->isHidden());
        QVERIFY(g->view()->alternatingRowColors());
        QCOMPARE(g->view()->gridHeader()->headLines(), 2);
        QVERIFY(!g->view()->horizontalHeader()->sectionsMovable());
        QVERIFY(!g->columnFooters());
        QCOMPARE(g->caption(), QString());
        // The area below the five rows shows the dead-area colour.
        const QImage area = g->view()->viewport()->grab().toImage();
        QCOMPARE(area.pixelColor(area.width() - 2, area.height() - 2), QColor(128, 128, 255));

        // Only visible, non-separator bar items count, each written as "objectName|text".
        QMenuBar *bar = m_window->findChild<QMenuBar *>();
        QStringList top;
        for (QAction *a : bar->actions())
            if (a->isVisible() && !a->isSeparator())
                top << a->objectName() + u'|' + a->text();
        QCOMPARE(top, (QStringList{u"mnuDatei|Datei"_s, u"mnuExtras|E&xtras"_s, u"mnuFilter|&Filter"_s,
                                   u"mnuHilfe|&?"_s, u"mnuBeenden|s&chließen"_s}));
        // "&?" and "s&chließen" stand at the right end: the bar's split comes right before them.
        const QList<QAction *> all = bar->actions();
        // The separator just before "&?" is what pushes the last two items to the right edge.
        const int help = int(all.indexOf(action(u"mnuHilfe"_s)));
        QVERIFY(help > 0 && all[help - 1]->isSeparator());

        // menuRows writes each item as "name|text" plus "|shortcut" where one exists, and a
        // separator's text as "-". Only "Tabelle &drucken" carries a shortcut, and printCommand()
        // uses that Ctrl+D.
        QCOMPARE(menuRows(m_window->findChild<QMenu *>(u"mnuDatei"_s)),
                 (QStringList{u"mnuDatei_drucken|Tabelle &drucken|Ctrl+D"_s,
                              u"mnuDatei_Excel|Tabelle nach Excel e&xportieren"_s,
                              u"mnuDatei_suchen|in Anmerkungen s&uchen"_s, u"mnuDatei_L1|-"_s,
                              u"mnuDatei_EinzelnLoeschen|aktuelle Lokomotive zum Löschen markieren"_s,
                              u"mnuDatei_loeschenZurueck|aktuelle Löschmarkierung entfernen"_s, u"mnuDatei_L2|-"_s,
                              u"mnuDatei_SelektierteLöschen_0|ausgewählte Lokomotiven zum Löschen markieren"_s,
                              u"mnuDatei_SelektierteLöschen_1|ausgewählte Löschmarkierungen entfernen"_s,
                              u"mnuDatei_L3|-"_s, u"mnuDatei_beenden|s&chließen"_s}));
        QCOMPARE(menuRows(m_window->findChild<QMenu *>(u"mnuExtras"_s)),
                 (QStringList{u"mnuExtras_Reparaturen|&Reparaturen"_s, u"mnuExtras_Details|&Details"_s,
                              u"mnuExtras_XL|&XL-Ansicht"_s, u"mnuExtras_L2|-"_s,
                              u"mnuExtras_TrHoSbS|ASM-Datei für die TrHoSbS erzeugen"_s}));
        // The Filter menu's separators have no object name, hence "|-". Its last two items carry
        // mnuExtras_ names, and filterMenus() triggers them by those names.
        QCOMPARE(menuRows(m_window->findChild<QMenu *>(u"mnuFilter"_s)),
                 (QStringList{u"mnuFilter_Achsfolge|nach &Achsfolge"_s, u"mnuFilter_Antrieb|nach A&ntrieb"_s,
                              u"mnuFilter_Epoche|nach &Epoche"_s, u"mnuFilter_Hersteller|nach &Hersteller"_s,
                              u"mnuFilter_Motor|nach &Motor"_s, u"mnuFilter_Protokoll|nach &Protokoll"_s,
                              u"mnuFilter_Steuerung|nach &Steuerung"_s, u"mnuFilter_Status|nach Stat&us"_s, u"|-"_s,
                              u"mnuExtras_Loeschen|zum& Löschen vorgesehen"_s, u"|-"_s,
                              u"mnuExtras_alle|Filter aufheben"_s}));
        // The popup is not in the menu bar (next check). It appears only through the grid's
        // rightButton signal in rowEvents().
        QMenu *popup = m_window->popupMenu();
        QCOMPARE(popup->objectName(), u"mnuPopUp"_s);
        QVERIFY(!bar->actions().contains(popup->menuAction()));
        QCOMPARE(menuRows(popup), (QStringList{u"mnuPopUp_Reparaturen|Reparaturen"_s, u"mnuPopUp_Details|Details"_s,
                                               u"mnuPopUp_XL|XL-Ansicht"_s, u"mnuPopUp_L1|-"_s,
                                               u"mnuPopUp_Delete|aktuelle Lokomotive zum Löschen markieren"_s}));
    }

    // The layout from Feldnamen: X read as a column, the later row winning, the price format following
    // its field, the sort mark on the first shown column also after a sort; closing writes a resized
    // width into every row of its field and leaves the others as read.
    void layout()
    {
        // One row per rule. X values 0, -2, NULL and 45 give no column. Hersteller_Lok and
        // Spurweite share X 5. KeinFeld names no table field. digAdr has an empty title.
        // Bezeichnung appears twice, with X 3 and X 0.
        db().execute(u"DELETE FROM Feldnamen"_s);
        db().execute(u"INSERT INTO Feldnamen (Name, Titel, Breite, X) VALUES "
                     "('Bezeichnung', 'Name', 2000, 3), ('lfdNr', 'Nr.', 800, 1), ('Preis', 'Preis', 1100, 7), "
                     "('Baureihe', 'BR', 1500, 0), ('Antrieb', 'Antrieb', 1500, -2), ('Epoche', 'Epoche', 900, 45), "
                     "('Loknummer', 'Nummer', 1400, NULL), ('Hersteller_Lok', 'Hersteller', 1500, 5), "
                     "('Spurweite', 'Spur', 700, 5), ('KeinFeld', 'Unbekannt', 1000, 9), ('digAdr', '', 900, 11), "
                     "('Bezeichnung', 'Name2', 600, 0)"_s);
        open();
        Grid *g = grid();
        const QStringList shown = shownColumns();
        // Each entry reads "column field 'title' width". For X 5 the later row, Spurweite, holds
        // the column. The second Bezeichnung row, with X 0, leaves the X 3 column as the first row
        // set it.
        QCOMPARE(shown, (QStringList{u"1 lfdNr 'Nr.' 800"_s, u"3 Bezeichnung 'Name' 2000"_s, u"5 Spurweite 'Spur' 700"_s,
                                     u"7 Preis 'Preis' 1100"_s, u"9 KeinFeld 'Unbekannt' 1000"_s,
                                     u"11 digAdr '' 900"_s}));
        // lfdNr 1 costs 1000, shown with a dot for thousands and a comma before two decimals.
        QCOMPARE(g->displayText(0, 7), u"1.000,00"_s);
        QVERIFY(g->column(7).alignment & Qt::AlignRight);
        // KeinFeld gets a column but no data, so its cells stay empty.
        QCOMPARE(g->displayText(0, 9), QString());
        // The sort mark sits on column 1, the first shown column, and stays there after the price
        // sort.
        QCOMPARE(g->headingPictureColumn(), 1);
        // Sorting by price puts the NULL price first. lfdNr 3 (NULL), 4 (5), 5 (7), 2 (234.5), 1
        // (1000).
        emit g->headClick(7);
        QCOMPARE(listed(), (QList<int>{3, 4, 5, 2, 1}));
        QCOMPARE(g->headingPictureColumn(), 1);
        emit g->headClick(9); // no such field: nothing changes
        QCOMPARE(listed(), (QList<int>{3, 4, 5, 2, 1}));

        // Only Bezeichnung's width changes before closing. Closing is what writes widths back.
        g->setColumnWidthTwips(3, 3000);
        m_window->close();
        // The expected list below follows the order of the INSERT above.
        const auto widths = db().openRecordset(u"SELECT Name, Breite FROM Feldnamen"_s);
        QStringList stored;
        for (widths->moveFirst(); !widths->eof(); widths->moveNext())
            stored << widths->value(0).toString() + u' ' + QString::number(widths->value(1).toInt());
        // Both Bezeichnung rows get 3000, including the one at X 0 that had no column. Every other
        // width stays as inserted.
        QCOMPARE(stored, (QStringList{u"Bezeichnung 3000"_s, u"lfdNr 800"_s, u"Preis 1100"_s, u"Baureihe 1500"_s,
                                      u"Antrieb 1500"_s, u"Epoche 900"_s, u"Loknummer 1400"_s,
                                      u"Hersteller_Lok 1500"_s, u"Spurweite 700"_s, u"KeinFeld 1000"_s,
                                      u"digAdr 900"_s, u"Bezeichnung 3000"_s}));
    }

    // Without Feldnamen the window opens with no column and says nothing.
    void withoutLayoutTable()
    {
        // Without the table the list still loads its five rows, just with no visible column (-1).
        db().execute(u"DROP TABLE Feldnamen"_s);
        // Created before open() so any box shown while loading would be recorded and fail the
        // check below.
        ScriptedDialogs boxes;
        open();
        QCOMPARE(grid()->firstVisibleColumn(), -1);
        QCOMPARE(grid()->rowCount(), 5);
        m_window->close();
        QVERIFY(boxes.messages().isEmpty());
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // The grid's events: marked rows white on red and redrawn after a mark; the picture found without
    // regard to case, else cleared; "&XL-Ansicht" only with the large picture; the popup at the pointer.
    void rowEvents()
    {
        // The saved file names differ in case from the stored ones (Lok1.JPG and nur_xl.jpg). Only
        // nur_xl has a large picture, and fehlt.jpg has no file anywhere.
        const QString pictures = QDir(m_fixture->programFolder()).filePath(u"Abbildungen"_s);
        const QString large = QDir(m_fixture->programFolder()).filePath(u"XL"_s);
        QDir().mkpath(pictures);
        QDir().mkpath(large);
        QImage(8, 8, QImage::Format_RGB32).save(pictures + u"/lok1.jpg"_s);
        QImage(8, 8, QImage::Format_RGB32).save(large + u"/NUR_XL.JPG"_s);
        currentConfiguration().PfadAbbildungen = pictures;
        currentConfiguration().PfadAbbildungenXL = large;
        // Marked before opening, so row 2 (lfdNr 3, ID 23) is drawn red from the first paint.
        db().execute(u"UPDATE Lokomotiven SET DelMark = True WHERE ID = 23"_s);
        recordOpens();
        open();
        Grid *g = grid();
        auto *picture = control<QLabel>(m_window.get(), u"imgAbbildung"_s);
        QAction *xl = action(u"mnuExtras_XL"_s);

        // Row 2 is ID 23, the marked one. Row 1 is unmarked and keeps the grid's default, an
        // invalid colour.
        QCOMPARE(g->rowStyle(2).background, QColor(255, 0, 0));
        QCOMPARE(g->rowStyle(2).foreground, QColor(Qt::white));
        QVERIFY(!g->rowStyle(1).background.isValid());

        // Row 0 (Lok1.JPG) finds lok1.jpg, but there is no large file for it, so "&XL-Ansicht"
        // stays disabled.
        g->setCurrentRow(0);
        QVERIFY(!picture->pixmap().isNull());
        QVERIFY(!xl->isEnabled());
        // Row 1 (nur_xl.jpg) has no normal picture, so the label is cleared, but its large file
        // enables the command.
        g->setCurrentRow(1); // only a large picture
        QVERIFY(picture->pixmap().isNull());
        QVERIFY(xl->isEnabled());
        xl->trigger();
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened[0].window, u"frmAbbildung"_s);
        QVERIFY(m_opened[0].modal);
        // The path carries the file's name as it exists on disk, NUR_XL.JPG, not the stored
        // nur_xl.jpg.
        QCOMPARE(m_opened[0].slot1, large + u"/NUR_XL.JPG"_s);
        // Row 3 (fehlt.jpg) clears the picture and disables the command, since no file exists in
        // either folder.
        g->setCurrentRow(3); // a name without a file
        QVERIFY(picture->pixmap().isNull());
        QVERIFY(!xl->isEnabled());

        // The popup's "XL-Ansicht" is never disabled and does nothing without the file.
        QAction *popupXl = action(u"mnuPopUp_XL"_s);
        QVERIFY(popupXl->isEnabled());
        popupXl->trigger();
        QCOMPARE(m_opened.size(), 1);
        // The popup opens at the point the signal carries. Hiding it keeps it from catching the
        // actions fired next.
        emit g->rightButton(QPoint(300, 200));
        QVERIFY(m_window->popupMenu()->isVisible());
        QCOMPARE(m_window->popupMenu()->pos(), QPoint(300, 200));
        m_window->popupMenu()->hide();

        // A mark is drawn at once.
        ScriptedDialogs boxes;
        boxes.answerMessages({Mb::No});
        action(u"mnuPopUp_Delete"_s)->trigger();
        QCOMPARE(g->rowStyle(3).background, QColor(255, 0, 0));
        QCOMPARE(db().scalar(u"SELECT DelMark FROM Lokomotiven WHERE ID = 24"_s), QVariant(-1));
    }

    // Details (menu, double-click, popup) and repairs set LokID and open their windows modally; the
    // picture's double-click starts the editor; help; Delete removes nothing; a remark is stored.
    void commandsOfTheCurrentRow()
    {
        // The blank in the folder name must survive. The argument at the ShellRecorder check stays
        // one entry.
        currentConfiguration().PfadAbbildungen = u"/bilder/mit blank"_s;
        currentConfiguration().PfadBildbearbeitung = u"/opt/bild"_s;
        currentConfiguration().Bildbearbeitungsprogramm = u"gimp"_s;
        // HilfeDatei is global state read when "&?" fires.
        HilfeDatei = u"/programm/Trassenhof.chm"_s;
        recordOpens();
        open();
        Grid *g = grid();
        // Row 1 is ID 22, so all five requests carry lokId 22. The first three open the details
        // (menu, double-click, popup) and the last two open the repairs.
        g->setCurrentRow(1);
        action(u"mnuExtras_Details"_s)->trigger();
        emit g->doubleClicked(1);
        action(u"mnuPopUp_Details"_s)->trigger();
        action(u"mnuExtras_Reparaturen"_s)->trigger();
        action(u"mnuPopUp_Reparaturen"_s)->trigger();
        QCOMPARE(m_opened.size(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(m_opened[i].window, i < 3 ? u"frmLokomotiven_Details"_s : u"frmReparaturen"_s);
            QVERIFY(m_opened[i].modal);
            QCOMPARE(m_opened[i].lokId, 22);
        }

        ShellRecorder shell;
        QTest::mouseDClick(control<QLabel>(m_window.get(), u"imgAbbildung"_s), Qt::LeftButton);
        QCOMPARE(shell.requests().size(), 1);
        // The program is PfadBildbearbeitung and Bildbearbeitungsprogramm joined with "/". The
        // argument is PfadAbbildungen plus row 1's stored name.
        QCOMPARE(shell.requests()[0].program, u"/opt/bild/gimp"_s);
        QCOMPARE(shell.requests()[0].arguments, QStringList{u"/bilder/mit blank/nur_xl.jpg"_s});

        HelpRecorder help;
        action(u"mnuHilfe"_s)->trigger();
        QCOMPARE(help.requests().size(), 1);
        QCOMPARE(help.requests()[0].file, u"/programm/Trassenhof.chm"_s);
        QCOMPARE(help.requests()[0].command, 0);
        QCOMPARE(help.requests()[0].topic, u"Lokomotiven.htm#Uebersicht"_s);

        // With a row selected, Delete removes nothing and Escape does not close the window.
        g->view()->setFocus();
        g->selectRow(1, false);
        QTest::keyClick(g->view(), Qt::Key_Delete);
        QTest::keyClick(g->view(), Qt::Key_Escape);
        QVERIFY(m_window->isVisible());
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(), 5);
        QCOMPARE(g->rowCount(), 5);

        // The typed text is stored for ID 22, the row being left, when the current row moves to 2.
        auto *remark = control<QPlainTextEdit>(m_window.get(), u"txtAnmerkung"_s);
        remark->setFocus();
        typeText(remark, u"Räder getauscht"_s);
        g->setCurrentRow(2);
        QCOMPARE(db().scalar(u"SELECT Anmerkung FROM Lokomotiven WHERE ID = 22"_s).toString(), u"Räder getauscht"_s);
    }

    // Without a current row Details, marks, "&XL-Ansicht" and "&Reparaturen" do nothing.
    void emptyList()
    {
        // An empty list leaves no current row. LokID is preset to 7 to show that no command writes
        // it then.
        db().execute(u"DELETE FROM Lokomotiven"_s);
        LokID = 7;
        recordOpens();
        ScriptedDialogs boxes;
        open();
        // This includes the popup's XL item, which is enabled even when rows exist.
        for (const QString &name : {u"mnuExtras_Details"_s, u"mnuExtras_Reparaturen"_s, u"mnuExtras_XL"_s,
                                    u"mnuPopUp_XL"_s, u"mnuDatei_EinzelnLoeschen"_s, u"mnuDatei_loeschenZurueck"_s})
            action(name)->trigger();
        QVERIFY(m_opened.isEmpty());
        QVERIFY(boxes.messages().isEmpty());
        QCOMPARE(LokID, 7);
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // The filter menus reach the list logic: the submenus' values, a filter with caption, clause and
    // panel, the marked rows and "Filter aufheben" with their sources; a new opening starts unfiltered.
    void filterMenus()
    {
        open();
        // The Filter menu is opened as a user would open it before its submenus are read.
        openedMenu(u"mnuFilter"_s);
        auto *achsfolge = m_window->findChild<QMenu *>(u"mnuFilter_Achsfolge"_s);
        QStringList values;
        // Only visible items count. Rows with NULL or '' Achsfolge give no value. The sort makes
        // the check independent of menu order.
        for (QAction *item : achsfolge->actions())
            if (item->isVisible())
                values << item->text();
        values.sort();
        QCOMPARE(values, (QStringList{u"Bo'Bo'"_s, u"C"_s}));
        auto *epoche = m_window->findChild<QMenu *>(u"mnuFilter_Epoche"_s);
        // No fixture row sets Epoche. The submenu is disabled and holds one visible item, "Epoche
        // 0".
        QVERIFY(!epoche->isEnabled());
        QCOMPARE(epoche->actions().size(), 1);
        QCOMPARE(epoche->actions().first()->text(), u"Epoche 0"_s);
        QVERIFY(epoche->actions().first()->isVisible());

        // Bo'Bo' keeps IDs 21 and 22: 1000 + 234.5 gives "1.234,50". The clause doubles each
        // apostrophe.
        for (QAction *item : achsfolge->actions())
            if (item->text() == u"Bo'Bo'"_s)
                item->trigger();
        auto *records = control<QLabel>(m_window.get(), u"lblRecords"_s);
        auto *amount = control<QLabel>(m_window.get(), u"lblBetrag"_s);
        QCOMPARE(grid()->rowCount(), 2);
        QCOMPARE(grid()->caption(), u"Filter: Achsfolge = Bo'Bo'"_s);
        QCOMPARE(strFilter, u"WHERE Achsfolge = 'Bo''Bo'''"_s);
        QCOMPARE(records->text(), u"2"_s);
        QCOMPARE(amount->text(), u"1.234,50"_s);

        // Marks are set behind the window's back. The filter command then reads them from the
        // table: IDs 23 and 25, prices NULL and 7, gives "7,00".
        db().execute(u"UPDATE Lokomotiven SET DelMark = True WHERE ID IN (23, 25)"_s);
        action(u"mnuExtras_Loeschen"_s)->trigger();
        QCOMPARE(m_window->list()->source().sql, u"SELECT * FROM Lokomotiven WHERE DelMark = True"_s);
        QCOMPARE(strFilter, u"WHERE DelMark = True"_s);
        QCOMPARE(grid()->caption(), u"Filter: zum Löschen vorgesehen"_s);
        QCOMPARE(records->text(), u"2"_s);
        QCOMPARE(amount->text(), u"7,00"_s);

        // "Filter aufheben" brings back all five rows, 1000 + 234.5 + 5 + 7 = 1246.5.
        action(u"mnuExtras_alle"_s)->trigger();
        QCOMPARE(m_window->list()->source().sql, u"SELECT * FROM Lokomotiven ORDER BY lfdNr"_s);
        QCOMPARE(strFilter, QString());
        QCOMPARE(grid()->caption(), QString());
        QCOMPARE(records->text(), u"5"_s);
        QCOMPARE(amount->text(), u"1.246,50"_s);

        // The filter is set just before closing, to show that reopening drops it. The reopened
        // source spells "lfdnr" in lower case, and lblRecords shows "0", as in form(), until a
        // filter command fills it.
        action(u"mnuExtras_Loeschen"_s)->trigger();
        m_window->close();
        open();
        QCOMPARE(m_window->list()->source().sql, u"SELECT * FROM Lokomotiven ORDER BY lfdnr"_s);
        QCOMPARE(strFilter, QString());
        QCOMPARE(grid()->caption(), QString());
        QCOMPARE(control<QLabel>(m_window.get(), u"lblRecords"_s)->text(), u"0"_s);
    }

    // The remaining menu commands reach their logic: marks of the current and the selected rows, the
    // search, the export and the name file; a failing mark shows the central message.
    void menuCommands()
    {
        open();
        Grid *g = grid();
        ScriptedDialogs boxes;
        // Row 0 is ID 21. Each single command here asks once. The answer given does not keep the
        // mark from being set or cleared.
        g->setCurrentRow(0);
        boxes.answerMessages({Mb::Yes});
        action(u"mnuDatei_EinzelnLoeschen"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT DelMark FROM Lokomotiven WHERE ID = 21"_s), QVariant(-1));
        boxes.answerMessages({Mb::No});
        action(u"mnuDatei_loeschenZurueck"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT DelMark FROM Lokomotiven WHERE ID = 21"_s), QVariant(0));
        // Rows 1 and 2 (IDs 22 and 23) are selected. ID 21 was cleared above, so the count is 2.
        // The four messages so far match the four scripted answers.
        g->selectRow(1, false);
        g->selectRow(2);
        boxes.answerMessages({Mb::No, Mb::No});
        action(u"mnuDatei_SelektierteLöschen_0"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Lokomotiven WHERE DelMark = True"_s).toInt(), 2);
        QCOMPARE(boxes.messages().size(), 4);

        // The typed term "ERSTE" matches the remark "erste" in other case, leaving only lfdNr 1.
        boxes.answerInputs({u"ERSTE"_s});
        action(u"mnuDatei_suchen"_s)->trigger();
        QCOMPARE(listed(), QList<int>{1});

        action(u"mnuDatei_Excel"_s)->trigger();
        QCOMPARE(boxes.messages().size(), 5); // no template in the database folder
        QVERIFY(boxes.messages().last().text.startsWith(u"Die Datei <Trassenhof.xls>"_s));

        // The name file offers HDC_LNames. Cancelling it adds no message, so the count stays 5.
        ScriptedCommonDialog files;
        files.cancel();
        action(u"mnuExtras_TrHoSbS"_s)->trigger();
        QCOMPARE(files.requests().size(), 1);
        QCOMPARE(files.requests()[0].fileName, u"HDC_LNames"_s);
        QCOMPARE(boxes.messages().size(), 5); // the cancel shows nothing
        // Cleared so that the error count below holds only what the failed mark records.
        m_fixture->clearErrors();

        // The trigger makes every DelMark update abort, so the mark on ID 21 fails.
        db().execute(u"CREATE TRIGGER refuse BEFORE UPDATE OF DelMark ON Lokomotiven "
                     "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"_s);
        boxes.answerMessages({Mb::Yes});
        action(u"mnuDatei_EinzelnLoeschen"_s)->trigger();
        QCOMPARE(m_fixture->errors().size(), 1);
        // Two new boxes: the command's question, answered Yes, and the central error message. The
        // mark stays 0 and the window stays open.
        QCOMPARE(boxes.messages().size(), 7);
        QCOMPARE(boxes.messages().last().title, kCentralErrorCaption);
        QCOMPARE(db().scalar(u"SELECT DelMark FROM Lokomotiven WHERE ID = 21"_s), QVariant(0));
        QVERIFY(m_window->isVisible());
    }

    // The user's road: the real registration, the main window's menu item and its first pictogram open
    // the overview modally, and the overview has reset the hourglass when its load ends.
    // Ctrl+D prints the list as the grid holds it, with the configured title and the filter caption.
    void printCommand()
    {
        // Printer operations are recorded, not printed. The dialog's answer is scripted as OK
        // before Ctrl+D.
        RecordingPrinterSystem printers;
        registerPrintWindows();
        currentConfiguration().DruckLokUeTitel = u"Sammlung"_s;
        currentConfiguration().DruckLokUeGitternetz = u"ja"_s;
        open();
        grid()->setCurrentRow(2);
        answerPrintDialog(true);
        QTest::keyClick(m_window.get(), Qt::Key_D, Qt::ControlModifier);
        const auto log = printers.lastLog();
        QVERIFY(log);
        const Sheet sheet(*log);
        const QStringList texts = sheet.textList();
        // The configured title opens the sheet, followed by five blanks.
        QCOMPARE(texts.first(), u"Sammlung     "_s);
        // The first row's name and the last row's name both appear, though row 2 was current, so
        // the whole list is printed.
        QVERIFY(texts.contains(u"E 94"_s));
        QVERIFY(texts.contains(u"Köf"_s));
        QVERIFY(texts.contains(u"Seite 1"_s));
        QVERIFY(texts.contains(kPrintedWith));
        QCOMPARE(sheet.boxes.size(), size_t(1));
        QCOMPARE(log->back().kind, PrintOp::EndDocument);
        // Printing leaves row 0 current, not the row chosen before Ctrl+D.
        QCOMPARE(grid()->currentRow(), 0);
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // The test below runs once per row here, once through the menu and once through the row's
    // double-click.
    void remarkTypedHereKeepsTheEditOfTheDetails_data()
    {
        QTest::addColumn<bool>("byDoubleClick");
        QTest::newRow("menu Details") << false;
        QTest::newRow("double-click on the row") << true;
    }

    // A remark typed here is stored before the detail window opens on the same locomotive, so that
    // window shows it; what the detail window stores then is what this window shows afterwards, and going
    // to another row does not put the old text back.
    void remarkTypedHereKeepsTheEditOfTheDetails()
    {
        QFETCH(bool, byDoubleClick);
        // Real registration, so the real detail window opens instead of a recorded request.
        registerLocomotiveWindows(WindowRegistry::instance());
        open();
        Grid *g = grid();
        g->setCurrentRow(0);
        auto *remark = control<QPlainTextEdit>(m_window.get(), u"txtAnmerkung"_s);
        remark->setFocus();
        // The text is appended to "erste", which gives "erste aus der Übersicht".
        remark->moveCursor(QTextCursor::End);
        typeText(remark, u" aus der Übersicht"_s);

        QString shownInDetails;
        bool edited = false;
        QTimer inDetails;
        // The details open modally, so trigger() and the signal return only after that window
        // closes. The timer edits it from inside that loop. The edited flag lets it act once, and
        // only once the window is visible.
        connect(&inDetails, &QTimer::timeout, this, [&] {
            QWidget *details = WindowRegistry::instance().openWindow(u"frmLokomotiven_Details"_s);
            if (edited || !details || !details->isVisible())
                return;
            edited = true;
            auto *box = control<QPlainTextEdit>(details, u"txtAnmerkung"_s);
            shownInDetails = box->toPlainText();
            box->setFocus();
            box->selectAll();
            typeText(box, u"aus den Details"_s);
            details->close();
        });
        // Started before the command, because nothing after it runs until the modal window is
        // closed.
        inDetails.start(10);
        if (byDoubleClick)
            emit g->doubleClicked(0);
        else
            action(u"mnuExtras_Details"_s)->trigger();
        // Stopped before the locals captured by reference go out of scope.
        inDetails.stop();
        QVERIFY(edited);
        QCOMPARE(shownInDetails, u"erste aus der Übersicht"_s);
        QCOMPARE(db().scalar(u"SELECT Anmerkung FROM Lokomotiven WHERE ID = 21"_s).toString(), u"aus den Details"_s);
        QCOMPARE(remark->toPlainText(), u"aus den Details"_s);
        // Leaving row 0 must not write the overview's old text back over the edit made in the
        // details.
        g->setCurrentRow(1);
        QCOMPARE(db().scalar(u"SELECT Anmerkung FROM Lokomotiven WHERE ID = 21"_s).toString(), u"aus den Details"_s);
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // The main window's menu command and its first pictogram must each open the overview modally.
    void userRoad()
    {
        registerLocomotiveWindows(WindowRegistry::instance());
        MainWindowOnFixture main(*m_fixture);
        QVERIFY(opensModally([&] { main->runMenuCommand(u"mnuDatenbank_Lokomotiven_Uebersicht"_s); }, kLokomotivenUebersicht));
        QVERIFY(opensModally([&] { QTest::mouseDClick(main->pictogram(0), Qt::LeftButton); }, kLokomotivenUebersicht));
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestLokomotivenUebersicht)
#include "tst_lokomotiven_uebersicht.moc"
