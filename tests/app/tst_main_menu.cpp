/*
 * Checks which window the main window's menus, pictograms and shortcuts ask the window registry to
 * open, and how its help keys, captions and database-folder handling behave. init() installs a
 * registry observer that records each open request and answers true: the window name, whether it
 * is modal, the hourglass and override cursor, and the shared globals LokID, WagenID and
 * Uebergabe[1..2]. Those globals are seeded with 17, 23, "ET 420" and "frei" after the window is
 * built, so each data row's expected values show which of them an opener resets or fills.
 * runAndRecord() and compareWithRow() serve the data-driven opener tests, and cleanup() drops the
 * observer, the window and any leftover pointer and process state.
 */
#include "kit/hourglass.h"
#include "app/main_window.h"
#include "app/registry.h"
#include "app/state.h"
#include "support/recording_environment.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What one open request looked like at the moment it happened.
struct OpenRecord
{
    QString window;
    bool modal = false;
    bool hourglass = false;
    int pointer = -1; // the screen's pointer over every window, -1 for none
    // Copies of the globals taken when the open request arrives, so a row can tell an opener that
    // zeroed or refilled them from one that left the values seeded in init().
    qint32 lokId = -1;
    qint32 wagenId = -1;
    QVariant slot1;
    QVariant slot2;
};

class TestMainMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void openers_data();
    void openers();
    void pictograms_data();
    void pictograms();
    void captionsAndShortcuts_data();
    void captionsAndShortcuts();
    void hiddenMenusAreAbsent();
    void tamsIsShownDisabled();
    void helpItems_data();
    void helpItems();
    void f1OpensHelpFromEveryWindow();
    void withoutDatabase();
    void shortcuts_data();
    void shortcuts();
    void configurationWindowAssignsDatabaseFolder();
    void directionPictures();
    void unregisteredWindowLeavesNoHourglass();
    void hiddenOperations();

private:
    void addOpenerColumns();
    void compareWithRow(const OpenRecord &record);
    OpenRecord runAndRecord(const std::function<void()> &action);

    // Gives each test its own program folder; RecordingEnvironment is built on its path.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingEnvironment> m_env;
    std::unique_ptr<Hauptmenu> m_window;
    // Filled only by the registry observer installed in init(), one entry per open request, in
    // call order.
    QList<OpenRecord> m_opened;
};

void TestMainMenu::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Resetting first also keeps the window of the previous test, which holds a reference to this
    // environment, from outliving it when the new one is assigned.
    m_env.reset(); // the previous one first: its error sink ends before this one's begins
    m_env = std::make_unique<RecordingEnvironment>(m_dir->path());
    m_env->config.PfadVorbildzeichnung = u"/daten/vorbilder"_s;
    m_window = std::make_unique<Hauptmenu>(*m_env);
    m_opened.clear();
    // The lambda captures this and appends to m_opened, so cleanup() must clear the registry
    // before the test object's state goes. The cursor is read from QApplication's override stack,
    // which is where the hourglass shows up as a busy pointer.
    WindowRegistry::instance().setObserver([this](const QString &name, bool modal) {
        const QCursor *screen = QApplication::overrideCursor();
        m_opened.append({name, modal, hourglassShown(), screen ? int(screen->shape()) : -1, LokID, WagenID,
                         Uebergabe[1], Uebergabe[2]});
        return true;
    });
    // Values that earlier windows may have left behind.
    LokID = 17;
    WagenID = 23;
    Uebergabe[1] = u"ET 420"_s;
    Uebergabe[2] = u"frei"_s;
    // helpItems() expects this path as the file of every help call.
    HilfeDatei = u"/programm/Trassenhof.chm"_s;
}

void TestMainMenu::cleanup()
{
    // Removes the observer that captures this before the next init() installs a fresh one.
    WindowRegistry::instance().clear();
    m_window.reset();
    // An opener that shows the hourglass leaves an override cursor when the observer stops the
    // window from opening; without this it would leak into the next test's pointer check.
    resetPointer();
    resetProcessState();
}

