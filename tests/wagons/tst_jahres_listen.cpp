// The two yearly wagon lists (one window configured twice) and the special-edition list: their forms,
// the pictures of the current row, the order by year at every activation, editing in the grid, the
// deleting rules and the road from the main window.

#include "kit/hourglass.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "wagons/jahres_waggons.h"
#include "wagons/register.h"
#include "wagons/sonderwagen.h"

#include "support/file_bytes.h"
#include "support/grid_typing.h"
#include "support/main_window_on_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QtTest>

using namespace Qt::StringLiterals;

// Each test reaches the window it opened through m_window and that window's grid through grid();
// init gives every test a new fixture, and cleanup closes every window again.
class TestJahresListen final : public QObject, private WindowUnderTest<QWidget>
{
    Q_OBJECT

private:
    // The label is looked up anew at each call, so it always belongs to the window that m_window
    // holds at that moment.
    QLabel *picture() { return control<QLabel>(m_window.get(), u"Bild_Abbildung"_s); }
    // A label without a pixmap counts as showing no picture, whatever caused the absence.
    bool showsPicture() { return !picture()->pixmap().isNull(); }

    // Only kSonderwagen opens the special-edition window; any other name opens the yearly window,
    // configured for Insider when it matches insiderListe().name and for the Magazin list
    // otherwise.
    void open(const QString &name)
    {
        if (name == kSonderwagen)
            showWindow(std::make_unique<Sonderwagen>());
        else
            showWindow(std::make_unique<JahresWaggons>(name == insiderListe().name ? insiderListe() : magazinListe()));
    }

    // A failed QVERIFY returns only from this helper, so the calling test carries on and reports
    // the failure at its end.
    void writePicture(const QString &relative)
    {
        QVERIFY(::writePicture(m_fixture->databaseFolder() + u'/' + relative, Qt::red, 8));
    }

