// The accessories window: totals written after an edit, whole-table footers, filters with their
// captions and the new-row line, marks, the popup's picture name and the road from the main window.

#include "app/main_window.h"
#include "app/registry.h"
#include "inventories/register.h"
#include "inventories/zubehoer.h"
#include "kit/list_commands.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/grid.h"

#include "support/bound_fields.h"
#include "support/main_window_on_fixture.h"
#include "support/menu_actions.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"
#include "support/workbook_fixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestZubehoer final : public QObject, private WindowUnderTest<Zubehoer>
{
    Q_OBJECT

private:
    void open() { showWindow(); }

    QVariant total(const QString &item)
    {
        return db().scalar(u"SELECT Gesamtpreis FROM Zubehoer WHERE Gegenstand = ?"_s, {item});
    }

    QStringList visibleEntries(const QString &submenu) { return texts(m_window->findChild<QMenu *>(submenu), true); }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        db().execute(u"DELETE FROM Zubehoer"_s);
        db().execute(u"INSERT INTO Zubehoer (Gegenstand, Kategorie, Stueck, Hersteller, BestellNr, Preis, Gesamtpreis, DelMark) VALUES "
                     "('Weiche', 'Weichen', 2, 'Märklin', '4711', 12.5, 25, 0), "
                     "('Signal', 'Signale', 1, 'Viessmann', '4010', 30, 30, -1), "
                     "('Gleis', '', 10, 'Märklin', '5106', 2, 20, 0), "
                     "('Lampe', NULL, 1, 'Brawa', NULL, 5, 5, 0)"_s);
    }

    void cleanup()
    {
        closeAll();
    }

    void form()
    {
        open();
        QCOMPARE(m_window->objectName(), u"frmZubehoer"_s);
        QCOMPARE(m_window->windowTitle(), u" Trassenhof Zubehör"_s);
        QCOMPARE(m_window->frameGeometry().size(), QSize(1024, 740));
        QStringList top;
        for (QAction *a : m_window->findChild<QMenuBar *>()->actions())
            if (a->isVisible())
                top << (a->isSeparator() ? u"-"_s : a->text());
        QCOMPARE(top, (QStringList{u"&Datei"_s, u"&Filter"_s, u"&suchen"_s, u"-"_s, u"&?"_s, u"s&chließen"_s}));
        QCOMPARE(action(u"mnuPopUp_Del_0"_s)->text(), u"Zubehör zum Löschen markieren       "_s);
        QCOMPARE(action(u"mnuSuchen_inAnmerkungen"_s)->text(), u"in &Anmerkungen           "_s);
        QVERIFY(grid()->columnFooters());
        QCOMPARE(grid()->footerText(0), u"Summen"_s);
        QCOMPARE(grid()->footerText(2), QString());
        QCOMPARE(grid()->rowCount(), 4);
        QVERIFY(grid()->allowAddNew());
    }

    // Price times quantity lands in the total (0 included); the footers sum the whole table.
    void totals()
    {
        open();
        QAbstractItemModel *model = grid()->model();
        QVERIFY(model->setData(model->index(0, 2), 3));
        emit grid()->afterColEdit(0, 2);
        QCOMPARE(total(u"Weiche"_s).toDouble(), 37.5);
        QCOMPARE(grid()->footerText(2), u"15"_s);
        QCOMPARE(grid()->footerText(7), u"92,50"_s);
        QVERIFY(model->setData(model->index(0, 2), 0));
        emit grid()->afterColEdit(0, 2);
        QCOMPARE(total(u"Weiche"_s).toDouble(), 0.0);
        // Sums run over the table, also while a filter shows fewer rows.
        action(u"mnuFilter_DelMark"_s)->trigger();
        QCOMPARE(grid()->rowCount(), 1);
        QCOMPARE(grid()->caption(), u"Filter: zum Löschen vorgesehen"_s);
        QVERIFY(!grid()->allowAddNew());
    }

    // The category submenu from the accessories themselves; a filter keeps the new-row line.
    void filters()
    {
        open();
        QMenu *kategorie = m_window->findChild<QMenu *>(u"mnuFilter_Kategorie"_s);
        QCOMPARE(visibleEntries(u"mnuFilter_Kategorie"_s), (QStringList{u"Weichen"_s, u"Signale"_s}));
        kategorie->actions().at(2)->trigger();
        QCOMPARE(grid()->caption(), u"Filter: Kategorie = Signale"_s);
        QCOMPARE(grid()->rowCount(), 1);
        QVERIFY(grid()->allowAddNew());
        action(u"mnuFilter_AlleAnzeigen"_s)->trigger();
        QCOMPARE(grid()->rowCount(), 4);
        QCOMPARE(grid()->caption(), QString());
        QVERIFY(!grid()->allowAddNew());
    }

    // A click with the right button on the list opens its popup there.
    void popupOnRightButton()
    {
        open();
        auto *popup = m_window->findChild<QMenu *>(u"mnuPopUp"_s);
        QVERIFY(!popup->isVisible());
        QTest::mouseClick(grid()->view()->viewport(), Qt::RightButton, {}, QPoint(40, 30));
        QTRY_VERIFY(popup->isVisible());
        popup->hide();
    }

    // The popup names the picture the order number gives and writes it; marks are drawn white on red.
    void popupAndMarks()
    {
        open();
        grid()->setCurrentRow(0);
        QCOMPARE(action(u"mnuPopUp_Copy"_s)->text(), u"Abbildung --> \"4711.jpg\""_s);
        action(u"mnuPopUp_Copy"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT Abbildung FROM Zubehoer WHERE Gegenstand = 'Weiche'"_s).toString(), u"4711.jpg"_s);
        action(u"mnuPopUp_Del_0"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT DelMark FROM Zubehoer WHERE Gegenstand = 'Weiche'"_s).toInt(), -1);
        QCOMPARE(grid()->rowStyle(0).background, QColor(255, 0, 0));
    }

    // Letters typed into Preis are refused with the numbered type message; nothing is stored and the
    // total stays as it was.
    void priceRefusesLetters()
    {
        open();
        QAbstractItemModel *model = grid()->model();
        QVERIFY(!model->setData(model->index(0, 6), u"zwölf"_s));
        QCOMPARE(m_fixture->errors(), QStringList{u"13: Datentypen unverträglich"_s});
        QCOMPARE(db().scalar(u"SELECT Preis FROM Zubehoer WHERE Gegenstand = 'Weiche'"_s).toDouble(), 12.5);
        QCOMPARE(total(u"Weiche"_s).toDouble(), 25.0);
    }

    // A click on any of the nine headings lists the rows in that column's order, over the whole table
    // (the filter and its caption go). Each column orders the four items differently.
    void headingSortsEveryColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("order");
        const QString g = u"Gleis"_s, l = u"Lampe"_s, si = u"Signal"_s, w = u"Weiche"_s;
        QTest::newRow("Gegenstand") << 0 << QStringList{g, l, si, w};
        QTest::newRow("Kategorie, null before empty") << 1 << QStringList{l, g, si, w};
        QTest::newRow("Stück") << 2 << QStringList{si, l, w, g};
        QTest::newRow("Hersteller") << 3 << QStringList{l, w, g, si};
        QTest::newRow("BestellNr") << 4 << QStringList{l, si, w, g};
        QTest::newRow("Kaufdatum") << 5 << QStringList{g, w, l, si};
        QTest::newRow("Preis") << 6 << QStringList{g, l, w, si};
        QTest::newRow("Gesamtpreis") << 7 << QStringList{l, g, w, si};
        QTest::newRow("Abbildung") << 8 << QStringList{l, si, g, w};
    }

    void headingSortsEveryColumn()
    {
        QFETCH(int, column);
        QFETCH(QStringList, order);
        db().execute(u"UPDATE Zubehoer SET "
                     "Stueck = CASE Gegenstand WHEN 'Weiche' THEN 3 WHEN 'Signal' THEN 1 WHEN 'Gleis' THEN 4 ELSE 2 END, "
                     "Hersteller = CASE Gegenstand WHEN 'Gleis' THEN 'Roco' ELSE Hersteller END, "
                     "Kaufdatum = CASE Gegenstand WHEN 'Weiche' THEN 'b' WHEN 'Signal' THEN 'd' WHEN 'Gleis' THEN 'a' ELSE 'c' END, "
                     "Abbildung = CASE Gegenstand WHEN 'Weiche' THEN 'z.jpg' WHEN 'Signal' THEN 'x.jpg' "
                     "WHEN 'Gleis' THEN 'y.jpg' ELSE 'w.jpg' END"_s);
        open();
        action(u"mnuFilter_DelMark"_s)->trigger();
        emit grid()->headClick(column);
        QCOMPARE(columnValues(0), order);
        QCOMPARE(grid()->caption(), QString());
    }

    // The two submenus hold the distinct values (null and empty left out); a submenu nobody fills
    // shows only its placeholder, disabled.
    void filterSubmenus()
    {
        open();
        QCOMPARE(visibleEntries(u"mnuFilter_Hersteller"_s), (QStringList{u"Märklin"_s, u"Viessmann"_s, u"Brawa"_s}));
        QVERIFY(m_window->findChild<QMenu *>(u"mnuFilter_Hersteller"_s)->isEnabled());
        closeAll();
        init();
        db().execute(u"UPDATE Zubehoer SET Kategorie = CASE WHEN Gegenstand IN ('Weiche', 'Gleis') THEN NULL ELSE '' END"_s);
        open();
        QCOMPARE(visibleEntries(u"mnuFilter_Kategorie"_s), QStringList{u"Kategorie 0"_s});
        QVERIFY(!m_window->findChild<QMenu *>(u"mnuFilter_Kategorie"_s)->isEnabled());
    }

    // The remarks search asks with its prompt and title and lists the rows whose remark holds the text.
    void remarksSearch()
    {
        db().execute(u"UPDATE Zubehoer SET Anmerkungen = 'von O''Brien' WHERE Gegenstand = 'Lampe'"_s);
        open();
        ScriptedDialogs boxes;
        boxes.answerInputs({u"O'Brien"_s});
        action(u"mnuSuchen_inAnmerkungen"_s)->trigger();
        QCOMPARE(boxes.inputs().size(), 1);
        QCOMPARE(boxes.inputs()[0].prompt, u"Bitte geben Sie den gesuchten Text ein:"_s);
        QCOMPARE(boxes.inputs()[0].title, u"  in 'Anmerkungen' suchen"_s);
        QCOMPARE(columnValues(0), QStringList{u"Lampe"_s});
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // The export hands exactly the listed rows in list order to the sheet "Zubehoer"; the window's
    // progress bar shows while it runs and is hidden afterwards.
    void exportListedRows()
    {
        using namespace workbook_fixture;
        const QString workbook = joinPath(m_fixture->databaseFolder(), u"Trassenhof.xls"_s);
        writeArchive(workbook, templateParts());
        WindowRegistry &registry = WindowRegistry::instance();
        registerInventoryWindows(registry);
        QVERIFY(registry.open(kZubehoer, false, nullptr));
        auto *window = qobject_cast<Zubehoer *>(registry.openWindow(kZubehoer));
        QVERIFY(window);
        auto *bar = control<QProgressBar>(window, u"pgbStatus"_s);
        QVERIFY(bar->isHidden());
        QList<bool> shownWhileRunning;
        // The bar is set back to 0 once hidden; the steps of the run count.
        connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
            if (value > 0)
                shownWhileRunning << !bar->isHidden();
        });

        ::action(window->findChild<QMenu *>(u"mnuFilter_Hersteller"_s), u"Märklin"_s)->trigger();
        auto *listGrid = control<Grid>(window, u"DBTabelle"_s);
        const auto exported = [&] {
            window->findChild<QAction *>(u"mnuDatei_Excel"_s)->trigger();
            const QList<QStringList> rows = readBack(workbook, u"Zubehoer"_s);
            const int item = rows.first().indexOf(u"Gegenstand"_s);
            QStringList items;
            for (qsizetype r = 1; item >= 0 && r < rows.size(); ++r)
                items << rows[r][item];
            return items;
        };
        const auto shown = [&] {
            QStringList items;
            for (int row = 0; row < listGrid->rowCount(); ++row)
                items << listGrid->value(row, 0).toString();
            return items;
        };
        QCOMPARE(exported(), shown());
        QCOMPARE(shown().size(), 2);
        // A sort lists the whole table again, in the heading's order.
        emit listGrid->headClick(0);
        QCOMPARE(exported(), (QStringList{u"Gleis"_s, u"Lampe"_s, u"Signal"_s, u"Weiche"_s}));
        QVERIFY(!shownWhileRunning.isEmpty());
        QVERIFY(!shownWhileRunning.contains(false));
        QVERIFY(bar->isHidden());
        QVERIFY(m_fixture->errors().isEmpty());
        window->close();
    }

    void userRoad()
    {
        registerInventoryWindows(WindowRegistry::instance());
        MainWindowOnFixture main(*m_fixture);
        for (const bool pictogram : {false, true}) {
            int rows = -1;
            QTimer::singleShot(0, this, [&] {
                auto *window = WindowRegistry::instance().openWindow(kZubehoer);
                if (!window)
                    return;
                rows = window->findChild<Grid *>(u"DBTabelle"_s)->rowCount();
                window->close();
            });
            if (pictogram)
                QTest::mouseDClick(main->pictogram(7), Qt::LeftButton);
            else
                main->runMenuCommand(u"mnuDatenbank_Zubehoer"_s);
            QCOMPARE(rows, 4);
        }
    }

    // The remark box shows the current accessory's own remarks and stores what its user types there, and
    // nowhere else in the row, once the list moves on to the next accessory.
    void remarkBoxKeepsItsField_data()
    {
        addBoundControlRows({{u"txtAnmerkungen"_s, u"Anmerkungen"_s, u"mit Antrieb"_s, u"mit Antrieb"_s,
                              u"Antrieb klemmt"_s, u"Antrieb klemmt"_s}});
    }

    void remarkBoxKeepsItsField()
    {
        QFETCH(BoundControl, bound);
        db().execute(u"DELETE FROM Zubehoer"_s);
        const QVariantMap row = boundRecord(
            {bound}, {{u"Gegenstand"_s, u"Drehscheibe"_s}, {u"Kategorie"_s, u"Gleise"_s}, {u"Stueck"_s, 2},
                      {u"Hersteller"_s, u"Fleischmann"_s}, {u"BestellNr"_s, u"6152"_s}, {u"Kaufdatum"_s, u"01.02.2003"_s},
                      {u"Preis"_s, 120.5}, {u"Gesamtpreis"_s, 241}, {u"Abbildung"_s, u"drehscheibe.jpg"_s},
                      {u"DelMark"_s, 0}});
        if (QTest::currentTestFailed())
            return;
        const qint64 rowid = insertRow(db(), u"Zubehoer"_s, row);
        insertRow(db(), u"Zubehoer"_s, {{u"Gegenstand"_s, u"Lokschuppen"_s}, {u"Anmerkungen"_s, u"zwei Stände"_s}});
        open();
        QCOMPARE(grid()->value(grid()->currentRow(), 0).toString(), u"Drehscheibe"_s);
        checkBoundControl(m_window.get(), bound, {db().path(), u"Zubehoer"_s, rowid},
                          [this](QWidget *) { leaveToNextRow(grid()); });
    }
};

QTEST_MAIN(TestZubehoer)
#include "tst_zubehoer.moc"