// Returns a default OpenRecord (empty window name, pointer -1) unless exactly one open happened,
// so compareWithRow() then fails on the window name for both "nothing opened" and "two windows
// opened".
OpenRecord TestMainMenu::runAndRecord(const std::function<void()> &action)
{
    m_opened.clear();
    action();
    if (m_opened.size() != 1)
        return {};
    // Taken down only after the snapshot was copied, since the record already holds the pointer
    // shape seen during the open.
    resetPointer();
    return m_opened.first();
}

void TestMainMenu::addOpenerColumns()
{
    // Column order must match the order in which openers_data() and pictograms_data() stream each
    // row's values after their own first column.
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<bool>("hourglass");
    // Declared as int while OpenRecord holds qint32; QCOMPARE in compareWithRow() compares int
    // against qint32, which is the same type on the platforms Qt supports.
    QTest::addColumn<int>("lokId");
    QTest::addColumn<int>("wagenId");
    QTest::addColumn<QVariant>("slot1");
    QTest::addColumn<QVariant>("slot2");
}

// Compares what was opened with the columns that addOpenerColumns() gave the current row.
void TestMainMenu::compareWithRow(const OpenRecord &record)
{
    QFETCH(QString, window);
    QFETCH(bool, modal);
    QFETCH(bool, hourglass);
    QFETCH(int, lokId);
    QFETCH(int, wagenId);
    QFETCH(QVariant, slot1);
    QFETCH(QVariant, slot2);
    QCOMPARE(record.window, window);
    QCOMPARE(record.modal, modal);
    QCOMPARE(record.hourglass, hourglass);
    // The hourglass is the arrow with hourglass, over every window.
    QCOMPARE(record.pointer, hourglass ? int(Qt::BusyCursor) : -1);
    QCOMPARE(record.lokId, lokId);
    QCOMPARE(record.wagenId, wagenId);
    // Compared as strings so that an empty QString in the row also matches a cleared or null
    // QVariant recorded from the global.
    QCOMPARE(record.slot1.toString(), slot1.toString());
    QCOMPARE(record.slot2.toString(), slot2.toString());
}

