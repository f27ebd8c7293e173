// The decoder link of both detail windows against the real decoder windows: the picker chosen from or
// creating a decoder, the CV table opened on the linked decoder and on one set up by hand, a cleared link
// that puts the decoder back into the free list, and the user's road from the main window.

#include "app/decoder_link.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/state.h"
#include "decoders/register.h"
#include "locomotives/lokomotiven_details.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "wagons/register.h"
#include "wagons/wagen_details.h"

#include "support/main_window_on_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/stand_in_windows.h"
#include "support/window_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Seed for every test: one maker, type 10 with master rows for CV 1 to 4 and type 11 with none,
// decoders 7, 9 and 41, each with a protocol, locomotive 5 linked to decoder 41 and wagon 51
// without a link. The highest decoder number is 41, so a decoder made by the windows is expected
// as 42.
const QString kSeed = uR"(
DELETE FROM Hersteller_Decoder; DELETE FROM Typ_Decoder; DELETE FROM CV_Stammdaten; DELETE FROM Decoder;
DELETE FROM Protokolle; DELETE FROM Funktionen; DELETE FROM Lokomotiven; DELETE FROM Wagen;
INSERT INTO Hersteller_Decoder (ID, Name) VALUES (1, 'ESU');
INSERT INTO Typ_Decoder (ID, DecID, Name, Protokoll, F, Fn) VALUES (1, 10, 'LokPilot', 'DCC 28', 0, 4),
    (1, 11, 'Ohne Stammdaten', 'DCC 28', 0, 4);
INSERT INTO CV_Stammdaten (ID, CV, Beschreibung) VALUES (10, 1, 'Adresse'), (10, 2, 'Anfahrspannung'),
    (10, 3, 'Beschleunigung'), (10, 4, 'Bremszeit');
INSERT INTO Decoder (ID, CV, DecID) VALUES (7, 1, 10), (7, 2, 10), (9, 1, 10), (41, 1, 10);
INSERT INTO Protokolle (ID, Name, DelMark) VALUES (7, 'DCC 28', 0), (9, 'MM2 14', 0), (41, 'DCC 128', 0);
INSERT INTO Lokomotiven (ID, lfdNr, Hersteller_Decoder, Typ_Decoder, Decoder) VALUES (5, 1, 'ESU', 'LokPilot', '41');
INSERT INTO Wagen (ID, lfdNr, Hersteller_Decoder, Typ_Decoder) VALUES (51, 1, 'ESU', 'LokPilot');
)"_s;

// A null grid yields an empty list, since the loop condition tests the pointer before each row.
QStringList column0(const Grid *grid)
{
    QStringList values;
    for (int row = 0; grid && row < grid->rowCount(); ++row)
        values << grid->value(row, 0).toString();
    return values;
}

// Runs `work` on the window `name` as soon as it is open and shown (it may be modal).
void whenOpen(QObject *context, const QString &name, std::function<void(QWidget *)> work)
{
    // The timer is parented to the context, so it is deleted with it even if the window never
    // shows. It also fires while a modal window runs its own event loop.
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, name, work] {
        QWidget *window = WindowRegistry::instance().openWindow(name);
        if (!window || !window->isVisible())
            return;
        // Stopping and scheduling the timer's deletion before `work` runs makes the callback run
        // once, even when `work` itself opens another window and spins the event loop again.
        poll->stop();
        poll->deleteLater();
        work(window);
    });
    poll->start(10);
}

} // namespace

class TestDecoderLinkWindows final : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around every test function, so each test starts on a fresh
    // fixture with the seed.
    void init();
    void cleanup();
    void picker_data();
    void picker();
    void setUpByHand_data();
    void setUpByHand();
    void cvTableOfTheLinkedDecoder();
    void clearedLinkFreesTheDecoder();
    void wagonUserRoad();

