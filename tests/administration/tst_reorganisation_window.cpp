// The reorganisation window on a copy of the reference database: its form, the listing, a run and a
// failing run, as the user sees them.

#include "administration/reorganisation.h"
#include "administration/reorganisation_window.h"
#include "app/errors.h"
#include "app/state.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "support/help_recorder.h"
#include "support/menu_actions.h"
#include "support/scripted_dialogs.h"
#include "support/window_fixture.h"

#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestReorganisationWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void formAndNotice();
    void listsAndReorganises();
    void namesWhatAnOlderDatabaseLacks();
    void failingCompactionShowsTheCentralMessage();

private:
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

// Each test gets a fresh WindowFixture and ScriptedDialogs, so both the rows inserted here and the
// messages recorded start anew. Three records are marked for deletion ('BR 01', decoder 12 and
// 'Trafo') and one is kept ('BR 50'). The listing tests rely on exactly these three marked rows.
void TestReorganisationWindow::init()
{
    m_fixture = std::make_unique<WindowFixture>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    Datenbank->execute(uR"(
        INSERT INTO Lokomotiven (Baureihe, DelMark) VALUES ('BR 01', True);
        INSERT INTO Lokomotiven (Baureihe, DelMark) VALUES ('BR 50', False);
        INSERT INTO Decoder (ID, CV, Beschreibung, DelMark) VALUES (12, 3, NULL, True);
        INSERT INTO Zubehoer (Gegenstand, DelMark) VALUES ('Trafo', True);
    )"_s);
}

// Releases the dialog script first and the fixture last, the reverse of the order in which init
// creates them.
void TestReorganisationWindow::cleanup()
{
    m_dialogs.reset();
    m_fixture.reset();
}

void TestReorganisationWindow::formAndNotice()
{
    Reorganisation window;
    QCOMPARE(window.objectName(), u"frmReorganisation"_s);
    QCOMPARE(window.windowTitle(), u" Datenbank reorganisieren"_s);
    // Minimum and maximum size are equal, so the window cannot be resized. Its outer frame, not
    // only the client area, must measure 895 by 695.
    QCOMPARE(window.frameGeometry().size(), QSize(895, 695));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    // Passing true also lists the separator, shown as "-", so the top level is expected to hold
    // the file menu, a separator, the help entry and a close entry of its own.
    QCOMPARE(texts(window.menuBar(), true), (QStringList{u"&Datei"_s, u"-"_s, u"&?"_s, u"s&chließen"_s}));
    QCOMPARE(texts(action(window.menuBar(), u"&Datei"_s)->menu()), QStringList{u"s&chließen"_s});

    auto *notice = control<QLabel>(&window, u"lblHinweis"_s);
    // Each line of the notice is compared with its trailing spaces. The empty string stands for
    // the blank line before the closing warning.
    QCOMPARE(notice->text().split(u'\n'),
             (QStringList{u"Die Reorganisation wird :"_s, u"- die nebenstehenden Datensätze löschen          "_s,
                          u"- betr. Relationen zu anderen Tabellen löschen "_s, u"- betr. Indizes neu erstellen und "_s,
                          u"- die Datenbank komprimieren !"_s, QString(),
                          u" Eine Rücknahme dieser Aktion ist nicht möglich !              "_s}));
    QCOMPARE(control<QPushButton>(&window, u"btnReo"_s)->text(), u" Datenbank reorganisieren"_s);
    auto *grid = control<Grid>(&window, u"grdReo"_s);
    QCOMPARE(grid->caption(), u" die folgenden Einträge stehen zum Löschen an:"_s);
    QCOMPARE(grid->column(0).caption, u"Tabelle / Bereich"_s);
    QCOMPARE(grid->column(1).caption, u"Eintrag"_s);
    QVERIFY(!grid->allowUpdate());
    QVERIFY(!grid->allowAddNew());

    // The recorder captures help requests, so triggering the "&?" entry must produce exactly one
    // request, with command 0 and the topic page of this window.
    HelpRecorder help;
    action(window.menuBar(), u"&?"_s)->trigger();
    QCOMPARE(help.requests().size(), 1);
    QCOMPARE(help.requests().first().command, 0);
    QCOMPARE(help.requests().first().topic, u"Reorganisation.htm"_s);
}