void TestMainMenu::openers_data()
{
    QTest::addColumn<QString>("control");
    addOpenerColumns();
    // The seeded values of Uebergabe[1] and Uebergabe[2]; a row with empty in a slot expects the
    // opener to clear it.
    const QVariant et = u"ET 420"_s, frei = u"frei"_s, empty = QString();
    auto row = [&](const char *control, const char *window, bool modal, bool hourglass, int lok, int wagen,
                   QVariant s1, QVariant s2) {
        // The control name doubles as the row tag and as the object name menuAction() looks up.
        QTest::newRow(control) << QString::fromUtf8(control) << QString::fromUtf8(window) << modal << hourglass << lok
                               << wagen << s1 << s2;
    };
    // Lokomotiven_Details zeroes LokID (0 instead of 17) while WagenID stays 23; Wagen_Details
    // below does the opposite.
    row("mnuDatenbank_Lokomotiven_Details", "frmLokomotiven_Details", true, true, 0, 23, et, frei);
    row("mnuDatenbank_Lokomotiven_Uebersicht", "frmLokomotiven_Uebersicht", true, true, 17, 23, et, frei);
    row("mnuDatenbank_Wagen_Details", "frmWagen_Details", true, true, 17, 0, et, frei);
    row("mnuDatenbank_Wagen_Uebersicht", "frmWagen_Uebersicht", true, true, 17, 23, et, frei);
    row("mnuDatenbank_Waggons_Magazin", "Waggons_mMagazin", false, true, 17, 23, et, frei);
    row("mnuDatenbank_Waggons_Sonderwagen", "Sonderwagen", false, true, 17, 23, et, frei);
    row("mnuDatenbank_Decoder_Details", "frmDecoder_Details", true, false, 17, 23, et, frei);
    // The decoder overview clears both handover slots; the decoder details row above leaves them
    // as seeded.
    row("mnuDatenbank_Decoder_Uebersicht", "frmDecoder_Uebersicht", true, true, 17, 23, empty, empty);
    row("mnuDatenbank_Reparaturen", "frmReparaturen", true, false, 0, 23, et, frei);
    // A class name left in slot 1 must not turn into an order-number search.
    row("mnuDatenbank_Ersatzteile", "frmErsatzteile", true, false, 17, 23, empty, frei);
    row("mnuDatenbank_Zubehoer", "frmZubehoer", true, true, 17, 23, et, frei);
    // Slot 1 carries the caller's class name and slot 2 the configured PfadVorbildzeichnung from
    // init() with a trailing backslash: "/daten/vorbilder" becomes "/daten/vorbilder\".
    row("mnuDatenbank_Vorbilder_Details", "frmVorbild_Details", true, false, 17, 23, u"Hauptmenu"_s,
        u"/daten/vorbilder\\"_s);
    row("mnuDatenbank_Vorbilder_Uebersicht", "frmVorbild_Uebersicht", true, true, 17, 23, et, frei);
    // The text window is told what to show through slot 2, while slot 1 keeps "ET 420".
    row("mnuDatenbank_Informationen", "frmText", true, false, 17, 23, et, u"Informationen"_s);
    row("mnuDatenbank_Reorganisation", "frmReorganisation", true, false, 17, 23, et, frei);
    row("Menu_Wünsche_Lokomotiven", "frmBestellungen", false, true, 17, 23, et, frei);
    row("Menu_Wünsche_Waggons", "Waggons_Wünsche", false, true, 17, 23, et, frei);
    row("Menu_Sonstiges_Notizen", "frmNotizen", false, true, 17, 23, et, frei);
    row("mnuExtras_digAdr", "frmAdressen", true, false, 17, 23, et, frei);
    row("mnuExtras_MC", "frmMasterControl", true, false, 17, 23, et, frei);
    row("mnuExtras_CV_DCC", "frmZentrale_IB", true, false, 17, 23, et, frei);
    row("mnuExtras_CV_MM", "frmZentrale_MM", true, false, 17, 23, et, frei);
    row("mnuExtras_Status_IB", "frmStatus_IB", true, false, 17, 23, et, frei);
    row("mnuZzSt", "frmZugzusammenstellungen", true, false, 17, 23, et, frei);
    row("mnuExtras_DBG", "frmDaBaGen", true, false, 17, 23, et, frei);
    row("mnuKonfiguration", "frmKonfiguration", true, true, 17, 23, et, frei);
    row("mnuStatistik", "frmStatistik", true, true, 17, 23, et, frei);
    row("mnuHilfe_Info", "frmInfo", true, false, 17, 23, et, frei);
}

void TestMainMenu::openers()
{
    QFETCH(QString, control);
    QAction *action = m_window->menuAction(control);
    QVERIFY2(action, qPrintable(control));
    // QAction::trigger() runs the same slot as a menu click without needing a shown window.
    const OpenRecord record = runAndRecord([action] { action->trigger(); });
    compareWithRow(record);
}