    // Reads column 0 row by row in the grid's order, so a comparison checks the order shown and
    // not the table's.
    QList<int> years()
    {
        QList<int> shown;
        for (int row = 0; row < grid()->rowCount(); ++row)
            shown << grid()->value(row, 0).toInt();
        return shown;
    }

private slots:
    // Both yearly tables get their years inserted as 2001, 1999, 2005, out of order, so that a
    // list shown as 1999, 2001, 2005 proves the sort by year; the special editions end with
    // '../Geheim', a name that points out of the picture folder.
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        for (const QString &table : {u"Waggons_Insider"_s, u"Waggons_mMagazin"_s}) {
            db().execute(u"DELETE FROM "_s + table);
            db().execute(u"INSERT INTO "_s + table + u" (Jahr, Preis) VALUES (2001, 49.9), (1999, 39.5), (2005, 59)"_s);
        }
        db().execute(u"DELETE FROM Sonderwagen"_s);
        db().execute(u"INSERT INTO Sonderwagen (Bezeichnung, Preis, Jahr, Bemerkung) VALUES "
                     "('Zirkuswagen', 89, 2003, 'Set'), ('Bierwagen Rot', 45.5, 1998, NULL), "
                     "('Glaswagen', 120, 2010, 'Messe'), ('../Geheim', 1, 2000, NULL)"_s);
    }

    void cleanup() { closeAll(); }

    // Columns are written as "field|caption|number format"; every position and size is in twips.
    void form_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("outer");   // twips; left -1: centred across the screen
        QTest::addColumn<QRect>("gridAt");  // twips
        QTest::addColumn<QRect>("pictureAt");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("Insider") << u"Waggons_Insider"_s << u" Insider - Waggons"_s << QRect(-1, 2430, 12060, 5355)
                                 << QRect(150, 180, 1920, 4575) << QRect(2610, 180, 9120, 4560)
                                 << QStringList{u"Jahr|Jahr|"_s, u"Preis|Preis |Fixed"_s};
        QTest::newRow("Magazin") << u"Waggons_mMagazin"_s << u" märklin-Magazin"_s << QRect(-1, 2205, 11835, 5055)
                                 << QRect(180, 180, 1995, 3555) << QRect(2430, 180, 9120, 4515)
                                 << QStringList{u"Jahr|Jahr|"_s, u"Preis|Preis |Fixed"_s};
        QTest::newRow("Sonderwagen") << u"Sonderwagen"_s << u" Sonderwagen"_s << QRect(2460, 1425, 9360, 7380)
                                     << QRect(150, 120, 9015, 2265) << QRect(120, 2580, 9060, 4560)
                                     << QStringList{u"Bezeichnung| Bezeichnung|"_s, u"Preis|DM |Fixed"_s,
                                                    u"Jahr|Jahr|"_s, u"Bemerkung| Bemerkung|"_s};
    }

    // Caption, place, controls, columns, lines and the menus; light blue, no minimise or maximise box.
    void form()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, outer);
        QFETCH(QRect, gridAt);
        QFETCH(QRect, pictureAt);
        QFETCH(QStringList, columns);
        open(name);
        QWidget *w = m_window.get();
        QCOMPARE(w->objectName(), name);
        QCOMPARE(w->windowTitle(), caption);
        // Fifteen twips to a pixel: on a 1920-pixel screen that is 28800, so the Insider window,
        // 12060 wide, is expected at left (28800 - 12060) / 2 = 8370.
        const int screenTwips = QGuiApplication::primaryScreen()->geometry().width() * 15;
        // Centred across the screen; a window wider than the screen is kept on it by the platform.
        const int left = outer.left() < 0 ? std::max(0, (screenTwips - outer.width()) / 2) : outer.left();
        QCOMPARE(w->frameGeometry(), twipRect(left, outer.top(), outer.width(), outer.height()));
        QCOMPARE(grid()->geometry(), twipRect(gridAt.x(), gridAt.y(), gridAt.width(), gridAt.height()));
        QCOMPARE(picture()->geometry(),
                 twipRect(pictureAt.x(), pictureAt.y(), pictureAt.width(), pictureAt.height()));
        QVERIFY(picture()->hasScaledContents());
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0x80, 0x80, 0xFF));

        QStringList shown;
        for (const GridColumn &c : grid()->columns())
            shown << c.field + u'|' + c.caption + u'|' + c.numberFormat;
        QCOMPARE(shown, columns);
        QVERIFY(!grid()->columnFooters());
        QVERIFY(grid()->allowUpdate());
        QVERIFY(grid()->allowAddNew());
        QVERIFY(grid()->view()->alternatingRowColors());
        QCOMPARE(grid()->marqueeStyle(), GridMarqueeStyle::HighlightRow);

        // Only the special-edition list deletes rows, shows the row header and uses grey row
        // dividers; the yearly lists use green ones.
        const bool special = name == kSonderwagen;
        QCOMPARE(grid()->allowDelete(), special);
        QCOMPARE(grid()->view()->verticalHeader()->isVisible(), special);
        QCOMPARE(grid()->rowDividerColor(), special ? QColor(0x80, 0x80, 0x80) : QColor(0x89, 0xED, 0x91));

        QMenuBar *bar = w->findChild<QMenuBar *>();
        // The special-edition window has no menu bar, so its check ends here.
        if (special) {
            QVERIFY(!bar);
            return;
        }
        QVERIFY(bar);
        QStringList top;
        for (QAction *a : bar->actions())
            top << (a->isSeparator() ? u"-"_s : a->objectName() + u'|' + a->text());
        // The top-level "b&eenden" stands at the right end of the bar.
        QCOMPARE(top, (QStringList{u"mnuDatei|&Datei"_s, u"-"_s, u"mnuBeenden|b&eenden"_s}));
        const QList<QAction *> items = w->findChild<QMenu *>(u"mnuDatei"_s)->actions();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0]->objectName() + u'|' + items[0]->text(), u"mnuDatei_beenden|b&eenden"_s);
        // The single item of the Datei menu closes the window, which shows as a hidden widget.
        items[0]->trigger();
        QVERIFY(!w->isVisible());
    }

    // Pictures by year or name from the database folder, found whatever the letter case.
    void pictures()
    {
        // The folders and files use mixed letter case. Geheim.bmp lies in the database folder
        // itself, the place that the row '../Geheim' would lead to from the Sonderwagen folder.
        writePicture(u"INSIDER/1999.BMP"_s);
        writePicture(u"mMagazin/MM1999.bmp"_s);
        writePicture(u"Sonderwagen/glaswagen.bmp"_s);
        writePicture(u"Geheim.bmp"_s);

        for (const QString &name : {u"Waggons_Insider"_s, u"Waggons_mMagazin"_s}) {
            open(name);
            // Inserted as 2001, 1999, 2005, the rows come back sorted by year; 39.5 is shown as
            // "39,50" under the Fixed format.
            QCOMPARE(years(), (QList<int>{1999, 2001, 2005}));
            QCOMPARE(grid()->displayText(0, 1), u"39,50"_s);
            // Row 0 (1999) has a picture and row 1 (2001) has none; going back to row 0 shows that
            // the picture loads again after it was cleared.
            grid()->setCurrentRow(0);
            QVERIFY2(showsPicture(), qPrintable(name));
            grid()->setCurrentRow(1);
            QVERIFY(!showsPicture());
            grid()->setCurrentRow(0);
            QVERIFY(showsPicture());
        }

        open(kSonderwagen);
        // The table's own order.
        QCOMPARE(grid()->value(0, 0).toString(), u"Zirkuswagen"_s);
        // In table order, row 2 is Glaswagen, matched by glaswagen.bmp, and row 1 is Bierwagen
        // Rot, which has no file.
        grid()->setCurrentRow(2);
        QVERIFY(showsPicture());
        grid()->setCurrentRow(1);
        QVERIFY(!showsPicture());
        // A name that leads out of the folder shows nothing.
        grid()->setCurrentRow(2);
        grid()->setCurrentRow(3);
        QVERIFY(!showsPicture());
        QVERIFY(m_fixture->errors().isEmpty());
    }

    void emptyTableShowsNoPicture()
    {
        writePicture(u"insider/1999.bmp"_s);
        open(u"Waggons_Insider"_s);
        grid()->setCurrentRow(0);
        QVERIFY(showsPicture());
        db().execute(u"DELETE FROM Waggons_Insider"_s);
        // Reloading an empty table must also clear the picture left over from row 0.
        static_cast<JahresWaggons *>(m_window.get())->activate();
        QCOMPARE(grid()->rowCount(), 0);
        QVERIFY(!showsPicture());
    }

    // A row appended and an edit are stored when the row changes; the next activation puts the new
    // row in its place by year and gives the grid the focus.
    void appendedRowTakesItsYear()
    {
        open(u"Waggons_mMagazin"_s);
        auto *list = static_cast<JahresWaggons *>(m_window.get());
        // Row 1 is 2001; row 3 is the new row after the three stored ones. The helper returns the
        // text the cell shows after typing.
        QCOMPARE(typeIntoCell(grid(), 1, 1, u"44,90"_s), u"44,90"_s);
        QCOMPARE(typeIntoCell(grid(), 3, 0, u"2000"_s), u"2000"_s);
        // The edits are stored when the current row changes, yet the new row keeps its place at
        // the end until the next activation.
        grid()->setCurrentRow(0);
        QCOMPARE(db().scalar(u"SELECT Preis FROM Waggons_mMagazin WHERE Jahr = 2001"_s).toDouble(), 44.9);
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Waggons_mMagazin WHERE Jahr = 2000"_s).toInt(), 1);
        QCOMPARE(years(), (QList<int>{1999, 2001, 2005, 2000}));

        // Focus is taken away first, so that the check after activate() shows that activate() puts
        // it back on the grid.
        grid()->view()->clearFocus();
        QVERIFY(m_window->focusWidget() != grid()->view());
        list->activate();
        QCOMPARE(years(), (QList<int>{1999, 2000, 2001, 2005}));
        QCOMPARE(m_window->focusWidget(), grid()->view());
        list->subSortiereNachBezeichnung();
        QCOMPARE(grid()->rowCount(), 4);
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // The yearly lists delete nothing; the special editions delete exactly the chosen rows after the
    // question, in one change.
    void deleting()
    {
        // Records every message box and answers it from the script passed to answerMessages.
        ScriptedDialogs dialogs;
        open(u"Waggons_Insider"_s);
        grid()->setCurrentRow(0);
        grid()->selectRow(1);
        // The Delete key on a yearly list asks nothing and removes nothing, although a row is
        // selected.
        QTest::keyClick(grid()->view(), Qt::Key_Delete);
        QVERIFY(dialogs.messages().isEmpty());
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Waggons_Insider"_s).toInt(), 3);

        open(kSonderwagen);
        // Row 1 becomes current and rows 1 and 2 (Bierwagen Rot and Glaswagen in table order) are
        // selected before Delete is pressed.
        const auto chooseTwo = [this] {
            grid()->setCurrentRow(1);
            grid()->clearSelection();
            grid()->selectRow(1);
            grid()->selectRow(2);
            grid()->view()->setFocus();
            QTest::keyClick(grid()->view(), Qt::Key_Delete);
        };
        // Sorted by name straight from the table, so the comparisons do not depend on the grid.
        const auto names = [this] {
            QStringList all;
            const auto rs = db().openRecordset(u"SELECT Bezeichnung FROM Sonderwagen ORDER BY Bezeichnung"_s);
            for (; !rs->eof(); rs->moveNext())
                all << rs->value(0).toString();
            return all;
        };
        const QStringList before = names();
        // No and Cancel both keep every row; each press asks exactly once, so two questions are
        // recorded.
        for (int answer : {Mb::No, Mb::Cancel}) {
            dialogs.answerMessages({answer});
            chooseTwo();
            QCOMPARE(names(), before);
        }
        QCOMPARE(dialogs.messages().size(), 2);
        QCOMPARE(dialogs.messages()[0].text, u"Ausgewählte Datensätze löschen?"_s);
        QCOMPARE(dialogs.messages()[0].flags, Mb::YesNo | Mb::Question | Mb::DefaultButton2);

        // A failure on the second row takes the first deletion back.
        db().execute(u"CREATE TRIGGER keep_glass BEFORE DELETE ON Sonderwagen WHEN OLD.Bezeichnung = 'Glaswagen' "
                     "BEGIN SELECT RAISE(ABORT, 'geschützt'); END"_s);
        dialogs.answerMessages({Mb::Yes});
        chooseTwo();
        QCOMPARE(names(), before);
        QCOMPARE(grid()->rowCount(), 4);
        QCOMPARE(m_fixture->errors().size(), 1);
        db().execute(u"DROP TRIGGER keep_glass"_s);
        m_fixture->clearErrors();

        dialogs.answerMessages({Mb::Yes});
        chooseTwo();
        // Without the trigger both chosen rows go and two remain.
        QCOMPARE(names(), (QStringList{u"../Geheim"_s, u"Zirkuswagen"_s}));
        QCOMPARE(grid()->rowCount(), 2);
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // The hidden items and the procedure of the main window open the real lists without waiting; each
    // list takes the busy pointer back when it has loaded.
    void userRoad()
    {
        // Registers the wagon windows, through which the main window's commands below open them.
        registerWagonWindows(WindowRegistry::instance());
        MainWindowOnFixture main(*m_fixture);
        // Each road is paired with the objectName of the window it must open: two menu commands
        // and one procedure.
        const QList<std::pair<std::function<void()>, QString>> roads{
            {[&] { main->runMenuCommand(u"mnuDatenbank_Waggons_Magazin"_s); }, u"Waggons_mMagazin"_s},
            {[&] { main->runMenuCommand(u"mnuDatenbank_Waggons_Sonderwagen"_s); }, u"Sonderwagen"_s},
            {[&] { main->subWaggonsInsiderZeigen(); }, u"Waggons_Insider"_s}};
        for (const auto &[road, name] : roads) {
            QWidget *window = opensModeless(road, name);
            QVERIFY2(window, qPrintable(name));
            QCOMPARE(window->objectName(), name);
            // A main window that is still enabled shows that the list opened without a modal wait.
            QVERIFY(main->isEnabled());
        }
        main->close();
        // Deferred deletions are delivered here, so the main window and the lists are gone before
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Runs every private slot as a test, with init before each and cleanup after each.
QTEST_MAIN(TestJahresListen)
#include "tst_jahres_listen.moc"
