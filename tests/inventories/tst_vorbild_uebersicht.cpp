// The prototype list on a copy of the reference database: its form and colour groups, sorting, the
// delete marks, opening a card, the picture of the current row, the data-file export and import
// through the menu, an empty table, and the road from the main menu.

#include "app/config.h"
#include "kit/hourglass.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/state.h"
#include "inventories/register.h"
#include "inventories/vorbild_datei.h"
#include "inventories/vorbild_details.h"
#include "inventories/vorbild_uebersicht.h"
#include "platform/binding.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "support/main_window_on_fixture.h"
#include "support/menu_actions.h"
#include "support/recording_environment.h"
#include "support/scripted_common_dialog.h"
#include "support/scripted_dialogs.h"
#include "support/stand_in_windows.h"
#include "support/window_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/stand_in_windows.h"
#include "support/window_fixture.h"
#include "support/window_under_test.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

// Each test opens the list on four known cards and a scripted file dialog, all of which init
// builds anew.
class TestVorbildUebersicht : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void form();
    void colourGroups_data();
    void colourGroups();
    void headerSortsByItsField_data();
    void headerSortsByItsField();
    void markSurvivesASortAndClears();
    void doubleClickOpensTheCard();
    void pictureFollowsTheRow();
    void exportThroughTheMenu();
    void importThroughTheMenu();
    void emptyTable();
    void mainMenuOpensTheList();

private:
    std::unique_ptr<WindowFixture> m_fixture;
    VorbildUebersicht *open();
    // The grid named DBTabelle is where every row, column and colour check reads from.
    Grid *grid(QWidget *w) { return control<Grid>(w, u"DBTabelle"_s); }
    QAction *item(QWidget *w, const QString &name) { return control<QAction>(w, name); }
    // Column 0 holds Typ, so rows are identified by their key text.
    QString typAt(QWidget *w, int row) { return grid(w)->value(row, 0).toString(); }
    // The errors shown: a cancelled file dialog reaches the central error message, which passes it over.
    QStringList shownErrors() const
    {
        QStringList shown = m_fixture->errors();
        // Only errors beginning with that code are dropped. Every other error stays counted.
        shown.removeIf([](const QString &e) { return e.startsWith(u"32755"_s); });
        return shown;
    }
    // Returns the first row whose Typ equals the text, or -1 if none does. The tests use it to
    // find a card again after a sort.
    int rowOf(QWidget *w, const QString &typ);

    // A file dialog that returns whatever the test queued, either a chosen path or a cancel, and
    // records each request.
    std::unique_ptr<ScriptedCommonDialog> m_files;
    QString m_pictures;
};

void TestVorbildUebersicht::init()
{
    m_fixture = std::make_unique<WindowFixture>(WindowFixture::Options{.scriptedDialogs = true});
    m_files = std::make_unique<ScriptedCommonDialog>();
    m_pictures = m_fixture->programFolder() + u"/Vorbilder"_s;
    QDir().mkpath(m_pictures);
    // The list takes its picture folder from the global configuration, so the folder is set there
    // before any window opens.
    konfiguration().PfadVorbildzeichnung = m_pictures;
    m_fixture->db().execute(u"DELETE FROM Vorbilder"_s);
    // The seat figures differ per card, so sorting by either seats column gives a known order. V
    // 200 names an existing picture, Bm 235 a missing one, E 10 an empty name and ICE 1 NULL.
    m_fixture->db().execute(u"INSERT INTO Vorbilder (Typ, Traktion, Abbildung, SitzplaetzeKL1, SitzplaetzeTzKL1, DelMark) VALUES "
                  "('V 200', 'Diesel', 'v200.png', 30, 5, 0), "
                  "('ICE 1', 'Triebzug', NULL, 10, 40, 0), "
                  "('Bm 235', 'Personenwagen', 'fehlt.png', 20, 99, 0), "
                  "('E 10', 'Elektro', '', 0, 20, 0)"_s);
    // A 30 by 20 image gives the picture label a size that differs from its empty size.
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QVERIFY(picture.save(m_pictures + u"/v200.png"_s));
}

