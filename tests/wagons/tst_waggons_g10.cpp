// The auction purchase list: its form and menus, views and sort, the totals over the whole table,
// editing in the grid, the picture and its size toggle, deleting the chosen rows, the numbered print
// of the names and the road from the main window's procedure.

#include "kit/hourglass.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "wagons/auction_list.h"
#include "wagons/register.h"
#include "wagons/waggons_g10.h"

#include "support/file_bytes.h"
#include "support/grid_typing.h"
#include "support/main_window_on_fixture.h"
#include "support/recording_printers.h"
#include "support/scripted_common_dialog.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestWaggonsG10 final : public QObject, private WindowUnderTest<WaggonsG10>
{
    Q_OBJECT

private:
    QString shown(const QString &name) { return control<QLabel>(m_window.get(), name)->text(); }
    DataBinding *binding() { return m_window->findChild<DataBinding *>(u"Data"_s); }

    // Shows the window under test. Each test calls it only after init has seeded the table, so the
    // first load already sees the four wagons.
    void open() { showWindow(); }

    // Returns the texts of the first grid column, Bezeichnung, in the order the grid currently
    // shows them.
    QStringList names() { return columnValues(0); }

    // Counts table rows that match a raw SQL condition placed after WHERE. The condition goes in
    // unescaped, so it must be valid SQL as written. The tests pass 1 = 1 to count every row.
    int count(const QString &where)
    {
        return db().scalar(u"SELECT COUNT(*) FROM Waggons_G10 WHERE "_s + where).toInt();
    }

private slots:
    // Each test starts with a fresh fixture and the same four rows. Glaswagen is paid but not
    // received and has Bild -1. Bierwagen is received only, Kühlwagen has both dates, and
    // Rungenwagen has neither date and no price. The views, totals, print and delete tests all
    // depend on this order and these values.
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        db().execute(u"DELETE FROM Waggons_G10"_s);
        db().execute(u"INSERT INTO Waggons_G10 (Bezeichnung, Preis, \"Verkäufer\", ueberwiesen, erhalten, Bild, Bemerkungen) VALUES "
                     "('Glaswagen', 1000, 'Zeller', '2026-01-10 00:00:00', NULL, -1, 'mit Kratzer'), "
                     "('Bierwagen', 200, 'Adam', NULL, '2026-02-01 00:00:00', 0, NULL), "
                     "('Kühlwagen', 34.5, 'Meier', '2026-01-05 00:00:00', '2026-01-20 00:00:00', 0, NULL), "
                     "('Rungenwagen', NULL, 'Berg', NULL, NULL, 0, NULL)"_s);
    }

    void cleanup() { closeAll(); }

    void form()
    {
        // The window is built but not yet shown. This first check sees the designed frame before
        // activation enlarges it to the full size.
        m_window = std::make_unique<WaggonsG10>();
        QWidget *w = m_window.get();
        // Loaded at its designed size; each activation takes the full size.
        QCOMPARE(w->frameGeometry(), twipRect(0, 0, 12000, 8550));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->frameGeometry(), twipRect(0, 0, 15360, 11080));
        QCOMPARE(w->objectName(), u"frmWaggons_G10"_s);
        QCOMPARE(w->windowTitle(), u" G10 - Waggons"_s);
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));

        const QList<std::pair<QString, QRect>> places{
            {u"DBTabelle"_s, {150, 150, 14955, 7695}},      {u"Bild_Abbildung"_s, {150, 8040, 4530, 2280}},
            {u"txtBemerkungen"_s, {4920, 8040, 4845, 2280}}, {u"Panel"_s, {10050, 8040, 5055, 2295}},
            {u"Anzeige_Gesamtbetrag"_s, {1590, 195, 1515, 285}}, {u"Anzeige_Anzahl"_s, {1590, 645, 675, 285}},
            {u"Anzeige_ersteigert"_s, {3420, 1305, 675, 285}}, {u"Anzeige_ausstehend"_s, {3420, 1635, 675, 285}},
            {u"Taste_berechnen"_s, {3360, 180, 1200, 345}}};
        for (const auto &[name, t] : places)
            QCOMPARE(control<QWidget>(w, name)->geometry(), twipRect(t.x(), t.y(), t.width(), t.height()));
        // Before Status is pressed, the sum label already shows zero in its DM form.
        QCOMPARE(shown(u"Anzeige_Gesamtbetrag"_s), u"0,00 DM"_s);
        QCOMPARE(control<QPushButton>(w, u"Taste_berechnen"_s)->text(), u"Status"_s);
        QCOMPARE(control<QWidget>(w, u"Anzeige_ersteigert"_s)->palette().color(QPalette::Window), QColor(0x80, 0xFF, 0x80));
        QCOMPARE(control<QWidget>(w, u"Anzeige_ausstehend"_s)->palette().color(QPalette::Window), QColor(0xFF, 0x80, 0));
        QCOMPARE(control<QWidget>(w, u"Anzeige_ausstehend"_s)->palette().color(QPalette::WindowText), QColor(Qt::white));
        QStringList captions;
        // Label_0 to Label_6 hold the fixed captions of the totals panel, read in index order.
        for (int i = 0; i < 7; ++i)
            captions << control<QLabel>(w, u"Label_"_s + QString::number(i))->text();
        QCOMPARE(captions, (QStringList{u"Gesamtbetrag"_s, u"Anzahl"_s, u"Stck"_s, u"noch nichts überwiesen"_s,
                                       u"Stck"_s, u"überwiesen, aber noch nicht erhalten"_s, u"Stck"_s}));

        QStringList columns;
        // Each column is joined as caption|field|format so one comparison checks all three. An
        // empty format leaves a trailing bar.
        for (const GridColumn &c : grid()->columns())
            columns << c.caption + u'|' + c.field + u'|' + c.numberFormat;
        QCOMPARE(columns, (QStringList{u"Bezeichnung|Bezeichnung|"_s, u"€|Preis|Fixed"_s, u"Verkäufer|Verkäufer|"_s,
                                       u"Email-Adresse|Emailadresse|"_s, u"überwiesen|ueberwiesen|Short Date"_s,
                                       u"erhalten|erhalten|"_s, u" Ebay-Name|Ebayname|"_s}));
        // Row 0 is Glaswagen. Its 1000 shows as 1000,00 under the Fixed format, and its paid
        // timestamp shows as a short date.
        QCOMPARE(grid()->displayText(0, 1), u"1000,00"_s);
        QCOMPARE(grid()->displayText(0, 4), u"10.01.2026"_s);
        QCOMPARE(grid()->view()->gridHeader()->headLines(), 2);
        QVERIFY(grid()->columnFooters());
        QCOMPARE(grid()->footerText(0), QString());
        QVERIFY(grid()->view()->verticalHeader()->isVisible());
        QVERIFY(grid()->view()->alternatingRowColors());
        QCOMPARE(grid()->rowDividerColor(), QColor(0x9F, 0xF2, 0xA4));
        for (const GridColumn &c : grid()->columns())
            QCOMPARE(c.divider, GridDividerStyle::None);
        QCOMPARE(grid()->marqueeStyle(), GridMarqueeStyle::HighlightRow);
        QVERIFY(grid()->allowDelete());

        QMenuBar *bar = w->findChild<QMenuBar *>();
        QStringList top;
        // Separators are written as - so the check covers the bar's full order, including the
        // separator before beenden.
        for (QAction *a : bar->actions())
            top << (a->isSeparator() ? u"-"_s : a->objectName() + u'|' + a->text());
        QCOMPARE(top, (QStringList{u"mnuDatei|&Datei"_s, u"-"_s, u"mnuBeenden|b&eenden"_s}));
        QStringList items;
        for (QAction *a : w->findChild<QMenu *>(u"mnuDatei"_s)->actions())
            items << a->objectName() + u'|' + (a->isSeparator() ? u"-"_s : a->text());
        QCOMPARE(items, (QStringList{u"mnuDatei_drucken|&drucken"_s, u"mnuDatei_ohneBild|Waggons ohne Bild "_s,
                                     u"mnuDatei_alle|alle Waggons "_s, u"mnuDatei_L1|-"_s,
                                     u"mnuDatei_beenden|b&eenden"_s}));
    }

    // The views fill the first footer with " n Stck."; a heading click sorts all wagons by the
    // column's own field and leaves the footer alone.
    void viewsAndSort()
    {
        open();
        // Glaswagen has Bild -1, so the view without picture keeps only the other three rows, in
        // table order.
        m_window->findChild<QAction *>(u"mnuDatei_ohneBild"_s)->trigger();
        QCOMPARE(binding()->recordSource(), u"SELECT * FROM Waggons_G10 WHERE Bild = false"_s);
        QCOMPARE(names(), (QStringList{u"Bierwagen"_s, u"Kühlwagen"_s, u"Rungenwagen"_s}));
        QCOMPARE(grid()->footerText(0), u" 3 Stck."_s);

        // Column 2 is Verkäufer. The sort replaces the view's WHERE clause, so all four rows
        // return ordered Adam, Berg, Meier, Zeller. The footer keeps the 3 from the earlier view.
        emit grid()->headClick(2);
        QCOMPARE(binding()->recordSource(), u"SELECT * FROM Waggons_G10 ORDER BY Verkäufer"_s);
        QCOMPARE(names(), (QStringList{u"Bierwagen"_s, u"Rungenwagen"_s, u"Kühlwagen"_s, u"Glaswagen"_s}));
        QCOMPARE(grid()->footerText(0), u" 3 Stck."_s);

        // Choosing all wagons drops any clause and refreshes the view footer to 4.
        m_window->findChild<QAction *>(u"mnuDatei_alle"_s)->trigger();
        QCOMPARE(binding()->recordSource(), u"SELECT * FROM Waggons_G10"_s);
        QCOMPARE(grid()->footerText(0), u" 4 Stck."_s);
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // Paid only, received only, both and neither, over the whole table whatever the view.
    void totals()
    {
        open();
        // The narrower view is chosen first so the test can show that the totals ignore it and
        // count the whole table.
        m_window->findChild<QAction *>(u"mnuDatei_ohneBild"_s)->trigger();
        db().execute(u"UPDATE Waggons_G10 SET Preis = 1000 WHERE Bezeichnung = 'Glaswagen'"_s);
        // The sum is 1000 + 200 + 34,5 = 1.234,50, and Rungenwagen's NULL price adds nothing.
        // Rungenwagen alone has neither date, and Glaswagen alone is paid but not received. The
        // footer switches to the totals form, which has no trailing period.
        QTest::mouseClick(control<QPushButton>(m_window.get(), u"Taste_berechnen"_s), Qt::LeftButton);
        QCOMPARE(shown(u"Anzeige_Gesamtbetrag"_s), u"1.234,50 DM"_s);
        QCOMPARE(shown(u"Anzeige_Anzahl"_s), u"4"_s);
        QCOMPARE(shown(u"Anzeige_ersteigert"_s), u"1"_s);  // neither date
        QCOMPARE(shown(u"Anzeige_ausstehend"_s), u"1"_s);  // paid, not received
        QCOMPARE(grid()->footerText(0), u" 4 Stck"_s);

        // A text that reads as a date counts as one.
        db().execute(u"UPDATE Waggons_G10 SET ueberwiesen = '03.02.2026' WHERE Bezeichnung = 'Bierwagen'"_s);
        // Bierwagen now has both dates, so it falls in neither count and both counts stay at 1.
        QTest::mouseClick(control<QPushButton>(m_window.get(), u"Taste_berechnen"_s), Qt::LeftButton);
        QCOMPARE(shown(u"Anzeige_ausstehend"_s), u"1"_s);
        QCOMPARE(shown(u"Anzeige_ersteigert"_s), u"1"_s);

        // An empty table gives a zero sum, a zero count and a zero footer, and no error is
        // recorded.
        db().execute(u"DELETE FROM Waggons_G10"_s);
        QTest::mouseClick(control<QPushButton>(m_window.get(), u"Taste_berechnen"_s), Qt::LeftButton);
        QCOMPARE(shown(u"Anzeige_Gesamtbetrag"_s), u"0,00 DM"_s);
        QCOMPARE(shown(u"Anzeige_Anzahl"_s), u"0"_s);
        QCOMPARE(grid()->footerText(0), u" 0 Stck"_s);
        QVERIFY(m_fixture->errors().isEmpty());
    }

    void footerTexts()
    {
        // The view footer ends in a period and the totals footer does not. Sums group thousands
        // with dots, use a decimal comma and round to two places, so 1234567.891 becomes
        // 1.234.567,89 DM and 0.5 becomes 0,50 DM.
        QCOMPARE(auctionViewFooter(12), u" 12 Stck."_s);
        QCOMPARE(auctionTotalsFooter(12), u" 12 Stck"_s);
        QCOMPARE(auctionTotalsFooter(0), u" 0 Stck"_s);
        QCOMPARE(auctionSumText(1234567.891), u"1.234.567,89 DM"_s);
        QCOMPARE(auctionSumText(0.5), u"0,50 DM"_s);
    }

    // Edits and appended rows are stored; letters in a number or date column store nothing.
    void editing()
    {
        open();
        // Row 1, column 2 is Bierwagen's Verkäufer. Row 4 lies past the four seeded rows, so
        // typing there adds a wagon. Moving to row 0 afterwards leaves the edited rows so their
        // values reach the table.
        QCOMPARE(typeIntoCell(grid(), 1, 2, u"Adam & Söhne"_s), u"Adam & Söhne"_s);
        QCOMPARE(typeIntoCell(grid(), 4, 0, u"Kranwagen"_s), u"Kranwagen"_s);
        grid()->setCurrentRow(0);
        QCOMPARE(count(u"\"Verkäufer\" = 'Adam & Söhne'"_s), 1);
        QCOMPARE(count(u"Bezeichnung = 'Kranwagen'"_s), 1);

        // The remarks box follows the current row, here Glaswagen. Its edit is stored only once
        // the grid moves on to row 1.
        auto *remarks = control<QPlainTextEdit>(m_window.get(), u"txtBemerkungen"_s);
        QCOMPARE(remarks->toPlainText(), u"mit Kratzer"_s);
        remarks->setFocus();
        remarks->selectAll();
        typeText(remarks, u"neu lackiert"_s);
        grid()->setCurrentRow(1);
        QCOMPARE(count(u"Bemerkungen = 'neu lackiert'"_s), 1);

        // Letters reaching a number or a date cell are refused with the numbered error; nothing is stored.
        for (int column : {1, 4}) {
            // Errors are cleared on each pass, so each column must raise the one numbered message
            // itself when the grid leaves row 2 (Kühlwagen). Column 1 is Preis and column 4 is
            // ueberwiesen.
            m_fixture->clearErrors();
            grid()->setCurrentRow(2);
            grid()->model()->setData(grid()->model()->index(2, column), u"abc"_s, Qt::EditRole);
            grid()->setCurrentRow(0);
            QCOMPARE(m_fixture->errors(), QStringList{u"13: Datentypen unverträglich"_s});
        }
        // After both refused edits, Kühlwagen still holds its seeded price and paid timestamp.
        QCOMPARE(db().scalar(u"SELECT Preis FROM Waggons_G10 WHERE Bezeichnung = 'Kühlwagen'"_s).toDouble(), 34.5);
        QCOMPARE(db().scalar(u"SELECT ueberwiesen FROM Waggons_G10 WHERE Bezeichnung = 'Kühlwagen'"_s).toString(),
                 u"2026-01-05 00:00:00"_s);
    }

    void pictureAndItsSize()
    {
        // Only Glaswagen gets a picture file, placed in the g10 folder beneath the database
        // folder. Bierwagen on row 1 has no file, so the label shows an empty pixmap.
        QVERIFY(writePicture(m_fixture->databaseFolder() + u"/g10/GlasWagen.Bmp"_s, Qt::blue));
        open();
        auto *picture = control<QLabel>(m_window.get(), u"Bild_Abbildung"_s);
        grid()->setCurrentRow(0);
        QVERIFY(!picture->pixmap().isNull());
        grid()->setCurrentRow(1);
        QVERIFY(picture->pixmap().isNull());

        const QList<QWidget *> hidden{grid(), control<QWidget>(m_window.get(), u"txtBemerkungen"_s),
                                      control<QWidget>(m_window.get(), u"Panel"_s)};
        // The first click enlarges the picture and hides the grid, the remarks box and the panel.
        // The second click returns the picture to its designed place and shows all three again.
        QTest::mouseClick(picture, Qt::LeftButton);
        QCOMPARE(picture->geometry(), twipRect(150, 600, 9120, 4560));
        for (QWidget *w : hidden)
            QVERIFY(!w->isVisible());
        QTest::mouseClick(picture, Qt::LeftButton);
        QCOMPARE(picture->geometry(), twipRect(150, 8040, 4530, 2280));
        for (QWidget *w : hidden)
            QVERIFY(w->isVisible());
    }

    void deletingChosenRows()
    {
        // The scripted dialogs are created before the window opens so that the delete question is
        // answered by the script.
        ScriptedDialogs dialogs;
        open();
        grid()->setCurrentRow(1);
        grid()->clearSelection();
        // Rows 1 and 3 are Bierwagen and Rungenwagen. Answering No keeps all four rows, and the
        // question's text is checked.
        grid()->selectRow(1);
        grid()->selectRow(3);
        grid()->view()->setFocus();
        dialogs.answerMessages({Mb::No});
        QTest::keyClick(grid()->view(), Qt::Key_Delete);
        QCOMPARE(count(u"1 = 1"_s), 4);
        QCOMPARE(dialogs.messages().constLast().text, u"Ausgewählte Datensätze löschen?"_s);

        // Both rows are selected again before the second Delete. Answering Yes removes them,
        // leaving Glaswagen and Kühlwagen in the grid and two rows in the table.
        grid()->selectRow(1);
        grid()->selectRow(3);
        dialogs.answerMessages({Mb::Yes});
        QTest::keyClick(grid()->view(), Qt::Key_Delete);
        QCOMPARE(names(), (QStringList{u"Glaswagen"_s, u"Kühlwagen"_s}));
        QCOMPARE(count(u"1 = 1"_s), 2);
    }

    // The printed lines: a blank in Arial 8, then " n.  name" in 12 point, the first one further right.
    void print()
    {
        // Recording printers, a scripted print dialog and scripted message boxes are all set up
        // before opening, so the window's print path uses them.
        RecordingPrinterSystem printers;
        ScriptedCommonDialog dialog;
        ScriptedDialogs boxes;
        open();
        // Row 2 is made current so the test can check that printing leaves the list on that row.
        grid()->setCurrentRow(2);
        dialog.acceptPrinter(u"Laser Büro"_s);
        m_window->findChild<QAction *>(u"mnuDatei_drucken"_s)->trigger();
        QCOMPARE(dialog.requests().size(), 1);
        QCOMPARE(dialog.requests()[0].kind, CommonDialog::Kind::Printer);
        QCOMPARE(dialog.requests()[0].flags, 0xC0004);
        // There are five texts: the blank Arial 8 line, then one numbered line per wagon in table
        // order.
        const std::vector<PrintOp> lines = opsOfKind(*printers.lastLog(), PrintOp::Text);
        QCOMPARE(lines.size(), size_t(5));
        QCOMPARE(lines[0].text, u" "_s);
        QCOMPARE(lines[0].font.name, u"Arial"_s);
        QCOMPARE(lines[0].font.size, 8.0);
        QCOMPARE(lines[1].text, u" 1.  Glaswagen"_s);
        QCOMPARE(lines[1].font.size, 12.0);
        QVERIFY(!lines[1].font.bold && !lines[1].font.italic);
        // The first name shares the blank's line and starts to its right. Each later name starts
        // at the left edge on a lower line.
        QCOMPARE(lines[1].at.y(), lines[0].at.y());
        QVERIFY(lines[1].at.x() > 0);
        QCOMPARE(lines[2].text, u" 2.  Bierwagen"_s);
        QCOMPARE(lines[2].at.x(), 0.0);
        QVERIFY(lines[2].at.y() > lines[1].at.y());
        QCOMPARE(lines[4].text, u" 4.  Rungenwagen"_s);
        // A normal print ends its document and shows no message box.
        QCOMPARE(printers.lastLog()->back().kind, PrintOp::EndDocument);
        // The list keeps its row.
        QCOMPARE(grid()->currentRow(), 2);
        QVERIFY(boxes.messages().isEmpty());

        // Cancelled: nothing printed, nothing shown.
        const size_t before = printers.lastLog()->size();
        // Cancelling the dialog must leave the print log's length unchanged and show no box.
        dialog.cancel();
        m_window->findChild<QAction *>(u"mnuDatei_drucken"_s)->trigger();
        QCOMPARE(printers.lastLog()->size(), before);
        QVERIFY(boxes.messages().isEmpty());

        // Any other error: its number in a box without icon or title, nothing printed.
        printers.refusedPrinter = u"Etiketten"_s;
        // The recording printers refuse the printer named Etiketten. The error number then appears
        // in a single OK box with an empty title, and no fixture error is recorded.
        dialog.acceptPrinter(u"Etiketten"_s);
        m_window->findChild<QAction *>(u"mnuDatei_drucken"_s)->trigger();
        QCOMPARE(boxes.messages().size(), 1);
        QCOMPARE(boxes.messages()[0].text, u"Fehler  %1 aufgetreten !§"_s.arg(kPrinterErrorNumber));
        QCOMPARE(boxes.messages()[0].flags, Mb::OkOnly);
        QCOMPARE(boxes.messages()[0].title, QString());
        QVERIFY(m_fixture->errors().isEmpty());
    }

    void printContinuesOnNextPageAndAbortsOnError()
    {
        // The 150 names plus the leading blank give 151 texts. They run over more than one page
        // but still produce only one document end.
        QStringList names;
        for (int i = 1; i <= 150; ++i)
            names << u"Wagen %1"_s.arg(i);
        PrinterWithLog target;
        printAuctionNames(*target.printer, names);
        const std::vector<PrintOp> lines = target.ops(PrintOp::Text);
        QCOMPARE(lines.size(), size_t(151));
        QCOMPARE(target.ops(PrintOp::EndDocument).size(), size_t(1));
        QVERIFY(lines.back().page >= 2);
        // The first line of a new page stands at its top, and nothing is drawn below the bottom.
        const double bottom = target.printer->device().printableSize(target.printer->orientation()).height();
        // Every line from the second on stays above the printable height. Whenever the page
        // changes, the first line of the new page sits at y 0.
        for (size_t i = 1; i < lines.size(); ++i) {
            QVERIFY(lines[i].at.y() < bottom);
            if (lines[i].page != lines[i - 1].page)
                QCOMPARE(lines[i].at.y(), 0.0);
        }

        auto device = std::make_unique<FailingPrinterDevice>(2);
        // The log is taken before the device moves into the Printer, because the unique_ptr is
        // empty after the move.
        const auto log = device->log();
        Printer failing(std::move(device));
        // The device failure surfaces as AppError. The log then ends with the document aborted
        // rather than ended.
        QVERIFY_THROWS_EXCEPTION(AppError, printAuctionNames(failing, names));
        QCOMPARE(log->back().kind, PrintOp::AbortDocument);
    }

    // The main window's procedure opens the real list and waits until it closes.
    void userRoad()
    {
        // The wagon windows are registered so the main window's procedure can open G10 through the
        // registry.
        registerWagonWindows(WindowRegistry::instance());
        MainWindowOnFixture main(*m_fixture);
        bool seen = false;
        // The zero-delay timer runs this lambda inside the event loop of the blocking call below,
        // while the list is open. It checks that the list is visible, modal, without hourglass and
        // showing four rows. It then triggers beenden so the call can return.
        QTimer::singleShot(0, [&] {
            QWidget *window = WindowRegistry::instance().openWindow(kWaggonsG10);
            seen = window && window->isVisible() && window->isModal() && !hourglassShown()
                   && control<Grid>(window, u"DBTabelle"_s)->rowCount() == 4;
            if (window)
                window->findChild<QAction *>(u"mnuBeenden"_s)->trigger();
        });
        main->subWaggonsG10Zeigen();
        QVERIFY(seen);
        // Once the procedure returns, the registry no longer gives back a G10 window.
        QVERIFY(!WindowRegistry::instance().openWindow(kWaggonsG10));
        main->close();
    }
};

QTEST_MAIN(TestWaggonsG10)
#include "tst_waggons_g10.moc"