void TestMainMenu::pictograms_data()
{
    QTest::addColumn<int>("index");
    addOpenerColumns();
    const QVariant et = u"ET 420"_s, frei = u"frei"_s, empty = QString();
    // Pictograms 0 to 7 expect exactly the records of the matching menu items, so a pictogram and
    // its menu entry must open the same window with the same side effects on the globals.
    QTest::newRow("0 Lokomotiven Übersicht") << 0 << u"frmLokomotiven_Uebersicht"_s << true << true << 17 << 23 << et << frei;
    QTest::newRow("1 Lokomotiven Details") << 1 << u"frmLokomotiven_Details"_s << true << true << 0 << 23 << et << frei;
    QTest::newRow("2 Decoder") << 2 << u"frmDecoder_Uebersicht"_s << true << true << 17 << 23 << empty << empty;
    QTest::newRow("3 Reparaturen") << 3 << u"frmReparaturen"_s << true << false << 0 << 23 << et << frei;
    QTest::newRow("4 Ersatzteile") << 4 << u"frmErsatzteile"_s << true << false << 17 << 23 << empty << frei;
    QTest::newRow("5 Wagen Details") << 5 << u"frmWagen_Details"_s << true << true << 17 << 0 << et << frei;
    QTest::newRow("6 Wagen Übersicht") << 6 << u"frmWagen_Uebersicht"_s << true << true << 17 << 23 << et << frei;
    QTest::newRow("7 Zubehör") << 7 << u"frmZubehoer"_s << true << true << 17 << 23 << et << frei;
}

void TestMainMenu::pictograms()
{
    QFETCH(int, index);
    // A double-click is delivered to a real widget, so the window must be shown and exposed first.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QWidget *picture = m_window->pictogram(index);
    // (5, 5) lies inside each pictogram; QTest delivers press, release, press and double-click
    // events there.
    const OpenRecord record = runAndRecord([picture] { QTest::mouseDClick(picture, Qt::LeftButton, {}, QPoint(5, 5)); });
    compareWithRow(record);
}

void TestMainMenu::captionsAndShortcuts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    // An omitted shortcut defaults to an empty string, which becomes an empty QKeySequence and so
    // asserts that the item has no shortcut at all.
    auto row = [](const char *control, const QString &caption, const QString &shortcut = {}) {
        QTest::newRow(control) << QString::fromUtf8(control) << caption << shortcut;
    };
    row("mnuDatenbank", u"&Datenbank"_s);
    row("mnuDatenbank_Lokomotiven", u"&Lokomotiven"_s);
    row("mnuDatenbank_Lokomotiven_Details", u"&Details"_s, u"Ctrl+L"_s);
    // Trailing spaces are part of the expected caption and are compared exactly.
    row("mnuDatenbank_Lokomotiven_Uebersicht", u"Über&sicht                "_s, u"Ctrl+U"_s);
    row("mnuDatenbank__Wagen", u"&Wagen"_s);
    row("mnuDatenbank_Wagen_Details", u"&Details                 "_s, u"Ctrl+W"_s);
    // "Übersicht" has no ampersand, so this item has no mnemonic, unlike the Lokomotiven overview
    // above.
    row("mnuDatenbank_Wagen_Uebersicht", u"Übersicht"_s);
    row("mnuDatenbank_Waggons_Magazin", u"märklin Magazin"_s);
    row("mnuDatenbank_Waggons_Sonderwagen", u"Sonderwagen"_s);
    row("mnuDatenbank_Decoder", u"&Decoder"_s);
    row("mnuDatenbank_Decoder_Details", u"&Details       "_s, u"Ctrl+D"_s);
    row("mnuDatenbank_Decoder_Uebersicht", u"&Übersicht                  "_s);
    row("mnuDatenbank_Reparaturen", u"&Reparaturen            "_s, u"Ctrl+R"_s);
    row("mnuDatenbank_Ersatzteile", u"&Ersatzteile"_s, u"Ctrl+E"_s);
    row("mnuDatenbank_Zubehoer", u"&Zubehör"_s, u"Ctrl+Z"_s);
    row("mnuDatenbank_Vorbilder", u"Vorbilder"_s);
    row("mnuDatenbank_Vorbilder_Details", u"Details"_s, u"Ctrl+V"_s);
    row("mnuDatenbank_Vorbilder_Uebersicht", u"Übersicht            "_s);
    row("mnuDatenbank_Informationen", u"&Informationen"_s);
    row("mnuDatenbank_Datensicherung", u"Daten&sicherung"_s);
    row("mnuDatenbank_Reorganisation", u"&Reorganisation"_s);
    row("mnuDatenbank_beenden", u"b&eenden"_s);
    row("Menu_Wünsche", u"&Bestellungen"_s);
    row("Menu_Wünsche_Lokomotiven", u"Lokomotiven"_s);
    row("Menu_Wünsche_Waggons", u"Waggons"_s);
    row("Menu_Sonstiges", u"Sonstiges"_s);
    row("Menu_Sonstiges_Notizen", u"Notizen"_s);
    row("mnuExtras", u"E&xtras"_s);
    row("mnuExtras_digAdr", u"digitale &Adressen"_s);
    row("mnuExtras_MC", u"&MasterControl auslesen"_s);
    row("mnuExtras_CV", u"&CVs / Register lesen und schreiben ...   "_s);
    row("mnuExtras_CV_DCC", u"DCC-Format"_s);
    row("mnuExtras_CV_MM", u"Motorola-Format         "_s);
    row("mnuExtras_CV_Tams", u"Tams - Decoder"_s);
    row("mnuExtras_Status", u"Zentralen-&Status"_s);
    row("mnuExtras_Status_IB", u"IntelliBox          "_s);
    row("mnuZzSt", u"&Zugbildung(en)"_s);
    row("mnuExtras_DBG", u"&Datenbankgenerator"_s);
    row("mnuKonfiguration", u"&Konfiguration"_s);
    row("mnuStatistik", u"&Statistik"_s);
    row("mnuHilfe", u"&?"_s);
    row("mnuHilfe_Inhalt", u"Inhalt ..."_s);
    row("mnuHilfe_Index", u"Index ..."_s);
    row("mnuHilfe_neues", u"neu in diesem Release !"_s);
    row("mnuHilfe_Info", u"... über Trassenhof"_s);
    row("mnuBeenden", u"b&eenden"_s);
}