void TestVorbildUebersicht::cleanup()
{
    // The window registry is cleared first, so no window registered during a test reaches the next
    // test.
    WindowRegistry::instance().clear();
    m_files.reset();
    m_fixture.reset();
}

VorbildUebersicht *TestVorbildUebersicht::open()
{
    return showSelfDeleting<VorbildUebersicht>();
}

int TestVorbildUebersicht::rowOf(QWidget *w, const QString &typ)
{
    // A linear search over the grid's rows, matched on Typ alone.
    for (int row = 0; row < grid(w)->rowCount(); ++row)
        if (typAt(w, row) == typ)
            return row;
    return -1;
}

void TestVorbildUebersicht::form()
{
    // The QPointer becomes null once the window deletes itself after closing, and QTRY_VERIFY
    // waits for that.
    QPointer<VorbildUebersicht> w = open();
    QCOMPARE(w->objectName(), u"frmVorbild_Uebersicht"_s);
    QCOMPARE(w->windowTitle(), u" Vorbilder Übersicht"_s);
    QCOMPARE(w->palette().color(QPalette::Window), QColor(128, 128, 255));
    // These are 43 captions in column order. The multiple-unit seat columns reuse the coach
    // captions for the 1st and 2nd class.
    const QStringList captions{
        u"Baureihe / Wagenart"_s, u"Hersteller"_s, u"Bauzeit"_s, u"Anzahl"_s, u"Nummerierung"_s, u"Traktion"_s,
        u"Achsfolge"_s, u"Anfahrzugkraft (kN)"_s, u"Leistung (kW)"_s, u"Dienstgewicht (t)"_s,
        u"Geschwindigkeit (km/h)"_s, u"LüP (mm)"_s, u"Abbildung"_s, u"Ausserdienst"_s, u"Treibrad Ø"_s,
        u"Laufrad vorn Ø"_s, u"Laufrad hinten Ø"_s, u"Zylinder"_s, u"Zylinder Ø"_s, u"Kolbenhub (mm)"_s,
        u"Kesselüberdruck (bar)"_s, u"Rostfläche (m²)"_s, u"Überhitzerfläche (m²)"_s, u"Wasservorrat (m³)"_s,
        u"Verdampferheizfläche (m²)"_s, u"Antrieb"_s, u"Steuerung"_s, u"Fahrmotoren"_s, u"Motorbauart"_s,
        u"Leistungsübertragung"_s, u"Reichweite (km)"_s, u"Kapazität"_s, u"Klassen"_s,
        u"Sitzplätze (1. Klasse)"_s, u"Sitzplätze (2. Klasse)"_s, u"Sitzplätze (3. Klasse)"_s,
        u"Sitzplätze (4. Klasse)"_s, u"Aufbauten"_s, u"Triebköpfe"_s, u"Mittelwagen"_s,
        u"Sitzplätze (1. Klasse)"_s, u"Sitzplätze (2. Klasse)"_s, u"Drehgestellbauart"_s};
    QStringList shown;
    for (const GridColumn &c : grid(w)->columns())
        shown << c.caption;
    QCOMPARE(shown, captions);
    // All four cards show, in stored order, so V 200 comes first.
    QCOMPARE(grid(w)->rowCount(), 4);
    QCOMPARE(typAt(w, 0), u"V 200"_s); // stored order

    auto *bar = control<QMenuBar>(w, u"menuBar"_s);
    QCOMPARE(texts(bar), (QStringList{u"&Datei"_s, u"-"_s, u"&?"_s, u"s&chließen"_s}));
    QCOMPARE(texts(control<QMenu>(w, u"mnuDatei"_s)),
             (QStringList{u"Vorbilddaten &importieren"_s, u"Vorbilddaten e&xportieren"_s, u"-"_s,
                          u"Vorbild zum &Löschen markieren   "_s, u"Löschmarkierung &entfernen"_s, u"-"_s,
                          u"s&chließen"_s}));
    QCOMPARE(control<QPushButton>(w, u"Command1"_s)->text(), u"Command1"_s);
    QCOMPARE(control<QLabel>(w, u"lblBildgroesse"_s)->text(),
             u"empfohlene Größe:\n450 x 300 Pixel\nbis\n990 x 300 Pixel"_s);
    item(w, u"mnuSchliessen"_s)->trigger();
    QTRY_VERIFY(!w);
    QVERIFY(shownErrors().isEmpty());
}

