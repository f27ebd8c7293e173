// The wagon prints from the user's side: the overview's Ctrl+D prints the list with the wagon's own
// configuration keys; from the main window's pictograms "Wagen Übersicht" and "Wagen Details" Ctrl+D
// sends the list and the sheet through the print dialog to the PDF printer, into Ausdrucke/.

#include "app/config.h"
#include "app/main_window.h"
#include "app/print_dialog.h"
#include "app/registry.h"
#include "kit/rotated_text.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "wagons/register.h"
#include "wagons/wagen_details.h"
#include "wagons/wagen_uebersicht.h"

#include "support/main_window_on_fixture.h"
#include "support/print_dialog_answer.h"
#include "support/printed_sheet.h"
#include "support/recording_printers.h"
#include "support/shell_recorder.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QDir>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestWagonPrintRoads final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_fixture;

    Database &db() { return m_fixture->db(); }

    // Opens the window through the pictogram, presses Ctrl+D in it with the dialog answered "&drucken",
    // and closes it again.
    void printFromPictogram(MainWindow &main, int pictogram, const QString &window)
    {
        bool printed = false;
        const WhenShown<> poll(window, [&](QWidget *w) {
            // The shortcut reaches the window once it is the active one.
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            answerPrintDialog(true);
            QTest::keyClick(w, Qt::Key_D, Qt::ControlModifier);
            printed = true;
            w->close();
        });
        QTest::mouseDClick(main.pictogram(pictogram), Qt::LeftButton);
        QVERIFY(printed);
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        db().execute(u"DELETE FROM Wagen"_s);
        db().execute(u"INSERT INTO Wagen (ID, lfdNr, Gattung, Kategorie, Hersteller, Epoche, Preis, DelMark) VALUES "
                     "(31, 1, 'Eaos', 'Güterwagen', 'Märklin', 'IV', 1234.5, 0), "
                     "(32, 2, 'Rmms', 'Güterwagen', 'Röwa', 'III', 99, 0)"_s);
        Konfiguration &k = konfiguration();
        k.DruckWagenUeTitel = u"Wagenliste"_s;
        k.DruckWagenUeGitternetz = u"ja"_s;
        k.DruckWagenDetailsTitel = u"Wagen "_s;
        k.DruckWagenDetailsDatenfeld = u"Gattung"_s;
        k.DruckLokUeTitel = u"Lokliste"_s;
        k.DruckLokUeGitternetz = u"nein"_s;
    }

    void cleanup()
    {
        WindowRegistry::instance().clear();
        m_fixture.reset();
    }

    // The wagon keys, not the locomotive ones: title, ruled page; the grid back on its first row.
    void overviewUsesTheWagonKeys()
    {
        RecordingPrinterSystem printers;
        registerPrintWindows();
        WagenUebersicht overview;
        overview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overview));
        Grid *grid = control<Grid>(&overview, u"DBTabelle"_s);
        grid->setCurrentRow(1);
        answerPrintDialog(true);
        QTest::keyClick(&overview, Qt::Key_D, Qt::ControlModifier);
        const auto log = printers.lastLog();
        QVERIFY(log);
        const Sheet sheet(*log);
        const QStringList texts = sheet.textList();
        QCOMPARE(texts.first(), u"Wagenliste     "_s);
        QVERIFY(texts.contains(u"Eaos"_s));
        QVERIFY(texts.contains(u"Röwa"_s));
        QVERIFY(texts.contains(u"Seite 1"_s));
        QCOMPARE(sheet.boxes.size(), size_t(1));
        QCOMPARE(grid->currentRow(), 0);
        QCOMPARE(appPrinter().orientation(), Orientation::Querformat);
        QVERIFY(m_fixture->errors().isEmpty());
    }

    void pdfPrinterFromThePictograms()
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("a printer is installed; the road leads to the PDF printer only without one");
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            QSKIP("pdftotext is not installed");
        ShellRecorder shell; // the viewer the PDF printer opens
        resetAppPrinter();
        registerPrintWindows();
        registerWagonWindows(WindowRegistry::instance());
        MainWindowOnFixture main(*m_fixture);

        const QDir folder(m_fixture->programFolder() + u"/Ausdrucke"_s);
        printFromPictogram(*main.get(), 6, kWagenUebersicht);
        QStringList files = folder.entryList({u"*.pdf"_s}, QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 1);
        QVERIFY(files[0].startsWith(u"frmWagen_Uebersicht_"_s));
        QString text = pdfText(folder.filePath(files[0]));
        for (const QString &expected : {u"Wagenliste"_s, u"Eaos"_s, u"Röwa"_s, u"Seite 1"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected));

        printFromPictogram(*main.get(), 5, kWagenDetails);
        files = folder.entryList({u"frmWagen_Details_*.pdf"_s}, QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 1);
        text = pdfText(folder.filePath(files[0]));
        for (const QString &expected : {u"Wagen Eaos"_s, u"Gattung | Wagen Nr"_s, u"Märklin"_s, u"1.234,50"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        QCOMPARE(shell.openedFiles().size(), 2);
        QVERIFY(m_fixture->errors().isEmpty());
        resetAppPrinter();
    }
};

QTEST_MAIN(TestWagonPrintRoads)
#include "tst_wagon_print_roads.moc"