void TestMainMenu::captionsAndShortcuts()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QAction *action = m_window->menuAction(control);
    QVERIFY2(action, qPrintable(control));
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
}

void TestMainMenu::hiddenMenusAreAbsent()
{
    QStringList shown;
    // Separators are skipped since they also appear as actions of the menu bar.
    for (QAction *action : m_window->menuBar()->actions())
        if (action->isVisible() && !action->isSeparator())
            shown << action->text();
    // "&Bestellungen" and "Sonstiges" are absent here, so both menus are hidden, although
    // openers() still reaches their items through trigger().
    QCOMPARE(shown, (QStringList{u"&Datenbank"_s, u"E&xtras"_s, u"&Konfiguration"_s, u"&Statistik"_s, u"&?"_s,
                                 u"b&eenden"_s}));
    // Hidden, yet openers() shows both items still open their windows when triggered.
    QVERIFY(!m_window->menuAction(u"mnuDatenbank_Waggons_Magazin"_s)->isVisible());
    QVERIFY(!m_window->menuAction(u"mnuDatenbank_Waggons_Sonderwagen"_s)->isVisible());
    // The wagon submenu shows only the two visible items.
    QStringList wagen;
    for (QAction *action : m_window->menu(u"mnuDatenbank__Wagen"_s)->actions())
        if (action->isVisible())
            wagen << action->text();
    QCOMPARE(wagen, (QStringList{u"&Details                 "_s, u"Übersicht"_s}));
    QCOMPARE(m_env->rightJustifiedFrom, 0); // only the start-up right-justifies
}

void TestMainMenu::tamsIsShownDisabled()
{
    // Tams must be listed but unusable: visible and disabled.
    QAction *tams = m_window->menuAction(u"mnuExtras_CV_Tams"_s);
    QVERIFY(tams->isVisible());
    QVERIFY(!tams->isEnabled());
    m_opened.clear();
    tams->trigger();
    // Neither a window nor a help call may result from triggering the disabled item.
    QVERIFY(m_opened.isEmpty());
    QVERIFY(m_env->helpCalls.isEmpty());
}