void TestVorbildUebersicht::colourGroups_data()
{
    // Each row gives a column range, its background, and whether its text is white. An invalid
    // QColor means the general group has no colour of its own.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("white");
    QTest::newRow("general") << 0 << 13 << QColor() << false;
    QTest::newRow("steam") << 14 << 24 << QColor(192, 192, 192) << false;
    QTest::newRow("electric") << 25 << 27 << QColor(0, 128, 0) << true;
    QTest::newRow("diesel") << 28 << 29 << QColor(192, 0, 0) << true;
    QTest::newRow("battery") << 30 << 31 << QColor(0, 0, 128) << true;
    QTest::newRow("coaches") << 32 << 36 << QColor(224, 224, 224) << false;
    QTest::newRow("goods wagons") << 37 << 37 << QColor(128, 64, 0) << true;
    QTest::newRow("multiple units") << 38 << 42 << QColor(240, 240, 240) << false;
}

void TestVorbildUebersicht::colourGroups()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QColor, background);
    QFETCH(bool, white);
    auto *w = open();
    GridModel *model = grid(w)->model();
    // The check also covers one column on each side of the range, and skips any that fall outside
    // 0..42. This shows that the colour stops at the group's edge.
    for (int c = first - 1; c <= last + 1; ++c) {
        if (c < 0 || c >= 43)
            continue;
        const bool inside = c >= first && c <= last;
        const QVariant back = model->data(model->index(0, c), Qt::BackgroundRole);
        const QVariant fore = model->data(model->index(0, c), Qt::ForegroundRole);
        if (inside) {
            QCOMPARE(back.value<QColor>(), background);
            QCOMPARE(fore.value<QColor>(), white ? QColor(Qt::white) : QColor());
        } else {
            // A neighbouring column must not carry the group's colour. The general group is
            // excepted, since its colour is none.
            QVERIFY2(back.value<QColor>() != background || !background.isValid(), qPrintable(QString::number(c)));
        }
    }
    w->close();
}

void TestVorbildUebersicht::headerSortsByItsField_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("order");
    // Column 40 holds the multiple-unit seats, 5, 20, 40 and 99. Sorted ascending, this gives V
    // 200, E 10, ICE 1, Bm 235.
    QTest::newRow("40: seats of the multiple unit") << 40 << QStringList{u"V 200"_s, u"E 10"_s, u"ICE 1"_s, u"Bm 235"_s};
    // Column 33 holds the coach seats, 0, 10, 20 and 30. This gives E 10, ICE 1, Bm 235, V 200,
    // although its caption reads the same as column 40's.
    QTest::newRow("33: seats of the coach") << 33 << QStringList{u"E 10"_s, u"ICE 1"_s, u"Bm 235"_s, u"V 200"_s};
    QTest::newRow("0: Typ") << 0 << QStringList{u"Bm 235"_s, u"E 10"_s, u"ICE 1"_s, u"V 200"_s};
}

void TestVorbildUebersicht::headerSortsByItsField()
{
    QFETCH(int, column);
    QFETCH(QStringList, order);
    auto *w = open();
    // The same header is clicked twice and both results are compared to one order, so a second
    // click must not reverse it.
    for (int click = 0; click < 2; ++click) { // the same header again sorts the same way
        emit grid(w)->headClick(column);
        QStringList shown;
        for (int row = 0; row < grid(w)->rowCount(); ++row)
            shown << typAt(w, row);
        QCOMPARE(shown, order);
    }
    w->close();
}

