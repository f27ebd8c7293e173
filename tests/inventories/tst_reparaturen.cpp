// The repairs window as its user meets it: the form and its menus, one locomotive's repairs kept in
// every query, new repairs from the menu and the add-new line, the locomotive beside the list, marks,
// the filter bar, the remark search and the road from the main window.

#include "app/config.h"
#include "app/errors.h"
#include "app/main_window.h"
#include "app/openers.h"
#include "app/registry.h"
#include "app/state.h"
#include "inventories/register.h"
#include "inventories/reparaturen.h"
#include "platform/database.h"
#include "platform/grid.h"

#include "support/bound_fields.h"
#include "support/grid_typing.h"
#include "support/help_recorder.h"
#include "support/main_window_on_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>
#include <QMouseEvent>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestReparaturen final : public QObject, private WindowUnderTest<Reparaturen>
{
    Q_OBJECT

private:
    // Text of the named label in the window under test.
    QString label(const QString &name) { return control<QLabel>(m_window.get(), name)->text(); }
    // The picture counts as shown when its label holds a non-null pixmap.
    bool pictureShown() { return !control<QLabel>(m_window.get(), u"imgAbbildung"_s)->pixmap().isNull(); }

    // LokID must be set before showWindow; the window picks it up when it opens, and 0 lists every
    // repair, as allRepairs shows.
    void open(qint32 lokId)
    {
        LokID = lokId;
        showWindow();
    }

    // The faults of the listed rows, in grid order.
    QStringList listed() { return columnValues(2); }

    // Column 0 is the repair's locomotive ID, read for every grid row.
    QList<qint32> listedIds()
    {
        QList<qint32> ids;
        for (int row = 0; row < grid()->rowCount(); ++row)
            ids << grid()->value(row, 0).toInt();
        return ids;
    }

    // Yields -1 when no listed row has that fault.
    int rowOf(const QString &fault)
    {
        return int(listed().indexOf(fault));
    }

private slots:
    // Every test starts from a fresh fixture, a picture folder with an 8×8 blue lok7.jpg, and the
    // same rows.
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        const QString pictures = m_fixture->programFolder() + u"/Abbildungen"_s;
        QDir().mkpath(pictures);
        currentConfiguration().PfadAbbildungen = pictures;
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(pictures + u"/lok7.jpg"_s));
        // Locomotive 7's picture is recorded as 'Lok7.JPG' while the file on disk is lok7.jpg, yet
        // locomotiveOfRepair expects it shown. Locomotive 8 has no picture name, and 9 names a
        // file that does not exist.
        db().execute(u"DELETE FROM Lokomotiven"_s);
        db().execute(u"DELETE FROM Reparaturen"_s);
        db().execute(u"INSERT INTO Lokomotiven (ID, lfdNr, Baureihe, Bezeichnung, Loknummer, Abbildung) VALUES "
                     "(7, 1, 'BR 44', 'Jumbo', '44 690', 'Lok7.JPG'), (8, 2, 'E 94', 'Krokodil', '194 1', NULL), "
                     "(9, 3, 'V 200', 'Diesel', '220 0', 'fehlt.jpg')"_s);
        // Repair 99 has no locomotive row. The apostrophes in Et_Bezeichnung exercise quoting in
        // the column filter, and "KOHLEN" tests case in the remark search.
        db().execute(u"INSERT INTO Reparaturen (ID, Datum, Fehlerbeschreibung, Aktion, Et_Bezeichnung, Bemerkungen, DelMark) "
                     "VALUES (7, '2024-03-01', 'Motor', 'Kohlen', 'O''Brien Bürste', 'Kohlen gewechselt', 0), "
                     "(7, '2024-04-01', 'Licht', 'Birne', NULL, NULL, 0), "
                     "(8, '2024-05-01', 'Haftreifen', 'neu', 'Haftreifen', 'Reifen KOHLEN', 0), "
                     "(9, '2024-06-01', 'Getriebe', 'gefettet', 'O''Brien Öl', NULL, 0), "
                     "(99, '2024-07-01', 'Puffer', 'geklebt', NULL, NULL, 0)"_s);
    }

    void cleanup()
    {
        m_window.reset();
        WindowRegistry::instance().clear();
        // Resets the shared locomotive to 0 so that no test inherits another test's locomotive.
        LokID = 0;
        m_fixture.reset();
    }

    // The popup follows a drag with the right button held down; the press alone opens nothing.
    void popupOnRightButtonDrag()
    {
        open(7);
        auto *popup = m_window->findChild<QMenu *>(u"mnuPopUp"_s);
        QWidget *viewport = grid()->view()->viewport();
        // A right-button press on its own must not open the popup.
        QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(40, 30));
        QVERIFY(!popup->isVisible());
        // A move that carries RightButton among the held buttons, so it counts as a drag; it is
        // sent straight to the viewport.
        QMouseEvent drag(QEvent::MouseMove, QPointF(48, 34), viewport->mapToGlobal(QPointF(48, 34)), Qt::NoButton,
                         Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drag);
        // Waits in the event loop, because the popup may appear only after queued events run.
        QTRY_VERIFY(popup->isVisible());
        popup->hide();
        // Releases the button so the mouse state does not carry over into later tests.
        QTest::mouseRelease(viewport, Qt::RightButton, {}, QPoint(48, 34));
    }

    // The form: caption, place and size, the grid's columns and settings, every menu item with its
    // shortcut, the right-justified "&?" and "s&chließen", the popup kept out of the bar.
    void form()
    {
        open(7);
        QCOMPARE(m_window->objectName(), u"frmReparaturen"_s);
        QCOMPARE(m_window->windowTitle(), u" Reparaturen"_s);
        QCOMPARE(m_window->frameGeometry().topLeft(), QPoint(0, 0));
        QCOMPARE(m_window->frameGeometry().size(), QSize(1016, 740));

        Grid *g = grid();
        QStringList columns;
        // Each column becomes field|caption|dataWidth|v or h, so one comparison covers all four
        // properties; ID is hidden and has width 0.
        for (const GridColumn &c : g->columns())
            columns << c.field + u'|' + c.caption + u'|' + QString::number(c.dataWidth) + u'|'
                           + (c.visible ? u"v"_s : u"h"_s);
        QCOMPARE(columns, (QStringList{u"ID|ID|0|h"_s, u"Datum|Datum|19|v"_s,
                                       u"Fehlerbeschreibung|Fehlerbeschreibung|40|v"_s, u"Aktion|Aktion|40|v"_s,
                                       u"Et_Bezeichnung|Ersatzteil Bezeichnung|20|v"_s,
                                       u"Et_ArtNr|Ersatzteil Bestellnummer|10|v"_s, u"mark|mark|3|v"_s}));
        QVERIFY(g->allowUpdate());
        QVERIFY(g->allowAddNew());
        QVERIFY(!g->filterBar());
        QVERIFY(g->view()->verticalHeader()->isHidden());
        QVERIFY(g->view()->alternatingRowColors());
        for (const char *name : {"txtBemerkungen", "imgAbbildung", "lblBaureihe", "lblBezeichnung", "lblLoknummer"})
            QVERIFY(control<QWidget>(m_window.get(), QString::fromLatin1(name)));
        QVERIFY(m_window->findChild<QPlainTextEdit *>(u"txtBemerkungen"_s)->verticalScrollBarPolicy()
                == Qt::ScrollBarAlwaysOn);

        QMenuBar *bar = m_window->findChild<QMenuBar *>();
        QStringList top;
        // Only visible actions are listed, and separators become "-".
        for (QAction *a : bar->actions())
            if (a->isVisible())
                top << (a->isSeparator() ? u"-"_s : a->objectName() + u'|' + a->text());
        // The separator before the third menu puts "&?" and "s&chließen" at the right end.
        QCOMPARE(top, (QStringList{u"mnuDatei|&Datei"_s, u"mnuSuchen|&suchen"_s, u"-"_s, u"mnuHilfe|&?"_s,
                                   u"mnuBeenden|s&chließen"_s}));
        // Each menu row reads name|text, with |shortcut added when the item has one.
        QCOMPARE(menuRows(m_window->findChild<QMenu *>(u"mnuDatei"_s)),
                 (QStringList{u"mnuDatei_neuenDatensatz|&neuen Datensatz anlegen"_s,
                              u"mnuDatei_Delete_0|Reparatur zum &Löschen markieren"_s,
                              u"mnuDatei_Delete_1|Löschmarkierung entfernen"_s, u"mnuDatei_L1|-"_s,
                              u"mnuDatei_ID|ID anzeigen"_s, u"mnuDatei_L2|-"_s, u"mnuDatei_beenden|s&chließen"_s}));
        QCOMPARE(menuRows(m_window->findChild<QMenu *>(u"mnuSuchen"_s)),
                 (QStringList{u"mnuSuchen_inAnmerkungen|in Anmerkungen         |Ctrl+A"_s,
                              u"mnuSuchen_inSpalten|in Spalten|Ctrl+S"_s, u"mnuSuchen_L1|-"_s,
                              u"mnuSuchen_AlleAnzeigen|alle Reparaturen anzeigen     |Ctrl+Z"_s}));
        QCOMPARE(menuRows(m_window->findChild<QMenu *>(u"mnuPopUp"_s)),
                 QStringList{u"mnuPopUp_alleAnzeigen|alle Reparaturen anzeigen"_s});

        // The recorder takes the help request, so its topic can be checked without opening any
        // help.
        HelpRecorder help;
        action(u"mnuHilfe"_s)->trigger();
        QCOMPARE(help.requests().size(), 1);
        QCOMPARE(help.requests().first().topic, u"Trassenhof.htm#Reparaturen"_s);
    }

    // A window for one locomotive lists its repairs only, and keeps it so through every query that
    // replaces the rows; a new repair from the menu gets the locomotive and today as a date.
    void oneLocomotive()
    {
        open(7);
        // Locomotive 7's two repairs, in stored order.
        QCOMPARE(listed(), (QStringList{u"Motor"_s, u"Licht"_s}));
        QVERIFY(action(u"mnuDatei_neuenDatensatz"_s)->isVisible());

        ScriptedDialogs boxes;
        // The lower-case "kohlen" finds Motor's "Kohlen gewechselt". Locomotive 8's "Reifen
        // KOHLEN" would match too, so its absence shows that the search stays within locomotive 7.
        boxes.answerInputs({u"kohlen"_s});
        action(u"mnuSuchen_inAnmerkungen"_s)->trigger();
        QCOMPARE(listed(), QStringList{u"Motor"_s});
        action(u"mnuSuchen_AlleAnzeigen"_s)->trigger();
        // Showing all still lists locomotive 7's repairs only.
        QCOMPARE(listedIds(), (QList<qint32>{7, 7}));
        // A sort on the fault column orders Licht before Motor without bringing in other
        // locomotives.
        emit grid()->headClick(2);
        QCOMPARE(listed(), (QStringList{u"Licht"_s, u"Motor"_s}));
        action(u"mnuSuchen_inSpalten"_s)->trigger();
        // Getriebe of locomotive 9 also contains "O'Brien", so only Motor being listed proves that
        // the filter keeps the locomotive as well.
        grid()->setFilterText(4, u"O'Brien"_s);
        emit grid()->filterChange(4, u"O'Brien"_s);
        QCOMPARE(listed(), QStringList{u"Motor"_s});

        action(u"mnuSuchen_AlleAnzeigen"_s)->trigger();
        action(u"mnuDatei_neuenDatensatz"_s)->trigger();
        // The menu's new repair is stored under locomotive 7, raising its count from 2 to 3.
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Reparaturen WHERE ID = 7"_s).toInt(), 3);
        // The new row is the only one without a fault description, which is how it is found.
        const QVariant stamped = db().scalar(u"SELECT Datum FROM Reparaturen WHERE Fehlerbeschreibung IS NULL"_s);
        QCOMPARE(stamped.toDate(), QDate::currentDate());
        QCOMPARE(grid()->rowCount(), 3);
        // The new repair becomes the current row at the fault column, with an editor already open
        // in the viewport.
        QCOMPARE(grid()->currentRow(), 2);
        QCOMPARE(grid()->currentColumn(), 2);
        QVERIFY(!grid()->view()->viewport()->findChildren<QLineEdit *>().isEmpty());
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    // Opened for all repairs: no new-repair item, a row typed into the add-new line gets ID 0 and
    // today, and selecting it clears the locomotive.
    void allRepairs()
    {
        open(0);
        QCOMPARE(listedIds(), (QList<qint32>{7, 7, 8, 9, 99}));
        QVERIFY(!action(u"mnuDatei_neuenDatensatz"_s)->isVisible());
        grid()->setCurrentRow(0);
        QCOMPARE(label(u"lblBaureihe"_s), u"BR 44"_s);

        // Row index rowCount is the add-new line; setData on it creates the stored row.
        QVERIFY(grid()->model()->setData(grid()->model()->index(grid()->rowCount(), 2), u"Kupplung"_s));
        QCOMPARE(db().scalar(u"SELECT ID FROM Reparaturen WHERE Fehlerbeschreibung = 'Kupplung'"_s).toInt(), 0);
        QCOMPARE(db().scalar(u"SELECT Datum FROM Reparaturen WHERE Fehlerbeschreibung = 'Kupplung'"_s).toDate(),
                 QDate::currentDate());
        // Its locomotive 0 has no Lokomotiven row, so the labels and picture must be cleared.
        grid()->setCurrentRow(rowOf(u"Kupplung"_s));
        QCOMPARE(label(u"lblBaureihe"_s), QString());
        QCOMPARE(label(u"lblLoknummer"_s), QString());
        QVERIFY(!pictureShown());
    }

    // The locomotive beside the list follows the current repair.
    void locomotiveOfRepair_data()
    {
        // The repair to select, the series the label should show, and whether a picture is
        // expected.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("baureihe");
        QTest::addColumn<bool>("picture");
        QTest::newRow("with picture") << u"Motor"_s << u"BR 44"_s << true;
        QTest::newRow("picture name null") << u"Haftreifen"_s << QString() << false;
        QTest::newRow("picture file missing") << u"Getriebe"_s << u"V 200"_s << false;
        QTest::newRow("locomotive gone") << u"Puffer"_s << QString() << false;
    }

    void locomotiveOfRepair()
    {
        QFETCH(QString, fault);
        QFETCH(QString, baureihe);
        QFETCH(bool, picture);
        open(0);
        // Start on another locomotive so that clearing shows.
        grid()->setCurrentRow(rowOf(fault == u"Motor"_s ? u"Getriebe"_s : u"Motor"_s));
        grid()->setCurrentRow(rowOf(fault));
        QCOMPARE(label(u"lblBaureihe"_s), baureihe);
        QCOMPARE(pictureShown(), picture);
    }

    // Marks: enabled with a current repair only (also once an empty list got one), stored, and drawn
    // white on red.
    void marks()
    {
        // Locomotive 8 has exactly one repair, Haftreifen.
        open(8);
        grid()->setCurrentRow(0);
        action(u"mnuDatei_Delete_0"_s)->trigger();
        // A mark is stored as -1 and a cleared mark as 0.
        QCOMPARE(db().scalar(u"SELECT DelMark FROM Reparaturen WHERE ID = 8"_s).toInt(), -1);
        QCOMPARE(grid()->rowStyle(0).background, QColor(255, 0, 0));
        QCOMPARE(grid()->rowStyle(0).foreground, QColor(Qt::white));
        action(u"mnuDatei_Delete_1"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT DelMark FROM Reparaturen WHERE ID = 8"_s).toInt(), 0);
        m_window.reset();

        // Locomotive 42 has no repairs, so both mark items stay disabled until a new repair gives
        // the list a current row.
        open(42);
        QCOMPARE(grid()->rowCount(), 0);
        QVERIFY(!action(u"mnuDatei_Delete_0"_s)->isEnabled());
        QVERIFY(!action(u"mnuDatei_Delete_1"_s)->isEnabled());
        action(u"mnuDatei_neuenDatensatz"_s)->trigger();
        QVERIFY(action(u"mnuDatei_Delete_0"_s)->isEnabled());
        action(u"mnuDatei_Delete_0"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT DelMark FROM Reparaturen WHERE ID = 42"_s).toInt(), -1);
    }

    // The ID column, the filter bar's switch and its texts, and the remark search over the whole table.
    void columnsFilterAndSearch()
    {
        open(0);
        // The item switches the ID column on and off and swaps its text between show and hide.
        action(u"mnuDatei_ID"_s)->trigger();
        QVERIFY(grid()->column(0).visible);
        QCOMPARE(action(u"mnuDatei_ID"_s)->text(), u"ID ausblenden"_s);
        action(u"mnuDatei_ID"_s)->trigger();
        QVERIFY(!grid()->column(0).visible);
        QCOMPARE(action(u"mnuDatei_ID"_s)->text(), u"ID anzeigen"_s);

        QAction *inColumns = action(u"mnuSuchen_inSpalten"_s);
        inColumns->trigger();
        QVERIFY(grid()->filterBar());
        QVERIFY(inColumns->isChecked());
        grid()->setFilterText(4, u"O'Brien"_s);
        emit grid()->filterChange(4, u"O'Brien"_s);
        // Across all locomotives, both Motor and Getriebe have an "O'Brien" part.
        QCOMPARE(listed(), (QStringList{u"Motor"_s, u"Getriebe"_s}));
        emit grid()->filterChange(4, QString());
        // An empty filter text still leaves out Licht and Puffer, whose part name is NULL.
        QCOMPARE(listed(), (QStringList{u"Motor"_s, u"Haftreifen"_s, u"Getriebe"_s}));
        inColumns->trigger();
        QVERIFY(!grid()->filterBar());
        QVERIFY(!inColumns->isChecked());
        // Turning the bar off also empties its filter text.
        QCOMPARE(grid()->filterText(4), QString());

        ScriptedDialogs boxes;
        boxes.answerInputs({u"Kohlen"_s, QString()});
        action(u"mnuSuchen_inAnmerkungen"_s)->trigger();
        QCOMPARE(boxes.inputs().first().prompt, u"Bitte geben Sie den gesuchten Text ein:"_s);
        QCOMPARE(boxes.inputs().first().title, u"  in 'Anmerkungen' suchen"_s);
        // "Kohlen" matches Motor's remark and Haftreifen's "Reifen KOHLEN", so case is ignored.
        QCOMPARE(listed(), (QStringList{u"Motor"_s, u"Haftreifen"_s}));
        action(u"mnuSuchen_inAnmerkungen"_s)->trigger();
        QCOMPARE(listed(), (QStringList{u"Motor"_s, u"Haftreifen"_s}));

        // The column without a field sorts nothing.
        emit grid()->headClick(6);
        QCOMPARE(listed(), (QStringList{u"Motor"_s, u"Haftreifen"_s}));
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    // A repair typed into the new-row line of one locomotive's repairs belongs to that locomotive: it is
    // stored under it and listed again when its repairs open again.
    void newRowLineOfOneLocomotive()
    {
        // Registers the inventory windows so that openReparaturen can create one.
        registerInventoryWindows(WindowRegistry::instance());
        QString typed;
        {
            // Runs the lambda once the repairs window is shown; the scope ends the watch before
            // the stored row is read.
            const WhenShown<> poll(kReparaturen, [&](QWidget *window) {
                Grid *list = control<Grid>(window, u"DBTabelle"_s);
                // Types into the add-new line (row index rowCount), column 2, and keeps the text
                // the cell then holds.
                typed = typeIntoCell(list, list->rowCount(), 2, u"Kupplung"_s);
                window->close();
            });
            QVERIFY(openReparaturen(8, nullptr));
        }
        QCOMPARE(typed, u"Kupplung"_s);

        // A second connection reads the file, so the check sees what was stored rather than what
        // the grid holds.
        const std::shared_ptr<Database> other = Database::open(db().path());
        const auto stored =
            other->openRecordset(u"SELECT ID, Datum FROM Reparaturen WHERE Fehlerbeschreibung = 'Kupplung'"_s);
        QCOMPARE(stored->recordCount(), 1);
        const QVariant id = stored->value(0);
        QVERIFY2(!id.isNull() && id.toInt() == 8,
                 qPrintable(u"the repair typed into the new-row line of locomotive 8's repairs has ID %1 (the grid's "
                            "column ID), not the locomotive's 8"_s.arg(id.isNull() ? u"Null"_s : id.toString())));
        QCOMPARE(stored->value(1).toDate(), QDate::currentDate());

        QStringList listedAgain;
        {
            const WhenShown<> poll(kReparaturen, [&](QWidget *window) {
                Grid *list = control<Grid>(window, u"DBTabelle"_s);
                for (int row = 0; row < list->rowCount(); ++row)
                    listedAgain << list->value(row, 2).toString();
                window->close();
            });
            QVERIFY(openReparaturen(8, nullptr));
        }
        // Reopening lists Haftreifen, which was already there, and then the new Kupplung.
        QCOMPARE(listedAgain, (QStringList{u"Haftreifen"_s, u"Kupplung"_s}));
    }

    // The remark box shows the current repair's own remarks and stores what its user types there, and
    // nowhere else in the row, once the list moves on to the next repair.
    void remarkBoxKeepsItsField_data()
    {
        // A single bound-control row for txtBemerkungen on the field Bemerkungen.
        addBoundControlRows({{u"txtBemerkungen"_s, u"Bemerkungen"_s, u"Kohlen gewechselt"_s, u"Kohlen gewechselt"_s,
                              u"Anker gereinigt"_s, u"Anker gereinigt"_s}});
    }

    void remarkBoxKeepsItsField()
    {
        QFETCH(BoundControl, bound);
        db().execute(u"DELETE FROM Reparaturen"_s);
        // Fills in the remaining fields around the bound one; boundRecord can fail the test, which
        // the next line checks.
        const QVariantMap row = boundRecord(
            {bound}, {{u"ID"_s, 7}, {u"Datum"_s, u"2024-03-01"_s}, {u"Fehlerbeschreibung"_s, u"Motor"_s},
                      {u"Aktion"_s, u"Kohlen"_s}, {u"Et_Bezeichnung"_s, u"Bürste"_s}, {u"Et_ArtNr"_s, u"601000"_s},
                      {u"DelMark"_s, 0}});
        if (QTest::currentTestFailed())
            return;
        const qint64 rowid = insertRow(db(), u"Reparaturen"_s, row);
        // A second repair of locomotive 7 gives the list a next row to move on to.
        insertRow(db(), u"Reparaturen"_s,
                  {{u"ID"_s, 7}, {u"Datum"_s, u"2024-04-01"_s}, {u"Fehlerbeschreibung"_s, u"Licht"_s}});
        open(7);
        // The list must start on the bound row, Motor.
        QCOMPARE(grid()->value(grid()->currentRow(), 2).toString(), u"Motor"_s);
        checkBoundControl(m_window.get(), bound, {db().path(), u"Reparaturen"_s, rowid},
                          [this](QWidget *) { leaveToNextRow(grid()); });
    }

    // The user's road: the main window's menu item and pictogram open all repairs modally, and the
    // locomotive overview's opener one locomotive's.
    void userRoad()
    {
        registerInventoryWindows(WindowRegistry::instance());
        MainWindowOnFixture main(*m_fixture);
        for (int road = 0; road < 3; ++road) {
            // Locomotive 5 has no repairs, yet roads 0 and 1 list all five, so neither of them
            // opens for LokID.
            LokID = 5;
            int rows = -1;
            bool modal = false;
            // Queued so that it runs in the event loop of the modal window, after the call below
            // has shown it; it reads the window and then closes it.
            QTimer::singleShot(0, this, [&] {
                auto *window = WindowRegistry::instance().openWindow(kReparaturen);
                if (!window)
                    return;
                modal = window->isModal();
                rows = window->findChild<Grid *>(u"DBTabelle"_s)->rowCount();
                window->close();
            });
            if (road == 0)
                main->runMenuCommand(u"mnuDatenbank_Reparaturen"_s);
            else if (road == 1)
                QTest::mouseDClick(main->pictogram(3), Qt::LeftButton);
            else
                openReparaturen(7, main.get());
            QVERIFY(modal);
            // The menu item and pictogram list all 5 repairs; the opener lists locomotive 7's 2.
            QCOMPARE(rows, road < 2 ? 5 : 2);
        }
    }
};

QTEST_MAIN(TestReparaturen)
#include "tst_reparaturen.moc"