private:
    std::unique_ptr<WindowFixture> m_fixture;
    QWidget *open(const QString &table);
    // Reads the link of wagon 51 or locomotive 5, the only vehicles in the seed. A Null link comes
    // back as an empty string, which the tests compare with QString().
    QString stored(const QString &table) const
    {
        return m_fixture->db().scalar(u"SELECT Decoder FROM "_s + table + u" WHERE ID = "_s + (table == u"Wagen"_s ? u"51"_s : u"5"_s))
            .toString();
    }

    // Reset in cleanup before the fixture, so the window goes before the database it was opened
    // on.
    std::unique_ptr<QWidget> m_window;
};

void TestDecoderLinkWindows::init()
{
    m_fixture = std::make_unique<WindowFixture>(WindowFixture::Options{.scriptedDialogs = true, .screenFont = true});
    m_fixture->db().execute(kSeed);
    // Registration lets the registry open the picker and CV table windows that whenOpen looks up
    // by name.
    registerDecoderWindows(WindowRegistry::instance());
}

void TestDecoderLinkWindows::cleanup()
{
    m_window.reset();
    m_fixture.reset();
}

QWidget *TestDecoderLinkWindows::open(const QString &table)
{
    // The locomotive starts linked to decoder 41, which is then unlinked for the commands that need it.
    LokID = 0;
    WagenID = 0;
    if (table == u"Wagen"_s) {
        m_window = std::make_unique<WagenDetails>();
    } else {
        // The unlink is written before the window is built, so the window reads the locomotive
        // without a link.
        m_fixture->db().execute(u"UPDATE Lokomotiven SET Decoder = NULL"_s);
        m_window = std::make_unique<LokomotivenDetails>();
    }
    m_window->show();
    return m_window.get();
}

// ---- the picker ----------------------------------------------------------------------------------------

void TestDecoderLinkWindows::picker_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("choice"); // a free decoder's number, a type's name, or nothing
    QTest::addColumn<QString>("linked"); // Decoder afterwards
    for (const QString &table : {u"Wagen"_s, u"Lokomotiven"_s}) {
        // The two windows name the free-decoder action with a different case of its last letter,
        // so the item depends on the table.
        const QString freeItem = table == u"Wagen"_s ? u"mnuDecoder_frei"_s : u"mnuDecoder_Frei"_s;
        // Row names carry the table as a prefix, so they stay distinct across both loop passes.
        // The returned pointer lets each row be streamed through *row(...).
        auto row = [&](const char *name) { return &QTest::newRow(qPrintable(table + u": "_s + QLatin1String(name))); };
        *row("free decoder 9") << table << freeItem << u"9"_s << u"9"_s;
        *row("closed without a choice") << table << freeItem << QString() << QString();
        // 41 is used by nobody once the locomotive lets go of it, yet its number is taken.
        *row("created from a type") << table << u"mnuDecoder_Stammdaten"_s << u"LokPilot"_s << u"42"_s;
        *row("type without master rows") << table << u"mnuDecoder_Stammdaten"_s << u"Ohne Stammdaten"_s << QString();
    }
}