void TestVorbildUebersicht::markSurvivesASortAndClears()
{
    auto *w = open();
    Grid *g = grid(w);
    // The mark is applied to the current row, which is picked here by its key.
    g->setCurrentRow(rowOf(w, u"ICE 1"_s));
    item(w, u"mnuDatei_Loeschen"_s)->trigger();
    // A marked row shows white text on red. Unmarked rows keep no background colour.
    QCOMPARE(g->rowStyle(rowOf(w, u"ICE 1"_s)).background, QColor(255, 0, 0));
    QCOMPARE(g->rowStyle(rowOf(w, u"ICE 1"_s)).foreground, QColor(255, 255, 255));
    QVERIFY(!g->rowStyle(rowOf(w, u"V 200"_s)).background.isValid());
    // Sorting by Typ gives Bm 235, E 10, ICE 1, V 200. ICE 1 moves to row 2 and keeps its red, so
    // the mark follows the card.
    emit g->headClick(0);
    QCOMPARE(rowOf(w, u"ICE 1"_s), 2);
    QCOMPARE(g->rowStyle(2).background, QColor(255, 0, 0));

    g->setCurrentRow(2);
    // Clearing the mark also resets DelMark in the table. The row itself stays.
    item(w, u"mnuDatei_Loeschmarkierung"_s)->trigger();
    QVERIFY(!g->rowStyle(2).background.isValid());
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Vorbilder"_s).toInt(), 4); // marked, never deleted
    QCOMPARE(m_fixture->db().scalar(u"SELECT DelMark FROM Vorbilder WHERE Typ = 'ICE 1'"_s).toInt(), 0);
    QVERIFY(m_fixture->dialogs().messages().isEmpty());
    w->close();
}

void TestVorbildUebersicht::doubleClickOpensTheCard()
{
    StandInWindows windows;
    // The real card, edited while it is open and closed again.
    windows.wrap(u"frmVorbild_Details"_s, [](QWidget *parent) { return new VorbildDetails(parent); },
                 [](QWidget *card) {
                     auto *box = card->findChild<QLineEdit *>(u"txtHersteller"_s);
                     box->setFocus();
                     typeText(box, u"Krauss-Maffei"_s);
                 });
    auto *w = open();
    // After sorting by Typ, V 200 is in row 3.
    emit grid(w)->headClick(0); // sorted by Typ: the refresh keeps it
    grid(w)->setCurrentRow(rowOf(w, u"V 200"_s));
    emit grid(w)->doubleClicked(grid(w)->currentRow());
    QCOMPARE(windows.visits().size(), 1);
    const auto visit = windows.visits().first();
    // The list hands over the key and the folder with a backslash, and leaves caption and kind
    // empty.
    QCOMPARE(visit.handOver, (QStringList{u"V 200"_s, m_pictures + u"\\"_s, QString(), QString()}));
    // The title " Vorbild " + caption + " " + key therefore carries two spaces before "V 200".
    QCOMPARE(visit.caption, u" Vorbild  V 200"_s);
    // Both slots are empty again once the card has closed.
    QCOMPARE(Uebergabe[1].toString(), QString());
    QCOMPARE(Uebergabe[2].toString(), QString());
    QCOMPARE(m_fixture->db().scalar(u"SELECT Hersteller FROM Vorbilder WHERE Typ = 'V 200'"_s).toString(), u"Krauss-Maffei"_s);

    const int hersteller = 1;
    // The row the card was opened on shows what the card stored, before any refresh.
    QCOMPARE(grid(w)->value(3, hersteller).toString(), u"Krauss-Maffei"_s);
    // Command1 reloads the grid. The sort by Typ holds, so V 200 stays in row 3.
    control<QPushButton>(w, u"Command1"_s)->click();
    QCOMPARE(typAt(w, 3), u"V 200"_s);
    QCOMPARE(grid(w)->value(3, hersteller).toString(), u"Krauss-Maffei"_s);
    QVERIFY(shownErrors().isEmpty());
    w->close();
}

