// The wagon overview as its user meets it: the form with its menus, the layout from Feldnamen_Wagen
// and the widths written back, the six filter submenus with count and value, sort and remark search,
// the marks, the commands of the current row, and the road from the main window.

#include "app/config.h"
#include "kit/filter_menus.h"
#include "kit/hourglass.h"
#include "kit/list_commands.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/state.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "wagons/register.h"
#include "wagons/wagen_uebersicht.h"

#include "support/help_recorder.h"
#include "support/main_window_on_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/shell_recorder.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"
#include "support/workbook_fixture.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// Drives a WagenUebersicht window through Qt Test private slots, each run between init, which
// builds a new WindowFixture, empties the recorded open requests and reloads four wagons, and
// cleanup, which closes all windows. The helpers from WindowUnderTest (showWindow, grid, control,
// action, openedMenu) reach the window in m_window, and the local helpers read grid IDs, find a
// visible filter item and refill Wagen. Slots judge the window by the database through db(), the
// global strFilter, the grid, and recorders for dialogs, shell and help calls and window open
// requests. The four rows put nulls, empty strings, quotes, "&", "%" and "*" in front of the code
// under test.
class TestWagenUebersicht final : public QObject, private WindowUnderTest<WagenUebersicht>
{
    Q_OBJECT

private:
    // Filled only after recordOpens has called recordOpenRequests; init empties it so each slot
    // sees its own requests, and currentRowCommands clears it again mid-slot to count just the
    // no-row case.
    QList<OpenRequest> m_opened;

    // The record count and amount labels; openingAndSort shows both keep "0" until a filter or
    // "Filter aufheben" recounts them.
    QLabel *records() { return control<QLabel>(m_window.get(), u"lblRecords"_s); }
    QLabel *amount() { return control<QLabel>(m_window.get(), u"lblBetrag"_s); }

    // Shows the window through WindowUnderTest; slots call it after editing the tables or globals
    // the window reads on opening.
    void open() { showWindow(); }
    void recordOpens() { recordOpenRequests(m_opened); }

    // Reads column 0 of each grid row as the wagon ID, in display order, so a comparison of this
    // list checks sorting as well as contents.
    QList<int> listed()
    {
        QList<int> ids;
        for (int row = 0; row < grid()->rowCount(); ++row)
            ids << grid()->value(row, 0).toInt();
        return ids;
    }

    // Opens the Filter menu first, since filterMenusReadOnce shows the submenus are only filled on
    // opening or first paint; only visible items count, which passes over the hidden placeholder.
    QAction *filterItem(const QString &submenu, const QString &value)
    {
        openedMenu(u"mnuFilter"_s);
        auto *menu = m_window->findChild<QMenu *>(submenu);
        for (QAction *item : menu->actions())
            if (item->isVisible() && item->text() == value)
                return item;
        // A value not in the submenu aborts the whole run via qFatal rather than failing one slot;
        // the return below only satisfies the signature.
        qFatal("no item %s in %s", qPrintable(value), qPrintable(submenu));
        return nullptr;
    }

