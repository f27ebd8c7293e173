// The decoder overview as its users meet it: the form, the four lists with their orders, heights and
// colours, the decoder shown for a row, the picker contract of the detail windows, making a decoder
// from a type, retiring a free one, and the roads from the main window.

#include "kit/hourglass.h"
#include "app/main_window.h"
#include "app/openers.h"
#include "app/registry.h"
#include "app/state.h"
#include "decoders/decoder_uebersicht.h"
#include "decoders/register.h"
#include "locomotives/register.h"
#include "wagons/register.h"
#include "platform/database.h"
#include "platform/grid.h"

#include "support/decoder_fixture.h"
#include "support/help_recorder.h"
#include "support/main_window_on_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Flattens each column into "caption|width in twips|shown or hidden", in the order the grid
// reports its columns. This lets a whole column layout compare as one string list.
QStringList columnRows(const Grid *grid)
{
    QStringList rows;
    for (const GridColumn &c : grid->columns())
        rows << u"%1|%2|%3"_s.arg(c.caption).arg(c.widthTwips).arg(c.visible ? u"shown"_s : u"hidden"_s);
    return rows;
}

// Converts twips to pixels at 15 twips a pixel, rounded to the nearest pixel. For example, 4815
// gives 321 and 855 gives 57, so the geometry expectations can stay in the form's own twips.
int pixels(int twips)
{
    return qRound(twips / 15.0);
}

} // namespace

// Each slot drives one DecoderUebersicht through WindowUnderTest, which supplies m_window,
// m_fixture, db(), control, action, menuRows and closeAll. init rebuilds the fixture and its
// decoder rows before every slot, so no slot sees another slot's database writes.
class TestDecoderUebersicht final : public QObject, private WindowUnderTest<DecoderUebersicht>
{
    Q_OBJECT

private:
    // The lookup runs again on every call, so it always reaches the window opened by the latest
    // open() or showWindow.
    Grid *grid(const QString &name) { return control<Grid>(m_window.get(), name); }

    // Both slots are written before showWindow because the window reads its mode from them while
    // opening, as modes checks. The empty defaults give the plain overview.
    void open(const QVariant &slot1 = QString(), const QVariant &slot2 = QString())
    {
        Uebergabe[1] = slot1;
        Uebergabe[2] = slot2;
        showWindow();
    }

    // Reads one column of every row as text, in display order. Column 0 holds the decoder number
    // in grdLoks, grdWagen and grdFrei.
    QStringList listed(const QString &name, int column = 0)
    {
        QStringList values;
        for (int row = 0; row < grid(name)->rowCount(); ++row)
            values << grid(name)->value(row, column).toString();
        return values;
    }

    // Gives the first row whose column 0 equals decoder, or -1 when there is none. With the
    // duplicate "10" in grdLoks, the upper row is taken.
    int rowOf(const QString &name, const QString &decoder)
    {
        return int(listed(name).indexOf(decoder));
    }

    // Joins the visible list names in a fixed order. The tests expect exactly one name, so two
    // visible lists would come out as, for example, "grdLoks,grdFrei" and fail the compare.
    QString visibleList()
    {
        QStringList shown;
        for (const QString &name : {u"grdLoks"_s, u"grdWagen"_s, u"grdTypen"_s, u"grdFrei"_s})
            if (grid(name)->isVisible())
                shown << name;
        return shown.join(u',');
    }

    // Column 1 is the CV number because column 0 is the hidden ID, so this yields the CVs in the
    // order shown.
    QStringList cvShown()
    {
        QStringList rows;
        for (int row = 0; row < grid(u"grdCV"_s)->rowCount(); ++row)
            rows << grid(u"grdCV"_s)->value(row, 1).toString();
        return rows;
    }