void TestMainMenu::helpItems_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("topic");
    // Content and Index differ only in the command number passed to the help call; the "new in
    // this release" item passes command 0 with a topic file.
    QTest::newRow("Inhalt") << u"mnuHilfe_Inhalt"_s << 1 << QString();
    QTest::newRow("Index") << u"mnuHilfe_Index"_s << 2 << QString();
    QTest::newRow("neu") << u"mnuHilfe_neues"_s << 0 << u"Neues.htm"_s;
}

void TestMainMenu::helpItems()
{
    QFETCH(QString, control);
    QFETCH(int, command);
    QFETCH(QString, topic);
    m_window->menuAction(control)->trigger();
    QCOMPARE(m_env->helpCalls.size(), 1);
    QCOMPARE(m_env->helpCalls[0].file, u"/programm/Trassenhof.chm"_s);
    QCOMPARE(m_env->helpCalls[0].command, command);
    QCOMPARE(m_env->helpCalls[0].topic, topic);
    // Help items call the help viewer directly and never go through the window registry.
    QVERIFY(m_opened.isEmpty());
}

void TestMainMenu::f1OpensHelpFromEveryWindow()
{
    m_window->setHelpFile(u"/programm/Trassenhof.chm"_s);
    m_window->show();
    QTest::keyClick(m_window.get(), Qt::Key_F1);
    QCOMPARE(m_env->helpCalls.size(), 1);
    // Another window of the application, with the focus in one of its boxes.
    QDialog other;
    auto *box = new QLineEdit(&other);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F1);
    QCOMPARE(m_env->helpCalls.size(), 2);
    QCOMPARE(m_env->helpCalls[1].file, u"/programm/Trassenhof.chm"_s);
    QCOMPARE(m_env->helpCalls[1].command, 1);
    // F1 must be consumed: no text reaches the focused line edit.
    QCOMPARE(box->text(), QString());
    // Shift+F1 is no help key.
    QTest::keyClick(box, Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(m_env->helpCalls.size(), 2);
}

void TestMainMenu::withoutDatabase()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Disables the whole "&Datenbank" menu as happens when no database is found.
    m_window->setDatabaseMenuEnabled(false);
    QVERIFY(!m_window->menu(u"mnuDatenbank"_s)->menuAction()->isEnabled());
    // The pictograms are inert,
    for (int i = 0; i < 8; ++i)
        QTest::mouseDClick(m_window->pictogram(i), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(m_opened.isEmpty());
    // while the configuration window stays reachable to assign another folder.
    const OpenRecord record = runAndRecord([this] { m_window->menuAction(u"mnuKonfiguration"_s)->trigger(); });
    QCOMPARE(record.window, u"frmKonfiguration"_s);
}

void TestMainMenu::shortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("window");
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << u"frmLokomotiven_Details"_s;
    QTest::newRow("Ctrl+U") << int(Qt::Key_U) << u"frmLokomotiven_Uebersicht"_s;
    QTest::newRow("Ctrl+W") << int(Qt::Key_W) << u"frmWagen_Details"_s;
    QTest::newRow("Ctrl+D") << int(Qt::Key_D) << u"frmDecoder_Details"_s;
    QTest::newRow("Ctrl+R") << int(Qt::Key_R) << u"frmReparaturen"_s;
    QTest::newRow("Ctrl+E") << int(Qt::Key_E) << u"frmErsatzteile"_s;
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << u"frmZubehoer"_s;
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << u"frmVorbild_Details"_s;
}

void TestMainMenu::shortcuts()
{
    QFETCH(int, key);
    QFETCH(QString, window);
    m_window->show();
    // Shortcuts only fire in the active window, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened[0].window, window);
    // While "&Datenbank" is disabled its shortcuts do nothing either.
    m_opened.clear();
    // All eight shortcuts belong to items under "&Datenbank", so disabling that menu must silence
    // each of them.
    m_window->setDatabaseMenuEnabled(false);
    QTest::keyClick(m_window.get(), Qt::Key(key), Qt::ControlModifier);
    QVERIFY(m_opened.isEmpty());
}

