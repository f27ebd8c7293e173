// The wagon wish list: its form and legend, the price classes of the rows, count and total in the
// footers at every activation, deleting the double-clicked row, reading the list again, the picture
// of the current row and the road from the main window's hidden item.

#include "kit/hourglass.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "wagons/register.h"
#include "wagons/waggons_wuensche.h"
#include "wagons/wish_classes.h"

#include "support/file_bytes.h"
#include "support/main_window_on_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestWaggonsWuensche final : public QObject, private WindowUnderTest<WaggonsWuensche>
{
    Q_OBJECT

private:
    // Shows the window under test after init has seeded the wish table.
    void open() { showWindow(); }
    QStringList names() { return columnValues(0); }

    // Returns both footers at once: column 0 holds the count and column 1 holds the price total.
    QStringList footerTexts() { return {grid()->footerText(0), grid()->footerText(1)}; }

private slots:
    // Each test gets a fresh fixture and seven wishes whose prices sit on either side of the class
    // limits 500, 250, 100 and 50. Packwagen has no price. The row colour and delete tests depend
    // on this order.
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        db().execute(u"DELETE FROM \"Waggons_Wünsche\""_s);
        db().execute(u"INSERT INTO \"Waggons_Wünsche\" (Bezeichnung, Preis) VALUES ('Kühlwagen', 500.01), "
                     "('Glaswagen', 500), ('Kesselwagen', 250.01), ('Rungenwagen', 250), ('Bierwagen', 100), "
                     "('Postwagen', 50), ('Packwagen', NULL)"_s);
    }

    void cleanup() { closeAll(); }

    void form()
    {
        open();
        QWidget *w = m_window.get();
        QCOMPARE(w->objectName(), u"Waggons_Wünsche"_s);
        QCOMPARE(w->windowTitle(), u" Waggons (Wünsche)"_s);
        QCOMPARE(w->frameGeometry(), twipRect(480, 1050, 13620, 9225));
        QCOMPARE(w->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        // The wish list has neither a minimize nor a maximize button, and it has no menu bar.
        QVERIFY(!w->findChild<QMenuBar *>());

        QWidget *strip = control<QWidget>(w, u"SSPanel1"_s);
        QCOMPARE(strip->geometry(), twipRect(0, 0, 13620, 435));
        QWidget *navigator = control<QWidget>(strip, u"Data"_s);
        QCOMPARE(navigator->geometry(), twipRect(60, 45, 1245, 345));
        bool captioned = false;
        // The navigator's caption sits in one of its child labels, so the check passes if any
        // child label carries the text.
        for (const QLabel *label : navigator->findChildren<QLabel *>())
            captioned = captioned || label->text() == u"Bestellungen"_s;
        QVERIFY(captioned);
        auto *sortieren = control<QPushButton>(strip, u"Taste_sortieren"_s);
        QCOMPARE(sortieren->geometry(), twipRect(1620, 45, 1200, 345));
        QCOMPARE(sortieren->text(), u"sortieren"_s);
        QWidget *frame = control<QWidget>(w, u"Rahmen"_s);
        QCOMPARE(frame->geometry(), twipRect(180, 570, 13305, 8295));
        // The grid, picture and legend sit inside Rahmen, so their places are given relative to
        // that frame.
        QCOMPARE(grid()->parentWidget(), frame);
        QCOMPARE(grid()->geometry(), twipRect(180, 300, 5445, 7830));
        QCOMPARE(control<QLabel>(frame, u"Bild_Abbildung"_s)->geometry(), twipRect(5850, 3450, 4425, 1875));

        QCOMPARE(grid()->columnCount(), 2);
        QCOMPARE(grid()->column(0).caption, u"Bezeichnung"_s);
        QCOMPARE(grid()->column(1).field, u"Preis"_s);
        QCOMPARE(grid()->column(1).caption, u"ca. DM"_s);
        // Row 1 is Glaswagen. Its 500 shows with two decimals and a decimal comma.
        QCOMPARE(grid()->displayText(1, 1), u"500,00"_s);
        QCOMPARE(grid()->view()->gridHeader()->headLines(), 2);
        QVERIFY(grid()->columnFooters());
        QVERIFY(grid()->view()->verticalHeader()->isVisible());
        QCOMPARE(grid()->rowDividerColor(), QColor(0x80, 0x80, 0x80));
        QCOMPARE(grid()->marqueeStyle(), GridMarqueeStyle::HighlightCell);
        QVERIFY(grid()->allowUpdate());
        QVERIFY(grid()->allowAddNew());
        QVERIFY(!grid()->allowDelete());

        auto *heading = control<QLabel>(frame, u"Label_7"_s);
        QCOMPARE(heading->text(), u"Preiskategorie"_s);
        QCOMPARE(heading->geometry(), twipRect(5730, 450, 1500, 240));
        QCOMPARE(heading->palette().color(QPalette::WindowText), QColor(0, 0, 0xFF));
        struct Legend
        {
            int index;
            QString caption;
            int top;
            QColor background;
            QColor text;
        };
        // Legend labels are not numbered in price order. Each entry lists index, caption, top and
        // colours as drawn: the highest class sits lowest (top 2460), and bis 50 sits highest (top
        // 750).
        const QColor blue(0, 0, 0xFF);
        const QList<Legend> legend{{5, u"> 500.--DM"_s, 2460, QColor(0xFF, 0x80, 0x60), Qt::black},
                                   {4, u"bis 500.--DM"_s, 2010, QColor(0xFF, 0xA0, 0x80), Qt::black},
                                   {3, u"bis 250.-- DM"_s, 1590, QColor(0xFF, 0xD0, 0xB0), blue},
                                   {2, u"bis 100.--DM"_s, 1170, QColor(0xFF, 0xF0, 0xD0), blue},
                                   {6, u"bis 50.--DM"_s, 750, Qt::white, blue}};
        for (const Legend &l : legend) {
            auto *label = control<QLabel>(frame, u"Label_"_s + QString::number(l.index));
            QCOMPARE(label->text(), l.caption);
            QCOMPARE(label->geometry(), twipRect(5820, l.top, 1650, 300));
            QCOMPARE(label->palette().color(QPalette::Window), l.background);
            QCOMPARE(label->palette().color(QPalette::WindowText), l.text);
            QCOMPARE(label->frameShape(), QFrame::Box);
        }
    }

    void priceClasses_data()
    {
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<int>("priceClass");
        // A limit itself belongs to the cheaper class, so 500 is class 2 and 250 is class 3. One
        // cent more moves a price up a class. Prices of 50, negatives, Null and text all give
        // class 0.
        QTest::newRow("500.01") << QVariant(500.01) << 1;
        QTest::newRow("500") << QVariant(500.0) << 2;
        QTest::newRow("250.01") << QVariant(250.01) << 2;
        QTest::newRow("250") << QVariant(250) << 3;
        QTest::newRow("100") << QVariant(100) << 4;
        QTest::newRow("50") << QVariant(50) << 0;
        QTest::newRow("negative") << QVariant(-5) << 0;
        QTest::newRow("Null") << QVariant() << 0;
        QTest::newRow("not a number") << QVariant(u"teuer"_s) << 0;
    }

    void priceClasses()
    {
        QFETCH(QVariant, price);
        QFETCH(int, priceClass);
        QCOMPARE(wishPriceClass(price), priceClass);
    }

    // The rows take the colours of their class; classes 1 and 2 also black text; the others keep the
    // grid's own text colour, and the rows without class the grid's own style.
    void rowColours()
    {
        open();
        // The seeded rows fall in classes 1, 2, 2, 3, 4, 0, 0. Each class takes its legend
        // background, and classes 3 and 4 leave the text colour unset. The 50 row and the NULL row
        // keep a fully unset style.
        const QList<std::pair<QColor, QColor>> expected{
            {QColor(0xFF, 0x80, 0x60), Qt::black}, {QColor(0xFF, 0xA0, 0x80), Qt::black},
            {QColor(0xFF, 0xA0, 0x80), Qt::black}, {QColor(0xFF, 0xD0, 0xB0), {}},
            {QColor(0xFF, 0xF0, 0xD0), {}},        {{}, {}},
            {{}, {}}};
        for (int row = 0; row < 7; ++row) {
            QCOMPARE(grid()->rowStyle(row).background, expected[row].first);
            QCOMPARE(grid()->rowStyle(row).foreground, expected[row].second);
        }
    }

    // Count and total at every activation; a deletion leaves them until the next one.
    void footers()
    {
        // Every price becomes 100 except Kühlwagen at 734,5. The total is therefore 734,5 + 5 ×
        // 100 = 1.234,50 over 7 rows, and the NULL-priced row is counted but adds nothing.
        db().execute(u"UPDATE \"Waggons_Wünsche\" SET Preis = 100 WHERE Preis IS NOT NULL"_s);
        db().execute(u"UPDATE \"Waggons_Wünsche\" SET Preis = 734.5 WHERE Bezeichnung = 'Kühlwagen'"_s);
        open();
        QCOMPARE(footerTexts(), (QStringList{u"7 Stck"_s, u"1.234,50 "_s}));

        ScriptedDialogs dialogs;
        dialogs.answerMessages({Mb::Yes});
        // Double-clicking row 0 and answering Yes deletes Kühlwagen, so the grid shows 6 rows at
        // once. The footers stay unchanged until the next activation, which gives 6 Stck and
        // 500,00.
        emit grid()->doubleClicked(0);
        QCOMPARE(grid()->rowCount(), 6);
        QCOMPARE(footerTexts(), (QStringList{u"7 Stck"_s, u"1.234,50 "_s}));
        m_window->activate();
        QCOMPARE(footerTexts(), (QStringList{u"6 Stck"_s, u"500,00 "_s}));

        // With the table emptied, the next activation gives a zero count and a 0,00 total.
        db().execute(u"DELETE FROM \"Waggons_Wünsche\""_s);
        m_window->activate();
        QCOMPARE(footerTexts(), (QStringList{u"0 Stck"_s, u"0,00 "_s}));
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // Each activation puts the window back at (480, 1050) and the grid on the first row.
    void activationPlacesAndRewinds()
    {
        open();
        // The window is moved and the grid advanced first, so the reset done by activation can be
        // seen.
        m_window->move(300, 200);
        grid()->setCurrentRow(4);
        m_window->activate();
        QCOMPARE(m_window->frameGeometry().topLeft(), twipRect(480, 1050, 0, 0).topLeft());
        QCOMPARE(grid()->currentRow(), 0);
    }

    // The double-clicked row is deleted, also when something moves the list to its first row while
    // the question is open; No deletes nothing; both read the list anew on its first row.
    void doubleClickDeletes()
    {
        open();
        // The beep and message box handlers are replaced so the question can be counted and
        // answered. The box handler also activates the window, which rewinds the grid to row 0
        // while the question is still open.
        int beeps = 0;
        setBeepHandler([&beeps] { ++beeps; });
        QList<MessageBoxRequest> asked;
        int answer = Mb::No;
        const MessageBoxHandler previous = messageBoxHandler();
        setMessageBoxHandler([&](const MessageBoxRequest &request) {
            asked.append(request);
            m_window->activate();
            return answer;
        });

        // Row 3 is Rungenwagen. Answering No still beeps once and deletes nothing. The list is
        // read again and stands on row 0.
        grid()->setCurrentRow(3);
        emit grid()->doubleClicked(3);
        QCOMPARE(beeps, 1);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, u"Datensatz wirklich löschen ?"_s);
        QCOMPARE(asked[0].flags, Mb::YesNo | Mb::Question);
        QCOMPARE(asked[0].title, u" Datensatz löschen"_s);
        QCOMPARE(grid()->rowCount(), 7);
        QCOMPARE(grid()->currentRow(), 0);

        answer = Mb::Yes;
        // Answering Yes removes Rungenwagen itself, even though the activation moved the grid to
        // row 0 during the question.
        grid()->setCurrentRow(3);
        emit grid()->doubleClicked(3);
        QCOMPARE(beeps, 2);
        QCOMPARE(names(), (QStringList{u"Kühlwagen"_s, u"Glaswagen"_s, u"Kesselwagen"_s, u"Bierwagen"_s,
                                       u"Postwagen"_s, u"Packwagen"_s}));
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM \"Waggons_Wünsche\" WHERE Bezeichnung = 'Rungenwagen'"_s).toInt(), 0);
        QCOMPARE(grid()->currentRow(), 0);

        // Both handlers are global, and the replaced box handler captures locals of this test, so
        // both are restored before the test ends.
        setMessageBoxHandler(previous);
        setBeepHandler({});
        QVERIFY(m_fixture->errors().isEmpty());
    }

    void sortierenReadsAgain()
    {
        open();
        // A row inserted directly into the table does not appear in the grid until sortieren reads
        // the table again.
        db().execute(u"INSERT INTO \"Waggons_Wünsche\" (Bezeichnung, Preis) VALUES ('Kranwagen', 80)"_s);
        QCOMPARE(grid()->rowCount(), 7);
        QTest::mouseClick(control<QPushButton>(m_window.get(), u"Taste_sortieren"_s), Qt::LeftButton);
        QCOMPARE(grid()->rowCount(), 8);
        // Kranwagen at 80 comes last in the grid. It takes the same background as the 100 row.
        QCOMPARE(grid()->rowStyle(7).background, QColor(0xFF, 0xF0, 0xD0));
    }

    void picture()
    {
        // Only Glaswagen has a picture file, written in capitals under the G10 folder. Kesselwagen
        // on row 2 shows no picture.
        QVERIFY(writePicture(m_fixture->databaseFolder() + u"/G10/GLASWAGEN.BMP"_s, Qt::green));
        open();
        auto *shown = control<QLabel>(m_window.get(), u"Bild_Abbildung"_s);
        grid()->setCurrentRow(1);
        QVERIFY(!shown->pixmap().isNull());
        grid()->setCurrentRow(2);
        QVERIFY(shown->pixmap().isNull());
    }

    void userRoad()
    {
        registerWagonWindows(WindowRegistry::instance());
        MainWindowOnFixture main(*m_fixture);
        // The main window's menu command opens the list. Its first footer already counts the seven
        // seeded rows.
        QWidget *window = opensModeless([&] { main->runMenuCommand(u"Menu_Wünsche_Waggons"_s); }, kWaggonsWuensche);
        QVERIFY(window);
        QCOMPARE(control<Grid>(window, u"DBTabelle"_s)->footerText(0), u"7 Stck"_s);
        main->close();
        // Deletions posted by the close are processed here, before the test returns and cleanup
        // runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestWaggonsWuensche)
#include "tst_waggons_wuensche.moc"