void TestVorbildUebersicht::pictureFollowsTheRow()
{
    auto *w = open();
    auto *pic = control<QLabel>(w, u"picAbbildung"_s);
    auto *hint = control<QLabel>(w, u"lblBildgroesse"_s);
    auto *frame = control<QWidget>(w, u"shpBildvorschlag"_s);
    // Row 0 names a picture that exists: shown in its own size.
    QVERIFY(!hint->isVisible());
    QCOMPARE(pic->size(), QSize(30, 20));
    // No file name: hint and frame.
    grid(w)->setCurrentRow(rowOf(w, u"ICE 1"_s));
    QVERIFY(hint->isVisible());
    QVERIFY(frame->isVisible());
    QCOMPARE(pic->size(), QSize(160, 80));
    // A file that is missing: no message, hint and frame hidden.
    grid(w)->setCurrentRow(rowOf(w, u"Bm 235"_s));
    QVERIFY(!hint->isVisible());
    QVERIFY(!frame->isVisible());
    grid(w)->setCurrentRow(rowOf(w, u"E 10"_s)); // an empty text is no file name
    QVERIFY(hint->isVisible());
    QVERIFY(m_fixture->dialogs().messages().isEmpty());
    QVERIFY(shownErrors().isEmpty());
    w->close();
}

void TestVorbildUebersicht::exportThroughTheMenu()
{
    auto *w = open();
    // The current row decides which card is exported. The save dialog proposes its Typ plus
    // ".kvd".
    grid(w)->setCurrentRow(rowOf(w, u"ICE 1"_s));
    const QString path = m_fixture->programFolder() + u"/ice.kvd"_s;
    m_files->acceptFile(path);
    item(w, u"mnuDatei_exportieren"_s)->trigger();
    QCOMPARE(m_files->requests().size(), 1);
    const CommonDialogRequest request = m_files->requests().first();
    QCOMPARE(request.kind, CommonDialog::Kind::Save);
    QCOMPARE(request.fileName, u"ICE 1.kvd"_s);
    QCOMPARE(request.flags, CommonDialog::OverwritePrompt);
    QVERIFY(request.filter.contains(u"*.kvd"_s));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    auto card = m_fixture->db().openRecordset(u"SELECT * FROM Vorbilder WHERE Typ = 'ICE 1'"_s);
    card->moveFirst();
    // The file must equal what Vorbilddatei::exportBytes makes from that card's record, byte for
    // byte.
    QCOMPARE(file.readAll(), Vorbilddatei::exportBytes(*card));
    QCOMPARE(m_fixture->dialogs().messages().size(), 1);
    QCOMPARE(m_fixture->dialogs().messages().first().text, u"<ICE 1> nach '"_s + path + u"' exportiert !         "_s);
    QCOMPARE(m_fixture->dialogs().messages().first().title, u" Vorbilddaten exportieren..."_s);

    // A cancelled dialog writes nothing and says nothing.
    m_fixture->dialogs().clear();
    // The earlier file is removed first, so the check below can show that the cancelled export
    // wrote nothing.
    m_files->cancel();
    QVERIFY(QFile::remove(path));
    item(w, u"mnuDatei_exportieren"_s)->trigger();
    QVERIFY(!QFile::exists(path));
    QVERIFY(m_fixture->dialogs().messages().isEmpty());
    QVERIFY(shownErrors().isEmpty());
    w->close();
}

