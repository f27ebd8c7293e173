// The orders list: its form, the delivered rows on pale green, the grid as the one writer of the
// table (edits and new rows, no deleting), and the road from the main window's hidden menu item.

#include "app/config.h"
#include "kit/hourglass.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "locomotives/bestellungen.h"
#include "locomotives/register.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/grid.h"

#include "support/grid_typing.h"
#include "support/main_window_on_fixture.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// The slots reach the window, its grid, the database and the fixture through m_window, grid(),
// db() and m_fixture, none of which this class declares. So they come from the privately inherited
// WindowUnderTest<Bestellungen>.
class TestBestellungen final : public QObject, private WindowUnderTest<Bestellungen>
{
    Q_OBJECT

private:
    void fill()
    {
        // The table is emptied first, so every test starts from exactly two rows. Köf II has no
        // Liefertermin and BR 01 has one, and the colour and count checks below rest on that pair.
        db().execute(u"DELETE FROM Bestellungen"_s);
        db().execute(u"INSERT INTO Bestellungen (Bezeichnung, Bestellnummer, Preis, Bestelldatum, Lieferabsicht, Liefertermin) "
                     "VALUES ('Köf II', '31130', 1234.5, '2026-01-15 00:00:00', 'Frühjahr', NULL), "
                     "('BR 01', '39010', 499, '2026-02-01 00:00:00', 'Q2', '2026-03-01 00:00:00')"_s);
    }

    void open() { showWindow(); }

private slots:
    void init()
    {
        // Each test gets a new WindowFixture, so errors recorded by one test never show up in the
        // next one's m_fixture->errors().
        m_fixture = std::make_unique<WindowFixture>();
        fill();
    }

    void cleanup() { closeAll(); }

    void form()
    {
        open();
        QWidget *w = m_window.get();
        QCOMPARE(w->objectName(), u"frmBestellungen"_s);
        QCOMPARE(w->windowTitle(), u" Lokomotiven (bestellt)"_s);
        QCOMPARE(w->frameGeometry(), twipRect(75, 300, 15255, 10725));
        // Only a difference from fensterFarbe() is required here, not one particular colour.
        QVERIFY(w->palette().color(QPalette::Window) != fensterFarbe());
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!w->findChild<QMenuBar *>());
        // Geometries are written in twips and turned into pixels by twipRect. The navigator "Data"
        // is looked up inside SSPanel1, not directly in the window.
        QCOMPARE(control<QWidget>(w, u"SSPanel1"_s)->geometry(), twipRect(15, 30, 15210, 435));
        QCOMPARE(grid()->geometry(), twipRect(30, 690, 15045, 6930));
        QWidget *navigator = control<QWidget>(control<QWidget>(w, u"SSPanel1"_s), u"Data"_s);
        QCOMPARE(navigator->geometry(), twipRect(60, 45, 1245, 345));