    // Collects DelMark as text from the decoder row, then its protocol rows, then its function
    // rows. In the expectations below, -1 means marked and 0 means unmarked.
    QStringList marks(qint32 number)
    {
        QStringList values;
        for (const QString &sql : {u"SELECT DelMark FROM Decoder WHERE ID = ?"_s,
                                   u"SELECT DelMark FROM Protokolle WHERE ID = ?"_s,
                                   u"SELECT DelMark FROM Funktionen WHERE DecID = ?"_s}) {
            const auto rs = db().openRecordset(sql, {number});
            for (int row = 0; row < rs->recordCount(); ++row)
                values << rs->valueAt(row, 0).toString();
        }
        return values;
    }

private slots:
    // A new fixture comes first and the decoder rows are filled into its database after it. Every
    // slot therefore starts from the same data.
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        fillDecoderFixture(db());
    }

    // Closes every window after each slot, so one left open by a failing check cannot reach the
    // next slot.
    void cleanup() { closeAll(); }

    // Caption, rectangle, every control, the grids' captions and columns, the menu bar with its
    // right-justified pair, the menus, the two popups that never show in the bar, and the help topic.
    void form()
    {
        // Empty slots open the plain overview, not the picker modes.
        open();
        QCOMPARE(m_window->objectName(), u"frmDecoder_Uebersicht"_s);
        QCOMPARE(m_window->windowTitle(), u" Decoder Übersicht"_s);
        // Checks the frame geometry, title bar included, not the client area.
        QCOMPARE(m_window->frameGeometry().topLeft(), QPoint(0, 0));
        QCOMPARE(m_window->frameGeometry().size(), QSize(1024, 740));
        QCOMPARE(m_window->font().family(), u"Arial"_s);

        // One expected control: its object name, the class it must inherit, and its rectangle in
        // twips, converted with pixels for the compare.
        struct Row
        {
            const char *name;
            const char *kind;
            QRect twips;
        };
        // The lists are 855 twips high plus 270 a row: 6 locomotives, 2 wagons, 5 types, 3 free decoders.
        const QList<Row> rows{
            {"grdLoks", "Grid", {120, 120, 4815, 2475}},       {"grdWagen", "Grid", {120, 120, 4815, 1395}},
            {"grdTypen", "Grid", {120, 120, 4815, 2205}},      {"grdFrei", "Grid", {120, 120, 4815, 1665}},
            {"grdCV", "Grid", {5130, 120, 9975, 6270}},        {"grdFunktionen", "Grid", {5130, 6930, 4155, 3300}},
            {"Label_1", "QLabel", {2880, 6630, 885, 285}},     {"txtProtokoll", "QLineEdit", {2850, 6945, 2100, 360}},
            {"Label_0", "QLabel", {9480, 6600, 1275, 285}},    {"txtBemerkung", "QPlainTextEdit", {9450, 6900, 5655, 3315}},
        };
        // All four lists share x and y because only one of them is visible at a time; each control
        // must exist, inherit its class and sit exactly at its rectangle.
        for (const Row &row : rows) {
            QWidget *w = control<QWidget>(m_window.get(), QString::fromLatin1(row.name));
            QVERIFY2(w && w->inherits(row.kind), row.name);
            const QRect &t = row.twips;
            QCOMPARE(w->geometry(), QRect(pixels(t.x()), pixels(t.y()), pixels(t.width()), pixels(t.height())));
        }
        // At start only the locomotive list is visible.
        QCOMPARE(visibleList(), u"grdLoks"_s);
        QCOMPARE(control<QLabel>(m_window.get(), u"Label_1"_s)->text(), u"Protokoll"_s);
        QCOMPARE(control<QLabel>(m_window.get(), u"Label_0"_s)->text(), u"Anmerkungen"_s);
        // The colour is read from the WindowText role of the label's palette.
        QCOMPARE(control<QLabel>(m_window.get(), u"Label_0"_s)->palette().color(QPalette::WindowText), QColor(0, 0, 192));
        QVERIFY(control<QLineEdit>(m_window.get(), u"txtProtokoll"_s)->isReadOnly());

        QCOMPARE(grid(u"grdLoks"_s)->caption(), u" in Lokomotiven eingesetzte Decoder"_s);
        QCOMPARE(grid(u"grdWagen"_s)->caption(), u" in Wagen eingesetzte Decoder"_s);
        QCOMPARE(grid(u"grdTypen"_s)->caption(), u" zur Verfügung stehende Decoder"_s);
        QCOMPARE(grid(u"grdFrei"_s)->caption(), u" freie Decoder"_s);
        QCOMPARE(grid(u"grdCV"_s)->caption(), QString());
        QCOMPARE(grid(u"grdFunktionen"_s)->caption(), u"Funktionen"_s);
        // Widths stay in twips, as stored on the column, with no conversion to pixels.
        QCOMPARE(columnRows(grid(u"grdLoks"_s)),
                 (QStringList{u"Decoder|825|shown"_s, u"Baureihe|1155|shown"_s, u"Bezeichnung|2520|shown"_s}));
        QCOMPARE(columnRows(grid(u"grdWagen"_s)),
                 (QStringList{u"Decoder|825|shown"_s, u"Gattung|1155|shown"_s, u"Kategorie|2520|shown"_s}));
        QCOMPARE(columnRows(grid(u"grdTypen"_s)),
                 (QStringList{u"DecID|705|hidden"_s, u"Hersteller|2010|shown"_s, u"Typ|2490|shown"_s}));
        // The free list carries a fourth column with an empty caption, and it is hidden.
        QCOMPARE(columnRows(grid(u"grdFrei"_s)), (QStringList{u"Decoder|825|shown"_s, u"Hersteller|1710|shown"_s,
                                                              u"Typ|1965|shown"_s, u"|510|hidden"_s}));
        QCOMPARE(columnRows(grid(u"grdCV"_s)),
                 (QStringList{u"ID|480|hidden"_s, u"CV|615|shown"_s, u"Beschreibung|5235|shown"_s,
                              u"Wertebereich|1290|shown"_s, u"Werkseinstellung|1680|shown"_s, u"aktuell|870|shown"_s,
                              u"DelMark|1050|hidden"_s}));
        QCOMPARE(columnRows(grid(u"grdFunktionen"_s)), (QStringList{u"ID|480|hidden"_s, u"Nr.|615|shown"_s,
                                                                    u"Beschreibung|3225|shown"_s, u"DelMark|1050|hidden"_s}));
        // The caption "Nr." and the bound field "Nr" differ, so both are checked.
        QCOMPARE(grid(u"grdFunktionen"_s)->column(1).field, u"Nr"_s);

        // Separators are skipped here; only named items with their texts count.
        QMenuBar *bar = m_window->findChild<QMenuBar *>();
        QStringList top;
        for (QAction *a : bar->actions())
            if (!a->isSeparator())
                top << a->objectName() + u'|' + a->text();
        QCOMPARE(top, (QStringList{u"mnuDatei|&Datei"_s, u"mnuHilfe|&?"_s, u"mnuSchliessen|s&chließen"_s}));
        const QList<QAction *> all = bar->actions();
        const int help = int(all.indexOf(action(u"mnuHilfe"_s)));
        // Help must come directly after a separator, and help > 0 keeps all[help - 1] in range.
        QVERIFY(help > 0 && all[help - 1]->isSeparator());
        // Each row reads "name|text|shortcut", with "-" for separators. "&&" is a literal
        // ampersand, and the trailing spaces are part of the expected texts.
        QCOMPARE(menuRows(m_window->findChild<QMenu *>(u"mnuDatei"_s)),
                 (QStringList{u"mnuDatei_neu|&neuen Decoder anlegen"_s, u"mnuDatei_LokDec|&Lokomotiven && Decoder "_s,
                              u"mnuDatei_WagenDec|&Wagen && Decoder"_s, u"mnuDatei_Frei|&freie Decoder anzeigen"_s,
                              u"mnuDatei_L1|-"_s, u"mnuDatei_drucken|Decoder-Parameter dr&ucken         |Ctrl+D"_s,
                              u"mnuDatei_L2|-"_s, u"mnuDatei_schliessen|s&chließen"_s}));
        // Print is enabled in the plain overview; createDecoderInWindow shows when it is not.
        QVERIFY(action(u"mnuDatei_drucken"_s)->isEnabled());
        // The two popups exist as menus, but neither has its action in the bar.
        for (QMenu *popup : {m_window->popUpLoks(), m_window->popUpFrei()})
            QVERIFY(!bar->actions().contains(popup->menuAction()));
        QCOMPARE(menuRows(m_window->popUpLoks()), (QStringList{u"mnuPopUpLoks_anlegen|Decoder anlegen"_s,
                                                               u"mnuPopUpLoks_L1|-"_s, u"mnuPopUpLoks_ID|ID anzeigen"_s}));
        QCOMPARE(menuRows(m_window->popUpFrei()),
                 (QStringList{u"mnuPopUpFrei_Delete_0|Decoder zum Löschen markieren"_s,
                              u"mnuPopUpFrei_Delete_1|Löschmarkierung entfernen"_s}));

        // HelpRecorder records help requests instead of showing help. The one request is checked
        // for command 0 and its topic.
        HelpRecorder helps;
        action(u"mnuHilfe"_s)->trigger();
        QCOMPARE(helps.requests().size(), 1);
        QCOMPARE(helps.requests().first().command, 0);
        QCOMPARE(helps.requests().first().topic, u"Decoder.htm#Uebersicht"_s);

        // Nothing is shown before a row is chosen.
        QCOMPARE(grid(u"grdCV"_s)->rowCount(), 0);
        // The function grid also stays empty until a row is chosen.
        QCOMPARE(grid(u"grdFunktionen"_s)->rowCount(), 0);
        QCOMPARE(control<QLineEdit>(m_window.get(), u"txtProtokoll"_s)->text(), QString());
    }

    // The list height: 855 empty, 6255 for 20 rows, 6270 from 21 rows on.
    void listHeights_data()
    {
        // The rows give the number of wagons with a decoder, and the list height expected for that
        // number, in twips.
        QTest::addColumn<int>("wagons");
        QTest::addColumn<int>("twips");
        QTest::newRow("empty") << 0 << 855;
        QTest::newRow("20") << 20 << 6255;
        QTest::newRow("21") << 21 << 6270;
    }

    void listHeights()
    {
        QFETCH(int, wagons);
        QFETCH(int, twips);
        // Replaces every wagon with the given count. ID and lfdNr both equal i, and the decoders
        // are the texts "101" upward.
        db().execute(u"DELETE FROM Wagen"_s);
        for (int i = 1; i <= wagons; ++i)
            db().execute(u"INSERT INTO Wagen (ID, lfdNr, Gattung, Decoder) VALUES (?, ?, 'G', ?)"_s,
                         {i, i, QString::number(100 + i)});
        // Opens the plain overview; the wagon list is only shown once its item is triggered.
        open();
        action(u"mnuDatei_WagenDec"_s)->trigger();
        // The height is 855 plus 270 a row, so 20 rows give 855 + 5400 = 6255 (417 pixels).
        // Twenty-one rows would give 6525, but the height stays at 6270 (418 pixels).
        QCOMPARE(grid(u"grdWagen"_s)->height(), pixels(twips));
    }

    // Orders of the lists, the numeric re-sort without stale rows, colours of marked and unusable rows,
    // and the decoder a row shows.
    void listsAndShownDecoder()
    {
        open();
        // The initial order is textual, so "10" sorts ahead of "9".
        QStringList loks = listed(u"grdLoks"_s);
        QCOMPARE(loks.size(), 6);
        QVERIFY(loks.indexOf(u"10"_s) < loks.indexOf(u"9"_s));
        // A click on the Decoder heading re-sorts numerically. The last four rows become 9, 10,
        // 10, 42.
        emit grid(u"grdLoks"_s)->headClick(0);
        loks = listed(u"grdLoks"_s);
        QCOMPARE(loks.mid(2), (QStringList{u"9"_s, u"10"_s, u"10"_s, u"42"_s}));
        // A click on the Baureihe heading sorts by that column. The count stays 6 after a second
        // sort, so no rows from the earlier sort remain.
        emit grid(u"grdLoks"_s)->headClick(1);
        QCOMPARE(listed(u"grdLoks"_s, 1).first(), u"BR 01"_s);
        QCOMPARE(listed(u"grdLoks"_s).size(), 6);

        action(u"mnuDatei_WagenDec"_s)->trigger();
        QCOMPARE(visibleList(), u"grdWagen"_s);
        // Only the two wagons with a decoder appear, in numeric order.
        QCOMPARE(listed(u"grdWagen"_s), (QStringList{u"2"_s, u"12"_s}));

        action(u"mnuDatei_Frei"_s)->trigger();
        QCOMPARE(visibleList(), u"grdFrei"_s);
        QCOMPARE(listed(u"grdFrei"_s), (QStringList{u"5"_s, u"7"_s, u"8"_s}));
        // Decoder 8 in row 2 gets a red background with no foreground set, while unmarked row 0
        // has no style at all.
        QCOMPARE(grid(u"grdFrei"_s)->rowStyle(2).background, QColor(255, 0, 0));
        QVERIFY(!grid(u"grdFrei"_s)->rowStyle(2).foreground.isValid());
        QVERIFY(!grid(u"grdFrei"_s)->rowStyle(0).background.isValid());

        // Free decoder 5: its rows by CV, the marked one white on red, its functions and protocol.
        grid(u"grdFrei"_s)->setCurrentRow(0);
        // The CVs of decoder 5 come in CV order. The marked second row is white on red.
        QCOMPARE(cvShown(), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(grid(u"grdCV"_s)->rowStyle(1).background, QColor(255, 0, 0));
        QCOMPARE(grid(u"grdCV"_s)->rowStyle(1).foreground, QColor(255, 255, 255));
        QVERIFY(!grid(u"grdCV"_s)->rowStyle(0).background.isValid());
        // The caption puts the number, maker and type between fixed runs of spaces.
        QCOMPARE(grid(u"grdCV"_s)->caption(), u" Decoder :  5      Hersteller :  ESU      Decodertyp :  LokPilot"_s);
        QCOMPARE(grid(u"grdFunktionen"_s)->rowCount(), 2);
        QCOMPARE(control<QLineEdit>(m_window.get(), u"txtProtokoll"_s)->text(), u"DCC"_s);
        QCOMPARE(control<QPlainTextEdit>(m_window.get(), u"txtBemerkung"_s)->toPlainText(), u"eins"_s);

        // A locomotive's link that names a number without rows shows an empty decoder.
        action(u"mnuDatei_LokDec"_s)->trigger();
        // Decoder 42 is linked from a locomotive but has no rows. The grid empties and the caption
        // keeps the number with blank maker and type.
        grid(u"grdLoks"_s)->setCurrentRow(rowOf(u"grdLoks"_s, u"42"_s));
        QCOMPARE(grid(u"grdCV"_s)->rowCount(), 0);
        QCOMPARE(grid(u"grdCV"_s)->caption(), u" Decoder :  42      Hersteller :        Decodertyp :  "_s);
        QCOMPARE(control<QLineEdit>(m_window.get(), u"txtProtokoll"_s)->text(), QString());
        grid(u"grdLoks"_s)->setCurrentRow(rowOf(u"grdLoks"_s, u"9"_s));
        // Choosing decoder 9 then fills the caption and protocol from its own rows.
        QCOMPARE(grid(u"grdCV"_s)->caption(), u" Decoder :  9      Hersteller :  Lenz      Decodertyp :  Gold"_s);
        QCOMPARE(control<QLineEdit>(m_window.get(), u"txtProtokoll"_s)->text(), u"MM"_s);

        // Types: the maker that is gone leaves no empty row; a type without master rows is grey.
        action(u"mnuDatei_neu"_s)->trigger();
        // There are five type rows, with no blank one for the missing maker, and "Ohne Stamm" is
        // last.
        QCOMPARE(listed(u"grdTypen"_s, 2),
                 (QStringList{u"LokPilot"_s, u"LokSound"_s, u"Silver"_s, u"Gold"_s, u"Ohne Stamm"_s}));
        QCOMPARE(grid(u"grdTypen"_s)->rowStyle(4).foreground, QColor(160, 160, 160));
        QVERIFY(!grid(u"grdTypen"_s)->rowStyle(0).foreground.isValid());
        // The popup item's text follows the current type row, its maker and type set between fixed
        // spaces. Row 0 is current first, then row 4.
        QCOMPARE(action(u"mnuPopUpLoks_anlegen"_s)->text(), u"Decoder  <ESU   LokPilot>  einrichten"_s);
        grid(u"grdTypen"_s)->setCurrentRow(4);
        QCOMPARE(action(u"mnuPopUpLoks_anlegen"_s)->text(), u"Decoder  <O'Neil   Ohne Stamm>  einrichten"_s);

        // The ID item toggles the hidden DecID column and swaps its own text each time it is
        // triggered.
        action(u"mnuPopUpLoks_ID"_s)->trigger();
        QVERIFY(grid(u"grdTypen"_s)->column(0).visible);
        QCOMPARE(action(u"mnuPopUpLoks_ID"_s)->text(), u"ID ausblenden"_s);
        action(u"mnuPopUpLoks_ID"_s)->trigger();
        QVERIFY(!grid(u"grdTypen"_s)->column(0).visible);
        QCOMPARE(action(u"mnuPopUpLoks_ID"_s)->text(), u"ID anzeigen"_s);
    }

    // What the window opens with for each mode word, compared exactly.
    void modes_data()
    {
        // Only the exact lowercase words "frei" and "neu" switch the window. Other case or
        // leftover markup falls back to the plain overview.
        QTest::addColumn<QVariant>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("list");
        QTest::newRow("main window") << QVariant(QString()) << u" Decoder Übersicht"_s << u"grdLoks"_s;
        QTest::newRow("frei") << QVariant(u"frei"_s) << u" freien Decoder wählen"_s << u"grdFrei"_s;
        QTest::newRow("neu") << QVariant(u"neu"_s) << u" neuen Decoder einrichten"_s << u"grdTypen"_s;
        QTest::newRow("Frei") << QVariant(u"Frei"_s) << u" Decoder Übersicht"_s << u"grdLoks"_s;
        QTest::newRow("NEU") << QVariant(u"NEU"_s) << u" Decoder Übersicht"_s << u"grdLoks"_s;
        QTest::newRow("rich text left over") << QVariant(u"<p>frei</p>"_s) << u" Decoder Übersicht"_s << u"grdLoks"_s;
    }

    // Opens with slot 1 set to "17" and the mode word from the row, then checks the title and the
    // list shown.
    void modes()
    {
        QFETCH(QVariant, mode);
        QFETCH(QString, caption);
        QFETCH(QString, list);
        open(u"17"_s, mode);
        QCOMPARE(m_window->windowTitle(), caption);
        QCOMPARE(visibleList(), list);
        // Opening leaves both slots exactly as they were given.
        QCOMPARE(Uebergabe[1], QVariant(u"17"_s));
        QCOMPARE(Uebergabe[2], mode);
    }

    // The picker as the detail windows use it, through the real registration: what comes back for what
    // the user did in the window, slot 1 emptied afterwards and slot 2 keeping the mode word.
    void pickerContract_data()
    {
        // The steps are space-separated "what:value" pairs. frei, loks and wagen choose the row
        // holding that decoder number; typ:n makes type row n current and double-clicks it; zeige
        // shows the free list again.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("picked");
        // Closing at once gives back the number that was passed in.
        QTest::newRow("frei, closed at once") << u"frei"_s << QString() << u"17"_s;
        QTest::newRow("frei, 7 then 5") << u"frei"_s << u"frei:7 frei:5"_s << u"5"_s;
        // Locomotive and wagon rows chosen after a free decoder do not replace it.
        QTest::newRow("frei, 7, then locomotive and wagon rows") << u"frei"_s << u"frei:7 loks:9 wagen:2"_s << u"7"_s;
        // Showing the free list again keeps the free decoder already chosen.
        QTest::newRow("frei, 7, then a new list of free decoders") << u"frei"_s << u"frei:7 zeige:frei"_s << u"7"_s;
        // A created decoder comes back as its new number. A refused type gives back an empty
        // string.
        QTest::newRow("neu, created") << u"neu"_s << u"typ:0"_s << u"43"_s;
        QTest::newRow("neu, refused") << u"neu"_s << u"typ:4"_s << QString();
        // A free decoder chosen after a refusal is still returned.
        QTest::newRow("neu, refused, then a free decoder") << u"neu"_s << u"typ:4 zeige:frei frei:8"_s << u"8"_s;
        // After a creation, a later free decoder replaces the created number.
        QTest::newRow("neu, created, then a free decoder") << u"neu"_s << u"typ:0 zeige:frei frei:7"_s << u"7"_s;
        // With a wrong-case word the window acts as the plain overview, and the number passed in
        // comes back.
        QTest::newRow("Frei is no mode word") << u"Frei"_s << QString() << u"17"_s;
        QTest::newRow("NEU is no mode word") << u"NEU"_s << u"loks:10"_s << u"17"_s;
    }

    void pickerContract()
    {
        QFETCH(QString, mode);
        QFETCH(QString, steps);
        QFETCH(QString, picked);
        // The real registration is what lets openWindow and pickDecoder find the overview.
        registerDecoderWindows(WindowRegistry::instance());
        // ScriptedDialogs catches the refusal message, so it cannot block the modal run.
        ScriptedDialogs boxes;
        QWidget opener;
        // pickDecoder blocks in the modal window. This zero-delay timer runs inside that window's
        // event loop, and its close ends the loop so the call returns.
        QTimer::singleShot(0, this, [&] {
            auto *window = qobject_cast<DecoderUebersicht *>(WindowRegistry::instance().openWindow(kDecoderUebersicht));
            QVERIFY(window && window->isModal());
            for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
                const QString what = step.section(u':', 0, 0);
                const QString value = step.section(u':', 1);
                if (what == u"zeige"_s) {
                    window->mnuDatei_Frei_Click();
                    continue;
                }
                if (what == u"typ"_s) {
                    auto *types = window->findChild<Grid *>(u"grdTypen"_s);
                    types->setCurrentRow(value.toInt());
                    emit types->doubleClicked(value.toInt());
                    continue;
                }
                // Any word other than frei or loks falls through to grdWagen.
                const QString name = what == u"frei"_s ? u"grdFrei"_s : what == u"loks"_s ? u"grdLoks"_s : u"grdWagen"_s;
                auto *list = window->findChild<Grid *>(name);
                int row = -1;
                // The last matching row wins. A missing number fails the check, with the step as
                // the message.
                for (int r = 0; r < list->rowCount(); ++r)
                    if (list->value(r, 0).toString() == value)
                        row = r;
                QVERIFY2(row >= 0, qPrintable(step));
                list->setCurrentRow(row);
            }
            window->close();
        });
        // The return is checked first, then slot 1 must be empty and slot 2 must still hold the
        // mode word.
        QCOMPARE(pickDecoder(u"17"_s, mode, &opener), picked);
        QCOMPARE(Uebergabe[1], QVariant(QString()));
        QCOMPARE(Uebergabe[2], QVariant(mode));
    }

    // A new decoder: the preview number, the rows in the master table's order, the protocol and the
    // functions, the new decoder in the free list, and the type list and print disabled until a list is
    // shown again. A type without master rows is refused with the message and writes nothing.
    void createDecoderInWindow()
    {
        // Message boxes are recorded instead of shown.
        ScriptedDialogs boxes;
        open(u"17"_s, u"neu"_s);
        // The preview shows the next number, 43, in parentheses before anything is written. Print
        // is off in this mode, and type row 0 is current.
        QCOMPARE(grid(u"grdCV"_s)->caption(), u" Decoder: (43)"_s);
        QVERIFY(!action(u"mnuDatei_drucken"_s)->isEnabled());
        QCOMPARE(grid(u"grdTypen"_s)->currentRow(), 0);

        // Type row 4 has no master rows, so the request is refused.
        grid(u"grdTypen"_s)->setCurrentRow(4);
        action(u"mnuPopUpLoks_anlegen"_s)->trigger();
        QCOMPARE(boxes.messages().size(), 1);
        QCOMPARE(boxes.messages().first().text, u"Für diesen Decoder existieren keine Stammdaten !            "_s);
        QCOMPARE(boxes.messages().first().title, u" Decoder anlegen..."_s);
        // The message is checked for its text, title and flags, with the flags compared as given.
        QCOMPARE(boxes.messages().first().flags, 16);
        QCOMPARE(Uebergabe[1], QVariant(QString()));
        // A refused request leaves slot 1 empty, writes no decoder 43 row, and leaves the type
        // list enabled.
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM Decoder WHERE ID = 43"_s).toInt(), 0);
        QVERIFY(grid(u"grdTypen"_s)->isEnabled());

        grid(u"grdTypen"_s)->setCurrentRow(0);
        // A double-click creates the decoder. The parentheses leave the caption, and slot 1 holds
        // 43.
        emit grid(u"grdTypen"_s)->doubleClicked(0);
        QCOMPARE(grid(u"grdCV"_s)->caption(), u" Decoder: 43"_s);
        QCOMPARE(Uebergabe[1].toInt(), 43);
        // The rows follow the master table's order, so CV 12 comes first, not CV 1.
        QCOMPARE(cvShown().first(), u"12"_s);
        QCOMPARE(cvShown().size(), 12);
        QCOMPARE(grid(u"grdFunktionen"_s)->rowCount(), 17);
        QCOMPARE(control<QLineEdit>(m_window.get(), u"txtProtokoll"_s)->text(), u"DCC"_s);
        QCOMPARE(listed(u"grdFrei"_s).last(), u"43"_s);
        // After creation the type list is disabled and print stays off.
        QVERIFY(!grid(u"grdTypen"_s)->isEnabled());
        QVERIFY(!action(u"mnuDatei_drucken"_s)->isEnabled());
        // The new decoder's rows take edits at once.
        QVERIFY(grid(u"grdCV"_s)->allowUpdate());

        // One showing of the type list makes one decoder.
        emit grid(u"grdTypen"_s)->doubleClicked(0);
        // A second double-click in the same showing writes no decoder 44.
        QCOMPARE(db().scalar(u"SELECT MAX(ID) FROM Decoder"_s).toInt(), 43);

        action(u"mnuDatei_Frei"_s)->trigger();
        // Showing a list again turns print back on.
        QVERIFY(action(u"mnuDatei_drucken"_s)->isEnabled());
        action(u"mnuDatei_neu"_s)->trigger();
        // Showing the type list again previews 44, re-enables the types and clears the CV grid.
        // The fixture must also report no errors.
        QCOMPARE(grid(u"grdCV"_s)->caption(), u" Decoder: (44)"_s);
        QVERIFY(grid(u"grdTypen"_s)->isEnabled());
        QCOMPARE(grid(u"grdCV"_s)->rowCount(), 0);
        QCOMPARE(m_fixture->errors(), QStringList());
    }

    // Marking acts on the free list's current row, also while the CV grid shows a decoder in use, and
    // on all its rows; the row turns red. Without a current row nothing happens.
    void markFreeDecoder()
    {
        // Opens the plain overview, so the free list has to be shown through its menu item.
        open();
        action(u"mnuDatei_Frei"_s)->trigger();
        // With no current row in the free list, the marks stay as the fixture has them.
        action(u"mnuPopUpFrei_Delete_0"_s)->trigger();
        QCOMPARE(marks(5), (QStringList{u"0"_s, u"0"_s, u"-1"_s, u"0"_s, u"0"_s, u"0"_s}));

        // Decoder 5 is made current in the free list before a locomotive row moves the CV grid to
        // decoder 10.
        const int row = rowOf(u"grdFrei"_s, u"5"_s);
        grid(u"grdFrei"_s)->setCurrentRow(row);
        // The CV grid now shows decoder 10, which two locomotives use.
        grid(u"grdLoks"_s)->setCurrentRow(rowOf(u"grdLoks"_s, u"10"_s));
        QVERIFY(grid(u"grdCV"_s)->caption().startsWith(u" Decoder :  10 "_s));
        // The mark follows the free list's current row, not the decoder the CV grid shows.
        action(u"mnuPopUpFrei_Delete_0"_s)->trigger();
        // All six rows of decoder 5 become -1, and decoder 10's own row stays 0.
        QCOMPARE(marks(5), QStringList(6, u"-1"_s));
        QCOMPARE(marks(10), QStringList{u"0"_s});
        QCOMPARE(grid(u"grdFrei"_s)->rowStyle(row).background, QColor(255, 0, 0));

        // The row is made current again, so the unmark acts on decoder 5.
        grid(u"grdFrei"_s)->setCurrentRow(row);
        action(u"mnuPopUpFrei_Delete_1"_s)->trigger();
        // All six rows return to 0 and the row loses its red background.
        QCOMPARE(marks(5), QStringList(6, u"0"_s));
        QVERIFY(!grid(u"grdFrei"_s)->rowStyle(row).background.isValid());
    }

    // The user's road: the real registration; the main window's item and its pictogram "Decoder" empty
    // slots 1 and 2 and open the overview modally, the hourglass reset once it has loaded.
    void userRoad()
    {
        // The real registration makes the menu command and the pictogram reach the overview.
        registerDecoderWindows(WindowRegistry::instance());
        MainWindowOnFixture main(*m_fixture);
        // The first pass uses the menu command, the second a double-click on pictogram 2.
        for (const bool pictogram : {false, true}) {
            // The slots are filled beforehand with a picker mode. The plain title afterwards shows
            // the road empties them before opening.
            Uebergabe[1] = u"7"_s;
            Uebergabe[2] = u"frei"_s;
            QString caption;
            bool seen = false;
            // The overview opens modally and blocks. This timer checks it from inside the loop,
            // visible, modal and without the hourglass, then closes it.
            QTimer::singleShot(0, this, [&] {
                QWidget *window = WindowRegistry::instance().openWindow(kDecoderUebersicht);
                seen = window && window->isVisible() && window->isModal() && !hourglassShown();
                if (window) {
                    caption = window->windowTitle();
                    window->close();
                }
            });
            if (pictogram)
                QTest::mouseDClick(main->pictogram(2), Qt::LeftButton);
            else
                main->runMenuCommand(u"mnuDatenbank_Decoder_Uebersicht"_s);
            QVERIFY(seen);
            QCOMPARE(caption, u" Decoder Übersicht"_s);
            QCOMPARE(Uebergabe[1], QVariant(QString()));
            // Once closed, openWindow no longer gives back an overview.
            QVERIFY(!WindowRegistry::instance().openWindow(kDecoderUebersicht));
        }
    }

    // From the main window's pictograms "Wagen Details" and "Lokomotiven Details", "&freien Decoder
    // wählen" opens the real picker; the free decoder the user goes to is the vehicle's link afterwards.
    void vehicleRoadThroughThePicker_data()
    {
        // Each row gives the pictogram index, the details window, its free-decoder item (spelled
        // "frei" in one window and "Frei" in the other) and the vehicle table.
        QTest::addColumn<int>("pictogram");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("table");
        QTest::newRow("wagon") << 5 << u"frmWagen_Details"_s << u"mnuDecoder_frei"_s << u"Wagen"_s;
        QTest::newRow("locomotive") << 1 << u"frmLokomotiven_Details"_s << u"mnuDecoder_Frei"_s << u"Lokomotiven"_s;
    }

    void vehicleRoadThroughThePicker()
    {
        QFETCH(int, pictogram);
        QFETCH(QString, window);
        QFETCH(QString, item);
        QFETCH(QString, table);
        // Every vehicle link is cleared first, so exactly one row linked to "7" afterwards shows
        // the pick was written.
        db().execute(u"UPDATE "_s + table + u" SET Decoder = NULL"_s);
        registerDecoderWindows(WindowRegistry::instance());
        registerWagonWindows(WindowRegistry::instance());
        registerLocomotiveWindows(WindowRegistry::instance());
        MainWindowOnFixture main(*m_fixture);

        QString pickerCaption;
        // Both windows open modally and block, so two timers poll every 10 ms.
        QTimer details;
        QTimer picker;
        // The picker poll waits for a visible overview, makes decoder 7 current in the free list,
        // then closes it.
        connect(&picker, &QTimer::timeout, this, [&] {
            QWidget *w = WindowRegistry::instance().openWindow(kDecoderUebersicht);
            if (!w || !w->isVisible())
                return;
            picker.stop();
            pickerCaption = w->windowTitle();
            auto *free = w->findChild<Grid *>(u"grdFrei"_s);
            for (int row = 0; row < free->rowCount(); ++row)
                if (free->value(row, 0).toString() == u"7"_s)
                    free->setCurrentRow(row);
            w->close();
        });
        // The details poll waits for the details window, starts the picker poll and triggers the
        // free-decoder item. That trigger blocks until the picker closes, after which the details
        // window closes too.
        connect(&details, &QTimer::timeout, this, [&] {
            QWidget *w = WindowRegistry::instance().openWindow(window);
            if (!w || !w->isVisible())
                return;
            details.stop();
            picker.start(10);
            control<QAction>(w, item)->trigger();
            w->close();
        });
        details.start(10);
        // The double-click starts the chain and returns only after both modal windows are closed.
        QTest::mouseDClick(main->pictogram(pictogram), Qt::LeftButton);
        QCOMPARE(pickerCaption, u" freien Decoder wählen"_s);
        // Exactly one vehicle of the table is linked to decoder 7, the one the picker returned.
        QCOMPARE(db().scalar(u"SELECT COUNT(*) FROM "_s + table + u" WHERE Decoder = '7'"_s).toInt(), 1);
    }
};

// QTEST_MAIN creates the application and runs every private slot. The included moc file supplies
// the Q_OBJECT code for this class.
QTEST_MAIN(TestDecoderUebersicht)
#include "tst_decoder_uebersicht.moc"
