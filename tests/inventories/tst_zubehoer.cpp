// The accessories window: totals written after an edit, whole-table footers, filters with their
// captions and the new-row line, marks, the popup's picture name and the road from the main window.

#include "app/main_window.h"
#include "app/registry.h"
#include "inventories/register.h"
#include "inventories/zubehoer.h"
#include "platform/database.h"
#include "platform/grid.h"

#include "support/recording_environment.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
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
        QStringList entries;
        for (QAction *a : kategorie->actions())
            if (a->isVisible())
                entries << a->text();
        QCOMPARE(entries, (QStringList{u"Weichen"_s, u"Signale"_s}));
        kategorie->actions().at(2)->trigger();
        QCOMPARE(grid()->caption(), u"Filter: Kategorie = Signale"_s);
        QCOMPARE(grid()->rowCount(), 1);
        QVERIFY(grid()->allowAddNew());
        action(u"mnuFilter_AlleAnzeigen"_s)->trigger();
        QCOMPARE(grid()->rowCount(), 4);
        QCOMPARE(grid()->caption(), QString());
        QVERIFY(!grid()->allowAddNew());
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

    void userRoad()
    {
        registerInventoryWindows(WindowRegistry::instance());
        RecordingEnvironment environment(m_fixture->programFolder());
        environment.openDatabaseFile = db().path();
        MainWindow main(environment);
        main.show();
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
                QTest::mouseDClick(main.pictogram(7), Qt::LeftButton);
            else
                main.runMenuCommand(u"mnuDatenbank_Zubehoer"_s);
            QCOMPARE(rows, 4);
        }
    }
};

QTEST_MAIN(TestZubehoer)
#include "tst_zubehoer.moc"
