// The statistics window: its form, the table it shows, the three display modes with their panes and
// dividers, the separator rows, the popup menu, and a start without a database.

#include "administration/register.h"
#include "administration/statistik_window.h"
#include "app/errors.h"
#include "kit/forms.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "support/menu_actions.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Each slot runs with a fresh fixture and dialog recorder from init, and with a database holding
// the four rows inserted there.
class TestStatistikWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void formAndTable();
    void displayModes();
    void rightButtonOpensExtras();
    void withoutDatabase();
    void olderDatabaseOpensWithWhatWasComputed();

private:
    std::unique_ptr<WindowFixture> m_fixture;
    // Collects each message box the window asks for, so tests can count them and check their text
    // and title.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void TestStatistikWindow::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // Two locomotives priced 1234.5 and 100, one wagon row of 2 pieces at 10, and one spare part
    // without a price. The figures below follow from these rows, e.g. the footer total 1.354,50 =
    // 1234.50 + 100 + 2 × 10.
    Datenbank->execute(uR"(
        INSERT INTO Lokomotiven (Antrieb, Hersteller_Lok, Epoche, Preis) VALUES ('Dampf', 'Märklin', 'III', 1234.5);
        INSERT INTO Lokomotiven (Antrieb, Hersteller_Lok, Epoche, Preis) VALUES ('Diesel', 'Roco', 'IV', 100);
        INSERT INTO Wagen (Kategorie, Hersteller, Epoche, Bahnverwaltung, Stueck, Preis) VALUES ('Güterwagen', 'Roco', 'III', 'DB', 2, 10);
        INSERT INTO Ersatzteile (Bezeichnung) VALUES ('Haftreifen');
    )"_s);
}

void TestStatistikWindow::cleanup()
{
    m_dialogs.reset();
    m_fixture.reset();
}