void TestReorganisationWindow::listsAndReorganises()
{
    Reorganisation window;
    auto *grid = control<Grid>(&window, u"grdReo"_s);
    // One row per record that init marked for deletion; the kept 'BR 50' does not appear. The
    // decoder's second cell is compared with its two trailing spaces.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->displayText(0, 0), u"Lokomotiven"_s);
    QCOMPARE(grid->displayText(0, 1), u"BR 01"_s);
    QCOMPARE(grid->displayText(1, 0), u"Decoder 12"_s);
    QCOMPARE(grid->displayText(1, 1), u"CV 3  "_s);
    QCOMPARE(grid->displayText(2, 0), u"Zubehör"_s);

    // The click runs the whole reorganisation, and its outcome is reported in exactly one
    // information box.
    QTest::mouseClick(control<QPushButton>(&window, u"btnReo"_s), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages().size(), 1);
    const MessageBoxRequest message = m_dialogs->messages().first();
    // The message uses carriage returns, not newlines, to separate its lines.
    QCOMPARE(message.text, u"Information: \r- Sicherheitskopie <TrassenhofOrg.mdb> angelegt          \r"
                           u"- Datenbank reorganisiert \r- 2. Kopie <TrassenhofTemp.mdb> angelegt."_s);
    QCOMPARE(message.title, u" Datenbank reorganisiert..."_s);
    QCOMPARE(message.flags, Mb::OkOnly | Mb::Information);
    // After a successful run the grid keeps its three rows but changes its caption to the past
    // tense and greys its text with 0xC0C0C0.
    QCOMPARE(grid->caption(), u"die folgenden Datensätze wurden gelöscht:"_s);
    QCOMPARE(grid->palette().color(QPalette::Text), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(grid->rowCount(), 3);
    // The global database is open again after the run, and only the unmarked locomotive remains.
    // Both the safety copy and the compacted copy are left in the database folder.
    QVERIFY(Datenbank && Datenbank->isOpen());
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(), 1);
    QVERIFY(QFile::exists(joinPath(m_fixture->databaseFolder(), kSicherheitskopie)));
    QVERIFY(QFile::exists(joinPath(m_fixture->databaseFolder(), kCompactCopy)));

    // A second run purges nothing more and says so the same way.
    QTest::mouseClick(control<QPushButton>(&window, u"btnReo"_s), Qt::LeftButton);
    // The second run finds nothing to delete but still reports success with the same title, and
    // the locomotive count stays at 1.
    QCOMPARE(m_dialogs->messages().size(), 2);
    QCOMPARE(m_dialogs->messages().last().title, u" Datenbank reorganisiert..."_s);
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(), 1);
}

// On a database the generator has not adapted (a table without deletion mark), the listing names what
// it passes over, and the run deletes what it listed instead of failing as a whole.
void TestReorganisationWindow::namesWhatAnOlderDatabaseLacks()
{
    // An older file has no index of its Yes/No Nulls either; the engine drops no column an index names.
    Datenbank->execute(u"DROP INDEX IF EXISTS Zubehoer_yes_no_nulls"_s);
    // Without its deletion mark column, Zubehoer can no longer be filtered, which is what this
    // test needs.
    Datenbank->execute(u"ALTER TABLE Zubehoer DROP COLUMN DelMark"_s);
    Reorganisation window;
    auto *grid = control<Grid>(&window, u"grdReo"_s);
    // Four rows result: the locomotive and decoder records, a row saying that Zubehoer was
    // skipped, and a closing hint pointing to the database generator.
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->displayText(1, 0), u"Decoder 12"_s);
    QCOMPARE(grid->displayText(2, 0), u"Zubehör"_s);
    QCOMPARE(grid->displayText(2, 1), u"übersprungen: Zubehoer, Feld DelMark fehlt"_s);
    QCOMPARE(grid->displayText(3, 0), u"Hinweis"_s);
    QCOMPARE(grid->displayText(3, 1), u"Der Datenbankgenerator passt die Datenbank an."_s);

    // The run still succeeds, deleting the marked locomotive and decoder. 'Trafo' survives because
    // its table has no mark to select it by.
    QTest::mouseClick(control<QPushButton>(&window, u"btnReo"_s), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages().first().title, u" Datenbank reorganisiert..."_s);
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Lokomotiven"_s).toInt(), 1);
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Decoder WHERE DelMark = True"_s).toInt(), 0);
    QCOMPARE(Datenbank->scalar(u"SELECT COUNT(*) FROM Zubehoer WHERE Gegenstand = 'Trafo'"_s).toInt(), 1);
}

void TestReorganisationWindow::failingCompactionShowsTheCentralMessage()
{
    Reorganisation window;
    // A directory, with a subfolder inside it, is placed where the compacted copy must be written,
    // so the compaction step fails.
    QDir().mkpath(joinPath(m_fixture->databaseFolder(), kCompactCopy) + u"/belegt"_s);
    QTest::mouseClick(control<QPushButton>(&window, u"btnReo"_s), Qt::LeftButton);
    QCOMPARE(m_dialogs->messages().size(), 1);
    // The failure is shown under the central error caption. The grid keeps its pre-run caption and
    // text colour, and the database stays open and passes its integrity check.
    QCOMPARE(m_dialogs->messages().first().title, kCentralErrorCaption);
    auto *grid = control<Grid>(&window, u"grdReo"_s);
    QCOMPARE(grid->caption(), u" die folgenden Einträge stehen zum Löschen an:"_s);
    QVERIFY(grid->palette().color(QPalette::Text) != QColor(0xC0, 0xC0, 0xC0));
    QVERIFY(Datenbank && Datenbank->isOpen());
    QCOMPARE(Datenbank->scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
}

QTEST_MAIN(TestReorganisationWindow)
#include "tst_reorganisation_window.moc"