void TestDecoderLinkWindows::picker()
{
    QFETCH(QString, table);
    QFETCH(QString, item);
    QFETCH(QString, choice);
    QFETCH(QString, linked);
    open(table);
    // Filled inside the poll while the picker is open and checked after trigger(), so the picker
    // has to be shown and closed within that call.
    QString caption;
    QStringList free;
    whenOpen(this, kDecoderUebersicht, [&](QWidget *picker) {
        caption = picker->windowTitle();
        free = column0(picker->findChild<Grid *>(u"grdFrei"_s));
        // A visible type grid means the picker was opened to make a decoder, and the row whose
        // column 2 holds the chosen type name is double-clicked. Otherwise the free decoder with
        // the chosen number is selected. With no choice nothing is selected, and closing links
        // nothing.
        if (auto *types = picker->findChild<Grid *>(u"grdTypen"_s); types && types->isVisible()) {
            for (int row = 0; row < types->rowCount(); ++row)
                if (types->value(row, 2).toString() == choice) {
                    types->setCurrentRow(row);
                    emit types->doubleClicked(row);
                }
        } else if (!choice.isEmpty()) {
            auto *grid = picker->findChild<Grid *>(u"grdFrei"_s);
            // indexOf gives -1 for a number not in the list, and that value is passed on as the
            // row.
            grid->setCurrentRow(int(column0(grid).indexOf(choice)));
        }
        picker->close();
    });
    control<QAction>(m_window.get(), item)->trigger();

    // Each caption starts with a blank and depends only on which action opened the picker.
    QCOMPARE(caption, item == u"mnuDecoder_Stammdaten"_s ? u" neuen Decoder einrichten"_s : u" freien Decoder wählen"_s);
    // 7 and 9 must be offered, because no vehicle uses either: open() unlinks every locomotive,
    // and the wagon starts without a link.
    if (item != u"mnuDecoder_Stammdaten"_s)
        QVERIFY2(free.contains(u"7"_s) && free.contains(u"9"_s), qPrintable(free.join(u',')));
    QCOMPARE(stored(table), linked);
    QCOMPARE(control<QLineEdit>(m_window.get(), u"txtDecoder"_s)->text(), linked);
    QCOMPARE(control<QAction>(m_window.get(), u"mnuDecoder_Del"_s)->isEnabled(), !linked.isEmpty());
    // The handover slot must be empty after the picker closes, whatever was chosen.
    QCOMPARE(Uebergabe[1].toString(), QString());
    // The function grid is checked only for the locomotive window, after a decoder was made from
    // type 10, whose F and Fn are 0 and 4.
    if (table == u"Lokomotiven"_s && linked == u"42"_s)
        QVERIFY(control<Grid>(m_window.get(), u"grdFunktionen"_s)->isVisible()); // the type's functions came along
}

// ---- the CV table ----------------------------------------------------------------------------------------

void TestDecoderLinkWindows::setUpByHand_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("Wagen") << u"Wagen"_s;
    QTest::newRow("Lokomotiven") << u"Lokomotiven"_s;
}

// Highest number 41: decoder 42 with the protocol "unbekannt" and the CV rows 1 to 3 of the type.
void TestDecoderLinkWindows::setUpByHand()
{
    QFETCH(QString, table);
    open(table);
    QString caption;
    // -1 tells a CV table that never opened apart from one opened with no rows.
    int rows = -1;
    whenOpen(this, kLokomotivenDecoder, [&](QWidget *cvTable) {
        caption = cvTable->findChild<Grid *>(u"grdCV"_s)->caption();
        rows = cvTable->findChild<Grid *>(u"grdCV"_s)->rowCount();
        cvTable->close();
    });
    control<QAction>(m_window.get(), u"mnuDecoder_manuell"_s)->trigger();

    QCOMPARE(caption, u" Decoder 42"_s);
    QCOMPARE(rows, 3);
    // The manual set-up links the new decoder at once, with no further choice.
    QCOMPARE(stored(table), u"42"_s);
    QCOMPARE(m_fixture->db().scalar(u"SELECT Name FROM Protokolle WHERE ID = 42"_s).toString(), u"unbekannt"_s);
    // The count must be exactly one, so setting up adds no second protocol row for number 42.
    QCOMPARE(m_fixture->db().scalar(u"SELECT COUNT(*) FROM Protokolle WHERE ID = 42"_s).toInt(), 1);
    auto cvs = m_fixture->db().openRecordset(u"SELECT CV, DecID FROM Decoder WHERE ID = 42 ORDER BY CV"_s);
    QCOMPARE(cvs->recordCount(), 3);
    // moveNext runs in the loop increment, so the record at position cv-1 is compared with CV
    // number cv (1, 2, 3), each of type 10.
    for (int cv = 1; cv <= 3; ++cv, cvs->moveNext()) {
        QCOMPARE(cvs->value(0).toInt(), cv);
        QCOMPARE(cvs->value(1).toInt(), 10);
    }
}

