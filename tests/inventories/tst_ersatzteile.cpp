// The spare-parts window: the normal opening with its maker list and submenu, the look-up of one
// order number (found read-only, or not found with its message), marks, filters and the drawing.

#include "app/config.h"
#include "app/main_window.h"
#include "app/openers.h"
#include "app/registry.h"
#include "app/state.h"
#include "inventories/ersatzteile.h"
#include "inventories/register.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"

#include "support/bound_fields.h"
#include "support/main_window_on_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/shell_recorder.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestErsatzteile final : public QObject, private WindowUnderTest<Ersatzteile>
{
    Q_OBJECT

private:
    QMenu *makerMenu() { return m_window->findChild<QMenu *>(u"mnuFilter_Hersteller"_s); }

    void open(const QString &slot)
    {
        Uebergabe[1] = slot;
        showWindow();
    }

    QStringList listed() { return columnValues(1); }

private slots:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        db().execute(u"DELETE FROM Ersatzteile"_s);
        db().execute(u"INSERT INTO Ersatzteile (Hersteller, Bezeichnung, BestNr, Abbildung, Bemerkung, DelMark) VALUES "
                     "('Märklin', 'Schleifer', '4711', 'schleifer.png', 'lang', 0), "
                     "('Roco', 'Schleifer kurz', '4711', NULL, NULL, 0), "
                     "('Liliput', 'Haftreifen', 'O''Neil 7', NULL, 'Gummi', 0), "
                     "(NULL, 'Kohlen', '', NULL, NULL, 0)"_s);
    }

    void cleanup()
    {
        m_window.reset();
        WindowRegistry::instance().clear();
        Uebergabe[1] = QVariant();
        m_fixture.reset();
    }

    // The normal opening: all parts editable, the menus as designed, the maker submenu from the parts.
    void normalOpening()
    {
        open(u"et4711"_s);
        QCOMPARE(m_window->windowTitle(), u" Ersatzteile"_s);
        QCOMPARE(m_window->frameGeometry().size(), QSize(1024, 740));
        QCOMPARE(listed().size(), 4);
        QVERIFY(grid()->allowUpdate());
        QVERIFY(grid()->allowAddNew());
        QVERIFY(!grid()->column(0).valueItems.isEmpty());

        QStringList top;
        for (QAction *a : m_window->findChild<QMenuBar *>()->actions())
            if (a->isVisible())
                top << (a->isSeparator() ? u"-"_s : a->text());
        QCOMPARE(top, (QStringList{u"&Datei"_s, u"&Filter"_s, u"&suchen"_s, u"-"_s, u"&?"_s, u"s&chließen"_s}));
        QCOMPARE(action(u"mnuSuchen_AlleAnzeigen"_s)->text(), u"alle Ersatzteile anzeigen     "_s);
        QCOMPARE(action(u"mnuSuchen_AlleAnzeigen"_s)->shortcut(), QKeySequence(u"Ctrl+Z"_s));

        QStringList makers;
        for (QAction *a : makerMenu()->actions())
            if (a->isVisible())
                makers << a->text();
        QCOMPARE(makers, (QStringList{u"Märklin"_s, u"Roco"_s, u"Liliput"_s}));
        action(u"mnuFilter_Hersteller_0_2"_s)->trigger();
        QCOMPARE(listed(), QStringList{u"Schleifer kurz"_s});
        QCOMPARE(grid()->caption(), u"Filter: Hersteller = Roco"_s);
        // A sort shows the whole table, so the caption goes with the filter.
        emit grid()->headClick(1);
        QCOMPARE(listed().size(), 4);
        QCOMPARE(grid()->caption(), QString());
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    // A click with the right button on the list opens its popup.
    void popupOnRightButton()
    {
        open(QString());
        auto *popup = m_window->findChild<QMenu *>(u"mnuPopUpTabelle"_s);
        QVERIFY(!popup->isVisible());
        QTest::mouseClick(grid()->view()->viewport(), Qt::RightButton, {}, QPoint(40, 30));
        QTRY_VERIFY(popup->isVisible());
        popup->hide();
    }

    // Whenever the window becomes active the grid takes the keyboard, also after the remarks had it.
    void gridTakesTheFocusOnActivation()
    {
        open(QString());
        auto *remarks = control<QLineEdit>(m_window.get(), u"txtAnmerkungen"_s);
        remarks->setFocus();
        QCOMPARE(m_window->focusWidget(), remarks);
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(m_window.get(), &activate);
        QVERIFY(grid()->view());
        QCOMPARE(m_window->focusWidget(), grid()->view());
    }

    // The look-up: both parts of the number, read-only; marks still stored; show-all stays read-only.
    void lookupFound()
    {
        open(u"ET4711"_s);
        QCOMPARE(listed(), (QStringList{u"Schleifer"_s, u"Schleifer kurz"_s}));
        QVERIFY(!grid()->allowUpdate());
        QVERIFY(!grid()->allowAddNew());
        QCOMPARE(grid()->marqueeStyle(), GridMarqueeStyle::NoMarquee);
        QVERIFY(!makerMenu()->isEnabled());
        QVERIFY(grid()->column(0).valueItems.isEmpty());

        grid()->setCurrentRow(1);
        action(u"mnuDatei_Delete_0"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT DelMark FROM Ersatzteile WHERE Bezeichnung = 'Schleifer kurz'"_s).toInt(), -1);
        action(u"mnuFilter_alleAnzeigen"_s)->trigger();
        QCOMPARE(listed().size(), 4);
        QVERIFY(!grid()->allowUpdate());
        QCOMPARE(grid()->caption(), QString());

        m_window.reset();
        open(u"ETO'Neil 7"_s);
        QCOMPARE(listed(), QStringList{u"Haftreifen"_s});
    }

    // A number that no part has: the message, then all parts editable.
    void lookupNotFound_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("number");
        QTest::newRow("unknown") << u"ET9999"_s << u"9999"_s;
        QTest::newRow("empty") << u"ET"_s << QString();
    }

    void lookupNotFound()
    {
        QFETCH(QString, slot);
        QFETCH(QString, number);
        db().execute(u"DELETE FROM Ersatzteile WHERE BestNr = ''"_s);
        ScriptedDialogs boxes;
        open(slot);
        QCOMPARE(boxes.messages().size(), 1);
        QCOMPARE(boxes.messages().first().text,
                 u"das Ersatzteil mit der Best. Nr. <"_s + number + u"> wurde nicht gefunden !       "_s);
        QCOMPARE(boxes.messages().first().title, u" suchen in Ersatzteil-Tabelle..."_s);
        QVERIFY(boxes.messages().first().flags & Mb::Critical);
        QCOMPARE(listed().size(), 3);
        QVERIFY(grid()->allowUpdate());
    }

    // A click on the drawing starts the picture program with the drawing's path as one argument.
    void drawing()
    {
        currentConfiguration().PfadBildbearbeitung = u"/opt/bild"_s;
        currentConfiguration().Bildbearbeitungsprogramm = u"malen"_s;
        currentConfiguration().PfadErsatzteilzeichnungen = u"/daten/et zeichnungen"_s;
        open(QString());
        ShellRecorder shell;
        grid()->setCurrentRow(0);
        QTest::mouseClick(control<QWidget>(m_window.get(), u"picAbbildung"_s), Qt::LeftButton);
        QCOMPARE(shell.requests().size(), 1);
        QCOMPARE(shell.requests().first().program, u"/opt/bild/malen"_s);
        QCOMPARE(shell.requests().first().arguments, QStringList{u"/daten/et zeichnungen/schleifer.png"_s});
    }

    // The roads: the main menu's item and pictogram open all parts; the typed opener looks one up.
    void userRoad()
    {
        registerInventoryWindows(WindowRegistry::instance());
        MainWindowOnFixture main(*m_fixture);
        for (int road = 0; road < 3; ++road) {
            int rows = -1;
            QTimer::singleShot(0, this, [&] {
                auto *window = WindowRegistry::instance().openWindow(kErsatzteile);
                if (!window)
                    return;
                QVERIFY(window->isModal());
                rows = window->findChild<Grid *>(u"DBTabelle"_s)->rowCount();
                window->close();
            });
            if (road == 0)
                main->runMenuCommand(u"mnuDatenbank_Ersatzteile"_s);
            else if (road == 1)
                QTest::mouseDClick(main->pictogram(4), Qt::LeftButton);
            else
                openErsatzteile(u"4711"_s, main.get());
            QCOMPARE(rows, road < 2 ? 4 : 2);
        }
        QCOMPARE(Uebergabe[1].toString(), QString());
    }

    // The remark box shows the current part's own remark and stores what its user types there, and
    // nowhere else in the row, once the list moves on to the next part.
    void remarkBoxKeepsItsField_data()
    {
        addBoundControlRows({{u"txtAnmerkungen"_s, u"Bemerkung"_s, u"passt auch BR 24"_s, u"passt auch BR 24"_s,
                              u"nur BR 23"_s, u"nur BR 23"_s}});
    }

    void remarkBoxKeepsItsField()
    {
        QFETCH(BoundControl, bound);
        db().execute(u"DELETE FROM Ersatzteile"_s);
        const QVariantMap row = boundRecord({bound}, {{u"Hersteller"_s, u"Märklin"_s}, {u"Bezeichnung"_s, u"Schleifer"_s},
                                                      {u"BestNr"_s, u"7185"_s}, {u"Abbildung"_s, u"schleifer.png"_s},
                                                      {u"DelMark"_s, 0}});
        if (QTest::currentTestFailed())
            return;
        const qint64 rowid = insertRow(db(), u"Ersatzteile"_s, row);
        insertRow(db(), u"Ersatzteile"_s, {{u"Hersteller"_s, u"Roco"_s}, {u"Bezeichnung"_s, u"Haftreifen"_s}});
        open(QString());
        QCOMPARE(grid()->value(grid()->currentRow(), 1).toString(), u"Schleifer"_s);
        checkBoundControl(m_window.get(), bound, {db().path(), u"Ersatzteile"_s, rowid},
                          [this](QWidget *) { leaveToNextRow(grid()); });
    }
};

QTEST_MAIN(TestErsatzteile)
#include "tst_ersatzteile.moc"