void TestVorbildUebersicht::importThroughTheMenu()
{
    const QString good = m_fixture->programFolder() + u"/neu.kvd"_s;
    const QString bad = m_fixture->programFolder() + u"/kaputt.kvd"_s;
    QFile file(good);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Each line pairs a dotted field label with its value.
    file.write("Typ................... BR 44\r\nTraktion.............. Dampf\r\n");
    file.close();
    QFile broken(bad);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The second line lacks the dotted layout of the good file, so this import fails.
    broken.write("Typ................... BR 45\r\nTraktion Dampf\r\n");
    broken.close();

    auto *w = open();
    m_files->acceptFile(good);
    item(w, u"mnuDatei_importieren"_s)->trigger();
    QCOMPARE(m_files->requests().first().kind, CommonDialog::Kind::Open);
    QCOMPARE(m_files->requests().first().filter,
             u"Trassenhof-Vorbilddaten (*.kvd|*.kvd|alle Dateien (*.*)|*.*"_s);
    // The imported card is appended as row 4 and becomes the current row.
    QCOMPARE(grid(w)->rowCount(), 5);
    QCOMPARE(grid(w)->currentRow(), 4);
    QCOMPARE(typAt(w, 4), u"BR 44"_s);
    QVERIFY(shownErrors().isEmpty());

    // The bad file raises exactly one shown error and adds no row. The cancel after it adds no
    // shown error.
    m_files->acceptFile(bad);
    item(w, u"mnuDatei_importieren"_s)->trigger();
    QCOMPARE(shownErrors().size(), 1);
    m_files->cancel();
    item(w, u"mnuDatei_importieren"_s)->trigger();
    QCOMPARE(shownErrors().size(), 1);
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Vorbilder"_s).toInt(), 5);

    // An empty file holds no card: it says so and adds nothing.
    const QString empty = m_fixture->programFolder() + u"/leer.kvd"_s;
    QFile none(empty);
    QVERIFY(none.open(QIODevice::WriteOnly));
    none.close();
    m_fixture->dialogs().clear();
    m_files->acceptFile(empty);
    item(w, u"mnuDatei_importieren"_s)->trigger();
    // An empty file raises a message, not an error, so the error count stays at the one from the
    // bad file.
    QCOMPARE(m_fixture->dialogs().messages().size(), 1);
    QCOMPARE(m_fixture->dialogs().messages().first().text, u"Die Datei '"_s + empty + u"' enthält keine Vorbilddaten !         "_s);
    QCOMPARE(m_fixture->dialogs().messages().first().title, u" Vorbilddaten importieren..."_s);
    QCOMPARE(shownErrors().size(), 1);
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Vorbilder"_s).toInt(), 5);
    QCOMPARE(grid(w)->rowCount(), 5);
    w->close();
}

void TestVorbildUebersicht::emptyTable()
{
    m_fixture->db().execute(u"DELETE FROM Vorbilder"_s);
    StandInWindows windows;
    windows.add(u"frmVorbild_Details"_s);
    QPointer<VorbildUebersicht> w = open();
    QCOMPARE(grid(w)->rowCount(), 0);
    // With no row, marking and double-clicking do nothing, and no card window opens.
    item(w, u"mnuDatei_Loeschen"_s)->trigger();
    emit grid(w)->doubleClicked(0);
    QVERIFY(windows.visits().isEmpty());
    QVERIFY(control<QLabel>(w, u"lblBildgroesse"_s)->isVisible());
    QVERIFY(shownErrors().isEmpty());
    // Exporting with no row raises one error before any file dialog is asked for.
    item(w, u"mnuDatei_exportieren"_s)->trigger();
    QCOMPARE(shownErrors().size(), 1);
    QVERIFY(m_files->requests().isEmpty());
    w->close();
    QTRY_VERIFY(!w);
    QCOMPARE(shownErrors().size(), 1);
}

void TestVorbildUebersicht::mainMenuOpensTheList()
{
    const auto pictures = [&](RecordingEnvironment &e) { e.config.PfadVorbildzeichnung = m_pictures; };
    MainWindowOnFixture main(*m_fixture, pictures, MainWindowOnFixture::Shown::No);
    main->setDatabaseMenuEnabled(true);
    registerInventoryWindows(WindowRegistry::instance());
    int rows = -1;
    bool hourglass = true;
    // The row count and whether the hourglass shows are read at the moment the list becomes
    // visible.
    const WhenShown<> poll(u"frmVorbild_Uebersicht"_s, [&](QWidget *w) {
        rows = w->findChild<Grid *>(u"DBTabelle"_s)->rowCount();
        hourglass = hourglassShown();
        w->close();
    }, 10);
    QAction *entry = main->menuAction(u"mnuDatenbank_Vorbilder_Uebersicht"_s);
    QVERIFY(entry && entry->isEnabled());
    // The entry's text keeps its trailing spaces.
    QCOMPARE(entry->text(), u"Übersicht            "_s);
    entry->trigger();
    QCOMPARE(rows, 4);
    // The hourglass must be gone by the time the list shows.
    QVERIFY(!hourglass);
    QVERIFY(shownErrors().isEmpty());
}

QTEST_MAIN(TestVorbildUebersicht)
#include "tst_vorbild_uebersicht.moc"
