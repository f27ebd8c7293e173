// The CV table of one decoder as its user meets it: the form and its menus, the seed rows of a decoder
// set up by hand, the grid's height, adding, sorting and marking rows, the protocol written on every
// close, and the pending cell edit stored when the "IntelliBox" menu opens.

#include "app/registry.h"
#include "app/state.h"
#include "decoders/cv_tabelle.h"
#include "decoders/lokomotiven_decoder.h"
#include "decoders/register.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/twips.h"

#include "support/grid_typing.h"
#include "support/help_recorder.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QtTest>

using namespace Qt::StringLiterals;

// Each test starts from a fresh fixture with the Decoder and Protokolle tables emptied, fills
// decoder rows by hand, then opens the window through open(); the window deletes itself when
// closed, and cleanup deletes one that a test left open.
class TestCvTabelle final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<WindowFixture> m_fixture;
    // A QPointer turns null once the self-deleting window is gone, which closeWindow waits for and
    // cleanup checks before deleting.
    QPointer<LokomotivenDecoder> m_window;

    Database &db() { return m_fixture->db(); }
    // The grid is looked up by name on each call, so it always belongs to the window open at that
    // moment.
    Grid *grid() { return control<Grid>(m_window, u"grdCV"_s); }
    QAction *item(const QString &name)
    {
        // A missing menu item stops the whole run through qFatal instead of failing one check.
        auto *found = m_window->findChild<QAction *>(name);
        if (!found)
            qFatal("missing item %s", qPrintable(name));
        return found;
    }

    // The window reads both transfer slots while it is being built, so they must be set before
    // showSelfDeleting; with the default, slot 2 holds an empty QVariant.
    void open(const QVariant &slot1, const QVariant &slot2 = {})
    {
        Uebergabe[1] = slot1;
        Uebergabe[2] = slot2;
        m_window = showSelfDeleting<LokomotivenDecoder>();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void closeWindow()
    {
        m_window->close();
        // Closing only schedules the deletion, so QTRY_VERIFY keeps processing events until the
        // pointer has gone null.
        QTRY_VERIFY(m_window.isNull());
    }

    // Decoder `id` with one row per CV given, in the order given.
    void addRows(qint64 id, const QList<int> &cvs, bool marked = false)
    {
        // Each row gets the description "CV n" and twice its CV as text for the current value, so
        // CV 2 holds "4"; a marked row stores -1 in DelMark and an unmarked one stores 0.
        for (int cv : cvs)
            db().execute(u"INSERT INTO Decoder (ID, CV, Beschreibung, aktuell, DelMark) VALUES (?, ?, ?, ?, ?)"_s,
                         {id, cv, u"CV %1"_s.arg(cv), QString::number(cv * 2), marked ? -1 : 0});
    }
    QList<int> shownCvs()
    {
        QList<int> cvs;
        // Column 1 is the CV column, read in the order the grid shows its rows.
        for (int row = 0; row < grid()->rowCount(); ++row)
            cvs << grid()->value(row, 1).toInt();
        return cvs;
    }
    // Converting back to twips lets the checks compare against the twip values used by
    // CvTable::gridHeight.
    int gridHeightTwips() { return pixelsToTwips(grid()->height()); }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        // Both tables start empty, so the row counts and the protocol row that a test checks come
        // from that test alone.
        db().execute(u"DELETE FROM Decoder"_s);
        db().execute(u"DELETE FROM Protokolle"_s);
    }
    void cleanup()
    {
        // A test that fails before closing its window leaves it open; it is deleted here, before
        // the fixture that owns the database goes away.
        if (m_window)
            delete m_window;
        m_fixture.reset();
    }

    // The layout is checked against fixed twip positions and sizes, and decoder 7 is given two
    // rows so that it opens without seeding.
    void formControlsAndMenus()
    {
        addRows(7, {1, 2});
        HelpRecorder help;
        open(7);
        QCOMPARE(m_window->objectName(), u"frmLokomotiven_Decoder"_s);
        QCOMPARE(m_window->windowTitle(), u" CV-Tabelle"_s);
        QCOMPARE(m_window->frameGeometry().topLeft(), QPoint(0, 0));
        QCOMPARE(grid()->geometry().topLeft(), twipRect(120, 120, 1, 1).topLeft());
        QCOMPARE(grid()->width(), twipsToPixels(10575));
        QCOMPARE(grid()->caption(), u" Decoder 7"_s);
        QCOMPARE(grid()->marqueeStyle(), GridMarqueeStyle::HighlightRowRaiseCell);
        QVERIFY(grid()->allowUpdate());
        QVERIFY(!grid()->allowAddNew());

        // Caption = field, width, shown, characters accepted.
        const QList<std::tuple<QString, double, bool, int>> columns{
            {u"ID"_s, 480, false, 11},           {u"CV"_s, 615, true, 5},
            {u"Beschreibung"_s, 5805, true, 50}, {u"Wertebereich"_s, 1290, true, 12},
            {u"Werkseinstellung"_s, 1680, true, 10}, {u"aktuell"_s, 870, true, 3},
            {u"DelMark"_s, 1050, false, 0}};
        // There are seven columns; ID and DelMark are bound but hidden.
        QCOMPARE(grid()->columnCount(), int(columns.size()));
        for (int c = 0; c < columns.size(); ++c) {
            const auto &[name, width, shown, chars] = columns.at(c);
            QCOMPARE(grid()->column(c).field, name);
            QCOMPARE(grid()->column(c).caption, name);
            QCOMPARE(grid()->columnWidthTwips(c), width);
            QCOMPARE(grid()->column(c).visible, shown);
            QCOMPARE(grid()->column(c).resizable, false);
            // DelMark has no character limit in the table, so its entry of 0 skips that check.
            if (chars > 0)
                QCOMPARE(grid()->column(c).dataWidth, chars);
        }

        const QList<std::tuple<QString, QString, QRect>> boxes{
            {u"Label_0"_s, u"Anmerkungen"_s, {}}, {u"Label_1"_s, u"Protokoll"_s, {}}};
        for (const auto &[name, text, rect] : boxes)
            QCOMPARE(control<QLabel>(m_window, name)->text(), text);
        QCOMPARE(control<QLabel>(m_window, u"Label_0"_s)->pos(), twipRect(180, 7320, 1, 1).topLeft());
        QCOMPARE(control<QLabel>(m_window, u"Label_1"_s)->pos(), twipRect(6510, 7320, 1, 1).topLeft());
        QCOMPARE(control<QPlainTextEdit>(m_window, u"txtBemerkung"_s)->geometry(), twipRect(120, 7620, 5655, 2685));
        auto *combo = control<QComboBox>(m_window, u"cmbProtokolle"_s);
        QCOMPARE(combo->geometry().topLeft(), twipRect(6480, 7620, 2100, 360).topLeft());
        QVERIFY(combo->isEditable());
        QVERIFY(m_window->findChild<DataBinding *>(u"Data"_s));

        // Each menu row reads "objectName|text", with a third part for a shortcut; "|-" is a
        // separator that has no name.
        auto *bar = control<QMenuBar>(m_window, u"menuBar"_s);
        // "&?" and what follows stand at the right end of the bar.
        QCOMPARE(menuRows(bar), (QStringList{u"mnuDatei|&Datei"_s, u"mnuIB|IntelliBox"_s, u"|-"_s, u"mnuHilfe|&?"_s,
                                             u"mnuSchliessen|s&chließen"_s}));
        QCOMPARE(menuRows(control<QMenu>(m_window, u"mnuDatei"_s)),
                 (QStringList{u"mnuDatei_neu|CV hinzufügen"_s, u"mnuDatei_sortieren|Tabelle nach CV sortieren"_s,
                              u"mnuDatei_L1|-"_s, u"mnuDatei_drucken|Decocder-Parameter drucken         |Ctrl+D"_s,
                              u"mnuDatei_L2|-"_s, u"mnuDatei_Delete_0|CV zum Löschen markieren"_s,
                              u"mnuDatei_Delete_1|Löschmarkierung entfernen"_s, u"mnuDatei_L3|-"_s,
                              u"mnuDatei_Export|CV-Tabelle e&xportieren"_s,
                              u"mnuDatei_Import|CV-Tabelle &importieren"_s, u"mnuDatei_L4|-"_s,
                              u"mnuDatei_schliessen|s&chließen"_s}));
        QCOMPARE(menuRows(control<QMenu>(m_window, u"mnuIB"_s)),
                 (QStringList{u"mnuIB_aktCVeinlesen|aktuelle CV einlesen"_s,
                              u"mnuIB_aktCVschreiben|aktuelle CV schreiben"_s, u"mnuIB_L1|-"_s,
                              u"mnuIB_alleLesen|alle CVs einlesen"_s, u"mnuIB_alleSchreiben|alls CVs schreiben"_s,
                              u"mnuIB_L2|-"_s, u"mnuIB_Abbrechen|Übertragung abbrechen          "_s}));

        // Help goes out as command 0 with a topic page, and the recorder keeps every request it
        // receives.
        item(u"mnuHilfe"_s)->trigger();
        QCOMPARE(help.requests().size(), 1);
        QCOMPARE(help.requests().at(0).command, 0);
        QCOMPARE(help.requests().at(0).topic, u"CV_kopieren.htm"_s);

        // The registry knows the window by its name.
        WindowRegistry::instance().clear();
        // Registering into a cleared registry shows that the decoder windows' registration itself
        // adds this form under its object name.
        registerDecoderWindows(WindowRegistry::instance());
        QVERIFY(WindowRegistry::instance().has(u"frmLokomotiven_Decoder"_s));
    }

    // A decoder without rows starts with CV 1 to 3; slot 2 gives their type only when it names one.
    void seedRows_data()
    {
        // The value -1 stands for the key of the type inserted in seedRows, because that key is
        // only known after the insert; the text form checks that a numeric string names the type
        // as well.
        QTest::addColumn<QVariant>("slot2");
        QTest::addColumn<bool>("typed");
        QTest::newRow("type key") << QVariant(-1) << true;
        QTest::newRow("type key as text") << QVariant(u"-1"_s) << true;
        QTest::newRow("mode word frei") << QVariant(u"frei"_s) << false;
        QTest::newRow("mode word NEU") << QVariant(u"NEU"_s) << false;
        QTest::newRow("no such type") << QVariant(987654) << false;
        QTest::newRow("empty") << QVariant(QString()) << false;
        QTest::newRow("rich text") << QVariant(u"<p>12</p>"_s) << false;
    }
    void seedRows()
    {
        QFETCH(QVariant, slot2);
        QFETCH(bool, typed);
        db().execute(u"INSERT INTO Typ_Decoder (ID, Name) VALUES (1, 'Typ A')"_s);
        // The newest DecID is the key of the type just inserted; the placeholder is replaced by it
        // as a number or as text, matching the form of the row.
        const qint64 typ = db().scalar(u"SELECT MAX(DecID) FROM Typ_Decoder"_s).toLongLong();
        if (slot2 == QVariant(-1))
            slot2 = typ;
        else if (slot2 == QVariant(u"-1"_s))
            slot2 = QString::number(typ);
        open(42, slot2);
        QCOMPARE(shownCvs(), (QList<int>{1, 2, 3}));
        QCOMPARE(grid()->currentRow(), 0);
        // Three rows give 1665 twips, which is 3 × 270 + 855.
        QCOMPARE(gridHeightTwips(), 1665);
        const auto rs = db().openRecordset(u"SELECT * FROM Decoder WHERE ID = 42 ORDER BY CV"_s);
        // The cursor moves on together with cv, so row n must hold CV n; a seed row carries only
        // its CV and, when slot 2 names a type, that type's key.
        for (int cv = 1; cv <= 3; ++cv, rs->moveNext()) {
            QCOMPARE(rs->value(u"CV"_s).toInt(), cv);
            QCOMPARE(rs->value(u"DecID"_s), typed ? QVariant(typ) : QVariant());
            for (const QString &field : {u"Beschreibung"_s, u"Wertebereich"_s, u"Werkseinstellung"_s, u"aktuell"_s,
                                         u"Bemerkung"_s})
                QVERIFY2(rs->value(field).isNull(), qPrintable(field));
        }
        // Exactly three rows are seeded, and slot 1 still holds the decoder after opening.
        QVERIFY(rs->eof());
        QCOMPARE(Uebergabe[1], QVariant(42));
    }

    void markedDecoderIsNotSeeded()
    {
        // The rows are inserted as CV 4 then CV 1, all marked; they show sorted by CV in white on
        // red, and because the decoder already has rows no seed rows are added.
        addRows(5, {4, 1}, true);
        open(5);
        QCOMPARE(shownCvs(), (QList<int>{1, 4}));
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(grid()->rowStyle(row).foreground, QColor(255, 255, 255));
            QCOMPARE(grid()->rowStyle(row).background, QColor(255, 0, 0));
        }
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Decoder"_s).toInt(), 2);
    }

    void slotOneMustNameADecoder()
    {
        Uebergabe[1] = u"frei"_s;
        // Slot 1 that is not a decoder number makes the constructor throw AppError before it
        // writes anything.
        QVERIFY_THROWS_EXCEPTION(AppError, LokomotivenDecoder window);
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Decoder"_s).toInt(), 0);
    }

    void gridHeightFollowsRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");
        // From these values the height is 270 twips per row plus 855, capped at 7080: 23 rows give
        // 7065, and 24 rows would give 7335, so they are held at 7080.
        QTest::newRow("1") << 1 << 1125;
        QTest::newRow("23") << 23 << 7065;
        QTest::newRow("24") << 24 << 7080;
        QTest::newRow("60") << 60 << 7080;
    }
    void gridHeightFollowsRows()
    {
        QFETCH(int, rows);
        QFETCH(int, height);
        // The static height is checked first, then the height the open window actually gives its
        // grid.
        QCOMPARE(CvTable::gridHeight(rows), height);
        QList<int> cvs;
        for (int cv = 1; cv <= rows; ++cv)
            cvs << cv;
        addRows(9, cvs);
        open(9);
        QCOMPARE(gridHeightTwips(), height);
        // The description column keeps its 5805 twips whatever the number of rows.
        QCOMPARE(grid()->columnWidthTwips(2), 5805.0);
        // Up to 23 rows every row shows; from 24 on the grid scrolls.
        QCOMPARE(grid()->view()->verticalScrollBar()->maximum() > 0, rows > 23);
        // The grid never reaches the remark box below it.
        QVERIFY(grid()->geometry().bottom() < control<QPlainTextEdit>(m_window, u"txtBemerkung"_s)->y());
    }

    void addSortAndMark()
    {
        // Decoder 4 also has a row, so the window must show only decoder 3's rows, and the marking
        // checks, which count over the whole table, show that marks stay within decoder 3.
        addRows(3, {5, 1, 9});
        addRows(4, {1});
        open(3);
        QCOMPARE(shownCvs(), (QList<int>{1, 5, 9}));
        grid()->setCurrentRow(1);

        // A new row goes to the end of the grid with its CV cell in edit, and the database gains a
        // row for decoder 3 with no CV and no type yet.
        item(u"mnuDatei_neu"_s)->trigger();
        QCOMPARE(grid()->rowCount(), 4);
        QCOMPARE(grid()->currentRow(), 3);
        QCOMPARE(grid()->currentColumn(), 1);
        // Four rows give 1935 twips.
        QCOMPARE(gridHeightTwips(), 270 * 4 + 855);
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Decoder WHERE ID = 3 AND CV IS NULL AND DecID IS NULL"_s).toInt(), 1);
        auto *editor = grid()->view()->findChild<QLineEdit *>();
        QVERIFY(editor && editor->isVisible());
        typeText(editor, u"3"_s);
        grid()->commitEdit();
        // The typed CV stays in the last row until the table is sorted from the menu.
        QCOMPARE(shownCvs(), (QList<int>{1, 5, 9, 3}));

        item(u"mnuDatei_sortieren"_s)->trigger();
        QCOMPARE(shownCvs(), (QList<int>{1, 3, 5, 9}));

        // Marks touch the current row alone; a second mark keeps it marked.
        grid()->setCurrentRow(2);
        item(u"mnuDatei_Delete_0"_s)->trigger();
        item(u"mnuDatei_Delete_0"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Decoder WHERE DelMark <> 0"_s).toInt(), 1);
        QCOMPARE(db().scalar(u"SELECT CV FROM Decoder WHERE DelMark <> 0"_s).toInt(), 5);
        QCOMPARE(grid()->rowStyle(2).background, QColor(255, 0, 0));
        QVERIFY(!grid()->rowStyle(1).background.isValid());
        item(u"mnuDatei_Delete_1"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Decoder WHERE DelMark <> 0"_s).toInt(), 0);
        QVERIFY(!grid()->rowStyle(2).background.isValid());
    }

    void contextMenuIsTheFileMenu()
    {
        addRows(3, {1});
        open(3);
        auto *datei = control<QMenu>(m_window, u"mnuDatei"_s);
        // The grid's right-button signal opens the file menu at that global point; it is closed
        // again so that no popup is left open in the next test.
        emit grid()->rightButton(m_window->mapToGlobal(QPoint(50, 50)));
        QTRY_VERIFY(datei->isVisible());
        datei->close();
    }

    void openingIntelliBoxStoresPendingEdit()
    {
        addRows(3, {1, 2});
        open(3);
        grid()->setCurrentRow(1);
        // The 77 goes into the aktuell column of CV 2 and the editor stays open; the table still
        // holds 2 × 2 = "4" until the IntelliBox menu is about to show.
        QVERIFY(typeWithoutEnding(grid(), 1, 5, u"77"_s));
        auto *remark = control<QPlainTextEdit>(m_window, u"txtBemerkung"_s);
        QCOMPARE(db().scalar(u"SELECT aktuell FROM Decoder WHERE CV = 2"_s).toString(), u"4"_s);
        emit control<QMenu>(m_window, u"mnuIB"_s)->aboutToShow();
        QCOMPARE(db().scalar(u"SELECT aktuell FROM Decoder WHERE CV = 2"_s).toString(), u"77"_s);
        // The remark follows the same rule: typed text reaches the current row's Bemerkung only
        // when the IntelliBox menu next opens.
        remark->setFocus();
        typeText(remark, u"neu"_s);
        emit control<QMenu>(m_window, u"mnuIB"_s)->aboutToShow();
        QCOMPARE(db().scalar(u"SELECT Bemerkung FROM Decoder WHERE CV = 2"_s).toString(), u"neu"_s);
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // The protocol is written on every close, changed or not, also a text that the list lacks.
    void protocolStoredOnClose_data()
    {
        // A null stored value means no Protokolle row exists before opening, a null typed value
        // leaves the combo untouched, and an empty typed value clears it.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no row, untouched") << QString() << QString() << QString();
        QTest::newRow("no row, chosen") << QString() << u"DCC 28"_s << u"DCC 28"_s;
        QTest::newRow("row kept") << u"Eigenbau"_s << QString() << u"Eigenbau"_s;
        QTest::newRow("row changed") << u"mfx"_s << u"MM 14"_s << u"MM 14"_s;
        QTest::newRow("row emptied") << u"mfx"_s << u""_s << u""_s;
    }
    void protocolStoredOnClose()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        addRows(8, {1});
        // The protocol row is inserted only for the cases that start with one.
        if (!stored.isNull())
            db().execute(u"INSERT INTO Protokolle (ID, Name) VALUES (8, ?)"_s, {stored});
        open(8);
        auto *combo = control<QComboBox>(m_window, u"cmbProtokolle"_s);
        QCOMPARE(combo->currentText(), stored.isNull() ? QString() : stored);
        // The list offers nine protocols, beginning with "DCC 14", whatever row is stored.
        QCOMPARE(combo->count(), 9);
        QCOMPARE(combo->itemText(0), u"DCC 14"_s);
        if (!typed.isNull())
            combo->setEditText(typed);
        closeWindow();
        // One row afterwards in every case: closing inserts the protocol when none exists and
        // updates it otherwise.
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Protokolle WHERE ID = 8"_s).toInt(), 1);
        QCOMPARE(db().scalar(u"SELECT Name FROM Protokolle WHERE ID = 8"_s).toString(), expected);
        QCOMPARE(Uebergabe[1], QVariant(8));
    }

    // Escape is no way out: a window gone without its close would leave the protocol unstored and a
    // waiting transfer with nobody to abort it.
    void escapeKeepsTheWindowOpen()
    {
        addRows(8, {1});
        open(8);
        control<QComboBox>(m_window, u"cmbProtokolle"_s)->setEditText(u"MM 14"_s);
        grid()->setFocus();
        // Escape is sent while the grid has focus; the window stays open and no protocol row
        // exists until closeWindow really closes it.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QVERIFY(m_window && m_window->isVisible());
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Protokolle WHERE ID = 8"_s).toInt(), 0);
        closeWindow();
        QCOMPARE(db().scalar(u"SELECT Name FROM Protokolle WHERE ID = 8"_s).toString(), u"MM 14"_s);
    }
};

QTEST_MAIN(TestCvTabelle)
#include "tst_cv_tabelle.moc"
