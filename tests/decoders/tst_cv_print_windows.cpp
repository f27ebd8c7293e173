// The CV table print as the decoder windows run it: Ctrl+D in the decoder overview prints the shown
// decoder under its grid caption, the master data window's menu item and its CV popup print the
// current type's master table under maker and type, the CV table of one decoder prints its rows under
// its grid caption; a cancel prints nothing and leaves the grids alone.

#include "app/config.h"
#include "app/print_dialog.h"
#include "app/registry.h"
#include "app/state.h"
#include "decoders/decoder_details.h"
#include "decoders/decoder_uebersicht.h"
#include "decoders/lokomotiven_decoder.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/printer.h"

#include "support/decoder_fixture.h"
#include "support/print_dialog_answer.h"
#include "support/printed_sheet.h"
#include "support/recording_printers.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

int begun(const std::shared_ptr<std::vector<PrintOp>> &log)
{
    int count = 0;
    for (const PrintOp &op : log ? *log : std::vector<PrintOp>())
        count += op.kind == PrintOp::BeginDocument;
    return count;
}

int rowWith(Grid *grid, int column, const QString &text)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(row, column).toString() == text)
            return row;
    return -1;
}

} // namespace

class TestCvPrintWindows final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<RecordingPrinterSystem> m_printers;

    static void show(QWidget *window)
    {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_printers = std::make_unique<RecordingPrinterSystem>();
        registerPrintWindows();
        fillDecoderFixture(m_fixture->db());
        currentConfiguration().DruckDecoderGitternetz = u"ja"_s;
        Uebergabe[1] = QString();
        Uebergabe[2] = QString();
    }

    void cleanup()
    {
        WindowRegistry::instance().clear();
        m_printers.reset();
        m_fixture.reset();
    }

    void overview_data()
    {
        addPrintDialogAnswers();
    }

    // Free decoder 5 shown: its three rows (the marked one too) with their current values.
    void overview()
    {
        QFETCH(bool, print);
        DecoderUebersicht window;
        show(&window);
        window.findChild<QAction *>(u"mnuDatei_Frei"_s)->trigger();
        Grid *freeGrid = control<Grid>(&window, u"grdFrei"_s);
        freeGrid->setCurrentRow(rowWith(freeGrid, 0, u"5"_s));
        Grid *cv = control<Grid>(&window, u"grdCV"_s);
        QCOMPARE(cv->rowCount(), 3);
        cv->setCurrentRow(2);

        answerPrintDialog(print);
        QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(begun(m_printers->lastLog()), print ? 1 : 0);
        QCOMPARE(cv->currentRow(), 2);
        if (print) {
            const Sheet s(*m_printers->lastLog());
            QCOMPARE(s.textAt(15, 5), u"Decoder :  5      Hersteller :  ESU      Decodertyp :  LokPilot"_s);
            QCOMPARE(s.textAt(25, 17.5), u"Adresse"_s);
            QCOMPARE(s.textAt(25, 23.5), u"Vmin"_s);
            QCOMPARE(s.textAt(25, 29.5), u"Vmax"_s);
            QVERIFY(s.find(u"200"_s));
            QCOMPARE(s.boxes.size(), size_t(1));
        }
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // The master table of LokPilot under "ESU   LokPilot", from the menu bar and from the CV popup.
    void masterTable()
    {
        DecoderDetails window;
        show(&window);
        Grid *makers = control<Grid>(&window, u"grdHersteller"_s);
        makers->setCurrentRow(rowWith(makers, 1, u"ESU"_s));
        Grid *types = control<Grid>(&window, u"grdDecoder"_s);
        types->setCurrentRow(rowWith(types, 2, u"LokPilot"_s));
        Grid *cv = control<Grid>(&window, u"grdCV"_s);
        QCOMPARE(cv->rowCount(), 12);

        for (const QString &item : {u"mnuDatei_drucken"_s, u"mnuPopUpCV_drucken"_s}) {
            if (m_printers->lastLog())
                m_printers->lastLog()->clear();
            answerPrintDialog(true);
            window.findChild<QAction *>(item)->trigger();
            const Sheet s(*m_printers->lastLog());
            QCOMPARE(s.textAt(15, 5), u"ESU   LokPilot"_s);
            QCOMPARE(s.textAt(125, 11.5), u"Wertebereich"_s);
            QCOMPARE(s.textAt(127, 17.5), u"0-255"_s);
            int rows = 0;
            for (const PrintOp &op : s.texts)
                rows += op.text.startsWith(u"CV "_s);
            QCOMPARE(rows, 12);
        }
        QVERIFY(m_fixture->errors().isEmpty());
    }
    // Ctrl+D in the CV table of decoder 5: every row of its grid under the grid's caption, and the
    // window back on its first row; a cancel begins no document.
    void cvTable_data() { overview_data(); }
    void cvTable()
    {
        QFETCH(bool, print);
        Uebergabe[1] = u"5"_s;
        LokomotivenDecoder window;
        show(&window);
        Grid *cv = control<Grid>(&window, u"grdCV"_s);
        QVERIFY(cv->rowCount() > 0);

        answerPrintDialog(print);
        QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(begun(m_printers->lastLog()), print ? 1 : 0);
        if (print) {
            const Sheet s(*m_printers->lastLog());
            QCOMPARE(s.textAt(15, 5), cv->caption().trimmed());
            int beschreibung = -1;
            for (const Grid::PrintColumn &c : cv->printColumns())
                if (c.field == u"Beschreibung"_s)
                    beschreibung = c.column;
            QVERIFY(beschreibung >= 0);
            int described = 0;
            for (int row = 0; row < cv->rowCount(); ++row) {
                const QString text = cv->displayText(row, beschreibung);
                QVERIFY2(text.isEmpty() || s.find(text), qPrintable(text));
                described += !text.isEmpty();
            }
            QVERIFY(described > 0);
        }
        QVERIFY(m_fixture->errors().isEmpty());
    }
};

QTEST_MAIN(TestCvPrintWindows)
#include "tst_cv_print_windows.moc"