void TestDecoderLinkWindows::cvTableOfTheLinkedDecoder()
{
    // The link is written before the window opens, so the window loads decoder 7 as its link.
    m_fixture->db().execute(u"UPDATE Wagen SET Decoder = '7'"_s);
    open(u"Wagen"_s);
    QString caption;
    QStringList cvs;
    whenOpen(this, kLokomotivenDecoder, [&](QWidget *cvTable) {
        auto *grid = cvTable->findChild<Grid *>(u"grdCV"_s);
        caption = grid->caption();
        for (int row = 0; row < grid->rowCount(); ++row)
            cvs << grid->value(row, 1).toString();
        cvTable->close();
    });
    QTest::mouseClick(control<QToolButton>(m_window.get(), u"btnShowDecoder"_s), Qt::LeftButton);
    QCOMPARE(caption, u" Decoder 7"_s);
    // Column 1 holds the CV numbers, and decoder 7 has rows for CV 1 and 2 only.
    QCOMPARE(cvs, (QStringList{u"1"_s, u"2"_s}));
    // Viewing the CV table leaves the link untouched.
    QCOMPARE(stored(u"Wagen"_s), u"7"_s);
}

// ---- clearing the link and the user's road ----------------------------------------------------------------

void TestDecoderLinkWindows::clearedLinkFreesTheDecoder()
{
    m_fixture->db().execute(u"UPDATE Wagen SET Decoder = '7'"_s);
    open(u"Wagen"_s);
    control<QAction>(m_window.get(), u"mnuDecoder_Del"_s)->trigger();
    // Clearing writes at once, with no dialog between the action and the database.
    QCOMPARE(stored(u"Wagen"_s), QString());
    QStringList free;
    whenOpen(this, kDecoderUebersicht, [&](QWidget *picker) {
        free = column0(picker->findChild<Grid *>(u"grdFrei"_s));
        picker->close();
    });
    // The picker is closed with nothing selected, so the link stays empty and only the offered
    // list is checked.
    control<QAction>(m_window.get(), u"mnuDecoder_frei"_s)->trigger();
    QVERIFY2(free.contains(u"7"_s), qPrintable(free.join(u',')));
    QCOMPARE(stored(u"Wagen"_s), QString());
}

// The pictogram "Wagen Details", then "&freien Decoder wählen" and a free decoder chosen in the picker.
void TestDecoderLinkWindows::wagonUserRoad()
{
    // The pictogram opens the wagon details through the registry, so the wagon windows are
    // registered here besides the decoder windows from init.
    registerWagonWindows(WindowRegistry::instance());
    MainWindowOnFixture main(*m_fixture);

    bool linked = false;
    whenOpen(this, kWagenDetails, [&](QWidget *details) {
        // The picker poll is started inside the details callback, before the action that opens the
        // picker, so it is already running when the picker appears.
        whenOpen(this, kDecoderUebersicht, [](QWidget *picker) {
            auto *grid = picker->findChild<Grid *>(u"grdFrei"_s);
            grid->setCurrentRow(int(column0(grid).indexOf(u"9"_s)));
            picker->close();
        });
        control<QAction>(details, u"mnuDecoder_frei"_s)->trigger();
        // Read before the details window closes, since this action is enabled only while a decoder
        // is linked.
        linked = control<QAction>(details, u"mnuDecoder_Del"_s)->isEnabled();
        details->close();
    });
    // Pictogram 5 opens the wagon details, which the outer poll waits for.
    QTest::mouseDClick(main->pictogram(5), Qt::LeftButton);
    // The picker closed on decoder 9 stores "9" on wagon 51, the only wagon.
    QCOMPARE(stored(u"Wagen"_s), u"9"_s);
    QVERIFY(linked);
}

QTEST_MAIN(TestDecoderLinkWindows)
#include "tst_decoder_link_windows.moc"