        // These are field and caption pairs in grid column order. The two delivery captions keep
        // their inner blanks exactly as shown.
        const QList<std::pair<QString, QString>> columns{
            {u"Bezeichnung"_s, u"Bezeichnung"_s}, {u"Bestellnummer"_s, u"Bestellnummer"_s},
            {u"Preis"_s, u"Preis"_s}, {u"Bestelldatum"_s, u"Bestelldatum"_s},
            {u"Lieferabsicht"_s, u"Lieferung    soll"_s}, {u"Liefertermin"_s, u"Lieferung    ist"_s}};
        QCOMPARE(grid()->columnCount(), 6);
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(grid()->column(c).field, columns[c].first);
            QCOMPARE(grid()->column(c).caption, columns[c].second);
            QVERIFY(grid()->column(c).visible);
        }
        QCOMPARE(grid()->rowCount(), 2);
        // Preis is shown with a decimal comma and two places: 1234.5 stored gives "1234,50", and
        // 499 gives "499,00".
        QCOMPARE(grid()->displayText(0, 2), u"1234,50"_s);
        QCOMPARE(grid()->displayText(1, 2), u"499,00"_s);
        QVERIFY(grid()->allowUpdate());
        QVERIFY(grid()->allowAddNew());
    }

    void deliveredRowsGreen()
    {
        open();
        // Row 0 is Köf II, with a NULL Liefertermin, and has no background. Row 1 is BR 01, which
        // has a date, and is pale green.
        QVERIFY(!grid()->rowStyle(0).background.isValid());
        QCOMPARE(grid()->rowStyle(1).background, QColor(0xDD, 0xFF, 0xDD));
        // Column 5 is Liefertermin. typeIntoCell returns the text the cell shows after typing.
        QCOMPARE(typeIntoCell(grid(), 0, 5, u"20.03.2026"_s), u"20.03.2026"_s);
        // Leaving row 0 comes before the count check. After it, both rows have a Liefertermin, and
        // row 0 is expected to turn pale green as well.
        grid()->setCurrentRow(1);
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Bestellungen WHERE Liefertermin IS NOT NULL"_s).toInt(), 2);
        QCOMPARE(grid()->rowStyle(0).background, QColor(0xDD, 0xFF, 0xDD));
        QVERIFY(m_fixture->errors().isEmpty());
    }

    void refusedDateStoresNothing()
    {
        open();
        // The grid's date editor lets no such text through; a text reaching the cell is refused as well.
        grid()->setCurrentRow(0);
        // Setting the model directly skips the date editor, so the refusal tested here is the one
        // made at the cell.
        grid()->model()->setData(grid()->model()->index(0, 3), u"morgen"_s, Qt::EditRole);
        // Only after the row is left is exactly one error, error 13, expected, with Bestelldatum
        // still holding 2026-01-15.
        grid()->setCurrentRow(1);
        QCOMPARE(m_fixture->errors().size(), 1);
        QCOMPARE(m_fixture->errors().first(), u"13: Datentypen unverträglich"_s);
        QCOMPARE(db().scalar(u"SELECT Bestelldatum FROM Bestellungen WHERE Bezeichnung = 'Köf II'"_s).toDate(),
                 QDate(2026, 1, 15));
    }

    void deleteKeyRemovesNothing()
    {
        open();
        grid()->setCurrentRow(0);
        // The row is selected as well as current, so the Delete key has a whole row to act on. The
        // table and the grid must still hold 2 rows afterwards.
        grid()->selectRow(0, false);
        grid()->view()->setFocus();
        QTest::keyClick(grid()->view(), Qt::Key_Delete);
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Bestellungen"_s).toInt(), 2);
        QCOMPARE(grid()->rowCount(), 2);
    }

    void emptyTable()
    {
        // The rows are removed before the window opens, so it starts on an empty table and must
        // report no error.
        db().execute(u"DELETE FROM Bestellungen"_s);
        open();
        QCOMPARE(grid()->rowCount(), 0);
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // The hidden item of the main window opens the list without waiting; the main window stays usable
    // and the list is closed at shut-down.
    void userRoad()
    {
        // Registering the locomotive windows lets runMenuCommand find the window under
        // kBestellungen.
        registerLocomotiveWindows(WindowRegistry::instance());
        MainWindowOnFixture main(*m_fixture);
        // opensModeless runs the menu command and returns the window that opened under
        // kBestellungen. The next check requires the main window to stay enabled while that list
        // is open.
        QWidget *window = opensModeless([&] { main->runMenuCommand(u"Menu_Wünsche_Lokomotiven"_s); }, kBestellungen);
        QVERIFY(window);
        QVERIFY(main->isEnabled());
        // A QPointer turns null when the window is deleted, so the check holds whether closing the
        // main window hides the list or destroys it.
        QPointer<QWidget> watched(window);
        main->close();
        // Deferred deletes are run here, so a window scheduled with deleteLater is really gone
        // before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watched || !watched->isVisible());
    }
};

QTEST_MAIN(TestBestellungen)
#include "tst_bestellungen.moc"