void TestMainMenu::configurationWindowAssignsDatabaseFolder()
{
    // Records the message boxes instead of showing them, so the test can inspect text, title and
    // flags.
    ScriptedDialogs dialogs;
    QTemporaryDir other;
    // A folder without a database: said so, menu off, the connection stays.
    m_env->openDatabaseFile = m_dir->filePath(u"Trassenhof.mdb"_s);
    QVERIFY(!m_window->assignDatabaseFolder(other.path()));
    QCOMPARE(dialogs.messages().size(), 1);
    // The message joins its parts with \r\r, with the folder path between them.
    QCOMPARE(dialogs.messages()[0].text, u"Die Datenbank <Trassenhof.mdb> wurde im angegebenen Verzeichnis        \r\r"_s
                                             + other.path() + u"\r\rnicht gefunden !"_s);
    QCOMPARE(dialogs.messages()[0].title, u" Fehler beim Öffnen der Datenbank..."_s);
    QCOMPARE(dialogs.messages()[0].flags, Mb::OkOnly | Mb::Critical);
    QVERIFY(!m_window->databaseMenuEnabled());
    QVERIFY(DatenbankFehlt);
    // The configured path is changed even when the folder holds no database; only the open
    // connection stays as it was.
    QCOMPARE(m_env->config.DatenbankPfad, other.path());
    QCOMPARE(m_env->openDatabaseFile, m_dir->filePath(u"Trassenhof.mdb"_s));

    // A folder with one: opened, menu on again.
    QFile file(other.filePath(u"Trassenhof.mdb"_s));
    // An empty file under the expected name is enough here for the assignment to succeed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    dialogs.clear();
    QVERIFY(m_window->assignDatabaseFolder(other.path()));
    QVERIFY(dialogs.messages().isEmpty());
    QVERIFY(m_window->databaseMenuEnabled());
    QVERIFY(!DatenbankFehlt);
    QCOMPARE(m_env->openDatabaseFile, other.filePath(u"Trassenhof.mdb"_s));
}

void TestMainMenu::directionPictures()
{
    for (const char *name : {"imgVorwaerts", "imgRueckwaerts"}) {
        auto *image = m_window->findChild<QLabel *>(QString::fromLatin1(name));
        QVERIFY(image);
        QVERIFY(!image->isVisibleTo(m_window.get()));
        // Checked through the label's size, since both labels stay hidden and only their pictures
        // are handed out through forwardPicture() and backwardPicture().
        QCOMPARE(image->size(), QSize(33, 15));
    }
    QVERIFY(!m_window->forwardPicture().isNull());
    QVERIFY(!m_window->backwardPicture().isNull());
    // Both pictures must differ, or forward and backward could not be told apart.
    QVERIFY(m_window->forwardPicture().toImage() != m_window->backwardPicture().toImage());
}

void TestMainMenu::unregisteredWindowLeavesNoHourglass()
{
    // An empty observer, so no snapshot is taken; mnuStatistik shows the hourglass while it opens,
    // and it must be gone afterwards.
    WindowRegistry::instance().setObserver({});
    m_window->menuAction(u"mnuStatistik"_s)->trigger();
    QVERIFY(!hourglassShown());
}

void TestMainMenu::hiddenOperations()
{
    // These two operations have no menu entry and are reached only through their public methods.
    OpenRecord record = runAndRecord([this] { m_window->subWaggonsG10Zeigen(); });
    QCOMPARE(record.window, u"frmWaggons_G10"_s);
    QVERIFY(record.modal);
    QVERIFY(!record.hourglass);
    record = runAndRecord([this] { m_window->subWaggonsInsiderZeigen(); });
    QCOMPARE(record.window, u"Waggons_Insider"_s);
    QVERIFY(!record.modal);
    QVERIFY(record.hourglass);
}

QTEST_MAIN(TestMainMenu)
#include "tst_main_menu.moc"