    // Gives each slot the same four wagons; lfdNr orders them 32, 33, 31, 34. The amounts checked
    // later follow Stueck times Preis with a null factor adding nothing, e.g. the DB rows give
    // 2×500 + 1×234.5 + 0 = 1234.5, shown as "1.234,50".
    void fillWagons()
    {
        db().execute(u"DELETE FROM Wagen"_s);
        // Doubled quotes store O'Brien; ID 32 has a Null DelMark and an empty Unterkategorie, ID
        // 33 no Stueck, ID 34 no Preis, Gattung or Kategorie and an empty Epoche, and the picture
        // names differ in case from the files saved in currentRowCommands.
        db().execute(u"INSERT INTO Wagen (ID, lfdNr, Stueck, Gattung, Kategorie, Unterkategorie, Hersteller, Epoche, "
                     "Bahnverwaltung, Preis, Abbildung, Anmerkungen, DelMark) VALUES "
                     "(31, 3, 2, 'Eaos', 'Güterwagen', NULL, 'O''Brien', 'IV', 'DB', 500, 'Wagen1.JPG', "
                     "'100% O''Brien', 0), "
                     "(32, 1, 1, 'Eaos', 'Güterwagen', '', 'A&B', 'III', 'DB', 234.5, 'nur_xl.jpg', NULL, NULL), "
                     "(33, 2, NULL, 'Rmms', 'Güterwagen', NULL, 'O''Brien', NULL, 'SBB', 99, NULL, "
                     "'Kran*wagen', 0), "
                     "(34, 4, 3, NULL, NULL, NULL, 'A&B', '', 'DB', NULL, 'fehlt.jpg', NULL, 0)"_s);
    }

private slots:
    // Runs before every slot, so no slot depends on rows, marks or remarks another slot changed.
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        m_opened.clear();
        fillWagons();
    }

    // Closes every window after each slot, which in layout also triggers the width write-back a
    // second time on an already closed window.
    void cleanup() { closeAll(); }

    // Caption, rectangle, controls, the menu bar with its right-justified pair, every menu's items and
    // the popup that never shows in the bar.
    void form()
    {
        // The layout table is left as the fixture supplies it, so this slot checks the form, not a
        // column layout.
        open();
        QCOMPARE(m_window->objectName(), u"frmWagen_Uebersicht"_s);
        QCOMPARE(m_window->windowTitle(), u" Wagen Übersicht"_s);
        QCOMPARE(m_window->frameGeometry().topLeft(), QPoint(0, 0));
        QCOMPARE(m_window->frameGeometry().size(), QSize(1024, 740));

        // Each entry names a control, its class, its designed rectangle and, where given, the
        // expected text.
        const QList<DesignedControl> rows{
            {"DBTabelle", "Grid", {150, 180, 14985, 8115}, {}},
            {"pgbStatus", "QProgressBar", {180, 7950, 14955, 345}, {}},
            {"imgAbbildung", "QLabel", {150, 8610, 4905, 1635}, {}},
            {"pnlStatus", "QFrame", {5190, 8610, 3915, 1635}, {}},
            {"lblRecords", "QLabel", {2460, 150, 1125, 315}, u"0"_s},
            {"lblBetrag", "QLabel", {2460, 540, 1125, 315}, u"0"_s},
            {"txtAnmerkung", "QPlainTextEdit", {9210, 8610, 5925, 1635}, {}},
        };
        // The return below keeps the remaining checks from piling further failures on controls
        // compareControls has already reported.
        compareControls(m_window.get(), rows);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(control<QProgressBar>(m_window.get(), u"pgbStatus"_s)->isHidden());
        QCOMPARE(control<QPlainTextEdit>(m_window.get(), u"txtAnmerkung"_s)->toolTip(), u" Bemerkungen "_s);
        for (const auto &[index, text] : QList<QPair<int, QString>>{
                 {0, u"Datensätze"_s}, {1, u"Betrag"_s}, {2, u"Abbildung"_s}, {13, u"Anmerkungen"_s}})
            QCOMPARE(control<QLabel>(m_window.get(), u"Label_"_s + QString::number(index))->text(), text);
        // Column 0 holds the ID that listed() reads and the last, index 31, is DelMark, which is
        // why layout treats slots 0 and 32 as showing nothing.
        QCOMPARE(grid()->columnCount(), 32);
        QCOMPARE(grid()->column(31).field, u"DelMark"_s);
        QCOMPARE(grid()->caption(), QString());

        QMenuBar *bar = m_window->findChild<QMenuBar *>();
        QStringList top;
        for (QAction *a : bar->actions())
            if (!a->isSeparator())
                top << a->objectName() + u'|' + a->text();
        QCOMPARE(top, (QStringList{u"mnuDatei|&Datei"_s, u"mnuExtras|E&xtras"_s, u"mnuFilter|&Filter"_s,
                                   u"mnuHilfe|&?"_s, u"mnuSchliessen|s&chließen"_s}));
        const QList<QAction *> all = bar->actions();
        // The separator straight before mnuHilfe is what sets help and close apart at the right;
        // help > 0 also keeps all[help - 1] in range.
        const int help = int(all.indexOf(action(u"mnuHilfe"_s)));
        QVERIFY(help > 0 && all[help - 1]->isSeparator());

        QCOMPARE(menuRows(m_window->findChild<QMenu *>(u"mnuDatei"_s)),
                 (QStringList{u"mnuDatei_drucken|Tabelle &drucken|Ctrl+D"_s,
                              u"mnuDatei_Excel|Tabelle nach E&xcel exportieren"_s,
                              u"mnuDatei_suchen|in Anmerkungen s&uchen"_s, u"|-"_s,
                              u"mnuDatei_EinzelnLoeschen_0|Wagen zum Löschen markieren"_s,
                              u"mnuDatei_EinzelnLoeschen_1|Löschmarkierung entfernen"_s, u"|-"_s,
                              u"mnuDatei_SelektierteLoeschen_0|ausgewählte Wagen zum Löschen markieren"_s,
                              u"mnuDatei_SelektierteLoeschen_1|ausgewählte Löschmarkierungen entfernen"_s, u"|-"_s,
                              u"mnuDatei_schliessen|s&chließen"_s}));
        QCOMPARE(menuRows(m_window->findChild<QMenu *>(u"mnuExtras"_s)),
                 (QStringList{u"mnuExtras_Details|Details"_s, u"mnuExtras_XL|XL-Ansicht"_s}));
        QCOMPARE(menuRows(m_window->findChild<QMenu *>(u"mnuFilter"_s)),
                 (QStringList{u"mnuFilter_Bahnverwaltung|nach &Bahnverwaltungen       "_s,
                              u"mnuFilter_Kategorie|nach &Kategorie"_s,
                              u"mnuFilter_Unterkategorie|nach &Unterkategorie"_s, u"mnuFilter_Gattung|nach &Gattung"_s,
                              u"mnuFilter_Hersteller|nach &Hersteller"_s, u"mnuFilter_Epoche|nach &Epoche"_s, u"|-"_s,
                              u"mnuFilter_Loeschen|zum Löschen vorgesehen"_s, u"|-"_s,
                              u"mnuExtras_Filter|Filter aufheben"_s}));
        // The placeholders of the design, the maker's with its underscore.
        const QStringList placeholders{u"Bahnverwaltung 0"_s, u"Kategorie 0"_s, u"Unterkategorie 0"_s,
                                       u"Gattung 0"_s, u"Hersteller_0"_s, u"Epoche 0"_s};
        // The submenus are checked in the order of the Filter menu, index 0 being Bahnverwaltung
        // and 5 Epoche.
        for (int i = 0; i < placeholders.size(); ++i)
            QCOMPARE(m_window->filterMenus()->items(i).first()->text(), placeholders[i]);
        QMenu *popup = m_window->popupMenu();
        // The popup is reached only through popupMenu(), so its actions must not be in the bar.
        QVERIFY(!bar->actions().contains(popup->menuAction()));
        QCOMPARE(menuRows(popup), (QStringList{u"mnuPopUp_Details|Details"_s, u"mnuPopUp_XL|XL-Ansicht"_s, u"|-"_s,
                                               u"mnuPopUp_Delete|Wagen zum Löschen markieren"_s}));
    }

    // Feldnamen_Wagen: X empty, 0, -1 and 32 show nothing; the later of two rows on one X wins; Preis
    // then Gattung in one slot leaves Gattung right-aligned in "Standard"; the counts right-aligned
    // under a centred heading, the era centred. Closing writes Breite only into rows naming a shown
    // field, the higher slot's width for a field shown twice.
    void layout()
    {
        // Traced: Kategorie (X NULL), Spurweite (0), Aufbau (-1) and Kupplung (32) show nothing;
        // WagenNr then Hersteller on 4 leaves Hersteller; Preis then Gattung on 3 leaves Gattung
        // with Preis's format; Stueck's NULL title becomes ''; Bahnverwaltung fills both 8 and 10.
        db().execute(u"DELETE FROM Feldnamen_Wagen"_s);
        db().execute(u"INSERT INTO Feldnamen_Wagen (Name, Titel, Breite, X) VALUES "
                     "('lfdNr', 'Nr.', 600, 1), ('Kategorie', 'Kat', 1000, NULL), ('Spurweite', 'Spur', 700, 0), "
                     "('Aufbau', 'A', 500, -1), ('Kupplung', 'K', 500, 32), ('WagenNr', 'Nummer', 1200, 4), "
                     "('Hersteller', 'Hersteller', 1500, 4), ('Preis', 'Preis', 1100, 3), "
                     "('Gattung', 'Gattung', 900, 3), ('Epoche', 'Ep.', 500, 6), ('Stueck', NULL, 400, 2), "
                     "('Bahnverwaltung', 'Bahn', 800, 8), ('Bahnverwaltung', 'Bahn2', 900, 10)"_s);
        open();
        Grid *g = grid();
        // Each string reads slot, field, quoted title and width.
        const QStringList shown = shownColumns();
        QCOMPARE(shown, (QStringList{u"1 lfdNr 'Nr.' 600"_s, u"2 Stueck '' 400"_s, u"3 Gattung 'Gattung' 900"_s,
                                     u"4 Hersteller 'Hersteller' 1500"_s, u"6 Epoche 'Ep.' 500"_s,
                                     u"8 Bahnverwaltung 'Bahn' 800"_s, u"10 Bahnverwaltung 'Bahn2' 900"_s}));
        QCOMPARE(g->column(3).numberFormat, u"Standard"_s);
        QVERIFY(g->column(3).alignment & Qt::AlignRight);
        QCOMPARE(g->column(3).headingAlignment, Qt::Alignment(Qt::AlignCenter));
        for (int c : {1, 2})
            QVERIFY(g->column(c).alignment & Qt::AlignRight);
        // The centred heading is set on the model's header data, while Epoche at 6 has no header
        // alignment at all and Hersteller at 4 stays left.
        QCOMPARE(g->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QCOMPARE(g->column(6).alignment, Qt::Alignment(Qt::AlignCenter));
        QVERIFY(!g->model()->headerData(6, Qt::Horizontal, Qt::TextAlignmentRole).isValid());
        QVERIFY(!(g->column(4).alignment & Qt::AlignRight));

        // Widened after opening so the write-back on close can be told apart from the loaded
        // widths.
        g->setColumnWidthTwips(4, 2000);
        g->setColumnWidthTwips(8, 1300);
        g->setColumnWidthTwips(10, 1700);
        m_window->close();
        const auto widths = db().openRecordset(u"SELECT Name, Breite FROM Feldnamen_Wagen"_s);
        QStringList stored;
        for (widths->moveFirst(); !widths->eof(); widths->moveNext())
            stored << widths->value(0).toString() + u' ' + QString::number(widths->value(1).toInt());
        // Only Hersteller and Bahnverwaltung change: WagenNr and Preis keep 1200 and 1100 because
        // their slots were taken, and both Bahnverwaltung rows get 1700 from slot 10, not 1300
        // from slot 8.
        QCOMPARE(stored, (QStringList{u"lfdNr 600"_s, u"Kategorie 1000"_s, u"Spurweite 700"_s, u"Aufbau 500"_s,
                                      u"Kupplung 500"_s, u"WagenNr 1200"_s, u"Hersteller 2000"_s, u"Preis 1100"_s,
                                      u"Gattung 900"_s, u"Epoche 500"_s, u"Stueck 400"_s, u"Bahnverwaltung 1700"_s,
                                      u"Bahnverwaltung 1700"_s}));
    }

    // With no layout rows no column is shown, yet all four rows still load, and closing writes no
    // widths and reports no error.
    void emptyLayoutTable()
    {
        db().execute(u"DELETE FROM Feldnamen_Wagen"_s);
        open();
        QCOMPARE(grid()->firstVisibleColumn(), -1);
        QCOMPARE(grid()->rowCount(), 4);
        m_window->close();
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // Opening ignores a locomotive filter; the panel keeps "0"; the sort under no filter and under one.
    void openingAndSort()
    {
        // A clause left behind by the locomotive overview; opening must clear it rather than apply
        // it to Wagen.
        strFilter = u"WHERE Achsfolge = 'C'"_s;
        open();
        QCOMPARE(strFilter, QString());
        // The opening sort is written lfdnr in lower case, unlike the quoted column of a head
        // click.
        QCOMPARE(m_window->list()->source().sql, u"SELECT * FROM Wagen ORDER BY lfdnr"_s);
        QCOMPARE(listed(), (QList<int>{32, 33, 31, 34}));
        QCOMPARE(records()->text(), u"0"_s);
        QCOMPARE(amount()->text(), u"0"_s);

        int gattung = -1;
        for (int c = 0; c < grid()->columnCount(); ++c)
            if (grid()->column(c).field == u"Gattung"_s)
                gattung = c;
        QVERIFY(gattung > 0);
        // A heading click re-sorts by that column's field, quoted in the SQL.
        emit grid()->headClick(gattung);
        QCOMPARE(m_window->list()->source().sql, u"SELECT * FROM Wagen ORDER BY \"Gattung\""_s);
        // The first row is skipped; it holds ID 34, which has no Gattung, and only the three
        // wagons with one are checked in order.
        QCOMPARE(listed().mid(1), (QList<int>{31, 32, 33}));

        // A head click under a filter keeps the WHERE and passes the value as a parameter, while
        // strFilter in filters holds the literal clause.
        filterItem(u"mnuFilter_Bahnverwaltung"_s, u"DB"_s)->trigger();
        emit grid()->headClick(1);
        QCOMPARE(m_window->list()->source().sql,
                 u"SELECT * FROM Wagen WHERE \"Bahnverwaltung\" = ? ORDER BY \"lfdNr\""_s);
        QCOMPARE(m_window->list()->source().params, QVariantList{u"DB"_s});
        QCOMPARE(listed(), (QList<int>{32, 31, 34}));
        QCOMPARE(grid()->caption(), u"Filter: Bahnverwaltung = DB"_s);
    }

    // The submenus are read after the rows are first painted, or when the menu opens before that: opened
    // at once they hold the table's values, and opened later they hold those of the opening, not a
    // value written since.
    void filterMenusReadOnce()
    {
        // Collects the visible Gattung items sorted, so the checks do not depend on the order the
        // database returns.
        const auto gattungen = [this] {
            QStringList values;
            for (QAction *item : m_window->findChild<QMenu *>(u"mnuFilter_Gattung"_s)->actions())
                if (item->isVisible())
                    values << item->text();
            values.sort();
            return values;
        };
        // Built but not shown: opening the menu alone must fill the submenus.
        m_window = std::make_unique<WagenUebersicht>();
        openedMenu(u"mnuFilter"_s);
        QCOMPARE(gattungen(), (QStringList{u"Eaos"_s, u"Rmms"_s}));

        m_window.reset();
        open();
        // Forces the first paint and lets it run, which fills the submenus before the update
        // below.
        m_window->repaint();
        QCoreApplication::processEvents();
        // Written after the submenus were read; the menu must still lack Zans, showing they are
        // not reread on each opening.
        db().execute(u"UPDATE Wagen SET Gattung = 'Zans' WHERE ID = 34"_s);
        openedMenu(u"mnuFilter"_s);
        QCOMPARE(gattungen(), (QStringList{u"Eaos"_s, u"Rmms"_s}));
    }

    // The six submenus as a table of cases, then count and value of each kind of filter.
    void filters()
    {
        // All Unterkategorie values become Null so that submenu has no value, which disables it
        // and leaves only its placeholder visible.
        db().execute(u"UPDATE Wagen SET Unterkategorie = NULL"_s);
        open();
        openedMenu(u"mnuFilter"_s);
        struct Case
        {
            QString submenu;
            QStringList values; // sorted, as the database may deliver any order
        };
        const QList<Case> cases{
            {u"mnuFilter_Bahnverwaltung"_s, {u"DB"_s, u"SBB"_s}},
            {u"mnuFilter_Kategorie"_s, {u"Güterwagen"_s}},
            {u"mnuFilter_Unterkategorie"_s, {}},
            {u"mnuFilter_Gattung"_s, {u"Eaos"_s, u"Rmms"_s}},
            {u"mnuFilter_Hersteller"_s, {u"A&B"_s, u"O'Brien"_s}},
            {u"mnuFilter_Epoche"_s, {u"III"_s, u"IV"_s}},
        };
        for (const Case &c : cases) {
            auto *menu = m_window->findChild<QMenu *>(c.submenu);
            QStringList values;
            // The placeholder, named submenu plus "_0_0", is left out; the Epoche case shows an
            // empty string, like a Null, gives no item.
            for (QAction *item : menu->actions())
                if (item->isVisible() && item->objectName() != c.submenu + u"_0_0"_s)
                    values << item->text();
            values.sort();
            QCOMPARE(values, c.values);
            QCOMPARE(menu->isEnabled(), !c.values.isEmpty());
            QCOMPARE(menu->actions().first()->isVisible(), c.values.isEmpty());
        }

        struct Filter
        {
            QString submenu;
            QString value;
            QString caption;
            QString clause;
            QList<int> ids;
            QString count;
            QString sum;
        };
        // Each case gives the caption, the literal clause left in strFilter with quotes doubled,
        // the IDs in any order and the count and amount labels.
        const QList<Filter> filters{
            {u"mnuFilter_Hersteller"_s, u"O'Brien"_s, u"Filter: Hersteller = O'Brien"_s,
             u"WHERE Hersteller = 'O''Brien'"_s, {31, 33}, u"2"_s, u"1.000,00"_s},
            // The "&" underlines in the menu; the value filtered is the whole one.
            {u"mnuFilter_Hersteller"_s, u"A&B"_s, u"Filter: Hersteller = A&B"_s, u"WHERE Hersteller = 'A&B'"_s,
             {32, 34}, u"2"_s, u"234,50"_s},
            // A row without a piece count is counted, not summed.
            {u"mnuFilter_Gattung"_s, u"Rmms"_s, u"Filter: Gattung = Rmms"_s, u"WHERE Gattung = 'Rmms'"_s, {33},
             u"1"_s, u"0,00"_s},
            {u"mnuFilter_Bahnverwaltung"_s, u"DB"_s, u"Filter: Bahnverwaltung = DB"_s,
             u"WHERE Bahnverwaltung = 'DB'"_s, {31, 32, 34}, u"3"_s, u"1.234,50"_s},
        };
        // Filters replace one another rather than combine, so the DB case yields all three DB
        // wagons even after a Gattung filter.
        for (const Filter &f : filters) {
            filterItem(f.submenu, f.value)->trigger();
            QCOMPARE(grid()->caption(), f.caption);
            QCOMPARE(strFilter, f.clause);
            QList<int> ids = listed();
            std::sort(ids.begin(), ids.end());
            QCOMPARE(ids, f.ids);
            QCOMPARE(records()->text(), f.count);
            QCOMPARE(amount()->text(), f.sum);
        }

        // No wagon is marked yet, so the list is empty; the amount reads "0,00", formatted, where
        // the opening showed a bare "0".
        action(u"mnuFilter_Loeschen"_s)->trigger();
        QCOMPARE(grid()->caption(), u"Filter: zum Löschen vorgesehen"_s);
        QCOMPARE(strFilter, u"WHERE DelMark = True"_s);
        QCOMPARE(records()->text(), u"0"_s);
        QCOMPARE(amount()->text(), u"0,00"_s);
        QCOMPARE(grid()->rowCount(), 0);

        // Clearing restores the unfiltered list, now sorted by LfdNr, and recounts all four
        // wagons: 4 and 1000 + 234.5 = "1.234,50".
        action(u"mnuExtras_Filter"_s)->trigger();
        QCOMPARE(m_window->list()->source().sql, u"SELECT * FROM Wagen ORDER BY LfdNr"_s);
        QCOMPARE(strFilter, QString());
        QCOMPARE(grid()->caption(), QString());
        QCOMPARE(records()->text(), u"4"_s);
        QCOMPARE(amount()->text(), u"1.234,50"_s);
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // The remark search: its box, literal text, an empty answer; a sort afterwards returns to the
    // filter's rows; a remark typed under the grid is stored.
    void remarkSearch()
    {
        open();
        // The search below runs while the DB filter is on, and its results are not limited to DB
        // wagons.
        filterItem(u"mnuFilter_Bahnverwaltung"_s, u"DB"_s)->trigger();
        ScriptedDialogs boxes;
        // "%" and the quote are matched as plain text, so only ID 31 with "100% O'Brien" is found.
        boxes.answerInputs({u"% O'Brien"_s});
        action(u"mnuDatei_suchen"_s)->trigger();
        QCOMPARE(boxes.inputs().size(), 1);
        QCOMPARE(boxes.inputs()[0].prompt, u"Bitte geben Sie den gesuchten Text ein:"_s);
        QCOMPARE(boxes.inputs()[0].title, u"  in 'Anmerkungen' suchen"_s);
        QCOMPARE(listed(), QList<int>{31});
        QCOMPARE(grid()->caption(), u"Filter: Bahnverwaltung = DB"_s);
        // "*" is likewise literal and finds only ID 33, an SBB wagon outside the DB filter, while
        // the caption keeps the filter's text.
        boxes.answerInputs({u"*"_s});
        action(u"mnuDatei_suchen"_s)->trigger();
        QCOMPARE(listed(), QList<int>{33});
        // An empty answer leaves the previous result listed.
        boxes.answerInputs({QString()});
        action(u"mnuDatei_suchen"_s)->trigger();
        QCOMPARE(listed(), QList<int>{33});
        // Sorting after a search goes back to the DB filter's rows, now by lfdNr: 32, 31, 34.
        emit grid()->headClick(1);
        QCOMPARE(listed(), (QList<int>{32, 31, 34}));

        auto *remark = control<QPlainTextEdit>(m_window.get(), u"txtAnmerkung"_s);
        // Row 0 is ID 32; the remark is stored once the current row moves on, checked after moving
        // to row 1.
        grid()->setCurrentRow(0);
        remark->setFocus();
        typeText(remark, u"Türen klemmen"_s);
        grid()->setCurrentRow(1);
        QCOMPARE(db().scalar(u"SELECT Anmerkungen FROM Wagen WHERE ID = 32"_s).toString(), u"Türen klemmen"_s);
    }

    // Marks: a Null mark drawn normally, white on red once marked; selected rows in order, then one
    // row down; the Delete key removes nothing.
    void marks()
    {
        open();
        Grid *g = grid();
        // Row 0 is ID 32, whose DelMark is Null, and a Null is drawn like an unmarked row.
        QVERIFY(!g->rowStyle(0).background.isValid()); // ID 32, DelMark Null
        g->setCurrentRow(0);
        ScriptedDialogs boxes;
        action(u"mnuDatei_EinzelnLoeschen_0"_s)->trigger();
        // The mark is stored as -1, the unmark as 0; the popup's delete item marks the same way as
        // the Datei item.
        QCOMPARE(db().scalar(u"SELECT DelMark FROM Wagen WHERE ID = 32"_s), QVariant(-1));
        QCOMPARE(g->rowStyle(0).background, QColor(255, 0, 0));
        QCOMPARE(g->rowStyle(0).foreground, QColor(Qt::white));
        action(u"mnuDatei_EinzelnLoeschen_1"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT DelMark FROM Wagen WHERE ID = 32"_s), QVariant(0));
        action(u"mnuPopUp_Delete"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT DelMark FROM Wagen WHERE ID = 32"_s), QVariant(-1));

        // Rows 2 and 1 are IDs 31 and 33; marking them joins ID 32 for three marks, and the
        // current row ends on 2.
        g->selectRow(2, false);
        g->selectRow(1);
        action(u"mnuDatei_SelektierteLoeschen_0"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Wagen WHERE DelMark = True"_s).toInt(), 3);
        QCOMPARE(g->currentRow(), 2);
        g->selectRow(2, false);
        g->selectRow(1);
        // Unmarking the same two rows leaves only ID 32 marked, and neither command asks or
        // reports anything.
        action(u"mnuDatei_SelektierteLoeschen_1"_s)->trigger();
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Wagen WHERE DelMark = True"_s).toInt(), 1);
        QVERIFY(boxes.messages().isEmpty());

        g->view()->setFocus();
        // Delete on the grid must neither remove a row from Wagen nor from the grid.
        QTest::keyClick(g->view(), Qt::Key_Delete);
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Wagen"_s).toInt(), 4);
        QCOMPARE(g->rowCount(), 4);
    }

    // Details set WagenID and open the detail window modally; the large picture only when its file
    // exists; the side picture follows the row; the picture editor gets the picture as one argument;
    // help; with no row every command does nothing.
    void currentRowCommands()
    {
        const QString pictures = QDir(m_fixture->programFolder()).filePath(u"Abbildungen"_s);
        const QString large = QDir(m_fixture->programFolder()).filePath(u"XL"_s);
        QDir().mkpath(pictures);
        QDir().mkpath(large);
        // Saved in lower case while ID 31 names Wagen1.JPG, and the XL file in upper case for
        // nur_xl.jpg, so the lookups must ignore case.
        QImage(8, 8, QImage::Format_RGB32).save(pictures + u"/wagen1.jpg"_s);
        QImage(8, 8, QImage::Format_RGB32).save(large + u"/NUR_XL.JPG"_s);
        currentConfiguration().PfadAbbildungen = pictures;
        currentConfiguration().PfadAbbildungenXL = large;
        currentConfiguration().PfadBildbearbeitung = u"/opt/bild"_s;
        currentConfiguration().Bildbearbeitungsprogramm = u"gimp"_s;
        // Set so the help call below has a file; the topic checked is the one asserted, not
        // derived from it.
        HilfeDatei = u"/programm/Trassenhof.chm"_s;
        recordOpens();
        open();
        Grid *g = grid();
        auto *picture = control<QLabel>(m_window.get(), u"imgAbbildung"_s);

        // Row 2 is ID 31: its picture shows, and with no XL file the large view opens nothing.
        g->setCurrentRow(2); // ID 31, Wagen1.JPG
        QVERIFY(!picture->pixmap().isNull());
        action(u"mnuExtras_XL"_s)->trigger();
        QVERIFY(m_opened.isEmpty());
        // Row 0 is ID 32, with only a large picture: the side picture clears, and the XL window
        // gets the file's name as it exists on disk.
        g->setCurrentRow(0); // ID 32, only a large picture
        QVERIFY(picture->pixmap().isNull());
        action(u"mnuPopUp_XL"_s)->trigger();
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened[0].window, u"frmAbbildung"_s);
        QCOMPARE(m_opened[0].slot1, large + u"/NUR_XL.JPG"_s);

        // Three routes to the details, each opening frmWagen_Details modally for ID 32, and none
        // of them re-sorts the list.
        action(u"mnuExtras_Details"_s)->trigger();
        emit g->doubleClicked(0);
        action(u"mnuPopUp_Details"_s)->trigger();
        QCOMPARE(m_opened.size(), 4);
        for (int i = 1; i < 4; ++i) {
            QCOMPARE(m_opened[i].window, u"frmWagen_Details"_s);
            QVERIFY(m_opened[i].modal);
            QCOMPARE(m_opened[i].wagenId, 32);
        }
        QCOMPARE(m_window->list()->source().sql, u"SELECT * FROM Wagen ORDER BY lfdnr"_s);

        ShellRecorder shell;
        // The editor is launched as PfadBildbearbeitung joined to Bildbearbeitungsprogramm, with
        // the stored picture name in the small-picture folder as its single argument, even though
        // that file was never saved.
        QTest::mouseDClick(picture, Qt::LeftButton);
        QCOMPARE(shell.requests().size(), 1);
        QCOMPARE(shell.requests()[0].program, u"/opt/bild/gimp"_s);
        QCOMPARE(shell.requests()[0].arguments, QStringList{pictures + u"/nur_xl.jpg"_s});

        HelpRecorder help;
        action(u"mnuHilfe"_s)->trigger();
        QCOMPARE(help.requests().size(), 1);
        QCOMPARE(help.requests()[0].topic, u"Lokomotiven.htm#Uebersicht"_s);

        // An empty result: nothing happens, nothing is reported.
        ScriptedDialogs boxes;
        // A text found in no remark empties the grid, so every command below meets no current row.
        boxes.answerInputs({u"gibt es nicht"_s});
        action(u"mnuDatei_suchen"_s)->trigger();
        QCOMPARE(g->rowCount(), 0);
        m_opened.clear();
        for (const QString &name : {u"mnuExtras_Details"_s, u"mnuExtras_XL"_s, u"mnuPopUp_XL"_s,
                                    u"mnuDatei_EinzelnLoeschen_0"_s, u"mnuDatei_EinzelnLoeschen_1"_s})
            action(name)->trigger();
        QTest::mouseDClick(picture, Qt::LeftButton);
        QVERIFY(m_opened.isEmpty());
        // Still the one launch from before: the double-click did nothing without a row.
        QCOMPARE(shell.requests().size(), 1);
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // The export hands exactly the shown rows, in list order, to the sheet "Wagen"; without a template it
    // says so.
    void exportSheet()
    {
        // The Eaos filter leaves IDs 31 and 32, the rows the export must write.
        open();
        filterItem(u"mnuFilter_Gattung"_s, u"Eaos"_s)->trigger();
        ScriptedDialogs boxes;
        // The fixture's database folder holds no Trassenhof.xls yet, so the export only reports,
        // once.
        action(u"mnuDatei_Excel"_s)->trigger();
        QCOMPARE(boxes.messages().size(), 1);
        QVERIFY(boxes.messages().last().text.startsWith(u"Die Datei <Trassenhof.xls>"_s));

        using namespace workbook_fixture;
        const QString workbook = joinPath(m_fixture->databaseFolder(), u"Trassenhof.xls"_s);
        // With the template in place the export runs without a further message.
        writeArchive(workbook, templateParts());
        action(u"mnuDatei_Excel"_s)->trigger();
        QCOMPARE(boxes.messages().size(), 1);
        const QList<QStringList> rows = readBack(workbook, u"Wagen"_s);
        // A header row plus the two filtered wagons; the header carries every Wagen field, not
        // only the shown columns.
        QCOMPARE(rows.size(), 3);
        const int id = rows.first().indexOf(u"ID"_s);
        QVERIFY(id >= 0);
        QCOMPARE(rows.first().size(), db().tableDef(u"Wagen"_s).fields.size());
        const QList<int> shown = listed();
        // The exported rows follow the grid's order, and their set is exactly the filter's two
        // wagons.
        QCOMPARE(QList<int>({rows[1][id].toInt(), rows[2][id].toInt()}), shown);
        QCOMPARE(QSet<int>(shown.begin(), shown.end()), QSet<int>({31, 32}));
        QVERIFY(m_fixture->errors().isEmpty());
    }

    // The user's road: the real registration, the main window's menu item and its pictogram open the
    // overview modally, the hourglass reset when it has loaded.
    void userRoad()
    {
        // Uses the registration the program itself uses, so the checks below cover the real route
        // to the window.
        registerWagonWindows(WindowRegistry::instance());
        MainWindowOnFixture main(*m_fixture);
        // Both the menu command and double-clicking pictogram 6 must open the overview modally.
        QVERIFY(opensModally([&] { main->runMenuCommand(u"mnuDatenbank_Wagen_Uebersicht"_s); }, kWagenUebersicht));
        QVERIFY(opensModally([&] { QTest::mouseDClick(main->pictogram(6), Qt::LeftButton); }, kWagenUebersicht));
    }
};

// Generates main, which runs every private slot with init and cleanup around each.
QTEST_MAIN(TestWagenUebersicht)
#include "tst_wagen_uebersicht.moc"
