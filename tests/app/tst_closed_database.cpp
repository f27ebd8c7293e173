// With no database open (a backup whose reopening failed leaves the instance so), every window and
// every command of the main window that needs the database says so through the central error message
// and opens nothing; the windows that do without it open as always. Every registered window on each of
// its roads, and every item of the main menu and every pictogram. The message shows the normal pointer,
// also where the opener set the hourglass before the refusal.

#include "window_roads.h"

#include "app/main_menu.h"
#include "app/main_window.h"
#include "app/shell_environment.h"
#include "platform/error_guard.h"
#include "support/main_window_on_fixture.h"
#include "support/pointer_at_messages.h"

#include <QAction>
#include <QApplication>

using namespace Qt::StringLiterals;
using namespace windowRoads;

namespace {

const QString kNotOpen = u"Fehler 3420:  <Die Datenbank ist nicht geöffnet.> aufgetreten      "_s;

// The windows that open without a database: the settings, the about box, the notes (a file of their
// own), the picture viewer, the printer choice, the database generator (connections of its own) and the
// command-station windows that only talk to the station. (The text editor is opened from the detail
// windows and for the information documents, all on the database.)
const QStringList kOpenWithout{u"frmKonfiguration"_s, u"frmInfo"_s,       u"frmNotizen"_s,     u"frmAbbildung"_s,
                               u"frmPrinters"_s,      u"frmDaBaGen"_s,    u"frmZentrale_IB"_s, u"frmZentrale_MM"_s,
                               u"frmStatus_IB"_s};
// The statistics say it in a box of their own.
const QString kStatistik = u"frmStatistik"_s;

enum class Expect { Refused, Opens, OwnMessage, Nothing };

Expect expectedFor(const QString &window)
{
    if (window.isEmpty())
        return Expect::Nothing;
    if (window == kStatistik)
        return Expect::OwnMessage;
    return kOpenWithout.contains(window) ? Expect::Opens : Expect::Refused;
}

QStringList shown(const ScriptedDialogs &boxes)
{
    QStringList list;
    for (const MessageBoxRequest &box : boxes.messages())
        list << box.title + u" | "_s + box.text;
    return list;
}

// What the user sees of one opening: the window shown or not, the messages, nothing left open.
void verifyOutcome(Expect expect, const QString &window, const Closer &closer, const ScriptedDialogs &boxes,
                   const QWidget *main)
{
    const QStringList messages = shown(boxes);
    const QString said = messages.join(u"; "_s);
    switch (expect) {
    case Expect::Refused:
        QVERIFY2(!closer.shown(), "opened without a database");
        QVERIFY2(messages == QStringList{kCentralErrorCaption + u" | "_s + kNotOpen}, qPrintable(said));
        break;
    case Expect::Opens:
        QTRY_VERIFY_WITH_TIMEOUT(closer.done(), 15000);
        QVERIFY2(closer.shown(), qPrintable(u"did not open: "_s + said));
        QVERIFY2(!said.contains(u"Fehler 3420"_s), qPrintable(said));
        break;
    case Expect::OwnMessage:
        QVERIFY(!closer.shown());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(boxes.messages()[0].title, u" Trassenhof Statistik"_s);
        break;
    case Expect::Nothing:
        QVERIFY2(!said.contains(u"Fehler 3420"_s), qPrintable(said));
        break;
    }
    QVERIFY(!WindowRegistry::instance().openWindow(window) || expect == Expect::Nothing);
    QVERIFY2(otherWindows(main).isEmpty(), qPrintable(otherWindows(main).join(u", "_s)));
}

} // namespace

class TestClosedDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyWindow_data();
    void everyWindow();
    void everyMainMenuCommand_data();
    void everyMainMenuCommand();
};

void TestClosedDatabase::everyWindow_data() { addRoadRows(registeredWindowNames()); }

// Each window by each road a user takes to it, with the database closed as a failed reopening leaves it.
void TestClosedDatabase::everyWindow()
{
    QFETCH(QString, window);
    QFETCH(int, road);
    Sweep sweep;
    const Firsts firsts = firstsOf(sweep.fixture.db());
    applicationEnvironment().closeDatabase();
    QVERIFY(!databaseIsOpen());
    Closer closer(window);
    const PointerAtMessages screen(nullptr);
    openByRoad(window, road, firsts);
    verifyOutcome(expectedFor(window), window, closer, sweep.boxes, nullptr);
    // No window here stands behind the messages; nothing may cover the boxes themselves.
    for (const Qt::CursorShape shape : screen.shapes())
        QVERIFY2(shape != Qt::BusyCursor && shape != Qt::WaitCursor, qPrintable(QString::number(shape)));
}

void TestClosedDatabase::everyMainMenuCommand_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("pictogram"); // -1: the menu item itself
    for (const MenuEntry &entry : mainMenuTable())
        if (entry.kind == MenuEntry::Item)
            QTest::newRow(qPrintable(entry.control)) << entry.control << -1;
    for (int i = 0; i < 8; ++i)
        QTest::newRow(qPrintable(u"pictogram %1"_s.arg(i))) << pictogramMenuControl(i) << i;
}

// Each item of the main menu and each pictogram, as the user chooses it, with the database closed.
void TestClosedDatabase::everyMainMenuCommand()
{
    QFETCH(QString, control);
    QFETCH(int, pictogram);
    Sweep sweep;
    MainWindowOnFixture main(sweep.fixture, [](RecordingEnvironment &environment) {
        environment.config = currentConfiguration();
    });
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    applicationEnvironment().closeDatabase();
    const MenuEntry *entry = findMenuEntry(control);
    QVERIFY(entry);
    const QString window = entry->command == MenuCommand::OpenWindow && !entry->disabled ? entry->window : QString();
    Closer closer(window);
    const PointerAtMessages pointer(main.get());
    if (pictogram >= 0)
        QTest::mouseDClick(main->pictogram(pictogram), Qt::LeftButton, {}, QPoint(5, 5));
    else
        main->menuAction(control)->trigger();
    verifyOutcome(expectedFor(window), window, closer, sweep.boxes, main.get());
    // The refusal comes while the hourglass of an item that sets it stands.
    if (expectedFor(window) == Expect::Refused)
        QCOMPARE(pointer.shapes().size(), 1);
    QCOMPARE(pointer.shapes(), QList<Qt::CursorShape>(pointer.shapes().size(), Qt::ArrowCursor));
    if (entry->command == MenuCommand::Backup) {
        // The backup is the way back: it copies the file and opens the database again.
        QCOMPARE(sweep.boxes.messages().size(), 1);
        QCOMPARE(sweep.boxes.messages()[0].title, u" Datensicherung..."_s);
        QCOMPARE(main.environment.log.last(), u"openDatabase "_s + datenbankDatei(currentConfiguration().DatenbankPfad));
    }
}

QTEST_MAIN(TestClosedDatabase)
#include "tst_closed_database.moc"