void TestStatistikWindow::formAndTable()
{
    // The constructor alone loads the statistics; no further call is made before the grid is read.
    Statistik window;
    QCOMPARE(window.objectName(), u"frmStatistik"_s);
    QCOMPARE(window.windowTitle(), u" Trassenhof Statistik"_s);
    QCOMPARE(window.frameGeometry().size(), QSize(1024, 740));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    // The bar holds Datei and Extras as menus, then a separator and two more entries; the close
    // entry appears both here and inside Datei.
    QCOMPARE(texts(window.menuBar(), true),
             (QStringList{u"&Datei"_s, u"E&xtras"_s, u"-"_s, u"&?"_s, u"s&chließen"_s}));
    QCOMPARE(texts(action(window.menuBar(), u"&Datei"_s)->menu()), (QStringList{u"-"_s, u"s&chließen"_s}));
    QCOMPARE(texts(action(window.menuBar(), u"E&xtras"_s)->menu()),
             (QStringList{u"Anzeige in &Stück"_s, u"Anzeige in &Prozent"_s, u"Anzeige Stück und Prozent"_s}));

    auto *grid = control<Grid>(&window, u"grdStatistik"_s);
    QCOMPARE(grid->geometry(), twipRect(60, 90, 15060, 10060));
    QStringList captions;
    for (int c = 0; c < grid->columnCount(); ++c)
        captions << grid->column(c).caption;
    // One item column, then pieces and amount for the whole section, then four groups of details,
    // pieces and percent: 15 columns in all.
    QCOMPARE(captions, (QStringList{u"Gegenstand"_s, u"Stck"_s, u"Betrag"_s, u"Details"_s, u"Stck"_s, u"%"_s,
                                    u"Details"_s, u"Stck"_s, u"%"_s, u"Details"_s, u"Stck"_s, u"%"_s, u"Details"_s,
                                    u"Stck"_s, u"%"_s}));
    // Row 5 separates the locomotive rows 0–4 from the wagon rows starting at row 6.
    QCOMPARE(grid->rowCount(), 24);
    QCOMPARE(grid->value(0, 1).toInt(), 2);
    // Row 0 sums the locomotives: 1234.5 + 100 = 1334.5, shown with a thousands dot and two
    // decimals.
    QCOMPARE(grid->displayText(0, 2), u"1.334,50"_s);
    QCOMPARE(grid->displayText(1, 3), u"  Dampf"_s);
    // One of the two locomotives has Antrieb Dampf, so row 1 shows 50,00 percent; its detail text
    // is indented by two spaces.
    QCOMPARE(grid->displayText(1, 5), u"50,00"_s);
    QCOMPARE(grid->footerText(0), u"Summe"_s);
    QCOMPARE(grid->footerText(2), u"1.354,50"_s);

    // Column 0: one picture per inventory section, merged over the section's rows and centred.
    const QModelIndex lok = grid->model()->index(0, 0);
    QVERIFY(!grid->model()->data(lok, Qt::DecorationRole).value<QImage>().isNull());
    QCOMPARE(grid->model()->data(lok, Qt::DecorationRole).value<QImage>().size(), QSize(155, 53));
    // Each of the first three sections has its own picture size, while the section at row 20 shows
    // text and no picture.
    QCOMPARE(grid->model()->data(grid->model()->index(6, 0), Qt::DecorationRole).value<QImage>().size(), QSize(148, 64));
    QCOMPARE(grid->model()->data(grid->model()->index(12, 0), Qt::DecorationRole).value<QImage>().size(), QSize(60, 100));
    QCOMPARE(grid->displayText(20, 0), u"Ersatzteile"_s);
    QVERIFY(grid->model()->data(grid->model()->index(20, 0), Qt::DecorationRole).isNull());
    QCOMPARE(grid->view()->rowSpan(0, 0), 5);
    QCOMPARE(grid->view()->rowSpan(6, 0), 5);
    QCOMPARE(grid->view()->rowSpan(12, 0), 7);
    QCOMPARE(grid->model()->data(lok, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    // Separator rows stand out.
    QVERIFY(grid->rowStyle(5).background.isValid());
    QVERIFY(!grid->rowStyle(4).background.isValid());
}

void TestStatistikWindow::displayModes()
{
    Statistik window;
    auto *grid = control<Grid>(&window, u"grdStatistik"_s);
    const auto visible = [grid] {
        QList<int> shown;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->column(c).visible)
                shown << c;
        return shown;
    };
    using D = GridDividerStyle;
    const auto dividers = [grid](QList<int> columns) {
        QList<D> out;
        for (int c : columns)
            out << grid->column(c).divider;
        return out;
    };
    // Pieces after loading.
    QCOMPARE(visible(), (QList<int>{0, 1, 2, 3, 4, 6, 7, 9, 10, 12, 13}));
    QCOMPARE(dividers({4, 7, 10}), (QList<D>{D::GroupEnd, D::GroupEnd, D::GroupEnd}));
    QCOMPARE(grid->splitCount(), 1);

    action(action(window.menuBar(), u"E&xtras"_s)->menu(), u"Anzeige in &Prozent"_s)->trigger();
    // Percent mode swaps the two: the percent columns appear and take the group-end dividers, and
    // the piece columns fall back to plain ones.
    QCOMPARE(visible(), (QList<int>{0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14}));
    QCOMPARE(dividers({5, 8, 11, 4, 7, 10, 13}),
             (QList<D>{D::GroupEnd, D::GroupEnd, D::GroupEnd, D::Plain, D::Plain, D::Plain, D::Plain}));

    QAction *both = action(action(window.menuBar(), u"E&xtras"_s)->menu(), u"Anzeige Stück und Prozent"_s);
    both->trigger();
    // Both modes together show all 15 columns, and the grid splits into two panes.
    QCOMPARE(visible().size(), 15);
    QCOMPARE(dividers({4, 7, 10, 13, 5, 8, 11}),
             (QList<D>{D::Plain, D::Plain, D::Plain, D::Plain, D::GroupEnd, D::GroupEnd, D::GroupEnd}));
    QCOMPARE(grid->splitCount(), 2);
    QCOMPARE(grid->splitColumns(), 3);
    // The first pane shows column 2 but not 3, and the second the reverse, so the panes meet
    // between columns 2 and 3.
    QVERIFY(grid->view(0)->isColumnHidden(3) && !grid->view(0)->isColumnHidden(2));
    QVERIFY(grid->view(1)->isColumnHidden(2) && !grid->view(1)->isColumnHidden(3));
    // Choosing the same mode again leaves the two panes as they are.
    both->trigger();
    QCOMPARE(grid->splitCount(), 2);

    action(action(window.menuBar(), u"E&xtras"_s)->menu(), u"Anzeige in &Stück"_s)->trigger();
    // Back in piece mode the split is undone, and the visible columns match those after loading.
    QCOMPARE(grid->splitCount(), 1);
    QCOMPARE(visible(), (QList<int>{0, 1, 2, 3, 4, 6, 7, 9, 10, 12, 13}));
    // The merged cells stand in the one pane again.
    QCOMPARE(grid->view(0)->rowSpan(0, 0), 5);
}

void TestStatistikWindow::rightButtonOpensExtras()
{
    Statistik window;
    window.show();
    auto *grid = control<Grid>(&window, u"grdStatistik"_s);
    QWidget *viewport = grid->view()->viewport();
    // A right click in the grid's viewport opens the Extras menu as a popup.
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(20, 20));
    auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(popup);
    QCOMPARE(popup->title(), u"E&xtras"_s);
    popup->close();
}

void TestStatistikWindow::withoutDatabase()
{
    Datenbank->close();
    // The global connection is closed and dropped, so the window has no database to read.
    Datenbank.reset();
    registerAdministrationWindows(WindowRegistry::instance());
    // Opening yields no window, and the user gets exactly one message under the window's own
    // title.
    QVERIFY(!WindowRegistry::instance().open(u"frmStatistik"_s, true));
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages()[0].text, u"Es ist keine Datenbank geöffnet; die Statistik kann nicht erstellt werden."_s);
    QCOMPARE(m_dialogs->messages()[0].title, u" Trassenhof Statistik"_s);
}

void TestStatistikWindow::olderDatabaseOpensWithWhatWasComputed()
{
    // Dropping this column leaves a database shaped like an older one; the window still opens.
    Datenbank->execute(u"ALTER TABLE Zubehoer DROP COLUMN Kategorie"_s);
    Statistik window;
    QCOMPARE(m_dialogs->messages().size(), 1);
    // The failing query is reported once under the central error title, yet the window keeps what
    // it computed: the wagon section and the footer total are the same as with the full database.
    QCOMPARE(m_dialogs->messages()[0].title, kZentraleFehlerbehandlungTitel);
    auto *grid = control<Grid>(&window, u"grdStatistik"_s);
    QCOMPARE(grid->displayText(6, 0), u"Wagen"_s);
    QCOMPARE(grid->footerText(2), u"1.354,50"_s);
}

QTEST_MAIN(TestStatistikWindow)
#include "tst_statistik_window.moc"
